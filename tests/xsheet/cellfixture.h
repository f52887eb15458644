#pragma once

// What every cell command test starts from: a profile folder of its own, the
// preferences loaded, and a fresh current scene whose sheet is written and
// read as text (see xsheettext.h).

#include "sheetdump.h"

#include "cellselection.h"
#include "commandmanager.h"
#include "dialogs.h"
#include "kravoscene.h"
#include "preferences.h"
#include "tapp.h"
#include "tenv.h"
#include "texception.h"
#include "tscenehandle.h"
#include "tselectionhandle.h"
#include "tundo.h"
#include "txsheethandle.h"

#include <QAction>
#include <QTemporaryDir>

#include <functional>
#include <QtTest>

class CellFixture {
public:
  QTemporaryDir m_profile;
  KravoScene *m_scene = nullptr;
  XsheetText m_text;

  static TApp *app() { return TApp::instance(); }
  TXsheet *xsh() const { return m_scene->getXsheet(); }

  // Once per test program.
  void initProgram() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
    Preferences::instance()->load();
    RkGui::ScriptedAnswers::clear();
  }

  // Before each test: a new scene, an empty history, no current selection.
  void newScene() {
    app()->getCurrentSelection()->setSelection(nullptr);
    TUndoManager::manager()->reset();
    RkGui::ScriptedAnswers::clear();
    m_scene = new KravoScene();
    app()->getCurrentScene()->setScene(m_scene);
    app()->getCurrentScene()->setDirtyFlag(false);
  }

  void cleanupProgram() { TEnv::setProfileDir(QString()); }

  // Columns of the sheet as text, the first at column 0.
  void setColumns(const QStringList &columns) {
    for (int c = 0; c < columns.size(); ++c) m_text.set(xsh(), c, columns[c]);
  }
  QString column(int col) const { return XsheetText::get(xsh(), col); }
  QString dump() const { return sheetDump(xsh()); }

  // A selection made current, as the xsheet viewer does.
  void select(TCellSelection &selection, int r0, int c0, int r1, int c1) {
    selection.selectCells(r0, c0, r1, c1);
    app()->getCurrentSelection()->setSelection(&selection);
  }

  static int historyCount() { return TUndoManager::manager()->getHistoryCount(); }
  static QString lastHistoryText() {
    TUndoManager *manager = TUndoManager::manager();
    TUndo *undo = manager->getUndoItem(manager->getCurrentHistoryIndex());
    return undo ? undo->getHistoryString() : QString();
  }
  static QStringList messages() { return RkGui::ScriptedAnswers::askedTexts(); }

  // Runs a command the way a shortcut does, through the current selection.
  static void run(const char *id) {
    QVERIFY2(app()->getCurrentSelection()->executeCommand(id), id);
  }

  // One new history step; undo gives back the sheet as it was before (its
  // dump), redo the sheet the command made, and undo again the one before.
  void checkUndoRedo(const QString &before, int historyBefore) {
    const QString after = dump();
    QCOMPARE(historyCount(), historyBefore + 1);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(dump(), before);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(dump(), after);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(dump(), before);
  }
};

// A level column that fails (as a full disk or a broken file would) once the
// first column of the sheet no longer shows what it showed when armed.
class FailingColumn final : public TXshCellColumn {
  std::function<bool()> m_fail;

public:
  ColumnType getColumnType() const override { return eLevelType; }
  bool isEmpty() const override {
    if (m_fail && m_fail()) throw TException("the column cannot be read");
    return TXshCellColumn::isEmpty();
  }
  void arm(const TXsheet *xsh) {
    const QString first = XsheetText::get(xsh, 0);
    m_fail              = [xsh, first]() { return XsheetText::get(xsh, 0) != first; };
  }
  void disarm() { m_fail = nullptr; }
};

// Columns A and B, a failing column C, then X, Y and Z, two rows each: a
// block of X..Z pasted over A and B fails once it reaches C.
inline FailingColumn *setFailingSheet(CellFixture &f, const QString &a = "A1 A2",
                                      const QString &b = "B1 B2") {
  f.setColumns({a, b});
  FailingColumn *failing = new FailingColumn();
  f.xsh()->insertColumn(2, failing);
  f.m_text.set(f.xsh(), 2, "C1 C2");
  f.m_text.set(f.xsh(), 3, "X1 X2");
  f.m_text.set(f.xsh(), 4, "Y1 Y2");
  f.m_text.set(f.xsh(), 5, "Z1 Z2");
  return failing;
}
