// The "ad" trace line of the two network wrappers and the orchestration: which network
// ("ad_unit", "placement"), which kind of ad ("banner", "interstitial", "rewarded") and what
// happened (load, loaded, load_failed, ready, show, shown, show_failed, closed, rewarded, dropped).
#pragma once

#include <string_view>

#include "engine/core/trace.h"

namespace Quillmoor {

inline constexpr std::string_view kAdUnitTraceName = "ad_unit";
inline constexpr std::string_view kPlacementTraceName = "placement";

// Callers test Trace::Enabled() first; add fields, then Emit().
inline TraceLine AdTrace(std::string_view network, std::string_view kind, std::string_view action) {
  TraceLine line("ad");
  line.Add("network", network).Add("kind", kind).Add("action", action);
  return line;
}

inline void TraceAd(std::string_view network, std::string_view kind, std::string_view action) {
  if (Trace::Enabled()) AdTrace(network, kind, action).Emit();
}

}  // namespace Quillmoor
