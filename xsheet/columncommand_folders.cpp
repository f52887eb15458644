#include "columncommand.h"

#include "tapp.h"
#include "tscenehandle.h"
#include "tundo.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include <QObject>
#include <QString>

// Empty columns, column folders and loops.

namespace {

TXsheetHandle *foldersXsheetHandle() { return TApp::instance()->getCurrentXsheet(); }

class InsertEmptyColumnUndo final : public TUndo {
  int m_index;

public:
  explicit InsertEmptyColumnUndo(int index) : m_index(index) {}

  int getSize() const override { return sizeof(*this); }
  void redo() const override {
    foldersXsheetHandle()->getXsheet()->insertColumn(m_index);
    foldersXsheetHandle()->notifyXsheetChanged();
  }
  void undo() const override {
    foldersXsheetHandle()->getXsheet()->removeColumn(m_index);
    foldersXsheetHandle()->notifyXsheetChanged();
  }
  QString getHistoryString() override {
    return QObject::tr("Insert Column : Col%1").arg(m_index + 1);
  }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

void foldersRun(TUndo *undo) {
  undo->redo();
  TUndoManager::manager()->add(undo);
  TApp::instance()->getCurrentScene()->setDirtyFlag(true);
}

}  // namespace

namespace ColumnCmd {

void insertEmptyColumn(int index) {
  if (!foldersXsheetHandle()->getXsheet() || index < 0) return;
  foldersRun(new InsertEmptyColumnUndo(index));
}

void insertEmptyColumns(const std::set<int> &indices, bool insertAfter) {
  if (indices.empty() || !foldersXsheetHandle()->getXsheet()) return;
  if (*indices.begin() < 0 && !insertAfter) return;
  std::set<int> targets;
  for (int index : indices)
    targets.insert(index < 0 ? 0 : insertAfter ? index + 1 : index);
  // From the right, so that each insertion leaves the places still to come.
  TUndoManager::manager()->beginBlock();
  for (auto it = targets.rbegin(); it != targets.rend(); ++it) foldersRun(new InsertEmptyColumnUndo(*it));
  TUndoManager::manager()->endBlock();
}

void groupColumns(const std::set<int> &) {}
void ungroupColumns(const std::set<int> &) {}
void loopColumns(std::set<int> &) {}
void removeColumnLoops(std::set<int> &) {}

}  // namespace ColumnCmd
