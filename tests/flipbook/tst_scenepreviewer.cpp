// The scene previewers: frames rendered on workers reach the listeners on the
// GUI thread (never a removed one), rasters are kept by frame and settings,
// suspending and clearing cancel the frame under way, edits drop the frames
// and render them again once the edits stop, and the rendered frames save as
// a numbered sequence off the GUI thread.

#include "scenepreviewer.h"

#include "dialogs.h"
#include "kravoscene.h"
#include "progressdialog.h"
#include "tapp.h"
#include "tcamera.h"
#include "toutputproperties.h"
#include "trasterfx.h"
#include "trendersettings.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcell.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <QRegularExpression>

#include <atomic>
#include <numeric>

namespace {

// What the test fxs saw, shared by every fx the builder makes.
struct FxLog {
  std::atomic<int> m_computed{0}, m_running{0}, m_returned{0};
  std::atomic<bool> m_sawCancel{false};
  std::atomic<int> m_version{0};
  TPointD m_tilePos;
};
FxLog *g_log = nullptr;

// Paints the tile red = 10 x row, green = the version of the scene.
class RowColourFx final : public TRasterFx {
  int m_version;

public:
  explicit RowColourFx(int version) : m_version(version) {}

protected:
  void doCompute(TTile &tile, double frame, const TRenderSettings &) override {
    TRaster32P(tile.getRaster())->fill(TPixel32(int(frame) * 10, m_version, 0, 255));
    g_log->m_tilePos = tile.m_pos;
    ++g_log->m_computed;
  }
};

// Many columns, checking the cancel flag between them; 20 s uncancelled.
class SlowFx final : public TRasterFx {
protected:
  void doCompute(TTile &, double, const TRenderSettings &info) override {
    ++g_log->m_running;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000) {
      if (info.m_isCanceled && *info.m_isCanceled) {
        g_log->m_sawCancel = true;
        break;
      }
      QThread::msleep(2);  // one column's work
    }
    ++g_log->m_returned;
  }
};

class RecordingListener final : public Previewer::Listener {
public:
  std::vector<int> m_started, m_completed, m_failed;
  int m_updates       = 0;
  bool m_offGuiThread = false;

  TRectD getPreviewRect() const override { return TRectD(-100, -100, 100, 100); }
  void check() {
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) m_offGuiThread = true;
  }
  void onRenderStarted(int frame) override {
    check();
    m_started.push_back(frame);
  }
  void onRenderCompleted(int frame) override {
    check();
    m_completed.push_back(frame);
  }
  void onRenderFailed(int frame) override { m_failed.push_back(frame); }
  void onPreviewUpdate() override { ++m_updates; }
};

}  // namespace

class TestScenePreviewer : public QObject {
  Q_OBJECT

  FxLog m_log;
  bool m_slow = false;
  KravoScene *m_scene = nullptr;

  static Previewer *camera() { return Previewer::instance(false); }
  static Previewer *subcamera() { return Previewer::instance(true); }

  // A scene of frameCount rows (one raster column) and a 40 x 20 camera.
  void newScene(int frameCount) {
    TApp *app = TApp::instance();
    m_scene   = new KravoScene();
    m_scene->getCurrentCamera()->setRes(TDimension(40, 20));
    TXshSimpleLevel *sl = m_scene->createNewLevel(OVL_XSHLEVEL, L"A")->getSimpleLevel();
    for (int f = 1; f <= frameCount; ++f) {
      sl->setFrame(TFrameId(f), TRasterImageP(new TRasterImage(TRaster32P(4, 4))));
      m_scene->getXsheet()->setCell(f - 1, 0, TXshCell(sl, TFrameId(f)));
    }
    app->getCurrentScene()->setScene(m_scene);
    camera()->update();
    subcamera()->update();
  }

  static std::vector<unsigned char> status(Previewer *previewer) {
    return *previewer->getProgressBarStatus();
  }

  static QStringList warnings() { return RkGui::ScriptedAnswers::askedTexts(); }

