#include "verify/lookup_failure.h"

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
