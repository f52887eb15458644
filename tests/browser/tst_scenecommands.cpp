// The scene commands of the browser's selection on real scene files:
// collecting the files a scene uses from outside its project (counts,
// messages, which scene files are rewritten, "Abort", failures that count 0
// and leave no copies), importing scenes of another project, and the export
// dialog of the selection and of the open scene.

#include "filebrowserfixture.h"
#include "filecommandrecorder.h"

#include "commandmanager.h"
#include "dialogs.h"
#include "fileselection.h"
#include "kravoscene.h"
#include "progressdialog.h"
#include "tiio.h"
#include "tlevelset.h"
#include "tscenehandle.h"
#include "txshcell.h"
#include "txsheet.h"
#include "txshsimplelevel.h"

#include <QImage>
#include <QTimer>

#include <memory>

namespace {

void writeScenePicture(const QString &path) {
  QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(Qt::red);
  QVERIFY(image.save(path));
}

QByteArray sceneBytes(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A scene file of the project whose sheet shows each picture in a column.
void writeSceneUsing(const QString &scenePath, const QStringList &pictures,
                     const std::shared_ptr<TProject> &project) {
  QVERIFY(QDir().mkpath(QFileInfo(scenePath).absolutePath()));
  KravoScene scene;
  scene.setProject(project);
  scene.setScenePath(TFilePath(scenePath));
  for (int i = 0; i < pictures.size(); ++i) {
    TXshLevel *level = scene.loadLevel(TFilePath(pictures[i]));
    QVERIFY(level && level->getSimpleLevel());
    scene.getXsheet()->setCell(0, i, TXshCell(level, level->getSimpleLevel()->getFirstFid()));
  }
  scene.save(TFilePath(scenePath));
  QVERIFY(QFileInfo::exists(scenePath));
}

// The real paths of the levels a scene file names, sorted.
QStringList sceneLevelPaths(const QString &scenePath) {
  KravoScene scene;
  scene.load(TFilePath(scenePath), false);
  std::vector<TXshLevel *> levels;
  scene.getLevelSet()->listLevels(levels);
  QStringList paths;
  for (TXshLevel *level : levels)
    paths << scene.decodeFilePath(level->getPath()).getQString();
  paths.sort();
  return paths;
}

std::shared_ptr<TProject> currentProject() {
  return TProjectManager::instance()->getCurrentProject();
}

QString sandboxFolder() { return currentProject()->getProjectFolder().getQString(); }

}  // namespace

class TstSceneCommands : public QObject {
  Q_OBJECT

  std::unique_ptr<FileBrowser> m_browser;
  int m_serial = 0;

  // The sandbox's scenes folder of this test, and the pictures outside the
  // project for it.
  QString m_scenes, m_outside;

  void showAndSelect(const QString &folder, const QStringList &names) {
    m_browser.reset(new FileBrowser(nullptr, Qt::WindowFlags(), false, true));
    m_browser->setFolder(TFilePath(folder), false, true);
    m_browser->refreshCurrentFolderItems();
    std::vector<TFilePath> paths;
    for (const QString &name : names) paths.push_back(TFilePath(folder + "/" + name));
    m_browser->selectItems(paths);
    QCOMPARE(int(selection()->getSelectedFiles().size()), names.size());
  }
  FileSelection *selection() const { return m_browser->getSelection(); }
  static QStringList asked() { return RkGui::ScriptedAnswers::askedTexts(); }
  // The files gathered into the sandbox's extras folder.
  static QStringList extras() {
    return QDir(sandboxFolder() + "/extras").entryList(QDir::Files, QDir::Name);
  }

private slots:
  void initTestCase() { initImageIo(); }
  void init() {
    RkGui::ScriptedAnswers::clear();
    ++m_serial;
    m_scenes  = sandboxFolder() + QString("/scenes/t%1").arg(m_serial);
    m_outside = fileBrowserHome()->files(QString("outside%1").arg(m_serial));
    QDir(sandboxFolder() + "/extras").removeRecursively();
  }
  void cleanup() {
    m_browser.reset();
    RkGui::ScriptedAnswers::clear();
  }

