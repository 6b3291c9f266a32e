#pragma once

namespace peers {

// Prints our tween update's time per frame over tweeny's on `count` float tweens.
void CompareTweens(int count);

}  // namespace peers
