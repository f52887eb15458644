#include "trenderer.h"

#include "tthread.h"
#include "trasterfx.h"

#include <QObject>
#include <QThread>

#include <algorithm>
#include <map>

namespace trenderer_detail {

// What the frames of one render share: the cancel flag every frame's
// settings point to, and how many frames are still to come back.
struct RendererFrameState {
  int m_canceled = 0;
  int m_pending  = 0;
  bool m_failed  = false;

  bool isCanceled() const { return __atomic_load_n(&m_canceled, __ATOMIC_RELAXED) != 0; }
  void cancel() { __atomic_store_n(&m_canceled, 1, __ATOMIC_RELAXED); }
};

// One frame of a render, computed on a worker. Its result is read on the
// GUI thread once finished() arrives there.
class RendererFrameTask final : public TThread::Runnable {
public:
  RendererFrameTask(unsigned long renderId, std::shared_ptr<RendererFrameState> state,
            const TRenderer::RenderData &data)
      : m_renderId(renderId), m_state(std::move(state)), m_data(data) {
    m_data.m_info.m_isCanceled = &m_state->m_canceled;
  }

  void run() override {
    if (m_state->isCanceled()) return;
    m_raster = TRenderer::renderFrame(m_data.m_fx, m_data.m_frame, m_data.m_info);
  }

  unsigned long m_renderId;
  std::shared_ptr<RendererFrameState> m_state;
  TRenderer::RenderData m_data;
  TRasterP m_raster;
};

}  // namespace trenderer_detail

using namespace trenderer_detail;

class TRenderer::Imp {
public:
  TThread::Executor m_executor;
  std::vector<TRenderPort *> m_ports;
  std::map<unsigned long, std::shared_ptr<RendererFrameState>> m_renders;
  unsigned long m_lastId = 0;

  bool hasPort(TRenderPort *port) const {
    return std::find(m_ports.begin(), m_ports.end(), port) != m_ports.end();
  }

  // Calls every port still registered at the moment of its call: a port
  // removed by an earlier port's notification is not called.
  template <class Call>
  void tellPorts(Call call) {
    const std::vector<TRenderPort *> ports = m_ports;
    for (TRenderPort *port : ports)
      if (hasPort(port)) call(port);
  }

  TRenderPort::RenderData portData(const RendererFrameTask &task) const {
    TRenderPort::RenderData data;
    data.m_frames.push_back(task.m_data.m_frame);
    data.m_info             = task.m_data.m_info;
    data.m_info.m_isCanceled = nullptr;
    data.m_rasA             = task.m_raster;
    data.m_renderId         = task.m_renderId;
    return data;
  }

  void frameDone(RendererFrameTask &task) {
    auto it = m_renders.find(task.m_renderId);
    if (it == m_renders.end()) return;
    std::shared_ptr<RendererFrameState> state = it->second;
    if (--state->m_pending > 0) return;
    m_renders.erase(it);
    const bool canceled = state->isCanceled();
    tellPorts([canceled](TRenderPort *port) { port->onRenderFinished(canceled); });
  }

  void onStarted(RendererFrameTask &task) {
    if (task.m_state->isCanceled()) return;
    const TRenderPort::RenderData data = portData(task);
    tellPorts([&data](TRenderPort *port) { port->onRenderRasterStarted(data); });
  }

  void onFinished(RendererFrameTask &task) {
    if (!task.m_state->isCanceled() && task.m_raster) {
      const TRenderPort::RenderData data = portData(task);
      tellPorts([&data](TRenderPort *port) { port->onRenderRasterCompleted(data); });
    } else if (!task.m_state->isCanceled()) {
      // Nothing drawn and not cancelled: an fx that renders nothing.
      failed(task, "The fx rendered nothing.");
    }
    frameDone(task);
  }

  void failed(RendererFrameTask &task, const std::string &message) {
    if (task.m_state->isCanceled()) return;
    const TRenderPort::RenderData data = portData(task);
    TException e(message);
    tellPorts([&data, &e](TRenderPort *port) { port->onRenderFailure(data, e); });
  }
};

TRenderer::TRenderer(int nThreads) : m_imp(new Imp) { setThreadsCount(nThreads); }

