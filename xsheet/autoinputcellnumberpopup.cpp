#include "autoinputcellnumberpopup.h"

#include "cellcommandcontext.h"
#include "columnselection.h"
#include "framenumberlineedit.h"
#include "intlineedit.h"
#include "menuitemhandlers.h"
#include "preferences.h"
#include "txshcellcolumn.h"
#include "txsheet.h"
#include "txshsimplelevel.h"
#include "xsheetcommands.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr int autoInputIntMax = (std::numeric_limits<int>::max)();

// The level a cell lends its column as a target: a sub-xsheet, or a drawing
// level that has frames.
TXshLevel *autoInputLevelOf(const TXshCell &cell) {
  TXshLevel *level = cell.m_level.getPointer();
  if (!level) return nullptr;
  if (level->getChildLevel() && !level->getSimpleLevel()) return level;
  if (TXshSimpleLevel *sl = level->getSimpleLevel()) {
    const int first = sl->getFirstFid().getNumber();
    if (first != TFrameId::EMPTY_FRAME && first != TFrameId::NO_FRAME) return level;
  }
  return nullptr;
}

bool autoInputColumnUsable(TXshColumn *column) {
  return column && !column->isEmpty() && !column->isLocked(true) &&
         column->getColumnType() == TXshColumn::eLevelType;
}

}  // namespace

// AutoInputCellNumberUndo

AutoInputCellNumberUndo::AutoInputCellNumberUndo(int increment, int interval, int step,
                                                 int repeat, int from, int to, int r0, int r1,
                                                 bool isOverwrite,
                                                 const std::vector<int> &columnIndices,
                                                 const std::vector<TXshLevelP> &levels)
    : m_increment(increment)
    , m_interval(interval)
    , m_step(step)
    , m_repeat(repeat)
    , m_from(from)
    , m_to(to)
    , m_r0(r0)
    , m_r1(r1)
    , m_isOverwrite(isOverwrite)
    , m_columnIndices(columnIndices)
    , m_levels(levels) {}

qint64 AutoInputCellNumberUndo::countRows() const {
  const int lo = std::min(m_from, m_to), hi = std::max(m_from, m_to);
  qint64 frames = 0;
  if (m_increment != 0)
    frames = qint64(std::ceil(float(qint64(hi) - lo + 1) / float(m_increment)));
  else
    for (const TXshLevelP &level : m_levels) {
      std::vector<TFrameId> fids;
      level->getFids(fids);
      qint64 inRange = 0;
      for (const TFrameId &fid : fids) {
        if (fid.getNumber() > hi) break;
        if (fid.getNumber() >= lo) ++inRange;
      }
      frames = std::max(frames, inRange);
    }
  const qint64 exposures = frames * m_repeat;
  if (exposures <= 0) return 0;
  // Every exposure takes a row at least: past the sheet already, and the
  // product below stays within 64 bits.
  if (exposures > maxSheetRows) return exposures;
  return (exposures - 1) * m_interval + exposures * m_step;
}

void AutoInputCellNumberUndo::setRowsCount(int rowsCount) {
  m_rowsCount = rowsCount;
  m_step      = std::min(m_step, std::max(rowsCount, 1));
  m_interval  = std::min(m_interval, std::max(rowsCount, 0));
}

int AutoInputCellNumberUndo::lastOverwrittenRow() const {
  if (m_r1 == -1) return m_rowsCount - 1;
  return std::min(m_r1, m_r0 + m_rowsCount - 1);
}

void AutoInputCellNumberUndo::saveCells() {
  TXsheet *xsh = currentXsheet();
  m_beforeCells.clear();
  m_columnStates.clear();
  if (m_isOverwrite) {
    const int last = lastOverwrittenRow();
    for (int col : m_columnIndices)
      for (int r = m_r0; r <= last; ++r) m_beforeCells.push_back(xsh->getCell(r, col, false, false));
    return;
  }
  for (int col : m_columnIndices) {
    m_beforeCells.push_back(xsh->getCell(m_r0, col, false, false));
    m_columnStates.emplace_back(col, col);
  }
}

