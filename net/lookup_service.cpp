/*
 * Picks the service's pacer by its enumerator value from a static array, which therefore needs one
 * element per enumerator.
 */
#include "net/lookup_service.h"

#include <array>
#include <cstddef>

RequestPacer& PacerOf(LookupService service) {
  using namespace std::chrono_literals;
  static std::array<RequestPacer, 5> pacers{RequestPacer(1s), RequestPacer(1s), RequestPacer(1s), RequestPacer(1s),
                                            RequestPacer(1s)};
  return pacers[static_cast<std::size_t>(service)];
}
