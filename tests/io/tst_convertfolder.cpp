// Convert KVX In Folder offscreen on real folders of test-made old levels:
// what is listed, converted, skipped or overwritten, the refusals, cancel
// during a run (a conversion held on a latch), the dialog destroyed during a
// run, the error count per run, the log and its save dialog, and the command.

#include "popupfixture.h"
#include "menucommands.h"

#include "convertfolderpopup.h"

#include "commandcatalogue.h"
#include "commandmanager.h"
#include "imageutils.h"
#include "lineedit.h"
#include "progressdialog.h"

#include "oldkravoio.h"
#include "tiio.h"
#include "wbnconvert.h"

#include "timage.h"
#include "tlevelio.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSemaphore>
#include <QTimer>

#include <atomic>
#include <map>

namespace {

TKravoImageP convertTestFrame(int number) {
  TRasterCM32P raster(TDimension(12, 10));
  raster->clear();
  for (int y = 0; y < raster->getLy(); ++y)
    for (int x = 0; x < raster->getLx(); ++x)
      raster->pixels(y)[x] = TPixelCM32(1, 2, (x * 5 + y * 3 + number) % 256);
  return TKravoImageP(raster, TRect(0, 0, 11, 9));
}

void writeKvx(const QString &path, const QList<int> &numbers) {
  QVERIFY(QDir().mkpath(QFileInfo(path).path()));
  std::map<TFrameId, TKravoImageP> frames;
  for (int number : numbers) frames[TFrameId(number)] = convertTestFrame(number);
  OldKravoIo::write(TFilePath(path), frames);
}

// The frame numbers of a level, empty when it cannot be read.
QList<int> frameNumbers(const QString &path) {
  QList<int> numbers;
  if (!QFile::exists(path)) return numbers;
  try {
    TLevelReaderP reader{TFilePath(path)};
    if (!reader) return numbers;
    const TLevelP level = reader->loadInfo();
    for (const auto &item : *level) numbers << item.first.getNumber();
  } catch (...) {
  }
  return numbers;
}

QString readText(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

const QString saveLogQuestion = "Do you want to save the log?";

// Holds the converter thread at the first frame of a run until the test
// opens it or the run is told to abort.
struct ConvertLatch {
  QSemaphore entered, gate;
  std::atomic<bool> first{true};

  explicit ConvertLatch(ImageUtils::FrameTaskNotifier *notifier) {
    auto hold = [this, notifier](int) {
      if (!first.exchange(false)) return;
      entered.release();
      QDeadlineTimer deadline(20000);
      while (!notifier->abortTask() && !gate.tryAcquire(1, 5) && !deadline.hasExpired()) {
      }
    };
    QObject::connect(notifier, &ImageUtils::FrameTaskNotifier::frameCompleted, hold);
  }
  bool waitEntered() { return entered.tryAcquire(1, 20000); }
  void open() { gate.release(); }
};

}  // namespace

class ConvertFolderTest : public QObject {
  Q_OBJECT

  PopupFixture m_fixture;
  QTemporaryDir *m_work       = nullptr;
  ConvertFolderPopup *m_popup = nullptr;
  int m_logCount              = 0;

  QString at(const QString &name) const { return m_work->filePath(name); }

  QLineEdit *folderText() const { return m_popup->findChild<QLineEdit *>("FileFieldPath"); }
  QCheckBox *option(const char *name) const { return m_popup->findChild<QCheckBox *>(name); }
  // Types the folder as the user does: the field reports the change when editing ends.
  void typeFolder(const QString &text) {
    folderText()->setText(text);
    emit folderText()->editingFinished();
  }
  QStringList listed() const {
    QStringList items;
    auto *list = m_popup->findChild<QListWidget *>("ConvertFolderList");
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
  }

