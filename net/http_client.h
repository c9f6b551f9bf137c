#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Why a request brought no reply. A reply with any status is not a failure.
enum class HttpFailure {
  None,
  BadAddress,        // not an http:// or https:// address
  NoConnection,      // the name did not resolve, or no connection (or TLS) was made
  TimedOut,          // the deadline passed first
  TooLarge,          // the body would pass the request's cap
  TooManyRedirects,  // more redirects than the request allows
  Stopped,           // the caller's stop token asked for it
  Broken,            // the exchange failed in some other way (reason says how)
};

struct HttpRequest {
  std::string url;
  // The whole exchange, redirects included, ends by then.
  std::chrono::milliseconds timeout{10000};
  std::size_t bodyLimit = std::size_t{1} << 20;
  // A body past bodyLimit fails the request (TooLarge); true keeps its first
  // bodyLimit bytes instead and ends the transfer there.
  bool cutBodyAtLimit = false;
  long maxRedirects = 5;  // 0: a redirect is the reply
  // For a server built against exact bytes. Not empty: these header lines go
  // out as they stand, in this order, and no others (no Host, User-Agent,
  // Accept or Accept-Encoding of the client's own).
  std::vector<std::string> headerLines;
  // The URL's path goes out as it stands: no "." or ".." segment is resolved.
  bool pathAsGiven = false;
  // Asking it to stop ends the request at once, from any thread.
  std::stop_token stop;
  // A stop nothing can wake the wait for, such as a flag a signal handler
  // sets: asked several times a second, true ends the request as stop does.
  std::function<bool()> stopped;
};

struct HttpResponse {
  HttpFailure failure = HttpFailure::None;
  std::string reason;  // libcurl's text of a failure, for the log
  int status = 0;
  // The header lines of the last reply (after redirects), name and value
  // without surrounding blanks.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  bool Arrived() const { return failure == HttpFailure::None; }
  // The first header of that name, compared without regard to case.
  std::optional<std::string_view> HeaderValue(std::string_view name) const;
};

// GET over HTTP or HTTPS through libcurl, with the user's proxy variables
// (http_proxy, https_proxy, ALL_PROXY, NO_PROXY) as libcurl reads them and the
// system's certificate store. One client may serve several threads: each
// request has its own handle.
class HttpClient {
 public:
  // Sent as the User-Agent of every request that brings no header lines of
  // its own.
  explicit HttpClient(std::string userAgent);

  HttpResponse Get(const HttpRequest& request) const;

 private:
  std::string m_userAgent;
};

// "Velbrin/<version> ( <web address> )", as the services ask a client to
// name itself and a way to reach its maker.
std::string VelbrinUserAgent();