TRenderer::~TRenderer() {
  // Frames under way stop at their next column; the executor drops their
  // signals, so no port hears of them. The queued ones come back now, while
  // the render table they report to still exists.
  for (auto &render : m_imp->m_renders) render.second->cancel();
  m_imp->m_ports.clear();
  m_imp->m_executor.cancelAll();
}

void TRenderer::addPort(TRenderPort *port) {
  if (port && !m_imp->hasPort(port)) m_imp->m_ports.push_back(port);
}

void TRenderer::removePort(TRenderPort *port) {
  auto &ports = m_imp->m_ports;
  ports.erase(std::remove(ports.begin(), ports.end(), port), ports.end());
}

void TRenderer::setThreadsCount(int nThreads) {
  m_imp->m_executor.setMaxActiveTasks(std::max(1, nThreads));
}

int TRenderer::getThreadsCount() const { return m_imp->m_executor.getMaxActiveTasks(); }

unsigned long TRenderer::startRendering(const RenderDataVector &frames) {
  const unsigned long id = ++m_imp->m_lastId;
  if (frames.empty()) return id;
  auto state       = std::make_shared<RendererFrameState>();
  state->m_pending = int(frames.size());
  m_imp->m_renders[id] = state;

  Imp *imp = m_imp.get();
  for (const RenderData &frame : frames) {
    auto *task = new RendererFrameTask(id, state, frame);
    TThread::RunnableP handle(task);
    // The executor emits these on the thread that made it (this one), and
    // never after it is gone, so imp is alive when they arrive.
    QObject::connect(task, &TThread::Runnable::started, task,
                     [imp, task](TThread::RunnableP) { imp->onStarted(*task); },
                     Qt::DirectConnection);
    QObject::connect(task, &TThread::Runnable::finished, task,
                     [imp, task](TThread::RunnableP) { imp->onFinished(*task); },
                     Qt::DirectConnection);
    QObject::connect(task, &TThread::Runnable::canceled, task,
                     [imp, task](TThread::RunnableP) { imp->frameDone(*task); },
                     Qt::DirectConnection);
    QObject::connect(task, &TThread::Runnable::exception, task,
                     [imp, task](TThread::RunnableP) {
                       imp->failed(*task, "The render of the frame failed.");
                       imp->frameDone(*task);
                     },
                     Qt::DirectConnection);
    m_imp->m_executor.addTask(handle);
  }
  return id;
}

void TRenderer::abortRendering(unsigned long renderId) {
  auto it = m_imp->m_renders.find(renderId);
  if (it != m_imp->m_renders.end()) it->second->cancel();
}

bool TRenderer::isAborted(unsigned long renderId) const {
  auto it = m_imp->m_renders.find(renderId);
  return it != m_imp->m_renders.end() && it->second->isCanceled();
}

void TRenderer::stopRendering(bool waitForCompleteStop) {
  for (auto &render : m_imp->m_renders) render.second->cancel();
  // Queued frames come back at once as cancelled; running ones at their
  // next column.
  m_imp->m_executor.cancelAll();
  if (waitForCompleteStop) m_imp->m_executor.waitForIdle();
}

bool TRenderer::isRendering() const {
  for (const auto &render : m_imp->m_renders)
    if (!render.second->isCanceled()) return true;
  return false;
}

TRasterP TRenderer::renderFrame(const TFxP &fx, double frame, const TRenderSettings &info) {
  TRasterFxP rasterFx(fx);
  if (!rasterFx) return TRasterP();
  const TRectD &box = info.m_cameraBox;
  const int lx = int(box.getLx() + 0.5), ly = int(box.getLy() + 0.5);
  if (lx <= 0 || ly <= 0) return TRasterP();
  // A 16-bit output is computed with 16 bits a channel.
  TRasterP raster;
  if (info.m_bpp == 64)
    raster = TRaster64P(lx, ly);
  else
    raster = TRaster32P(lx, ly);
  raster->clear();
  TTile tile(raster, box.getP00());
  rasterFx->compute(tile, frame, info);
  if (info.m_isCanceled && __atomic_load_n(info.m_isCanceled, __ATOMIC_RELAXED)) return TRasterP();
  return raster;
}
