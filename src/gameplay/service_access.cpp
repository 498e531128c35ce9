// Service lookups through ServicesManager.Instance, and the music lookup hook.
#include "gameplay/service_access.h"

#include "services/ad_manager.h"
#include "services/services_manager.h"

namespace Quillmoor {
namespace {
// Service lookups ask the holder afresh on each call and keep no pointer of their own. Music goes
// through two replaceable callbacks held in function-local statics, built on first use, so
// installing one does not depend on static initialisation order. Both start empty.
MusicLookup& Lookup() {
  static MusicLookup lookup;
  return lookup;
}

MusicPreparer& Preparer() {
  static MusicPreparer preparer;
  return preparer;
}
}  // namespace

namespace Services {
SoundManager* Sound() { return ServicesManager::Instance() ? ServicesManager::Instance()->SoundManager() : nullptr; }
CoinManager* Coins() { return ServicesManager::Instance() ? ServicesManager::Instance()->CoinManager() : nullptr; }
AdManager* Ads() { return ServicesManager::Instance() ? ServicesManager::Instance()->AdManager() : nullptr; }
LeaderboardManager* Leaderboard() {
  return ServicesManager::Instance() ? ServicesManager::Instance()->LeaderboardManager() : nullptr;
}
ShareManager* Share() { return ServicesManager::Instance() ? ServicesManager::Instance()->ShareManager() : nullptr; }
CharacterContainer* Characters() {
  return ServicesManager::Instance() ? ServicesManager::Instance()->CharacterContainer() : nullptr;
}
}  // namespace Services

bool RewardedAdReady() {
  AdManager* ads = Services::Ads();
  return ads && ads->IsRewardedAdReady();
}

void SetMusicLookup(MusicLookup lookup) { Lookup() = std::move(lookup); }

const AudioClip* LookUpMusic(MusicClipRef ref) {
  // A negative loop gives null without asking the hook, and the emptiness test matters because
  // calling an empty std::function throws.
  if (ref.loop < 0 || !Lookup()) return nullptr;
  return Lookup()(ref);
}

void SetMusicPreparer(MusicPreparer preparer) { Preparer() = std::move(preparer); }

bool PrepareMusic(MusicClipRef ref) {
  // False covers a negative loop and a missing preparer alike, so it does not by itself promise a
  // clip.
  if (ref.loop < 0 || !Preparer()) return false;
  return Preparer()(ref);
}

}  // namespace Quillmoor