  // Three scenes gathering 2, 0 and 1 files: "3 assets imported"; only the
  // first and third scene files are rewritten, now naming the copies.
  void collectsFromSeveralScenes() {
    for (const char *name : {"a.png", "b.png", "c.png"})
      writeScenePicture(m_outside + "/" + name);
    const QString inside = sandboxFolder() + "/drawings/in.png";
    writeScenePicture(inside);
    writeSceneUsing(m_scenes + "/one.zmr", {m_outside + "/a.png", m_outside + "/b.png"},
                    currentProject());
    writeSceneUsing(m_scenes + "/two.zmr", {inside}, currentProject());
    writeSceneUsing(m_scenes + "/three.zmr", {m_outside + "/c.png"}, currentProject());
    const QByteArray two = sceneBytes(m_scenes + "/two.zmr");

    showAndSelect(m_scenes, {"one.zmr", "two.zmr", "three.zmr"});
    selection()->collectAssets();

    QCOMPARE(asked(), QStringList{"3 assets imported"});
    QCOMPARE(extras(), (QStringList{"a.png", "b.png", "c.png"}));
    const QString extrasFolder = sandboxFolder() + "/extras/";
    QCOMPARE(sceneLevelPaths(m_scenes + "/one.zmr"),
             (QStringList{extrasFolder + "a.png", extrasFolder + "b.png"}));
    QCOMPARE(sceneLevelPaths(m_scenes + "/three.zmr"), QStringList{extrasFolder + "c.png"});
    QCOMPARE(sceneBytes(m_scenes + "/two.zmr"), two);
    // The originals stay where they were.
    QVERIFY(QFileInfo::exists(m_outside + "/a.png"));
  }

  void countMessages_data() {
    QTest::addColumn<int>("pictures");
    QTest::addColumn<QString>("message");
    QTest::newRow("none") << 0 << "There are no assets to collect";
    QTest::newRow("one") << 1 << "One asset imported";
    // One file used by two levels is gathered once.
    QTest::newRow("shared") << -1 << "One asset imported";
  }
  // One scene: the count in words; a scene with nothing to gather keeps its
  // file as it was.
  void countMessages() {
    QFETCH(int, pictures);
    QFETCH(QString, message);
    writeScenePicture(m_outside + "/a.png");
    QStringList used;
    if (pictures == 1) used << m_outside + "/a.png";
    if (pictures == -1) used << m_outside + "/a.png" << m_outside + "/a.png";
    writeSceneUsing(m_scenes + "/s.zmr", used, currentProject());
    const QByteArray before = sceneBytes(m_scenes + "/s.zmr");

    showAndSelect(m_scenes, {"s.zmr"});
    selection()->collectAssets();
    QCOMPARE(asked(), QStringList{message});
    if (pictures == 0) QCOMPARE(sceneBytes(m_scenes + "/s.zmr"), before);
    QCOMPARE(extras().size(), pictures == 0 ? 0 : 1);
  }

  // A different file of the same name already in the project stays; the copy
  // takes a free name. A copy collected before is shared, not made twice.
  void sameNameInProject() {
    writeScenePicture(m_outside + "/a.png");
    QVERIFY(QDir().mkpath(sandboxFolder() + "/extras"));
    QFile mine(sandboxFolder() + "/extras/a.png");
    QVERIFY(mine.open(QIODevice::WriteOnly));
    mine.write("the project's own");
    mine.close();
    writeSceneUsing(m_scenes + "/s.zmr", {m_outside + "/a.png"}, currentProject());
    writeSceneUsing(m_scenes + "/t.zmr", {m_outside + "/a.png"}, currentProject());

    showAndSelect(m_scenes, {"s.zmr", "t.zmr"});
    selection()->collectAssets();
    QCOMPARE(asked(), QStringList{"2 assets imported"});
    QCOMPARE(extras(), (QStringList{"a.png", "a1.png"}));
    QCOMPARE(sceneBytes(sandboxFolder() + "/extras/a.png"), QByteArray("the project's own"));
    QCOMPARE(sceneLevelPaths(m_scenes + "/s.zmr"),
             QStringList{sandboxFolder() + "/extras/a1.png"});
    QCOMPARE(sceneLevelPaths(m_scenes + "/t.zmr"),
             QStringList{sandboxFolder() + "/extras/a1.png"});
  }

