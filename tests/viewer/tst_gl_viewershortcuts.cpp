// The viewer's zoom, fit, flip and reset keys pressed in the main window as
// the program builds it: over the focused viewer each one acts on that
// viewer, as its operation does, and the status bar says nothing; with no
// viewer focused the command says that it works in a viewer.

#include "viewerfixture.h"
#include "viewerpanelhooks.h"
#include "viewerstatefixture.h"

#include "../rooms/roomtestsupport.h"
#include "commandmanager.h"
#include "mainwindow.h"
#include "statusbar.h"
#include "ttool.h"
#include "toolhandle.h"

#include <QApplication>

#include <functional>
#include <memory>

using ViewerOperation = std::function<void(SceneViewer *)>;
Q_DECLARE_METATYPE(ViewerOperation)

class ViewerShortcutsTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<MainWindow> m_window;
  SceneViewer *m_viewer = nullptr;

  StatusBar *statusBar() const { return qobject_cast<StatusBar *>(m_window->statusBar()); }

private slots:
  void initTestCase() {
    QVERIFY(setUpRoomTestProfile(m_dir));
    ViewerPanelHooks::install();
    RkGui::ScriptedAnswers::setInteractive(false);
    qApp->installEventFilter(TApp::instance());
    m_window.reset(new MainWindow());
    QVERIFY(giveViewShortcuts());
    CommandManager::instance()->execute("T_Hand");
    m_window->resize(1000, 700);
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    const QList<SceneViewer *> viewers = m_window->findChildren<SceneViewer *>();
    for (SceneViewer *viewer : viewers)
      if (viewer->isVisible()) m_viewer = viewer;
    QVERIFY(m_viewer);
    QTRY_VERIFY(m_viewer->context());
    QVERIFY(statusBar());
  }
  void cleanupTestCase() {
    m_window.reset();
    qApp->removeEventFilter(TApp::instance());
    RkGui::ScriptedAnswers::resetInteractive();
    TEnv::setProfileDir(QString());
  }

  void keysActOnTheFocusedViewer_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<ViewerOperation>("operation");
    QTest::newRow("zoom in") << int(Qt::Key_Plus) << 0
                             << ViewerOperation([](SceneViewer *v) { v->zoomQt(true, false); });
    QTest::newRow("zoom out") << int(Qt::Key_Minus) << 0
                              << ViewerOperation([](SceneViewer *v) { v->zoomQt(false, false); });
    QTest::newRow("fit") << int(Qt::Key_9) << int(Qt::AltModifier)
                         << ViewerOperation([](SceneViewer *v) { v->fitToCamera(); });
    QTest::newRow("view reset") << int(Qt::Key_0) << int(Qt::AltModifier)
                                << ViewerOperation([](SceneViewer *v) { v->resetSceneViewer(); });
    QTest::newRow("zoom reset") << int(Qt::Key_Z) << int(Qt::ShiftModifier)
                                << ViewerOperation([](SceneViewer *v) { v->resetZoom(); });
    QTest::newRow("flip x") << int(Qt::Key_H) << int(Qt::ShiftModifier)
                            << ViewerOperation([](SceneViewer *v) { v->flipX(); });
    QTest::newRow("flip y") << int(Qt::Key_V) << int(Qt::ShiftModifier)
                            << ViewerOperation([](SceneViewer *v) { v->flipY(); });
    QTest::newRow("rotation reset") << int(Qt::Key_R) << int(Qt::ShiftModifier)
                                    << ViewerOperation([](SceneViewer *v) { v->resetRotation(); });
    QTest::newRow("position reset") << int(Qt::Key_P) << int(Qt::ShiftModifier)
                                    << ViewerOperation([](SceneViewer *v) { v->resetPosition(); });
  }
  void keysActOnTheFocusedViewer() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(ViewerOperation, operation);
    moveViewAway(m_viewer);
    const QString away = viewStateText(m_viewer);
    operation(m_viewer);
    const QString expected = viewStateText(m_viewer);
    QVERIFY(expected != away);

    moveViewAway(m_viewer);
    m_viewer->setFocus();
    QTRY_VERIFY(m_viewer->hasFocus());
    statusBar()->clearMessage();
    QTest::keyClick(m_viewer, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(viewStateText(m_viewer), expected);
    QCOMPARE(statusBar()->currentMessage(), QString());
  }

  // Elsewhere the key runs the command, which has nothing to act on.
  void keysElsewhereSayWhatTheyNeed() {
    moveViewAway(m_viewer);
    const QString away = viewStateText(m_viewer);
    m_window->setFocus();
    QTRY_VERIFY(m_window->hasFocus());
    statusBar()->clearMessage();
    QTest::keyClick(m_window.get(), Qt::Key_Plus);
    QCOMPARE(statusBar()->currentMessage(),
             QString("Zoom In works in a viewer: click in a viewer first."));
    QCOMPARE(viewStateText(m_viewer), away);
  }
};

QTEST_MAIN(ViewerShortcutsTest)
#include "tst_gl_viewershortcuts.moc"
