#include "previewfxmanager.h"

#include "commandmanager.h"
#include "flipbook.h"
#include "flipbookpool.h"
#include "fxdag.h"
#include "kravoscene.h"
#include "scenefx.h"
#include "startuphooks.h"
#include "tapp.h"
#include "tcolumnfx.h"
#include "tcores.h"
#include "tfxhandle.h"
#include "tframehandle.h"
#include "toutputproperties.h"
#include "tpanels.h"
#include "trenderer.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace {

bool s_suspended = false;

// Per-frame states along the flipbook's slider.
enum : unsigned char { eFrameMissing = 0, eFrameRendering = 1, eFrameReady = 2 };

// Whether what root draws depends on fx: fx is root, one of its inputs, an
// fx linked to one of them, or a column reaching the xsheet node root reads.
bool dependsOn(TFx *root, TFx *fx, TXsheet *xsh, std::set<TFx *> &visited) {
  if (!root || !visited.insert(root).second) return false;
  for (TFx *linked = root;;) {
    if (linked == fx) return true;
    linked = linked->getLinkedFx();
    if (!linked || linked == root) break;
  }
  for (int i = 0; i < root->getInputPortCount(); ++i)
    if (dependsOn(root->getInputPort(i)->getFx(), fx, xsh, visited)) return true;
  if (dynamic_cast<TXsheetFx *>(root) && xsh) {
    const TFxSet *terminals = xsh->getFxDag()->getTerminalFxs();
    for (int i = 0; i < terminals->getFxCount(); ++i)
      if (dependsOn(terminals->getFx(i), fx, xsh, visited)) return true;
  }
  return false;
}

// The schematic and "MI_PreviewFx" reach the previews once the window exists.
struct PanelServiceRegistration {
  PanelServiceRegistration() {
    StartupHooks::addAfterMainWindow([] { PreviewFxManager::installPanelService(); });
  }
};
const PanelServiceRegistration panelServiceRegistration;

}  // namespace

// One fx's preview: the level its flipbook plays, filled as frames arrive,
// and the renderer that makes them. Rows are 0-based xsheet rows; the
// level's frame of row r is r + 1.
class PreviewFxManager::Preview final : public TRenderPort {
public:
  TFxP m_fx;
  TXsheetP m_xsh;
  QPointer<FlipBook> m_flipbook;
  TLevelP m_level;
  std::vector<unsigned char> m_status;
  int m_r0 = 0, m_r1 = -1, m_step = 1, m_shrink = 1;
  // The settings each frame in the level was made with, and the frames
  // under way with their render and settings.
  std::map<int, std::string> m_cachedKeys;
  std::map<int, std::pair<unsigned long, std::string>> m_pending;
  bool m_frozen = false, m_dirty = false;

  Preview(const TFxP &fx, TXsheet *xsh, FlipBook *flipbook)
      : m_fx(fx), m_xsh(xsh), m_flipbook(flipbook), m_level(new TLevel),
        m_renderer(new TRenderer(TCores::usableCount())) {
    m_level->setName(QString::fromStdWString(fx->getName()).toStdString());
    m_renderer->addPort(this);
  }

  ~Preview() override {
    stop();
    m_renderer->stopRendering(true);
    m_renderer->removePort(this);
    m_renderer.reset();
  }

  // False once the flipbook was closed, reused for something else or
  // detached: the preview then has nowhere to show its frames.
  bool ownsFlipbook() const {
    return m_flipbook && m_flipbook->getPreviewedFx() == m_fx.getPointer() &&
           m_flipbook->getPreviewXsheet() == m_xsh.getPointer();
  }

  KravoScene *scene() const {
    KravoScene *scene = m_xsh->getScene();
    return scene ? scene : TApp::instance()->getCurrentScene()->getScene();
  }

