// The File menu of the main window on a real display: Save Scene on an
// untitled scene asks where to save, writes the file, clears the "*" of the
// title and heads the recent scenes; Load Scene opens in the project's
// scenes folder and loads what is chosen there. A screenshot of the window
// after the load goes to filemenu.png beside the test program.

#include "scenedocsfixture.h"

#include "filebrowser.h"
#include "filebrowserhooks.h"
#include "mainwindow.h"
#include "recentfiles.h"
#include "roompanelfactory.h"

#include "commandmanager.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

namespace {

QAction *entryIn(QMenu *menu, QAction *command) {
  for (QAction *entry : menu->actions()) {
    if (entry == command) return entry;
    if (entry->menu())
      if (QAction *found = entryIn(entry->menu(), command)) return found;
  }
  return nullptr;
}

// The entry of the main window's File menu (or one of its submenus) that
// runs the command.
QAction *fileMenuEntry(QWidget *window, const char *id) {
  QAction *command = CommandManager::instance()->getAction(id);
  for (QMenuBar *bar : window->findChildren<QMenuBar *>())
    for (QAction *menuAction : bar->actions()) {
      QMenu *menu = menuAction->menu();
      if (menu && menu->title().remove('&') == "File") return entryIn(menu, command);
    }
  return nullptr;
}

QWidget *topLevelTitled(const QString &title) {
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (widget->windowTitle() == title) return widget;
  return nullptr;
}

}  // namespace

class FileMenuTest : public QObject {
  Q_OBJECT

  SceneDocsFixture m_env;
  MainWindow *m_window = nullptr;

private slots:
  void initTestCase() {
    QVERIFY(m_env.setUp());
    FileBrowser::installHooks();
    RoomPanelFactory::install();
    // Every question is answered by the test: nothing may wait for a person.
    RkGui::ScriptedAnswers::setInteractive(false);
    // The main window's room holds the viewer, whose context loads the GL
    // driver: it stays until the leak check at exit.
    m_window = new MainWindow();
    m_window->resize(1200, 800);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
  }

  void cleanupTestCase() {
    delete m_window;
    RkGui::ScriptedAnswers::resetInteractive();
  }

  void init() { RkGui::ScriptedAnswers::clear(); }

  void saveSceneOnAnUntitledScene() {
    IoCmd::newScene();
    SceneDocsFixture::handle()->setDirtyFlag(true);
    QVERIFY(m_window->windowTitle().endsWith("Untitled*"));
    Preferences::instance()->setValue(doNotShowPopupSaveScene, false, false);

    QAction *save = fileMenuEntry(m_window, "MI_SaveScene");
    QVERIFY(save);
    RkGui::ScriptedAnswers::push(1);  // Save Scene Only
    RkGui::ScriptedAnswers::pushText("shot");
    save->trigger();

    const QStringList asked = RkGui::ScriptedAnswers::askedTexts();
    QCOMPARE(asked.size(), 2);
    QVERIFY(asked[0].startsWith("This only saves scene data"));
    QCOMPARE(asked[1], QString("Save Scene"));
    const QString path = m_env.scenesFolder() + "/shot.zmr";
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(!SceneDocsFixture::handle()->getDirtyFlag());
    QVERIFY2(m_window->windowTitle().endsWith("shot"), qPrintable(m_window->windowTitle()));
    QCOMPARE(RecentFiles::instance()->getFilePath(0, RecentFiles::Scene), path);
  }

  void loadSceneFromTheScenesFolder() {
    const QString path = m_env.scenesFolder() + "/shot.zmr";
    QVERIFY(QFileInfo::exists(path));
    IoCmd::newScene();
    QVERIFY(SceneDocsFixture::scene()->isUntitled());

    QAction *load = fileMenuEntry(m_window, "MI_LoadScene");
    QVERIFY(load);
    // A plain name: found only in the folder the dialog opens in.
    RkGui::ScriptedAnswers::pushText("shot.zmr");
    load->trigger();

    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList{"Load Scene"});
    QCOMPARE(SceneDocsFixture::scene()->getScenePath(), TFilePath(path));
    QVERIFY(!SceneDocsFixture::handle()->getDirtyFlag());
    QWidget *dialog = topLevelTitled("Load Scene");
    QVERIFY(dialog);
    FileBrowserWidget *browser = dialog->findChild<FileBrowserWidget *>("FileBrowserPopupBrowser");
    QVERIFY(browser);
    QCOMPARE(browser->getFolder(), TFilePath(m_env.scenesFolder()));

    QTest::qWait(200);
    const QImage shot = m_window->screen()
                            ->grabWindow(m_window->winId())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    QVERIFY(shot.save(QCoreApplication::applicationDirPath() + "/filemenu.png"));
    QVERIFY(m_window->windowTitle().endsWith("shot"));
  }
};

QTEST_MAIN(FileMenuTest)
#include "tst_gl_filemenu.moc"
