// Utilities: the two helpers of the game's utility set that the game calls. The tutorial flag lives
// in the preference store; the countdown text is plain hours:minutes:seconds without leading zeros.
#pragma once

#include <string>

namespace Quillmoor {

class Utilities {
 public:
  // True exactly when the tutorial flag in the store is 1 (the tutorial has been seen).
  static bool IsShowTutorial();
  // "H:M:S": whole hours, the minutes of the hour, and the seconds of the minute rounded to nearest
  // (halves to even): 86399 gives "23:59:59", 3725 gives "1:2:5", 86400 gives "24:0:0".
  static std::string SecondsToTimeFormat(double seconds);
};

}  // namespace Quillmoor
