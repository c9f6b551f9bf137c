#include "verify/accuraterip_lookup.h"

#include <cstdlib>
#include <optional>
#include <span>

#include "net/http_client.h"

namespace {

// Far more than a record of 99 tracks from a thousand submitter groups.
constexpr std::size_t kRecordLimit = 1 << 20;
constexpr int kHttpOk = 200;
constexpr int kHttpNotFound = 404;

AccurateRipLookup NotChecked(LookupFailure failure, int httpStatus = 0) {
  return AccurateRipLookup{AccurateRipLookup::Outcome::NotChecked, failure, httpStatus, {}};
}

LookupFailure FailureOf(HttpFailure failure) {
  switch (failure) {
    case HttpFailure::BadAddress: return LookupFailure::BadAddress;
    case HttpFailure::NoConnection: return LookupFailure::NoConnection;
    default: return LookupFailure::NoWholeReply;
  }
}

AccurateRipLookup Judged(const HttpResponse& reply, const AccurateRipDiscId& disc) {
  if (reply.status == kHttpNotFound) {
    return AccurateRipLookup{AccurateRipLookup::Outcome::NotInDatabase, LookupFailure::None, reply.status, {}};
  }
  if (reply.status != kHttpOk) return NotChecked(LookupFailure::ServerError, reply.status);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(reply.body.data());
  AccurateRipRecord record = AccurateRipRecord::Parse(std::span(bytes, reply.body.size()), disc);
  if (record.problem != RecordProblem::None) {
    AccurateRipLookup refused = NotChecked(LookupFailure::BadRecord, reply.status);
    refused.record = std::move(record);
    return refused;
  }
  return AccurateRipLookup{AccurateRipLookup::Outcome::Found, LookupFailure::None, reply.status, std::move(record)};
}

AccurateRipLookup Fetch(std::string_view baseUrl, const AccurateRipDiscId& disc, std::chrono::milliseconds timeout,
                        const std::function<bool()>& stopped) {
  static const HttpClient client(VelbrinUserAgent());
  HttpRequest request;
  // A base given with its final "/" is the same address.
  if (baseUrl.ends_with('/')) baseUrl.remove_suffix(1);
  request.url = std::string(baseUrl) + "/accuraterip/" + disc.RecordPath();
  request.timeout = timeout;
  request.bodyLimit = kRecordLimit;
  request.maxRedirects = 0;  // the database answers where it is asked
  request.stopped = stopped;
  const HttpResponse reply = client.Get(request);
  if (!reply.Arrived()) return NotChecked(FailureOf(reply.failure));
  return Judged(reply, disc);
}

}  // namespace

const char* LookupFailureText(LookupFailure failure) {
  switch (failure) {
    case LookupFailure::None: return "";
    case LookupFailure::Off: return "未查询";
    case LookupFailure::BadAddress: return "数据库地址无效";
    case LookupFailure::NoConnection: return "无法连接数据库";
    case LookupFailure::NoWholeReply: return "数据库未完整答复";
    case LookupFailure::ServerError: return "数据库答复出错";
    case LookupFailure::BadRecord: return "数据库记录损坏";
  }
  return "";
}

std::string ConfiguredAccurateRipUrl() {
  const char* fromEnvironment = std::getenv("VELBRIN_ACCURATERIP_URL");
  if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
  return VELBRIN_ACCURATERIP_URL;
}

AccurateRipLookup FetchAccurateRipRecord(std::string_view baseUrl, const AccurateRipDiscId& disc,
                                         std::chrono::milliseconds timeout,
                                         const std::function<bool()>& stopped) noexcept {
  // Out of memory is the one thing that can throw here; it must not end a rip.
  try {
    return Fetch(baseUrl, disc, timeout, stopped);
  } catch (...) {
    return NotChecked(LookupFailure::NoWholeReply);
  }
}
