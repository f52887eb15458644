#include "tracker.h"

#include "hookset.h"
#include "kravoscene.h"
#include "tapp.h"
#include "tcamera.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "timageutils.h"
#include "tlevelio.h"
#include "toolhandle.h"
#include "trop.h"
#include "tropcmapped.h"
#include "tscenehandle.h"
#include "tsystem.h"
#include "ttool.h"
#include "tundo.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcell.h"
#include "txshcellcolumn.h"
#include "txshcolumn.h"
#include "txshlevelhandle.h"

#include <QMutexLocker>
#include <QThread>

#include <cmath>

namespace {

TFrameId noneFid() {
  TFrameId fid(-1);
  return fid;
}

// A 32-bit working copy of a drawing, so the run never shares pixels the
// user may be painting; empty for a drawing that cannot be tracked.
TRaster32P rasterOf(const TImageP &image, const TPalette *palette) {
  if (!image) return TRaster32P();
  if (TRasterImageP ri = image) {
    TRaster32P raster = ri->getRaster();
    if (!raster) return TRaster32P();
    return TRaster32P(raster->clone());
  }
  if (TKravoImageP ki = image) {
    TRasterCM32P cm = ki->getRaster();
    if (!cm) return TRaster32P();
    TRaster32P out(cm->getLx(), cm->getLy());
    TRop::convert(out, cm, palette ? palette : image->getPalette());
    return out;
  }
  if (TVectorImageP vi = image) {
    KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
    TCamera *camera   = scene ? scene->getCurrentCamera() : nullptr;
    if (!camera) return TRaster32P();
    const TDimension res = camera->getRes();
    if (res.lx <= 0 || res.ly <= 0) return TRaster32P();
    TPalette *pal = const_cast<TPalette *>(palette ? palette : image->getPalette());
    // Drawn with the stage centre on the raster's centre.
    TKravoImageP drawn = KravoImageUtils::vectorToKravoImage(
        vi, TAffine(), pal, TPointD(-(res.lx - 1) / 2.0, -(res.ly - 1) / 2.0), res, nullptr, true);
    if (!drawn || !drawn->getRaster()) return TRaster32P();
    TRaster32P out(res.lx, res.ly);
    out->clear();
    TRop::convert(out, drawn->getRaster(), pal);
    return out;
  }
  return TRaster32P();
}

// The whole run as one step of the history: the hooks before and after it.
class TrackingUndo final : public TUndo {
  TXshSimpleLevelP m_sl;
  HookSet m_before, m_after;

  void restore(const HookSet &hooks) const {
    *m_sl->getHookSet() = hooks;
    m_sl->setDirtyFlag(true);
    TApp::instance()->getCurrentLevel()->notifyLevelChange();
  }

public:
  TrackingUndo(TXshSimpleLevel *sl, const HookSet &before, const HookSet &after)
      : m_sl(sl), m_before(before), m_after(after) {}
  int getSize() const override { return int(sizeof(*this)); }
  void undo() const override { restore(m_before); }
  void redo() const override { restore(m_after); }
  QString getHistoryString() override { return QObject::tr("Tracking"); }
};

}  // namespace

TFrameId getFidFromFrame(int frame) {
  TApp *app = TApp::instance();
  if (app->getCurrentFrame()->getFrameType() == TFrameHandle::LevelFrame) {
    TXshSimpleLevel *sl = app->getCurrentLevel()->getSimpleLevel();
    if (!sl || frame < 1 || frame > sl->getFrameCount()) return noneFid();
    return TFrameId(frame);
  }
  TXsheet *xsh = app->getCurrentXsheet()->getXsheet();
  if (!xsh || frame < 1) return noneFid();
  TXshColumn *column = xsh->getColumn(app->getCurrentColumn()->getColumnIndex());
  TXshCellColumn *cells = column ? column->getCellColumn() : nullptr;
  if (!cells || frame > cells->getMaxFrame() + 1) return noneFid();
  const TXshCell cell = cells->getCell(frame - 1);
  // An empty cell is told apart from a frame past the column's end.
  if (cell.isEmpty()) return TFrameId(TFrameId::NO_FRAME);
  return cell.getFrameId();
}

