#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "net/http_client.h"
#include "verify/lookup_failure.h"

// A verification database's reply to one GET, or why none came.
struct FetchedReply {
  LookupFailure failure = LookupFailure::None;
  std::optional<HttpResponse> reply;  // when failure is None
};

// GETs <baseUrl><pathAndQuery> (http:// or https://), the whole exchange
// within the timeout and the body within limit. The databases answer where
// they are asked: a redirect is a reply. A true stopped() ends every wait at
// once.
FetchedReply FetchFromDatabase(std::string_view baseUrl, const std::string& pathAndQuery, std::size_t limit,
                               std::chrono::milliseconds timeout, const std::function<bool()>& stopped);

// The base address: the environment variable when set and not empty, else
// the build's default.
std::string ConfiguredDatabaseUrl(const char* variable, const char* builtIn);