  // Starts a run answering Yes, and saves its log through the result window
  // and the save dialog. The log's path.
  QString startRun() {
    const QString logPath = at(QString("run%1.txt").arg(++m_logCount));
    RkGui::ScriptedAnswers::push(1);
    RkGui::ScriptedAnswers::push(1);
    RkGui::ScriptedAnswers::pushText(logPath);
    m_popup->apply();
    return logPath;
  }
  bool runEnded() const {
    return !m_popup->isConverting() && m_fixture.askedTexts().contains(saveLogQuestion);
  }
  QString runAndReadLog() {
    const QString logPath = startRun();
    if (!QTest::qWaitFor([this]() { return runEnded(); }, 20000)) return "run did not end";
    return readText(logPath);
  }

private slots:
  void initTestCase() {
    m_fixture.setUp();
    initImageIo();
  }
  void cleanupTestCase() { m_fixture.tearDown(); }

  void init() {
    m_work = new QTemporaryDir();
    QVERIFY(m_work->isValid());
    RkGui::ScriptedAnswers::clear();
    m_popup = new ConvertFolderPopup();
    m_popup->show();
  }
  void cleanup() {
    delete m_popup;
    m_popup = nullptr;
    delete m_work;
    m_work = nullptr;
    RkGui::ScriptedAnswers::resetInteractive();
    QVERIFY(!QApplication::overrideCursor());
  }

  // a and b old levels, b's result already there, a picture and a level in a
  // subfolder: what each option lists and converts.
  void listsAndConverts_data() {
    QTest::addColumn<bool>("skip");
    QTest::addColumn<bool>("subfolder");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QList<int>>("bFrames");  // of b.wbn after the run
    QTest::addColumn<QString>("summary");
    QTest::newRow("overwrite") << false << false << QStringList{"a.kvx", "[OVERWRITE] b.kvx"}
                               << QList<int>{3, 4}
                               << "Convert completed:  2 level(s) done, 0 level(s) skipped with "
                                  "0 error(s).\n";
    QTest::newRow("skip") << true << false << QStringList{"a.kvx", "[SKIP] b.kvx"}
                          << QList<int>{9}
                          << "Convert completed:  1 level(s) done, 0 level(s) skipped with 0 "
                             "error(s).\n";
    QTest::newRow("subfolder") << true << true
                               << QStringList{"a.kvx", "sub/d.kvx", "[SKIP] b.kvx"}
                               << QList<int>{9}
                               << "Convert completed:  2 level(s) done, 0 level(s) skipped with "
                                  "0 error(s).\n";
  }
  void listsAndConverts() {
    QFETCH(bool, skip);
    QFETCH(bool, subfolder);
    QFETCH(QStringList, items);
    QFETCH(QList<int>, bFrames);
    QFETCH(QString, summary);
    writeKvx(at("a.kvx"), {1, 2});
    writeKvx(at("b.kvx"), {3, 4});
    writeKvx(at("old.kvx"), {9});
    QVERIFY(convertOldLevelToWbn(TFilePath(at("old.kvx")), TFilePath(at("b.wbn"))));
    QVERIFY(QFile::remove(at("old.kvx")));
    QFile::remove(at("old.qsd"));
    PopupFixture::touch(at("c.png"));
    writeKvx(at("sub/d.kvx"), {5});

    typeFolder(m_work->path());
    QCOMPARE(listed(), (QStringList{"a.kvx", "[OVERWRITE] b.kvx"}));
    if (skip) option("ConvertFolderSkip")->click();
    if (subfolder) option("ConvertFolderSubfolder")->click();
    QCOMPARE(listed(), items);

    const QString log = runAndReadLog();
    QVERIFY2(log.startsWith(QString("Convert KVX in folder\nTarget Folder: %1\n"
                                    "Skip Existing Files: %2\nApply to Subfolder: %3\n"
                                    "Approx. levels to be converted: %4\n\nStarted: ")
                                .arg(m_work->path(), skip ? "True" : "False",
                                     subfolder ? "True" : "False")
                                .arg(items.size() - (skip ? 1 : 0))),
             qPrintable(log));
    QVERIFY2(log.contains("\n" + summary + "Ended: "), qPrintable(log));
    QVERIFY(!log.endsWith("\n"));
    QVERIFY(!log.contains("aborted"));
    QCOMPARE(frameNumbers(at("a.wbn")), (QList<int>{1, 2}));
    QCOMPARE(frameNumbers(at("b.wbn")), bFrames);
    QCOMPARE(QFile::exists(at("sub/d.wbn")), subfolder);
    QVERIFY(!QFile::exists(at("c.wbn")));
    QVERIFY(!m_popup->isVisible());
    QVERIFY(!m_popup->getProgressDialog()->isVisible());
    QCOMPARE(m_fixture.askedTexts().first(),
             QString("Converting %1 files. Are you sure?").arg(items.size() - (skip ? 1 : 0)));
  }

