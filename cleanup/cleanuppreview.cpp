#include "cleanuppreview.h"

#include "cleanupsettingsmodel.h"

#include "startuphooks.h"
#include "tapp.h"

#include "icongenerator.h"
#include "tgl.h"

#include "toolcursor.h"
#include "toolhandle.h"
#include "toolutils.h"
#include "tmouseevent.h"

#include "cameratestcheck.h"
#include "cleanupparameters.h"
#include "cleanuppreviewcheck.h"
#include "imagemanager.h"
#include "palettecontroller.h"
#include "stage.h"
#include "tpalettehandle.h"
#include "txshlevelhandle.h"

#include "tcleanupper.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>

#include <GL/gl.h>

#include <cmath>

namespace {

CleanupSettingsModel *cpModel() { return CleanupSettingsModel::instance(); }
CleanupParameters *cpParams() { return CleanupSettingsModel::getCurrentParameters(); }

void cpNotifyLevelChange() { TApp::instance()->getCurrentLevel()->notifyLevelChange(); }

void cpInvalidateCurrentTool() {
  if (TTool *tool = TApp::instance()->getCurrentTool()->getTool()) tool->invalidate(TRectD());
}

bool cpCloseToSegment(const TPointD &p, const TPointD &a, const TPointD &b, double distance) {
  const TPointD ab = b - a, ap = p - a;
  const double len2 = ab.x * ab.x + ab.y * ab.y;
  double t          = len2 > 0 ? (ap.x * ab.x + ap.y * ab.y) / len2 : 0;
  t                 = std::max(0.0, std::min(1.0, t));
  const TPointD q   = a + TPointD(ab.x * t, ab.y * t) - p;
  return q.x * q.x + q.y * q.y <= distance * distance;
}

// The cleanup camera's stage rectangle where the camera test shows it: moved
// by minus half the offsets, in inches.
TRectD shiftedCameraRect(const CleanupParameters &cp) {
  const TRectD r = cp.m_camera.getStageRect();
  const double dx = -cp.m_offx * Stage::inch / 2, dy = -cp.m_offy * Stage::inch / 2;
  return TRectD(r.x0 + dx, r.y0 + dy, r.x1 + dx, r.y1 + dy);
}

void drawCameraFrame(const TRectD &r, double p, const std::string &name) {
  glEnable(GL_LINE_STIPPLE);
  glLineStipple(1, 0xFFFF);
  glBegin(GL_LINE_STRIP);
  glVertex2d(r.x0, r.y0);
  glVertex2d(r.x0, r.y1 - p);
  glVertex2d(r.x1 - p, r.y1 - p);
  glVertex2d(r.x1 - p, r.y0);
  glVertex2d(r.x0, r.y0);
  glEnd();
  glDisable(GL_LINE_STIPPLE);
  tglDrawSegment(TPointD(-0.05 * r.x0, -0.05 * r.y0), TPointD(0.05 * r.x0, 0.05 * r.y0));
  tglDrawSegment(TPointD(-0.05 * r.x0, 0.05 * r.y0), TPointD(0.05 * r.x0, -0.05 * r.y0));
  glPushMatrix();
  glTranslated(r.x0, r.y1 + 4, 0);
  glScaled(2, 2, 2);
  tglDrawText(TPointD(0, 0), name, TGL_STROKE_ROMAN);
  glPopMatrix();
}

}  // namespace

//------------------------------------------------------------------------------

void CleanupPreviewFrames::clean() {
  if (m_sl) {
    for (const TFrameId &fid : m_fids) {
      if (!(m_sl->getFrameStatus(fid) & TXshSimpleLevel::CleanupPreview)) continue;
      ImageManager::instance()->unbind(m_sl->getImageId(fid, TXshSimpleLevel::CleanupPreview));
      IconGenerator::instance()->remove(m_sl.getPointer(), fid, false);
      m_sl->setFrameStatus(fid, m_sl->getFrameStatus(fid) & ~TXshSimpleLevel::CleanupPreview);
    }
  }
  m_sl = TXshSimpleLevelP();
  m_fids.clear();
}

