#include "viewerfixture.h"

#include "cellselection.h"
#include "previewer.h"
#include "tframehandle.h"
#include "toutputproperties.h"
#include "tsceneproperties.h"
#include "tdoubleparam.h"
#include "tstageobject.h"
#include "tstageobjecttree.h"
#include "txsheet.h"

#include <QSignalSpy>

Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// A previewer that renders nothing and records what the viewer asks of it.
class RecordingPreviewer final : public Previewer {
public:
  std::vector<int> queued;
  std::vector<int> clearedFrames;
  int clearedAll = 0, unfinishedDropped = 0, updates = 0;

  void addFramesToRenderQueue(const std::vector<int> &frames) override {
    queued.insert(queued.end(), frames.begin(), frames.end());
  }
  void clear() override { ++clearedAll; }
  void clear(int frame) override { clearedFrames.push_back(frame); }
  void clearAllUnfinishedFrames() override { ++unfinishedDropped; }
  void update() override { ++updates; }
  bool hasListener(Previewer::Listener *l) const {
    return std::find(listeners().begin(), listeners().end(), l) != listeners().end();
  }
};

// A listener with nothing to show, for the refresh timer.
class StillListener final : public Previewer::Listener {
public:
  TRectD getPreviewRect() const override { return TRectD(); }
};

}  // namespace

class TestPreview : public QObject {
  Q_OBJECT

  SceneViewerFixture f;
  std::unique_ptr<RecordingPreviewer> m_camera, m_subcamera;
  TEnv::IntVar m_behavior{"ViewerPreviewBehavior", 0};