  // Reads the range and shrink of the scene's preview settings; true when
  // they changed.
  bool updateRange() {
    int r0 = 0, r1 = -1, step = 1, shrink = 1;
    TOutputProperties *props = previewProperties();
    if (props) {
      props->getRange(r0, r1, step);
      shrink = std::max(1, props->getShrink());
    }
    r0 = std::max(0, r0);
    if (r1 < r0) r0 = 0, r1 = std::max(0, m_xsh->getFrameCount() - 1);
    step          = std::max(1, step);
    bool changed  = r0 != m_r0 || r1 != m_r1 || step != m_step || shrink != m_shrink;
    m_r0 = r0, m_r1 = r1, m_step = step, m_shrink = shrink;
    m_status.assign((m_r1 - m_r0) / m_step + 1, eFrameMissing);
    for (int row = m_r0; row <= m_r1; row += m_step)
      if (m_pending.count(row))
        m_status[index(row)] = eFrameRendering;
      else if (m_cachedKeys.count(row))
        m_status[index(row)] = eFrameReady;
    return changed;
  }

  int index(int row) const { return (row - m_r0) / m_step; }
  bool inRange(int row) const {
    return row >= m_r0 && row <= m_r1 && (row - m_r0) % m_step == 0;
  }
  void setStatus(int row, unsigned char status) {
    if (inRange(row)) m_status[index(row)] = status;
  }

  void showInFlipbook(int currentRow) {
    m_flipbook->setLevel(m_fx.getPointer(), m_xsh.getPointer(), m_level.getPointer(), nullptr,
                         m_r0 + 1, m_r1 + 1, m_step, currentRow + 1, nullptr);
    m_flipbook->setProgressBarStatus(&m_status);
  }

  TRenderSettings settingsAt(int row) const {
    TOutputProperties *props = previewProperties();
    TRenderSettings info     = props ? props->getRenderSettings() : TRenderSettings();
    info.m_shrinkX = info.m_shrinkY = m_shrink;
    info.m_affine                   = getCameraRenderAffine(m_xsh.getPointer(), row, m_shrink);
    info.m_cameraBox                = getCameraRenderBox(m_xsh.getPointer(), m_shrink);
    info.m_isCanceled               = nullptr;
    // Previews are shown, not written: 8 bits a channel whatever the output.
    info.m_bpp = 32;
    return info;
  }

  // Queues the rows (current first) whose frame is neither in the level
  // with the settings it would be made with now nor under way.
  void render(int currentRow) {
    if (s_suspended) return;
    std::vector<int> rows;
    if (inRange(currentRow)) rows.push_back(currentRow);
    for (int row = m_r0; row <= m_r1; row += m_step)
      if (row != currentRow) rows.push_back(row);

    TRenderer::RenderDataVector frames;
    std::vector<std::pair<int, std::string>> queued;
    for (int row : rows) {
      if (m_pending.count(row)) continue;
      TRenderSettings info = settingsAt(row);
      std::string key      = info.toString();
      auto cached          = m_cachedKeys.find(row);
      if (cached != m_cachedKeys.end() && cached->second == key) continue;
      TFxP tree = buildSceneFx(scene(), m_xsh.getPointer(), row, m_fx, m_shrink, true);
      if (!tree) {
        // Nothing reaches the fx at this row: an empty frame of the camera's size.
        TDimension size(int(info.m_cameraBox.getLx() + 0.5), int(info.m_cameraBox.getLy() + 0.5));
        TRaster32P blank(std::max(1, size.lx), std::max(1, size.ly));
        blank->clear();
        storeFrame(row, blank, key);
        continue;
      }
      frames.emplace_back(row, info, tree);
      queued.emplace_back(row, key);
    }
    if (frames.empty()) {
      notifyFlipbook(-1);
      return;
    }
    m_cancelFlags.push_back(0);
    int *cancel = &m_cancelFlags.back();
    for (auto &frame : frames) frame.m_info.m_isCanceled = cancel;
    unsigned long id = m_renderer->startRendering(frames);
    m_renderIds.push_back({id, cancel});
    for (auto &item : queued) {
      m_pending[item.first] = {id, item.second};
      setStatus(item.first, eFrameRendering);
    }
    notifyFlipbook(-1);
  }

  // Stops every render under way (at its next column); their frames count
  // as missing.
  void stop() {
    for (auto &render : m_renderIds) {
      *render.second = 1;
      m_renderer->abortRendering(render.first);
    }
    m_renderIds.clear();
    for (auto &pending : m_pending) setStatus(pending.first, eFrameMissing);
    m_pending.clear();
  }