void CleanupPreviewFrames::onPreviewDataChanged() {
  TXshSimpleLevel *sl = nullptr;
  TFrameId fid;
  CleanupSettingsModel::getCleanupFrame(sl, fid);
  if (sl != m_sl.getPointer()) clean();
  m_sl = sl;
  if (sl) {
    const int status = sl->getFrameStatus(fid);
    if (!(status & TXshSimpleLevel::CleanupPreview)) {
      m_fids.push_back(fid);
      sl->setFrameStatus(fid, status | TXshSimpleLevel::CleanupPreview);
    }
  }
  postProcess();
}

void CleanupPreviewFrames::followToggle(QObject *toggle) {
  if (toggle)
    connect(toggle, SIGNAL(toggled(bool)), this, SLOT(onToggled(bool)), Qt::UniqueConnection);
}

void CleanupPreviewFrames::onToggled(bool on) {
  if (!m_switching) setOn(on);
}

void CleanupPreviewFrames::setOn(bool on) {
  if (on == m_enabled || m_switching) return;
  m_switching = true;
  if (on)
    enable();
  else
    disable();
  m_switching = false;
}

//------------------------------------------------------------------------------

PreviewToggleCommand::PreviewToggleCommand() : CleanupPreviewFrames("MI_CleanupPreview") {
  m_timer.setSingleShot(true);
  m_timer.setInterval(500);
}

void PreviewToggleCommand::execute() { setOn(CleanupPreviewCheck::instance()->isEnabled()); }

void PreviewToggleCommand::enable() {
  followToggle(CleanupPreviewCheck::instance()->getToggle());
  // The camera test ends first: its frames go and its tool gives way.
  CameraTestCheck::instance()->setIsEnabled(false);
  m_enabled = true;
  cpModel()->attach(CleanupSettingsModel::LISTENER | CleanupSettingsModel::PREVIEWER, true);
  connect(cpModel(), &CleanupSettingsModel::previewDataChanged, this,
          &PreviewToggleCommand::onPreviewDataChanged);
  connect(cpModel(), &CleanupSettingsModel::modelChanged, this,
          &PreviewToggleCommand::onModelChanged);
  connect(&m_timer, &QTimer::timeout, this, &PreviewToggleCommand::postProcess);
  TPaletteHandle *palette = TApp::instance()->getPaletteController()->getCurrentCleanupPalette();
  connect(palette, &TPaletteHandle::colorStyleChanged, &m_timer,
          static_cast<void (QTimer::*)()>(&QTimer::start));
  connect(palette, &TPaletteHandle::paletteChanged, &m_timer,
          static_cast<void (QTimer::*)()>(&QTimer::start));
  onPreviewDataChanged();
  TApp::instance()->getCurrentTool()->setTool("T_Hand");
}

void PreviewToggleCommand::disable() {
  m_enabled = false;
  cpModel()->detach(CleanupSettingsModel::LISTENER | CleanupSettingsModel::PREVIEWER);
  disconnect(cpModel(), &CleanupSettingsModel::previewDataChanged, this,
             &PreviewToggleCommand::onPreviewDataChanged);
  disconnect(cpModel(), &CleanupSettingsModel::modelChanged, this,
             &PreviewToggleCommand::onModelChanged);
  disconnect(&m_timer, &QTimer::timeout, this, &PreviewToggleCommand::postProcess);
  TPaletteHandle *palette = TApp::instance()->getPaletteController()->getCurrentCleanupPalette();
  disconnect(palette, nullptr, &m_timer, nullptr);
  m_timer.stop();
  clean();
  cpNotifyLevelChange();
}

void PreviewToggleCommand::onModelChanged(bool needsPostProcess) {
  if (needsPostProcess) m_timer.start();
}

void PreviewToggleCommand::postProcess() {
  TXshSimpleLevel *sl = nullptr;
  TFrameId fid;
  CleanupSettingsModel::getCleanupFrame(sl, fid);
  if (!sl) return;
  TRasterImageP source, preview;
  TAffine transform;
  cpModel()->getPreviewData(source, preview, transform);
  TRasterP colors;
  if (preview && preview->getRaster())
    colors = TCleanupper::instance()->processColors(preview->getRaster());
  if (!colors) {
    // No preview for these settings (lines not processed): the frame shows
    // its drawing, not a preview made for earlier settings.
    sl->setFrame(fid, TImageP());
    cpNotifyLevelChange();
    return;
  }
  TRasterImageP image(new TRasterImage(colors));
  double dx = 0, dy = 0;
  preview->getDpi(dx, dy);
  image->setDpi(dx, dy);
  sl->setFrame(fid, image);
  cpNotifyLevelChange();
}

