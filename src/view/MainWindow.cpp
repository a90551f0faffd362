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
#include "view/ViewUi.h"

namespace sw::view {

MainWindow::MainWindow(ViewUi& ui) : ui_(ui) {
  const layout::Form& form = layout::MainForm();
  setObjectName(QString::fromStdString(form.name));
  caption_ = form.caption;
  setWindowTitle(QString::fromStdString(caption_));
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

bool MainWindow::Bind(Main& main) {
  if (!BindingsHold(ui_, layout::MainForm(), MainBindings())) return false;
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
  return true;
}

void MainWindow::Show() { ShowInFront(); }

void MainWindow::SetCaption(const std::string& caption) {
  caption_ = caption;
  // A search names every directory, far more often than anyone can read: the window system hears
  // only the latest caption, once each time events are processed (which the busy handler does
  // at a pace a person can follow, and the event loop does at the end).
  if (!titlePending_) {
    titlePending_ = true;
    QMetaObject::invokeMethod(this, &MainWindow::ShowCaption, Qt::QueuedConnection);
  }
  ui_.ShowProgress(false);
}

std::string MainWindow::Caption() const { return caption_; }

void MainWindow::ShowCaption() {
  titlePending_ = false;
  setWindowTitle(QString::fromStdString(caption_));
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
