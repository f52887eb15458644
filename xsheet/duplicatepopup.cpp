#include "duplicatepopup.h"

#include "cellcommandcontext.h"
#include "intlineedit.h"
#include "menuitemhandlers.h"
#include "texception.h"
#include "txshcellcolumn.h"
#include "txsheet.h"
#include "xsheetcommands.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

int clampToRepeatField(qint64 value) {
  return int(std::clamp<qint64>(value, -qint64((std::numeric_limits<int>::max)()),
                                (std::numeric_limits<int>::max)()));
}

// The last row the block's columns reach once rows r1 + 1 to upTo are
// inserted below the block.
qint64 lastRowAfterRepeat(int c0, int r1, int c1, qint64 upTo) {
  TXsheet *xsh  = currentXsheet();
  qint64 result = upTo;
  for (int c = c0; c <= c1; ++c) {
    TXshColumn *column = xsh->getColumn(c);
    if (!column) continue;
    int first = 0, last = -1;
    column->getRange(first, last);
    if (last > r1) result = std::max(result, qint64(last) + upTo - r1);
  }
  return result;
}

}  // namespace

// DuplicateUndo

DuplicateUndo::DuplicateUndo(int r0, int c0, int r1, int c1, int upTo)
    : m_r0(r0), m_c0(c0), m_r1(r1), m_c1(c1), m_upTo(upTo), m_columnState(c0, c1) {}

void DuplicateUndo::apply() const {
  if (isEmptyBlock()) return;
  TXsheet *xsh = currentXsheet();
  // The stored cells below the block, so that a column refusing midway
  // leaves the sheet as it was.
  std::vector<std::vector<TXshCell>> below(size_t(m_c1 - m_c0 + 1));
  for (int c = m_c0; c <= m_c1; ++c) {
    TXshColumn *column     = xsh->getColumn(c);
    TXshCellColumn *cells  = column ? column->getCellColumn() : nullptr;
    int first = 0, last = -1;
    if (!cells || cells->getRange(first, last) <= 0 || last <= m_r1) continue;
    std::vector<TXshCell> &saved = below[size_t(c - m_c0)];
    saved.resize(size_t(last - m_r1));
    cells->getCells(m_r1 + 1, int(saved.size()), saved.data(), false, false);
  }
  try {
    xsh->duplicateCells(m_r0, m_c0, m_r1, m_c1, m_upTo);
  } catch (...) {
    for (int c = m_c0; c <= m_c1; ++c) {
      TXshColumn *column    = xsh->getColumn(c);
      TXshCellColumn *cells = column ? column->getCellColumn() : nullptr;
      if (!cells) continue;
      int first = 0, last = -1;
      if (cells->getRange(first, last) > 0 && last > m_r1) cells->clearCells(m_r1 + 1, last - m_r1);
      const std::vector<TXshCell> &saved = below[size_t(c - m_c0)];
      if (!saved.empty()) cells->setCells(m_r1 + 1, int(saved.size()), saved.data());
    }
    m_columnState.restore();
    throw;
  }
}

void DuplicateUndo::selectRows(int lastRow) const {
  if (TCellSelection *selection = currentCellSelection())
    selection->selectCells(m_r0, m_c0, lastRow, m_c1);
}

void DuplicateUndo::redo() const {
  if (isEmptyBlock()) return;
  currentXsheet()->duplicateCells(m_r0, m_c0, m_r1, m_c1, m_upTo);
  notifyXsheet(m_columnState.containsSoundColumn());
  selectRows(m_upTo);
}

void DuplicateUndo::undo() const {
  if (isEmptyBlock()) return;
  TXsheet *xsh = currentXsheet();
  for (int c = m_c0; c <= m_c1; ++c) xsh->removeCells(m_r1 + 1, c, m_upTo - m_r1, false);
  m_columnState.restore();
  notifyXsheet(m_columnState.containsSoundColumn());
  selectRows(m_r1);
}

int DuplicateUndo::getSize() const { return int(sizeof(*this)) + m_columnState.getSize(); }

QString DuplicateUndo::getHistoryString() { return QObject::tr("Duplicate"); }

int DuplicateUndo::getHistoryType() { return HistoryType::Xsheet; }

// DuplicatePopup