//------------------------------------------------------------------------------

CameraTestToggleCommand::CameraTestToggleCommand() : CleanupPreviewFrames("MI_CameraTest") {}

void CameraTestToggleCommand::execute() { setOn(CameraTestCheck::instance()->isEnabled()); }

void CameraTestToggleCommand::enable() {
  followToggle(CameraTestCheck::instance()->getToggle());
  ToolHandle *tools = TApp::instance()->getCurrentTool();
  m_oldTool         = tools->getTool();
  if (m_oldTool && m_oldTool->getName() == "T_CameraTest") {
    CameraTestCheck::instance()->setIsEnabled(true);
    disable();
    return;
  }
  CleanupPreviewCheck::instance()->setIsEnabled(false);
  m_enabled = true;
  cpModel()->attach(CleanupSettingsModel::LISTENER | CleanupSettingsModel::CAMERATEST, false);
  connect(cpModel(), &CleanupSettingsModel::previewDataChanged, this,
          &CameraTestToggleCommand::onPreviewDataChanged);
  onPreviewDataChanged();
  tools->setTool("T_CameraTest");
}

void CameraTestToggleCommand::disable() {
  // Reached without the test on (the tool was current already): nothing
  // was attached.
  if (m_enabled)
    cpModel()->detach(CleanupSettingsModel::LISTENER | CleanupSettingsModel::CAMERATEST);
  m_enabled = false;
  disconnect(cpModel(), &CleanupSettingsModel::previewDataChanged, this,
             &CameraTestToggleCommand::onPreviewDataChanged);
  clean();
  cpNotifyLevelChange();
  if (m_oldTool)
    TApp::instance()->getCurrentTool()->setTool(QString::fromStdString(m_oldTool->getName()));
  m_oldTool = nullptr;
}

void CameraTestToggleCommand::postProcess() {
  TXshSimpleLevel *sl = nullptr;
  TFrameId fid;
  CleanupSettingsModel::getCleanupFrame(sl, fid);
  if (!sl) return;
  TRasterImageP source, cameraTest;
  cpModel()->getCameraTestData(source, cameraTest);
  sl->setFrame(fid, cameraTest);
  cpNotifyLevelChange();
}

//------------------------------------------------------------------------------

CameraTestTool::CameraTestTool() : TTool("T_CameraTest") {
  m_targetType = ToolHandle::AllTargets;
  ToolHandle::registerTool(this, ToolHandle::AllTargets);
}

CameraTestTool::~CameraTestTool() { ToolHandle::unregisterTool(this); }

double CameraTestTool::pixelSize() const {
  const double p = m_viewer ? m_viewer->getPixelSize() : 1.0;
  return p > 0 ? p : 1.0;
}

void CameraTestTool::drawCleanupCamera(double pixelSize) {
  CleanupParameters *cp = cpParams();
  if (!cp) return;
  glColor3d(1, 0, 0);
  drawCameraFrame(cp->m_camera.getStageRect(), pixelSize, "Cleanup Camera");
}

void CameraTestTool::drawClosestFieldCamera(double pixelSize) {
  CleanupParameters *cp = cpParams();
  if (!cp || cp->m_camera.getSize().lx <= 0) return;
  const double a = cp->m_closestField / cp->m_camera.getSize().lx - 1;
  if (std::abs(a) < 0.01) return;
  TRectD r = cp->m_camera.getStageRect();
  if (!r.isEmpty()) {
    const double dx = (r.getLx() + 1) * a / 2, dy = (r.getLy() + 1) * a / 2;
    r = TRectD(r.x0 - dx, r.y0 - dy, r.x1 + dx, r.y1 + dy);
  }
  glColor3d(0, 0, 1);
  drawCameraFrame(r, pixelSize, "Closest Field");
}

