// LoadingViewController: the LOADING_VIEW, a progress bar and its percentage while "Loading" runs.
// Relies on the UI toolkit's Image (fill) and Text.
#pragma once

#include <string>

#include "ui/base_view_controller.h"

namespace Quillmoor {

class Image;
class Text;

class LoadingViewController : public BaseViewController {
 public:
  // Designer data.
  Text* loadingPercentText = nullptr;
  Image* loadingSliderImage = nullptr;

  const char* ControllerName() const override { return "LoadingViewController"; }
  // The bar starts empty; the text keeps what it showed last until the next SetLoadingAmount.
  void OnShow() override;
  void OnClose() override;

  // Fill = amount; text = amount x 100 rounded to 2 decimals (halves to even) in its shortest
  // form, then "%": 0.5 reads 50%, 0.125 reads 12.5%, 0.33333 reads 33.33%.
  void SetLoadingAmount(float amount);
  static std::string PercentText(float amount);
};

}  // namespace Quillmoor
