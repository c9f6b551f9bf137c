#include "metadata/lookup_context.h"

#include <cstdlib>

HttpResponse LookupContext::Get(std::string url, std::size_t bodyLimit, RequestPacer& pacer) const {
  const std::optional<RequestPacer::Turn> turn = pacer.TakeTurn(stop);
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
    case HttpFailure::None: return name + " 答复出错（HTTP " + std::to_string(reply.status) + "）";
    case HttpFailure::BadAddress: return name + " 地址无效";
    case HttpFailure::NoConnection: return "无法连接 " + name;
    case HttpFailure::TimedOut: return name + " 未及时答复";
    case HttpFailure::TooLarge: return name + " 答复过长";
    case HttpFailure::TooManyRedirects: return name + " 转向次数过多";
    case HttpFailure::Stopped: return "已取消查询 " + name;
    case HttpFailure::Broken: return name + " 答复不完整";
  }
  return name;
}

std::string ConfiguredServiceUrl(const char* variable, const char* fallback) {
  const char* fromEnvironment = std::getenv(variable);
  if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
  return fallback;
}