  // Forgets which settings the frames were made with, so that all render
  // again; the old images stay shown until their new ones replace them.
  void invalidate() {
    stop();
    m_cachedKeys.clear();
    std::fill(m_status.begin(), m_status.end(), eFrameMissing);
  }
  void invalidateFrame(int row) {
    auto pending = m_pending.find(row);
    if (pending != m_pending.end()) m_pending.erase(pending);
    m_cachedKeys.erase(row);
    setStatus(row, eFrameMissing);
  }

  int currentRow() const {
    if (ownsFlipbook()) return m_flipbook->getCurrentFrame() - 1;
    return TApp::instance()->getCurrentFrame()->getFrame();
  }

  void storeFrame(int row, const TRasterP &ras, const std::string &key) {
    m_level->setFrame(TFrameId(row + 1), TRasterImageP(ras));
    m_cachedKeys[row] = key;
    setStatus(row, eFrameReady);
    notifyFlipbook(row);
  }

  void notifyFlipbook(int changedRow) {
    if (!ownsFlipbook()) return;
    m_flipbook->setProgressBarStatus(&m_status);
    if (changedRow >= 0 && m_flipbook->getCurrentFrame() == changedRow + 1)
      m_flipbook->showFrame(changedRow + 1);
  }

  // Leaves the flipbook with the frames it has and no tie to this preview.
  void release(bool detach) {
    if (!m_flipbook) return;
    if (m_flipbook->getProgressBarStatus() == &m_status) m_flipbook->setProgressBarStatus(nullptr);
    if (!ownsFlipbook()) return;
    if (detach)
      m_flipbook->detachPreview();
    else
      m_flipbook->reset();
  }

  // ---- TRenderPort (GUI thread) ----
  void onRenderRasterStarted(const RenderData &data) override {
    for (double frame : data.m_frames) {
      auto pending = m_pending.find(int(frame));
      if (pending != m_pending.end() && pending->second.first == data.m_renderId)
        setStatus(int(frame), eFrameRendering);
    }
  }

  void onRenderRasterCompleted(const RenderData &data) override {
    for (double frame : data.m_frames) {
      int row      = int(frame);
      auto pending = m_pending.find(row);
      if (pending == m_pending.end() || pending->second.first != data.m_renderId) continue;
      std::string key = pending->second.second;
      m_pending.erase(pending);
      if (data.m_rasA) {
        storeFrame(row, data.m_rasA, key);
      } else {
        setStatus(row, eFrameMissing);
        notifyFlipbook(-1);
      }
    }
  }

  void onRenderFailure(const RenderData &data, TException &) override {
    for (double frame : data.m_frames) {
      auto pending = m_pending.find(int(frame));
      if (pending == m_pending.end() || pending->second.first != data.m_renderId) continue;
      m_pending.erase(pending);
      setStatus(int(frame), eFrameMissing);
    }
    notifyFlipbook(-1);
  }

private:
  std::unique_ptr<TRenderer> m_renderer;
  // One cancel flag per render: a cancelled render's frames still computing
  // must keep seeing theirs set while a new render runs. A deque keeps
  // their addresses.
  std::deque<int> m_cancelFlags;
  std::vector<std::pair<unsigned long, int *>> m_renderIds;

  TOutputProperties *previewProperties() const {
    KravoScene *sc = scene();
    return sc ? sc->getProperties()->getPreviewProperties() : nullptr;
  }
};

//=============================================================================

PreviewFxManager::PreviewFxManager() : m_quietTimer(new QTimer(this)) {
  m_quietTimer->setSingleShot(true);
  m_quietTimer->setInterval(kQuietMs);
  connect(m_quietTimer, &QTimer::timeout, this, &PreviewFxManager::onQuiet);

  TApp *app = TApp::instance();
  connect(app->getCurrentFx(), &TFxHandle::fxChanged, this,
          [this] { onEdit(TApp::instance()->getCurrentFx()->getFx()); });
  connect(app->getCurrentXsheet(), &TXsheetHandle::xsheetChanged, this, [this] { onEdit(nullptr); });
  connect(app->getCurrentScene(), &TSceneHandle::sceneChanged, this, [this] { onEdit(nullptr); });
  // A preview's xsheet outlives the scene it belonged to: never render it
  // once another scene is current.
  connect(app->getCurrentScene(), &TSceneHandle::sceneSwitched, this, [this] { reset(true); });
}

