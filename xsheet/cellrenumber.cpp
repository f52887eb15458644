#include "cellrenumber.h"

#include "cellselection.h"
#include "levelstripservices.h"

#include "tapp.h"
#include "tscenehandle.h"
#include "tundo.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcell.h"
#include "txshsimplelevel.h"

#include <QObject>

#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace {

void notifyRenumbered() {
  TApp *app = TApp::instance();
  app->getCurrentXsheet()->notifyXsheetChanged();
  app->getCurrentScene()->setDirtyFlag(true);
}

// The two ends of the command's block: whichever way the block runs, the
// sheet hears of it once, after every renumbering.
namespace RenumberNotices {

class Notifier : public TUndo {
public:
  int getSize() const override { return sizeof(*this); }
  QString getHistoryString() override { return QObject::tr("Autorenumber"); }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

class UndoNotifier final : public Notifier {
public:
  void undo() const override { notifyRenumbered(); }
  void redo() const override {}
};

class RedoNotifier final : public Notifier {
public:
  void undo() const override {}
  void redo() const override { notifyRenumbered(); }
};

}  // namespace RenumberNotices

// Cells by level, then frame number and letter.
struct CellOrder {
  bool operator()(const TXshCell &a, const TXshCell &b) const {
    if (a.m_level != b.m_level) return a.m_level.getPointer() < b.m_level.getPointer();
    return a.m_frameId < b.m_frameId;
  }
};

}  // namespace

namespace CellRenumberCmd {

void dRenumberCells(TCellSelection &selection) {
  {
    TUndoScopedBlock block;
    TUndoManager::manager()->add(new RenumberNotices::UndoNotifier());
    const TCellSelection::Range range = selection.getSelectedCells();
    for (int c = range.m_c1; c >= range.m_c0; --c) ::dRenumberCells(c, range.m_r0, range.m_r1);
    TUndoManager::manager()->add(new RenumberNotices::RedoNotifier());
  }
  notifyRenumbered();
}

}  // namespace CellRenumberCmd

void dRenumberCells(int col, int r0, int r1) {
  TXsheet *xsh = TApp::instance()->getCurrentXsheet()->getXsheet();
  std::map<TXshCell, TXshCell, CellOrder> cells;
  std::map<TXshSimpleLevel *, std::vector<std::pair<TFrameId, TFrameId>>> levels;
  for (int r = r0; r <= r1; ++r) {
    const TXshCell cell = xsh->getCell(r, col);
    TXshSimpleLevel *sl = cell.getSimpleLevel();
    if (!sl) continue;
    // A hold that started above, or a drawing met earlier, keeps its number.
    if (r > 0 && xsh->getCell(r - 1, col) == cell) continue;
    if (cells.count(cell)) continue;
    const TFrameId &oldId = cell.m_frameId;
    const TFrameId newId(r + 1, QString(), oldId.getZeroPadding(), oldId.getStartSeqInd());
    cells[cell] = TXshCell(cell.m_level, newId);
    if (sl->isFid(oldId)) levels[sl].emplace_back(oldId, newId);
  }
  for (const auto &level : levels) levelStripServices()->renumberFrames(level.first, level.second, true);
}
