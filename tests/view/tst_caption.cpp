// The caption during a search: the logic always reads back the latest value, while the window
// system hears of it at most once for each time events are processed, and last of the final value.
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <cstdint>

#include "app/Main.h"
#include "support/MainTestAccess.h"
#include "view/helpers/ViewFixture.h"

using swtest::ViewFixture;

namespace {

// The titles the window system was given, in order.
QStringList Titles(const QSignalSpy& spy) {
  QStringList titles;
  for (const QList<QVariant>& args : spy) titles.append(args.at(0).toString());
  return titles;
}

}  // namespace

class TestCaption : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { swtest::PrepareApplication(); }

  void captionIsTheLatestAndTheTitleCatchesUpWhenEventsAreProcessed() {
    ViewFixture f;
    QVERIFY(f.Start());
    const QString initial = f.window.windowTitle();
    const QSignalSpy spy(f.window.windowHandle(), &QWindow::windowTitleChanged);
    // A clock that stands still: after one pass, no change may process events on its own.
    f.ui.SetClock([] { return std::int64_t{0}; });
    f.ui.ShowProgress(true);

    for (const char* caption : {"Searching...", "/home/u/.netscape/", sw::kSearchDoneCaption}) {
      f.window.SetCaption(caption);
      QCOMPARE(f.window.Caption(), std::string(caption));
      QCOMPARE(f.window.windowTitle(), initial);
    }
    QCoreApplication::processEvents();
    QCOMPARE(Titles(spy), QStringList{sw::kSearchDoneCaption});
    QCOMPARE(f.window.windowTitle(), QString(sw::kSearchDoneCaption));
  }

  void aSearchTellsTheWindowSystemAtMostOncePerPass() {
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString root = QDir(tmp.path()).canonicalPath() + "/Netscape";
    int dirs = 0;
    for (int top = 0; top < 20; ++top, ++dirs) {
      for (int leaf = 0; leaf < 30; ++leaf, ++dirs) {
        QVERIFY(QDir().mkpath(QString("%1/Folder%2/item%3").arg(root).arg(top).arg(leaf)));
      }
    }

    ViewFixture f(true);
    QVERIFY(f.Start());
    const QSignalSpy spy(f.window.windowHandle(), &QWindow::windowTitleChanged);
    // A clock that advances a millisecond each time it is read: as if every directory took that
    // long, whatever this machine's speed.
    std::int64_t now = 0;
    f.ui.SetClock([&now] { return now++; });

    sw::MainTestAccess::NetscapeDir(f.main) = root.toStdString() + "/";
    sw::MainTestAccess::FindProfileFiles(f.main, "prefs.js");

    QCOMPARE(f.window.Caption(), std::string(sw::kSearchDoneCaption));
    QCOMPARE(f.window.windowTitle(), QString(sw::kSearchDoneCaption));
    const QStringList titles = Titles(spy);
    QVERIFY2(titles.size() > 2, qPrintable(titles.join('|')));
    QCOMPARE(titles.front(), QString("Searching..."));
    QCOMPARE(titles.back(), QString(sw::kSearchDoneCaption));
    for (qsizetype i = 1; i + 1 < titles.size(); ++i) {
      QVERIFY2(titles.at(i).startsWith(root + "/Folder"), qPrintable(titles.at(i)));
    }
    // One caption per directory, one clock reading each: a pass (and so at most one title) per
    // interval, besides the passes the busy cursor forces at the start and at the end.
    const int bound = dirs / static_cast<int>(sw::view::ViewUi::kProgressIntervalMs) + 4;
    QVERIFY2(titles.size() <= bound, qPrintable(QString::number(titles.size())));
  }
};

QTEST_MAIN(TestCaption)
#include "tst_caption.moc"