TRaster32P resampleRaster(const TRaster32P &raster, const TAffine &affine) {
  if (!raster || affine.isIdentity()) return raster;
  const TRectD r = affine * TRectD(0, 0, raster->getLx() - 1, raster->getLy() - 1);
  const int lx = std::max(0, int(r.x1 - r.x0)), ly = std::max(0, int(r.y1 - r.y0));
  TRaster32P out(lx, ly);
  out->clear();
  if (lx > 0 && ly > 0) TRop::resample(out, raster, affine, TRop::Triangle, 1.0);
  return out;
}

TRaster32P loadFrame(int frame, const TAffine &affine) {
  const TFrameId fid = getFidFromFrame(frame);
  if (fid.isNoFrame() || fid.isEmptyFrame()) return TRaster32P();
  TXshSimpleLevel *sl = TApp::instance()->getCurrentLevel()->getSimpleLevel();
  if (!sl) return TRaster32P();
  return resampleRaster(rasterOf(sl->getFrame(fid, false), sl->getPalette()), affine);
}

Tracker::Tracker(double threshold, double sensitivity, int activeBackground,
                 int manageOcclusion, int variationWindow, int frameStart, int framesNumber)
    : m_threshold(float(threshold))
    , m_sensitivity(float(sensitivity))
    , m_activeBackground(activeBackground)
    , m_manageOcclusion(manageOcclusion)
    , m_variationWindow(variationWindow)
    , m_indexFrameStart(frameStart)
    , m_framesNumber(framesNumber)
    , m_processor(new DummyProcessor)
    , m_level(new TLevel) {
  m_processor->setActive(false);
  setup();
}

Tracker::~Tracker() {
  for (CObjectTracker *tracker : m_pObjectTracker) delete tracker;
}

QString Tracker::getErrorMessage(int code) {
  switch (code) {
  case 0: return QString();
  case 1: return tr("It is not possible to track the level:\nallocation error.");
  case 2: return tr("It is not possible to track the level:\nno region defined.");
  case 3: return tr("It is not possible to track specified regions:\nmore than 30 regions defined.");
  case 4: return tr("It is not possible to track specified regions:\ndefined regions are not valid.");
  case 5: return tr("It is not possible to track specified regions:\nsome regions are too wide.");
  case 6: return tr("It is not possible to track specified regions:\nsome regions are too high.");
  case 7: return tr("Frame Start Error");
  case 8: return tr("Frame End Error");
  case 9: return tr("Threshold Distance Error");
  case 10: return tr("Sensitivity Error");
  case 11: return tr("No Frame Found");
  case 12: return tr("It is not possible to track specified regions:\nthe selected level is not valid.");
  case 13: return tr("It is not possible to track the level:\nno level selected.");
  case 14: return tr("It is not possible to track specified regions:\nthe level has to be saved first.");
  default: return tr("It is not possible to track the level:\nundefined error.");
  }
}