  // A numbered sequence outside the project comes in whole, under its name.
  void gathersEveryFrameOfSequence() {
    for (int i = 1; i <= 3; ++i)
      writeScenePicture(m_outside + QString("/walk.%1.png").arg(i, 4, 10, QChar('0')));
    writeSceneUsing(m_scenes + "/s.zmr", {m_outside + "/walk..png"}, currentProject());
    showAndSelect(m_scenes, {"s.zmr"});
    selection()->collectAssets();
    QCOMPARE(asked(), QStringList{"One asset imported"});
    QCOMPARE(extras(), (QStringList{"walk.0001.png", "walk.0002.png", "walk.0003.png"}));
    QCOMPARE(sceneLevelPaths(m_scenes + "/s.zmr"),
             QStringList{sandboxFolder() + "/extras/walk..png"});
  }

  // "Abort" while the first of five scenes is handled: its count is told and
  // the other four are not touched.
  void abortStopsAfterCurrentScene() {
    QStringList names;
    QList<QByteArray> before;
    for (int i = 1; i <= 5; ++i) {
      const QString picture = m_outside + QString("/p%1.png").arg(i);
      writeScenePicture(picture);
      names << QString("s%1.zmr").arg(i);
      writeSceneUsing(m_scenes + "/" + names.last(), {picture}, currentProject());
      before << sceneBytes(m_scenes + "/" + names.last());
    }
    showAndSelect(m_scenes, names);
    int cancelledAt = -1;
    QTimer::singleShot(0, [&cancelledAt] {
      for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<RkGui::ProgressDialog *>(w))
          if (p->objectName() == "CollectAssetsProgress" && p->isVisible()) {
            QCOMPARE(p->labelText(), QString("Collecting assets..."));
            cancelledAt = p->value();
            p->cancel();
          }
    });
    selection()->collectAssets();
    QCOMPARE(cancelledAt, 1);
    QCOMPARE(asked(), QStringList{"One asset imported"});
    QVERIFY(sceneBytes(m_scenes + "/s1.zmr") != before[0]);
    for (int i = 1; i < 5; ++i) QCOMPARE(sceneBytes(m_scenes + "/" + names[i]), before[i]);
    QCOMPARE(extras(), QStringList{"p1.png"});
  }

  // A scene that cannot be read is reported as import reports it and counts
  // 0; the next scene is still collected.
  void unreadableSceneCountsZero() {
    writeScenePicture(m_outside + "/a.png");
    QVERIFY(QDir().mkpath(m_scenes));
    QFile bad(m_scenes + "/bad.zmr");
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not a scene at all");
    bad.close();
    writeSceneUsing(m_scenes + "/good.zmr", {m_outside + "/a.png"}, currentProject());

    showAndSelect(m_scenes, {"bad.zmr", "good.zmr"});
    selection()->collectAssets();
    const QStringList texts = asked();
    QCOMPARE(texts.size(), 2);
    QVERIFY2(texts[0].startsWith("Error loading scene " + m_scenes + "/bad.zmr"),
             qPrintable(texts[0]));
    QCOMPARE(texts[1], QString("One asset imported"));
  }

  // The copy cannot be made (the project's extras folder is a file): the
  // failure is told, the scene keeps its file, nothing is left half-copied.
  void copyFailureCountsZero() {
    writeScenePicture(m_outside + "/a.png");
    writeScenePicture(m_outside + "/b.png");
    writeSceneUsing(m_scenes + "/s.zmr", {m_outside + "/a.png", m_outside + "/b.png"},
                    currentProject());
    const QByteArray before = sceneBytes(m_scenes + "/s.zmr");
    QFile blocker(sandboxFolder() + "/extras");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    showAndSelect(m_scenes, {"s.zmr"});
    selection()->collectAssets();
    QVERIFY(QFile::remove(sandboxFolder() + "/extras"));
    const QStringList texts = asked();
    QCOMPARE(texts.size(), 2);
    QVERIFY2(texts[0].contains(m_scenes + "/s.zmr"), qPrintable(texts[0]));
    QCOMPARE(texts[1], QString("There are no assets to collect"));
    QCOMPARE(sceneBytes(m_scenes + "/s.zmr"), before);
  }