void AutoInputCellNumberUndo::redo() const {
  currentXsheet()->autoInputCellNumbers(m_increment, m_interval, m_step, m_repeat, m_from, m_to,
                                        m_r0, m_r1, m_isOverwrite, m_columnIndices, m_levels,
                                        m_rowsCount);
  notifyXsheet();
}

void AutoInputCellNumberUndo::undo() const {
  TXsheet *xsh = currentXsheet();
  auto putBack = [xsh](int row, int col, const TXshCell &cell) {
    if (cell.m_level)
      xsh->setCell(row, col, cell);
    else
      xsh->clearCells(row, col, 1);
  };
  if (m_isOverwrite) {
    const int last = lastOverwrittenRow();
    size_t i       = 0;
    for (int col : m_columnIndices)
      for (int r = m_r0; r <= last && i < m_beforeCells.size(); ++r) putBack(r, col, m_beforeCells[i++]);
  } else {
    for (int col : m_columnIndices) xsh->removeCells(m_r0, col, m_rowsCount, false);
    for (size_t i = 0; i < m_columnIndices.size() && i < m_beforeCells.size(); ++i)
      putBack(m_r0, m_columnIndices[i], m_beforeCells[i]);
    for (const ColumnStateSnapshot &state : m_columnStates) state.restore();
  }
  notifyXsheet();
}

int AutoInputCellNumberUndo::getSize() const {
  size_t size = sizeof(*this) + m_beforeCells.size() * sizeof(TXshCell);
  for (const ColumnStateSnapshot &state : m_columnStates) size += size_t(state.getSize());
  return int(size);
}

QString AutoInputCellNumberUndo::getHistoryString() {
  return QObject::tr("Auto Input Cell Numbers : %1")
      .arg(m_isOverwrite ? QObject::tr("Overwrite") : QObject::tr("Insert"));
}

int AutoInputCellNumberUndo::getHistoryType() { return HistoryType::Xsheet; }

// AutoInputCellNumberPopup

