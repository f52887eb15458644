#include "ttool.h"

#include "kravoscene.h"
#include "palettecontroller.h"
#include "preferences.h"
#include "tapplication.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tlevelset.h"
#include "toolhandle.h"
#include "tpalette.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "tstageobjectid.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshlevelcolumn.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <algorithm>
#include <utility>

TTool::Viewer::Viewer(QWidget *parent) : GLWidgetForHighDpi(parent) {}

TTool::Viewer::~Viewer() {}

bool TTool::m_isFrameCreated     = false;
bool TTool::m_isLevelCreated     = false;
bool TTool::m_isLevelRenumbererd = false;
std::vector<TTool::CellOps> TTool::m_cellsData;

TTool::TTool(std::string name) : m_name(std::move(name)) {}

TTool::~TTool() {}

namespace {
TApplication *s_application = nullptr;

// The id a new drawing of the level takes when it goes at row.
TFrameId newFrameId(TXshSimpleLevel *sl, int row) {
  TFrameId fid;
  if (Preferences::instance()->getIntValue(NumberingSystem) == 1 &&
      !sl->isFid(TFrameId(row + 1)))
    fid = TFrameId(row + 1);
  else
    fid = TFrameId(sl->isEmpty() ? 1 : sl->getLastFid().getNumber() + 1);
  if (KravoScene *scene = sl->getScene())
    fid = TXshSimpleLevel::formatFId(fid, scene->getProperties()->formatTemplateFIdForInput());
  return fid;
}

// A level that can take one more drawing.
bool canTakeDrawings(const TXshSimpleLevel *sl) {
  if (!sl || sl->isReadOnly() || sl->isSubsequence()) return false;
  const int type = sl->getType();
  if (type != PLI_XSHLEVEL && type != KVX_XSHLEVEL && type != OVL_XSHLEVEL &&
      type != KVH_XSHLEVEL)
    return false;
  // A level of one image file has no room for a second drawing.
  return !(sl->getFrameCount() == 1 && sl->getFirstFid().getNumber() < 0);
}

// Puts a new drawing of sl in rows r0..r1 of the column; null (and nothing
// changed) when the column refuses the level.
TImageP addDrawing(TApplication *app, TXsheet *xsh, TXshSimpleLevel *sl, int r0, int r1, int col,
                   const TXshCell &oldCell, const TImageP &source, TTool::CellOps::Type type) {
  const TFrameId fid = newFrameId(sl, r0);
  TImageP image      = source ? TImageP(source->cloneImage()) : sl->createEmptyFrame();
  if (!image) return TImageP();
  if (!image->getPalette() && sl->getPalette() && !TRasterImageP(image))
    image->setPalette(sl->getPalette());
  sl->setFrame(fid, image);
  if (!xsh->setCell(r0, col, TXshCell(sl, fid))) {
    sl->eraseFrame(fid);
    return TImageP();
  }
  for (int r = r0 + 1; r <= r1; ++r) xsh->setCell(r, col, TXshCell(sl, fid));
  sl->setDirtyFlag(true);
  TTool::m_isFrameCreated = true;
  TTool::CellOps ops;
  ops.r0      = r0;
  ops.r1      = r1;
  ops.type    = type;
  ops.oldCell = oldCell;
  TTool::m_cellsData.push_back(ops);
  app->getCurrentLevel()->setLevel(sl);
  app->getCurrentXsheet()->notifyXsheetChanged();
  return sl->getFrame(fid, true);
}

// A new level of the default kind in the scene's cast, with the default
// palette of its kind.
TXshSimpleLevel *newLevel(TApplication *app) {
  KravoScene *scene = app->getCurrentScene()->getScene();
  if (!scene) return nullptr;
  const int type  = Preferences::instance()->getIntValue(DefLevelType);
  TXshLevel *xl   = scene->createNewLevel(type);
  TXshSimpleLevel *sl = xl ? xl->getSimpleLevel() : nullptr;
  if (!sl) return nullptr;
  if (type != OVL_XSHLEVEL) {
    TPalette *defaultPalette = app->getPaletteController()
                                   ? app->getPaletteController()->getDefaultPalette(type)
                                   : nullptr;
    sl->setPalette(defaultPalette ? defaultPalette->clone() : new TPalette);
  }
  TTool::m_isLevelCreated = true;
  return sl;
}

TImageP touchLevelFrame(TApplication *app) {
  TXshSimpleLevel *sl = app->getCurrentLevel()->getSimpleLevel();
  const TFrameId fid  = app->getCurrentFrame()->getFid();
  if (!sl || sl->isReadOnly()) return TImageP();
  if (sl->isFid(fid)) return sl->getFrame(fid, true);
  if (!Preferences::instance()->getBoolValue(EnableAutocreation) || !canTakeDrawings(sl))
    return TImageP();
  TImageP image = sl->createEmptyFrame();
  if (!image) return TImageP();
  if (!TRasterImageP(image)) image->setPalette(sl->getPalette());
  sl->setFrame(fid, image);
  sl->setDirtyFlag(true);
  TTool::m_isFrameCreated = true;
  return sl->getFrame(fid, true);
}

TImageP touchCell(TApplication *app, bool duplicate) {
  TXsheet *xsh  = app->getCurrentXsheet()->getXsheet();
  const int row = app->getCurrentFrame()->getFrame();
  const int col = app->getCurrentColumn()->getColumnIndex();
  if (!xsh || row < 0 || col < 0) return TImageP();
  if (TXshColumn *column = xsh->getColumn(col))
    if (column->isLocked(true) || (!column->isEmpty() && !column->getLevelColumn()))
      return TImageP();

  const Preferences *prefs = Preferences::instance();
  const TXshCell stored    = xsh->getCell(row, col, false, false);
  const bool implicit      = xsh->isImplicitCell(row, col);
  // Rows that only repeat a loop are not the place for a new drawing.
  if (stored.isEmpty() && !implicit && !xsh->getCell(row, col, false, true).isEmpty())
    return TImageP();

  if (!stored.isEmpty() && !stored.m_frameId.isStopFrame()) {
    TXshSimpleLevel *sl = stored.getSimpleLevel();
    if (!sl) return TImageP();
    const bool hold = row > 0 && xsh->getCell(row - 1, col, false, false) == stored;
    if (!hold || !prefs->getBoolValue(EnableCreationInHoldCells) || !canTakeDrawings(sl))
      return sl->getFrame(stored.m_frameId, true);
    int r1 = row;
    while (xsh->getCell(r1 + 1, col, false, false) == stored) ++r1;
    return addDrawing(app, xsh, sl, row, r1, col, stored,
                      duplicate ? sl->getFrame(stored.m_frameId, false) : TImageP(),
                      TTool::CellOps::ExistingToNew);
  }

  if (implicit) {
    const TXshCell held = xsh->getCell(row, col, true, false);
    TXshSimpleLevel *sl = held.getSimpleLevel();
    if (!sl) return TImageP();
    if (!prefs->getBoolValue(EnableCreationInHoldCells) || !canTakeDrawings(sl))
      return sl->getFrame(held.m_frameId, true);
    return addDrawing(app, xsh, sl, row, row, col, stored,
                      duplicate ? sl->getFrame(held.m_frameId, false) : TImageP(),
                      TTool::CellOps::ExistingToNew);
  }

  if (!prefs->getBoolValue(EnableAutocreation)) return TImageP();
  // The level of the column: the nearest drawing above, else below.
  TXshCell neighbour;
  for (int r = row - 1; r >= 0 && neighbour.isEmpty(); --r)
    neighbour = xsh->getCell(r, col, false, false);
  TImageP source;
  if (duplicate && !neighbour.isEmpty() && !neighbour.m_frameId.isStopFrame() &&
      neighbour.getSimpleLevel())
    source = neighbour.getSimpleLevel()->getFrame(neighbour.m_frameId, false);
  int r0 = 0, r1 = -1;
  if (neighbour.isEmpty() && xsh->getCellRange(col, r0, r1))
    for (int r = row + 1; r <= r1 && neighbour.isEmpty(); ++r)
      neighbour = xsh->getCell(r, col, false, false);

  if (!neighbour.isEmpty()) {
    TXshSimpleLevel *sl = neighbour.getSimpleLevel();
    if (!canTakeDrawings(sl)) return TImageP();
    return addDrawing(app, xsh, sl, row, row, col, stored, source,
                      TTool::CellOps::BlankToExisting);
  }
  TXshSimpleLevel *sl = newLevel(app);
  if (!sl) return TImageP();
  TImageP image = addDrawing(app, xsh, sl, row, row, col, stored, TImageP(),
                             TTool::CellOps::BlankToNew);
  if (!image) {
    app->getCurrentScene()->getScene()->getLevelSet()->removeLevel(sl, true);
    TTool::m_isLevelCreated = false;
  }
  app->getCurrentScene()->notifyCastChange();
  return image;
}

}  // namespace

