// The main window as built from its layout: places, captions, fonts, colours, pictures, menus,
// focus and the keys that press buttons.
#include <QAccessible>
#include <QAction>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "view/Appearance.h"
#include "view/MainWindow.h"
#include "view/ViewUi.h"
#include "view/helpers/ViewFixture.h"

using sw::view::MainWindow;

namespace {

const char* const kButtons[] = {"cmdKillNS", "cmdKillNScookies", "cmdKillNSCache", "cmdKillNSAll",
                                "cmdKillIE", "cmdKillIECookies", "cmdKillIECache", "cmdKillIEAll"};

int CountPixels(const QImage& image, QRgb colour, const QRect& area) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if ((image.pixel(x, y) & 0xFFFFFFu) == (colour & 0xFFFFFFu)) ++n;
    }
  }
  return n;
}

}  // namespace

class TestMainWindow : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { swtest::PrepareApplication(); }

  void init() { window_ = std::make_unique<MainWindow>(ui_); }
  void cleanup() { window_.reset(); }

  void controlRectanglesAreTwipsAtFifteenToThePixel_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");
    // Rounded from the twips of the layout: 3852 -> 256.8, 492 -> 32.8, 7812 -> 520.8.
    QTest::newRow("Netscape frame") << "NSprivacy" << QRect(0, 0, 257, 177);
    QTest::newRow("IE frame overlaps it") << "Frame1" << QRect(256, 0, 257, 177);
    QTest::newRow("first button") << "cmdKillNS" << QRect(40, 16, 209, 33);
    QTest::newRow("combined NS button") << "cmdKillNSAll" << QRect(40, 136, 209, 33);
    QTest::newRow("IE cache button") << "cmdKillIECache" << QRect(40, 96, 209, 33);
    QTest::newRow("NS picture 2") << "imgNS_2" << QRect(8, 96, 33, 33);
    QTest::newRow("IE picture 3") << "imgIE_3" << QRect(8, 136, 33, 33);
    QTest::newRow("warning label") << "Label1" << QRect(0, 176, 521, 24);
  }
  void controlRectanglesAreTwipsAtFifteenToThePixel() {
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    QWidget* w = window_->Controls().widgets.value(name);
    QVERIFY(w != nullptr);
    QCOMPARE(w->objectName(), name);
    QCOMPARE(w->geometry(), rect);
  }

  void clientAreaIsFixedAndCutsTheLabel() {
    QWidget* client = window_->centralWidget();
    QCOMPARE(client->size(), QSize(513, 192));  // 7692 x 2880 twips
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QCOMPARE(window_->minimumSize(), window_->maximumSize());
    QCOMPARE(window_->size().width(), 513);
    QCOMPARE(window_->size().height(), 192 + window_->menuBar()->height());
    // The label reaches past the client area's right and bottom edges.
    const QRect label = window_->Controls().widgets.value("Label1")->geometry();
    QVERIFY(label.right() >= client->width());
    QVERIFY(label.bottom() >= client->height());
  }

  void windowHasCloseBoxButNoMinimiseOrMaximise() {
    const Qt::WindowFlags flags = window_->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QCOMPARE(window_->windowTitle(), QString("Scrubwarden v2.1 - Browser Privacy Suite"));
    QCOMPARE(window_->windowIcon().availableSizes().value(0), QSize(32, 32));
  }

  void captionsShowOneAmpersandAndNoAccessKey_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("NS history") << "cmdKillNS"
                                << "Kill Netscape History";
    QTest::newRow("NS cookies") << "cmdKillNScookies"
                                << "Kill Netscape Cookies";
    QTest::newRow("NS cache") << "cmdKillNSCache"
                              << "Kill Netscape Cache";
    QTest::newRow("NS all") << "cmdKillNSAll"
                            << "Kill History, Cookies, & Cache!";
    QTest::newRow("IE history") << "cmdKillIE"
                                << "Kill Internet Explorer v3.x+ History";
    QTest::newRow("IE cookies") << "cmdKillIECookies"
                                << "Kill Internet Explorer Cookies";
    QTest::newRow("IE cache") << "cmdKillIECache"
                              << "Kill Internet Explorer Cache";
    QTest::newRow("IE all") << "cmdKillIEAll"
                            << "Kill IE History, Cookies, & Cache!";
  }
  void captionsShowOneAmpersandAndNoAccessKey() {
    QFETCH(QString, name);
    QFETCH(QString, shown);
    auto* button = window_->Controls().Get<QPushButton>(name.toLatin1().constData());
    QVERIFY(button != nullptr);
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(button);
    QVERIFY(access != nullptr);
    QCOMPARE(access->text(QAccessible::Name), shown);
    QVERIFY(QKeySequence::mnemonic(button->text()).isEmpty());
  }

  void frameAndLabelTexts() {
    const auto& w = window_->Controls();
    QCOMPARE(w.Get<QGroupBox>("NSprivacy")->title(), QString("Netscape Navigator 4.x+ Privacy"));
    QCOMPARE(w.Get<QGroupBox>("Frame1")->title(), QString("Internet Explorer 3.x+ Privacy"));
    QCOMPARE(w.Get<QLabel>("Label1")->text(),
             QString("Close all web browser windows before pressing any Kill buttons"));
    QVERIFY(w.Get<QLabel>("Label1")->alignment() & Qt::AlignHCenter);
    QCOMPARE(w.Get<QLabel>("Label1")->frameShape(), QFrame::Panel);
  }

  void fontsAreBoldMsSansSerif_data() {
    QTest::addColumn<QString>("name");
    for (const char* b : kButtons) QTest::newRow(b) << QString(b);
    QTest::newRow("NSprivacy") << "NSprivacy";
    QTest::newRow("Frame1") << "Frame1";
    QTest::newRow("Label1") << "Label1";
  }
  void fontsAreBoldMsSansSerif() {
    QFETCH(QString, name);
    const QFont font = window_->Controls().widgets.value(name)->font();
    QCOMPARE(font.family(), QString("MS Sans Serif"));
    QCOMPARE(font.pointSizeF(), 7.8);
    QCOMPARE(font.weight(), QFont::Bold);
    QVERIFY(!font.italic());
    QVERIFY(!font.underline());
    if (QFile::exists(sw::view::kWineFontFile)) {
      // The registered font is the one drawn, not a stand-in.
      QCOMPARE(QFontInfo(font).family(), QString("MS Sans Serif"));
    }
  }

  void boldCaptionsAreDrawnBold() {
    // Whatever face stands for "MS Sans Serif", bold must show: the same caption in the regular
    // weight of the same face leaves fewer dark pixels.
    auto* bold = window_->Controls().Get<QPushButton>("cmdKillNS");
    QPushButton regular(bold->text());
    QFont font = bold->font();
    font.setWeight(QFont::Normal);
    regular.setFont(font);
    regular.resize(bold->size());
    auto dark = [](QWidget* w) {
      const QImage image = w->grab().toImage();
      int n = 0;
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
      }
      return n;
    };
    QVERIFY2(dark(bold) > dark(&regular) * 5 / 4,
             qPrintable(QString("%1 vs %2").arg(dark(bold)).arg(dark(&regular))));
  }

  void frameCaptionsAreDrawnInBlue_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("Netscape") << "NSprivacy";
    QTest::newRow("IE") << "Frame1";
  }
  void frameCaptionsAreDrawnInBlue() {
    QFETCH(QString, name);
    QWidget* frame = window_->Controls().widgets.value(name);
    const QImage image = frame->grab().toImage();
    const QRect titleStrip(0, 0, image.width(), 14);
    const QRect buttonsArea(40, 20, 200, 140);
    QVERIFY(CountPixels(image, qRgb(0, 0, 255), titleStrip) > 20);
    QCOMPARE(CountPixels(image, qRgb(0, 0, 255), buttonsArea), 0);
  }

  void labelIsRedOnBlack() {
    // Taken from the client area, so the label's own background is what shows.
    QWidget* label = window_->Controls().widgets.value("Label1");
    const QImage image = window_->centralWidget()->grab(label->geometry()).toImage();
    const QRect inner = image.rect().adjusted(2, 2, -2, -2);
    QVERIFY(CountPixels(image, qRgb(0, 0, 0), inner) > inner.width() * inner.height() / 2);
    QVERIFY(CountPixels(image, qRgb(255, 0, 0), inner) > 50);
  }

  void picturesAreStretchedAndTakeNoFocus_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("pictureSize");
    for (int i = 0; i < 4; ++i) {
      QTest::addRow("imgNS_%d", i) << QString("imgNS_%1").arg(i) << QSize(42, 42);
      QTest::addRow("imgIE_%d", i) << QString("imgIE_%1").arg(i) << QSize(42, 41);
    }
  }
  void picturesAreStretchedAndTakeNoFocus() {
    QFETCH(QString, name);
    QFETCH(QSize, pictureSize);
    auto* image = qobject_cast<QLabel*>(window_->Controls().widgets.value(name));
    QVERIFY(image != nullptr);
    QCOMPARE(image->pixmap().size(), pictureSize);
    QVERIFY(image->hasScaledContents());
    QCOMPARE(image->focusPolicy(), Qt::NoFocus);
  }

  void onlyButtonsTakeTheFocus() {
    for (QWidget* w : window_->Controls().widgets) {
      const bool isButton = qobject_cast<QPushButton*>(w) != nullptr;
      QCOMPARE(w->focusPolicy() != Qt::NoFocus, isButton);
    }
  }

  void menusAndShortcuts() {
    const QList<QAction*> menus = window_->menuBar()->actions();
    QCOMPARE(menus.size(), 2);
    QCOMPARE(menus[0]->text(), QString("File"));
    QCOMPARE(menus[1]->text(), QString("Help"));
    auto* exit = window_->findChild<QAction*>("Exit");
    auto* about = window_->findChild<QAction*>("About");
    QVERIFY(exit != nullptr && about != nullptr);
    QCOMPARE(exit->text(), QString("E&xit"));
    QCOMPARE(exit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
    QCOMPARE(about->text(), QString("&About Scrubwarden"));
    QCOMPARE(about->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
  }

  void tabVisitsEachPanelTopToBottomStartingAtTheFirstButton() {
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("cmdKillNS"));
    QStringList visited;
    for (int i = 0; i < 8; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited,
             (QStringList{"cmdKillNScookies", "cmdKillNSCache", "cmdKillNSAll", "cmdKillIE",
                          "cmdKillIECookies", "cmdKillIECache", "cmdKillIEAll", "cmdKillNS"}));
  }

  void combinedNetscapeButtonIsTheDefault() {
    for (const char* name : kButtons) {
      auto* b = window_->Controls().Get<QPushButton>(name);
      QCOMPARE(b->isDefault(), QString(name) == "cmdKillNSAll");
      QVERIFY(b->autoDefault());
    }
  }

  void enterPressesTheFocusedButton_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
  }
  void enterPressesTheFocusedButton() {
    QFETCH(int, key);
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    auto* focused = window_->Controls().Get<QPushButton>("cmdKillIECache");
    auto* byDefault = window_->Controls().Get<QPushButton>("cmdKillNSAll");
    QSignalSpy focusedClicks(focused, &QPushButton::clicked);
    QSignalSpy defaultClicks(byDefault, &QPushButton::clicked);
    focused->setFocus();
    const Qt::KeyboardModifiers mods = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(focused, Qt::Key(key), mods);
    QCOMPARE(focusedClicks.count(), 1);
    QCOMPARE(defaultClicks.count(), 0);
  }

  void enterWithNoButtonFocusedPressesTheDefault() {
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QSignalSpy defaultClicks(window_->Controls().Get<QPushButton>("cmdKillNSAll"),
                             &QPushButton::clicked);
    QApplication::focusWidget()->clearFocus();
    QTest::keyClick(window_.get(), Qt::Key_Return);
    QCOMPARE(defaultClicks.count(), 1);
  }

  void moveAndOuterSizeAreInTwips() {
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    window_->Move(-300, 450);
    QCOMPARE(window_->frameGeometry().topLeft(), QPoint(-20, 30));
    QCOMPARE(window_->OuterWidth(), window_->frameGeometry().width() * 15.0);
    QCOMPARE(window_->OuterHeight(), window_->frameGeometry().height() * 15.0);
  }

 private:
  sw::view::ViewUi ui_;
  std::unique_ptr<MainWindow> window_;
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
