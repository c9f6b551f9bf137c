/*
 * Sends one GET to a verification database and turns the HTTP client's failures into lookup
 * failures. The status of a reply that arrived is not looked at here, so the caller has to judge
 * it.
 */
#include "verify/lookup_fetch.h"

#include <cstdlib>

namespace {

FetchedReply Failed(LookupFailure failure) { return FetchedReply{failure, std::nullopt}; }

LookupFailure FailureOf(HttpFailure failure) {
  switch (failure) {
    case HttpFailure::BadAddress: return LookupFailure::BadAddress;
    case HttpFailure::NoConnection: return LookupFailure::NoConnection;
    // A failure later added to HttpFailure also lands here, without a compiler warning.
    default: return LookupFailure::NoWholeReply;
  }
}

}  // namespace

FetchedReply FetchFromDatabase(std::string_view baseUrl, const std::string& pathAndQuery, std::size_t limit,
                               std::chrono::milliseconds timeout, const std::function<bool()>& stopped) {
  // Built on the first call and shared by later ones.
  static const HttpClient client(VelbrinUserAgent());
  HttpRequest request;
  // A base given with its final "/" is the same address.
  if (baseUrl.ends_with('/')) baseUrl.remove_suffix(1);
  // Nothing is put between the two parts, so pathAndQuery has to begin with its own "/".
  request.url = std::string(baseUrl) + pathAndQuery;
  request.timeout = timeout;
  request.bodyLimit = limit;
  request.maxRedirects = 0;
  request.stopped = stopped;
  HttpResponse reply = client.Get(request);
  if (!reply.Arrived()) return Failed(FailureOf(reply.failure));
  return FetchedReply{LookupFailure::None, std::move(reply)};
}

std::string ConfiguredDatabaseUrl(const char* variable, const char* builtIn) {
  const char* fromEnvironment = std::getenv(variable);
  if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
  return builtIn;
}
