// Feeds arbitrary bytes, as a lyrics server's reply, to the reply head parser
// and to both readers. The first byte chooses how the reply is split into
// segments and whether it ends by the peer closing or by an error.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "net/http_reply_head.h"
#include "net/http_reply_reader.h"

namespace {

constexpr std::size_t kSearchLimit = 4095;
constexpr std::size_t kDocumentLimit = 1024;

// Hands the reply out in segments of the chosen size, as a connection would.
ReceiveFunction SegmentsOf(std::string_view reply, std::size_t segment, bool endsInError) {
  return [reply, segment, endsInError, offset = std::size_t{0}](char* buffer, std::size_t room) mutable -> long {
    if (offset == reply.size()) return endsInError ? -1 : 0;
    const std::size_t count = std::min({segment, room, reply.size() - offset});
    std::memcpy(buffer, reply.data() + offset, count);
    offset += count;
    return static_cast<long>(count);
  };
}

void CheckHead(std::string_view reply) {
  const std::optional<HttpReplyHead> head = HttpReplyHead::Parse(reply);
  if (!head) return;
  if (head->BodyStart() > reply.size()) std::abort();
  if (head->Status() != 0 && (head->Status() < 100 || head->Status() > 999)) std::abort();
  head->ContentLength();
  head->HasHeader("Content-Type");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t segment = (data[0] & 0x7F) + 1;
  const bool endsInError = (data[0] & 0x80) != 0;
  const std::string_view reply(reinterpret_cast<const char*>(data + 1), size - 1);

  CheckHead(reply);
  const std::string whole = ReceiveReply(SegmentsOf(reply, segment, endsInError), kSearchLimit);
  if (whole.size() > kSearchLimit || !reply.starts_with(whole)) std::abort();
  const std::optional<std::string> body =
      ReceiveDocumentBody(SegmentsOf(reply, segment, endsInError), kDocumentLimit);
  if (body && (body->empty() || body->size() > kDocumentLimit || reply.find(*body) == std::string_view::npos)) {
    std::abort();
  }
  return 0;
}