void CameraTestTool::draw() {
  CleanupParameters *cp = cpParams();
  if (!cp) return;
  const double p = pixelSize();
  glPushMatrix();
  QScreen *screen = QGuiApplication::primaryScreen();
  glLineWidth(GLfloat(screen ? screen->devicePixelRatio() : 1.0));
  glTranslated(-cp->m_offx * Stage::inch / 2, -cp->m_offy * Stage::inch / 2, 0);
  drawCleanupCamera(p);
  const TRectD r = cp->m_camera.getStageRect();
  const double xc = (r.x0 + r.x1) / 2, yc = (r.y0 + r.y1) / 2;
  for (const TPointD &q : {TPointD(r.x0, r.y0), TPointD(r.x0, r.y1), TPointD(r.x1, r.y0),
                           TPointD(r.x1, r.y1), TPointD(xc, r.y0), TPointD(r.x1, yc),
                           TPointD(xc, r.y1), TPointD(r.x0, yc)})
    ToolUtils::drawSquare(q, 4 * p, TPixel32::Red);
  glPopMatrix();
  glLineWidth(1);
}

void CameraTestTool::mouseMove(const TPointD &pos, const TMouseEvent &) {
  if (m_lastPos.x != -1) {
    m_scaling = eNoScale;
    return;
  }
  CleanupParameters *cp = cpParams();
  m_scaling             = eNoScale;
  if (!cp) return;
  const double p = pixelSize();
  const TRectD r = shiftedCameraRect(*cp);
  auto nearCorner = [&](double x, double y) {
    return std::abs(pos.x - x) <= 10 * p && std::abs(pos.y - y) <= 10 * p;
  };
  if (nearCorner(r.x0, r.y0))
    m_scaling = e00;
  else if (nearCorner(r.x0, r.y1))
    m_scaling = e01;
  else if (nearCorner(r.x1, r.y1))
    m_scaling = e11;
  else if (nearCorner(r.x1, r.y0))
    m_scaling = e10;
  else if (cpCloseToSegment(pos, r.getP00(), r.getP10(), 5 * p))
    m_scaling = eM0;
  else if (cpCloseToSegment(pos, r.getP10(), r.getP11(), 5 * p))
    m_scaling = e1M;
  else if (cpCloseToSegment(pos, r.getP11(), r.getP01(), 5 * p))
    m_scaling = eM1;
  else if (cpCloseToSegment(pos, r.getP01(), r.getP00(), 5 * p))
    m_scaling = e0M;
}

int CameraTestTool::getCursorId() const {
  switch (m_scaling) {
  case e00:
  case e11:
    return ToolCursor::ScaleCursor;
  case e01:
  case e10:
    return ToolCursor::ScaleInvCursor;
  case e1M:
  case e0M:
    return ToolCursor::ScaleHCursor;
  case eM0:
  case eM1:
    return ToolCursor::ScaleVCursor;
  default:
    break;
  }
  CleanupParameters *cp = cpParams();
  const bool xLock = cp && cp->m_offx_lock, yLock = cp && cp->m_offy_lock;
  if (xLock && yLock) return ToolCursor::DisableCursor;
  if (yLock) return ToolCursor::MoveEWCursor;
  if (xLock) return ToolCursor::MoveNSCursor;
  return ToolCursor::MoveCursor;
}

void CameraTestTool::leftButtonDown(const TPointD &pos, const TMouseEvent &) {
  CleanupParameters *cp = cpParams();
  if (!cp) return;
  m_lastPos = m_firstPos = pos;
  if (m_scaling == eNoScale)
    m_firstCameraOffset = TPointD(cp->m_offx, cp->m_offy);
  else {
    m_firstRes  = cp->m_camera.getRes();
    m_firstSize = cp->m_camera.getSize();
  }
  cpModel()->setCommitMask(CleanupSettingsModel::INTERFACE);
}

