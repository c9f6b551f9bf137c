#pragma once

#include <string>

#include "metadata/lookup_context.h"
#include "net/http_client.h"
#include "tests/fixtures/loopback_http_server.h"

// The bytes of a file of the recorded service replies (corpus/metadata/).
std::string RecordedReply(const std::string& path);

// The request target of a request line ("/ws/2/discid/...?...").
std::string TargetOf(const std::string& request);

// A reply with a Content-Type and Content-Length for the body.
LoopbackHttpServer::Reply ServedAs(const std::string& status, const std::string& contentType, const std::string& body);
LoopbackHttpServer::Reply ServedJson(const std::string& status, const std::string& body);

// "http://127.0.0.1:<port>" of the server.
std::string BaseUrlOf(const LoopbackHttpServer& server);

// A context of short deadlines with no cache, on a shared client.
LookupContext TestContext(std::chrono::milliseconds timeout = std::chrono::seconds(5));

// A pacer that never makes a request wait: the tests' servers ask no rate.
RequestPacer& Unpaced();
