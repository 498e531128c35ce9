// Short ways from play to the long-lived services on the service holder, each looked up at the
// moment of use and null when there is no holder or no such service (scene tests without one).
// Also the lookup that turns a level's music reference into a clip.
#pragma once

#include <functional>

#include "gameplay/level_configuration.h"

namespace Quillmoor {

class AdManager;
class AudioClip;
class CharacterContainer;
class CoinManager;
class LeaderboardManager;
class ShareManager;
class SoundManager;

namespace Services {
SoundManager* Sound();
CoinManager* Coins();
AdManager* Ads();
LeaderboardManager* Leaderboard();
ShareManager* Share();
CharacterContainer* Characters();
}  // namespace Services

// Whether a rewarded ad is ready for the offers that need one: the ad service's answer (false
// without one).
bool RewardedAdReady();

// Installed by whoever owns the game's clips (the app's sound bank); without one, no music.
using MusicLookup = std::function<const AudioClip*(MusicClipRef)>;
void SetMusicLookup(MusicLookup lookup);
const AudioClip* LookUpMusic(MusicClipRef ref);
// Installed by an owner that builds clips in the background: starts getting ref's clip ready without
// waiting and says whether it is still on its way (then LookUpMusic gives null until it is ready).
using MusicPreparer = std::function<bool(MusicClipRef)>;
void SetMusicPreparer(MusicPreparer preparer);
// False without a preparer (every clip LookUpMusic can give is given at once).
bool PrepareMusic(MusicClipRef ref);

}  // namespace Quillmoor
