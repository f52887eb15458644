#include "timestretchpopup.h"

#include "cellcommandcontext.h"
#include "cellrangecommands.h"
#include "cellselection.h"

#include "intlineedit.h"
#include "tapp.h"
#include "tselectionhandle.h"
#include "tundo.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcell.h"
#include "txshcellcolumn.h"
#include "txshcolumn.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QObject>
#include <QPushButton>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

class TimeStretchUndo final : public TUndo {
  int m_r0, m_r1;
  int m_c0, m_c1;
  int m_newRange;
  std::vector<TXshCell> m_cells;
  TimeStretchPopup::STRETCH_TYPE m_type;
  int m_c0Old = 0, m_c1Old = 0;
  ColumnStateSnapshot m_columnState;

  // The cell selection takes the rows over the block's columns, or over the
  // columns selected at the time for a frame range.
  void selectRows(int r1) const {
    TCellSelection *selection = currentCellSelection();
    if (!selection || m_type == TimeStretchPopup::eWholeXsheet) return;
    if (m_type == TimeStretchPopup::eFrameRange)
      selection->selectCells(m_r0, m_c0Old, r1, m_c1Old);
    else
      selection->selectCells(m_r0, m_c0, r1, m_c1);
  }

public:
  // Saves the block's cells, loops and cell marks as they are now.
  TimeStretchUndo(int r0, int r1, int c0, int c1, int newRange,
                  TimeStretchPopup::STRETCH_TYPE type)
      : m_r0(r0)
      , m_r1(r1)
      , m_c0(c0)
      , m_c1(c1)
      , m_newRange(newRange)
      , m_type(type)
      , m_columnState(c0, c1) {
    const TXsheet *xsh = currentXsheet();
    for (int c = c0; c <= c1; ++c)
      for (int r = r0; r <= r1; ++r) m_cells.push_back(xsh->getCell(r, c, false, false));
  }

  void setOldColumns(int c0, int c1) {
    m_c0Old = c0;
    m_c1Old = c1;
  }

  void redo() const override {
    if (m_r0 > m_r1 || m_c0 > m_c1) return;
    currentXsheet()->timeStretch(m_r0, m_c0, m_r1, m_c1, m_newRange);
    selectRows(m_r0 + m_newRange - 1);
    notifyXsheet(true);
  }

  void undo() const override {
    if (m_r0 > m_r1 || m_c0 > m_c1) return;
    TXsheet *xsh = currentXsheet();
    const int n  = m_r1 - m_r0 + 1;
    for (int c = m_c0; c <= m_c1; ++c) {
      if (m_newRange < n) xsh->insertCells(m_r0, c, n - m_newRange);
      const TXshCell *saved = &m_cells[size_t(c - m_c0) * size_t(n)];
      for (int r = m_r0; r <= m_r1; ++r) xsh->setCell(r, c, saved[r - m_r0]);
      if (m_newRange > n) xsh->removeCells(m_r1 + 1, c, m_newRange - n, false);
    }
    m_columnState.restore();
    selectRows(m_r1);
    notifyXsheet(true);
  }

  int getSize() const override {
    return int(sizeof(*this) + m_cells.size() * sizeof(TXshCell)) + m_columnState.getSize();
  }
  QString getHistoryString() override { return QObject::tr("Time Stretch"); }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

// The last row any column of c0..c1 reaches once rows r0..r1 take newLength
// rows, counted in 64 bits: the field goes up to the int limit.
qint64 stretchedLastRow(const TXsheet *xsh, int r0, int c0, int r1, int c1, int newLength) {
  const qint64 delta = qint64(newLength) - (qint64(r1) - r0 + 1);
  qint64 lastRow     = qint64(r0) + newLength - 1;
  for (int c = c0; c <= c1; ++c) {
    TXshColumn *column = xsh->getColumn(c);
    if (!column || !column->getCellColumn()) continue;
    int first, last;
    if (column->getRange(first, last) > 0 && last > r1) lastRow = std::max(lastRow, last + delta);
  }
  return lastRow;
}

}  // namespace

