// What the ad orchestration needs of play in the Ingame scene, in one place: the state-change
// event, whether a revive offer is open, and the two outcomes of a revive ad. Every call is safe
// when no Ingame scene is loaded. Relies on the gameplay core's IngameManager.
#pragma once

#include <functional>

#include "engine/core/event.h"
#include "gameplay/level_configuration.h"

namespace Quillmoor::AdIngameLink {

EventToken SubscribeStateChanged(std::function<void(IngameState)> handler);
void UnsubscribeStateChanged(EventToken token);

// An in-game controller exists and its state is Ingame_Revive.
bool IsReviveOffered();
// Play goes on with the ball revived / the attempt ends. Only call while IsReviveOffered().
void ContinueGame();
void GameOver();

}  // namespace Quillmoor::AdIngameLink
