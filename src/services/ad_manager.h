// AdManager: the ad orchestration service. Only what play asks of it so far: whether a rewarded
// ad is ready (the revive offer). The ads work fills in the rest; until then no ad is ever ready
// unless a test or tool says so.
#pragma once

#include "engine/core/component.h"

namespace Quillmoor {

class AdManager : public Component {
 public:
  bool IsRewardedAdReady() const { return rewardedAdReady_; }
  // Tests and tools: pretend a rewarded ad has (or has not) loaded.
  void SetRewardedAdReady(bool ready) { rewardedAdReady_ = ready; }

 private:
  bool rewardedAdReady_ = false;
};

}  // namespace Quillmoor
