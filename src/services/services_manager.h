// ServicesManager: the persistent holder of the game's eight long-lived services. The first holder
// created survives every scene load; a later copy destroys its own object (services included) at once.
// Relies on the engine's FirstWins singleton; the eight references are set by the holder's scene data.
#pragma once

#include "engine/core/component.h"
#include "engine/core/weak.h"

namespace Quillmoor {

class AdManager;
class SoundManager;
class CoinManager;
class ShareManager;
class DailyRewardManager;
class LeaderboardManager;
class NotificationManager;
class CharacterContainer;

class ServicesManager : public Component {
 public:
  // The surviving holder; null before the first one is created (or if it were ever destroyed).
  static ServicesManager* Instance();

  // Read-only access to the services, looked up at the moment of use (never kept in a field).
  Quillmoor::AdManager* AdManager() const { return adManager.Get(); }
  Quillmoor::SoundManager* SoundManager() const { return soundManager.Get(); }
  Quillmoor::CoinManager* CoinManager() const { return coinManager.Get(); }
  Quillmoor::ShareManager* ShareManager() const { return shareManager.Get(); }
  Quillmoor::DailyRewardManager* DailyRewardManager() const { return dailyRewardManager.Get(); }
  Quillmoor::LeaderboardManager* LeaderboardManager() const { return leaderboardManager.Get(); }
  Quillmoor::NotificationManager* NotificationManager() const { return notificationManager.Get(); }
  Quillmoor::CharacterContainer* CharacterContainer() const { return characterContainer.Get(); }

  // Scene data: components on the holder's own object or below it. Nothing else writes these.
  Weak<Quillmoor::AdManager> adManager;
  Weak<Quillmoor::SoundManager> soundManager;
  Weak<Quillmoor::CoinManager> coinManager;
  Weak<Quillmoor::ShareManager> shareManager;
  Weak<Quillmoor::DailyRewardManager> dailyRewardManager;
  Weak<Quillmoor::LeaderboardManager> leaderboardManager;
  Weak<Quillmoor::NotificationManager> notificationManager;
  Weak<Quillmoor::CharacterContainer> characterContainer;

 protected:
  // A copy destroys its whole object here, before any of its services wakes up; keep the holder
  // the first component of its object so that its services never run at all.
  void Awake() override;
};

}  // namespace Quillmoor