void CameraTestTool::leftButtonDrag(const TPointD &pos, const TMouseEvent &e) {
  CleanupParameters *cp = cpParams();
  if (!cp || m_lastPos.x == -1) return;
  m_dragged           = true;
  const double dx     = pos.x - m_lastPos.x, dy = pos.y - m_lastPos.y;
  const double inch   = Stage::inch;
  const bool shift    = e.isShiftPressed();
  if (m_scaling == eNoScale) {
    if (!shift) {
      if (!cp->m_offx_lock) cp->m_offx -= 2 * dx / inch;
      if (!cp->m_offy_lock) cp->m_offy -= 2 * dy / inch;
    } else {
      // Along the axis the whole drag mostly follows, from the press.
      const double fx = pos.x - m_firstPos.x, fy = pos.y - m_firstPos.y;
      cp->m_offx = m_firstCameraOffset.x;
      cp->m_offy = m_firstCameraOffset.y;
      if (std::abs(fx) > std::abs(fy)) {
        if (!cp->m_offx_lock) cp->m_offx = m_firstCameraOffset.x - 2 * fx / inch;
      } else if (!cp->m_offy_lock)
        cp->m_offy = m_firstCameraOffset.y - 2 * fy / inch;
    }
  } else {
    const TDimensionD size = cp->m_camera.getSize();
    double dW = 0, dH = 0;
    bool keepRatio = false;
    switch (m_scaling) {
    case e1M: dW = 2 * dx / inch; break;
    case e0M: dW = -2 * dx / inch; break;
    case eM1: dH = 2 * dy / inch; break;
    case eM0: dH = -2 * dy / inch; break;
    case e11:
      if (shift)
        dW = 2 * dx / inch, dH = 2 * dy / inch;
      else
        dW = 2 * (std::abs(dy) < std::abs(dx) ? dx : dy) / inch, keepRatio = true;
      break;
    case e00:
      if (shift)
        dW = -2 * dx / inch, dH = -2 * dy / inch;
      else
        dW = -2 * (std::abs(dx) <= std::abs(dy) ? dy : dx) / inch, keepRatio = true;
      break;
    case e10:
      if (shift)
        dW = 2 * dx / inch, dH = -2 * dy / inch;
      else
        dW = 2 * (std::abs(dx) <= std::abs(dy) ? -dy : dx) / inch, keepRatio = true;
      break;
    case e01:
      if (shift)
        dW = -2 * dx / inch, dH = 2 * dy / inch;
      else
        dW = 2 * (std::abs(dy) < std::abs(dx) ? -dx : dy) / inch, keepRatio = true;
      break;
    default: break;
    }
    if (keepRatio && size.lx > 0) dH = dW * size.ly / size.lx;
    // Too small a camera: the step is dropped whole.
    if (size.lx + dW < 2 || size.ly + dH < 2) return;
    cp->m_camera.setSize(TDimensionD(size.lx + dW, size.ly + dH), true, false);
  }
  m_lastPos = pos;
  cpModel()->commitChanges();
  invalidate(TRectD());
}

void CameraTestTool::leftButtonUp(const TPointD &, const TMouseEvent &) {
  CleanupParameters *cp = cpParams();
  // The full processing held back during the drag runs once now.
  cpModel()->setCommitMask(CleanupSettingsModel::FULLPROCESS);
  if (cp && m_lastPos.x != -1) {
    if (m_scaling == eNoScale) {
      const TPointD now(cp->m_offx, cp->m_offy);
      if (now != m_firstCameraOffset)
        TUndoManager::manager()->add(new UndoCameraTestMove(m_firstCameraOffset, now, cp));
    } else if (cp->m_camera.getSize() != m_firstSize)
      TUndoManager::manager()->add(new UndoCameraTestScale(
          m_firstRes, m_firstSize, cp->m_camera.getRes(), cp->m_camera.getSize(), cp));
  }
  m_firstCameraOffset = TPointD();
  m_firstRes          = TDimension();
  m_firstSize         = TDimensionD();
  m_dragged           = false;
  m_firstPos = m_lastPos = TPointD(-1, -1);
}

//------------------------------------------------------------------------------

UndoCameraTestMove::UndoCameraTestMove(const TPointD &before, const TPointD &after,
                                       CleanupParameters *cp)
    : m_before(before), m_after(after), m_cp(cp), m_sceneSerial(cpModel()->sceneSerial()) {}

UndoCameraTestMove::~UndoCameraTestMove() = default;

void UndoCameraTestMove::undo() const {
  if (m_cp != cpParams() || m_sceneSerial != cpModel()->sceneSerial()) return;
  m_cp->m_offx = m_before.x, m_cp->m_offy = m_before.y;
  cpModel()->commitChanges();
  cpInvalidateCurrentTool();
}

