#include "net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <mutex>

namespace {

// A stop wakes the wait at once; this only bounds a wait that nothing wakes.
constexpr int kLongestWaitMilliseconds = 1000;
// How soon a polled stop is seen.
constexpr int kPolledStopMilliseconds = 50;
constexpr long kHttpVersionOfCurl = CURL_HTTP_VERSION_1_1;

using EasyHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using MultiHandle = std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)>;
using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// libcurl sends a Host line of its own first, whatever the list holds, and
// adds User-Agent, Accept and Accept-Encoding; an empty line of each name
// ahead of the caller's leaves its own out, so the caller's go out alone and
// in their order.
constexpr std::array kOwnHeadersLeftOut = {"Host:", "User-Agent:", "Accept:", "Accept-Encoding:"};

void StartCurlOnce() {
  static std::once_flag started;
  std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool SameLetters(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// What the callbacks fill while a request runs.
struct Transfer {
  std::size_t bodyLimit = 0;
  bool cutBodyAtLimit = false;
  bool bodyTooLarge = false;
  bool bodyCut = false;
  HttpResponse* reply = nullptr;
};

std::size_t TakeBody(char* data, std::size_t size, std::size_t count, void* user) {
  Transfer& transfer = *static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  std::string& body = transfer.reply->body;
  const std::size_t room = transfer.bodyLimit - body.size();
  body.append(data, std::min(bytes, room));
  if (bytes < room) return bytes;
  // A full body that is to be cut ends here, whatever the server still sends.
  if (transfer.cutBodyAtLimit) {
    transfer.bodyCut = true;
    return 0;  // anything short of bytes ends the transfer
  }
  if (bytes == room) return bytes;
  transfer.bodyTooLarge = true;
  return 0;
}

// Each reply of a redirect chain starts with its status line; only the last
// reply's headers are kept.
std::size_t TakeHeaderLine(char* data, std::size_t size, std::size_t count, void* user) {
  Transfer& transfer = *static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    transfer.reply->headers.clear();
  } else if (const std::size_t colon = line.find(':'); colon != std::string_view::npos) {
    transfer.reply->headers.emplace_back(Trimmed(line.substr(0, colon)), Trimmed(line.substr(colon + 1)));
  }
  return size * count;
}

bool NamesHttp(std::string_view url) {
  const auto startsWith = [url](std::string_view scheme) { return SameLetters(url.substr(0, scheme.size()), scheme); };
  return startsWith("http://") || startsWith("https://");
}

HttpFailure FailureOf(CURLcode code, const Transfer& transfer, std::string_view url) {
  switch (code) {
    case CURLE_OK: return HttpFailure::None;
    // Also what a server that answers in no HTTP at all gets.
    case CURLE_UNSUPPORTED_PROTOCOL: return NamesHttp(url) ? HttpFailure::Broken : HttpFailure::BadAddress;
    case CURLE_URL_MALFORMAT: return HttpFailure::BadAddress;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION: return HttpFailure::NoConnection;
    case CURLE_OPERATION_TIMEDOUT: return HttpFailure::TimedOut;
    case CURLE_FILESIZE_EXCEEDED: return HttpFailure::TooLarge;
    case CURLE_TOO_MANY_REDIRECTS: return HttpFailure::TooManyRedirects;
    case CURLE_WRITE_ERROR:
      if (transfer.bodyCut) return HttpFailure::None;
      return transfer.bodyTooLarge ? HttpFailure::TooLarge : HttpFailure::Broken;
    default: return HttpFailure::Broken;
  }
}

// Nothing when libcurl could not hold the lines; a null list when the
// request has none of its own.
std::optional<HeaderList> HeaderListOf(const HttpRequest& request) {
  HeaderList list(nullptr, curl_slist_free_all);
  if (request.headerLines.empty()) return list;
  const auto append = [&list](const char* line) {
    curl_slist* const head = curl_slist_append(list.get(), line);
    if (head == nullptr) return false;
    if (!list) list.reset(head);
    return true;
  };
  for (const char* leftOut : kOwnHeadersLeftOut) {
    if (!append(leftOut)) return std::nullopt;
  }
  for (const std::string& line : request.headerLines) {
    if (!append(line.c_str())) return std::nullopt;
  }
  return list;
}

void SetOptions(CURL* easy, const HttpRequest& request, const std::string& userAgent, Transfer& transfer,
                curl_slist* headerLines, char* errorText) {
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request.maxRedirects > 0 ? 1L : 0L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, request.maxRedirects);
  // 0 would be no deadline at all to libcurl.
  const long timeout = std::max(1L, static_cast<long>(request.timeout.count()));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeout);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeout);
  if (!request.cutBodyAtLimit) {
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.bodyLimit));
  }
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, kHttpVersionOfCurl);
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy, CURLOPT_USERAGENT, userAgent.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerLines);
  curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, request.pathAsGiven ? 1L : 0L);
  // Signals are the program's own (a rip stops on SIGINT); threads time out by polling.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, TakeBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, TakeHeaderLine);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
}

