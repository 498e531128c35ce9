// The trace line for a preference write: the store's write observer in every build of the game.
#pragma once

#include <string_view>

#include "engine/storage/preference_value.h"

namespace Quillmoor {

// Writes `pref_set` with the key and the value in its own JSON type, when tracing.
void TracePreferenceWrite(std::string_view key, const PreferenceValue& value);

}  // namespace Quillmoor
