// The document commands with the main window, offscreen: the Save Scene
// question, the recent-file menus, Revert Scene, and the start-up dialog's
// scene tiles, each run as the user runs them.

#include "scenedocsfixture.h"

#include "mainwindow.h"
#include "recentfiles.h"
#include "roompanelfactory.h"
#include "startuppopup.h"

#include "commandmanager.h"
#include "rkaction.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>

namespace {

RecentFiles *recent() { return RecentFiles::instance(); }

RkMenuAction *recentMenu(const char *id) {
  QAction *action = CommandManager::instance()->getAction(id);
  return action ? qobject_cast<RkMenuAction *>(action->menu()) : nullptr;
}

// The menu entry of the list index (the entries are numbered from 1).
QAction *recentEntry(const char *id, int index) {
  RkMenuAction *menu = recentMenu(id);
  if (!menu) return nullptr;
  const QString prefix = QString::number(index + 1) + ". ";
  for (QAction *action : menu->actions())
    if (action->text().startsWith(prefix)) return action;
  return nullptr;
}

bool isCommandEnabled(const char *id) {
  QAction *action = CommandManager::instance()->getAction(id);
  return action && action->isEnabled();
}

}  // namespace

class SceneDocsCommandsTest : public QObject {
  Q_OBJECT

  SceneDocsFixture m_env;
  MainWindow *m_window = nullptr;

  QString scene(const QString &name) const { return m_env.scenesFolder() + "/" + name; }

private slots:
  void initTestCase() {
    QVERIFY(m_env.setUp());
    RoomPanelFactory::install();
    m_window = new MainWindow();
    m_window->show();
  }

  void cleanupTestCase() { delete m_window; }

  void init() {
    RkGui::ScriptedAnswers::clear();
    QVERIFY(m_env.useSandbox());
    recent()->clearRecentFilesList(RecentFiles::Scene);
    recent()->clearRecentFilesList(RecentFiles::Level);
    Preferences::instance()->setValue(doNotShowPopupSaveScene, false, false);
  }

