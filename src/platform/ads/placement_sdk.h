// The placement network's SDK as the game sees it: initialise with a game identifier and a
// listener, load and show by placement name with listeners, and a banner by placement. The SDK
// calls listeners on the main thread in a later frame, never inside Initialize, Load or Show.
// Listeners are not owned; one that goes away first calls RemoveListener.
#pragma once

#include <string>

#include "platform/ads/ad_types.h"

namespace Quillmoor {

class IPlacementInitializationListener {
 public:
  virtual ~IPlacementInitializationListener() = default;
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(PlacementInitializationError error, const std::string& message) = 0;
};

class IPlacementLoadListener {
 public:
  virtual ~IPlacementLoadListener() = default;
  virtual void OnAdLoaded(const std::string& placementId) = 0;
  virtual void OnAdFailedToLoad(const std::string& placementId, PlacementLoadError error, const std::string& message) = 0;
};

class IPlacementShowListener {
 public:
  virtual ~IPlacementShowListener() = default;
  virtual void OnAdShowFailure(const std::string& placementId, PlacementShowError error, const std::string& message) = 0;
  virtual void OnAdShowStart(const std::string& placementId) = 0;
  virtual void OnAdShowClick(const std::string& placementId) = 0;
  virtual void OnAdShowComplete(const std::string& placementId, ShowCompletionState state) = 0;
};

class PlacementSdk {
 public:
  virtual ~PlacementSdk() = default;

  virtual void Initialize(const std::string& gameId, bool testMode, IPlacementInitializationListener* listener) = 0;
  virtual bool IsInitialized() const = 0;
  // A load asked for while the same placement is loading joins it: one answer to each listener.
  virtual void Load(const std::string& placementId, IPlacementLoadListener* listener) = 0;
  virtual void Show(const std::string& placementId, IPlacementShowListener* listener) = 0;

  virtual void BannerLoad(const std::string& placementId) = 0;
  virtual bool BannerIsLoaded() const = 0;
  virtual void BannerSetPosition(PlacementBannerPosition position) = 0;
  virtual void BannerShow(const std::string& placementId) = 0;
  // Hides without destroying: a later BannerShow shows it again.
  virtual void BannerHide() = 0;

  // The object behind one or more listener interfaces is going away: nothing more reaches it.
  virtual void RemoveListener(const void* listenerObject) = 0;
};

// The object a listener interface belongs to, as RemoveListener wants it.
template <class Listener>
const void* ListenerObject(const Listener* listener) {
  return listener ? dynamic_cast<const void*>(listener) : nullptr;
}

}  // namespace Quillmoor