void Tracker::setup() {
  TApp *app = TApp::instance();
  if (TTool *tool = app->getCurrentTool()->getTool()) tool->reset();

  TXshLevel *xl = app->getCurrentLevel()->getLevel();
  if (!xl) {
    m_lastErrorCode = 13;
    return;
  }
  const TFrameId startFid = getFidFromFrame(m_indexFrameStart);
  if (startFid.isNoFrame() || startFid.isEmptyFrame()) {
    m_lastErrorCode = 11;
    return;
  }
  if (!app->getCurrentFrame()) {
    m_lastErrorCode = 1;
    return;
  }
  HookSet *hookSet = xl->getHookSet();
  m_trackerObjectsSet = hookSet ? hookSet->getTrackerObjectsSet() : nullptr;
  if (!m_trackerObjectsSet || m_trackerObjectsSet->getTrackerObjectsCount() == 0) {
    m_lastErrorCode = 2;
    return;
  }
  TXshSimpleLevel *sl = xl->getSimpleLevel();
  if (!sl) {
    m_lastErrorCode = 13;
    return;
  }
  m_sl = sl;
  if (sl->getPath().isEmpty()) {
    m_lastErrorCode = 12;
    return;
  }
  const TFilePath path = sl->getScene() ? sl->getScene()->decodeFilePath(sl->getPath()) : sl->getPath();
  if (path.isEmpty() || !TSystem::doesExistFileOrLevel(path)) {
    m_lastErrorCode = 14;
    return;
  }
  try {
    TLevelReaderP reader(path);
    if (!reader) {
      m_lastErrorCode = 1;
      return;
    }
    m_level = reader->loadInfo();
  } catch (...) {
    m_level = TLevelP();
  }
  if (!m_level) {
    m_lastErrorCode = 1;
    return;
  }

  int count = 0;
  for (int i = 0; i < m_trackerObjectsSet->getTrackerObjectsCount(); ++i)
    count += m_trackerObjectsSet->getObjectFromIndex(i)->getHooksCount();
  if (count < 1 || count > 30) {
    m_lastErrorCode = 3;
    return;
  }
  m_trackerCount = short(count);

  // The regions are read on the start frame, where the run begins.
  TRaster32P raster = rasterOf(sl->getFrame(startFid, false), m_level->getPalette()
                                                                  ? m_level->getPalette()
                                                                  : sl->getPalette());
  if (!raster || raster->getLx() <= 0 || raster->getLy() <= 0) {
    m_lastErrorCode = 1;
    return;
  }
  if (raster->getLx() > 1024 || raster->getLy() > 768) {
    const double s = std::min(1024.0 / raster->getLx(), 768.0 / raster->getLy());
    m_affine       = TScale(s);
    raster         = resampleRaster(raster, m_affine);
  }
  const int lx = raster->getLx(), ly = raster->getLy();
  m_rasterOrigin = TPointD(lx / 2 - lx, ly / 2);

  std::vector<short> ids, xs, ys, ws, hs;
  for (int i = 0; i < m_trackerObjectsSet->getTrackerObjectsCount(); ++i) {
    TrackerObject *object = m_trackerObjectsSet->getObjectFromIndex(i);
    for (int j = 0; j < object->getHooksCount(); ++j) {
      Hook *hook      = object->getHook(j);
      const TPointD q = m_affine * hook->getPos(startFid);
      const double fx = q.x - m_rasterOrigin.x, fy = m_rasterOrigin.y - q.y;
      if (!(fx > -1 && fx < lx && fy > -1 && fy < ly)) {
        m_lastErrorCode = 4;
        return;
      }
      const int x = int(fx), y = int(fy);
      if (x < 0 || x > lx - 1 || y < 0 || y > ly - 1) {
        m_lastErrorCode = 4;
        return;
      }
      const TRectD size =
          m_affine * TRectD(0, 0, hook->getTrackerRegionWidth(), hook->getTrackerRegionHeight());
      const int w = size.x1 >= size.x0 ? int(size.x1 - size.x0) : 0;
      const int h = size.y1 >= size.y0 ? int(size.y1 - size.y0) : 0;
      if (w <= 0 || x - w / 2.0 < 0 || x + w / 2.0 > lx) {
        m_lastErrorCode = 5;
        return;
      }
      if (h <= 0 || y - h / 2.0 < 0 || y + h / 2.0 > ly) {
        m_lastErrorCode = 6;
        return;
      }
      ids.push_back(short(object->getId()));
      m_hookCounts[object->getId()] = object->getHooksCount();
      xs.push_back(short(x)), ys.push_back(short(y)), ws.push_back(short(w)), hs.push_back(short(h));
    }
  }
  // Any frame of the level file may start a run, its last one included.
  const TLevel::Table *table = m_level->getTable();
  if (!table || !table->count(startFid)) {
    m_lastErrorCode = 12;
    return;
  }

  const bool levelFrames = app->getCurrentFrame()->getFrameType() == TFrameHandle::LevelFrame;
  TXsheet *xsh           = app->getCurrentXsheet()->getXsheet();
  const int lastFrameIndex =
      levelFrames ? sl->getFrameCount() - 1 : (xsh ? xsh->getFrameCount() - 1 : -1);
  if (m_framesNumber <= 0 || lastFrameIndex - m_indexFrameStart < -2) {
    m_lastErrorCode = 8;
    return;
  }
  if (lastFrameIndex - m_indexFrameStart + 1 < m_framesNumber)
    m_framesNumber = lastFrameIndex - m_indexFrameStart + 2;
  if (m_threshold < 0 || m_threshold > 1) {
    m_lastErrorCode = 9;
    return;
  }
  if (m_sensitivity < 0 || m_sensitivity > 1) {
    m_lastErrorCode = 10;
    return;
  }

  // The run's frames are fixed now: a step reads nothing of the application.
  m_fids.clear();
  for (int f = m_indexFrameStart; f < m_indexFrameStart + std::max(m_framesNumber, 2); ++f)
    m_fids.push_back(getFidFromFrame(f));
  m_lx = lx, m_ly = ly;
  m_currentFrame = m_indexFrameStart;
  m_raster       = raster;
  m_processor->process(m_raster);

  for (int n = 0; n < m_trackerCount; ++n) {
    m_pObjectTracker[n] = new CObjectTracker(lx, ly, true, m_activeBackground != 0,
                                             m_manageOcclusion != 0);
    m_pObjectTracker[n]->ObjectTrackerInitObjectParameters(
        ids[size_t(n)], xs[size_t(n)], ys[size_t(n)], ws[size_t(n)], hs[size_t(n)], 8,
        short(m_variationWindow), m_threshold, float(m_threshold * 0.6));
  }
  m_raster_template.assign(size_t(m_trackerCount), TRaster32P());
  for (int n = 0; n < m_trackerCount; ++n) {
    m_pObjectTracker[n]->ObjeckTrackerHandlerByUser(m_raster);
    m_raster_template[size_t(n)] = m_raster;
  }
  m_currentFrame += 1;
  m_oldObjectId        = 0;
  m_trackerRegionIndex = 0;
  m_hooksBefore.reset(new HookSet(*hookSet));
}

