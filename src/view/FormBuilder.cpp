#include "view/FormBuilder.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/Geometry.h"
#include "view/Appearance.h"

namespace sw::view {
namespace {

QColor ToQColor(const layout::Color& c) { return QColor(c.red, c.green, c.blue); }

QWidget* MakeFrame(const layout::Control& c, QWidget* parent) {
  auto* box = new QGroupBox(QString::fromStdString(c.caption), parent);
  if (c.foreColor) {
    // Styles draw the title in one of these two roles; the buttons inside use ButtonText.
    QPalette pal = box->palette();
    pal.setColor(QPalette::WindowText, ToQColor(*c.foreColor));
    pal.setColor(QPalette::Text, ToQColor(*c.foreColor));
    box->setPalette(pal);
  }
  return box;
}

QWidget* MakeButton(const layout::Control& c, QWidget* parent) {
  auto* button = new QPushButton(QString::fromStdString(c.caption), parent);
  // Enter presses the focused button, in a main window as in a dialog.
  button->setAutoDefault(true);
  button->setDefault(c.isDefault);
  if (c.foreColor) {
    QPalette pal = button->palette();
    pal.setColor(QPalette::ButtonText, ToQColor(*c.foreColor));
    button->setPalette(pal);
  }
  return button;
}

QWidget* MakeLabel(const layout::Control& c, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setText(QString::fromStdString(c.caption));
  label->setAlignment((c.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
  if (c.border) {
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setLineWidth(1);
  }
  QPalette pal = label->palette();
  if (c.foreColor) pal.setColor(QPalette::WindowText, ToQColor(*c.foreColor));
  if (c.backColor) {
    pal.setColor(QPalette::Window, ToQColor(*c.backColor));
    label->setAutoFillBackground(true);
  }
  label->setPalette(pal);
  return label;
}

QWidget* MakePicture(const layout::Control& c, QWidget* parent) {
  auto* picture = new QLabel(parent);
  picture->setPixmap(PictureFor(c.picture));
  picture->setScaledContents(c.stretch);
  if (c.border) picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  return picture;
}

QWidget* MakeTextBox(const layout::Control& c, QWidget* parent) {
  auto* text = new QPlainTextEdit(parent);
  text->setLineWrapMode(c.multiLine ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  text->setVerticalScrollBarPolicy(c.verticalScrollBar ? Qt::ScrollBarAlwaysOn
                                                       : Qt::ScrollBarAsNeeded);
  text->setHorizontalScrollBarPolicy(c.multiLine ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  // Tab moves on to the next control, as in a dialog's text box.
  text->setTabChangesFocus(true);
  if (c.locked) {
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  }
  return text;
}

QWidget* MakeLine(const layout::Control& c, QWidget* parent) {
  auto* line = new QWidget(parent);
  QPalette pal = line->palette();
  pal.setColor(QPalette::Window, c.foreColor ? ToQColor(*c.foreColor) : QColor(Qt::black));
  line->setPalette(pal);
  line->setAutoFillBackground(true);
  return line;
}

QWidget* MakeControl(const layout::Control& c, QWidget* parent) {
  switch (c.kind) {
    case layout::Kind::Frame:
      return MakeFrame(c, parent);
    case layout::Kind::Button:
      return MakeButton(c, parent);
    case layout::Kind::Label:
      return MakeLabel(c, parent);
    case layout::Kind::Image:
    case layout::Kind::PictureBox:
      return MakePicture(c, parent);
    case layout::Kind::TextBox:
      return MakeTextBox(c, parent);
    case layout::Kind::Line:
      return MakeLine(c, parent);
  }
  return new QWidget(parent);
}

}  // namespace

BuiltForm BuildForm(const layout::Form& form, QWidget* client) {
  BuiltForm built;
  client->setFont(MakeFont(form.font));
  // Pixels at Qt's logical DPI: Qt scales for high-DPI screens by itself.
  const layout::PixelRect size = layout::ClientRect(form, layout::kBaseDpi);
  client->setFixedSize(size.width, size.height);
  for (const layout::Control& c : form.controls) {
    QWidget* parent = c.container.empty()
                          ? client
                          : built.widgets.value(QString::fromStdString(c.container), client);
    QWidget* w = MakeControl(c, parent);
    w->setObjectName(QString::fromStdString(c.name));
    w->setFont(MakeFont(c.font ? *c.font : form.font));
    w->setFocusPolicy(c.tabStop ? Qt::StrongFocus : Qt::NoFocus);
    const layout::PixelRect r = layout::ControlRect(c, layout::kBaseDpi);
    QRect rect(r.left, r.top, r.width, r.height);
    if (c.autoSize) {
      const auto* label = qobject_cast<QLabel*>(w);
      if (label != nullptr && !label->pixmap().isNull()) rect.setSize(label->pixmap().size());
    }
    w->setGeometry(rect);
    built.widgets.insert(w->objectName(), w);
    if (auto* button = qobject_cast<QPushButton*>(w)) {
      if (c.isDefault) built.defaultButton = button;
      if (c.isCancel) built.cancelButton = button;
    }
  }
  const std::vector<const layout::Control*> order = layout::FocusOrder(form);
  QWidget* previous = nullptr;
  for (const layout::Control* c : order) {
    QWidget* w = built.widgets.value(QString::fromStdString(c->name));
    if (previous != nullptr) QWidget::setTabOrder(previous, w);
    if (built.firstFocus == nullptr) built.firstFocus = w;
    previous = w;
  }
  return built;
}

Qt::WindowFlags WindowFlagsFor(const layout::Form& form) {
  const bool dialog = form.border == layout::Border::FixedDialog || !form.showInTaskbar;
  return (dialog ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
}

}  // namespace sw::view
