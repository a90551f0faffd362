// The folder prompt with Qt's real file dialog, reached through the main window's buttons.
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "platform/RunTimeError.h"
#include "view/SaveDialog.h"
#include "view/helpers/ModalScript.h"
#include "view/helpers/ViewFixture.h"

using swtest::ModalScript;
using swtest::ViewFixture;

// A way of going to another folder in the dialog.
using Go = std::function<void(QFileDialog&)>;
Q_DECLARE_METATYPE(Go)

class TestSaveDialog : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    swtest::PrepareApplication();
    QVERIFY(tmp_.isValid());
    root_ = QDir(tmp_.path()).canonicalPath();
    QVERIFY(QDir(root_).mkpath("windows/Temporary Internet Files"));
    QVERIFY(QDir(root_).mkpath("other"));
    QFile existing(root_ + "/windows/existing.txt");
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("keep me\n");
  }

  void init() {
    f_ = std::make_unique<ViewFixture>();
    f_->dosDirs["c:\\"] = Path("windows");
    QVERIFY(f_->Start());
  }
  void cleanup() { f_.reset(); }

  void saveAtOnceKeepsTheStartFolder() {
    const std::string cache = Path("windows") + "/Temporary Internet Files";
    f_->fs.existing = {cache};
    f_->fs.matching = {cache + "/*.*"};
    ModalScript script;
    script.File([](QFileDialog& d) { swtest::PressSave(d); }).Box(QMessageBox::Ok);
    ClickIECache();
    QVERIFY(script.Finished());
    QCOMPARE(script.Unexpected(), QStringList());
    const swtest::SeenFileDialog& seen = script.dialogs.at(0);
    QCOMPARE(seen.title, QString("Goto your Windows 95/98/NT directory"));
    QCOMPARE(seen.fileName, QString("Go to your Windows directory and click SAVE"));
    QCOMPARE(seen.directory, root_ + "/windows");
    QCOMPARE(f_->main.WindowsDir(), Path("windows") + "/");
    QCOMPARE(script.boxes.at(0).text, QString("Successful!  IE cache killed."));
    QCOMPARE(f_->fs.deleted, std::vector<std::string>{cache + "/*.*"});
  }

  void cancelEndsTheOperationWithoutAMessage() {
    ModalScript script;
    script.File([](QFileDialog& d) { swtest::PressCancel(d); });
    ClickIECache();
    QVERIFY(script.Finished());
    QCOMPARE(script.Unexpected(), QStringList());
    QVERIFY(script.boxes.empty());
    QVERIFY(f_->main.Cancelled());
    QVERIFY(f_->fs.probed.empty());
  }

  void missingFolderIsRefusedAndTypingAFolderMovesIntoIt() {
    const QString missing = root_ + "/missing/name.txt";
    const QString other = root_ + "/other";
    ModalScript script;
    script.File([&](QFileDialog& d) { swtest::TypeAndSave(d, missing); })
        .Box(QMessageBox::Ok)
        .File([&](QFileDialog& d) { swtest::TypeAndSave(d, other); })
        .File([](QFileDialog& d) { swtest::TypeAndSave(d, "chosen.txt"); })
        .Box(QMessageBox::Ok);
    ClickIECache();
    QVERIFY(script.Finished());
    QCOMPARE(script.Unexpected(), QStringList());
    const swtest::SeenBox& refusal = script.boxes.at(0);
    QCOMPARE(refusal.icon, QMessageBox::Warning);
    QVERIFY2(refusal.text.startsWith(root_ + "/missing\n"), qPrintable(refusal.text));
    // After the refusal the same dialog is still open where it was.
    QVERIFY(script.dialogs.at(1).visible);
    QCOMPARE(script.dialogs.at(1).directory, root_ + "/windows");
    QCOMPARE(script.dialogs.at(2).directory, other);
    QCOMPARE(f_->main.WindowsDir(), Path("other") + "/");
    QVERIFY(!f_->main.Cancelled());
    QCOMPARE(script.boxes.at(1).text, QString("Could not find Cache directory!"));
  }

  // Every way of going to a folder leaves the instruction in the name field, so Save takes the
  // folder shown without a name typed.
  void saveTakesTheFolderGoneTo_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<Go>("go");
    const QString other = root_ + "/other";
    QTest::newRow("path typed, Save pressed")
        << other << Go([=](QFileDialog& d) { swtest::TypeAndSave(d, other); });
    QTest::newRow("path typed, Enter pressed")
        << other << Go([=](QFileDialog& d) { swtest::TypeAndEnter(d, other); });
    QTest::newRow("parent typed, Enter pressed")
        << root_ << Go([](QFileDialog& d) { swtest::TypeAndEnter(d, ".."); });
    // Qt greys Save while the field is empty: these moves start from an emptied field.
    QTest::newRow("field emptied, folder double-clicked")
        << root_ + "/windows/Temporary Internet Files" << Go([](QFileDialog& d) {
             swtest::EmptyNameField(d);
             swtest::DoubleClickEntry(d, "Temporary Internet Files");
           });
    QTest::newRow("field emptied, folder picked in Look in") << root_ << Go([this](QFileDialog& d) {
      swtest::EmptyNameField(d);
      swtest::LookIn(d, root_);
    });
    QTest::newRow("field emptied, parent folder button") << root_ << Go([](QFileDialog& d) {
      swtest::EmptyNameField(d);
      swtest::PressParentFolder(d);
    });
    QTest::newRow("back button after a typed path")
        << root_ + "/windows" << Go([=](QFileDialog& d) {
             swtest::TypeAndSave(d, other);
             swtest::PressBack(d);
           });
  }
  void saveTakesTheFolderGoneTo() {
    QFETCH(QString, folder);
    QFETCH(Go, go);
    ModalScript script;
    script.File(go).File([](QFileDialog& d) { swtest::PressSave(d); }).Box(QMessageBox::Ok);
    ClickIECache();
    QCOMPARE(script.dialogs.size(), size_t(2));
    QCOMPARE(script.dialogs.at(1).directory, folder);
    QCOMPARE(script.dialogs.at(1).fileName, QString("Go to your Windows directory and click SAVE"));
    QVERIFY(!f_->main.Cancelled());
    QCOMPARE(script.Unexpected(), QStringList());
    QVERIFY(script.Finished());
    QCOMPARE(f_->main.WindowsDir(), folder.toStdString() + "/");
  }

  void anExistingFileIsAcceptedWithoutAQuestionAndLeftAlone() {
    ModalScript script;
    script.File([&](QFileDialog& d) { swtest::TypeAndSave(d, root_ + "/windows/existing.txt"); })
        .Box(QMessageBox::Ok);
    ClickIECache();
    QVERIFY(script.Finished());
    QCOMPARE(script.Unexpected(), QStringList());
    QCOMPARE(script.boxes.size(), size_t(1));  // the outcome only, no question about overwriting
    QCOMPARE(f_->main.WindowsDir(), Path("windows") + "/");
    QFile existing(root_ + "/windows/existing.txt");
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("keep me\n"));
  }

  void saveReturnsThePathAndItsNamePart() {
    sw::view::SaveDialog dialog([this](const std::string&) { return Path("other"); });
    dialog.SetFileName("pick here");
    ModalScript script;
    script.File([](QFileDialog& d) { swtest::PressSave(d); });
    dialog.ShowSave();
    QVERIFY(script.Finished());
    QCOMPARE(dialog.FileName(), Path("other") + "/pick here");
    QCOMPARE(dialog.FileTitle(), std::string("pick here"));
  }

  void cancelRaisesOnlyWhenAskedTo_data() {
    QTest::addColumn<bool>("cancelError");
    QTest::newRow("CancelError set") << true;
    QTest::newRow("CancelError not set") << false;
  }
  void cancelRaisesOnlyWhenAskedTo() {
    QFETCH(bool, cancelError);
    sw::view::SaveDialog dialog([this](const std::string&) { return Path("other"); });
    dialog.SetFileName("name");
    dialog.SetCancelError(cancelError);
    ModalScript script;
    script.File([](QFileDialog& d) { swtest::PressCancel(d); });
    long raised = 0;
    try {
      dialog.ShowSave();
    } catch (const sw::RunTimeError& e) {
      raised = e.Number();
    }
    QVERIFY(script.Finished());
    QCOMPARE(raised, cancelError ? sw::err::kCancel : 0L);
    if (!cancelError) QCOMPARE(dialog.FileName(), std::string());
  }

  void startFolderFallsBackToHome_data() {
    QTest::addColumn<QString>("resolved");
    QTest::newRow("not resolved") << QString();
    QTest::newRow("no such folder") << root_ + "/nowhere";
    QTest::newRow("a file") << root_ + "/windows/existing.txt";
  }
  void startFolderFallsBackToHome() {
    QFETCH(QString, resolved);
    sw::view::SaveDialog dialog(
        [&](const std::string&) { return QFile::encodeName(resolved).toStdString(); });
    dialog.SetInitDir("c:\\");
    QCOMPARE(QString::fromStdString(dialog.StartDir()), QDir::homePath());
  }

 private:
  std::string Path(const char* sub) const { return (root_ + "/" + sub).toStdString(); }
  void ClickIECache() {
    QTest::mouseClick(f_->Control<QPushButton>("cmdKillIECache"), Qt::LeftButton);
  }

  QTemporaryDir tmp_;
  QString root_;
  std::unique_ptr<ViewFixture> f_;
};

QTEST_MAIN(TestSaveDialog)
#include "tst_savedialog.moc"