  // "Do not show again." counts whatever the answer, closing included; a
  // closed box saves nothing.
  void saveSceneQuestion_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("checked");
    QTest::newRow("closed") << 0 << false;
    QTest::newRow("closed, do not show again") << 0 << true;
    QTest::newRow("save scene only") << 1 << false;
    QTest::newRow("save all, do not show again") << 2 << true;
  }

  void saveSceneQuestion() {
    QFETCH(int, answer);
    QFETCH(bool, checked);
    const QString path = scene("question.zmr");
    SceneDocsFixture::writeScene(path);
    QVERIFY(IoCmd::loadScene(TFilePath(path), false, false));
    SceneDocsFixture::handle()->setDirtyFlag(true);
    QVERIFY(QFile::remove(path));

    RkGui::ScriptedAnswers::push(answer, checked);
    QVERIFY(CommandManager::instance()->execute("MI_SaveScene"));
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList{"This only saves scene data, not unsaved level changes. Did you want "
                         "to save only the scene, or save all?"});
    QCOMPARE(QFileInfo::exists(path), answer != 0);
    QCOMPARE(SceneDocsFixture::handle()->getDirtyFlag(), answer == 0);
    QCOMPARE(Preferences::instance()->getBoolValue(doNotShowPopupSaveScene), checked);

    // Asked again only when the box was not told to stay away.
    RkGui::ScriptedAnswers::clear();
    if (!checked) RkGui::ScriptedAnswers::push(0, false);
    QVERIFY(CommandManager::instance()->execute("MI_SaveScene"));
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), checked ? 0 : 1);
  }

  // File > Open Recent Scene File: the entry's scene is loaded after the
  // guard and goes to the front.
  void openRecentScene() {
    const QString a = scene("a.zmr"), b = scene("b.zmr");
    SceneDocsFixture::writeScene(a);
    SceneDocsFixture::writeScene(b);
    recent()->addFilePath(b, RecentFiles::Scene, "sandbox");
    recent()->addFilePath(a, RecentFiles::Scene, "sandbox");
    SceneDocsFixture::freshCurrentScene(true);

    QAction *entry = recentEntry("MI_OpenRecentScene", 1);
    QVERIFY(entry);
    QCOMPARE(entry->text(), "2. " + b);
    RkGui::ScriptedAnswers::push(3);  // Discard Changes
    entry->trigger();

    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), 1);
    QCOMPARE(SceneDocsFixture::scene()->getScenePath(), TFilePath(b));
    QVERIFY(!SceneDocsFixture::handle()->getDirtyFlag());
    QCOMPARE(recent()->getFilePath(0, RecentFiles::Scene), b);
    QCOMPARE(recent()->getFilePath(1, RecentFiles::Scene), a);
    QVERIFY(isCommandEnabled("MI_RevertScene"));
  }

  // A vanished scene is refused before the guard: the user's scene stays.
  void openRecentSceneThatVanished() {
    const QString gone = scene("gone.zmr"), a = scene("a.zmr");
    SceneDocsFixture::writeScene(a);
    recent()->addFilePath(gone, RecentFiles::Scene, "sandbox");
    recent()->addFilePath(a, RecentFiles::Scene, "sandbox");
    KravoScene *current = SceneDocsFixture::freshCurrentScene(true);

    QAction *entry = recentEntry("MI_OpenRecentScene", 1);
    QVERIFY(entry);
    entry->trigger();

    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());
    QCOMPARE(SceneDocsFixture::scene(), current);
    QVERIFY(SceneDocsFixture::handle()->getDirtyFlag());
    QCOMPARE(recent()->getFilePath(0, RecentFiles::Scene), gone);
  }

  void openRecentLevelThatFails() {
    const QString gone = m_env.sandboxFolder() + "/drawings/gone.pli";
    recent()->addFilePath(m_env.sandboxFolder() + "/drawings/other.pli", RecentFiles::Level);
    recent()->addFilePath(gone, RecentFiles::Level);
    recent()->addFilePath(m_env.sandboxFolder() + "/drawings/first.pli", RecentFiles::Level);
    SceneDocsFixture::freshCurrentScene(false);

    QAction *entry = recentEntry("MI_OpenRecentLevel", 1);
    QVERIFY(entry);
    entry->trigger();

    const QStringList asked = RkGui::ScriptedAnswers::askedTexts();
    QVERIFY(!asked.isEmpty());
    QCOMPARE(asked.last(), QString("It is not possible to load the %1 level.").arg(gone));
    QCOMPARE(recent()->getFilePath(0, RecentFiles::Level), gone);
  }

  void clearRecentLists() {
    recent()->addFilePath(scene("a.zmr"), RecentFiles::Scene, "sandbox");
    recent()->addFilePath("/l/a.pli", RecentFiles::Level);
    QVERIFY(CommandManager::instance()->execute("MI_ClearRecentScene"));
    QVERIFY(CommandManager::instance()->execute("MI_ClearRecentLevel"));
    QVERIFY(recent()->getFilesNameList(RecentFiles::Scene).isEmpty());
    QVERIFY(recent()->getFilesNameList(RecentFiles::Level).isEmpty());
  }

  // New Scene leaves nothing to revert to; a scene whose file went away
  // since it was loaded is named in the warning.
  void revertWithoutFile() {
    IoCmd::newScene();
    QVERIFY(!isCommandEnabled("MI_RevertScene"));

    const QString path = scene("deleted.zmr");
    SceneDocsFixture::writeScene(path);
    QVERIFY(IoCmd::loadScene(TFilePath(path), false, false));
    QVERIFY(isCommandEnabled("MI_RevertScene"));
    QVERIFY(QFile::remove(path));
    KravoScene *current = SceneDocsFixture::scene();
    SceneDocsFixture::handle()->setDirtyFlag(true);

    QVERIFY(CommandManager::instance()->execute("MI_RevertScene"));
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList{QString("The scene %1 doesn't exist.").arg(path)});
    QCOMPARE(SceneDocsFixture::scene(), current);
    QVERIFY(SceneDocsFixture::handle()->getDirtyFlag());
  }

  // Revert asks about unsaved changes and then reads the file again,
  // without another question.
  void revertModifiedScene_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("revert") << 1;
    QTest::newRow("cancel") << 2;
    QTest::newRow("closed") << 0;
  }

  void revertModifiedScene() {
    QFETCH(int, answer);
    const QString path = scene("revert.zmr");
    SceneDocsFixture::writeScene(path);
    QVERIFY(IoCmd::loadScene(TFilePath(path), false, false));
    KravoScene *loaded = SceneDocsFixture::scene();
    SceneDocsFixture::handle()->setDirtyFlag(true);

    RkGui::ScriptedAnswers::push(answer);
    QVERIFY(CommandManager::instance()->execute("MI_RevertScene"));
    const QStringList asked = RkGui::ScriptedAnswers::askedTexts();
    QCOMPARE(asked.size(), 1);
    QVERIFY(asked.first().startsWith("Revert: the current scene has been modified."));
    QCOMPARE(SceneDocsFixture::scene() != loaded, answer == 1);
    QCOMPARE(SceneDocsFixture::handle()->getDirtyFlag(), answer != 1);
    QCOMPARE(SceneDocsFixture::scene()->getScenePath(), TFilePath(path));
  }

  // The start-up dialog's tiles, clicked: the scene is loaded through the
  // document operations (which enable Revert Scene for a scene on disk).
  void startupSceneTile() {
    const QString a = scene("tile.zmr");
    SceneDocsFixture::writeScene(a);
    SceneDocsFixture::freshCurrentScene(false);
    CommandManager::instance()->enable("MI_RevertScene", false);
    StartupPopup popup;
    popup.show();
    QListWidget *list = popup.findChild<QListWidget *>("StartupScenesList");
    QVERIFY(list);
    QListWidgetItem *tile = nullptr;
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->data(Qt::UserRole).toString() == a) tile = list->item(i);
    QVERIFY(tile);
    list->scrollToItem(tile);
    const QPoint centre = list->visualItemRect(tile).center();
    QTest::mouseMove(list->viewport(), centre);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);

    QCOMPARE(SceneDocsFixture::scene()->getScenePath(), TFilePath(a));
    QVERIFY(isCommandEnabled("MI_RevertScene"));
    QCOMPARE(recent()->getFilePath(0, RecentFiles::Scene), a);
    QVERIFY(!popup.isVisible());
  }

  void startupRecentScene() {
    const QString a = scene("recent.zmr");
    SceneDocsFixture::writeScene(a);
    recent()->addFilePath(a, RecentFiles::Scene, "sandbox");
    SceneDocsFixture::freshCurrentScene(false);
    CommandManager::instance()->enable("MI_RevertScene", false);
    StartupPopup popup;
    popup.show();
    QLabel *label = nullptr;
    for (QLabel *candidate : popup.findChildren<QLabel *>("StartupLabel"))
      if (candidate->toolTip() == a) label = candidate;
    QVERIFY(label);
    QTest::mouseClick(label, Qt::LeftButton);

    QCOMPARE(SceneDocsFixture::scene()->getScenePath(), TFilePath(a));
    QVERIFY(isCommandEnabled("MI_RevertScene"));
    QVERIFY(!popup.isVisible());
  }
};

QTEST_MAIN(SceneDocsCommandsTest)
#include "tst_scenedocs_commands.moc"
