// Whole columns through the clipboard and out of the sheet: copy, paste and
// delete with their stage objects, parents, folders and the effects they feed.

#include "columnfixture.h"

#include "columncommand.h"
#include "columnfan.h"
#include "columnselection.h"
#include "fxdag.h"
#include "orientation.h"
#include "stageobjectsdata.h"
#include "tapp.h"
#include "tcolumnfx.h"
#include "tfxport.h"
#include "tobjecthandle.h"
#include "trasterfx.h"
#include "txshchildlevel.h"
#include "txshleveltypes.h"
#include "txshzeraryfxcolumn.h"
#include "tzeraryfx.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>

namespace {

// A blur: one image input, copyable.
class ClipBlurFx final : public TRasterFx {
public:
  TRasterFxPort m_input;
  ClipBlurFx() { addInputPort("Source", m_input); }
  std::string getFxType() const override { return "blurFx"; }

protected:
  TFx *create() const override { return new ClipBlurFx(); }
};

// An over: two image inputs.
class ClipOverFx final : public TRasterFx {
public:
  TRasterFxPort m_up, m_down;
  ClipOverFx() {
    addInputPort("Up", m_up);
    addInputPort("Down", m_down);
  }

protected:
  TFx *create() const override { return new ClipOverFx(); }
};

class ClipCardFx final : public TZeraryFx {
protected:
  TFx *create() const override { return new ClipCardFx(); }
};

TFx *addFx(TXsheet *xsh, TFx *fx, bool terminal) {
  xsh->getFxDag()->getInternalFxs()->addFx(fx);
  if (terminal) xsh->getFxDag()->addToXsheet(fx);
  return fx;
}

TFx *columnFx(TXsheet *xsh, int col) { return xsh->getColumn(col)->getFx(); }

int internalCount(TXsheet *xsh) { return xsh->getFxDag()->getInternalFxs()->getFxCount(); }

bool internalHas(TXsheet *xsh, TFx *fx) {
  return xsh->getFxDag()->getInternalFxs()->containsFx(fx);
}

QString stackText(TXsheet *xsh, int col) {
  QStringList ids;
  for (int id : xsh->getColumn(col)->getFolderIdStack()) ids << QString::number(id);
  return ids.join(' ');
}

}  // namespace

