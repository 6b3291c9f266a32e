#pragma once

namespace shell {

struct ScreenBox {
  int x = 0, y = 0, width = 0, height = 0;
};

// Where a window of the asked size goes on a monitor: as asked when it fits the monitor's work
// area (the screen less the task bars) with its frame, otherwise scaled down to fit, keeping
// its shape (9:16 for the game); centred in the work area either way. `frame` holds the
// frame's left, top, right and bottom widths in x, y, width and height. Never below 64 x 64.
ScreenBox FitWindowToWorkArea(int width, int height, ScreenBox workArea, ScreenBox frame);

}  // namespace shell