DuplicatePopup::DuplicatePopup()
    : RkGui::Dialog(TApp::instance()->getMainWindow(), false, true, QString())
    , m_count(0)
    , m_upTo(0) {
  setWindowTitle(tr("Repeat"));

  m_countFld = new RkGui::IntLineEdit(this, 1);
  m_countFld->setObjectName("RepeatCountField");
  m_upToFld = new RkGui::IntLineEdit(this, 1);
  m_upToFld->setObjectName("RepeatUpToField");
  m_okBtn = new QPushButton(tr("Repeat"), this);
  m_okBtn->setObjectName("RepeatButton");
  m_applyBtn = new QPushButton(tr("Apply"), this);
  m_applyBtn->setObjectName("RepeatApplyButton");
  m_cancelBtn = new QPushButton(tr("Close"), this);
  m_cancelBtn->setObjectName("RepeatCloseButton");

  // Return finishes the field being typed in, so the other one follows;
  // it does not press a button.
  for (QPushButton *button : {m_okBtn, m_applyBtn, m_cancelBtn}) button->setAutoDefault(false);

  m_topLayout->setContentsMargins(0, 0, 0, 0);
  QVBoxLayout *mainLayout = new QVBoxLayout();
  mainLayout->setContentsMargins(10, 10, 10, 10);
  mainLayout->setSpacing(10);
  {
    QHBoxLayout *fieldsLayout = new QHBoxLayout();
    fieldsLayout->setContentsMargins(0, 0, 0, 0);
    fieldsLayout->setSpacing(5);
    fieldsLayout->addWidget(new QLabel(tr("Times:"), this));
    fieldsLayout->addWidget(m_countFld, 1);
    fieldsLayout->addSpacing(10);
    fieldsLayout->addWidget(new QLabel(tr("Up to Frame:"), this));
    fieldsLayout->addWidget(m_upToFld, 1);
    mainLayout->addLayout(fieldsLayout);

    QHBoxLayout *buttonsLayout = new QHBoxLayout();
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    buttonsLayout->setSpacing(10);
    buttonsLayout->addWidget(m_okBtn);
    buttonsLayout->addWidget(m_applyBtn);
    buttonsLayout->addWidget(m_cancelBtn);
    mainLayout->addLayout(buttonsLayout);
  }
  m_topLayout->addLayout(mainLayout);

  connect(m_countFld, &QLineEdit::editingFinished, this, &DuplicatePopup::updateValues);
  connect(m_upToFld, &QLineEdit::editingFinished, this, &DuplicatePopup::updateValues);
  connect(m_okBtn, &QPushButton::clicked, this, &DuplicatePopup::onOKPressed);
  connect(m_cancelBtn, &QPushButton::clicked, this, &DuplicatePopup::close);
  connect(m_applyBtn, &QPushButton::clicked, this, &DuplicatePopup::onApplyPressed);
  connect(TApp::instance()->getCurrentSelection(), &TSelectionHandle::selectionChanged, this,
          &DuplicatePopup::onSelectionChanged);
}

void DuplicatePopup::getValues(int &count, int &upTo) {
  count = m_countFld->text().toInt();
  upTo  = m_upToFld->text().toInt();
}

void DuplicatePopup::enableControls(bool enabled) {
  m_countFld->setEnabled(enabled);
  m_upToFld->setEnabled(enabled);
  m_okBtn->setEnabled(enabled);
  m_applyBtn->setEnabled(enabled);
}

void DuplicatePopup::updateValues() {
  int count = 0, upTo = 0;
  getValues(count, upTo);
  if (count == m_count && upTo == m_upTo) return;

  // An empty block has no length to count copies by.
  TCellSelection *selection = currentCellSelection();
  if (!selection || selection->isEmpty()) {
    enableControls(false);
    return;
  }
  enableControls(true);
  int r0, c0, r1, c1;
  selection->getSelectedCells(r0, c0, r1, c1);
  const qint64 length = qint64(r1) - r0 + 1;

  // In 64 bits: typed numbers near the field's limit must not wrap.
  qint64 newCount = count, newUpTo = upTo;
  if (count == m_count) {
    if (qint64(upTo) > qint64(r1) + 1)
      newCount = (qint64(upTo) - r0 - 1) / length;
    else {
      newUpTo  = qint64(r1) + 2;
      newCount = 1;
    }
  } else {
    if (newCount <= 0) newCount = 1;
    newUpTo = qint64(r1) + newCount * length + 1;
  }
  m_count = clampToRepeatField(newCount);
  m_upTo  = clampToRepeatField(newUpTo);
  m_countFld->setValue(m_count);
  m_upToFld->setValue(m_upTo);
}

void DuplicatePopup::onSelectionChanged() {
  if (!isVisible()) return;
  m_count = 0;
  updateValues();
}

void DuplicatePopup::showEvent(QShowEvent *event) {
  RkGui::Dialog::showEvent(event);
  m_countFld->setValue(1);
  m_upToFld->setValue(1);
  m_count = m_upTo = 0;
  updateValues();
}

void DuplicatePopup::onApplyPressed() {
  TCellSelection *selection = currentCellSelection();
  if (!selection || selection->isEmpty()) return;
  int count = 0, upTo = 0;
  getValues(count, upTo);
  int r0, c0, r1, c1;
  selection->getSelectedCells(r0, c0, r1, c1);

  const qint64 lastFilled = qint64(upTo) - 1;
  if (lastFilled <= r1) return;
  if (!checkSheetLength(lastRowAfterRepeat(c0, r1, c1, lastFilled))) return;

  // The record goes into the history only once the copies are made: a
  // refused repeat must leave nothing to undo.
  DuplicateUndo *undo = nullptr;
  try {
    undo = new DuplicateUndo(r0, c0, r1, c1, int(lastFilled));
    undo->apply();
  } catch (...) {
    delete undo;
    RkGui::error("Cannot duplicate");
    return;
  }
  TUndoManager::manager()->add(undo);
  setSceneDirty();
  notifyXsheet(undo->containsSoundColumn());
  selection->selectCells(r0, c0, int(lastFilled), c1);
}

void DuplicatePopup::onOKPressed() {
  onApplyPressed();
  close();
}

void XsheetGUI::installRepeatCommand() {
  static OpenPopupCommandHandler<DuplicatePopup> *handler =
      new OpenPopupCommandHandler<DuplicatePopup>("MI_Dup");
  Q_UNUSED(handler);
}
