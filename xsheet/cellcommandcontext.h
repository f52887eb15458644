#pragma once

// What the cell commands act on: the application's current sheet, scene and
// cell selection, and the notices they send after an edit. Shared by the
// command files so that each does not keep its own copy.

#include "cellselection.h"
#include "scenefileformat.h"

#include "tapp.h"
#include "tobjecthandle.h"
#include "tscenehandle.h"
#include "tselectionhandle.h"
#include "tundo.h"
#include "txsheethandle.h"

inline TApp *app() { return TApp::instance(); }
inline TXsheet *currentXsheet() { return app()->getCurrentXsheet()->getXsheet(); }
inline KravoScene *currentScene() { return app()->getCurrentScene()->getScene(); }
inline TCellSelection *currentCellSelection() {
  return dynamic_cast<TCellSelection *>(app()->getCurrentSelection()->getSelection());
}

inline void notifyXsheet(bool soundChanged = false) {
  TXsheetHandle *handle = app()->getCurrentXsheet();
  handle->notifyXsheetChanged();
  if (soundChanged) handle->notifyXsheetSoundChanged();
}
inline void setSceneDirty() { app()->getCurrentScene()->setDirtyFlag(true); }
// The set of columns changed: the sheet's viewers are told, and so is the
// current object, which may now stand for another column.
inline void notifyColumnsChanged() {
  notifyXsheet();
  app()->getCurrentObject()->notifyObjectIdSwitched();
}
// An edit of the sheet is done: the scene is modified, then the viewers told.
inline void notifyXsheetEdited(bool columnsChanged = false) {
  setSceneDirty();
  if (columnsChanged)
    notifyColumnsChanged();
  else
    notifyXsheet();
}

// Applies a new record and hands it to the undo history.
inline void doAndAdd(TUndo *undo) {
  undo->redo();
  TUndoManager::manager()->add(undo);
}

// The longest column an edit may make: what a scene file still reads back.
constexpr int maxSheetRows = SceneFileFormat::maxRow;
// True when a column may end at lastRow; otherwise tells the user, and the
// command changes nothing. Rows are counted in 64 bits so that typed counts
// near the int limit cannot wrap.
bool checkSheetLength(qint64 lastRow);
