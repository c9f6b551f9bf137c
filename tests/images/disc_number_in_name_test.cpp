/*
 * Checks DiscNumberInName against a table of file names, where 0 means that the name gives no disc
 * or side.
 */
#include "images/disc_number_in_name.h"

#include <gtest/gtest.h>

namespace {

TEST(DiscNumberInName, ReadsTheDiscOrSideAFileNameGives) {
  // Side letters count from A = 1. The keyword may follow Chinese text, as in 专辑CD2, but not a
  // Latin letter, as in ABCD2, and CD2000 is not taken for a disc.
  const struct {
    const char* name;
    int disc;
  } cases[] = {
      {"Album CD1.flac", 1}, {"Album (Disc 2).ape", 2}, {"disk_03.wav", 3},   {"CD-12.flac", 12},
      {"专辑CD2.wav", 2},     {"LP Side A.flac", 1},    {"side b.wav", 2},     {"Side 3.flac", 3},
      {"CDImage.ape", 0},    {"Discography 1.flac", 0}, {"CD2000.wav", 0},   {"Side Effects.flac", 0},
      {"ABCD2.wav", 0},      {"album.flac", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(DiscNumberInName(c.name), c.disc) << c.name;
}

}  // namespace