AutoInputCellNumberPopup::AutoInputCellNumberPopup()
    : RkGui::Dialog(TApp::instance()->getMainWindow(), false, true, "AutoInputCellNumberPopup") {
  setWindowTitle(tr("Auto Input Cell Number"));

  m_increment = new RkGui::IntLineEdit(this, 0, 0, autoInputIntMax);
  m_increment->setObjectName("AutoInputIncrementField");
  m_increment->setToolTip(
      tr("Setting this value 0 will automatically \npick up all frames in the selected level."));
  m_interval = new RkGui::IntLineEdit(this, 0, 0, autoInputIntMax);
  m_interval->setObjectName("AutoInputIntervalField");
  m_step = new RkGui::IntLineEdit(this, 1, 1, autoInputIntMax);
  m_step->setObjectName("AutoInputStepField");
  m_repeat = new RkGui::IntLineEdit(this, 1, 1, autoInputIntMax);
  m_repeat->setObjectName("AutoInputRepeatField");
  m_from = new FrameNumberLineEdit(this, TFrameId(1), false);
  m_from->setObjectName("AutoInputFromField");
  m_to = new FrameNumberLineEdit(this, TFrameId(1), false);
  m_to->setObjectName("AutoInputToField");
  m_overwriteBtn = new QPushButton(tr("Overwrite"), this);
  m_overwriteBtn->setObjectName("AutoInputOverwriteButton");
  m_insertBtn = new QPushButton(tr("Insert"), this);
  m_insertBtn->setObjectName("AutoInputInsertButton");
  QPushButton *cancelBtn = new QPushButton(tr("Cancel"), this);
  cancelBtn->setObjectName("AutoInputCancelButton");

  const Qt::Alignment labelAlignment = Qt::AlignRight | Qt::AlignVCenter;
  QGridLayout *grid                  = new QGridLayout();
  grid->setHorizontalSpacing(5);
  grid->setVerticalSpacing(10);
  {
    grid->addWidget(new QLabel(tr("From frame"), this), 0, 0, labelAlignment);
    grid->addWidget(m_from, 0, 1);
    grid->addWidget(new QLabel(tr(" ", "from frame"), this), 0, 2, 1, 2);
    grid->addWidget(new QLabel(tr("with"), this), 1, 0, 1, 2, labelAlignment);
    grid->addWidget(m_increment, 1, 2);
    grid->addWidget(new QLabel(tr("frames increment"), this), 1, 3);
    grid->addWidget(new QLabel(tr("To frame"), this), 2, 0, labelAlignment);
    grid->addWidget(m_to, 2, 1);
    grid->addWidget(new QLabel(tr(" ", "to frame"), this), 2, 2, 1, 2);
    grid->addWidget(new QLabel(tr("inserting"), this), 3, 0, 1, 2, labelAlignment);
    grid->addWidget(m_interval, 3, 2);
    grid->addWidget(new QLabel(tr("empty cell intervals"), this), 3, 3);
    grid->addWidget(new QLabel(tr("with"), this), 4, 0, labelAlignment);
    grid->addWidget(m_step, 4, 1);
    grid->addWidget(new QLabel(tr("cell steps"), this), 4, 2, 1, 2);
    grid->addWidget(new QLabel(tr("Repeat"), this), 5, 0, labelAlignment);
    grid->addWidget(m_repeat, 5, 1);
    grid->addWidget(new QLabel(tr("times"), this), 5, 2, 1, 2);
  }
  m_topLayout->addLayout(grid);

  QFrame *buttonFrame = new QFrame(this);
  buttonFrame->setObjectName("dialogButtonFrame");
  buttonFrame->setFrameStyle(QFrame::StyledPanel);
  buttonFrame->setFixedHeight(45);
  QHBoxLayout *buttonLayout = new QHBoxLayout(buttonFrame);
  buttonLayout->setContentsMargins(0, 0, 0, 0);
  buttonLayout->setSpacing(20);
  buttonLayout->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  {
    buttonLayout->addSpacing(20);
    buttonLayout->addWidget(m_overwriteBtn);
    buttonLayout->addWidget(m_insertBtn);
    buttonLayout->addWidget(cancelBtn);
    buttonLayout->addSpacing(20);
  }
  m_buttonFrame  = buttonFrame;
  m_buttonLayout = buttonLayout;
  m_mainLayout->addWidget(buttonFrame, 0);

  connect(m_overwriteBtn, &QPushButton::clicked, this,
          &AutoInputCellNumberPopup::onOverwritePressed);
  connect(m_insertBtn, &QPushButton::clicked, this, &AutoInputCellNumberPopup::onInsertPressed);
  connect(cancelBtn, &QPushButton::clicked, this, &AutoInputCellNumberPopup::close);
}

void AutoInputCellNumberPopup::showEvent(QShowEvent *event) {
  RkGui::Dialog::showEvent(event);
  disconnect(m_selectionConnection);
  m_selectionConnection =
      connect(TApp::instance()->getCurrentSelection(), &TSelectionHandle::selectionChanged, this,
              &AutoInputCellNumberPopup::onSelectionChanged);
  onSelectionChanged();
}

void AutoInputCellNumberPopup::hideEvent(QHideEvent *event) {
  QDialog::hideEvent(event);
  disconnect(m_selectionConnection);
}

bool AutoInputCellNumberPopup::getTarget(std::vector<int> &columnIndices,
                                         std::vector<TXshLevelP> &levels, int &r0, int &r1,
                                         bool forCheck) {
  TSelection *selection = TApp::instance()->getCurrentSelection()->getSelection();
  if (!selection || selection->isEmpty()) return false;
  TXsheet *xsh = currentXsheet();

  if (TCellSelection *cells = dynamic_cast<TCellSelection *>(selection)) {
    int c0, c1;
    cells->getSelectedCells(r0, c0, r1, c1);
    for (int c = c0; c <= c1; ++c) {
      if (xsh->isColumnEmpty(c) || !autoInputColumnUsable(xsh->getColumn(c))) continue;
      for (int r = r0; r <= r1; ++r) {
        TXshLevel *level = autoInputLevelOf(xsh->getCell(r, c, true, false));
        if (!level) continue;
        columnIndices.push_back(c);
        levels.push_back(level);
        break;
      }
      if (forCheck && !levels.empty()) return true;
    }
  } else if (TColumnSelection *columns = dynamic_cast<TColumnSelection *>(selection)) {
    r0 = 0;
    r1 = -1;
    for (int c : columns->getIndices()) {
      TXshColumn *column = xsh->getColumn(c);
      if (!autoInputColumnUsable(column)) continue;
      TXshCellColumn *cellColumn = column->getCellColumn();
      if (!cellColumn) continue;
      int first = 0, last = -1;
      cellColumn->getRange(first, last);
      for (int r = first; r <= last; ++r) {
        TXshLevel *level = autoInputLevelOf(cellColumn->getCell(r, true, false));
        if (!level) continue;
        columnIndices.push_back(c);
        levels.push_back(level);
        break;
      }
      if (forCheck && !levels.empty()) return true;
    }
  } else
    return false;
  return !levels.empty();
}

