// Every button of the main window, clicked through the real window, reaches its own handler: each
// run shows what only that handler shows.
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "view/helpers/ModalScript.h"
#include "view/helpers/ViewFixture.h"

using swtest::ModalScript;
using swtest::ViewFixture;

namespace {

bool WriteAll(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

const QString kNetscapePrompt = "?Goto root Netscape dir OR click Save to SEARCH";
const QString kWindowsPrompt = "?Goto your Windows 95/98/NT directory";
const QString kRegistryGone =
    "Successful!  Please restart Internet Explorer.  The history will be killed.";

QString Protected(const QString& what) {
  return "Successful!   1 profile(s) protected with Scrubwarden.  " + what;
}

}  // namespace

class TestButtons : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { swtest::PrepareApplication(); }

  void eachButtonRunsItsOwnHandler_data() {
    QTest::addColumn<QString>("button");
    // In order: the prompts ("?" and their title) and the message boxes (their text).
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("registryCalls");
    QTest::newRow("cmdKillNS") << "cmdKillNS"
                               << QStringList{kNetscapePrompt,
                                              Protected("The URL history was killed.  ")}
                               << 0;
    QTest::newRow("cmdKillNScookies")
        << "cmdKillNScookies"
        << QStringList{kNetscapePrompt, Protected("The cookies were killed.  ")} << 0;
    QTest::newRow("cmdKillNSCache")
        << "cmdKillNSCache" << QStringList{kNetscapePrompt, Protected("The cache was killed.  ")}
        << 0;
    QTest::newRow("cmdKillNSAll")
        << "cmdKillNSAll"
        << QStringList{kNetscapePrompt,
                       "Successful!  Scrubwarden has removed your Netscape cache, cookies, and "
                       "history!"}
        << 0;
    QTest::newRow("cmdKillIE") << "cmdKillIE" << QStringList{kRegistryGone} << 1;
    QTest::newRow("cmdKillIECookies")
        << "cmdKillIECookies" << QStringList{kWindowsPrompt, "Successful!  IE cookies killed."}
        << 0;
    QTest::newRow("cmdKillIECache")
        << "cmdKillIECache" << QStringList{kWindowsPrompt, "Successful!  IE cache killed."} << 0;
    QTest::newRow("cmdKillIEAll")
        << "cmdKillIEAll"
        << QStringList{kRegistryGone, kWindowsPrompt,
                       "Successful!  Scrubwarden has removed your IE cache, cookies, and "
                       "history!"}
        << 1;
  }

  void eachButtonRunsItsOwnHandler() {
    QFETCH(QString, button);
    QFETCH(QStringList, shown);
    QFETCH(int, registryCalls);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString netscape = QDir(tmp.path()).canonicalPath() + "/Netscape";
    const QString windows = QDir(tmp.path()).canonicalPath() + "/Windows";
    const QString profile = netscape + "/Users/p/";
    QVERIFY(WriteAll(profile + "prefs.js",
                     "user_pref(\"browser.url_history.URL_1\", \"http://a.example/\");\r\n"));
    QVERIFY(WriteAll(profile + "cookies.txt", "cookie"));
    QVERIFY(WriteAll(profile + "Cache/1.MOZ", "cached"));
    QVERIFY(WriteAll(windows + "/Temporary Internet Files/Cookie1.txt", "cookie"));
    QVERIFY(WriteAll(windows + "/Temporary Internet Files/page.htm", "cached"));

    ViewFixture f(true);
    f.dosDirs["c:\\Program Files"] = netscape.toStdString();
    f.dosDirs["c:\\"] = windows.toStdString();
    QVERIFY(f.Start());
    ModalScript script;
    QStringList prompts, boxes;
    for (const QString& step : shown) {
      if (step.startsWith('?')) {
        prompts << step.mid(1);
        script.File([](QFileDialog& d) { swtest::PressSave(d); });
      } else {
        boxes << step;
        script.Box(QMessageBox::Ok);
      }
    }
    QTest::mouseClick(f.Control<QPushButton>(button.toLatin1().constData()), Qt::LeftButton);

    QVERIFY(script.Finished());
    QCOMPARE(script.Unexpected(), QStringList());
    QStringList promptsSeen, boxesSeen;
    for (const swtest::SeenFileDialog& d : script.dialogs) promptsSeen << d.title;
    for (const swtest::SeenBox& b : script.boxes) boxesSeen << b.text;
    QCOMPARE(promptsSeen, prompts);
    QCOMPARE(boxesSeen, boxes);
    QCOMPARE(f.registry.calls.size(), size_t(registryCalls));
  }
};

QTEST_MAIN(TestButtons)
#include "tst_buttons.moc"
