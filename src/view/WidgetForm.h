#pragma once

#include <string>

#include "app/Geometry.h"
#include "platform/Form.h"

namespace sw::view {

// A form interface (IForm or one derived from it) over a top-level Qt widget: sizes and positions
// are twips of the outer frame, the caption is the window title. The windows differ only in how
// they show themselves and set their caption.
template <typename Widget, typename Form = IForm>
class WidgetForm : public Widget, public Form {
 public:
  using Widget::Widget;

  // Twips at Qt's logical DPI: Qt scales for high-DPI screens by itself.
  double OuterWidth() const override { return ToTwips(this->frameGeometry().width()); }
  double OuterHeight() const override { return ToTwips(this->frameGeometry().height()); }
  void Move(double left, double top) override { this->move(ToPixels(left), ToPixels(top)); }
  std::string Caption() const override { return this->windowTitle().toStdString(); }

 protected:
  static double ToTwips(int pixels) { return layout::PixelsToTwips(pixels, layout::kBaseDpi); }
  static int ToPixels(double twips) { return layout::TwipsToPixels(twips, layout::kBaseDpi); }

  // Shows the window in front, as the active window.
  void ShowInFront() {
    this->show();
    this->raise();
    this->activateWindow();
  }
};

}  // namespace sw::view
