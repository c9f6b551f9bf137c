#include "net/http_reply_reader.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "net/http_reply_head.h"

namespace {

constexpr std::size_t kChunk = 4096;

enum class Ending { Enough, Closed, Failed };

// Appends what arrives to the bytes until they reach the limit or are
// enough, however the peer splits them into segments.
Ending ReceiveUntil(const ReceiveFunction& receive, std::string& bytes, std::size_t limit,
                    const std::function<bool(std::string_view)>& enough) {
  char chunk[kChunk];
  while (bytes.size() < limit && !enough(bytes)) {
    const long received = receive(chunk, std::min(sizeof chunk, limit - bytes.size()));
    if (received == 0) return Ending::Closed;
    if (received < 0) return Ending::Failed;
    bytes.append(chunk, std::min(static_cast<std::size_t>(received), sizeof chunk));
  }
  return Ending::Enough;
}

bool BodyComplete(std::string_view reply) {
  const std::optional<HttpReplyHead> head = HttpReplyHead::Parse(reply);
  if (!head) return false;
  const std::optional<std::size_t> length = head->ContentLength();
  return length && reply.size() - head->BodyStart() >= *length;
}

bool HeadArrived(std::string_view bytes) { return HttpReplyHead::Parse(bytes).has_value(); }

bool CarriesADocument(const HttpReplyHead& head) {
  return head.IsSuccess() && head.HasHeader("Content-Length") && head.HasHeader("Content-Type");
}

}  // namespace

std::string ReceiveReply(const ReceiveFunction& receive, std::size_t limit) {
  std::string reply;
  // An error or the time-out keeps what arrived before it.
  ReceiveUntil(receive, reply, limit, BodyComplete);
  return reply;
}

std::optional<std::string> ReceiveDocumentBody(const ReceiveFunction& receive, std::size_t limit) {
  std::string reply;
  ReceiveUntil(receive, reply, std::min(limit, kChunk - 1), HeadArrived);
  const std::optional<HttpReplyHead> head = HttpReplyHead::Parse(reply);
  if (!head || !CarriesADocument(*head)) return std::nullopt;

  const std::optional<std::size_t> length = head->ContentLength();
  if (length && *length > limit) return std::nullopt;
  // One byte past the limit tells a body without a length that is too long.
  const std::size_t wanted = length.value_or(limit + 1);
  std::string body = reply.substr(head->BodyStart());
  const Ending ending = ReceiveUntil(receive, body, wanted, [](std::string_view) { return false; });
  if (ending == Ending::Failed || (ending == Ending::Closed && length)) return std::nullopt;
  body.resize(std::min(body.size(), wanted));
  if (body.empty() || body.size() > limit) return std::nullopt;
  return body;
}

std::optional<WholeReply> ReceiveWholeReply(const ReceiveFunction& receive, std::size_t limit) {
  std::string reply;
  ReceiveUntil(receive, reply, limit, HeadArrived);
  const std::optional<HttpReplyHead> head = HttpReplyHead::Parse(reply);
  if (!head || head->HasHeader("Transfer-Encoding")) return std::nullopt;
  const std::optional<std::size_t> length = head->ContentLength();
  if ((head->HasHeader("Content-Length") && !length) || (length && *length > limit)) return std::nullopt;

  // Without a length the peer's closing ends the body; one byte past the
  // limit tells a body that is too long.
  const std::size_t wanted = length.value_or(limit + 1);
  std::string body = reply.substr(head->BodyStart());
  const Ending ending = ReceiveUntil(receive, body, wanted, [](std::string_view) { return false; });
  if (ending == Ending::Failed || (ending == Ending::Closed && length) || body.size() > limit) return std::nullopt;
  body.resize(std::min(body.size(), wanted));
  return WholeReply{head->Status(), std::move(body)};
}