void AutoInputCellNumberPopup::onSelectionChanged() {
  m_overwriteBtn->setEnabled(false);
  m_insertBtn->setEnabled(false);
  std::vector<int> columnIndices;
  std::vector<TXshLevelP> levels;
  int r0 = 0, r1 = -1;
  if (!getTarget(columnIndices, levels, r0, r1, true)) return;
  std::vector<TFrameId> fids;
  levels.front()->getFids(fids);
  if (!fids.empty()) {
    m_from->setValue(TFrameId(fids.front().getNumber()));
    m_to->setValue(TFrameId(fids.back().getNumber()));
  }
  m_overwriteBtn->setEnabled(true);
  m_insertBtn->setEnabled(true);
}

void AutoInputCellNumberPopup::doExecute(bool overwrite) {
  std::vector<int> columnIndices;
  std::vector<TXshLevelP> levels;
  int r0 = 0, r1 = -1;
  if (!getTarget(columnIndices, levels, r0, r1, false)) {
    RkGui::MsgBox(RkGui::WARNING, tr("No available cells or columns are selected."));
    return;
  }

  // One shown frame spans ten numbers while frame numbers show letters; an
  // increment past any range picks the first frame alone either way.
  qint64 increment = m_increment->getValue();
  if (Preferences::instance()->isShowFrameNumberWithLettersEnabled()) increment *= 10;
  increment = std::min<qint64>(increment, autoInputIntMax);

  auto undo = std::make_unique<AutoInputCellNumberUndo>(
      int(increment), m_interval->getValue(), m_step->getValue(), m_repeat->getValue(),
      m_from->getValue().getNumber(), m_to->getValue().getNumber(), r0, r1, overwrite,
      columnIndices, levels);
  qint64 rows = undo->countRows();
  if (rows == 0) {
    RkGui::MsgBox(RkGui::WARNING, tr("Selected level has no frames between From and To."));
    return;
  }

  TXsheet *xsh = currentXsheet();
  if (overwrite && r1 != -1) {
    // Overwriting a block stops at its last row: the rows past it are never written.
    rows = std::min<qint64>(rows, qint64(r1) - r0 + 1);
  } else {
    qint64 lastRow = qint64(r0) + rows - 1;
    if (!overwrite)
      for (int col : columnIndices) {
        int first = 0, last = -1;
        if (xsh->getCellRange(col, first, last) && last >= r0)
          lastRow = std::max(lastRow, qint64(last) + rows);
      }
    if (!checkSheetLength(lastRow)) return;
  }
  undo->setRowsCount(int(rows));
  undo->saveCells();
  undo->redo();
  TUndoManager::manager()->add(undo.release());
  setSceneDirty();

  if (!overwrite && r1 != -1) {
    TCellSelection *selection = currentCellSelection();
    if (!selection) return;
    int s0, c0, s1, c1;
    selection->getSelectedCells(s0, c0, s1, c1);
    selection->selectCells(r0, c0, r0 + int(rows) - 1, c1);
    TApp::instance()->getCurrentSelection()->notifySelectionChanged();
  }
  close();
}

void XsheetGUI::installAutoInputCommand() {
  static OpenPopupCommandHandler<AutoInputCellNumberPopup> *handler =
      new OpenPopupCommandHandler<AutoInputCellNumberPopup>("MI_AutoInputCellNumber");
  Q_UNUSED(handler);
}