  KravoScene *scene() { return f.m_scene; }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    m_camera.reset(new RecordingPreviewer());
    m_subcamera.reset(new RecordingPreviewer());
    Previewer::install(m_camera.get(), m_subcamera.get());
    m_behavior = 0;
    TApp::instance()->getCurrentFrame()->setFrame(0);
  }
  void cleanup() {
    f.closeViewer();
    Previewer::install(nullptr, nullptr);
    m_camera.reset();
    m_subcamera.reset();
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  // The order in which a starting preview asks for frames: from the current
  // frame to the end of the range, then from its start.
  void queueOrder_data() {
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("r0");
    QTest::addColumn<int>("r1");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("frameCount");
    QTest::addColumn<std::vector<int>>("expected");
    QTest::newRow("range with step") << 15 << 10 << 20 << 2 << 30
                                     << std::vector<int>{15, 17, 19, 10, 12, 14};
    QTest::newRow("no range: whole scene") << 2 << 0 << -1 << 1 << 5
                                           << std::vector<int>{2, 3, 4, 0, 1};
    QTest::newRow("step 0 taken as 1") << 1 << 0 << 3 << 0 << 10
                                       << std::vector<int>{1, 2, 3, 0};
    QTest::newRow("negative step taken as 1") << 1 << 0 << 2 << -3 << 10
                                              << std::vector<int>{1, 2, 0};
    QTest::newRow("empty scene") << 0 << 0 << -1 << 1 << 0 << std::vector<int>{};
  }
  void queueOrder() {
    QFETCH(int, current);
    QFETCH(int, r0);
    QFETCH(int, r1);
    QFETCH(int, step);
    QFETCH(int, frameCount);
    QFETCH(std::vector<int>, expected);
    QCOMPARE(SceneViewer::previewQueueOrder(current, r0, r1, step, frameCount), expected);
  }

  // Behaviour 1 reads the scene's preview range; behaviour 2 the rows of
  // the cell selection (one row queues nothing); 0 queues nothing.
  void enablingQueuesByBehavior_data() {
    QTest::addColumn<int>("behavior");
    QTest::addColumn<int>("selR0");
    QTest::addColumn<int>("selR1");
    QTest::addColumn<std::vector<int>>("expected");
    QTest::newRow("behaviour 0") << 0 << 3 << 5 << std::vector<int>{};
    QTest::newRow("behaviour 1") << 1 << 3 << 5 << std::vector<int>{15, 17, 19, 10, 12, 14};
    QTest::newRow("behaviour 2") << 2 << 3 << 5 << std::vector<int>{3, 4, 5};
    QTest::newRow("behaviour 2, one row") << 2 << 4 << 4 << std::vector<int>{};
  }
  void enablingQueuesByBehavior() {
    QFETCH(int, behavior);
    QFETCH(int, selR0);
    QFETCH(int, selR1);
    QFETCH(std::vector<int>, expected);
    scene()->getProperties()->getPreviewProperties()->setRange(10, 20, 2);
    TApp::instance()->getCurrentFrame()->setFrame(15);
    TCellSelection selection(selR0, 0, selR1, 0);
    TApp::instance()->getCurrentSelection()->setSelection(&selection);
    m_behavior = behavior;

    SceneViewer *viewer = f.openViewer(QSize(200, 150), false);
    QSignalSpy toggled(viewer, &SceneViewer::previewToggled);
    viewer->enablePreview(SceneViewer::FULL_PREVIEW);
    TApp::instance()->getCurrentSelection()->setSelection(nullptr);

    QCOMPARE(m_camera->queued, expected);
    QVERIFY(m_camera->hasListener(viewer));
    QCOMPARE(m_camera->updates, 1);
    QVERIFY(m_subcamera->queued.empty());
    QCOMPARE(toggled.count(), 1);
  }

  // Switching between full and sub-camera preview moves the viewer to the
  // other previewer and drops the old one's unfinished frames; the same mode
  // again changes nothing.
  void switchingPreviewers() {
    SceneViewer *viewer = f.openViewer(QSize(200, 150), false);
    QSignalSpy toggled(viewer, &SceneViewer::previewToggled);
    viewer->enablePreview(SceneViewer::FULL_PREVIEW);
    viewer->enablePreview(SceneViewer::FULL_PREVIEW);
    QCOMPARE(toggled.count(), 1);

    viewer->enablePreview(SceneViewer::SUBCAMERA_PREVIEW);
    QVERIFY(!m_camera->hasListener(viewer));
    QCOMPARE(m_camera->unfinishedDropped, 1);
    QVERIFY(m_subcamera->hasListener(viewer));
    QCOMPARE(m_subcamera->unfinishedDropped, 0);

    viewer->enablePreview(SceneViewer::NO_PREVIEW);
    QVERIFY(!m_subcamera->hasListener(viewer));
    QCOMPARE(m_subcamera->unfinishedDropped, 1);
    QVERIFY(!viewer->isPreviewEnabled());
    QCOMPARE(toggled.count(), 3);
  }

  // A viewer that goes while a preview is on leaves no listener behind.
  void destroyedViewerUnregisters() {
    SceneViewer *viewer = f.openViewer(QSize(200, 150), false);
    viewer->enablePreview(SceneViewer::SUBCAMERA_PREVIEW);
    QVERIFY(m_subcamera->hasListener(viewer));
    f.closeViewer();
    QVERIFY(m_subcamera->listeners().empty());
  }

  // A preview switched on from level editing returns to the scene frame.
  void enablingLeavesLevelEditing() {
    TFrameHandle *frames = TApp::instance()->getCurrentFrame();
    frames->setFrame(4);
    frames->setFid(TFrameId(2));
    QVERIFY(frames->isEditingLevel());
    SceneViewer *viewer = f.openViewer(QSize(200, 150), false);
    viewer->enablePreview(SceneViewer::FULL_PREVIEW);
    QVERIFY(frames->isEditingScene());
    QCOMPARE(frames->getFrame(), 4);
  }

  // The previewer's notices reach the panel as previewStatusChanged.
  void renderNoticesSignalStatus() {
    SceneViewer *viewer = f.openViewer(QSize(200, 150), false);
    QSignalSpy status(viewer, &SceneViewer::previewStatusChanged);
    viewer->onRenderStarted(3);
    QCOMPARE(status.count(), 1);
    viewer->onRenderCompleted(3);
    QCOMPARE(status.count(), 2);
    viewer->onPreviewUpdate();
    QCOMPARE(status.count(), 3);
  }

  // The preview rectangle follows the camera: moved one inch right, the
  // visible part of its picture moves 120 camera pixels left; raised to
  // twice its distance, the same view sees half as many camera pixels.
  void previewRectFollowsTheCamera() {
    SceneViewer *viewer = f.openViewer(QSize(200, 150), false);
    viewer->resize(200, 150);
    TXsheet *xsh          = scene()->getXsheet();
    TStageObject *camera  = xsh->getStageObject(xsh->getStageObjectTree()->getCurrentCameraId());
    const TRectD before   = viewer->getPreviewRect();
    QVERIFY(before.getLx() > 0 && before.getLy() > 0);

    camera->getParam(TStageObject::T_X)->setDefaultValue(1);
    xsh->getStageObjectTree()->invalidateAll();
    const TRectD moved = viewer->getPreviewRect();
    QVERIFY(std::abs(moved.x0 - (before.x0 - 120)) < 1e-6);
    QVERIFY(std::abs(moved.y0 - before.y0) < 1e-6);
    QVERIFY(std::abs(moved.getLx() - before.getLx()) < 1e-6);

    camera->getParam(TStageObject::T_X)->setDefaultValue(0);
    camera->getParam(TStageObject::T_Z)->setDefaultValue(1000);
    xsh->getStageObjectTree()->invalidateAll();
    const TRectD raised = viewer->getPreviewRect();
    QVERIFY(std::abs(raised.getLx() - before.getLx() / 2) < 1e-6);
    QVERIFY(std::abs(raised.getLy() - before.getLy() / 2) < 1e-6);
  }

  // Regenerating clears the previewer of the mode shown: all its frames, or
  // the current frame only.
  void regenerating() {
    SceneViewer *viewer = f.openViewer(QSize(200, 150), false);
    TApp::instance()->getCurrentFrame()->setFrame(6);
    viewer->enablePreview(SceneViewer::SUBCAMERA_PREVIEW);
    viewer->regeneratePreview();
    viewer->regeneratePreviewFrame();
    QCOMPARE(m_subcamera->clearedAll, 1);
    QCOMPARE(m_subcamera->clearedFrames, std::vector<int>{6});
    QCOMPARE(m_camera->clearedAll, 0);
  }

  // Freezing asks the next repaint for a still and shows the forbidden
  // cursor; unfreezing drops the still. A preview switched on while frozen
  // unfreezes first and tells the panel.
  void freezing() {
    SceneViewer *viewer = f.openViewer(QSize(200, 150), false);
    viewer->freeze(true);
    QCOMPARE(viewer->m_freezedStatus, SceneViewer::UPDATE_FREEZED);
    QCOMPARE(viewer->cursor().shape(), Qt::ForbiddenCursor);

    viewer->m_viewGrabImage  = TRaster32P(4, 4);
    viewer->m_freezedStatus  = SceneViewer::NORMAL_FREEZED;
    QSignalSpy frozen(viewer, &SceneViewer::freezeStateChanged);
    viewer->enablePreview(SceneViewer::FULL_PREVIEW);
    QCOMPARE(viewer->m_freezedStatus, SceneViewer::NO_FREEZED);
    QVERIFY(!viewer->m_viewGrabImage);
    QCOMPARE(frozen.count(), 1);
    QCOMPARE(frozen.at(0).at(0).toBool(), false);
  }

  // Visual settings that look the same are taken without a repaint need;
  // the new ones are kept either way.
  void settingVisual() {
    SceneViewer *viewer = f.openViewer(QSize(200, 150), false);
    ImagePainter::VisualSettings settings;
    settings.m_colorMask = ImagePainter::RedChannel;
    viewer->setVisual(settings);
    QCOMPARE(viewer->m_visualSettings.m_colorMask, int(ImagePainter::RedChannel));
  }

  // Suspending stops the renders of both previewers; clearing all drops
  // and refreshes both.
  void suspendingAndClearingAll() {
    Previewer::suspendRendering(true);
    QVERIFY(Previewer::isRenderingSuspended());
    QCOMPARE(m_camera->unfinishedDropped, 1);
    QCOMPARE(m_subcamera->unfinishedDropped, 1);
    Previewer::suspendRendering(false);
    QVERIFY(!Previewer::isRenderingSuspended());
    QCOMPARE(m_camera->unfinishedDropped, 1);
    Previewer::clearAll();
    for (RecordingPreviewer *p : {m_camera.get(), m_subcamera.get()}) {
      QCOMPARE(p->clearedAll, 1);
      QCOMPARE(p->updates, 1);
    }
  }

  // Many refresh requests in a row refresh the previewer once, after the
  // view settles; a listener registered with no previewer refreshes none.
  void timedRefresh() {
    StillListener listener;
    m_camera->addListener(&listener);
    for (int i = 0; i < 5; ++i) listener.requestTimedRefresh();
    QCOMPARE(m_camera->updates, 0);
    QTRY_COMPARE(m_camera->updates, 1);
    QTest::qWait(2 * Previewer::Listener::kPreviewerRefreshDelayMs);
    QCOMPARE(m_camera->updates, 1);
    QCOMPARE(m_subcamera->updates, 0);
    m_camera->removeListener(&listener);
  }
};

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
