#pragma once

// The two dialogs that re-point the cells or columns selected in the sheet at
// files on disk: Replace Level loads one level file and makes every non-empty
// selected cell show it at the same frame; Replace Parent Directory moves the
// selected drawing levels to the files of the same name in another folder.
// Both are one undo step each.

#include "filebrowserpopup.h"

#include "cellselection.h"

#include "commandmanager.h"

#include <set>

class TSelection;

// What a replace dialog acts on: a rectangle of cells, or whole columns.
class ReplaceTarget {
public:
  void setRange(const TCellSelection::Range &range, const std::set<int> &columnRange,
                bool replaceCells) {
    m_range        = range;
    m_columnRange  = columnRange;
    m_replaceCells = replaceCells;
  }
  const TCellSelection::Range &getRange() const { return m_range; }
  const std::set<int> &getColumnRange() const { return m_columnRange; }
  bool isReplacingCells() const { return m_replaceCells; }

protected:
  TCellSelection::Range m_range;
  bool m_replaceCells = true;  // false: the whole columns of m_columnRange
  std::set<int> m_columnRange;
};

class ReplaceLevelPopup final : public FileBrowserPopup, public ReplaceTarget {
  Q_OBJECT

public:
  ReplaceLevelPopup();

protected:
  // The current project's folder.
  void initFolder() override;
  bool execute() override;

protected slots:
  // Follows the latest cell or column selection; other selections leave the
  // last one in force.
  void onSelectionChanged(TSelection *selection);
};

class ReplaceParentDirectoryPopup final : public FileBrowserPopup, public ReplaceTarget {
  Q_OBJECT

public:
  ReplaceParentDirectoryPopup();

protected:
  // The current project's folder.
  void initFolder() override;
  bool execute() override;
};

namespace ReplaceFilePopups {

// The current selection as a rectangle (replaceCells true) or as columns.
// False without a selection, for a selection of another kind and for an
// empty one, after the error "Nothing to replace: no cells or columns
// selected.".
bool readCurrentSelection(TCellSelection::Range &range, std::set<int> &columnIndices,
                          bool &replaceCells);

}  // namespace ReplaceFilePopups

// The command of a replace dialog: takes the selection before the dialog
// opens, makes the dialog on first use and shows it with that selection (a
// visible dialog only takes the new selection).
template <class T>
class OpenReplaceFilePopupHandler final : public MenuItemHandler {
  T *m_popup = nullptr;

public:
  explicit OpenReplaceFilePopupHandler(CommandId cmdId) : MenuItemHandler(cmdId) {}

  bool initialize(TCellSelection::Range &range, std::set<int> &columnIndices,
                  bool &replaceCells) {
    return ReplaceFilePopups::readCurrentSelection(range, columnIndices, replaceCells);
  }

  void execute() override {
    TCellSelection::Range range;
    std::set<int> columnIndices;
    bool replaceCells = true;
    if (!initialize(range, columnIndices, replaceCells)) return;
    if (!m_popup) m_popup = new T();
    m_popup->setRange(range, columnIndices, replaceCells);
    m_popup->show();
    m_popup->raise();
    m_popup->activateWindow();
  }

  // Null until the first command that opened it.
  T *getPopup() const { return m_popup; }
};
