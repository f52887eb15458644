#include "previewer.h"

#include <algorithm>

#include <QTimer>

namespace {

// The previewers until the flipbook folder installs its own: they render
// nothing and only keep their listeners.
class IdlePreviewer final : public Previewer {};

Previewer *&installedPreviewer(bool subcamera) {
  static Previewer *previewers[2] = {nullptr, nullptr};
  return previewers[subcamera ? 1 : 0];
}

bool &renderingSuspended() {
  static bool suspended = false;
  return suspended;
}

}  // namespace

const int Previewer::Listener::kPreviewerRefreshDelayMs = 500;

Previewer::Listener::Listener() = default;

Previewer::Listener::~Listener() {
  delete m_refreshTimer;
  // A listener that dies registered would be called after its end.
  for (bool subcamera : {false, true}) Previewer::instance(subcamera)->removeListener(this);
}

void Previewer::Listener::requestTimedRefresh() {
  // Each request restarts the wait, so a view being zoomed or resized
  // refreshes its previews once, after it settles.
  if (!m_refreshTimer) {
    m_refreshTimer = new QTimer();
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(kPreviewerRefreshDelayMs);
    QObject::connect(m_refreshTimer, &QTimer::timeout, m_refreshTimer, [this]() {
      for (bool subcamera : {false, true}) {
        Previewer *previewer        = Previewer::instance(subcamera);
        const auto &listeners       = previewer->listeners();
        if (std::find(listeners.begin(), listeners.end(), this) != listeners.end())
          previewer->update();
      }
    });
  }
  m_refreshTimer->start();
}

Previewer *Previewer::instance(bool subcamera) {
  if (Previewer *installed = installedPreviewer(subcamera)) return installed;
  static IdlePreviewer camera, subcameraPreviewer;
  return subcamera ? static_cast<Previewer *>(&subcameraPreviewer) : &camera;
}

void Previewer::install(Previewer *camera, Previewer *subcamera) {
  installedPreviewer(false) = camera;
  installedPreviewer(true)  = subcamera;
}

Previewer::Previewer()  = default;
Previewer::~Previewer() = default;

void Previewer::addListener(Listener *listener) {
  if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
    m_listeners.push_back(listener);
}

void Previewer::removeListener(Listener *listener) {
  m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener),
                    m_listeners.end());
}

TRaster32P Previewer::getRaster(int, bool) const { return TRaster32P(); }
bool Previewer::isFrameReady(int) const { return false; }
bool Previewer::isBusy() const { return false; }
void Previewer::addFramesToRenderQueue(const std::vector<int> &) {}
void Previewer::clear() {}
void Previewer::clear(int) {}
void Previewer::clearAllUnfinishedFrames() {}
void Previewer::update() {}

void Previewer::saveRenderedFrames() {}

void Previewer::clearAll() {
  for (bool subcamera : {false, true}) {
    Previewer *previewer = instance(subcamera);
    previewer->clear();
    previewer->update();
  }
}

void Previewer::suspendRendering(bool suspend) {
  renderingSuspended() = suspend;
  if (!suspend) return;
  // What is being rendered now would show a scene about to change.
  instance(false)->clearAllUnfinishedFrames();
  instance(true)->clearAllUnfinishedFrames();
}
bool Previewer::isRenderingSuspended() { return renderingSuspended(); }
