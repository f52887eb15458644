#include "tcolumnfx.h"

#include "tzeraryfx.h"
#include "txsheet.h"
#include "txshcolumn.h"
#include "txshlevelcolumn.h"
#include "txshpalettecolumn.h"
#include "txshzeraryfxcolumn.h"

TColumnFx::TColumnFx() = default;
TColumnFx::~TColumnFx() = default;

int TColumnFx::getColumnIndex() const {
  TXshColumn *column = getXshColumn();
  TXsheet *xsheet    = column ? column->getXsheet() : nullptr;
  if (!xsheet) return -1;
  for (int i = 0; i < xsheet->getColumnCount(); ++i)
    if (xsheet->getColumn(i) == column) return i;
  return -1;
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
