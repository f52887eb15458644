// The scene viewer's context menu: when it opens, for which viewer, and that
// one menu of any viewer is open at a time.

#include "viewerkeysfixture.h"

#include "sceneviewercontextmenu.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QTimer>

#include <functional>

class ViewerContextMenuTest : public QObject {
  Q_OBJECT

  ViewerKeysFixture f;

  static TApp *app() { return TApp::instance(); }

  // Right-clicks the viewer; while the menu is up, runs whileOpen and then
  // closes it. Returns the viewer the menu that came up was built for (null
  // when none came up).
  SceneViewer *rightClick(SceneViewer *viewer,
                          const std::function<void(SceneViewerContextMenu *)> &whileOpen = {}) {
    SceneViewer *shownFor = nullptr;
    QTimer timer;
    timer.setInterval(0);
    connect(&timer, &QTimer::timeout, [&]() {
      auto *menu = qobject_cast<SceneViewerContextMenu *>(QApplication::activePopupWidget());
      if (!menu) return;
      timer.stop();
      shownFor = menu->getViewer();
      if (whileOpen) whileOpen(menu);
      menu->close();
    });
    timer.start();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(40, 30),
                            viewer->mapToGlobal(QPoint(40, 30)));
    QCoreApplication::sendEvent(viewer, &event);
    // A menu that never came up leaves the timer running.
    timer.stop();
    return shownFor;
  }
  static int menusAlive() {
    int count = 0;
    for (QWidget *widget : QApplication::allWidgets())
      if (qobject_cast<SceneViewerContextMenu *>(widget)) ++count;
    return count;
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void cleanupTestCase() {
    f.dropTool();
    f.cleanupProgram();
  }
  void init() {
    f.newSceneWithTool();
    QVERIFY(f.openViewer(QSize(400, 300), false));
  }
  void cleanup() { f.closeViewer(); }

  // A right click opens the viewer's menu; it is deleted once closed.
  void rightClickOpensTheViewersMenu() {
    QCOMPARE(rightClick(f.m_viewer), f.m_viewer);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(menusAlive(), 0);
    // And again: the menu that was open no longer counts.
    QCOMPARE(rightClick(f.m_viewer), f.m_viewer);
  }

  // While one viewer's menu is open, no viewer opens another.
  void oneMenuAtATime() {
    ImageUtils::FullScreenWidget otherHost;
    auto *other = new SceneViewer(&otherHost);
    otherHost.setWidget(other);
    int menusWhileOpen = -1;
    QCOMPARE(rightClick(f.m_viewer,
                        [&](SceneViewerContextMenu *) {
                          for (SceneViewer *viewer : {other, f.m_viewer}) {
                            QContextMenuEvent again(QContextMenuEvent::Mouse, QPoint(10, 10),
                                                    QPoint(10, 10));
                            QCoreApplication::sendEvent(viewer, &again);
                          }
                          menusWhileOpen = menusAlive();
                        }),
             f.m_viewer);
    QCOMPARE(menusWhileOpen, 1);
    // Closed, the other viewer's menu opens again.
    QCOMPARE(rightClick(other), other);
  }

  // No menu in the locator's viewer, in a frozen viewer, or during a pen
  // stroke.
  void whenNoMenuOpens_data() {
    QTest::addColumn<int>("state");
    QTest::newRow("locator") << 0;
    QTest::newRow("frozen") << 1;
    QTest::newRow("pen stroke") << 2;
  }
  void whenNoMenuOpens() {
    QFETCH(int, state);
    if (state == 0) f.m_viewer->setIsLocator();
    if (state == 1) f.m_viewer->m_freezedStatus = SceneViewer::NORMAL_FREEZED;
    if (state == 2) f.m_viewer->m_tabletEvent = true;
    QCOMPARE(rightClick(f.m_viewer), nullptr);
    QCOMPARE(menusAlive(), 0);
  }

  // A level with vanishing points lets the menu offer the perspective grids.
  void vanishingPointsOfferPerspectiveGrids() {
    TXshSimpleLevel *level = new TXshSimpleLevel(L"A");
    TXshLevelP holder(level);
    app()->getCurrentLevel()->setLevel(level);
    QVERIFY(rightClick(f.m_viewer));
    QVERIFY(!f.m_viewer->m_canShowPerspectiveGrids);
    level->getProperties()->setVanishingPoints({TPointD(0, 100)});
    QVERIFY(rightClick(f.m_viewer));
    QVERIFY(f.m_viewer->m_canShowPerspectiveGrids);
    app()->getCurrentLevel()->setLevel(nullptr);
  }
};

QTEST_MAIN(ViewerContextMenuTest)
#include "tst_viewercontextmenu.moc"
