/*
 * Checks with real sleeps that RequestPacer spaces requests from the end of one to the start of
 * the next, and that a hold delays a turn and a stop cancels the wait for one.
 */
#include "net/request_pacer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = RequestPacer::Clock;

// A service counts the requests that reach it: a slow request must not bring
// the next one closer than the interval, whichever thread asks.
TEST(RequestPacer, TheNextTurnComesAnIntervalAfterTheSlowRequestBeforeItEnded) {
  RequestPacer pacer(200ms);
  std::atomic<Clock::time_point::rep> firstEnded{0};
  std::thread slow([&] {
    // The turn is held until the thread function returns, so the request counts as running through
    // the sleep and firstEnded is taken just before its end.
    const auto turn = pacer.TakeTurn(std::stop_token());
    ASSERT_TRUE(turn);
    std::this_thread::sleep_for(300ms);
    firstEnded = Clock::now().time_since_epoch().count();
  });
  // Gives the slow thread time to take the first turn. It ends near 300 ms, so the second may
  // start near 500 ms, not at 200 ms.
  std::this_thread::sleep_for(50ms);
  const auto second = pacer.TakeTurn(std::stop_token());
  const Clock::time_point secondStarted = Clock::now();
  slow.join();
  ASSERT_TRUE(second);
  EXPECT_GE(secondStarted - Clock::time_point(Clock::duration(firstEnded.load())), 200ms);
}

TEST(RequestPacer, AStopWhileWaitingGivesNoTurnAndAHoldDelaysTheNext) {
  RequestPacer pacer(0ms);
  pacer.HoldUntil(Clock::now() + 10s);
  std::stop_source stop;
  std::thread stopper([&] {
    std::this_thread::sleep_for(100ms);
    stop.request_stop();
  });
  // The hold lasts ten seconds, so the wait can only end early through the stop.
  EXPECT_FALSE(pacer.TakeTurn(stop.get_token()));
  stopper.join();

  RequestPacer held(0ms);
  const Clock::time_point until = Clock::now() + 150ms;
  held.HoldUntil(until);
  EXPECT_TRUE(held.TakeTurn(std::stop_token()));
  EXPECT_GE(Clock::now(), until);
}

}  // namespace