  static RkGui::ProgressDialog *saveProgress() {
    for (QWidget *widget : QApplication::topLevelWidgets())
      if (widget->objectName() == "SavePreviewedFramesProgress")
        return qobject_cast<RkGui::ProgressDialog *>(widget);
    return nullptr;
  }

private slots:
  void initTestCase() {
    g_log = &m_log;
    installScenePreviewers();
    setScenePreviewFxBuilder([this](KravoScene *, TXsheet *, int, int) -> TFxP {
      if (m_slow) return TFxP(new SlowFx);
      return TFxP(new RowColourFx(m_log.m_version));
    });
  }
  void cleanupTestCase() { setScenePreviewFxBuilder(ScenePreviewFxBuilder()); }

  void init() {
    m_slow = false;
    m_log.m_computed = m_log.m_running = m_log.m_returned = m_log.m_version = 0;
    m_log.m_sawCancel = false;
    RkGui::ScriptedAnswers::clear();
    newScene(4);
  }
  void cleanup() {
    Previewer::suspendRendering(false);
    for (Previewer *previewer : {camera(), subcamera()}) {
      previewer->clear();
      for (Previewer::Listener *listener : std::vector<Previewer::Listener *>(previewer->listeners()))
        previewer->removeListener(listener);
    }
    // Frames still computing end before the next test changes the scene.
    QTRY_COMPARE(m_log.m_running.load(), m_log.m_returned.load());
  }

  // Queued frames reach every registered listener on the GUI thread, each
  // raster of the camera's size painted for its own row; a listener removed
  // before the render hears nothing of it.
  void listenersToldOnTheGuiThread() {
    RecordingListener kept, removed;
    camera()->addListener(&kept);
    camera()->addListener(&removed);
    camera()->addFramesToRenderQueue({2, 0, 1});
    QCOMPARE(status(camera()), std::vector<unsigned char>({1, 1, 1, 0}));
    QVERIFY(camera()->isBusy());
    QTRY_VERIFY(camera()->isFrameReady(0) && camera()->isFrameReady(1) &&
                camera()->isFrameReady(2));
    QVERIFY(!camera()->isBusy());
    QCOMPARE(status(camera()), std::vector<unsigned char>({2, 2, 2, 0}));
    for (RecordingListener *listener : {&kept, &removed}) {
      std::vector<int> completed = listener->m_completed;
      std::sort(completed.begin(), completed.end());
      QCOMPARE(completed, std::vector<int>({0, 1, 2}));
      QVERIFY(!listener->m_offGuiThread);
    }
    for (int frame : {0, 1, 2}) {
      TRaster32P raster = camera()->getRaster(frame, false);
      QVERIFY(raster);
      QCOMPARE(raster->getLx(), 40);
      QCOMPARE(raster->getLy(), 20);
      QCOMPARE(int(raster->pixels(10)[20].r), frame * 10);
    }

    camera()->removeListener(&removed);
    const size_t heardBefore = removed.m_started.size() + removed.m_completed.size();
    camera()->addFramesToRenderQueue({3});
    QTRY_COMPARE(kept.m_completed.size(), size_t(4));
    QCOMPARE(removed.m_started.size() + removed.m_completed.size(), heardBefore);

    // A listener that unregisters another one while being told: the other
    // is not told afterwards, not even of the same event.
    struct Remover final : public Previewer::Listener {
      Listener *m_victim = nullptr;
      TRectD getPreviewRect() const override { return TRectD(); }
      void onRenderStarted(int) override { Previewer::instance(false)->removeListener(m_victim); }
    } remover;
    RecordingListener victim;
    remover.m_victim = &victim;
    camera()->removeListener(&kept);
    camera()->addListener(&remover);
    camera()->addListener(&victim);
    camera()->addListener(&kept);
    camera()->clear(3);
    camera()->addFramesToRenderQueue({3});
    QTRY_COMPARE(kept.m_completed.size(), size_t(5));
    QVERIFY(victim.m_started.empty());
    QVERIFY(victim.m_completed.empty());
  }