TimeStretchPopup::TimeStretchPopup()
    : RkGui::Dialog(TApp::instance()->getMainWindow(), true, true, "TimeStretch") {
  setWindowTitle(tr("Time Stretch"));

  m_okBtn     = new QPushButton(tr("Stretch"), this);
  m_cancelBtn = new QPushButton(tr("Cancel"), this);
  m_okBtn->setDefault(true);

  m_stretchType = new QComboBox(this);
  m_stretchType->setObjectName("StretchType");
  m_stretchType->addItems({tr("Selected Cells"), tr("Selected Frame Range"), tr("Whole Scene")});
  m_stretchType->setFixedHeight(20);

  const int maxInt = (std::numeric_limits<int>::max)();
  m_newRangeFld    = new RkGui::IntLineEdit(this, 1, -maxInt, maxInt);
  m_newRangeFld->setObjectName("NewRange");
  m_oldRange = new QLabel("0", this);
  m_oldRange->setObjectName("OldRange");
  m_oldRange->setFixedSize(43, 20);

  beginVLayout();
  addWidget(tr("Stretch:"), m_stretchType);
  QHBoxLayout *rangeLay = new QHBoxLayout();
  rangeLay->setContentsMargins(0, 0, 0, 0);
  rangeLay->addWidget(m_oldRange);
  rangeLay->addSpacing(10);
  rangeLay->addWidget(new QLabel(tr("New Range:"), this), 1, Qt::AlignRight);
  rangeLay->addWidget(m_newRangeFld, 0, Qt::AlignRight);
  addLayout(tr("Old Range:"), rangeLay);
  endVLayout();

  addButtonBarWidget(m_okBtn, m_cancelBtn);

  connect(m_stretchType, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &TimeStretchPopup::setCurrentStretchType);
  connect(m_okBtn, &QPushButton::clicked, this, &TimeStretchPopup::stretch);
  connect(m_cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// The base hides a shown dialog after this part is gone: hideEvent then no
// longer runs here.
TimeStretchPopup::~TimeStretchPopup() {
  disconnect(m_selectionChanged);
  disconnect(m_selectionSwitched);
  disconnect(m_xsheetChanged);
}

void TimeStretchPopup::setCurrentStretchType(int index) {
  if (index == m_currentStretchType) return;
  m_currentStretchType = STRETCH_TYPE(index);
  updateValues();
}

void TimeStretchPopup::updateValues(TSelection *selection) {
  int length = 0;
  if (m_currentStretchType == eWholeXsheet) {
    if (TXsheet *xsh = currentXsheet()) length = xsh->getFrameCount();
  }
  else if (TCellSelection *cells = dynamic_cast<TCellSelection *>(selection))
    length = cells->getSelectedCells().getRowCount();
  m_newRangeFld->setText(QString::number(length));
  m_oldRange->setText(QString::number(length));
}

void TimeStretchPopup::updateValues() {
  updateValues(app()->getCurrentSelection()->getSelection());
}

void TimeStretchPopup::updateValues(TSelection *, TSelection *newSelection) {
  updateValues(newSelection);
}

void TimeStretchPopup::showEvent(QShowEvent *event) {
  RkGui::Dialog::showEvent(event);
  TSelectionHandle *selectionHandle = app()->getCurrentSelection();
  m_selectionChanged = connect(selectionHandle, &TSelectionHandle::selectionChanged, this,
                               qOverload<TSelection *>(&TimeStretchPopup::updateValues));
  m_selectionSwitched =
      connect(selectionHandle, &TSelectionHandle::selectionSwitched, this,
              qOverload<TSelection *, TSelection *>(&TimeStretchPopup::updateValues));
  m_xsheetChanged = connect(app()->getCurrentXsheet(), &TXsheetHandle::xsheetChanged, this,
                            qOverload<>(&TimeStretchPopup::updateValues));
  updateValues(selectionHandle->getSelection());
}

void TimeStretchPopup::hideEvent(QHideEvent *event) {
  disconnect(m_selectionChanged);
  disconnect(m_selectionSwitched);
  disconnect(m_xsheetChanged);
  RkGui::Dialog::hideEvent(event);
}

void TimeStretchPopup::stretch() {
  const int newLength      = m_newRangeFld->getValue();
  const STRETCH_TYPE type  = m_currentStretchType;
  TCellSelection *selection = currentCellSelection();
  TXsheet *xsh             = currentXsheet();

  int r0 = 0, c0 = 0, r1 = -1, c1 = -1;
  if (type != eWholeXsheet) {
    if (!selection || selection->isEmpty()) {
      RkGui::error(tr("The current selection is invalid."));
      accept();
      return;
    }
    selection->getSelectedCells(r0, c0, r1, c1);
  }
  if (type == eWholeXsheet) r1 = xsh->getFrameCount() - 1;
  if (type != eRegion) {
    c0 = 0;
    c1 = xsh->getColumnCount() - 1;
  }

  // The dialog stays open on a length it refuses, so that it can be typed again.
  if (newLength < 1) {
    RkGui::error(tr("The new range must be 1 frame or more: nothing was changed."));
    return;
  }
  if (newLength == r1 - r0 + 1 || r1 < r0 || c1 < c0) {
    accept();
    return;
  }
  if (!checkSheetLength(stretchedLastRow(xsh, r0, c0, r1, c1, newLength))) return;

  TimeStretchUndo *undo = new TimeStretchUndo(r0, r1, c0, c1, newLength, type);
  xsh->timeStretch(r0, c0, r1, c1, newLength);
  const TCellSelection::Range selected =
      selection ? selection->getSelectedCells() : TCellSelection::Range();
  if (type == eFrameRange) undo->setOldColumns(selected.m_c0, selected.m_c1);
  TUndoManager::manager()->add(undo);
  if (type != eWholeXsheet && selection)
    selection->selectCells(r0, selected.m_c0, r0 + newLength - 1, selected.m_c1);
  setSceneDirty();
  notifyXsheet(true);
  accept();
}

void TCellSelection::openTimeStretchPopup() {
  if (!m_timeStretchPopup.get()) m_timeStretchPopup.set(new TimeStretchPopup());
  QWidget *popup = m_timeStretchPopup.get();
  popup->show();
  popup->raise();
  popup->activateWindow();
}
