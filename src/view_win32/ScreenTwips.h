#pragma once

#include "platform/Form.h"

namespace sw::win32view {

// The primary screen's size in twips, at the screen's DPI.
class ScreenTwips : public IScreen {
 public:
  double Width() const override;
  double Height() const override;
};

}  // namespace sw::win32view
