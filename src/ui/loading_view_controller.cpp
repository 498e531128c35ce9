// Loading view: bar fill and percentage text.
#include "ui/loading_view_controller.h"

#include <cmath>
#include <cstdio>

#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Quillmoor {

void LoadingViewController::OnShow() {
  if (loadingSliderImage) loadingSliderImage->SetFillAmount(0.0f);
}

void LoadingViewController::OnClose() {
  if (loadingSliderImage) loadingSliderImage->SetFillAmount(0.0f);
  gameObject().SetActive(false);
}

std::string LoadingViewController::PercentText(float amount) {
  const float percent = amount * 100.0f;  // single precision, as the bar's amount is
  // Two decimals, halves to the even neighbour (nearbyint in the default rounding mode).
  const double rounded = std::nearbyint(static_cast<double>(percent) * 100.0) / 100.0;
  char buffer[48];
  // %g drops trailing zeros and the point of whole numbers; 15 digits hold any 2-decimal value.
  std::snprintf(buffer, sizeof buffer, "%.15g%%", rounded == 0.0 ? 0.0 : rounded);
  return buffer;
}

void LoadingViewController::SetLoadingAmount(float amount) {
  if (loadingSliderImage) loadingSliderImage->SetFillAmount(amount);
  if (loadingPercentText) loadingPercentText->SetText(PercentText(amount));
}

}  // namespace Quillmoor
