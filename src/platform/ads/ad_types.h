// Small value types shared by the two ad SDK layers and the game's wrappers: requests, errors,
// banner sizes and positions, rewards, and the placement network's error and completion codes.
// Plain data; no engine types.
#pragma once

#include <string>

namespace Quillmoor {

// Ad-unit network -----------------------------------------------------------------------------

// Targeting would go here; the game always sends an empty request.
struct AdRequest {};

struct AdError {
  int code = 0;
  std::string message;
};

// Error codes the ad-unit layer reports.
inline constexpr int kAdErrorInternal = 0;
inline constexpr int kAdErrorInvalidRequest = 1;  // malformed ad-unit identifier
inline constexpr int kAdErrorNoFill = 3;
inline constexpr int kAdErrorNotReady = 4;        // shown before it loaded, twice, or destroyed
inline constexpr int kAdErrorScreenBusy = 5;      // another full-screen ad is up

enum class AdPosition { Top, Bottom };

// Screen pixels of the game screen.
struct AdSize {
  int width = 0;
  int height = 0;
};

struct Reward {
  std::string type;
  double amount = 0.0;
};

// Placement network ---------------------------------------------------------------------------

enum class PlacementInitializationError { INTERNAL_ERROR, INVALID_ARGUMENT };
enum class PlacementLoadError { INITIALIZE_FAILED, INTERNAL_ERROR, INVALID_ARGUMENT, NO_FILL };
enum class PlacementShowError { NOT_INITIALIZED, NOT_READY, INVALID_ARGUMENT, ALREADY_SHOWING };
// COMPLETED: watched to the end; SKIPPED: closed before the end.
enum class ShowCompletionState { COMPLETED, SKIPPED, UNKNOWN };
enum class PlacementBannerPosition { TOP_CENTER, BOTTOM_CENTER };

}  // namespace Quillmoor
