#include "txshzeraryfxcolumn.h"

#include "tcolumnfx.h"
#include "txshzeraryfxlevel.h"

TXshZeraryFxColumn::TXshZeraryFxColumn(int frameCount)
    : m_zeraryColumnFx(new TZeraryColumnFx), m_zeraryFxLevel(new TXshZeraryFxLevel) {
  m_zeraryColumnFx->addRef();
  m_zeraryColumnFx->setColumn(this);
  getZeraryFxLevel()->setColumn(this);
  TXshCell cell = getZeraryFxCell();
  for (int r = 0; r < frameCount; ++r) setCell(r, cell);
}

TXshZeraryFxColumn::~TXshZeraryFxColumn() {
  if (getZeraryFxLevel()->getColumn() == this) getZeraryFxLevel()->setColumn(nullptr);
  m_zeraryColumnFx->setColumn(nullptr);
  m_zeraryColumnFx->release();
}

TFx *TXshZeraryFxColumn::getFx() const { return m_zeraryColumnFx; }

TXshZeraryFxLevel *TXshZeraryFxColumn::getZeraryFxLevel() const {
  return m_zeraryFxLevel->getZeraryFxLevel();
}

TXshCell TXshZeraryFxColumn::getZeraryFxCell() const {
  return TXshCell(m_zeraryFxLevel, TFrameId(1));
}

TXshColumn *TXshZeraryFxColumn::clone() const {
  TXshZeraryFxColumn *column = new TXshZeraryFxColumn(0);
  copyBaseTo(column);
  // The copy gets an fx of its own, unless the kind cannot be copied.
  TFx *fx   = m_zeraryColumnFx->getZeraryFx();
  TFx *copy = fx ? fx->clone(false) : nullptr;
  if (copy) {
    copy->setName(fx->getName());
    copy->setFxId(fx->getFxId());
  }
  column->m_zeraryColumnFx->setZeraryFx(copy ? copy : fx);
  TXshCell cell = column->getZeraryFxCell();
  int r0, r1;
  if (getRange(r0, r1) > 0)
    for (int r = r0; r <= r1; ++r)
      if (!getStoredCell(r).isEmpty()) column->setCell(r, cell);
  column->setCellMarks(getCellMarks());
  return column;
}

bool TXshZeraryFxColumn::canSetCell(const TXshCell &cell) const {
  return cell.isEmpty() || cell.getZeraryFxLevel();
}