void UndoCameraTestMove::redo() const {
  if (m_cp != cpParams() || m_sceneSerial != cpModel()->sceneSerial()) return;
  m_cp->m_offx = m_after.x, m_cp->m_offy = m_after.y;
  cpModel()->commitChanges();
  cpInvalidateCurrentTool();
}

QString UndoCameraTestMove::getHistoryString() { return QObject::tr("Move Cleanup Camera"); }

UndoCameraTestScale::UndoCameraTestScale(const TDimension &resBefore,
                                         const TDimensionD &sizeBefore,
                                         const TDimension &resAfter, const TDimensionD &sizeAfter,
                                         CleanupParameters *cp)
    : m_resBefore(resBefore)
    , m_resAfter(resAfter)
    , m_sizeBefore(sizeBefore)
    , m_sizeAfter(sizeAfter)
    , m_cp(cp)
    , m_sceneSerial(cpModel()->sceneSerial()) {}

UndoCameraTestScale::~UndoCameraTestScale() = default;

void UndoCameraTestScale::apply(const TDimension &res, const TDimensionD &size) const {
  if (m_cp != cpParams() || m_sceneSerial != cpModel()->sceneSerial()) return;
  m_cp->m_camera.setSize(size, false, false);
  m_cp->m_camera.setRes(res);
  cpModel()->commitChanges();
  cpInvalidateCurrentTool();
}

void UndoCameraTestScale::undo() const { apply(m_resBefore, m_sizeBefore); }
void UndoCameraTestScale::redo() const { apply(m_resAfter, m_sizeAfter); }

QString UndoCameraTestScale::getHistoryString() { return QObject::tr("Scale Cleanup Camera"); }

//------------------------------------------------------------------------------

OpacityCheckToggleCommand::OpacityCheckToggleCommand() : MenuItemHandler("MI_OpacityCheck") {
  // Once the program's handles exist the check mark follows the settings
  // from the first scene on, not only after a first use.
  StartupHooks::addAfterMainWindow([this] {
    followModel();
    updateCheck();
  });
}

void OpacityCheckToggleCommand::followModel() {
  if (m_following) return;
  m_following = true;
  connect(cpModel(), &CleanupSettingsModel::modelChanged, this,
          &OpacityCheckToggleCommand::updateCheck);
  connect(cpModel(), &CleanupSettingsModel::clnLoaded, this,
          &OpacityCheckToggleCommand::updateCheck);
}

void OpacityCheckToggleCommand::execute() {
  followModel();
  CleanupParameters *params = cpParams();
  if (params) {
    const bool dirty                   = params->m_dirtyFlag;
    params->m_transparencyCheckEnabled = !params->m_transparencyCheckEnabled;
    cpModel()->commitChanges();
    params->m_dirtyFlag = dirty;
  }
  // Triggering flipped the mark on its own; the settings decide it.
  updateCheck();
}

void OpacityCheckToggleCommand::updateCheck() {
  QAction *action = CommandManager::instance()->getAction("MI_OpacityCheck");
  if (!action) return;
  CleanupParameters *params = cpParams();
  const bool on             = params && params->m_transparencyCheckEnabled;
  if (action->isChecked() != on) CommandManager::instance()->setChecked("MI_OpacityCheck", on);
}

//------------------------------------------------------------------------------

namespace {

// Built in this order at start-up; each registers itself. Never deleted:
// the command manager and the tool registry hold them to the end.
PreviewToggleCommand *previewToggleCommand       = new PreviewToggleCommand;
CameraTestToggleCommand *cameraTestToggleCommand = new CameraTestToggleCommand;
CameraTestTool *cameraTestToolInstance           = new CameraTestTool;
OpacityCheckToggleCommand *opacityCheckCommand   = new OpacityCheckToggleCommand;

}  // namespace

void switchOffCleanupPreviews() {
  CleanupPreviewCheck::instance()->setIsEnabled(false);
  CameraTestCheck::instance()->setIsEnabled(false);
  previewToggleCommand->setOn(false);
  cameraTestToggleCommand->setOn(false);
}
