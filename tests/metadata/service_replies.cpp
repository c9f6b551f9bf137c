/*
 * Helpers for the lookup tests: they read recorded replies from disk, wrap bodies as HTTP replies
 * for the loopback server, and supply a client, pacer and context fit for tests.
 */
#include "tests/metadata/service_replies.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

std::string RecordedReply(const std::string& path) {
  const std::string full = std::string(VELBRIN_SHARED_DIR) + "/corpus/metadata/" + path;
  std::ifstream file(full, std::ios::binary);
  EXPECT_TRUE(file.is_open()) << full;
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string TargetOf(const std::string& request) {
  // For "GET /ws HTTP/1.1" the first space is at 3, so start is 4, and the next space at 7 gives a
  // length of 3: "/ws".
  const std::size_t start = request.find(' ') + 1;
  return request.substr(start, request.find(' ', start) - start);
}

LoopbackHttpServer::Reply ServedAs(const std::string& status, const std::string& contentType, const std::string& body) {
  // size() counts bytes, as Content-Length requires, even for UTF-8 text.
  return {{HttpReply(status, {"Content-Type: " + contentType, "Content-Length: " + std::to_string(body.size())}, body)}};
}

LoopbackHttpServer::Reply ServedJson(const std::string& status, const std::string& body) {
  return ServedAs(status, "application/json; charset=utf-8", body);
}

std::string BaseUrlOf(const LoopbackHttpServer& server) { return "http://127.0.0.1:" + std::to_string(server.Port()); }

RequestPacer& Unpaced() {
  static RequestPacer pacer(std::chrono::milliseconds(0));
  return pacer;
}

LookupContext TestContext(std::chrono::milliseconds timeout) {
  static const HttpClient client(VelbrinUserAgent());
  return LookupContext{client, LookupCache(""), false, timeout, {}};
}
