// Load Folder end to end: real pictures in a project folder and outside it,
// the current scene of the application, scripted answers for the questions,
// the copies an import makes, and the Load Folder dialog.

#include "importfixture.h"
#include "menucommands.h"

#include "filebrowser.h"
#include "filebrowserhooks.h"
#include "iocommand.h"
#include "loadfolderpopup.h"

#include "commandcatalogue.h"
#include "commandmanager.h"
#include "dialogs.h"
#include "kravoscene.h"
#include "preferences.h"
#include "progressdialog.h"
#include "tapp.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tiio.h"
#include "tlevelset.h"
#include "tscenehandle.h"
#include "tundo.h"
#include "txsheet.h"
#include "txshlevel.h"
#include "txshsimplelevel.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QtTest>

#include <set>

Q_DECLARE_METATYPE(IoCmd::LoadResourceArguments::ImportPolicy)

namespace {

const QString kOutsideQuestion =
    "Selected folders don't belong to the current project.\nDo you want to import them or "
    "load from their original location?";

}  // namespace

class LoadFolderLoadTest : public QObject {
  Q_OBJECT

  ImportFixture f;

  // A numbered sequence of one-colour pictures, relative to the fixture's folder.
  void sequence(const QString &prefix, int frames, int shade = 10) {
    for (int i = 1; i <= frames; ++i) {
      const QString name = QString("%1.%2.png").arg(prefix).arg(i, 4, 10, QChar('0'));
      QVERIFY(QDir().mkpath(QFileInfo(f.path(name)).absolutePath()));
      QImage image(4, 4, QImage::Format_ARGB32);
      image.fill(QColor(shade * i, 0, 0));
      QVERIFY(image.save(f.path(name)));
    }
  }
  // Two sequences and a sub-folder with a third.
  void shotFolder(const QString &folder) {
    sequence(folder + "/a", 3);
    sequence(folder + "/b", 2);
    sequence(folder + "/sub/c", 2);
  }

  static int historyCount() { return TUndoManager::manager()->getHistoryCount(); }
  TXsheet *xsh() const { return f.m_scene->getXsheet(); }
  int castCount() const { return f.m_scene->getLevelSet()->getLevelCount(); }
  // The real paths of the loaded levels, sorted.
  QStringList loadedPaths(const IoCmd::LoadResourceArguments &args) const {
    QStringList paths;
    for (TXshLevel *level : args.loadedLevels)
      if (TXshSimpleLevel *sl = level->getSimpleLevel())
        paths << f.m_scene->decodeFilePath(sl->getPath()).getQString();
    paths.sort();
    return paths;
  }
  QStringList paths(const QStringList &relative) const {
    QStringList list;
    for (const QString &r : relative) list << f.path(r);
    list.sort();
    return list;
  }

private slots:
  void initTestCase() {
    f.initProgram();
    initImageIo();
    IoCmd::installLoadResources();
  }
  void cleanupTestCase() {
    IoCmd::setLoadResourcesFunction(IoCmd::LoadResourcesFunction());
    f.cleanupProgram();
  }
  void init() {
    f.init();
    TApp::instance()->getCurrentFrame()->setFrame(0);
    TApp::instance()->getCurrentColumn()->setColumnIndex(0);
  }
  void cleanup() { f.cleanup(); }

  void aProjectFolderLoadsInOneStepWithoutQuestion_data() {
    QTest::addColumn<IoCmd::LoadResourceArguments::ImportPolicy>("policy");
    QTest::newRow("ask") << IoCmd::LoadResourceArguments::ASK_USER;
    QTest::newRow("import") << IoCmd::LoadResourceArguments::IMPORT;
    QTest::newRow("load") << IoCmd::LoadResourceArguments::LOAD;
  }
  void aProjectFolderLoadsInOneStepWithoutQuestion() {
    QFETCH(IoCmd::LoadResourceArguments::ImportPolicy, policy);
    shotFolder("proj/extras/shots");
    Preferences::instance()->setValue(importPolicy, int(policy), false);
    IoCmd::LoadResourceArguments args(f.fp("proj/extras/shots"));
    args.row0 = 0;
    args.col0 = 0;
    args.expose = true;
    QCOMPARE(args.importPolicy, policy);

    QCOMPARE(IoCmd::loadResources(args, false), 3);
    QVERIFY(f.asked().isEmpty());
    QCOMPARE(loadedPaths(args), paths({"proj/extras/shots/a..png", "proj/extras/shots/b..png",
                                       "proj/extras/shots/sub/c..png"}));
    QCOMPARE(castCount(), 3);
    QCOMPARE(xsh()->getColumnCount(), 3);
    // The arguments now hold what was handed to the loader, and their policy.
    QCOMPARE(int(args.resourceDatas.size()), 3);
    QCOMPARE(args.importPolicy, policy);
    QVERIFY(TApp::instance()->getCurrentScene()->getDirtyFlag());

    QCOMPARE(historyCount(), 1);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(castCount(), 0);
    QCOMPARE(xsh()->getColumnCount(), 0);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(castCount(), 3);
    QCOMPARE(xsh()->getColumnCount(), 3);
  }

