#include "view/MainWindow.h"

#include <QAction>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>

#include "app/Main.h"
#include "app/MainBindings.h"
#include "app/MainLayout.h"
#include "view/Appearance.h"
#include "view/QtUi.h"

namespace sw::view {

MainWindow::MainWindow(QtUi& ui) : ui_(ui) {
  const layout::Form& form = layout::MainForm();
  setObjectName(QString::fromStdString(form.name));
  setWindowTitle(QString::fromStdString(form.caption));
  setWindowIcon(PictureFor(form.icon));
  setWindowFlags(WindowFlagsFor(form));

  for (const layout::Menu& m : form.menus) {
    QMenu* menu = menuBar()->addMenu(QString::fromStdString(m.caption));
    menu->setObjectName(QString::fromStdString(m.name));
    for (const layout::MenuItem& item : m.items) {
      QAction* action = menu->addAction(QString::fromStdString(item.caption));
      action->setObjectName(QString::fromStdString(item.name));
      action->setShortcut(QKeySequence(QString::fromStdString(item.shortcut)));
      // Window-wide: the shortcut works whichever control has the focus.
      action->setShortcutContext(Qt::WindowShortcut);
      addAction(action);
    }
  }

  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  built_ = BuildForm(form, client);
  setCentralWidget(client);
  // The client area keeps its size; the window is as large as it and the menu bar.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  // Take the final size now: the window is centred by its outer size before it is first shown.
  ensurePolished();
  layout()->activate();
  if (built_.firstFocus != nullptr) built_.firstFocus->setFocus();
}

void MainWindow::Bind(Main& main) {
  // A button that does nothing when clicked is worse than no program: refuse to start.
  for (const std::string& mismatch : BindingMismatches(layout::MainForm(), MainBindings())) {
    qFatal("main window bindings: %s", mismatch.c_str());
  }
  for (const MainBinding& b : MainBindings()) {
    const auto handler = b.handler;
    auto run = [this, &main, handler] { RunHandler(ui_, [&main, handler] { (main.*handler)(); }); };
    if (auto* button = built_.Get<QPushButton>(b.name)) {
      connect(button, &QPushButton::clicked, this, run);
    } else if (auto* action = findChild<QAction*>(QString::fromLatin1(b.name))) {
      connect(action, &QAction::triggered, this, run);
    } else {
      qFatal("main window bindings: %s: no such widget", b.name);
    }
  }
}

void MainWindow::Show() { ShowInFront(); }

void MainWindow::SetCaption(const std::string& caption) {
  setWindowTitle(QString::fromStdString(caption));
  ShowProgress(false);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (enter && plain && built_.defaultButton != nullptr && built_.defaultButton->isEnabled()) {
    built_.defaultButton->click();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

}  // namespace sw::view