TFrameId Tracker::fidOfRunFrame(int frame) const {
  const int index = frame - m_indexFrameStart;
  return index >= 0 && index < int(m_fids.size()) ? m_fids[size_t(index)] : noneFid();
}

TRaster32P Tracker::loadRunFrame(int frame) {
  const TFrameId fid = fidOfRunFrame(frame);
  if (!m_sl || fid.isNoFrame() || fid.isEmptyFrame()) return TRaster32P();
  return resampleRaster(rasterOf(m_sl->getFrame(fid, false), m_level->getPalette()
                                                                 ? m_level->getPalette()
                                                                 : m_sl->getPalette()),
                        m_affine);
}

void Tracker::prefetchFrame() {
  if (m_lastErrorCode != 0) return;
  m_prefetched      = loadRunFrame(m_currentFrame);
  m_prefetchedFrame = m_currentFrame;
  m_hasPrefetched   = true;
}

void Tracker::trackCurrentFrame() {
  if (m_lastErrorCode != 0 || m_trackerCount <= 0) return;
  TRaster32P raster;
  // A prefetched frame, even one that failed to load, is the step's frame.
  if (m_hasPrefetched && m_prefetchedFrame == m_currentFrame)
    raster = m_prefetched;
  else
    raster = loadRunFrame(m_currentFrame);
  m_prefetched    = TRaster32P();
  m_hasPrefetched = false;
  // The region trackers read every frame at the size of the first.
  if (!raster || raster->getLx() < m_lx || raster->getLy() < m_ly) {
    m_lastErrorCode = 1;
    return;
  }
  m_raster = raster;
  m_processor->process(m_raster);

  const int n = m_trackerCount;
  for (int k = 0; k < n; ++k) {
    CObjectTracker *t = m_pObjectTracker[k];
    if (t->track) t->ObjeckTrackerHandlerByUser(m_raster);
    const float d = t->Matching(m_raster, m_raster_template[size_t(k)]);
    if (d < m_sensitivity && t->track) {
      m_raster_template[size_t(k)] = m_raster;
      t->updateTemp();
    }
  }
  for (int j = 0; j < n; ++j) {
    CObjectTracker *tj = m_pObjectTracker[j];
    for (int k = 0; k < n; ++k) {
      if (k == j) continue;
      CObjectTracker *tk = m_pObjectTracker[k];
      if (tk->objID == tj->objID && tk->track && !tj->GetInit()) tj->SetInitials(tj->GetPosition());
    }
    tj->SetInit(true);
  }
  std::unique_ptr<bool[]> visible(new bool[size_t(n)]);
  std::vector<Predict3D::Point> reference(static_cast<size_t>(n)), current(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    visible[size_t(k)]   = m_pObjectTracker[k]->track;
    reference[size_t(k)] = m_pObjectTracker[k]->GetInitials();
    const NEIGHBOUR p    = m_pObjectTracker[k]->GetPosition();
    current[size_t(k)]   = {double(p.X), double(p.Y)};
  }

  const TFrameId fid = fidOfRunFrame(m_currentFrame);
  std::vector<Write> writes;
  for (int k = 0; k < n; ++k) {
    CObjectTracker *t = m_pObjectTracker[k];
    if (t->GetVisibility() == "WARNING") {
      std::vector<Predict3D::Point> predicted = current;
      if (Predict3D::Predict(n, reference.data(), predicted.data(), visible.get())) {
        const int K       = t->GetKDist();
        const NEIGHBOUR p = t->GetPosition();
        t->SetPosition(short((1 - K) * p.X + K * predicted[size_t(k)].x),
                       short((1 - K) * p.Y + K * predicted[size_t(k)].y));
      }
    }
    if (!t->track) {
      std::vector<Predict3D::Point> predicted = current;
      if (Predict3D::Predict(n, reference.data(), predicted.data(), visible.get()))
        t->SetPosition(short(predicted[size_t(k)].x), short(predicted[size_t(k)].y));
      else
        t->SetVisibility("LOST");
    }
    if (t->objID != m_oldObjectId) {
      m_trackerRegionIndex = 0;
      m_oldObjectId        = t->objID;
    }
    const NEIGHBOUR p = t->GetPosition();
    const TPointD pos =
        m_affine.inv() * TPointD(m_rasterOrigin.x + p.X, m_rasterOrigin.y - p.Y);
    writes.push_back({t->objID, m_trackerRegionIndex, fid, pos});
    auto count           = m_hookCounts.find(t->objID);
    const int hooks      = count == m_hookCounts.end() ? 1 : count->second;
    m_trackerRegionIndex = (m_trackerRegionIndex + 1) % std::max(hooks, 1);
  }
  {
    QMutexLocker locker(&m_mutex);
    m_pending.insert(m_pending.end(), writes.begin(), writes.end());
  }
  m_currentFrame += 1;
}

