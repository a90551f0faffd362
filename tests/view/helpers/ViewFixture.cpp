#include "view/helpers/ViewFixture.h"

#include <QTemporaryDir>
#include <QTest>

#include "view/Appearance.h"

namespace swtest {

void PrepareApplication() {
  static QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  sw::view::InitAppearance();
}

ViewFixture::ViewFixture(bool realFiles)
    : cdlg([this](const std::string& dos) {
        return dosDirs.count(dos) ? dosDirs[dos] : std::string();
      }),
      cdlg2([this](const std::string& dos) {
        return dosDirs.count(dos) ? dosDirs[dos] : std::string();
      }),
      aboutView(ui),
      about(aboutView, screen, shell),
      window(ui),
      rig({.ui = &ui,
           .fs = realFiles ? nullptr : &fs,
           .find = realFiles ? nullptr : &find,
           .registry = &registry,
           .form = &window,
           .screen = &screen,
           .cdlg = &cdlg,
           .cdlg2 = &cdlg2,
           .about = &about}) {
  if (!aboutView.Bind(about) || !window.Bind(main)) qFatal("the view's bindings do not match");
}

bool ViewFixture::Start() {
  sw::view::RunHandler(ui, [this] { main.Form_Load(); });
  window.activateWindow();
  return QTest::qWaitForWindowActive(&window);
}

}  // namespace swtest
