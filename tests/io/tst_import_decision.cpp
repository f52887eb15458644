// The import decision of a load: the question and the stored policy, and
// the paths and copies process() makes of files from outside the project.

#include "importfixture.h"

#include "resourceimportdialog.h"

#include "overwritepopup.h"
#include "tiio.h"
#include "tlevelset.h"
#include "txshsimplelevel.h"

#include <QImage>
#include <QSignalSpy>

namespace {

const char *const importQuestion =
    "File %1 doesn't belong to the current project.\n"
    "Do you want to import it or load it from its original location?";

void writePicture(const QString &path, int height) {
  QImage image(4, height, QImage::Format_ARGB32);
  image.fill(Qt::red);
  QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
  QVERIFY(image.save(path));
}

}  // namespace

class ImportDecisionTest : public QObject {
  Q_OBJECT

  ImportFixture f;

  TFilePath process(ResourceImportDialog &dialog, const QString &srcPath, bool fromOther = true) {
    return dialog.process(f.m_scene, fromOther ? f.m_source.get() : nullptr, TFilePath(srcPath));
  }
  static int policy() { return Preferences::instance()->getIntValue(importPolicy); }

private slots:
  void initTestCase() {
    f.initProgram();
    initImageIo();
  }
  void init() {
    f.init();
    Preferences::instance()->setValue(importPolicy, 0, false);
  }
  void cleanup() { f.cleanup(); }
  void cleanupTestCase() { f.cleanupProgram(); }

  // The question ---------------------------------------------------------------