TTool *TTool::getTool(const std::string &name, int targetType) {
  return ToolHandle::findTool(name, targetType);
}

void TTool::setApplication(TApplication *application) { s_application = application; }

TApplication *TTool::getApplication() { return s_application; }

void TTool::invalidate(const TRectD &rect) {
  if (!m_viewer) return;
  if (rect.isEmpty())
    m_viewer->GLInvalidateAll();
  else
    m_viewer->GLInvalidateRect(rect);
}

QString TTool::updateEnabled(int row, int column) {
  Q_UNUSED(row);
  Q_UNUSED(column);
  QString reason = disableString();
  m_enabled      = reason.isEmpty();
  return reason;
}

TImageP TTool::touchImage(bool duplicate) {
  m_isFrameCreated = m_isLevelCreated = m_isLevelRenumbererd = false;
  m_cellsData.clear();
  TApplication *app = getApplication();
  if (!app) return TImageP();
  if (app->getCurrentFrame()->isEditingLevel()) return touchLevelFrame(app);
  return touchCell(app, duplicate);
}

TImageP TTool::getImage(bool toBeModified, int subsampling) const {
  TApplication *app = getApplication();
  if (!app) return TImageP();
  if (app->getCurrentFrame()->isEditingLevel()) {
    TXshSimpleLevel *sl = app->getCurrentLevel()->getSimpleLevel();
    return sl ? sl->getFrame(app->getCurrentFrame()->getFid(), toBeModified) : TImageP();
  }
  TXsheet *xsh = app->getCurrentXsheet()->getXsheet();
  if (!xsh) return TImageP();
  return xsh->getCell(app->getCurrentFrame()->getFrame(), app->getCurrentColumn()->getColumnIndex())
      .getImage(toBeModified, subsampling);
}