  // Three scenes of another project, one unreadable: its error, then the
  // count of the two brought into the current project's scenes.
  void importsScenesOfAnotherProject() {
    const QString other = fileBrowserHome()->files(QString("other%1").arg(m_serial));
    auto project        = std::make_shared<TProject>();
    QVERIFY(project->save(TFilePath(other + "/other.zmrproject")));
    project->load(TFilePath(other + "/other.zmrproject"));
    const QString name = QString("imp%1").arg(m_serial);
    writeSceneUsing(other + "/scenes/" + name + "a.zmr", {}, project);
    writeSceneUsing(other + "/scenes/" + name + "c.zmr", {}, project);
    QFile bad(other + "/scenes/" + name + "b.zmr");
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("garbage");
    bad.close();

    showAndSelect(other + "/scenes", {name + "a.zmr", name + "b.zmr", name + "c.zmr"});
    selection()->importScenes();
    const QStringList texts = asked();
    QCOMPARE(texts.size(), 2);
    QVERIFY2(texts[0].startsWith("Error loading scene " + other + "/scenes/" + name + "b.zmr"),
             qPrintable(texts[0]));
    QCOMPARE(texts[1], QString("2 scenes imported"));
    const QString scenes = sandboxFolder() + "/scenes/";
    QVERIFY(QFileInfo::exists(scenes + name + "a.zmr"));
    QVERIFY(QFileInfo::exists(scenes + name + "c.zmr"));
    QVERIFY(!QFileInfo::exists(scenes + name + "b.zmr"));
  }

  // A scene of the current project is saved again where it is.
  void importsSceneOfCurrentProjectInPlace() {
    writeSceneUsing(m_scenes + "/here.zmr", {}, currentProject());
    showAndSelect(m_scenes, {"here.zmr"});
    selection()->importScenes();
    QCOMPARE(asked(), QStringList{"One scene imported"});
    QVERIFY(QFileInfo::exists(m_scenes + "/here.zmr"));
    QCOMPARE(QDir(m_scenes).entryList(QStringList{"*.zmr"}), QStringList{"here.zmr"});
  }

  // The browser's export dialog is made once and then given the latest list.
  void exportScenesReusesOneDialog() {
    FileCommandRecorder recorder;
    FileCommandRecorder::Installed installed(recorder);
    writeSceneUsing(m_scenes + "/a.zmr", {}, currentProject());
    writeSceneUsing(m_scenes + "/b.zmr", {}, currentProject());
    showAndSelect(m_scenes, {"a.zmr"});
    selection()->exportScenes();
    m_browser->selectItems({TFilePath(m_scenes + "/a.zmr"), TFilePath(m_scenes + "/b.zmr")});
    selection()->exportScenes();
    QCOMPARE(recorder.calls,
             (QStringList{"createExportScenePopup " + m_scenes + "/a.zmr",
                          "setExportScenes " + m_scenes + "/a.zmr " + m_scenes + "/b.zmr"}));
    QCOMPARE(int(recorder.windows.size()), 1);
    QVERIFY(recorder.windows.front()->isVisible());
    // An empty path opens nothing.
    selection()->exportScene(TFilePath());
    QCOMPARE(recorder.calls.size(), 2);
    m_browser.reset();
  }

  void exportCurrentScene_data() {
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("dirty");
    QTest::addColumn<bool>("exported");
    QTest::newRow("untitled") << false << false << false;
    QTest::newRow("modified") << true << true << false;
    QTest::newRow("saved") << true << false << true;
  }
  // Only a saved, unmodified scene is exported, in a dialog of its own each
  // time; otherwise only the warning.
  void exportCurrentScene() {
    QFETCH(bool, saved);
    QFETCH(bool, dirty);
    QFETCH(bool, exported);
    FileCommandRecorder recorder;
    FileCommandRecorder::Installed installed(recorder);
    TSceneHandle *handle = TApp::instance()->getCurrentScene();
    KravoScene *scene    = new KravoScene();
    scene->setProject(currentProject());
    const QString path = m_scenes + "/current.zmr";
    if (saved) {
      QVERIFY(QDir().mkpath(m_scenes));
      scene->save(TFilePath(path));
    }
    handle->setScene(scene);
    handle->setDirtyFlag(dirty);

    for (int run = 0; run < 2; ++run)
      QVERIFY(CommandManager::instance()->execute("MI_ExportCurrentScene"));
    if (!exported) {
      QCOMPARE(asked(), (QStringList{"You must save the current scene first.",
                                     "You must save the current scene first."}));
      QVERIFY(recorder.calls.isEmpty());
    } else {
      QVERIFY(asked().isEmpty());
      QCOMPARE(recorder.calls, (QStringList{"createExportScenePopup " + path,
                                            "createExportScenePopup " + path}));
      QVERIFY(recorder.windows.back()->isVisible());
    }
    handle->setScene(new KravoScene());
    handle->setDirtyFlag(false);
  }
};

FILEBROWSER_TEST_MAIN(TstSceneCommands)
#include "tst_scenecommands.moc"
