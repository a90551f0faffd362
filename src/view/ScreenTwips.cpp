#include "view/ScreenTwips.h"

#include <QGuiApplication>
#include <QScreen>

#include "app/Geometry.h"

namespace sw::view {

double ScreenTwips::Width() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? layout::PixelsToTwips(screen->geometry().width(), layout::kBaseDpi)
                           : 0.0;
}

double ScreenTwips::Height() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? layout::PixelsToTwips(screen->geometry().height(), layout::kBaseDpi)
                           : 0.0;
}

}  // namespace sw::view
