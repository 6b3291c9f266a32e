/*
 * Shrinks an oversized window by one factor for both sides, then centres it with its frame in the
 * work area.
 */
#include "app/shell/WindowFit.h"

#include <algorithm>
#include <cmath>

namespace shell {

ScreenBox FitWindowToWorkArea(int width, int height, ScreenBox workArea, ScreenBox frame) {
  constexpr int kSmallest = 64;
  const int roomW = std::max(kSmallest, workArea.width - frame.x - frame.width);
  const int roomH = std::max(kSmallest, workArea.height - frame.y - frame.height);
  ScreenBox box{0, 0, std::max(kSmallest, width), std::max(kSmallest, height)};
  if (box.width > roomW || box.height > roomH) {
    // For 540 x 960 in a frameless 1920 x 800 area, min(3.56, 0.833) gives 450 x 800, placed 735
    // from the left edge.
    const double scale = std::min(double(roomW) / box.width, double(roomH) / box.height);
    box.width = std::max(kSmallest, int(std::lround(box.width * scale)));
    box.height = std::max(kSmallest, int(std::lround(box.height * scale)));
  }
  box.x = workArea.x + frame.x + (roomW - box.width) / 2;
  box.y = workArea.y + frame.y + (roomH - box.height) / 2;
  return box;
}

}  // namespace shell
