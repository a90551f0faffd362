// The Qt user-interface services: message boxes, the end of the program, the shell.
#include <QDesktopServices>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "view/QtShell.h"
#include "view/ViewUi.h"
#include "view/helpers/ModalScript.h"
#include "view/helpers/ViewFixture.h"

using swtest::ModalScript;

// Receives the addresses that the desktop would open for a test scheme.
class UrlCatcher : public QObject {
  Q_OBJECT

 public slots:
  void open(const QUrl& url) { opened << url; }

 public:
  QList<QUrl> opened;
};

class TestQtUi : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { swtest::PrepareApplication(); }

  void messageBoxShowsStyleTextAndCaption_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("hasCaption");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("press");
    QTest::addColumn<int>("answer");
    const int ok = QMessageBox::Ok;
    const int yesNo = QMessageBox::Yes | QMessageBox::No;
    QTest::newRow("0: no icon") << 0 << true << int(QMessageBox::NoIcon) << ok << ok << 1;
    QTest::newRow("16: error") << 16 << true << int(QMessageBox::Critical) << ok << ok << 1;
    QTest::newRow("48: warning") << 48 << true << int(QMessageBox::Warning) << ok << ok << 1;
    QTest::newRow("36: Yes") << 36 << true << int(QMessageBox::Question) << yesNo
                             << int(QMessageBox::Yes) << 6;
    QTest::newRow("36: No") << 36 << true << int(QMessageBox::Question) << yesNo
                            << int(QMessageBox::No) << 7;
    QTest::newRow("no caption") << 0 << false << int(QMessageBox::NoIcon) << ok << ok << 1;
  }
  void messageBoxShowsStyleTextAndCaption() {
    QFETCH(int, style);
    QFETCH(bool, hasCaption);
    QFETCH(int, icon);
    QFETCH(int, buttons);
    QFETCH(int, press);
    QFETCH(int, answer);
    // Two blanks after a sentence, a line break and markup-like text all come through as given.
    const std::string text = "Successful!  <b>2</b> profile(s)\nC:\\x & y";
    sw::view::ViewUi ui;
    ModalScript script;
    script.Box(QMessageBox::StandardButton(press));
    const int got = hasCaption ? ui.ShowMessage(text, style, std::string("Caption!"))
                               : ui.ShowMessage(text, style);
    QVERIFY(script.Finished());
    QCOMPARE(got, answer);
    const swtest::SeenBox& box = script.boxes.at(0);
    QCOMPARE(box.text, QString::fromStdString(text));
    QCOMPARE(box.format, Qt::PlainText);
    QCOMPARE(box.title, QString(hasCaption ? "Caption!" : "Scrubwarden"));
    QCOMPARE(int(box.icon), icon);
    QCOMPARE(int(box.buttons), buttons);
  }

  void endProgramClosesEveryWindowAndEndsTheLoopWithItsCode() {
    swtest::ViewFixture f;
    QVERIFY(f.Start());
    f.aboutView.Show();
    int handlersRun = 0;
    QTimer::singleShot(0, [&] { f.ui.EndProgram(3); });
    const int code = QApplication::exec();
    QCOMPARE(code, 3);
    QVERIFY(f.ui.HasEnded());
    QVERIFY(!f.window.isVisible());
    QVERIFY(!f.aboutView.isVisible());
    sw::view::RunHandler(f.ui, [&] { ++handlersRun; });
    QCOMPARE(handlersRun, 0);
    QGuiApplication::setQuitOnLastWindowClosed(true);
  }

  void shellOpensThroughTheDesktop() {
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("swtest", &catcher, "open");
    sw::view::QtShell shell;
    QCOMPARE(shell.OpenDocument("swtest://example/page?a=1&b=2"), 33L);
    QCOMPARE(catcher.opened, QList<QUrl>{QUrl("swtest://example/page?a=1&b=2")});
    QDesktopServices::unsetUrlHandler("swtest");
  }

  void shellReportsWhatCannotBeOpened() {
    sw::view::QtShell shell;
    QCOMPARE(shell.OpenDocument(""), 2L);
  }
};

QTEST_MAIN(TestQtUi)
#include "tst_qtui.moc"