  // A result that appears between listing and run: skipped with the option,
  // replaced without it; the list is not rebuilt by the run.
  void resultCreatedAfterListing_data() {
    QTest::addColumn<bool>("skip");
    QTest::addColumn<QList<int>>("frames");
    QTest::addColumn<QString>("logLine");
    QTest::newRow("skip") << true << QList<int>{7} << "Level %1 already exists; skipped.\n";
    QTest::newRow("overwrite") << false << QList<int>{1, 2} << QString();
  }
  void resultCreatedAfterListing() {
    QFETCH(bool, skip);
    QFETCH(QList<int>, frames);
    QFETCH(QString, logLine);
    writeKvx(at("a.kvx"), {1, 2});
    typeFolder(m_work->path());
    if (skip) option("ConvertFolderSkip")->click();
    QCOMPARE(listed(), QStringList{"a.kvx"});
    writeKvx(at("late.kvx"), {7});
    QVERIFY(convertOldLevelToWbn(TFilePath(at("late.kvx")), TFilePath(at("a.wbn"))));

    const QString log = runAndReadLog();
    QCOMPARE(frameNumbers(at("a.wbn")), frames);
    if (!logLine.isEmpty()) {
      QVERIFY2(log.contains(logLine.arg(at("a.wbn"))), qPrintable(log));
      QVERIFY(log.contains("0 level(s) done, 1 level(s) skipped with 0 error(s)"));
    } else {
      QVERIFY(log.contains("1 level(s) done, 0 level(s) skipped with 0 error(s)"));
    }
  }

  // Nothing starts: the error or the question is asked, the dialog stays.
  void refusals_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("asked");
    QTest::newRow("no folder") << QString() << -1 << "Target folder is not specified.";
    QTest::newRow("nothing to convert") << "pictures" << -1 << "No files will be converted.";
    QTest::newRow("answered No") << "." << 2 << "Converting 1 files. Are you sure?";
    QTest::newRow("question closed") << "." << 0 << "Converting 1 files. Are you sure?";
  }
  void refusals() {
    QFETCH(QString, folder);
    QFETCH(int, answer);
    QFETCH(QString, asked);
    writeKvx(at("a.kvx"), {1});
    PopupFixture::touch(at("pictures/c.png"));
    // A folder typed once and then cleared lists nothing.
    typeFolder(m_work->path());
    QCOMPARE(listed(), QStringList{"a.kvx"});
    typeFolder(folder.isEmpty() ? QString() : QDir::cleanPath(at(folder)));
    if (folder.isEmpty()) QVERIFY(listed().isEmpty());

    RkGui::ScriptedAnswers::clear();
    if (answer >= 0) RkGui::ScriptedAnswers::push(answer);
    m_popup->apply();
    QCOMPARE(m_fixture.askedTexts(), QStringList{asked});
    QVERIFY(!m_popup->isConverting());
    QVERIFY(m_popup->isVisible());
    QVERIFY(!m_popup->getProgressDialog()->isVisible());
    QVERIFY(!QFile::exists(at("a.wbn")));
  }