class TestColumnClipboard : public QObject {
  Q_OBJECT
  CellFixture f;

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    f.m_text = XsheetText();
  }
  void cleanup() {
    TSelection::setCurrent(nullptr);
    QApplication::clipboard()->clear();
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  // Column 0 alone feeds a blur (which feeds the output) and, with column 1,
  // an over; it hangs from a pegbar and column 2 hangs from it. Deleting it
  // takes the blur along; undo gives back ports, parent and children.
  void deleteRemovesEffectsFedOnlyByTheColumn() {
    f.setColumns({"A1 A2", "B1", "C1"});
    TXsheet *xsh = f.xsh();
    const TStageObjectId pegbar = TStageObjectId::PegbarId(0);
    xsh->getStageObject(pegbar)->setName("Peg");
    xsh->setStageObjectParent(TStageObjectId::ColumnId(0), pegbar);
    xsh->setStageObjectParent(TStageObjectId::ColumnId(2), TStageObjectId::ColumnId(0));
    ClipBlurFx *blur = static_cast<ClipBlurFx *>(addFx(xsh, new ClipBlurFx(), true));
    ClipOverFx *over = static_cast<ClipOverFx *>(addFx(xsh, new ClipOverFx(), true));
    TFx *idle        = addFx(xsh, new ClipBlurFx(), false);
    blur->m_input.setFx(columnFx(xsh, 0));
    over->m_up.setFx(columnFx(xsh, 0));
    over->m_down.setFx(columnFx(xsh, 1));
    TOutputFx *output = xsh->getFxDag()->getCurrentOutputFx();
    output->getInputPort().setFx(blur);
    TFx *deletedFx = columnFx(xsh, 0);
    const QString before = f.dump();

    std::set<int> indices{-1, 0};
    ColumnCmd::deleteColumns(indices, false, false);
    QVERIFY(indices.empty());
    QCOMPARE(f.lastHistoryText(), QString("Delete Column :  Col1"));
    QCOMPARE(f.column(0), QString("B1"));
    QVERIFY(!internalHas(xsh, blur));
    QVERIFY(!xsh->getFxDag()->getTerminalFxs()->containsFx(blur));
    QVERIFY(!output->getInputPort().getFx());
    QVERIFY(internalHas(xsh, over));  // also fed by a column that stays
    QVERIFY(internalHas(xsh, idle));  // fed by nothing
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());

    f.checkUndoRedo(before, 0);
    QVERIFY(columnFx(xsh, 0) == deletedFx);
    QVERIFY(internalHas(xsh, blur));
    QVERIFY(xsh->getFxDag()->getTerminalFxs()->containsFx(blur));
    QVERIFY(blur->m_input.getFx() == deletedFx);
    QVERIFY(over->m_up.getFx() == deletedFx);
    QVERIFY(output->getInputPort().getFx() == blur);
    QVERIFY(xsh->getStageObjectParent(TStageObjectId::ColumnId(0)) == pegbar);
    QVERIFY(xsh->getStageObjectParent(TStageObjectId::ColumnId(2)) ==
            TStageObjectId::ColumnId(0));
    QCOMPARE(internalCount(xsh), 3);
  }

  // With onlyColumns the effects stay, and undo plugs the column back in.
  void deleteOnlyColumnsKeepsEffects() {
    f.setColumns({"A1", "B1"});
    TXsheet *xsh     = f.xsh();
    ClipBlurFx *blur = static_cast<ClipBlurFx *>(addFx(xsh, new ClipBlurFx(), true));
    blur->m_input.setFx(columnFx(xsh, 1));
    const QString before = f.dump();
    ColumnCmd::deleteColumn(1, true);
    QCOMPARE(f.lastHistoryText(), QString("Delete Column :  Col2"));
    QVERIFY(internalHas(xsh, blur));
    f.checkUndoRedo(before, 0);
    QVERIFY(blur->m_input.getFx() == columnFx(xsh, 1));
  }

  // Sound columns announce the change of the cast and of the sound.
  void deleteSignals_data() {
    QTest::addColumn<bool>("sound");
    QTest::newRow("level column") << false;
    QTest::newRow("sound column") << true;
  }
  void deleteSignals() {
    QFETCH(bool, sound);
    f.setColumns({"A1"});
    if (sound) f.xsh()->insertColumn(1, TXshColumn::eSoundType);
    else f.setColumns({"A1", "B1"});
    QSignalSpy cast(f.app()->getCurrentScene(), &TSceneHandle::castChanged);
    QSignalSpy soundChanged(f.app()->getCurrentXsheet(), &TXsheetHandle::xsheetSoundChanged);
    QSignalSpy switched(f.app()->getCurrentObject(), &TObjectHandle::objectSwitched);
    ColumnCmd::deleteColumn(1, false);
    QCOMPARE(f.xsh()->getColumnCount(), 1);
    QCOMPARE(cast.count(), sound ? 1 : 0);
    QCOMPARE(soundChanged.count(), sound ? 1 : 0);
    QCOMPARE(switched.count(), 1);
  }

  // A closed folder is opened before it goes, so its members show again;
  // undo brings it back closed.
  void deleteFolderOpensItFirst() {
    f.setColumns({"A1", "B1"});
    putInFolder(f.xsh(), 0, {4});
    putInFolder(f.xsh(), 1, {4});
    insertFolderColumn(f.xsh(), 2, 4, false);
    const Orientation *o = Orientations::topToBottom();
    QVERIFY(!f.xsh()->getColumnFan(o)->isVisible(0));
    const QString before = f.dump();
    ColumnCmd::deleteColumn(2, false);
    QVERIFY(f.xsh()->getColumnFan(o)->isVisible(0));
    f.checkUndoRedo(before, 0);
    QVERIFY(!f.xsh()->getColumnFan(o)->isVisible(0));
  }

  // One copy pasted twice: two sets of columns and effects, none shared
  // with the source or with each other.
  void pasteTwiceGivesIndependentSets() {
    f.setColumns({"A1 A2", "B1"});
    TXsheet *xsh = f.xsh();
    xsh->getStageObject(TStageObjectId::ColumnId(0))->setName("Alpha");
    xsh->setStageObjectParent(TStageObjectId::ColumnId(1), TStageObjectId::ColumnId(0));
    ClipBlurFx *blur = static_cast<ClipBlurFx *>(addFx(xsh, new ClipBlurFx(), true));
    blur->m_input.setFx(columnFx(xsh, 0));

    ColumnCmd::copyColumns({0, 1});
    QVERIFY(dynamic_cast<const StageObjectsData *>(QApplication::clipboard()->mimeData()));
    const QString beforeFirst = f.dump();
    std::set<int> first{2};
    ColumnCmd::pasteColumns(first, nullptr);
    QCOMPARE(first, (std::set<int>{2, 3}));
    QCOMPARE(f.lastHistoryText(), QString("Paste Column :  Col3, Col4"));
    f.checkUndoRedo(beforeFirst, 0);
    QVERIFY(TUndoManager::manager()->redo());

    const QString beforeSecond = f.dump();
    std::set<int> second{4};
    ColumnCmd::pasteColumns(second, nullptr);
    QCOMPARE(second, (std::set<int>{4, 5}));
    QCOMPARE(f.historyCount(), 2);

    QCOMPARE(internalCount(xsh), 3);
    std::set<TFx *> fed;
    for (TFx *fx : xsh->getFxDag()->getInternalFxs()->getFxs()) {
      QVERIFY(xsh->getFxDag()->getTerminalFxs()->containsFx(fx));
      fed.insert(fx->getInputPort(0)->getFx());
    }
    QVERIFY(fed == (std::set<TFx *>{columnFx(xsh, 0), columnFx(xsh, 2), columnFx(xsh, 4)}));
    for (int c : {2, 4}) {
      QCOMPARE(f.column(c), QString("A1 A2"));
      QCOMPARE(f.column(c + 1), QString("B1"));
      QVERIFY(xsh->getColumn(c) != xsh->getColumn(0));
      QCOMPARE(QString::fromStdString(xsh->getStageObject(TStageObjectId::ColumnId(c))->getName()),
               QString("Alpha"));
      // The parent among the copied columns follows the copy.
      QVERIFY(xsh->getStageObjectParent(TStageObjectId::ColumnId(c + 1)) ==
              TStageObjectId::ColumnId(c));
    }

    // Undo takes the second set with its blur; redo plugs it back in.
    TFx *secondBlur = columnFx(xsh, 4)->getOutputConnection(0)->getOwnerFx();
    f.checkUndoRedo(beforeSecond, 1);
    QCOMPARE(internalCount(xsh), 2);
    QVERIFY(TUndoManager::manager()->redo());
    QVERIFY(internalHas(xsh, secondBlur));
    QVERIFY(secondBlur->getInputPort(0)->getFx() == columnFx(xsh, 4));
  }

  // Each pasted effect column holds an effect of its own.
  void pastedEffectColumnsHoldTheirOwnEffect() {
    TXshZeraryFxColumn *card = new TXshZeraryFxColumn(2);
    card->getZeraryColumnFx()->setZeraryFx(new ClipCardFx());
    f.xsh()->insertColumn(0, card);
    ColumnCmd::copyColumns({0});
    for (int at : {1, 2}) {
      std::set<int> indices{at};
      ColumnCmd::pasteColumns(indices, nullptr);
    }
    std::set<TFx *> effects;
    for (int c = 0; c < 3; ++c) {
      TZeraryColumnFx *columnFx = f.xsh()->getColumn(c)->getZeraryFxColumn()->getZeraryColumnFx();
      TZeraryFx *fx             = dynamic_cast<TZeraryFx *>(columnFx->getZeraryFx());
      QVERIFY(fx);
      QVERIFY(fx->getColumnFx() == columnFx);
      effects.insert(fx);
    }
    QCOMPARE(int(effects.size()), 3);
  }

  // A copied folder with its two members comes back under a fresh id,
  // expanded, and the block joins the folders of the column to its left;
  // at index 0 (nothing to its left) it takes fresh ids all the same.
  void pasteRestacksFolders_data() {
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("base");  // the left neighbour's folders
    QTest::newRow("after a column in a folder") << 6 << "8";
    QTest::newRow("at index 0") << 0 << "";
  }
  void pasteRestacksFolders() {
    QFETCH(int, at);
    QFETCH(QString, base);
    f.setColumns({"A1", "B1", "", "C1", "D1", "E1"});
    TXsheet *xsh = f.xsh();
    putInFolder(xsh, 0, {3});
    putInFolder(xsh, 1, {3});
    xsh->removeColumn(2);
    insertFolderColumn(xsh, 2, 3, false);
    putInFolder(xsh, 4, {8});
    putInFolder(xsh, 5, {8});
    insertFolderColumn(xsh, 6, 8);
    TColumnSelection selection;
    selection.selectColumn(2, true);
    selection.makeCurrent();
    f.run("MI_Copy");
    QCOMPARE(selection.getIndices(), (std::set<int>{0, 1, 2}));
    const QString before = f.dump();

    std::set<int> indices{at};
    ColumnCmd::pasteColumns(indices, nullptr);
    QCOMPARE(indices, (std::set<int>{at, at + 1, at + 2}));
    TXshFolderColumn *folder = xsh->getColumn(at + 2)->getFolderColumn();
    QVERIFY(folder);
    const int fresh = folder->getFolderColumnFolderId();
    QVERIFY(fresh != 3 && fresh != 8);
    QVERIFY(folder->isExpanded());
    const QString inner = (base.isEmpty() ? QString() : base + " ") + QString::number(fresh);
    QCOMPARE(stackText(xsh, at), inner);
    QCOMPARE(stackText(xsh, at + 1), inner);
    QCOMPARE(stackText(xsh, at + 2), base);
    QVERIFY(xsh->getColumnFan(Orientations::topToBottom())->isVisible(at));
    f.checkUndoRedo(before, 0);
  }

  // Nothing stored, or something else on the clipboard: nothing happens.
  void pasteWithoutColumnsDoesNothing() {
    f.setColumns({"A1"});
    const QString before = f.dump();
    QApplication::clipboard()->setText("text");
    std::set<int> indices{1};
    ColumnCmd::pasteColumns(indices, nullptr);
    QVERIFY(indices.empty());
    QCOMPARE(f.dump(), before);
    QCOMPARE(f.historyCount(), 0);
    QVERIFY(f.messages().isEmpty());
  }

  // A column showing a sub-xsheet cannot go into that sub-xsheet.
  void pasteIntoItsOwnSubXsheetIsRefused() {
    TXshLevel *child = f.m_scene->createNewLevel(CHILD_XSHLEVEL, L"Sub");
    f.xsh()->setCell(0, 0, TXshCell(child, TFrameId(1)));
    ColumnCmd::copyColumns({0});
    TXsheet *sub = child->getChildLevel()->getXsheet();
    f.app()->getCurrentXsheet()->setXsheet(sub);
    f.m_text.set(sub, 0, "A1");
    const QString before = sheetDump(sub);
    std::set<int> indices{1};
    ColumnCmd::pasteColumns(indices, nullptr);
    const QString circular =
        "It is not possible to paste the columns: there is a circular reference.";
    QCOMPARE(f.messages(), QStringList{circular});
    QCOMPARE(sheetDump(sub), before);
    QCOMPARE(f.historyCount(), 0);
    f.app()->getCurrentXsheet()->setXsheet(f.xsh());
  }

  // Columns the vectorizer inserted: one step that takes them out and back.
  void convertToVectorUndo() {
    f.setColumns({"A1", "B1"});
    const QString before = f.dump();
    f.setColumns({"A1", "B1", "V1"});
    std::set<int> added{2};
    ColumnCmd::addConvertToVectorUndo(added);
    QCOMPARE(f.lastHistoryText(), QString("Convert to Vectors"));
    const QString after = f.dump();
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(f.dump(), before);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(f.dump(), after);
  }
};

QTEST_MAIN(TestColumnClipboard)
#include "tst_columnclipboard.moc"
