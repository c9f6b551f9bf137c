#include "ui/hand_cursor.h"

#include <QBitmap>
#include <QImage>

namespace {

// '#' black, '.' white, anything else transparent; rows shorter than 32
// are transparent to the right.
// clang-format off
constexpr const char* kHand[] = {
    "    ##",
    "   #..#",
    "   #..#",
    "   #..#",
    "   #..#",
    "   #..#",
    "   #..###",
    "   #..#..###",
    "   #..#..#..##",
    "   #..#..#..#.#",
    "## #..#..#..#..#",
    "#.##..#..#..#..#",
    "#..#...........#",
    " #.#...........#",
    " #.............#",
    "  #............#",
    "  #............#",
    "   #...........#",
    "   #..........#",
    "    #.........#",
    "    #........#",
    "     #.......#",
    "     #.......#",
    "     #########",
};
// clang-format on
constexpr int kSize = 32;
constexpr int kHotX = 5;
constexpr int kHotY = 0;

QBitmap Plane(char opaqueAlso) {
  QImage plane(kSize, kSize, QImage::Format_Mono);
  // Index 1 is a set bit: the bitmap's colour 1, black.
  plane.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  plane.fill(0);
  int y = 0;
  for (const char* row : kHand) {
    for (int x = 0; row[x] != '\0' && x < kSize; ++x) {
      if (row[x] == '#' || row[x] == opaqueAlso) plane.setPixel(x, y, 1);
    }
    ++y;
  }
  return QBitmap::fromImage(plane);
}

}  // namespace

QCursor HandCursor() {
  // The bitmap plane is black where set; the mask plane says which pixels show.
  return QCursor(Plane('#'), Plane('.'), kHotX, kHotY);
}