  void anEmptyFolderLoadsNothing_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("empty") << "proj/extras/empty" << QStringList();
    QTest::newRow("no level files") << "proj/extras/notes"
                                    << QStringList{"readme.txt", "shot.zmr"};
  }
  void anEmptyFolderLoadsNothing() {
    QFETCH(QString, folder);
    QFETCH(QStringList, files);
    QVERIFY(QDir().mkpath(f.path(folder)));
    for (const QString &file : files) f.write(folder + "/" + file, "x");
    IoCmd::LoadResourceArguments args(f.fp(folder));
    QCOMPARE(IoCmd::loadResources(args, false), 0);
    QVERIFY(f.asked().isEmpty());
    QCOMPARE(castCount(), 0);
    QVERIFY(!TUndoManager::manager()->isInBlock());
    QVERIFY(!TApp::instance()->getCurrentScene()->getDirtyFlag());
  }

  // Outside the project: one question; closing or cancelling loads nothing
  // and leaves the arguments as they were.
  void anOutsideFolderAsksLoadImportOrCancel_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("loaded");
    QTest::addColumn<QStringList>("levels");
    QTest::addColumn<bool>("copied");
    QTest::newRow("closed") << 0 << 0 << QStringList() << false;
    QTest::newRow("Cancel") << 3 << 0 << QStringList() << false;
    QTest::newRow("Load") << 1 << 3
                          << QStringList{"loose/shots/a..png", "loose/shots/b..png",
                                         "loose/shots/sub/c..png"}
                          << false;
    QTest::newRow("Import") << 2 << 3
                            << QStringList{"proj/extras/shots/a..png", "proj/extras/shots/b..png",
                                           "proj/extras/shots/sub/c..png"}
                            << true;
  }
  void anOutsideFolderAsksLoadImportOrCancel() {
    QFETCH(int, answer);
    QFETCH(int, loaded);
    QFETCH(QStringList, levels);
    QFETCH(bool, copied);
    shotFolder("loose/shots");
    IoCmd::LoadResourceArguments args(f.fp("loose/shots"));
    args.importPolicy = IoCmd::LoadResourceArguments::ASK_USER;
    RkGui::ScriptedAnswers::push(answer);

    QCOMPARE(IoCmd::loadResources(args, false), loaded);
    QCOMPARE(f.asked(), QStringList{kOutsideQuestion});
    QCOMPARE(loadedPaths(args), paths(levels));
    QCOMPARE(args.importPolicy, IoCmd::LoadResourceArguments::ASK_USER);
    if (!loaded) {
      QCOMPARE(int(args.resourceDatas.size()), 1);
      QCOMPARE(args.resourceDatas[0].m_path, f.fp("loose/shots"));
      QCOMPARE(historyCount(), 0);
    }
    const QStringList copies = copied ? QStringList{"c.0001.png", "c.0002.png"} : QStringList();
    QCOMPARE(f.list("proj/extras/shots/sub"), copies);
    // The originals stay.
    QCOMPARE(f.list("loose/shots/sub"), (QStringList{"c.0001.png", "c.0002.png"}));
  }

  // Frame numbers glued to the name arrive dotted; the level is read from
  // the copies.
  void anImportRenamesGluedFrameFiles() {
    QVERIFY(QDir().mkpath(f.path("loose/retakes")));
    for (int i = 1; i <= 2; ++i) {
      QImage image(4, 4, QImage::Format_ARGB32);
      image.fill(Qt::blue);
      QVERIFY(image.save(f.path(QString("loose/retakes/B%1.png").arg(i, 4, 10, QChar('0')))));
      // The pattern is for tga files; the bytes do not matter to the copy.
      f.write(QString("loose/retakes/T%1.tga").arg(i, 4, 10, QChar('0')), "tga");
    }
    IoCmd::LoadResourceArguments args(f.fp("loose/retakes"));
    RkGui::ScriptedAnswers::push(2);
    IoCmd::loadResources(args, false);
    QCOMPARE(f.list("proj/extras/retakes"),
             (QStringList{"B0001.png", "B0002.png", "T.0001.tga", "T.0002.tga"}));
    QCOMPARE(f.list("loose/retakes"),
             (QStringList{"B0001.png", "B0002.png", "T0001.tga", "T0002.tga"}));
  }

  // The copy goes into a folder of the chosen folder's whole name: two
  // takes of one shot stay apart.
  void anImportKeepsTheFoldersWholeName() {
    sequence("loose/take.1/a", 1, 10);
    sequence("loose/take.2/a", 1, 20);
    IoCmd::LoadResourceArguments args;
    args.resourceDatas.emplace_back(f.fp("loose/take.1"));
    args.resourceDatas.emplace_back(f.fp("loose/take.2"));
    RkGui::ScriptedAnswers::push(2);
    QCOMPARE(IoCmd::loadResources(args, false), 2);
    QCOMPARE(f.asked(), QStringList{kOutsideQuestion});
    QCOMPARE(f.read("proj/extras/take.1/a.0001.png"), f.read("loose/take.1/a.0001.png"));
    QCOMPARE(f.read("proj/extras/take.2/a.0001.png"), f.read("loose/take.2/a.0001.png"));
    QCOMPARE(loadedPaths(args),
             paths({"proj/extras/take.1/a..png", "proj/extras/take.2/a..png"}));
  }

  // A file already at the destination: the question names the level;
  // Overwrite replaces it, Skip keeps it and loads what is there. Cancel
  // copies without overwriting: the copy stops at the existing file, which
  // is reported and kept.
  void anImportAsksBeforeOverwriting_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<int>("errors");
    QTest::newRow("Overwrite") << 2 << true << 0;
    QTest::newRow("Skip") << 3 << false << 0;
    QTest::newRow("Cancel") << 0 << false << 1;
  }
  void anImportAsksBeforeOverwriting() {
    QFETCH(int, choice);
    QFETCH(bool, replaced);
    QFETCH(int, errors);
    sequence("loose/shots/a", 2, 50);
    sequence("proj/extras/shots/a", 1, 20);
    const QByteArray before = f.read("proj/extras/shots/a.0001.png");
    const QByteArray source = f.read("loose/shots/a.0001.png");
    QVERIFY(before != source);
    IoCmd::LoadResourceArguments args(f.fp("loose/shots"));
    RkGui::ScriptedAnswers::push(2);  // Import
    RkGui::ScriptedAnswers::push(choice);

    QCOMPARE(IoCmd::loadResources(args, false), 1);
    QCOMPARE(f.asked().mid(0, 2), (QStringList{kOutsideQuestion, "File \"a..png\" already "
                                                                "exists.\nDo you want to "
                                                                "overwrite it?"}));
    QCOMPARE(f.asked().size(), 2 + errors);
    QCOMPARE(f.read("proj/extras/shots/a.0001.png"), replaced ? source : before);
    const QStringList atDestination =
        replaced ? QStringList{"a.0001.png", "a.0002.png"} : QStringList{"a.0001.png"};
    QCOMPARE(f.list("proj/extras/shots"), atDestination);
    QCOMPARE(loadedPaths(args), paths({"proj/extras/shots/a..png"}));
  }

  // Only the outside folder's levels are copied; the others load in place.
  void importCopiesOnlyWhatLiesOutside() {
    sequence("proj/extras/mine/m", 2);
    sequence("loose/theirs/t", 2);
    IoCmd::LoadResourceArguments args;
    args.resourceDatas.emplace_back(f.fp("proj/extras/mine"));
    args.resourceDatas.emplace_back(f.fp("loose/theirs"));
    RkGui::ScriptedAnswers::push(2);
    QCOMPARE(IoCmd::loadResources(args, false), 2);
    QCOMPARE(f.asked(), QStringList{kOutsideQuestion});
    QCOMPARE(loadedPaths(args),
             paths({"proj/extras/mine/m..png", "proj/extras/theirs/t..png"}));
    QCOMPARE(f.list("proj/extras/mine"), (QStringList{"m.0001.png", "m.0002.png"}));
    QCOMPARE(f.list("proj/extras/theirs"), (QStringList{"t.0001.png", "t.0002.png"}));
    QCOMPARE(historyCount(), 1);
  }

  // Cancel in the progress window during an import: no more copies, and
  // nothing is loaded; the copies made stay.
  void cancellingAnImportStopsTheLoad() {
    sequence("loose/shots/a", 1);
    sequence("loose/shots/b", 1);
    sequence("loose/shots/c", 1);
    IoCmd::LoadResourceArguments::ScopedBlock block;
    RkGui::ProgressDialog *progress = block.progressDialog();
    QObject::connect(progress, &RkGui::ProgressDialog::valueChanged, progress, [progress](int value) {
      if (value == 1) progress->cancel();
    });
    IoCmd::LoadResourceArguments args(f.fp("loose/shots"));
    RkGui::ScriptedAnswers::push(2);
    QCOMPARE(IoCmd::loadResourceFolders(args, &block), 0);
    QCOMPARE(f.list("proj/extras/shots"), QStringList{"a.0001.png"});
    QCOMPARE(castCount(), 0);
  }

  // A caller's block takes the whole load; nothing closes it early.
  void aCallersBlockHoldsTheLoad() {
    shotFolder("proj/extras/shots");
    {
      IoCmd::LoadResourceArguments::ScopedBlock block;
      IoCmd::LoadResourceArguments args(f.fp("proj/extras/shots"));
      QCOMPARE(IoCmd::loadResourceFolders(args, &block), 3);
      QVERIFY(TUndoManager::manager()->isInBlock());
      QCOMPARE(block.data().m_loadedCount, 3);
    }
    QCOMPARE(historyCount(), 1);
  }

  void theDialogLoadsTheTreesFolder() {
    FileBrowser::installHooks();
    shotFolder("proj/extras/shots");
    LoadFolderPopup popup;
    QCOMPARE(popup.objectName(), QString("Load Folder"));
    QVERIFY(popup.getFolder().isEmpty());
    QPushButton *ok = popup.findChild<QPushButton *>("loadFolderOk");
    QVERIFY(ok);

    // No folder: nothing happens, the dialog closes.
    popup.show();
    ok->click();
    QVERIFY(!popup.isVisible());
    QCOMPARE(castCount(), 0);
    QCOMPARE(historyCount(), 0);

    popup.folderTree()->setCurrentPath(f.fp("proj/extras/shots"));
    QCOMPARE(popup.getFolder(), f.fp("proj/extras/shots"));
    popup.show();
    ok->click();
    QVERIFY(!popup.isVisible());
    QCOMPARE(castCount(), 3);
    QCOMPARE(historyCount(), 1);
    QVERIFY(f.asked().isEmpty());
  }

  void theCommandTogglesOneKeptDialog() {
    enableMenuCommand("MI_LoadFolder");
    auto shown = []() -> LoadFolderPopup * {
      for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
          if (auto *popup = qobject_cast<LoadFolderPopup *>(widget)) return popup;
      return nullptr;
    };
    QVERIFY(!shown());
    QVERIFY(CommandManager::instance()->execute("MI_LoadFolder"));
    LoadFolderPopup *popup = shown();
    QVERIFY(popup);
    QVERIFY(!popup->parentWidget());
    QVERIFY(CommandManager::instance()->execute("MI_LoadFolder"));
    QVERIFY(!shown());
    QVERIFY(CommandManager::instance()->execute("MI_LoadFolder"));
    QCOMPARE(shown(), popup);
    popup->hide();
  }
};

QTEST_MAIN(LoadFolderLoadTest)
#include "tst_loadfolder_load.moc"