PreviewFxManager::~PreviewFxManager() {
  // At exit the flipbooks may be gone with the application: touch none.
  m_previews.clear();
}

PreviewFxManager *PreviewFxManager::instance() {
  static PreviewFxManager manager;
  return &manager;
}

void PreviewFxManager::installPanelService() {
  PanelServices::instance().showFxPreview = [](TFxP fx) {
    PreviewFxManager::instance()->showNewPreview(fx, false);
  };
}

PreviewFxManager::Preview *PreviewFxManager::previewOf(const FlipBook *flipbook) const {
  if (!flipbook) return nullptr;
  for (const auto &preview : m_previews)
    if (preview->m_flipbook == flipbook && preview->ownsFlipbook()) return preview.get();
  return nullptr;
}

void PreviewFxManager::dropPreview(Preview *preview, bool detachFlipbook) {
  auto it = std::find_if(m_previews.begin(), m_previews.end(),
                         [preview](const std::unique_ptr<Preview> &p) { return p.get() == preview; });
  if (it == m_previews.end()) return;
  std::unique_ptr<Preview> dropped = std::move(*it);
  m_previews.erase(it);
  dropped->stop();
  dropped->release(detachFlipbook);
}

void PreviewFxManager::dropDeadPreviews() {
  std::vector<Preview *> dead;
  for (const auto &preview : m_previews)
    if (!preview->ownsFlipbook()) dead.push_back(preview.get());
  for (Preview *preview : dead) dropPreview(preview, true);
}

FlipBook *PreviewFxManager::showNewPreview(TFxP fx, bool forceFlipbook) {
  if (!fx) return nullptr;
  dropDeadPreviews();
  TXsheet *xsh = TApp::instance()->getCurrentXsheet()->getXsheet();
  if (!xsh) return nullptr;

  if (!forceFlipbook)
    for (const auto &preview : m_previews)
      if (preview->m_fx == fx && preview->m_xsh.getPointer() == xsh) {
        // Settings or range may have changed since: frames made with other
        // settings render again, the others come from the cache.
        if (preview->updateRange()) preview->showInFlipbook(preview->currentRow());
        preview->render(preview->currentRow());
        if (QWidget *window = preview->m_flipbook->window()) {
          window->show();
          window->raise();
          window->activateWindow();
        }
        return preview->m_flipbook;
      }

  FlipBook *flipbook = FlipBookPool::instance()->pop();
  if (!flipbook) return nullptr;
  // A flipbook back from the pool may still be tied to a closed preview.
  for (const auto &preview : m_previews)
    if (preview->m_flipbook == flipbook) {
      dropPreview(preview.get(), true);
      break;
    }

  m_previews.emplace_back(new Preview(fx, xsh, flipbook));
  Preview *preview = m_previews.back().get();
  preview->updateRange();
  int current = TApp::instance()->getCurrentFrame()->getFrame();
  if (!preview->inRange(current)) current = preview->m_r0;
  preview->showInFlipbook(current);
  preview->render(current);
  return flipbook;
}

void PreviewFxManager::refreshView(TFxP fx) {
  dropDeadPreviews();
  for (const auto &preview : m_previews)
    if (preview->m_fx == fx) {
      preview->invalidate();
      if (preview->updateRange()) preview->showInFlipbook(preview->currentRow());
      preview->render(preview->currentRow());
    }
}

void PreviewFxManager::reset(bool detachFlipbooks) {
  m_quietTimer->stop();
  while (!m_previews.empty()) dropPreview(m_previews.back().get(), detachFlipbooks);
}

void PreviewFxManager::reset(TFxP fx) {
  std::vector<Preview *> dropped;
  for (const auto &preview : m_previews)
    if (preview->m_fx == fx) dropped.push_back(preview.get());
  for (Preview *preview : dropped) dropPreview(preview, false);
}

