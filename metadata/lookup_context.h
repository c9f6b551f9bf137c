#pragma once

#include <chrono>
#include <cstddef>
#include <stop_token>
#include <string>
#include <string_view>

#include "metadata/lookup_cache.h"
#include "net/http_client.h"
#include "net/request_pacer.h"

// What every service request of one lookup shares.
struct LookupContext {
  const HttpClient& http;
  LookupCache cache{""};
  bool refresh = false;  // ask again even where the cache has an answer
  std::chrono::milliseconds timeout{10000};  // of each request
  std::stop_token stop;

  // A GET of url with this lookup's deadline and stop, in its turn of the
  // service's pacer.
  HttpResponse Get(std::string url, std::size_t bodyLimit, RequestPacer& pacer) const;
};

// Why a service gave no usable reply, in the user's words: "无法连接
// MusicBrainz", "GnuDB 未及时答复", "MusicBrainz 答复出错（HTTP 500）".
std::string FailureText(std::string_view service, const HttpResponse& reply);

// The address a service is asked at: the environment variable when set and
// not empty, else the default.
std::string ConfiguredServiceUrl(const char* variable, const char* fallback);