  // Cancel while a level is under way: that level is finished, no other is
  // begun, and the log says so twice.
  void cancelStopsAfterTheCurrentLevel() {
    writeKvx(at("a.kvx"), {1, 2, 3});
    writeKvx(at("b.kvx"), {4});
    writeKvx(at("c.kvx"), {5});
    typeFolder(m_work->path());
    QCOMPARE(listed().size(), 3);

    // The first frame of the run waits until the cancel arrives.
    ConvertLatch latch(m_popup->getNotifier());
    const QString logPath = startRun();
    QVERIFY(m_popup->isConverting());
    QVERIFY(m_popup->getProgressDialog()->isVisible());
    QVERIFY(latch.waitEntered());
    // A second start while running is refused without a question.
    const int askedBefore = m_fixture.askedTexts().size();
    m_popup->apply();
    QCOMPARE(m_fixture.askedTexts().size(), askedBefore);
    m_popup->getProgressDialog()->cancel();

    QTRY_VERIFY_WITH_TIMEOUT(runEnded(), 20000);
    const QString log = readText(logPath);
    QVERIFY2(log.contains("Convert aborted.\nConvert aborted:  1 level(s) done, 0 level(s) "
                          "skipped with 0 error(s).\nEnded: "),
             qPrintable(log));
    QCOMPARE(frameNumbers(at("a.wbn")), (QList<int>{1, 2, 3}));
    QVERIFY(!QFile::exists(at("b.wbn")));
    QVERIFY(!QFile::exists(at("c.wbn")));

    // The next run starts afresh and converts the rest.
    const QString again = runAndReadLog();
    QVERIFY2(again.contains("Convert completed:  3 level(s) done"), qPrintable(again));
    QCOMPARE(frameNumbers(at("b.wbn")), QList<int>{4});
  }

  // The dialog destroyed during a run stops it and waits: no result window,
  // no level begun after the one under way, the cursor given back.
  void destroyedDuringARun() {
    writeKvx(at("a.kvx"), {1, 2});
    writeKvx(at("b.kvx"), {3});
    typeFolder(m_work->path());
    ConvertLatch latch(m_popup->getNotifier());
    startRun();
    QVERIFY(latch.waitEntered());
    delete m_popup;
    m_popup = nullptr;
    QCoreApplication::processEvents();
    QVERIFY(!m_fixture.askedTexts().contains(saveLogQuestion));
    QCOMPARE(frameNumbers(at("a.wbn")), (QList<int>{1, 2}));
    QVERIFY(!QFile::exists(at("b.wbn")));
  }

  // What the run converts is fixed when it starts: changing the folder and the
  // options, or showing the dialog again, during the run changes nothing of it.
  void inputsAreFixedAtStart() {
    writeKvx(at("one/a.kvx"), {1, 2});
    writeKvx(at("one/b.kvx"), {3});
    writeKvx(at("two/c.kvx"), {4});
    typeFolder(at("one"));
    ConvertLatch latch(m_popup->getNotifier());
    const QString logPath = startRun();
    QVERIFY(latch.waitEntered());
    QTRY_COMPARE(m_popup->getProgressDialog()->labelText(),
                 QString("Converting level 1 of 2: a.kvx"));
    m_popup->show();
    typeFolder(at("two"));
    option("ConvertFolderSkip")->click();
    QCOMPARE(listed(), QStringList{"c.kvx"});
    typeFolder(QString());
    QVERIFY(listed().isEmpty());
    latch.open();

    QTRY_VERIFY_WITH_TIMEOUT(runEnded(), 20000);
    QCOMPARE(m_popup->getProgressDialog()->labelText(), QString("Converting level 2 of 2: b.kvx"));
    const QString log = readText(logPath);
    const QString inputs =
        QString("Target Folder: %1\nSkip Existing Files: False\n").arg(at("one"));
    QVERIFY2(log.contains(inputs), qPrintable(log));
    QVERIFY2(log.contains("Convert completed:  2 level(s) done"), qPrintable(log));
    QCOMPARE(frameNumbers(at("one/b.wbn")), QList<int>{3});
    QVERIFY(!QFile::exists(at("two/c.wbn")));
  }

  // A folder given in the project's alias form lists and converts the levels
  // of the folder it stands for.
  void projectAliasFolder() {
    const TFilePath drawings = m_fixture.projectFolder(TProject::Drawings);
    const QString folder     = drawings.getQString() + "/convert alias";
    writeKvx(folder + "/a.kvx", {1, 2});
    typeFolder("+drawings/convert alias");
    QCOMPARE(listed(), QStringList{"a.kvx"});

    const QString log = runAndReadLog();
    QVERIFY2(log.contains("Target Folder: +drawings/convert alias\n"), qPrintable(log));
    QVERIFY2(log.contains("Convert completed:  1 level(s) done"), qPrintable(log));
    QCOMPARE(m_popup->getProgressDialog()->labelText(), QString("Converting level 1 of 1: a.kvx"));
    QCOMPARE(frameNumbers(folder + "/a.wbn"), (QList<int>{1, 2}));
    QVERIFY(QDir(folder).removeRecursively());
  }