  void questionAnswers_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("aborted");
    QTest::addColumn<bool>("importEnabled");
    QTest::addColumn<int>("storedPolicy");
    QTest::newRow("import") << 1 << false << false << true << 0;
    QTest::newRow("load") << 2 << false << false << false << 0;
    QTest::newRow("always import") << 1 << true << false << true << 1;
    QTest::newRow("always load") << 2 << true << false << false << 2;
    QTest::newRow("cancel, box checked") << 3 << true << true << false << 0;
    QTest::newRow("closed, box checked") << 0 << true << true << false << 0;
  }
  void questionAnswers() {
    QFETCH(int, button);
    QFETCH(bool, checked);
    QFETCH(bool, aborted);
    QFETCH(bool, importEnabled);
    QFETCH(int, storedPolicy);
    QSignalSpy announced(TApp::instance()->getCurrentScene(),
                         &TSceneHandle::importPolicyChanged);
    ResourceImportDialog dialog;
    const TFilePath file = f.fp("elsewhere/a.pli");
    RkGui::ScriptedAnswers::push(button, checked);
    dialog.askImportQuestion(file);
    QCOMPARE(f.asked(), QStringList{QString(importQuestion).arg(file.getQString())});
    QCOMPARE(dialog.aborted(), aborted);
    QCOMPARE(dialog.isImportEnabled(), importEnabled);
    QCOMPARE(policy(), storedPolicy);
    QCOMPARE(announced.count(), storedPolicy ? 1 : 0);
    if (storedPolicy) QCOMPARE(announced.first().first().toInt(), storedPolicy);

    // Asked once per load.
    dialog.askImportQuestion(file);
    QCOMPARE(f.asked().size(), 1);
  }

  void aPresetAnswerAsksNothing() {
    ResourceImportDialog dialog;
    dialog.setImportEnabled(true);
    dialog.askImportQuestion(f.fp("elsewhere/a.pli"));
    QVERIFY(f.asked().isEmpty());
    QVERIFY(dialog.isImportEnabled());
    QVERIFY(!dialog.aborted());
  }

  // Paths ----------------------------------------------------------------------

  // Not importing: the same file, coded for the current scene; nothing copied.
  void notImportingRecodesOnly_data() {
    QTest::addColumn<QString>("srcPath");
    QTest::addColumn<bool>("fromOther");
    QTest::addColumn<QString>("expected");  // "@" stands for the test folder
    QTest::newRow("other project's alias") << "+drawings/a.pli" << true
                                           << "@/other/drawings/a.pli";
    QTest::newRow("in this project") << "@/proj/drawings/x/a.pli" << false
                                     << "+drawings/x/a.pli";
    QTest::newRow("outside both") << "@/loose/a.png" << false << "@/loose/a.png";
  }
  void notImportingRecodesOnly() {
    QFETCH(QString, srcPath);
    QFETCH(bool, fromOther);
    QFETCH(QString, expected);
    const QString root = f.path("");
    f.write("other/drawings/a.pli", "vector");
    ResourceImportDialog dialog;
    QCOMPARE(process(dialog, QString(srcPath).replace("@/", root + "/"), fromOther),
             TFilePath(QString(expected).replace("@/", root + "/")));
    QVERIFY(!f.exists("proj/drawings/a.pli"));
    QVERIFY(f.asked().isEmpty());
  }

  // Importing: files from outside come into the project folders, a given
  // sub-folder inserted; files inside stay where they are.
  void importingCopiesIntoTheProject_data() {
    QTest::addColumn<QString>("srcPath");
    QTest::addColumn<bool>("fromOther");
    QTest::addColumn<QString>("dstFolder");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("copied");  // empty: nothing copied
    QTest::newRow("alias of the other project")
        << "+drawings/x/a.pli" << true << "" << "+drawings/x/a.pli" << "proj/drawings/x/a.pli";
    QTest::newRow("alias with a sub-folder")
        << "+drawings/x/a.pli" << true << "sub" << "+drawings/sub/x/a.pli"
        << "proj/drawings/sub/x/a.pli";
    QTest::newRow("loose picture") << "@/loose/p.png" << false << ""
                                   << "+extras/p.png" << "proj/extras/p.png";
    QTest::newRow("loose picture with a sub-folder")
        << "@/loose/p.png" << false << "sub" << "+extras/sub/p.png" << "proj/extras/sub/p.png";
    QTest::newRow("inside the project") << "+drawings/in.pli" << false << ""
                                        << "+drawings/in.pli" << "";
    QTest::newRow("a level without a file") << "" << true << "" << "" << "";
  }
  void importingCopiesIntoTheProject() {
    QFETCH(QString, srcPath);
    QFETCH(bool, fromOther);
    QFETCH(QString, dstFolder);
    QFETCH(QString, expected);
    QFETCH(QString, copied);
    f.write("other/drawings/x/a.pli", "vector a");
    f.write("loose/p.png", "picture p");
    f.write("proj/drawings/in.pli", "inside");
    ResourceImportDialog dialog;
    dialog.setImportEnabled(true);
    dialog.setDstFolder(TFilePath(dstFolder));
    QCOMPARE(process(dialog, QString(srcPath).replace("@/", f.path("") + "/"), fromOther),
             TFilePath(expected));
    if (!copied.isEmpty()) {
      QVERIFY(!f.read(copied).isEmpty());
      QCOMPARE(f.read(copied), f.read(fromOther ? "other/drawings/x/a.pli" : "loose/p.png"));
      // No temporary file stays behind.
      QCOMPARE(f.list(QFileInfo(copied).path()), QStringList{QFileInfo(copied).fileName()});
    }
    QVERIFY(f.asked().isEmpty());
  }

  // A level's frames and companion files travel together.
  void aSequenceTravelsWithItsFiles() {
    f.write("loose/run.0001.png", "1");
    f.write("loose/run.0002.png", "2");
    f.write("loose/run_hooks.xml", "<hooks/>");
    f.write("loose/runner.png", "another level");
    ResourceImportDialog dialog;
    dialog.setImportEnabled(true);
    QCOMPARE(process(dialog, f.path("loose/run..png"), false), TFilePath("+extras/run..png"));
    QCOMPARE(f.list("proj/extras"),
             (QStringList{"run.0001.png", "run.0002.png", "run_hooks.xml"}));
  }

  void aDestinationIsHandledOncePerLoad() {
    f.write("other/drawings/a.pli", "first");
    f.write("proj/drawings/b.pli", "taken");
    f.write("other/drawings/b.pli", "second");
    ResourceImportDialog dialog;
    dialog.setImportEnabled(true);
    QCOMPARE(process(dialog, "+drawings/a.pli"), TFilePath("+drawings/a.pli"));
    f.write("other/drawings/a.pli", "changed since");
    QCOMPARE(process(dialog, "+drawings/a.pli"), TFilePath("+drawings/a.pli"));
    QCOMPARE(f.read("proj/drawings/a.pli"), QByteArray("first"));
    // A renamed one answers its new name again, asked once.
    RkGui::ScriptedAnswers::push(OverwriteDialog::RENAME);
    QCOMPARE(process(dialog, "+drawings/b.pli"), TFilePath("+drawings/b_1.pli"));
    QCOMPARE(process(dialog, "+drawings/b.pli"), TFilePath("+drawings/b_1.pli"));
    QCOMPARE(f.asked().size(), 1);
  }

  // An existing destination: the overwrite question decides.
  void existingDestination_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("files");  // proj/extras afterwards
    QTest::addColumn<QByteArray>("frame1");  // proj/extras/a.0001.png afterwards
    QTest::addColumn<bool>("aborted");
    QTest::newRow("keep") << int(OverwriteDialog::KEEP_OLD) << "+extras/a..png"
                          << QStringList{"a.0001.png", "a.0002.png", "a.0003.png"}
                          << QByteArray("old 1") << false;
    QTest::newRow("rename")
        << int(OverwriteDialog::RENAME) << "+extras/a_1..png"
        << QStringList{"a.0001.png", "a.0002.png", "a.0003.png", "a_1.0001.png", "a_1.0002.png"}
        << QByteArray("old 1") << false;
    // The old level's third frame goes with it.
    QTest::newRow("overwrite") << int(OverwriteDialog::OVERWRITE) << "+extras/a..png"
                               << QStringList{"a.0001.png", "a.0002.png"} << QByteArray("new 1")
                               << false;
    QTest::newRow("cancel") << 0 << "@/loose/a..png"
                            << QStringList{"a.0001.png", "a.0002.png", "a.0003.png"}
                            << QByteArray("old 1") << true;
  }
  void existingDestination() {
    QFETCH(int, answer);
    QFETCH(QString, expected);
    QFETCH(QStringList, files);
    QFETCH(QByteArray, frame1);
    QFETCH(bool, aborted);
    for (int i = 1; i <= 3; ++i) f.write(QString("proj/extras/a.000%1.png").arg(i), "old " + QByteArray::number(i));
    f.write("loose/a.0001.png", "new 1");
    f.write("loose/a.0002.png", "new 2");
    ResourceImportDialog dialog;
    dialog.setImportEnabled(true);
    dialog.setIsLastResource(true);
    RkGui::ScriptedAnswers::push(answer);
    QCOMPARE(process(dialog, f.path("loose/a..png"), false),
             TFilePath(QString(expected).replace("@/", f.path("") + "/")));
    // The question names the file where it is, not by the project's code.
    QCOMPARE(f.asked(), QStringList{QString("File %1 already exists.\n"
                                            "What do you want to do?")
                                        .arg(f.path("proj/extras/a..png"))});
    QCOMPARE(f.list("proj/extras"), files);
    QCOMPARE(f.read("proj/extras/a.0001.png"), frame1);
    QCOMPARE(dialog.aborted(), aborted);
    // After a cancel every later file of the load stays where it is.
    if (aborted) {
      f.write("loose/b.png", "b");
      QCOMPARE(process(dialog, f.path("loose/b.png"), false), f.fp("loose/b.png"));
      QVERIFY(!f.exists("proj/extras/b.png"));
    }
  }

  // A picture renamed with "_1" keeps its whole new name: "a_1.png" would
  // otherwise read as frame 1 of "a" and the copy land on the old a.png.
  void aRenamedPictureKeepsTheOldOne() {
    f.write("proj/extras/a.png", "old");
    f.write("loose/a.png", "new");
    ResourceImportDialog dialog;
    dialog.setImportEnabled(true);
    RkGui::ScriptedAnswers::push(OverwriteDialog::RENAME);
    QCOMPARE(process(dialog, f.path("loose/a.png"), false), TFilePath("+extras/a_1.png"));
    QCOMPARE(f.read("proj/extras/a.png"), QByteArray("old"));
    QCOMPARE(f.read("proj/extras/a_1.png"), QByteArray("new"));
  }

  // Overwriting with a source that is gone keeps the files there and says so.
  void aMissingSourceRemovesNothing() {
    f.write("proj/drawings/a.pli", "precious");
    ResourceImportDialog dialog;
    dialog.setImportEnabled(true);
    RkGui::ScriptedAnswers::push(OverwriteDialog::OVERWRITE);
    QCOMPARE(process(dialog, "+drawings/a.pli"), TFilePath("+drawings/a.pli"));
    QCOMPARE(f.read("proj/drawings/a.pli"), QByteArray("precious"));
    QCOMPARE(f.list("proj/drawings"), QStringList{"a.pli"});
    QCOMPARE(f.asked().size(), 2);
    QVERIFY(f.asked().last().startsWith("Can't copy resources: "));
  }

  // A copy that cannot be made leaves what was there and says why.
  void aFailedCopyKeepsTheOldFiles() {
    f.write("loose/a.png", "new");
    f.write("proj/extras/a.png", "old");
    // A plain file where the folder would be: no one, root included, can
    // make the folder.
    f.write("proj/extras/blocked", "a file");
    ResourceImportDialog dialog;
    dialog.setImportEnabled(true);
    dialog.setDstFolder(TFilePath("blocked"));
    QCOMPARE(process(dialog, f.path("loose/a.png"), false), TFilePath("+extras/blocked/a.png"));
    QCOMPARE(f.read("proj/extras/blocked"), QByteArray("a file"));
    QCOMPARE(f.asked().size(), 1);
    QVERIFY(f.asked().first().startsWith("Can't copy resources: "));
    QCOMPARE(f.list("proj/extras"), (QStringList{"a.png", "blocked"}));
  }

  // Paths that climb out of the project are refused: nothing there is
  // touched, and the file is used where it is.
  void climbingOutOfTheProjectIsRefused_data() {
    QTest::addColumn<QString>("srcPath");
    QTest::addColumn<QString>("dstFolder");
    QTest::newRow("alias climbing out") << "+drawings/../../victim/a.pli" << "";
    QTest::newRow("sub-folder climbing out") << "+drawings/a.pli" << "../../victim";
  }
  void climbingOutOfTheProjectIsRefused() {
    QFETCH(QString, srcPath);
    QFETCH(QString, dstFolder);
    f.write("victim/a.pli", "precious");
    f.write("other/drawings/a.pli", "import me");
    f.write("victim/drawings/a.pli", "precious too");
    ResourceImportDialog dialog;
    dialog.setImportEnabled(true);
    dialog.setDstFolder(TFilePath(dstFolder));
    RkGui::ScriptedAnswers::push(OverwriteDialog::OVERWRITE);
    const TFilePath result = process(dialog, srcPath);
    QCOMPARE(result, f.m_source->decodeFilePath(TFilePath(srcPath)));
    QCOMPARE(f.read("victim/a.pli"), QByteArray("precious"));
    QCOMPARE(f.read("victim/drawings/a.pli"), QByteArray("precious too"));
    QCOMPARE(f.asked().size(), 1);
    QVERIFY(f.asked().first().startsWith("Can't import "));
    QCOMPARE(RkGui::ScriptedAnswers::pendingCount(), 1);  // no overwrite question
    RkGui::ScriptedAnswers::clear();
  }

  // Overwriting the files of a level of the scene reads the level again.
  void overwritingALevelOfTheSceneReadsItAgain() {
    writePicture(f.path("proj/extras/a.0001.png"), 4);
    writePicture(f.path("loose/a.0001.png"), 4);
    writePicture(f.path("loose/a.0002.png"), 4);
    TXshLevel *level = f.m_scene->loadLevel(f.fp("proj/extras/a..png"));
    QVERIFY(level && level->getSimpleLevel());
    QCOMPARE(level->getSimpleLevel()->getFrameCount(), 1);
    ResourceImportDialog dialog;
    dialog.setImportEnabled(true);
    RkGui::ScriptedAnswers::push(OverwriteDialog::OVERWRITE);
    QCOMPARE(process(dialog, f.path("loose/a..png"), false), TFilePath("+extras/a..png"));
    QCOMPARE(level->getSimpleLevel()->getFrameCount(), 2);
  }
};

QTEST_MAIN(ImportDecisionTest)
#include "tst_import_decision.moc"
