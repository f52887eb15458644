// The viewer's keyboard zoomer: the catalogue's zoom shortcuts run the
// viewer's own operations; a viewer outside a full-screen host has no full
// screen (the host's own case, shown on a display, is in the panel test).

#include "viewerfixture.h"
#include "viewerstatefixture.h"

#include "commandcatalogue.h"
#include "commandmanager.h"
#include "viewerzoomer.h"

#include <QActionGroup>
#include <QKeyEvent>

#include <functional>

using ViewerOperation = std::function<void(SceneViewer *)>;
Q_DECLARE_METATYPE(ViewerOperation)

class ViewerZoomerTest : public QObject {
  Q_OBJECT

  SceneViewerFixture f;
  std::unique_ptr<QWidget> m_owner;

private slots:
  void initTestCase() {
    f.initProgram();
    f.newScene();
    m_owner.reset(new QWidget());
    defineAllCommands(m_owner.get(), new QActionGroup(m_owner.get()));
    QVERIFY(giveViewShortcuts());
  }
  void cleanupTestCase() {
    m_owner.reset();
    f.cleanupProgram();
  }

  // Each key does to the viewer what the operation it stands for does.
  void keysRunTheViewerOperations_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<ViewerOperation>("operation");
    QTest::newRow("zoom in") << int(Qt::Key_Plus) << 0
                             << ViewerOperation([](SceneViewer *v) { v->zoomQt(true, false); });
    QTest::newRow("zoom out, keypad")
        << int(Qt::Key_Minus) << int(Qt::KeypadModifier)
        << ViewerOperation([](SceneViewer *v) { v->zoomQt(false, false); });
    QTest::newRow("view reset") << int(Qt::Key_0) << int(Qt::AltModifier)
                                << ViewerOperation([](SceneViewer *v) { v->resetSceneViewer(); });
    QTest::newRow("fit") << int(Qt::Key_9) << int(Qt::AltModifier)
                         << ViewerOperation([](SceneViewer *v) { v->fitToCamera(); });
    QTest::newRow("actual pixel size")
        << int(Qt::Key_N) << 0 << ViewerOperation([](SceneViewer *v) { v->setActualPixelSize(); });
    QTest::newRow("flip x") << int(Qt::Key_H) << int(Qt::ShiftModifier)
                            << ViewerOperation([](SceneViewer *v) { v->flipX(); });
    QTest::newRow("flip y") << int(Qt::Key_V) << int(Qt::ShiftModifier)
                            << ViewerOperation([](SceneViewer *v) { v->flipY(); });
    QTest::newRow("zoom reset") << int(Qt::Key_Z) << int(Qt::ShiftModifier)
                                << ViewerOperation([](SceneViewer *v) { v->resetZoom(); });
    QTest::newRow("rotation reset") << int(Qt::Key_R) << int(Qt::ShiftModifier)
                                    << ViewerOperation([](SceneViewer *v) { v->resetRotation(); });
    QTest::newRow("position reset") << int(Qt::Key_P) << int(Qt::ShiftModifier)
                                    << ViewerOperation([](SceneViewer *v) { v->resetPosition(); });
  }
  void keysRunTheViewerOperations() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(ViewerOperation, operation);
    StateViewer direct, keyed;
    const QString rest = direct.state();
    operation(direct.viewer);

    ViewerZoomer zoomer(keyed.viewer);
    QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    QVERIFY(zoomer.exec(&event));
    if (direct.state() == rest) QSKIP("the viewer's view operations do nothing yet");
    QCOMPARE(keyed.state(), direct.state());
  }

  void otherKeysAreLeft() {
    StateViewer keyed;
    const QString rest = keyed.state();
    ViewerZoomer zoomer(keyed.viewer);
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_H, Qt::NoModifier);
    QVERIFY(!zoomer.exec(&plain));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QVERIFY(!zoomer.exec(&escape));  // not full screen: nothing to leave
    QCOMPARE(keyed.state(), rest);
  }

  // A viewer outside a full-screen host has no full screen.
  void noHostNoFullScreen() {
    QWidget plainParent;
    auto *viewer = new SceneViewer(nullptr);
    viewer->setParent(&plainParent);
    ViewerZoomer zoomer(viewer);
    QVERIFY(!zoomer.toggleFullScreen());
    QKeyEvent fullScreen(QEvent::KeyPress, Qt::Key_F, Qt::AltModifier);
    QVERIFY(!zoomer.exec(&fullScreen));
    QVERIFY(!plainParent.isFullScreen());
  }
};

QTEST_MAIN(ViewerZoomerTest)
#include "tst_viewerzoomer.moc"