  // Overwriting: a level whose conversion fails keeps its previous result;
  // one that converts replaces it; nothing set aside stays behind.
  void failedConversionKeepsThePreviousResult() {
    writeKvx(at("old.kvx"), {9});
    for (const char *name : {"a.wbn", "b.wbn"})
      QVERIFY(convertOldLevelToWbn(TFilePath(at("old.kvx")), TFilePath(at(name))));
    QVERIFY(QFile::remove(at("old.kvx")));
    writeKvx(at("a.kvx"), {1});
    writeKvx(at("b.kvx"), {2, 3});
    {
      // b's frame table stays readable, the pixel runs of its last frame do not.
      QFile damaged(at("b.kvx"));
      QVERIFY(damaged.open(QIODevice::ReadWrite));
      QVERIFY(damaged.seek(damaged.size() - 10));
      damaged.write(QByteArray(10, '\xff'));
    }
    typeFolder(m_work->path());
    QCOMPARE(listed(), (QStringList{"[OVERWRITE] a.kvx", "[OVERWRITE] b.kvx"}));

    const QString log = runAndReadLog();
    QVERIFY2(log.contains(QString("Failed to convert level %1: ").arg(at("b.kvx"))),
             qPrintable(log));
    QVERIFY2(log.contains("Convert completed:  1 level(s) done, 0 level(s) skipped with 1 "
                          "error(s).\n"),
             qPrintable(log));
    QCOMPARE(frameNumbers(at("a.wbn")), QList<int>{1});
    QCOMPARE(frameNumbers(at("b.wbn")), QList<int>{9});
    const QStringList hidden =
        QDir(m_work->path()).entryList(QStringList{".*replaced*"}, QDir::Files | QDir::Hidden);
    QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(", ")));
  }

  // A level without frames is an error of its run only; the run goes on.
  void errorsBelongToTheirRun() {
    writeKvx(at("a.kvx"), {1});
    {
      QFile damaged(at("broken.kvx"));
      QVERIFY(damaged.open(QIODevice::WriteOnly));
      damaged.write("not an old level");
    }
    writeKvx(at("empty.kvx"), {});
    typeFolder(m_work->path());
    QCOMPARE(listed(), (QStringList{"a.kvx", "broken.kvx", "empty.kvx"}));

    const QString first = runAndReadLog();
    for (const QString &name : QStringList{"broken.kvx", "empty.kvx"})
      QVERIFY2(first.contains(QString("Level %1 has no frame; skipped.\n").arg(at(name))),
               qPrintable(first));
    QVERIFY2(first.contains("Convert completed:  1 level(s) done, 0 level(s) skipped with 2 "
                            "error(s).\n"),
             qPrintable(first));
    QVERIFY(!QFile::exists(at("broken.wbn")));
    QVERIFY(!QFile::exists(at("empty.wbn")));

    QVERIFY(QFile::remove(at("broken.kvx")));
    QVERIFY(QFile::remove(at("empty.kvx")));
    m_popup->setFiles();
    QCOMPARE(listed(), QStringList{"[OVERWRITE] a.kvx"});
    RkGui::ScriptedAnswers::clear();
    const QString second = runAndReadLog();
    QVERIFY2(second.contains("Convert completed:  1 level(s) done, 0 level(s) skipped with 0 "
                             "error(s).\n"),
             qPrintable(second));
    QVERIFY(!second.contains("has no frame"));
  }

  // The log is written as "txt" whatever the typed extension; an existing
  // file is replaced only after Overwrite; a file that cannot be written
  // keeps the save dialog open.
  void savesTheLog_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QList<int>>("answers");  // for the overwrite question
    QTest::addColumn<bool>("saved");
    QTest::newRow("other extension") << "mylog.doc" << "mylog.txt" << QList<int>{} << true;
    QTest::newRow("no extension") << "mylog" << "mylog.txt" << QList<int>{} << true;
    QTest::newRow("overwrite") << "old.txt" << "old.txt" << QList<int>{1} << true;
    QTest::newRow("don't overwrite") << "old.txt" << "old.txt" << QList<int>{2} << false;
    QTest::newRow("question closed") << "old.txt" << "old.txt" << QList<int>{0} << false;
    QTest::newRow("cannot be written") << "folder.txt" << "folder.txt" << QList<int>{1} << false;
  }
  void savesTheLog() {
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QList<int>, answers);
    QFETCH(bool, saved);
    {
      QFile old(at("old.txt"));
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("previous log");
    }
    QVERIFY(QDir().mkpath(at("folder.txt")));
    const QString logText = "Convert KVX in folder\nline two\nEnded: now";

    ConvertResultPopup result(logText, TFilePath(m_work->path()));
    RkGui::ScriptedAnswers::push(1);
    RkGui::ScriptedAnswers::pushText(at(typed));
    for (int answer : answers) RkGui::ScriptedAnswers::push(answer);
    QCOMPARE(result.exec(), int(saved ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(RkGui::ScriptedAnswers::pendingCount(), 0);
    if (!answers.isEmpty())
      QVERIFY(m_fixture.askedTexts().contains(
          QString("The log file %1 already exists.\n Do you want to overwrite it?").arg(written)));
    if (typed == "folder.txt") {
      // The reason comes from the system.
      const QStringList asked = m_fixture.askedTexts().filter("Failed to open the file " + at(written));
      QCOMPARE(asked.size(), 1);
      QVERIFY2(asked.first().contains("Is a directory"), qPrintable(asked.first()));
    }
    else
      QCOMPARE(readText(at(written)), saved ? logText : QString("previous log"));
  }

  // The save dialog proposes "kvx_convert_log.txt" in the converted folder
  // and saves it there with OK.
  void saveDialogProposesTheLogName() {
    ConvertResultPopup result("the log", TFilePath(m_work->path()));
    RkGui::ScriptedAnswers::setInteractive(true);
    QString proposed;
    TFilePath folder;
    QTimer::singleShot(0, [&]() {
      for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *popup = qobject_cast<SaveLogTxtPopup *>(widget);
        if (!popup || !popup->isVisible()) continue;
        QCOMPARE(popup->windowTitle(), QString("Save log text"));
        proposed = popup->findChild<RkGui::LineEdit *>("FileBrowserPopupNameField")->text();
        folder   = popup->getBrowser()->getFolder();
        popup->findChild<QPushButton *>("FileBrowserPopupOkButton")->click();
        return;
      }
    });
    result.onSaveLog();
    QCOMPARE(proposed, QString("kvx_convert_log.txt"));
    QCOMPARE(folder, TFilePath(m_work->path()));
    QCOMPARE(readText(at("kvx_convert_log.txt")), QString("the log"));
    QCOMPARE(result.result(), int(QDialog::Accepted));
  }

  // The command toggles one kept dialog.
  void commandTogglesTheDialog() {
    enableMenuCommand("MI_ConvertKVXInFolder");
    auto shown = []() -> ConvertFolderPopup * {
      for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowTitle() == "Convert KVX In Folder")
          return qobject_cast<ConvertFolderPopup *>(widget);
      return nullptr;
    };
    m_popup->hide();
    QVERIFY(!shown());
    QVERIFY(CommandManager::instance()->execute("MI_ConvertKVXInFolder"));
    ConvertFolderPopup *popup = shown();
    QVERIFY(popup);
    QVERIFY(popup != m_popup);
    QVERIFY(!popup->isModal());
    QCOMPARE(popup->parentWidget(), static_cast<QWidget *>(m_fixture.m_window));
    QVERIFY(CommandManager::instance()->execute("MI_ConvertKVXInFolder"));
    QVERIFY(!shown());
    QVERIFY(CommandManager::instance()->execute("MI_ConvertKVXInFolder"));
    QCOMPARE(shown(), popup);
    popup->hide();
  }
};

QTEST_MAIN(ConvertFolderTest)
#include "tst_convertfolder.moc"