  // The camera previewer renders the whole camera box, the sub-camera one the
  // camera's interest rectangle only (the whole box when it is empty).
  void previewerRendersItsPartOfTheCamera_data() {
    QTest::addColumn<bool>("sub");
    QTest::addColumn<QRect>("interest");  // x0, y0, x1, y1 inclusive
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPointF>("corner");
    QTest::newRow("camera") << false << QRect(QPoint(10, 4), QPoint(29, 13)) << QSize(40, 20)
                            << QPointF(-20, -10);
    QTest::newRow("sub-camera") << true << QRect(QPoint(10, 4), QPoint(29, 13)) << QSize(20, 10)
                                << QPointF(-10, -6);
    QTest::newRow("sub-camera, no rectangle") << true << QRect() << QSize(40, 20)
                                              << QPointF(-20, -10);
  }
  void previewerRendersItsPartOfTheCamera() {
    QFETCH(bool, sub);
    QFETCH(QRect, interest);
    QFETCH(QSize, size);
    QFETCH(QPointF, corner);
    m_scene->getCurrentCamera()->setInterestRect(
        interest.isNull() ? TRect(0, 0, -1, -1)
                          : TRect(interest.left(), interest.top(), interest.right(),
                                  interest.bottom()));
    Previewer *previewer = Previewer::instance(sub);
    previewer->update();
    QVERIFY(!previewer->getRaster(0, true));
    QTRY_VERIFY(previewer->isFrameReady(0));
    TRaster32P raster = previewer->getRaster(0, false);
    QCOMPARE(QSize(raster->getLx(), raster->getLy()), size);
    QCOMPARE(m_log.m_tilePos, TPointD(corner.x(), corner.y()));
  }

  // A ready frame is served from the cache without a new render; a change of
  // the preview settings drops it; clear(frame) drops only that frame.
  void rastersCachedByFrameAndSettings() {
    camera()->addFramesToRenderQueue({0, 1});
    QTRY_VERIFY(camera()->isFrameReady(0) && camera()->isFrameReady(1));
    const TRaster32P first = camera()->getRaster(0, true);
    QCOMPARE(m_log.m_computed.load(), 2);
    QCOMPARE(camera()->getRaster(0, true).getPointer(), first.getPointer());
    camera()->update();
    QVERIFY(camera()->isFrameReady(0));
    QVERIFY(!camera()->isBusy());

    camera()->clear(1);
    QVERIFY(camera()->isFrameReady(0));
    QVERIFY(!camera()->isFrameReady(1));
    QCOMPARE(status(camera())[1], (unsigned char)(0));

    m_scene->getProperties()->getPreviewProperties()->setShrink(2);
    camera()->update();
    QVERIFY(!camera()->isFrameReady(0));
    QVERIFY(!camera()->getRaster(0, true));
    QTRY_VERIFY(camera()->isFrameReady(0));
    QCOMPARE(camera()->getRaster(0, false)->getLx(), 20);
    QCOMPARE(camera()->getRaster(0, false)->getLy(), 10);
  }

  // Suspending the previews or clearing them stops the frame under way at
  // its next column; no listener hears of it and nothing stays busy.
  void suspendAndClearCancelTheRender_data() {
    QTest::addColumn<QString>("action");
    QTest::newRow("suspendRendering") << "suspend";
    QTest::newRow("clear") << "clear";
    QTest::newRow("clearAll") << "clearAll";
    QTest::newRow("clear frame") << "clearFrame";
    QTest::newRow("clearAllUnfinishedFrames") << "unfinished";
  }
  void suspendAndClearCancelTheRender() {
    QFETCH(QString, action);
    m_slow = true;
    RecordingListener listener;
    camera()->addListener(&listener);
    camera()->addFramesToRenderQueue({1});
    QTRY_COMPARE(m_log.m_running.load(), 1);
    QTRY_COMPARE(listener.m_started, std::vector<int>({1}));
    QVERIFY(camera()->isBusy());
    QCOMPARE(status(camera())[1], (unsigned char)(1));

    if (action == "suspend") Previewer::suspendRendering(true);
    if (action == "clear") camera()->clear();
    if (action == "clearAll") Previewer::clearAll();
    if (action == "clearFrame") camera()->clear(1);
    if (action == "unfinished") camera()->clearAllUnfinishedFrames();
    QVERIFY(!camera()->isBusy());
    QCOMPARE(status(camera())[1], (unsigned char)(0));
    QTRY_COMPARE(m_log.m_returned.load(), 1);
    QVERIFY(m_log.m_sawCancel);
    QCoreApplication::processEvents();
    QVERIFY(listener.m_completed.empty());
    QVERIFY(listener.m_failed.empty());
    QVERIFY(!camera()->isFrameReady(1));

    if (action == "suspend") {
      // Nothing is queued while suspended.
      camera()->addFramesToRenderQueue({0});
      QVERIFY(!camera()->getRaster(2, true));
      QCOMPARE(status(camera()), std::vector<unsigned char>({0, 0, 0, 0}));
      Previewer::suspendRendering(false);
    }
  }

