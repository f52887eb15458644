// Save in place and Save All: an untitled scene goes through the Save Scene
// dialog and is never written by itself; Save All writes the modified
// levels beside the scene and reports a level it could not write.

#include "scenesavefixture.h"

#include "iocommand.h"

#include "cellselection.h"
#include "tselectionhandle.h"

#include <QDir>

class SaveAllTest : public QObject {
  Q_OBJECT

  SceneSaveFixture f;

  static QString saveError() {
    return "An error occured while saving. \nPlease check your work and try again.";
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void cleanupTestCase() { f.cleanupProgram(); }

  // Untitled, or a sub-xsheet: the dialog names the file (here it is
  // dismissed); nothing is written and the selection comes back.
  void dialogDismissedWritesNothing_data() {
    QTest::addColumn<bool>("untitled");
    QTest::addColumn<int>("flags");
    QTest::newRow("untitled scene") << true << 0;
    QTest::newRow("titled sub-xsheet") << false << int(IoCmd::SAVE_SUBXSHEET);
  }
  void dialogDismissedWritesNothing() {
    QFETCH(bool, untitled);
    QFETCH(int, flags);
    f.newScene(untitled ? QString() : QString("scenes/kept.zmr"));
    f.vectorLevel(L"A", TFilePath("+drawings/A.pli"), 1, 0);
    f.app()->getCurrentScene()->setDirtyFlag(true);
    TCellSelection selection;
    selection.selectCells(0, 0, 0, 0);
    f.app()->getCurrentSelection()->setSelection(&selection);

    QVERIFY(!IoCmd::saveScene(flags));
    QCOMPARE(f.app()->getCurrentSelection()->getSelection(), &selection);
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
    QVERIFY(!QFile::exists((f.projectFolder() + "scenes/kept.zmr").getQString()));
    f.app()->getCurrentSelection()->setSelection(nullptr);
  }

  // The dialog names the file: the whole scene becomes that file, a
  // sub-xsheet only writes one and leaves the scene as it was.
  void dialogNamesTheFile_data() {
    QTest::addColumn<int>("flags");
    QTest::newRow("scene") << 0;
    QTest::newRow("sub-xsheet") << int(IoCmd::SAVE_SUBXSHEET);
  }
  void dialogNamesTheFile() {
    QFETCH(int, flags);
    const bool sub = flags & IoCmd::SAVE_SUBXSHEET;
    f.newScene();
    f.vectorLevel(L"A", TFilePath("+drawings/A.pli"), 1, 0);
    f.app()->getCurrentScene()->setDirtyFlag(true);
    const QString name = sub ? "part" : "named";
    QFile::remove((f.scenesFolder() + (name + ".zmr")).getQString());
    RkGui::ScriptedAnswers::pushText(name);

    QVERIFY(IoCmd::saveScene(flags));
    QVERIFY(QFile::exists((f.scenesFolder() + (name + ".zmr")).getQString()));
    QCOMPARE(f.app()->getCurrentScene()->getDirtyFlag(), sub);
    QCOMPARE(f.m_scene->isUntitled(), sub);
  }

  void saveAllOnCancelledUntitledSceneSaysNothing() {
    f.newScene();
    TXshSimpleLevel *a = f.vectorLevel(L"A", TFilePath("+drawings/A.pli"), 1, 0);
    QVERIFY(!IoCmd::saveAll());
    QCOMPARE(f.messages(), QStringList{"Save Scene"});  // the dialog, and no warning
    QVERIFY(f.m_scene->isUntitled());
    QVERIFY(a->getDirtyFlag());
    QVERIFY(!QFile::exists((f.projectFolder() + "drawings/A.pli").getQString()));
  }

  void saveAllWritesSceneAndLevels() {
    f.newScene("scenes/all.zmr");
    QVERIFY(QDir().mkpath(f.scenesFolder().getQString()));
    TXshSimpleLevel *a = f.vectorLevel(L"A", TFilePath("+drawings/A.pli"), 2, 0);
    f.app()->getCurrentScene()->setDirtyFlag(true);

    QVERIFY(IoCmd::saveAll());
    QVERIFY(f.messages().isEmpty());
    QVERIFY(QFile::exists((f.scenesFolder() + "all.zmr").getQString()));
    QVERIFY(QFile::exists((f.projectFolder() + "drawings/A.pli").getQString()));
    QVERIFY(!a->getDirtyFlag());
    QVERIFY(!f.app()->getCurrentScene()->getDirtyFlag());
    QVERIFY(!f.app()->isSaveInProgress());
  }

  void saveAllReportsALevelItCouldNotWrite() {
    f.newScene("scenes/all2.zmr");
    QVERIFY(QDir().mkpath(f.scenesFolder().getQString()));
    f.writeFile(f.root() + "plain.txt", "text");
    TXshSimpleLevel *bad  = f.vectorLevel(L"Bad", f.root() + "plain.txt/Bad.pli", 1, 0);
    TXshSimpleLevel *good = f.vectorLevel(L"Good", TFilePath("+drawings/Good.pli"), 1, 1);

    QVERIFY(!IoCmd::saveAll());
    QCOMPARE(f.messages(), QStringList{saveError()});
    QVERIFY(bad->getDirtyFlag());
    QVERIFY(!good->getDirtyFlag());
    QVERIFY(QFile::exists((f.scenesFolder() + "all2.zmr").getQString()));
  }

  // A scene whose path names a file it was not read from: Cancel on the
  // overwrite question leaves the file, and no error follows.
  void saveAllCancelledOverwriteSaysNoError() {
    f.newScene("scenes/other.zmr");
    QVERIFY(QDir().mkpath(f.scenesFolder().getQString()));
    f.writeFile(f.scenesFolder() + "other.zmr", "someone else's");
    f.m_scene->setForeignPath(true);
    f.vectorLevel(L"A", TFilePath("+drawings/A.pli"), 1, 0);
    f.app()->getCurrentScene()->setDirtyFlag(true);
    RkGui::ScriptedAnswers::push(2);

    QVERIFY(!IoCmd::saveAll());
    QCOMPARE(f.messages(),
             QStringList{"The scene other already exists.\nDo you want to overwrite it?"});
    QFile kept((f.scenesFolder() + "other.zmr").getQString());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("someone else's"));
  }
};

QTEST_MAIN(SaveAllTest)
#include "tst_scenesave_all.moc"
