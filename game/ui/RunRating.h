#pragma once
#include "engine/core/Component.h"

namespace game {

// How cleanly the run went, for the success panel's reward moment: the nearest any live enemy
// came to the runner before the finish line, turned into one to three medals.
class RunRating : public eng::Component {
  ENG_REFLECT(RunRating);

 public:
  void OnFrame() override;

  // 3 when no enemy came within `threeMedalsFrom` units, 2 within `twoMedalsFrom`, else 1.
  int Medals() const;
  float NearestCall() const { return nearest_; }

 private:
  float threeMedalsFrom = 4;
  float twoMedalsFrom = 2;

  bool running_ = false;
  float nearest_ = 1e30f;
};

}  // namespace game
