#include "tcolumnfx.h"

#include "fxdag.h"
#include "scenefx.h"
#include "trendersettings.h"

#include "tzeraryfx.h"
#include "txsheet.h"
#include "txshcolumn.h"
#include "txshlevelcolumn.h"
#include "txshpalettecolumn.h"
#include "txshzeraryfxcolumn.h"

#include <algorithm>

TColumnFx::TColumnFx() = default;
TColumnFx::~TColumnFx() = default;

int TColumnFx::getColumnIndex() const {
  TXshColumn *column = getXshColumn();
  TXsheet *xsheet    = column ? column->getXsheet() : nullptr;
  return xsheet ? xsheet->getColumnIndex(column) : -1;
}

TLevelColumnFx::TLevelColumnFx() = default;
TLevelColumnFx::~TLevelColumnFx() = default;

TXshColumn *TLevelColumnFx::getXshColumn() const { return m_levelColumn; }

bool TLevelColumnFx::getTimeRegion(int &r0, int &r1) const {
  r0 = 0, r1 = -1;
  if (!m_levelColumn) return false;
  if (m_levelColumn->getRange(r0, r1) <= 0) return false;
  ++r1;
  return true;
}

namespace {

// The copy buildSceneFx makes of node for its column's xsheet at frame.
TRasterFxP columnFxSceneCopy(TFx *node, TXsheet *xsh, double frame, const TRenderSettings &info) {
  if (!xsh) return TRasterFxP();
  return TRasterFxP(buildSceneFx(xsh->getScene(), xsh, frame, TFxP(node),
                                 std::max(1, info.m_shrinkX), isScenePreview(info)));
}

// The graph knows no xsheet: its columns do.
TXsheet *columnFxXsheetOf(TFx *fx, int depth = 0) {
  if (!fx || depth > 64) return nullptr;
  if (TColumnFx *column = dynamic_cast<TColumnFx *>(fx))
    return column->getXshColumn() ? column->getXshColumn()->getXsheet() : nullptr;
  for (int p = 0; p < fx->getInputPortCount(); ++p)
    if (TXsheet *xsh = columnFxXsheetOf(fx->getInputPort(p)->getFx(), depth + 1)) return xsh;
  return nullptr;
}

TXsheet *columnFxXsheetOf(const FxDag *dag) {
  if (!dag) return nullptr;
  const TFxSet *terminals = dag->getTerminalFxs();
  for (int i = 0; i < terminals->getFxCount(); ++i)
    if (TXsheet *xsh = columnFxXsheetOf(terminals->getFx(i))) return xsh;
  return nullptr;
}

}  // namespace

void TLevelColumnFx::doCompute(TTile &tile, double frame, const TRenderSettings &info) {
  if (!m_levelColumn) return;
  if (TRasterFxP copy = columnFxSceneCopy(this, m_levelColumn->getXsheet(), frame, info))
    copy->compute(tile, frame, info);
}

bool TLevelColumnFx::doGetBBox(double frame, TRectD &bbox, const TRenderSettings &info) {
  if (!m_levelColumn) return false;
  TRasterFxP copy = columnFxSceneCopy(this, m_levelColumn->getXsheet(), frame, info);
  return copy && copy->getBBox(frame, bbox, info);
}

void TXsheetFx::doCompute(TTile &tile, double frame, const TRenderSettings &info) {
  if (TRasterFxP copy = columnFxSceneCopy(this, columnFxXsheetOf(m_fxDag), frame, info))
    copy->compute(tile, frame, info);
}

bool TXsheetFx::doGetBBox(double frame, TRectD &bbox, const TRenderSettings &info) {
  TRasterFxP copy = columnFxSceneCopy(this, columnFxXsheetOf(m_fxDag), frame, info);
  return copy && copy->getBBox(frame, bbox, info);
}

TPaletteColumnFx::TPaletteColumnFx() = default;
TPaletteColumnFx::~TPaletteColumnFx() = default;

TXshColumn *TPaletteColumnFx::getXshColumn() const { return m_paletteColumn; }

TZeraryColumnFx::TZeraryColumnFx() = default;

TZeraryColumnFx::~TZeraryColumnFx() { setZeraryFx(nullptr); }

TXshColumn *TZeraryColumnFx::getXshColumn() const { return m_zeraryFxColumn; }

void TZeraryColumnFx::setZeraryFx(TFx *fx) {
  if (fx == m_zeraryFx) return;
  if (fx) fx->addRef();
  TZeraryFx *held = dynamic_cast<TZeraryFx *>(m_zeraryFx);
  if (held && held->getColumnFx() == this) held->setColumnFx(nullptr);
  if (m_zeraryFx) m_zeraryFx->release();
  m_zeraryFx = fx;
  if (TZeraryFx *zerary = dynamic_cast<TZeraryFx *>(fx)) zerary->setColumnFx(this);
}

TXsheetFx::TXsheetFx() { setName(L"Xsheet"); }
TXsheetFx::~TXsheetFx() = default;

TOutputFx::TOutputFx() {
  setName(L"Output");
  addInputPort("source", m_input);
}
TOutputFx::~TOutputFx() = default;