// Runs the one transfer of the multi handle to its end, or until the
// request's stop asks; a stop from another thread wakes the wait.
CURLcode RunTransfer(CURLM* multi, const HttpRequest& request, bool& stopped) {
  const std::stop_callback wake(request.stop, [multi] { curl_multi_wakeup(multi); });
  const int longestWait = request.stopped ? kPolledStopMilliseconds : kLongestWaitMilliseconds;
  for (;;) {
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) return CURLE_FAILED_INIT;
    if (running == 0) break;
    if (request.stop.stop_requested() || (request.stopped && request.stopped())) {
      stopped = true;
      return CURLE_ABORTED_BY_CALLBACK;
    }
    curl_multi_poll(multi, nullptr, 0, longestWait, nullptr);
  }
  int left = 0;
  const CURLMsg* message = curl_multi_info_read(multi, &left);
  return message != nullptr && message->msg == CURLMSG_DONE ? message->data.result : CURLE_FAILED_INIT;
}

}  // namespace

std::optional<std::string_view> HttpResponse::HeaderValue(std::string_view name) const {
  const auto found = std::ranges::find_if(headers, [name](const auto& header) { return SameLetters(header.first, name); });
  if (found == headers.end()) return std::nullopt;
  return found->second;
}

HttpClient::HttpClient(std::string userAgent) : m_userAgent(std::move(userAgent)) { StartCurlOnce(); }

HttpResponse HttpClient::Get(const HttpRequest& request) const {
  HttpResponse reply;
  Transfer transfer{request.bodyLimit, request.cutBodyAtLimit, false, false, &reply};
  // Declared first: the handles hold the list until they end.
  const std::optional<HeaderList> headerLines = HeaderListOf(request);
  const EasyHandle easy(curl_easy_init(), curl_easy_cleanup);
  const MultiHandle multi(curl_multi_init(), curl_multi_cleanup);
  if (!easy || !multi || !headerLines) return {HttpFailure::Broken, "libcurl could not start", 0, {}, {}};
  char errorText[CURL_ERROR_SIZE] = {};
  SetOptions(easy.get(), request, m_userAgent, transfer, headerLines->get(), errorText);

  curl_multi_add_handle(multi.get(), easy.get());
  bool stopped = false;
  const CURLcode code = RunTransfer(multi.get(), request, stopped);
  curl_multi_remove_handle(multi.get(), easy.get());

  long status = 0;
  curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
  reply.status = static_cast<int>(status);
  reply.failure = stopped ? HttpFailure::Stopped : FailureOf(code, transfer, request.url);
  if (!reply.Arrived()) {
    reply.reason = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
    reply.body.clear();
  }
  return reply;
}

std::string VelbrinUserAgent() { return std::string("Velbrin/") + VELBRIN_VERSION + " ( " + VELBRIN_WEB_ADDRESS + " )"; }
