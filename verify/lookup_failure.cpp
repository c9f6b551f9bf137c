/*
 * Gives each lookup failure a short translated text; None gives an empty one, which callers test
 * before adding brackets.
 */
#include "verify/lookup_failure.h"

#include "language/translated.h"

std::string LookupFailureText(LookupFailure failure) {
  switch (failure) {
    case LookupFailure::None: return "";
    case LookupFailure::Off: return Translated("LookupFailure", "未查询");
    case LookupFailure::BadAddress: return Translated("LookupFailure", "数据库地址无效");
    case LookupFailure::NoConnection: return Translated("LookupFailure", "无法连接数据库");
    case LookupFailure::NoWholeReply: return Translated("LookupFailure", "数据库未完整答复");
    case LookupFailure::ServerError: return Translated("LookupFailure", "数据库答复出错");
    case LookupFailure::BadRecord: return Translated("LookupFailure", "数据库记录损坏");
  }
  // With no default case above, a compiler can warn when a new failure has no text.
  return "";
}