void Tracker::applyPositions() {
  std::vector<Write> writes;
  {
    QMutexLocker locker(&m_mutex);
    writes.swap(m_pending);
  }
  if (writes.empty() || !m_sl) return;
  // The level's regions as they are now: hooks may have changed since setup.
  TrackerObjectsSet *objects = m_sl->getHookSet()->getTrackerObjectsSet();
  m_trackerObjectsSet        = objects;
  for (const Write &w : writes) {
    if (w.fid.isNoFrame() || w.fid.isEmptyFrame()) continue;
    TrackerObject *object = objects->getObject(w.objectId);
    Hook *hook            = object ? object->getHook(w.hookIndex) : nullptr;
    if (!hook) continue;
    hook->setAPos(w.fid, w.pos);
    m_wrote = true;
  }
  m_sl->setDirtyFlag(true);
  TApp::instance()->getCurrentLevel()->notifyLevelChange();
}

void Tracker::endRun() {
  applyPositions();
  if (!m_wrote || !m_sl || !m_hooksBefore) return;
  TUndoManager::manager()->add(new TrackingUndo(m_sl.getPointer(), *m_hooksBefore, *m_sl->getHookSet()));
  m_wrote = false;
  m_hooksBefore.reset(new HookSet(*m_sl->getHookSet()));
}
