#include "cellrename.h"

#include "cellcommandcontext.h"
#include "celldata.h"
#include "celleditcommands.h"
#include "cellselection.h"

#include "tapp.h"
#include "tframehandle.h"
#include "toolhandle.h"
#include "tstageobjecttree.h"
#include "tundo.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcell.h"
#include "txshsimplelevel.h"

#include <QObject>

#include <memory>

namespace {

bool checkIfCellsHaveTheSameContent(const int &r0, const int &c0, const int &r1, const int &c1,
                                    const TXshCell &cell) {
  TXsheet *xsh = currentXsheet();
  for (int c = c0; c <= c1; ++c)
    for (int r = r0; r <= r1; ++r) {
      const TXshCell shown = xsh->getCell(r, c, true, true);
      if (shown.m_level != cell.m_level ||
          shown.getFrameId().getNumber() != cell.getFrameId().getNumber() ||
          shown.getFrameId().getLetter() != cell.getFrameId().getLetter())
        return false;
    }
  return true;
}

// " - " and the last value, when the range spans more than one.
QString span(int first, int last) {
  return last > first ? QString("%1 - %2").arg(first + 1).arg(last + 1) : QString::number(first + 1);
}

class RenameCellsUndo final : public TUndo {
  TCellSelection::Range m_range;
  std::unique_ptr<TCellData> m_data;
  TXshCell m_cell;

public:
  RenameCellsUndo(const TCellSelection::Range &range, TCellData *data, const TXshCell &cell)
      : m_range(range), m_data(data), m_cell(cell) {}

  int getSize() const override { return int(sizeof(*this)) + m_data->getMemorySize(); }

  void redo() const override {
    TApp *app                          = TApp::instance();
    TXsheet *xsh                       = currentXsheet();
    const TCellSelection::Range &range = m_range;
    for (int c = range.m_c0; c <= range.m_c1; ++c)
      for (int r = range.m_r0; r <= range.m_r1; ++r) xsh->setCell(r, c, m_cell);
    app->getCurrentXsheet()->notifyXsheetChanged();
    // The viewer and the tool follow the drawing now shown at the current frame.
    const int frame = app->getCurrentFrame()->getFrame();
    if (range.m_r0 <= frame && frame <= range.m_r1) {
      app->getCurrentTool()->onImageChanged(app->getCurrentImageType());
      xsh->getStageObjectTree()->invalidateAll();
    }
  }

  void undo() const override {
    TXsheet *xsh = currentXsheet();
    int r0 = m_range.m_r0, c0 = m_range.m_c0, r1 = m_range.m_r1, c1 = m_range.m_c1;
    for (int c = c0; c <= c1; ++c) xsh->clearCells(r0, c, r1 - r0 + 1);
    pasteCellsWithoutUndo(m_data.get(), r0, c0, r1, c1, false, false, true);
    TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
  }

  QString getHistoryString() override {
    return QObject::tr("Rename Cell  at Column %1  Frame %2")
        .arg(span(m_range.m_c0, m_range.m_c1))
        .arg(span(m_range.m_r0, m_range.m_r1));
  }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

// Writes the cell over the rectangle, with its record.
void renameRange(const TCellSelection::Range &range, const TXshCell &cell) {
  TCellData *data = new TCellData();
  data->setCells(currentXsheet(), range.m_r0, range.m_c0, range.m_r1, range.m_c1);
  RenameCellsUndo *undo = new RenameCellsUndo(range, data, cell);
  undo->redo();
  TUndoManager::manager()->add(undo);
}

}  // namespace

namespace CellRenameCmd {

void renameCells(TCellSelection &selection, const TXshCell &cell) {
  if (selection.isEmpty()) return;
  const TCellSelection::Range range = selection.getSelectedCells();
  if (checkIfCellsHaveTheSameContent(range.m_r0, range.m_c0, range.m_r1, range.m_c1, cell)) return;
  renameRange(range, cell);
}

void renameMultiCells(TCellSelection &selection, const QList<TXshCell> &cells) {
  if (selection.isEmpty()) return;
  const TCellSelection::Range range = selection.getSelectedCells();
  bool same                         = true;
  for (int c = range.m_c0; c <= range.m_c1 && same; ++c)
    same = checkIfCellsHaveTheSameContent(range.m_r0, c, range.m_r1, c, cells.value(c - range.m_c0));
  if (same) return;
  TUndoScopedBlock block;
  for (int c = range.m_c0; c <= range.m_c1; ++c) {
    TCellSelection::Range column = range;
    column.m_c0 = column.m_c1 = c;
    renameRange(column, cells.value(c - range.m_c0));
  }
}

}  // namespace CellRenameCmd

bool operator<(const TXshCell &a, const TXshCell &b) {
  TXshSimpleLevel *la = a.getSimpleLevel(), *lb = b.getSimpleLevel();
  if (la != lb) return la < lb;
  const TFrameId fa = a.getFrameId(), fb = b.getFrameId();
  if (fa.getNumber() != fb.getNumber()) return fa.getNumber() < fb.getNumber();
  return QString::localeAwareCompare(fa.getLetter(), fb.getLetter()) < 0;
}