TAffine TTool::getCurrentColumnMatrix(int frame) {
  TApplication *app = getApplication();
  if (!app || app->getCurrentFrame()->isEditingLevel()) return TAffine();
  TXsheet *xsh  = app->getCurrentXsheet()->getXsheet();
  const int col = app->getCurrentColumn()->getColumnIndex();
  if (!xsh || col < 0) return TAffine();
  const int row = frame < 0 ? app->getCurrentFrame()->getFrame() : frame;
  return xsh->getPlacement(TStageObjectId::ColumnId(col), std::max(row, 0));
}

void TTool::updateMatrix() {
  setMatrix(getToolType() & (LevelReadTool | LevelWriteTool) ? getCurrentColumnMatrix()
                                                              : TAffine());
}

TFrameId TTool::getCurrentFid() const {
  TApplication *app = getApplication();
  if (!app) return TFrameId();
  if (app->getCurrentFrame()->isEditingLevel()) return app->getCurrentFrame()->getFid();
  TXsheet *xsh = app->getCurrentXsheet()->getXsheet();
  if (!xsh) return TFrameId();
  return xsh->getCell(app->getCurrentFrame()->getFrame(), app->getCurrentColumn()->getColumnIndex())
      .getFrameId();
}

namespace {
std::set<TFrameId> &ttoolSelectedFrames() {
  static std::set<TFrameId> frames;
  return frames;
}
}  // namespace

void TTool::setSelectedFrames(const std::set<TFrameId> &selectedFrames) {
  ttoolSelectedFrames() = selectedFrames;
  onSelectedFramesChanged();
}

const std::set<TFrameId> &TTool::getSelectedFrames() { return ttoolSelectedFrames(); }
