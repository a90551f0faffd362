// The main window driving the logic: start, shortcuts, message boxes, uncaught errors, the end
// of the program.
#include <QAction>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "app/Global.h"
#include "view/helpers/ModalScript.h"
#include "view/helpers/ViewFixture.h"

using swtest::ModalScript;
using swtest::ViewFixture;

namespace {

// Runs action inside the application's event loop and returns the code that loop ended with;
// -1 when the program did not end, -2 when the loop ended before the action ran. (Once ended, a
// loop refuses to run until the application's exec() starts again, so the program's end is
// tested through exec() itself.)
int ExitCodeOf(const sw::view::ViewUi& ui, const std::function<void()>& action) {
  bool ran = false;
  QTimer::singleShot(0, [&] {
    ran = true;
    action();
    if (!ui.HasEnded()) QCoreApplication::exit(-1);
  });
  const int code = QApplication::exec();
  return ran ? code : -2;
}

}  // namespace

class TestMainActions : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { swtest::PrepareApplication(); }

  void startCentresAndShowsWithFocusOnTheFirstButton() {
    ViewFixture f;
    QVERIFY(f.Start());
    QVERIFY(f.window.isVisible());
    QCOMPARE(QApplication::focusWidget(), f.Control<QPushButton>("cmdKillNS"));
    // Before the first show the frame is not known yet, so the start is centred to within half
    // the frame; once shown, centring is exact.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect outer = f.window.frameGeometry();
    const int slackX = (outer.width() - f.window.width()) / 2 + 1;
    const int slackY = (outer.height() - f.window.height()) / 2 + 1;
    QVERIFY(qAbs(outer.center().x() - screen.center().x()) <= slackX);
    QVERIFY(qAbs(outer.center().y() - screen.center().y()) <= slackY);
    sw::Global::CenterForm(f.window, f.screen);
    QVERIFY(qAbs(f.window.frameGeometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(f.window.frameGeometry().center().y() - screen.center().y()) <= 1);
  }

  void ctrlXFromAnyButtonEndsTheProgram_data() {
    QTest::addColumn<QString>("focus");
    QTest::newRow("first NS button") << "cmdKillNS";
    QTest::newRow("IE cookies") << "cmdKillIECookies";
    QTest::newRow("combined IE") << "cmdKillIEAll";
  }
  void ctrlXFromAnyButtonEndsTheProgram() {
    QFETCH(QString, focus);
    ViewFixture f;
    QVERIFY(f.Start());
    auto* button = f.Control<QPushButton>(focus.toLatin1().constData());
    button->setFocus();
    const int code =
        ExitCodeOf(f.ui, [&] { QTest::keyClick(button, Qt::Key_X, Qt::ControlModifier); });
    QCOMPARE(code, 0);
    QVERIFY(f.ui.HasEnded());
    QVERIFY(!f.window.isVisible());
    QGuiApplication::setQuitOnLastWindowClosed(true);
  }

  void ctrlAFromAnyButtonOpensTheAboutDialog() {
    ViewFixture f;
    QVERIFY(f.Start());
    auto* button = f.Control<QPushButton>("cmdKillIECache");
    button->setFocus();
    QTest::keyClick(button, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(f.aboutView.isVisible());
    QVERIFY(f.about.IsLoaded());
    QVERIFY(!f.ui.HasEnded());
  }

  void exitWithTheAboutDialogOpenClosesBoth() {
    ViewFixture f;
    QVERIFY(f.Start());
    f.window.findChild<QAction*>("About")->trigger();
    QVERIFY(f.aboutView.isVisible());
    const int code = ExitCodeOf(f.ui, [&] { f.window.findChild<QAction*>("Exit")->trigger(); });
    QCOMPARE(code, 0);
    QVERIFY(!f.window.isVisible());
    QVERIFY(!f.aboutView.isVisible());
    QVERIFY(!f.about.IsLoaded());
    QGuiApplication::setQuitOnLastWindowClosed(true);
  }

  void historyButtonShowsItsOutcomeInARealMessageBox() {
    ViewFixture f;
    QVERIFY(f.Start());
    ModalScript script;
    script.Box(QMessageBox::Ok);
    QTest::mouseClick(f.Control<QPushButton>("cmdKillIE"), Qt::LeftButton);
    QVERIFY2(script.Finished(), "no message box was shown");
    QCOMPARE(script.Unexpected(), QStringList());
    const swtest::SeenBox& box = script.boxes.at(0);
    QCOMPARE(
        box.text,
        QString("Successful!  Please restart Internet Explorer.  The history will be killed."));
    QCOMPARE(box.title, QString("Successful!"));
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(f.registry.calls.size(), size_t(1));
    QCOMPARE(f.registry.calls[0].second,
             std::string("Software\\Microsoft\\Internet Explorer\\TypedURLs"));
  }

  void uncaughtErrorIsShownAndEndsTheProgram() {
    ViewFixture f;
    QTemporaryDir windows;
    f.dosDirs["c:\\"] = windows.path().toStdString();
    f.fs.failure = sw::RunTimeError(70, "Scrubwarden", "Permission denied: /srv/x");
    QVERIFY(f.Start());
    ModalScript script;
    script.File([](QFileDialog& d) { swtest::PressSave(d); }).Box(QMessageBox::Ok);
    const int code = ExitCodeOf(
        f.ui, [&] { QTest::mouseClick(f.Control<QPushButton>("cmdKillIECache"), Qt::LeftButton); });
    QVERIFY(script.Finished());
    QCOMPARE(script.Unexpected(), QStringList());
    QCOMPARE(script.boxes.at(0).text, QString("Run-time error '70':\n\nPermission denied: /srv/x"));
    QCOMPARE(script.boxes.at(0).title, QString("Scrubwarden"));
    QCOMPARE(script.boxes.at(0).icon, QMessageBox::Critical);
    QCOMPARE(code, 1);
    QVERIFY(!f.window.isVisible());
    // Ended: a click that was still on its way runs no handler.
    f.Control<QPushButton>("cmdKillIE")->click();
    QVERIFY(f.registry.calls.empty());
    QGuiApplication::setQuitOnLastWindowClosed(true);
  }

  void busyCursorIsBalanced() {
    ViewFixture f;
    f.ui.SetBusyCursor(true);
    f.ui.SetBusyCursor(true);
    QVERIFY(QGuiApplication::overrideCursor() != nullptr);
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    f.ui.SetBusyCursor(false);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    f.ui.SetBusyCursor(false);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
  }

  void captionShowsAtOnceWhileAHandlerRuns() {
    ViewFixture f;
    QVERIFY(f.Start());
    // A timer stands for the window system's own work that must go on during a long search.
    // Caption changes are shown at most every 30 ms; let that time pass first.
    QTest::qWait(40);
    bool delivered = false;
    QTimer::singleShot(0, [&] { delivered = true; });
    f.window.SetCaption("Searching...");
    QCOMPARE(f.window.windowTitle(), QString("Searching..."));
    QVERIFY(delivered);
  }
};

QTEST_MAIN(TestMainActions)
#include "tst_mainactions.moc"
