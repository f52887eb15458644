#include "filesizelimit.h"
#include "kravofolder.h"
#include "kravoscene.h"
#include "tcamera.h"
#include "toutputproperties.h"
#include "tsceneproperties.h"
#include "tstageobjectid.h"
#include "tstageobjecttree.h"
#include "txsheet.h"
#include "tenv.h"
#include "texception.h"
#include "tfilepath.h"
#include "tproject.h"

#include <QtTest>

#include <memory>

namespace {

QByteArray readFile(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &data) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

QString message(const TException &e) { return QString::fromStdWString(e.getMessage()); }

class Recorder : public TProjectManager::Listener {
public:
  int switched = 0, changed = 0;
  void onProjectSwitched() override { ++switched; }
  void onProjectChanged() override { ++changed; }
};

}  // namespace

class ProjectTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> m_dir;

  QString path(const QString &relative) const { return m_dir->filePath(relative); }
  TFilePath fp(const QString &relative) const { return TFilePath(path(relative)); }

  // A project at <root>/<name>/<name>.zmrproject with one folder outside
  // it, one inside a sub-folder and one that depends on the scene.
  TFilePath makeProject(const QString &root, const QString &name) {
    TProject project;
    project.setFolder("drawings", fp("shared/drawings"));
    project.setFolder("inputs", TFilePath("sub/in"));
    project.setFolder("extras", TFilePath("$scenefolder/extras"));
    const TFilePath projectPath = fp(root + "/" + name + "/" + name + ".zmrproject");
    if (!project.save(projectPath)) return TFilePath();
    return projectPath;
  }

  TProject loaded(const TFilePath &projectPath) {
    TProject project;
    project.load(projectPath);
    return project;
  }

