/*
 * Sends one paced GET for a lookup and puts a failed outcome into words. Get takes the pacer's
 * turn, then passes the lookup's timeout and stop token on with the request. FailureText maps the
 * reply's failure to a translated message, and ConfiguredServiceUrl picks the address.
 */
#include "metadata/lookup_context.h"

#include <cstdlib>

#include "language/translated.h"

HttpResponse LookupContext::Get(std::string url, std::size_t bodyLimit, RequestPacer& pacer) const {
  const std::optional<RequestPacer::Turn> turn = pacer.TakeTurn(stop);
  // No turn means no request was sent; the caller sees it as Stopped, like any other failed reply.
  if (!turn) return HttpResponse{HttpFailure::Stopped, {}, 0, {}, {}};
  HttpRequest request;
  request.url = std::move(url);
  request.timeout = timeout;
  request.bodyLimit = bodyLimit;
  request.stop = stop;
  return http.Get(request);
}

std::string FailureText(std::string_view service, const HttpResponse& reply) {
  const std::string name(service);
  switch (reply.failure) {
    // None means a reply did arrive, so what is wrong is its status, for example 500.
    case HttpFailure::None: return Substituted(Translated("LookupContext", "%1 答复出错（HTTP %2）"), {name, std::to_string(reply.status)});
    case HttpFailure::BadAddress: return Substituted(Translated("LookupContext", "%1 地址无效"), {name});
    case HttpFailure::NoConnection: return Substituted(Translated("LookupContext", "无法连接 %1"), {name});
    case HttpFailure::TimedOut: return Substituted(Translated("LookupContext", "%1 未及时答复"), {name});
    case HttpFailure::TooLarge: return Substituted(Translated("LookupContext", "%1 答复过长"), {name});
    case HttpFailure::TooManyRedirects: return Substituted(Translated("LookupContext", "%1 转向次数过多"), {name});
    case HttpFailure::Stopped: return Substituted(Translated("LookupContext", "已取消查询 %1"), {name});
    case HttpFailure::Broken: return Substituted(Translated("LookupContext", "%1 答复不完整"), {name});
  }
  return name;
}

std::string ConfiguredServiceUrl(const char* variable, const char* fallback) {
  const char* fromEnvironment = std::getenv(variable);
  if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
  return fallback;
}