  // An edit drops the rendered frames at once; the frames the listener had
  // are rendered again, as the scene now is, once the edits stop for the
  // quiet delay, and each further edit restarts the wait.
  void editsRenderAgainAfterQuiet() {
    RecordingListener listener;
    camera()->addListener(&listener);
    camera()->addFramesToRenderQueue({0, 2});
    QTRY_VERIFY(camera()->isFrameReady(0) && camera()->isFrameReady(2));
    QCOMPARE(int(camera()->getRaster(0, false)->pixels(0)[0].g), 0);

    m_log.m_version = 7;
    QElapsedTimer clock;
    clock.start();
    TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
    QVERIFY(!camera()->isFrameReady(0));
    QVERIFY(!camera()->isFrameReady(2));
    QVERIFY(!camera()->isBusy());
    TApp::instance()->getCurrentScene()->notifySceneChanged();
    QTRY_VERIFY(camera()->isFrameReady(0) && camera()->isFrameReady(2));
    // Coarse timers may fire up to 5% early.
    QVERIFY2(clock.elapsed() >= kScenePreviewRefreshDelayMs * 95 / 100,
             qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(int(camera()->getRaster(0, false)->pixels(0)[0].g), 7);
    QCOMPARE(int(camera()->getRaster(2, false)->pixels(0)[0].r), 20);
    QVERIFY(!camera()->isFrameReady(1));
    QVERIFY(listener.m_updates > 0);
  }

  // Saving: nothing rendered is refused, a second save while one runs is
  // refused, and the ready frames become name.0001.png ... numbered by row.
  void saveRenderedFrames() {
    QTemporaryDir dir;
    camera()->saveRenderedFrames();
    QCOMPARE(warnings(), QStringList({"No frame to save!"}));

    camera()->addFramesToRenderQueue({0, 2});
    QTRY_VERIFY(camera()->isFrameReady(0) && camera()->isFrameReady(2));
    RkGui::ScriptedAnswers::pushText(dir.filePath("shot.png"));
    camera()->saveRenderedFrames();
    camera()->saveRenderedFrames();
    QVERIFY(warnings().contains("Already saving!"));
    QTRY_VERIFY(!saveProgress());
    QDir folder(dir.path());
    QCOMPARE(folder.entryList(QDir::Files), QStringList({"shot.0001.png", "shot.0003.png"}));
    const QImage third(folder.filePath("shot.0003.png"));
    QCOMPARE(third.size(), QSize(40, 20));
    QCOMPARE(qRed(third.pixel(5, 5)), 20);
  }

  // A cancelled save stops between frames: what is on disk is only whole
  // pictures, no half-written or temporary file.
  void cancelledSaveLeavesWholeFilesOnly() {
    newScene(16);
    m_scene->getCurrentCamera()->setRes(TDimension(800, 400));
    camera()->update();
    std::vector<int> frames(16);
    std::iota(frames.begin(), frames.end(), 0);
    camera()->addFramesToRenderQueue(frames);
    QTRY_VERIFY(std::all_of(frames.begin(), frames.end(),
                            [](int f) { return camera()->isFrameReady(f); }));
    QTemporaryDir dir;
    RkGui::ScriptedAnswers::pushText(dir.filePath("take.png"));
    camera()->saveRenderedFrames();
    QVERIFY(saveProgress());
    saveProgress()->cancel();
    QTRY_VERIFY(!saveProgress());
    const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    QVERIFY(files.size() < 16);
    for (const QString &name : files) {
      QVERIFY2(QRegularExpression("^take\\.\\d{4}\\.png$").match(name).hasMatch(),
               qPrintable(name));
      QCOMPARE(QImage(QDir(dir.path()).filePath(name)).size(), QSize(800, 400));
    }
    // The next save may start.
    RkGui::ScriptedAnswers::clear();
    camera()->saveRenderedFrames();
    QVERIFY(!warnings().contains("Already saving!"));
  }
};

QTEST_MAIN(TestScenePreviewer)
#include "tst_scenepreviewer.moc"