private slots:
  void init() {
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    QVERIFY(TEnv::setArgPathValue("QUILBOROOT", path("stuff").toStdString()));
    QVERIFY(TEnv::setArgPathValue("QUILBOPROJECTS", path("projects").toStdString()));
    TEnv::setProfileDir(path("profile"));
  }

  void cleanup() {
    for (const auto &item : TEnv::getSystemPathMap()) TEnv::setArgPathValue(item.first, "");
    TEnv::setProfileDir(QString());
    TFilePath::setFilePathProperties(true, false, 1);
    m_dir.reset();
  }

  // Standard folders --------------------------------------------------------

  void standardFolders() {
    const QString stuff = path("stuff"), me = path("profile");
    QCOMPARE(KravoFolder::getLibraryFolder(), TFilePath(stuff + "/library"));
    QCOMPARE(KravoFolder::getCacheRootFolder(), TFilePath(stuff + "/cache"));
    QCOMPARE(KravoFolder::getStudioPaletteFolder(), TFilePath(stuff + "/studiopalette"));
    QCOMPARE(KravoFolder::getFxPresetFolder(), TFilePath(stuff + "/fxs"));
    QCOMPARE(KravoFolder::getPluginsFolder(), TFilePath(stuff + "/plugins"));
    QCOMPARE(KravoFolder::getProfileFolder(), TFilePath(stuff + "/profiles"));
    QCOMPARE(KravoFolder::getCrashReportFolder(), TFilePath(stuff + "/profiles/crashrpt"));
    QCOMPARE(KravoFolder::getMyModuleDir(), TFilePath(me));
    QCOMPARE(KravoFolder::getMyFavoritesFolder(), TFilePath(me + "/favorites"));
    QCOMPARE(KravoFolder::getMyPalettesDir(), TFilePath(me + "/palettes"));
    QCOMPARE(KravoFolder::getMyRoomsDir(), TFilePath(me + "/layouts/Default"));
    QCOMPARE(KravoFolder::getMyReslistPath(false), TFilePath(me + "/reslist.txt"));
    QCOMPARE(KravoFolder::getMyReslistPath(true), TFilePath(me + "/cleanupreslist.txt"));
    QCOMPARE(KravoFolder::getReslistPath(false), TFilePath(stuff + "/config/reslist.txt"));
    QCOMPARE(KravoFolder::getReslistPath(true), TFilePath(stuff + "/config/cleanupreslist.txt"));

    // Templates stay with the stuff folder wherever the profiles go.
    QVERIFY(TEnv::setArgPathValue("QUILBOPROFILES", path("elsewhere").toStdString()));
    QCOMPARE(KravoFolder::getTemplateModuleDir(),
             TFilePath(stuff + "/profiles/layouts/settings"));
    QCOMPARE(KravoFolder::getTemplateRoomsDir(),
             TFilePath(stuff + "/profiles/layouts/rooms/Default"));
    QCOMPARE(KravoFolder::getProfileFolder(), TFilePath(path("elsewhere")));
  }

  void undefinedFoldersAreEmpty() {
    const QByteArray root = qgetenv("QUILBOROOT");
    qunsetenv("QUILBOROOT");
    TEnv::setArgPathValue("QUILBOROOT", "");
    TEnv::setFallbackStuffDir(QString());
    QVERIFY(TEnv::getStuffDir().isEmpty());
    // Never a path relative to the working folder.
    QVERIFY(KravoFolder::getLibraryFolder().isEmpty());
    QVERIFY(KravoFolder::getPluginsFolder().isEmpty());
    QVERIFY(KravoFolder::getTemplateModuleDir().isEmpty());
    QVERIFY(KravoFolder::getTemplateRoomsDir().isEmpty());
    QVERIFY(KravoFolder::getReslistPath(false).isEmpty());
    TEnv::resetFallbackStuffDir();
    if (!root.isEmpty()) qputenv("QUILBOROOT", root);
  }

  void moduleFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("mine");
    QTest::addColumn<bool>("shipped");
    QTest::addColumn<QString>("expected");  // "mine", "shipped" or "" (refused)
    QTest::newRow("user's copy first") << "mainwindow.ini" << true << true << "mine";
    QTest::newRow("template when the user has none") << "mainwindow.ini" << false << true
                                                     << "shipped";
    QTest::newRow("user's place when neither") << "mainwindow.ini" << false << false << "mine";
    QTest::newRow("sub-path") << "shortcutpresets/a.ini" << false << true << "shipped";
    QTest::newRow("climbing out") << "../../secret.ini" << false << false << "";
    QTest::newRow("climbing out of a sub-path") << "a/../../secret.ini" << false << false << "";
    QTest::newRow("absolute") << "/etc/passwd" << false << false << "";
    QTest::newRow("empty") << "" << false << false << "";
  }

  void moduleFile() {
    QFETCH(QString, name);
    QFETCH(bool, mine);
    QFETCH(bool, shipped);
    QFETCH(QString, expected);
    const QString myFile      = path("profile/") + name;
    const QString shippedFile = path("stuff/profiles/layouts/settings/") + name;
    if (mine) QVERIFY(writeFile(myFile, "mine"));
    if (shipped) QVERIFY(writeFile(shippedFile, "shipped"));

    const TFilePath result = KravoFolder::getModuleFile(name);
    if (expected.isEmpty())
      QVERIFY(result.isEmpty());
    else
      QCOMPARE(result, TFilePath(expected == "mine" ? myFile : shippedFile));
  }

  void roomsFile() {
    const QString shipped = path("stuff/profiles/layouts/rooms/Default/layouts.txt");
    QVERIFY(writeFile(shipped, "room1.ini\n"));
    QCOMPARE(KravoFolder::getRoomsFile("layouts.txt"), TFilePath(shipped));
    const QString mine = path("profile/layouts/Default/layouts.txt");
    QVERIFY(writeFile(mine, "room1.ini\n"));
    QCOMPARE(KravoFolder::getRoomsFile(TFilePath("layouts.txt")), TFilePath(mine));
    QVERIFY(KravoFolder::getRoomsFile("../../../layouts.txt").isEmpty());
  }

  // Projects ----------------------------------------------------------------

  void saveLoadRoundTrip() {
    TProject project;
    QVERIFY(!project.isLoaded());
    QVERIFY(project.setFolder("drawings", fp("shared/drawings")));
    QVERIFY(project.setFolder("inputs", TFilePath("sub/in")));
    QVERIFY(project.setFolder("extras", TFilePath("$scenefolder/extras")));
    QVERIFY(project.setFolder("project", fp("elsewhere/a.zmr")));
    project.setUseSubScenePath(true);
    project.getFilePathProperties() = FilePathProperties{false, true, 3};

    const TFilePath projectPath = fp("Film One/Film One.zmrproject");
    QVERIFY(project.save(projectPath));
    QVERIFY(project.isLoaded());
    QCOMPARE(project.getProjectPath(), projectPath);
    QVERIFY(!QFile::exists(path("Film One/Film One.zmrproject.tmp")));

    TProject back = loaded(projectPath);
    QVERIFY(back.isLoaded());
    QCOMPARE(back.getName(), QString("Film One"));
    QCOMPARE(back.getProjectFolder(), fp("Film One"));
    QCOMPARE(back.getFolderCount(), project.getFolderCount());
    for (int i = 0; i < project.getFolderCount(); ++i) {
      QCOMPARE(back.getFolderName(i), project.getFolderName(i));
      QCOMPARE(back.getFolder(i), project.getFolder(i));
    }
    QVERIFY(back.getUseSubScenePath());
    QVERIFY(back.getFilePathProperties() == (FilePathProperties{false, true, 3}));

    // The folders that live inside the project folder are made with it.
    QVERIFY(QFileInfo(path("Film One/scenes")).isDir());
    QVERIFY(QFileInfo(path("Film One/sub/in")).isDir());
    QVERIFY(!QFileInfo(path("shared/drawings")).exists());
    QVERIFY(!QFileInfo(path("Film One/$scenefolder")).exists());
  }

  void standardFoldersComeFirst() {
    TProject project;
    const std::vector<std::string> names = TProjectManager::instance()->getFolderNames();
    QCOMPARE(names, (std::vector<std::string>{"scenes", "drawings", "palettes", "extras",
                                              "inputs"}));
    QCOMPARE(project.getFolderName(TProject::Scenes), std::string("scenes"));
    QCOMPARE(project.getFolderName(TProject::Drawings), std::string("drawings"));
    QCOMPARE(project.getFolderName(TProject::Palettes), std::string("palettes"));
    QCOMPARE(project.getFolderName(TProject::Extras), std::string("extras"));
    QCOMPARE(project.getFolderName(TProject::Inputs), std::string("inputs"));
  }

  void folders() {
    const TFilePath projectPath = makeProject("projects", "proj");
    QVERIFY(!projectPath.isEmpty());
    const TProject project = loaded(projectPath);
    const QString proj     = path("projects/proj");

    QCOMPARE(project.getFolder(TProject::Scenes), TFilePath("+scenes"));
    QCOMPARE(project.getFolder("scenes", true), TFilePath(proj + "/scenes"));
    QCOMPARE(project.getScenesPath(), TFilePath(proj + "/scenes"));
    QCOMPARE(project.getFolder(TProject::Drawings), fp("shared/drawings"));
    QCOMPARE(project.getFolder("inputs"), TFilePath("sub/in"));
    QCOMPARE(project.getFolder("inputs", true), TFilePath(proj + "/sub/in"));
    QVERIFY(project.getFolder("nosuchfolder").isEmpty());

    QVERIFY(project.isConstantFolder(TProject::Drawings));
    QVERIFY(project.isConstantFolder(TProject::Inputs));
    QVERIFY(!project.isConstantFolder(TProject::Extras));

    QCOMPARE(project.getFolderIndexFromPath(TFilePath(proj + "/scenes")), int(TProject::Scenes));
    QCOMPARE(project.getFolderIndexFromPath(fp("shared/drawings")), int(TProject::Drawings));
    QCOMPARE(project.getFolderIndexFromPath(TFilePath(proj + "/sub/in")), int(TProject::Inputs));
    QCOMPARE(project.getFolderIndexFromPath(TFilePath("+palettes")), int(TProject::Palettes));
    QCOMPARE(project.getFolderIndexFromPath(TFilePath(proj + "/sub")), -1);
    QCOMPARE(project.getFolderIndexFromPath(TFilePath(proj)), -1);
  }

  void setFolderRules_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("stored");  // as getFolder(name) gives it back
    QTest::newRow("own alias is the default") << "scenes" << "+scenes" << true << "+scenes";
    QTest::newRow("empty is the default") << "scenes" << "" << true << "+scenes";
    QTest::newRow("below own alias") << "scenes" << "+scenes/shots" << true << "scenes/shots";
    QTest::newRow("another folder's alias") << "scenes" << "+extras/s" << true << "+extras/s";
    QTest::newRow("relative inside") << "scenes" << "a/../b" << true << "b";
    QTest::newRow("relative leaving the project") << "scenes" << "../b" << false << "+scenes";
    QTest::newRow("new folder") << "project" << "/x/a.zmr" << true << "/x/a.zmr";
    QTest::newRow("name with a slash") << "a/b" << "x" << false << "";
    QTest::newRow("name climbing") << ".." << "x" << false << "";
  }

  void setFolderRules() {
    QFETCH(QString, name);
    QFETCH(QString, path);
    QFETCH(bool, accepted);
    QFETCH(QString, stored);
    TProject project;
    QCOMPARE(project.setFolder(name.toStdString(), TFilePath(path)), accepted);
    QCOMPARE(project.getFolder(name.toStdString()), TFilePath(stored));
  }

  void decode_data() {
    QTest::addColumn<QString>("coded");
    QTest::addColumn<QString>("decoded");  // "=" for unchanged; "@/" starts in the temp dir
    QTest::newRow("scene in scenes") << "+scenes/x.zmr" << "@/projects/proj/scenes/x.zmr";
    QTest::newRow("the folder itself") << "+scenes" << "@/projects/proj/scenes";
    QTest::newRow("absolute folder") << "+drawings/a/b.pli" << "@/shared/drawings/a/b.pli";
    QTest::newRow("relative folder") << "+inputs/f.png" << "@/projects/proj/sub/in/f.png";
    QTest::newRow("scene folder variable") << "+extras/x.png" << "$scenefolder/extras/x.png";
    QTest::newRow("dots kept inside") << "+scenes/a/../b.zmr" << "@/projects/proj/scenes/b.zmr";
    QTest::newRow("dots climbing out") << "+scenes/../../../etc/passwd" << "=";
    QTest::newRow("dots climbing to a sibling") << "+scenes/../palettes/p.qsd" << "=";
    QTest::newRow("unknown alias") << "+nosuchfolder/x.zmr" << "=";
    QTest::newRow("relative path") << "rel/x.zmr" << "@/projects/proj/rel/x.zmr";
    QTest::newRow("relative climbing out") << "../x.zmr" << "=";
    QTest::newRow("absolute path") << "/abs/x.zmr" << "=";
    QTest::newRow("scene variable") << "$scenefolder/x.pli" << "=";
  }

  void decode() {
    QFETCH(QString, coded);
    QFETCH(QString, decoded);
    const TFilePath projectPath = makeProject("projects", "proj");
    QVERIFY(!projectPath.isEmpty());
    const TProject project = loaded(projectPath);
    QString expected = decoded == "=" ? coded : decoded;
    if (expected.startsWith("@/")) expected.replace(0, 1, m_dir->path());
    QCOMPARE(project.decode(TFilePath(coded)), TFilePath(expected));
  }

  void aliasLoopDecodesToNothing() {
    TProject project;
    QVERIFY(project.setFolder("scenes", TFilePath("+drawings")));
    QVERIFY(project.setFolder("drawings", TFilePath("+scenes")));
    QVERIFY(project.save(fp("loop/loop.zmrproject")));
    QCOMPARE(project.decode(TFilePath("+scenes/x.zmr")), TFilePath("+scenes/x.zmr"));
    QCOMPARE(project.getFolderIndexFromPath(fp("loop/scenes")), -1);
  }

  void unsavedProjectKeepsAliases() {
    TProject project;
    QCOMPARE(project.decode(TFilePath("+scenes/x.zmr")), TFilePath("+scenes/x.zmr"));
    QCOMPARE(project.decode(TFilePath("rel/x.zmr")), TFilePath("rel/x.zmr"));
    QVERIFY(project.getName().isEmpty());
  }

  void damagedProjectFile_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("truncated") << QByteArray("<?xml version=\"1.0\"?>\n"
                                             "<quilboProject version=\"1\">"
                                             "<folders><folder name=\"scenes\" pa");
    QTest::newRow("other document") << QByteArray("<html><body/></html>");
    static const char garbage[] = "\x00\x01\xff\xfe not xml at all";
    QTest::newRow("garbage") << QByteArray(garbage, sizeof(garbage) - 1);
  }

  void damagedProjectFile() {
    QFETCH(QByteArray, content);
    const TFilePath good = makeProject("projects", "proj");
    QVERIFY(!good.isEmpty());
    TProject project = loaded(good);

    const QString bad = path("bad/bad.zmrproject");
    QVERIFY(writeFile(bad, content));
    try {
      project.load(TFilePath(bad));
      QFAIL("a damaged project file was read");
    } catch (const TException &e) {
      QVERIFY2(message(e).contains(bad), qPrintable(message(e)));
    }
    // The project is still the one read before.
    QCOMPARE(project.getProjectPath(), good);
    QCOMPARE(project.getFolder(TProject::Drawings), fp("shared/drawings"));
  }

  void missingProjectFile() {
    TProject project;
    const QString missing = path("nowhere/nowhere.zmrproject");
    try {
      project.load(TFilePath(missing));
      QFAIL("a missing project file was read");
    } catch (const TException &e) {
      QVERIFY2(message(e).contains(missing), qPrintable(message(e)));
    }
    QVERIFY(!project.isLoaded());
  }

  void failedSaveKeepsTheFormerFile() {
    // The write fails after the former file was found there (a full disk;
    // here a file size limit).
    const QString file      = path("full/full.zmrproject");
    const QByteArray before = "<quilboProject version=\"1\"/>";
    QVERIFY(writeFile(file, before));
    TProject project;
    {
      FileSizeLimit limit(0);
      QVERIFY(!project.save(TFilePath(file)));
    }
    QVERIFY(!project.isLoaded());
    QCOMPARE(readFile(file), before);
  }

  // The longest name a file takes still leaves room for the file written
  // aside before it replaces the project.
  void theLongestNameSaves() {
    const QString name = QString(243, 'x');
    const QString file = path(name + "/" + name + ".zmrproject");
    QVERIFY(writeFile(file, "<quilboProject version=\"1\"/>"));
    TProject project;
    QVERIFY(project.save(TFilePath(file)));
    QVERIFY(readFile(file).contains("quilboProject"));
  }

  // Project manager ---------------------------------------------------------

  void sandbox() {
    TProjectManager *pm = TProjectManager::instance();
    const TFilePath folder = fp("projects/sandbox");
    QCOMPARE(pm->getSandboxProjectFolder(), folder);
    QVERIFY(!pm->isProject(folder));
    QVERIFY(pm->createSandboxIfNeeded());
    QVERIFY(pm->isProject(folder));
    const TFilePath projectPath = fp("projects/sandbox/sandbox.zmrproject");
    QCOMPARE(pm->projectFolderToProjectPath(folder), projectPath);
    QVERIFY(QFileInfo(path("projects/sandbox/scenes")).isDir());

    std::shared_ptr<TProject> current = pm->getCurrentProject();
    QVERIFY(current);
    QVERIFY(current->isLoaded());
    QCOMPARE(pm->getCurrentProjectPath(), projectPath);
    QCOMPARE(current->getName(), QString("sandbox"));

    // An existing sandbox is left as it is.
    current->setUseSubScenePath(true);
    QVERIFY(current->save());
    QVERIFY(pm->createSandboxIfNeeded());
    QVERIFY(loaded(projectPath).getUseSubScenePath());
  }

  void switchingProjects() {
    TProjectManager *pm = TProjectManager::instance();
    QVERIFY(pm->createSandboxIfNeeded());
    TProject custom;
    custom.getFilePathProperties() = FilePathProperties{false, true, 0};
    const TFilePath projectPath    = fp("projects/film/film.zmrproject");
    QVERIFY(custom.save(projectPath));

    Recorder recorder;
    pm->addListener(&recorder);
    QVERIFY(pm->setCurrentProjectPath(projectPath));
    QCOMPARE(recorder.switched, 1);
    QCOMPARE(pm->getCurrentProjectPath(), projectPath);
    QCOMPARE(pm->getCurrentProject()->getName(), QString("film"));
    QVERIFY(!TFilePath::useStandard());
    QVERIFY(TFilePath::acceptNonAlphabetSuffix());
    QCOMPARE(TFilePath::letterCountForSuffix(), 0);
    // Remembered for the next run.
    QCOMPARE(QString::fromStdString(TEnv::StringVar("CurrentProjectPath").getValue()),
             projectPath.getQString());

    // A damaged project is refused and changes nothing.
    const QString bad = path("projects/bad/bad.zmrproject");
    QVERIFY(writeFile(bad, "<quilboProject><folders>"));
    QVERIFY(!pm->setCurrentProjectPath(TFilePath(bad)));
    QCOMPARE(recorder.switched, 1);
    QCOMPARE(pm->getCurrentProjectPath(), projectPath);

    pm->notifyProjectChanged();
    QCOMPARE(recorder.changed, 1);
    pm->removeListener(&recorder);
    pm->notifyProjectChanged();
    QCOMPARE(recorder.changed, 1);
  }

  void damagedCurrentProjectFallsBackToTheSandbox() {
    TProjectManager *pm = TProjectManager::instance();
    QVERIFY(pm->createSandboxIfNeeded());
    const QString bad = path("projects/bad/bad.zmrproject");
    QVERIFY(writeFile(bad, "not a project"));
    TEnv::StringVar("CurrentProjectPath") = bad.toStdString();
    QCOMPARE(pm->getCurrentProjectPath(), fp("projects/sandbox/sandbox.zmrproject"));
    QVERIFY(pm->getCurrentProject()->isLoaded());
  }

  void damagedSandboxIsNeverOverwritten() {
    TProjectManager *pm     = TProjectManager::instance();
    const QString sandbox   = path("projects/sandbox/sandbox.zmrproject");
    const QByteArray broken = "<quilboProject><folders><folder";
    QVERIFY(writeFile(sandbox, broken));
    QVERIFY(pm->createSandboxIfNeeded());

    std::shared_ptr<TProject> current = pm->getCurrentProject();
    QVERIFY(current);
    QVERIFY(!current->isLoaded());
    QCOMPARE(current->getProjectPath(), TFilePath(sandbox));
    QCOMPARE(current->decode(TFilePath("+scenes/a.zmr")), fp("projects/sandbox/scenes/a.zmr"));
    QVERIFY(!current->save());
    QCOMPARE(readFile(sandbox), broken);
  }

  void sceneProject_data() {
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QString>("project");  // "" for none
    QTest::newRow("in scenes") << "@/projects/proj/scenes/a.zmr" << "proj";
    QTest::newRow("deep inside") << "@/projects/proj/scenes/x/y/a.zmr" << "proj";
    QTest::newRow("beside the project file") << "@/projects/proj/a.zmr" << "proj";
    QTest::newRow("outside any project") << "@/loose/a.zmr" << "";
    QTest::newRow("in the projects root") << "@/projects/a.zmr" << "";
    QTest::newRow("alias of the current project") << "+scenes/a.zmr" << "sandbox";
    QTest::newRow("relative") << "a.zmr" << "";
  }

  void sceneProject() {
    QFETCH(QString, scene);
    QFETCH(QString, project);
    TProjectManager *pm = TProjectManager::instance();
    QVERIFY(pm->createSandboxIfNeeded());
    QVERIFY(!makeProject("projects", "proj").isEmpty());
    if (scene.startsWith("@/")) scene.replace(0, 1, m_dir->path());

    std::shared_ptr<TProject> found = pm->loadSceneProject(TFilePath(scene));
    if (project.isEmpty()) {
      QVERIFY(!found);
      return;
    }
    QVERIFY(found);
    QVERIFY(found->isLoaded());
    QCOMPARE(found->getName(), project);
    if (project == "sandbox") QCOMPARE(found, pm->getCurrentProject());
  }

  // Save Default Settings writes the template a new scene of the project
  // starts from; a damaged one leaves the defaults.
  void newSceneStartsFromTheTemplate_data() {
    QTest::addColumn<bool>("damaged");
    QTest::newRow("template") << false;
    QTest::newRow("damaged template") << true;
  }
  void newSceneStartsFromTheTemplate() {
    QFETCH(bool, damaged);
    TProjectManager *pm = TProjectManager::instance();
    QVERIFY(pm->createSandboxIfNeeded());
    const TFilePath projectPath = makeProject("projects", "film");
    QVERIFY(pm->setCurrentProjectPath(projectPath));

    {
      KravoScene shot;
      shot.setScenePath(fp("projects/film/scenes/shot.zmr"));
      // The second camera is the current one.
      TStageObjectTree *tree = shot.getTopXsheet()->getStageObjectTree();
      tree->getStageObject(TStageObjectId::CameraId(1), true);
      tree->setCurrentCameraId(TStageObjectId::CameraId(1));
      TCamera *camera = shot.getCurrentCamera();
      camera->setRes(TDimension(1280, 720));
      camera->setSize(TDimensionD(1280 / 120.0, 720 / 120.0), false, false);
      shot.getProperties()->setBgColor(TPixel32(1, 2, 3));
      shot.getProperties()->getOutputProperties()->setPath(TFilePath("+outputs/shot.mp4"));
      pm->saveTemplate(&shot);
    }
    const QString templatePath = pm->getTemplatePath().getQString();
    QCOMPARE(templatePath, path("projects/film/scene_template.zmr"));
    if (damaged) QVERIFY(writeFile(templatePath, readFile(templatePath).left(120)));

    KravoScene scene;
    const TDimension defaultRes = scene.getCurrentCamera()->getRes();
    pm->initializeScene(&scene);
    QCOMPARE(scene.getProject()->getProjectPath(), projectPath);
    const TCamera *camera = scene.getCurrentCamera();
    if (damaged) {
      QCOMPARE(camera->getRes(), defaultRes);
      QCOMPARE(scene.getProperties()->getBgColor(), TSceneProperties().getBgColor());
      return;
    }
    QCOMPARE(scene.getTopXsheet()->getStageObjectTree()->getCurrentCameraId(),
             TStageObjectId::CameraId(1));
    QCOMPARE(camera->getRes(), TDimension(1280, 720));
    QCOMPARE(camera->getSize().lx, 1280 / 120.0);
    QCOMPARE(scene.getProperties()->getBgColor(), TPixel32(1, 2, 3));
    // The template's format, under the new scene's own name.
    QCOMPARE(scene.getProperties()->getOutputProperties()->getPath(),
             TFilePath("+outputs/untitled.mp4"));
  }

  // A new project takes the current project's scene settings: its scenes
  // start as those of the current project do, looking through its camera.
  void newProjectTakesTheSceneSettings() {
    TProjectManager *pm = TProjectManager::instance();
    QVERIFY(pm->createSandboxIfNeeded());
    QVERIFY(pm->setCurrentProjectPath(makeProject("projects", "film")));
    {
      KravoScene shot;
      TStageObjectTree *tree = shot.getTopXsheet()->getStageObjectTree();
      tree->getStageObject(TStageObjectId::CameraId(1), true);
      tree->setCurrentCameraId(TStageObjectId::CameraId(1));
      shot.getCurrentCamera()->setRes(TDimension(1280, 720));
      shot.getProperties()->setBgColor(TPixel32(1, 2, 3));
      shot.getProperties()->setMarkers(5, 1);
      pm->saveTemplate(&shot);
    }
    // Without a template a project has the defaults.
    QCOMPARE(TProject().getSceneProperties().getBgColor(), TSceneProperties().getBgColor());

    TProject next;
    next.setSceneProperties(pm->getCurrentProject()->getSceneProperties());
    const TFilePath nextPath = fp("projects/next/next.zmrproject");
    QVERIFY(next.save(nextPath));
    QVERIFY(QFile::exists(path("projects/next/scene_template.zmr")));
    QCOMPARE(loaded(nextPath).getSceneProperties().getBgColor(), TPixel32(1, 2, 3));

    QVERIFY(pm->setCurrentProjectPath(nextPath));
    KravoScene scene;
    pm->initializeScene(&scene);
    QCOMPARE(scene.getProperties()->getBgColor(), TPixel32(1, 2, 3));
    int distance = 0, offset = 0;
    scene.getProperties()->getMarkers(distance, offset);
    QCOMPARE(distance, 5);
    QCOMPARE(offset, 1);
    QCOMPARE(scene.getCurrentCamera()->getRes(), TDimension(1280, 720));
  }

  void projectLookups() {
    TProjectManager *pm = TProjectManager::instance();
    const TFilePath proj = makeProject("projects", "proj");
    QCOMPARE(pm->getProjectPathByName("proj"), proj);
    QVERIFY(pm->getProjectPathByName("missing").isEmpty());
    QVERIFY(pm->getProjectPathByName("../projects/proj").isEmpty());
    QCOMPARE(pm->getProjectPathByProjectFolder(fp("projects/proj")), proj);
    QVERIFY(pm->getProjectPathByProjectFolder(fp("projects")).isEmpty());

    // A renamed folder keeps its project file.
    QVERIFY(QDir().rename(path("projects/proj"), path("projects/renamed")));
    QVERIFY(pm->isProject(fp("projects/renamed")));
    QCOMPARE(pm->projectFolderToProjectPath(fp("projects/renamed")),
             fp("projects/renamed/proj.zmrproject"));
    QCOMPARE(pm->projectFolderToProjectPath(fp("projects/new")),
             fp("projects/new/new.zmrproject"));

    // Projects under version control are found by name too.
    const TFilePath svnProject = makeProject("svn", "versioned");
    pm->addSVNProjectsRoot(fp("svn"));
    pm->addSVNProjectsRoot(fp("svn"));
    QCOMPARE(pm->getProjectPathByName("versioned"), svnProject);
    const std::vector<TFilePath> roots = pm->getProjectsRoots();
    QCOMPARE(int(std::count(roots.begin(), roots.end(), fp("svn"))), 1);
    QCOMPARE(roots.front(), fp("projects"));
  }
};

QTEST_GUILESS_MAIN(ProjectTest)
#include "tst_project.moc"
