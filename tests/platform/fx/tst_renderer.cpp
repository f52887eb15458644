// The threaded renderer: frames computed on workers reach the ports on the
// GUI thread, a cancelled render stops at the fx's next check, and a removed
// port hears nothing more.

#include "trasterfx.h"
#include "trenderer.h"
#include "trenderport.h"
#include "trendersettings.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// Paints its whole tile in a colour of the frame: red = 10 x frame.
class FrameColourFx final : public TRasterFx {
public:
  std::atomic<int> m_computed{0};
  TPointD m_lastTilePos;

protected:
  void doCompute(TTile &tile, double frame, const TRenderSettings &) override {
    TRaster32P raster(tile.getRaster());
    raster->fill(TPixel32(int(frame) * 10, 0, 0, 255));
    m_lastTilePos = tile.m_pos;
    ++m_computed;
  }
};

// A computation of many columns that checks the cancel flag between them,
// as the scene's frame fx does; without a cancel it runs for 20 seconds.
class SlowFx final : public TRasterFx {
public:
  std::atomic<int> m_running{0}, m_returned{0};
  std::atomic<bool> m_sawCancel{false};

protected:
  void doCompute(TTile &tile, double, const TRenderSettings &info) override {
    ++m_running;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000) {
      if (info.m_isCanceled && *info.m_isCanceled) {
        m_sawCancel = true;
        break;
      }
      QThread::msleep(2);  // one column's work
    }
    ++m_returned;
  }
};

class RecordingPort final : public TRenderPort {
public:
  std::vector<double> m_started, m_completed;
  std::vector<TRasterP> m_rasters;
  std::vector<unsigned long> m_ids;
  int m_failures = 0, m_finished = 0;
  bool m_lastCanceled = false;
  bool m_offGuiThread = false;

  void check() {
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) m_offGuiThread = true;
  }
  void onRenderRasterStarted(const RenderData &data) override {
    check();
    m_started.push_back(data.m_frames.front());
  }
  void onRenderRasterCompleted(const RenderData &data) override {
    check();
    m_completed.push_back(data.m_frames.front());
    m_rasters.push_back(data.m_rasA);
    m_ids.push_back(data.m_renderId);
  }
  void onRenderFailure(const RenderData &, TException &) override {
    check();
    ++m_failures;
  }
  void onRenderFinished(bool isCanceled) override {
    check();
    ++m_finished;
    m_lastCanceled = isCanceled;
  }
  int calls() const {
    return int(m_started.size() + m_completed.size()) + m_failures + m_finished;
  }
};

TRenderSettings settingsOfBox(const TRectD &box) {
  TRenderSettings info;
  info.m_cameraBox = box;
  return info;
}

TRenderer::RenderDataVector framesOf(const TFxP &fx, int count, const TRectD &box) {
  TRenderer::RenderDataVector frames;
  for (int f = 0; f < count; ++f) frames.emplace_back(f, settingsOfBox(box), fx);
  return frames;
}

}  // namespace

class TestRenderer : public QObject {
  Q_OBJECT

private slots:
  // Every frame arrives once, on the GUI thread, in a raster of the camera
  // box painted with its own frame's colour, whatever the thread count.
  void framesArriveOnTheGuiThread_data() {
    QTest::addColumn<int>("threads");
    QTest::newRow("one worker") << 1;
    QTest::newRow("four workers") << 4;
  }
  void framesArriveOnTheGuiThread() {
    QFETCH(int, threads);
    TRenderer renderer(threads);
    QCOMPARE(renderer.getThreadsCount(), threads);
    RecordingPort port;
    renderer.addPort(&port);
    FrameColourFx *fx = new FrameColourFx;
    TFxP fxHandle(fx);
    const unsigned long id = renderer.startRendering(framesOf(fxHandle, 8, TRectD(-8, -4, 8, 4)));
    QVERIFY(renderer.isRendering());
    QTRY_COMPARE(port.m_finished, 1);
    QVERIFY(!port.m_lastCanceled);
    QVERIFY(!port.m_offGuiThread);
    QVERIFY(!renderer.isRendering());
    QCOMPARE(int(port.m_completed.size()), 8);
    QCOMPARE(port.m_failures, 0);
    for (int i = 0; i < 8; ++i) {
      const int frame = int(port.m_completed[i]);
      TRaster32P raster(port.m_rasters[i]);
      QVERIFY(raster);
      QCOMPARE(raster->getLx(), 16);
      QCOMPARE(raster->getLy(), 8);
      QCOMPARE(int(raster->pixels(3)[5].r), frame * 10);
      QCOMPARE(port.m_ids[i], id);
    }
    std::vector<double> sorted = port.m_completed;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(sorted, std::vector<double>({0, 1, 2, 3, 4, 5, 6, 7}));
  }

