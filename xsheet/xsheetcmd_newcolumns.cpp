#include "xsheetcmd.h"

// New note levels, folders and outputs; removing empty columns.

#include "cellcommandcontext.h"
#include "columncommand.h"
#include "commandmanager.h"
#include "fxcommand.h"
#include "tapp.h"
#include "tcolumnhandle.h"
#include "tfxhandle.h"
#include "tobjecthandle.h"
#include "tscenehandle.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tstageobjecttree.h"
#include "tundo.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcolumn.h"
#include "txshfoldercolumn.h"
#include "txshsoundtextcolumn.h"

#include <QList>
#include <QObject>
#include <QString>

#include <set>

namespace {



void newColumnsSetName(int col, const QString &name) {
  currentXsheet()->getStageObject(TStageObjectId::ColumnId(col))->setName(name.toStdString());
}

}  // namespace

namespace XshCmd {

// What both new-column records share: redo puts the very column back, so it
// keeps its identity across undo and redo.
class NewColumnsUndo : public TUndo {
protected:
  int m_col;
  QString m_columnName;

  virtual TXshColumn *column() const = 0;

public:
  NewColumnsUndo(int col, const QString &columnName) : m_col(col), m_columnName(columnName) {}

  int getSize() const override { return sizeof(*this); }
  void redo() const override {
    currentXsheet()->insertColumn(m_col, column());
    newColumnsSetName(m_col, m_columnName);
    notifyXsheetEdited(true);
  }
  void undo() const override {
    currentXsheet()->removeColumn(m_col);
    notifyXsheetEdited(true);
  }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

class NewNoteLevelUndo final : public NewColumnsUndo {
  TXshSoundTextColumnP m_soundtextColumn;  // alive while out of the sheet

  TXshColumn *column() const override { return m_soundtextColumn.getPointer(); }

public:
  NewNoteLevelUndo(TXshSoundTextColumn *column, int col, const QString &columnName)
      : NewColumnsUndo(col, columnName), m_soundtextColumn(column) {}
  int getSize() const override { return sizeof(*this); }
  QString getHistoryString() override { return QObject::tr("New Note Level"); }
};

class NewFolderUndo final : public NewColumnsUndo {
  TXshFolderColumnP m_folderColumn;

  TXshColumn *column() const override { return m_folderColumn.getPointer(); }

public:
  NewFolderUndo(TXshFolderColumn *column, int col, const QString &columnName)
      : NewColumnsUndo(col, columnName), m_folderColumn(column) {}
  int getSize() const override { return sizeof(*this); }
  QString getHistoryString() override { return QObject::tr("New Level Folder"); }
};

class NewNoteLevelCommand final : public MenuItemHandler {
public:
  NewNoteLevelCommand() : MenuItemHandler("MI_NewNoteLevel") {}
  void execute() override {
    TXsheet *xsh = currentXsheet();
    int col      = TApp::instance()->getCurrentColumn()->getColumnIndex();
    if (col < 0) col = 0;

    TXshSoundTextColumn *column = new TXshSoundTextColumn();
    column->createSoundTextLevel(0, QList<QString>{" "});
    xsh->insertColumn(col, column);

    // One past the highest number already written after the word.
    const QString prefix = "NoteLevel";
    int number           = 1;
    TStageObjectTree *tree = xsh->getStageObjectTree();
    for (int i = 0; i < tree->getStageObjectCount(); ++i) {
      const QString name = QString::fromStdString(tree->getStageObject(i)->getName());
      if (!name.startsWith(prefix)) continue;
      bool ok     = false;
      const int k = name.mid(prefix.size()).toInt(&ok);
      if (ok && k >= number) number = k + 1;
    }
    const QString name = prefix + QString::number(number);
    newColumnsSetName(col, name);

    TUndoManager::manager()->add(new NewNoteLevelUndo(column, col, name));
    notifyXsheetEdited(true);
  }
};

class NewFolderCommand final : public MenuItemHandler {
public:
  NewFolderCommand() : MenuItemHandler("MI_NewFolder") {}
  void execute() override {
    TXsheet *xsh = currentXsheet();
    int col      = TApp::instance()->getCurrentColumn()->getColumnIndex();
    if (!xsh->isColumnEmpty(col)) ++col;
    // The camera column stands left of every column: the folder goes first.
    if (col < 0) col = 0;

    TXshFolderColumn *column = new TXshFolderColumn();
    const int folderId       = xsh->getNewFolderId();
    column->setFolderColumnFolderId(folderId);
    xsh->insertColumn(col, column);
    const QString name = QString("Folder%1").arg(folderId);
    newColumnsSetName(col, name);

    TUndoManager::manager()->add(new NewFolderUndo(column, col, name));
    notifyXsheetEdited(true);
  }
};

class RemoveEmptyColumnsCommand final : public MenuItemHandler {
public:
  RemoveEmptyColumnsCommand() : MenuItemHandler("MI_RemoveEmptyColumns") {}
  void execute() override {
    TXsheet *xsh = currentXsheet();
    std::set<int> indices;
    for (int c = 0; c < xsh->getColumnCount(); ++c) {
      TXshColumn *column = xsh->getColumn(c);
      if (!column || column->isEmpty()) indices.insert(c);
    }
    if (indices.empty()) {
      // Nothing in the sheet would show that the command ran.
      TApp::instance()->showMessage(QObject::tr("There are no empty columns to remove."), 5000);
      return;
    }
    if (!ColumnCmd::checkExpressionReferences(indices, true, false)) return;
    ColumnCmd::deleteColumns(indices, false, false);
    TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
  }
};

}  // namespace XshCmd

namespace {

class NewOutputFx final : public MenuItemHandler {
public:
  NewOutputFx() : MenuItemHandler("MI_NewOutputFx") {}
  void execute() override {
    TFxCommand::createOutputFx(app()->getCurrentXsheet(), app()->getCurrentFx()->getFx());
    setSceneDirty();
  }
};

}  // namespace

void XshCmd::installNewColumnCommands() {
  // Made once: later calls find them registered.
  static NewNoteLevelCommand newNoteLevel;
  static NewFolderCommand newFolder;
  static NewOutputFx newOutputFx;
  static RemoveEmptyColumnsCommand removeEmptyColumns;
}