void PreviewFxManager::suspendRendering(bool suspend) {
  if (s_suspended == suspend) return;
  s_suspended               = suspend;
  PreviewFxManager *manager = instance();
  for (const auto &preview : manager->m_previews) {
    if (suspend) {
      preview->stop();
      preview->notifyFlipbook(-1);
    } else if (!preview->m_dirty && preview->ownsFlipbook())
      preview->render(preview->currentRow());
  }
}

bool PreviewFxManager::isRenderingSuspended() { return s_suspended; }

void PreviewFxManager::onEdit(TFx *fx) {
  bool touched = false;
  for (const auto &preview : m_previews) {
    if (preview->m_frozen) continue;
    std::set<TFx *> visited;
    if (fx && !dependsOn(preview->m_fx.getPointer(), fx, preview->m_xsh.getPointer(), visited))
      continue;
    // Its frames show the old state: drop them now, render once the edits
    // pause.
    preview->invalidate();
    preview->notifyFlipbook(-1);
    preview->m_dirty = touched = true;
  }
  if (touched) m_quietTimer->start();
}

void PreviewFxManager::onQuiet() {
  dropDeadPreviews();
  for (const auto &preview : m_previews) {
    if (!preview->m_dirty || preview->m_frozen) continue;
    preview->m_dirty = false;
    preview->invalidate();
    if (preview->updateRange()) preview->showInFlipbook(preview->currentRow());
    preview->render(preview->currentRow());
  }
}

void PreviewFxManager::clonePreview(FlipBook *flipbook) {
  Preview *preview = previewOf(flipbook);
  if (!preview) return;
  // The copy holds images of its own: later renders of the preview leave
  // it as it is.
  TLevelP copy(new TLevel);
  copy->setName(preview->m_level->getName());
  for (const auto &frame : *preview->m_level->getTable())
    if (frame.second) copy->setFrame(frame.first, TImageP(frame.second->cloneImage()));
  TFxP fx      = preview->m_fx;
  TXsheetP xsh = preview->m_xsh;
  int r0 = preview->m_r0, r1 = preview->m_r1, step = preview->m_step;
  int current = flipbook->getCurrentFrame();

  FlipBook *clone = FlipBookPool::instance()->pop();
  if (!clone) return;
  for (const auto &other : m_previews)
    if (other->m_flipbook == clone) {
      dropPreview(other.get(), true);
      break;
    }
  clone->setLevel(fx.getPointer(), xsh.getPointer(), copy.getPointer(), nullptr, r0 + 1, r1 + 1,
                  step, current, nullptr);
  clone->detachPreview();
}

void PreviewFxManager::addPreviewCommands(FlipBook *flipbook, QMenu *menu) {
  if (!previewOf(flipbook) || !menu) return;
  QPointer<FlipBook> guard(flipbook);
  CommandManager *commands = CommandManager::instance();
  // The entries act on the preview the flipbook shows when chosen, if any.
  auto add = [&](const QString &text, const char *id, std::function<void(Preview *)> run) {
    QAction *action = menu->addAction(text);
    action->setShortcut(QKeySequence(commands->getKeyFromId(id)));
    connect(action, &QAction::triggered, this, [this, guard, run] {
      if (Preview *preview = previewOf(guard)) run(preview);
    });
  };
  add(tr("&Regenerate Preview"), "MI_RegeneratePreview", [](Preview *preview) {
    preview->invalidate();
    preview->render(preview->currentRow());
  });
  add(tr("&Regenerate Frame Preview"), "MI_RegenerateFramePr", [](Preview *preview) {
    int row = preview->currentRow();
    preview->invalidateFrame(row);
    preview->render(row);
  });
  add(tr("&Clone Preview"), "MI_ClonePreview",
      [this](Preview *preview) { clonePreview(preview->m_flipbook); });
  add(previewOf(flipbook)->m_frozen ? tr("Unfreeze Preview") : tr("Freeze Preview"),
      "MI_FrezzePreview", [](Preview *preview) {
        preview->m_frozen = !preview->m_frozen;
        if (preview->m_frozen) return;
        preview->m_dirty = false;
        preview->invalidate();
        preview->render(preview->currentRow());
      });
}