  // The synchronous render: a raster of the camera box whose bottom-left
  // pixel stands at the box's corner; a cancelled render gives nothing, as
  // does an fx that is not a raster fx.
  void renderFrameOnTheCallingThread() {
    FrameColourFx *fx = new FrameColourFx;
    TFxP fxHandle(fx);
    const TRenderSettings info = settingsOfBox(TRectD(-10, -5, 10, 5));
    TRaster32P raster(TRenderer::renderFrame(fxHandle, 3, info));
    QVERIFY(raster);
    QCOMPARE(raster->getLx(), 20);
    QCOMPARE(raster->getLy(), 10);
    QCOMPARE(fx->m_lastTilePos, TPointD(-10, -5));
    QCOMPARE(int(raster->pixels(0)[0].r), 30);

    int canceled = 1;
    TRenderSettings cancelledInfo = info;
    cancelledInfo.m_isCanceled    = &canceled;
    QVERIFY(!TRenderer::renderFrame(fxHandle, 3, cancelledInfo));
    QVERIFY(!TRenderer::renderFrame(TFxP(), 3, info));
    QVERIFY(!TRenderer::renderFrame(fxHandle, 3, settingsOfBox(TRectD())));
  }

  // Aborting the render or stopping the renderer ends the frame under way
  // at its next check and drops the queued ones: no frame completes and the
  // ports hear that the render was cancelled.
  void cancelStopsAtTheNextCheck_data() {
    QTest::addColumn<bool>("abort");
    QTest::newRow("abortRendering") << true;
    QTest::newRow("stopRendering") << false;
  }
  void cancelStopsAtTheNextCheck() {
    QFETCH(bool, abort);
    TRenderer renderer(1);
    RecordingPort port;
    renderer.addPort(&port);
    SlowFx *fx = new SlowFx;
    TFxP fxHandle(fx);
    const unsigned long id = renderer.startRendering(framesOf(fxHandle, 3, TRectD(0, 0, 4, 4)));
    QTRY_COMPARE(fx->m_running.load(), 1);
    QElapsedTimer clock;
    clock.start();
    if (abort) {
      renderer.abortRendering(id);
      QVERIFY(renderer.isAborted(id));
    } else {
      renderer.stopRendering(false);
    }
    QVERIFY(!renderer.isRendering());
    QTRY_COMPARE(fx->m_returned.load(), 1);
    QVERIFY(fx->m_sawCancel);
    QVERIFY2(clock.elapsed() < 5000, "the computation did not see the cancel");
    QTRY_COMPARE(port.m_finished, 1);
    QVERIFY(port.m_lastCanceled);
    QVERIFY(port.m_completed.empty());
    QCOMPARE(port.m_failures, 0);
    // The queued frames never started.
    QCOMPARE(fx->m_running.load(), 1);
  }

  // A removed port is never called again, while the port that stays hears
  // the whole render; so is a port removed by another port's notification.
  void noCallAfterRemovePort() {
    TRenderer renderer(2);
    RecordingPort removed, kept;
    struct RemovingPort final : public TRenderPort {
      TRenderer *m_renderer = nullptr;
      TRenderPort *m_victim = nullptr;
      void onRenderRasterStarted(const RenderData &) override { m_renderer->removePort(m_victim); }
    } remover;
    RecordingPort removedByPeer;
    remover.m_renderer = &renderer;
    remover.m_victim   = &removedByPeer;
    renderer.addPort(&remover);
    renderer.addPort(&removedByPeer);
    renderer.addPort(&removed);
    renderer.addPort(&kept);
    TFxP fx(new FrameColourFx);
    renderer.startRendering(framesOf(fx, 6, TRectD(0, 0, 2, 2)));
    renderer.removePort(&removed);
    QTRY_COMPARE(kept.m_finished, 1);
    QCOMPARE(int(kept.m_completed.size()), 6);
    QCOMPARE(removed.calls(), 0);
    QCOMPARE(removedByPeer.calls(), 0);
  }

  // A renderer destroyed while a frame computes cancels it; nobody is told.
  void destroyedWhileRendering() {
    RecordingPort port;
    SlowFx *fx = new SlowFx;
    TFxP fxHandle(fx);
    int callsBefore = 0;
    {
      TRenderer renderer(1);
      renderer.addPort(&port);
      renderer.startRendering(framesOf(fxHandle, 2, TRectD(0, 0, 4, 4)));
      QTRY_COMPARE(fx->m_running.load(), 1);
      callsBefore = port.calls();
    }
    QTRY_COMPARE(fx->m_returned.load(), 1);
    QVERIFY(fx->m_sawCancel);
    QCoreApplication::processEvents();
    QCOMPARE(port.calls(), callsBefore);
    QVERIFY(port.m_completed.empty());
    QCOMPARE(port.m_finished, 0);
  }
};

QTEST_GUILESS_MAIN(TestRenderer)
#include "tst_renderer.moc"
