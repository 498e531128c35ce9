// pref_set trace lines.
#include "progression/preference_trace.h"

#include "engine/core/trace.h"

namespace Quillmoor {

// Emits one trace line per preference write, testing for the integer alternative first; std::get
// throws if the value is neither that nor a string.
void TracePreferenceWrite(std::string_view key, const PreferenceValue& value) {
  if (!Trace::Enabled()) return;
  TraceLine line("pref_set");
  line.Add("key", key);
  if (const auto* i = std::get_if<std::int32_t>(&value)) {
    line.Add("value", static_cast<std::int64_t>(*i));
  } else {
    line.Add("value", std::get<std::string>(value));
  }
  line.Emit();
}

}  // namespace Quillmoor
