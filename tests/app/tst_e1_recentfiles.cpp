// The recent-files store: the lists, their file and the four submenus.

#include "commanddefinition.h"
#include "commandmanager.h"
#include "recentfiles.h"
#include "rkaction.h"
#include "tenv.h"

#include <QAction>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

class RecentFilesTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  QWidget m_owner;

  RecentFiles *store() const { return RecentFiles::instance(); }
  QString iniPath() const { return QDir(TEnv::getProfileDir()).filePath("RecentFiles.ini"); }

  static RkMenuAction *menu(const char *id) {
    QAction *action = CommandManager::instance()->getAction(id);
    return action ? qobject_cast<RkMenuAction *>(action->menu()) : nullptr;
  }

  static QStringList numbered(const QString &pattern, int from, int to) {
    QStringList list;
    for (int i = from; from <= to ? i <= to : i >= to; i += from <= to ? 1 : -1)
      list << pattern.arg(i);
    return list;
  }

  QStringList stored(const QString &key) const {
    QSettings settings(iniPath(), QSettings::IniFormat);
    return settings.value(key).toStringList();
  }

  QStringList listOf(RecentFiles::FileType type) const {
    QStringList list;
    for (int i = 0; !store()->getFilePath(i, type).isEmpty(); ++i)
      list << store()->getFilePath(i, type);
    return list;
  }

  // Writes the file by hand and loads it into the emptied store.
  void loadFrom(const QMap<QString, QStringList> &keys) {
    QFile::remove(iniPath());
    {
      QSettings settings(iniPath(), QSettings::IniFormat);
      for (auto it = keys.begin(); it != keys.end(); ++it) settings.setValue(it.key(), it.value());
    }
    store()->loadRecentFiles();
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    TEnv::setProfileDir(m_dir.filePath("profile"));
    const struct {
      const char *submenu, *clear;
    } commands[] = {{"MI_OpenRecentScene", "MI_ClearRecentScene"},
                    {"MI_OpenRecentLevel", "MI_ClearRecentLevel"},
                    {"MI_LoadRecentImage", "MI_ClearRecentImage"},
                    {"MI_OpenRecentProject", "MI_ClearRecentProject"}};
    for (const auto &c : commands) {
      createMenuAction(&m_owner, c.submenu, c.submenu, {}, QString(), true);
      createAction(&m_owner, c.clear, c.clear, QString(), QString(), MenuFileCommandType);
    }
  }

  // Every test starts from an empty store and no file.
  void init() {
    store()->clearAllRecentFilesList(false);
    store()->clearRecentFilesList(RecentFiles::Project);
    QVERIFY(QFile::remove(iniPath()));
  }

  // The eleventh distinct entry drops the oldest; the file holds the ten
  // newest, newest first, and a restart reads them back as they were.
  void keepsTenNewestAcrossRestart_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("key");
    QTest::newRow("scenes") << int(RecentFiles::Scene) << "Scenes";
    QTest::newRow("levels") << int(RecentFiles::Level) << "Levels";
    QTest::newRow("flipbook") << int(RecentFiles::Flip) << "FlipbookImages";
    QTest::newRow("projects") << int(RecentFiles::Project) << "Projects";
  }

  void keepsTenNewestAcrossRestart() {
    QFETCH(int, type);
    QFETCH(QString, key);
    const auto fileType = RecentFiles::FileType(type);
    for (int i = 1; i <= 12; ++i)
      store()->addFilePath(QString("/work/f%1").arg(i), fileType, QString("p%1").arg(i));

    const QStringList expected = numbered("/work/f%1", 12, 3);
    QCOMPARE(listOf(fileType), expected);
    QCOMPARE(stored(key), expected);
    if (fileType == RecentFiles::Scene) QCOMPARE(stored("SceneProjects"), numbered("p%1", 12, 3));

    // A restart: the file as this run left it, read by an empty store.
    QFile saved(iniPath());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray contents = saved.readAll();
    saved.close();
    init();
    QVERIFY(listOf(fileType).isEmpty());
    QFile restored(iniPath());
    QVERIFY(restored.open(QIODevice::WriteOnly));
    restored.write(contents);
    restored.close();
    store()->loadRecentFiles();
    QCOMPARE(listOf(fileType), expected);
    if (fileType == RecentFiles::Scene) {
      QCOMPARE(store()->getFileProject(0), QString("p12"));
      QCOMPARE(store()->getFileProject(9), QString("p3"));
    }
  }

  void addingAKnownSceneMovesItToTheFront() {
    for (int i = 1; i <= 4; ++i)
      store()->addFilePath(QString("/s/%1.zmr").arg(i), RecentFiles::Scene,
                           QString("old%1").arg(i));
    // Third in the list.
    store()->addFilePath("/s/2.zmr", RecentFiles::Scene, "new");
    QCOMPARE(listOf(RecentFiles::Scene),
             QStringList({"/s/2.zmr", "/s/4.zmr", "/s/3.zmr", "/s/1.zmr"}));
    QCOMPARE(store()->getFileProject(0), QString("new"));
    QCOMPARE(store()->getFileProject(1), QString("old4"));
    QCOMPARE(store()->getFileProject("/s/2.zmr"), QString("new"));
    QCOMPARE(store()->getFileProject("/s/3.zmr"), QString("old3"));
    // Exact texts: another spelling is another entry.
    QCOMPARE(store()->getFileProject("/S/3.zmr"), QString("-"));
    QCOMPARE(store()->getFileProject(4), QString("-"));
    QCOMPARE(store()->getFileProject(-1), QString("-"));
  }

  // Loading does not shorten a list; adding drops only index 10.
  void aLongHandWrittenListStaysLong() {
    loadFrom({{"Scenes", numbered("/s/%1.zmr", 1, 15)}});
    QCOMPARE(listOf(RecentFiles::Scene).size(), 15);
    for (int i = 0; i < 15; ++i) QCOMPARE(store()->getFileProject(i), QString("-"));

    store()->addFilePath("/s/new.zmr", RecentFiles::Scene, "p");
    QStringList expected = QStringList{"/s/new.zmr"} + numbered("/s/%1.zmr", 1, 15);
    expected.removeAt(10);
    QCOMPARE(listOf(RecentFiles::Scene), expected);
    QCOMPARE(store()->getFileProject(0), QString("p"));
    QCOMPARE(store()->getFileProject(14), QString("-"));
    QCOMPARE(store()->getFileProject(15), QString("-"));
  }

  void aSingleEntryIsAPlainString() {
    store()->addFilePath("/one, with comma.pli", RecentFiles::Level);
    QSettings settings(iniPath(), QSettings::IniFormat);
    QCOMPARE(settings.value("Levels").toString(), QString("/one, with comma.pli"));
    init();
    loadFrom({{"Levels", {"/one, with comma.pli"}}});
    QCOMPARE(listOf(RecentFiles::Level), QStringList{"/one, with comma.pli"});
  }

  void moveAndRemoveKeepProjectsBeside() {
    for (int i = 1; i <= 3; ++i)
      store()->addFilePath(QString("/s/%1.zmr").arg(i), RecentFiles::Scene, QString("p%1").arg(i));
    store()->moveFilePath(2, 0, RecentFiles::Scene);
    QCOMPARE(listOf(RecentFiles::Scene), QStringList({"/s/1.zmr", "/s/3.zmr", "/s/2.zmr"}));
    QCOMPARE(store()->getFileProject(0), QString("p1"));
    QCOMPARE(stored("Scenes"), listOf(RecentFiles::Scene));

    store()->removeFilePath(1, RecentFiles::Scene);
    QCOMPARE(listOf(RecentFiles::Scene), QStringList({"/s/1.zmr", "/s/2.zmr"}));
    QCOMPARE(store()->getFileProject(1), QString("p2"));
    QCOMPARE(stored("SceneProjects"), QStringList({"p1", "p2"}));

    // Indices outside the list change nothing.
    store()->moveFilePath(5, 0, RecentFiles::Scene);
    store()->moveFilePath(0, -1, RecentFiles::Scene);
    store()->removeFilePath(2, RecentFiles::Scene);
    store()->removeFilePath(-1, RecentFiles::Scene);
    QCOMPARE(listOf(RecentFiles::Scene), QStringList({"/s/1.zmr", "/s/2.zmr"}));
    QCOMPARE(store()->getFilePath(7, RecentFiles::Scene), QString());
  }

  void clearAllKeepsProjects() {
    store()->addFilePath("/s/a.zmr", RecentFiles::Scene, "p");
    store()->addFilePath("/l/a.pli", RecentFiles::Level);
    store()->addFilePath("/f/a.png", RecentFiles::Flip);
    store()->addFilePath("/projects/one", RecentFiles::Project);
    store()->clearAllRecentFilesList(false);
    // Not saved yet.
    QCOMPARE(stored("Levels"), QStringList{"/l/a.pli"});
    store()->clearAllRecentFilesList(true);
    QCOMPARE(stored("Levels"), QStringList());
    QCOMPARE(stored("Scenes"), QStringList());
    QVERIFY(listOf(RecentFiles::Scene).isEmpty());
    QVERIFY(listOf(RecentFiles::Flip).isEmpty());
    QCOMPARE(listOf(RecentFiles::Project), QStringList{"/projects/one"});
    QCOMPARE(stored("Projects"), QStringList{"/projects/one"});
  }

  void updateStuffPathLeavesProjects() {
    store()->addFilePath("/old/stuff/s.zmr", RecentFiles::Scene, "/old/stuff");
    store()->addFilePath("/old/stuff/l.pli", RecentFiles::Level);
    store()->addFilePath("/old/stuff/projects/p", RecentFiles::Project);
    store()->updateStuffPath("/old/stuff", "/new");
    QCOMPARE(listOf(RecentFiles::Scene), QStringList{"/new/s.zmr"});
    QCOMPARE(listOf(RecentFiles::Level), QStringList{"/new/l.pli"});
    QCOMPARE(listOf(RecentFiles::Project), QStringList{"/old/stuff/projects/p"});
    QCOMPARE(store()->getFileProject(0), QString("/old/stuff"));
    // An empty text to replace changes nothing.
    store()->updateStuffPath("", "/x");
    QCOMPARE(listOf(RecentFiles::Level), QStringList{"/new/l.pli"});
  }

  // A load of many levels writes the list once, when its outermost hold ends,
  // in the order the levels were added.
  void aHoldWritesOnceAtItsEnd() {
    RkMenuAction *levels = menu("MI_OpenRecentLevel");
    QVERIFY(levels);
    store()->clearRecentFilesList(RecentFiles::Level);
    {
      RecentFiles::SaveHold outer;
      {
        RecentFiles::SaveHold inner;
        store()->addFilePath("/l/a.pli", RecentFiles::Level);
      }
      store()->addFilePath("/l/b.pli", RecentFiles::Level);
      QCOMPARE(listOf(RecentFiles::Level), (QStringList{"/l/b.pli", "/l/a.pli"}));
      QCOMPARE(stored("Levels"), QStringList());
      QVERIFY(!levels->isEnabled());
    }
    QCOMPARE(stored("Levels"), (QStringList{"/l/b.pli", "/l/a.pli"}));
    QVERIFY(levels->isEnabled());
    QCOMPARE(levels->actions().first()->text(), QString("1. /l/b.pli"));
  }

  void submenusFollowTheLists() {
    RkMenuAction *scenes = menu("MI_OpenRecentScene");
    QVERIFY(scenes);
    store()->clearRecentFilesList(RecentFiles::Scene);
    QVERIFY(!scenes->isEnabled());
    QVERIFY(!scenes->menuAction()->isEnabled());

    store()->addFilePath("/s/a & b.zmr", RecentFiles::Scene, "p");
    QVERIFY(scenes->isEnabled());
    QVERIFY(scenes->menuAction()->isEnabled());
    QList<QAction *> entries = scenes->actions();
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries[0]->text(), QString("1. /s/a && b.zmr"));
    QVERIFY(entries[1]->isSeparator());
    QCOMPARE(entries[2], CommandManager::instance()->getAction("MI_ClearRecentScene"));

    // The entry's position is the list index the handlers read back.
    store()->addFilePath("/s/c.zmr", RecentFiles::Scene, "p");
    entries = scenes->actions();
    QCOMPARE(entries.size(), 4);
    QCOMPARE(entries[1]->text(), QString("2. /s/a && b.zmr"));
    entries[1]->trigger();
    QCOMPARE(scenes->getTriggeredActionIndex(), 1);
    QCOMPARE(store()->getFilePath(scenes->getTriggeredActionIndex(), RecentFiles::Scene),
             QString("/s/a & b.zmr"));

    store()->clearRecentFilesList(RecentFiles::Scene);
    QVERIFY(!scenes->isEnabled());
    QVERIFY(!scenes->menuAction()->isEnabled());
    QCOMPARE(stored("Scenes"), QStringList());
    QCOMPARE(store()->getFileProject(0), QString("-"));
  }

  void projectEntriesShowTheFolderName() {
    store()->addFilePath("/work/projects/first", RecentFiles::Project);
    store()->addFilePath("/work/projects/second", RecentFiles::Project);
    QCOMPARE(store()->getFilesNameList(RecentFiles::Project),
             QList<QString>({"/work/projects/second", "/work/projects/first"}));
    QList<QAction *> entries = menu("MI_OpenRecentProject")->actions();
    QCOMPARE(entries[0]->text(), QString("1. second"));
    QCOMPARE(entries[1]->text(), QString("2. first"));
    QCOMPARE(entries[3], CommandManager::instance()->getAction("MI_ClearRecentProject"));

    store()->addFilePath("/l/a.pli", RecentFiles::Level);
    QCOMPARE(store()->getFilesNameList(RecentFiles::Level), QList<QString>{"1. /l/a.pli"});
    QCOMPARE(menu("MI_OpenRecentLevel")->actions()[0]->text(), QString("1. /l/a.pli"));
  }

  void loadingFillsMissingProjectNames() {
    loadFrom({{"Scenes", {"/s/1.zmr", "/s/2.zmr", "/s/3.zmr"}},
              {"Levels", {"/l/1.pli"}},
              {"FlipbookImages", {"/f/1.png", "/f/2.png"}}});
    for (int i = 0; i < 3; ++i) QCOMPARE(store()->getFileProject(i), QString("-"));
    QCOMPARE(listOf(RecentFiles::Flip), QStringList({"/f/1.png", "/f/2.png"}));
    QVERIFY(listOf(RecentFiles::Project).isEmpty());
    QCOMPARE(menu("MI_LoadRecentImage")->actions().size(), 4);
    QVERIFY(!menu("MI_OpenRecentProject")->isEnabled());
  }

  void aMissingFileGivesEmptyLists() {
    store()->loadRecentFiles();
    for (auto type :
         {RecentFiles::Scene, RecentFiles::Level, RecentFiles::Flip, RecentFiles::Project})
      QVERIFY(listOf(type).isEmpty());
  }
};

QTEST_MAIN(RecentFilesTest)
#include "tst_e1_recentfiles.moc"
