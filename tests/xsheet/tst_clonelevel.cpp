// Clone level, the overwrite question it asks and the selected-frame
// gathering it reads.

#include "cellfixture.h"
#include "drawingfixture.h"

#include "clonelevel.h"
#include "columnselection.h"
#include "overwritepopup.h"
#include "selectedframes.h"

#include "tlevelset.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

// Runs the check on the modal dialog once it is up, then closes it through it.
void onModalDialog(std::function<void(QWidget *)> check) {
  QTimer::singleShot(0, [check]() {
    QWidget *dialog = QApplication::activeModalWidget();
    QVERIFY(dialog);
    check(dialog);
  });
}

}  // namespace

class CloneLevelTest : public QObject {
  Q_OBJECT

  CellFixture f;

  // A vector level of the cast with drawings 1..frames, each told apart by height.
  TXshSimpleLevel *drawingLevel(const std::wstring &name, int frames,
                                const TFilePath &path = TFilePath()) {
    TXshLevel *level = f.m_scene->createNewLevel(PLI_XSHLEVEL, name, TDimension(), 0, path);
    TXshSimpleLevel *sl = level->getSimpleLevel();
    for (int i = 1; i <= frames; ++i) sl->setFrame(TFrameId(i), flatDrawing(10 * i));
    return sl;
  }
  void setCells(int col, TXshSimpleLevel *sl, const std::vector<int> &frames) {
    for (int r = 0; r < int(frames.size()); ++r)
      if (frames[r] > 0) f.xsh()->setCell(r, col, TXshCell(sl, TFrameId(frames[r])));
  }
  TXshSimpleLevel *castLevel(const std::wstring &name) const {
    TXshLevel *level = f.m_scene->getLevelSet()->getLevel(name);
    return level ? level->getSimpleLevel() : nullptr;
  }
  std::string columnName(int col) const {
    return f.xsh()->getStageObject(TStageObjectId::ColumnId(col))->getName();
  }
  void cloneSelection(int r0, int c0, int r1, int c1) {
    TCellSelection selection;
    f.select(selection, r0, c0, r1, c1);
    selection.cloneLevel();
    f.app()->getCurrentSelection()->setSelection(nullptr);
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    Preferences::instance()->setValue(EnableImplicitHold, false, false);
  }
  void cleanup() { RkGui::ScriptedAnswers::resetInteractive(); }
  void cleanupTestCase() { f.cleanupProgram(); }

  void oneLevelIsClonedUnderTheNameTyped() {
    TXshSimpleLevel *a = drawingLevel(L"A", 2);
    setCells(0, a, {1, 2, 2});
    const QString before = f.dump();
    const int history    = f.historyCount();

    // The name field proposes "<name>_clone"; Ok takes it.
    RkGui::ScriptedAnswers::setInteractive(true);
    QString proposed;
    onModalDialog([&proposed](QWidget *dialog) {
      QCOMPARE(dialog->windowTitle(), QString("Clone Level"));
      proposed = dialog->findChild<QLineEdit *>("CloneLevelName")->text();
      dialog->findChild<QPushButton *>("CloneLevelOk")->click();
    });
    cloneSelection(0, 0, 2, 0);
    QCOMPARE(proposed, QString("A_clone"));

    TXshSimpleLevel *clone = castLevel(L"A_clone");
    QVERIFY(clone);
    QCOMPARE(clone->getType(), int(PLI_XSHLEVEL));
    QCOMPARE(f.m_scene->decodeFilePath(clone->getPath()).getParentDir(),
             f.m_scene->decodeFilePath(a->getPath()).getParentDir());
    QCOMPARE(clone->getFids(), (std::vector<TFrameId>{TFrameId(1), TFrameId(2)}));
    // Copies of the drawings, not the same ones.
    QVERIFY(clone->getFrame(TFrameId(2)).getPointer() != a->getFrame(TFrameId(2)).getPointer());
    QCOMPARE(heightOf(clone, 2), 20.0);
    QVERIFY(clone->getDirtyFlag());
    QVERIFY(!a->getPalette() || clone->getPalette() != a->getPalette());
    QCOMPARE(f.column(1), QString("A_clone1 A_clone2 A_clone2"));
    QCOMPARE(columnName(1), std::string("A_clone"));
    // The step ends with the column's rename but is told by the clone.
    TUndoManager *um = TUndoManager::manager();
    QCOMPARE(um->getUndoItem(um->getCurrentHistoryIndex())->getHistoryString(),
             QString("Clone  Level : A > A_clone"));

    // Redo puts the same clone back, asking nothing.
    const int asked = f.messages().size();
    f.checkUndoRedo(before, history);
    QVERIFY(!castLevel(L"A_clone"));
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(castLevel(L"A_clone"), clone);
    QCOMPARE(columnName(1), std::string("A_clone"));
    QCOMPARE(f.messages().size(), asked);
  }

  void twoLevelsAskNoNameAndListBothPairs() {
    TXshSimpleLevel *a = drawingLevel(L"A", 2), *b = drawingLevel(L"B", 1);
    TXshSimpleLevel *c = drawingLevel(L"C", 1);
    setCells(0, a, {1, 2});
    setCells(1, b, {1, 1});
    setCells(2, c, {1});  // pushed right, not written over
    const QString before = f.dump();
    const int history    = f.historyCount();

    cloneSelection(0, 0, 1, 1);
    QVERIFY(!f.messages().contains("Clone Level"));
    QCOMPARE(f.column(2), QString("A_clone1 A_clone2"));
    QCOMPARE(f.column(3), QString("B_clone1 B_clone1"));
    QCOMPARE(f.column(4), QString("C1"));
    QCOMPARE(columnName(3), std::string("B_clone"));
    f.checkUndoRedo(before, history);

    // The record names both pairs (the step of the command ends with the
    // column renames).
    CloneLevelUndo twoLevels(TCellSelection::Range(0, 0, 1, 1));
    twoLevels.redo();
    const QString text = twoLevels.getHistoryString();
    QVERIFY2(text.startsWith("Clone  Levels : "), qPrintable(text));
    QVERIFY2(text.contains("A > A_clone, ") && text.contains("B > B_clone, "), qPrintable(text));
    twoLevels.undo();
    QCOMPARE(f.dump(), before);

    RkGui::ScriptedAnswers::push(1);
    CloneLevelUndo oneLevel(TCellSelection::Range(0, 1, 1, 1));
    oneLevel.redo();
    QCOMPARE(oneLevel.getHistoryString(), QString("Clone  Level : B > B_clone"));
    oneLevel.undo();
    QCOMPARE(f.dump(), before);
  }

  void aPathHeldByTheCastIsKeptOrRenamedNeverOverwritten() {
    TXshSimpleLevel *a    = drawingLevel(L"A", 1);
    const TFilePath taken = a->getPath().withName(L"A_clone");
    TXshSimpleLevel *b    = drawingLevel(L"B", 1, taken);
    setCells(0, a, {1});
    const QString before = f.dump();
    const int history    = f.historyCount();

    // Overwrite is not among the choices: answering it cancels that level.
    RkGui::ScriptedAnswers::push(1);
    RkGui::ScriptedAnswers::push(OverwriteDialog::OVERWRITE);
    cloneSelection(0, 0, 0, 0);
    QVERIFY(f.messages().contains("Level \"A_clone.pli\" already exists.\n\nWhat do you want to do?"));
    QCOMPARE(f.dump(), before);
    QCOMPARE(f.historyCount(), history);

    // Keep: the level already there is exposed instead, and stays on undo.
    RkGui::ScriptedAnswers::setInteractive(true);
    RkGui::ScriptedAnswers::push(1);
    bool overwriteOffered = true, keepOffered = false, renameOffered = false;
    onModalDialog([&](QWidget *dialog) {
      overwriteOffered = !dialog->findChild<QRadioButton *>("OverwriteOverwrite")->isHidden();
      keepOffered      = !dialog->findChild<QRadioButton *>("OverwriteKeep")->isHidden();
      renameOffered    = !dialog->findChild<QRadioButton *>("OverwriteRename")->isHidden();
      dialog->findChild<QRadioButton *>("OverwriteKeep")->setChecked(true);
      dialog->findChild<QPushButton *>("OverwriteApply")->click();
    });
    cloneSelection(0, 0, 0, 0);
    QVERIFY(keepOffered && renameOffered && !overwriteOffered);
    QCOMPARE(f.column(1), QString("B1"));
    QCOMPARE(columnName(1), std::string("B"));
    f.checkUndoRedo(before, history);
    QCOMPARE(castLevel(L"B"), b);

    // Rename: the name the dialog offers beside the taken one.
    RkGui::ScriptedAnswers::setInteractive(false);
    RkGui::ScriptedAnswers::push(1);
    RkGui::ScriptedAnswers::push(OverwriteDialog::RENAME);
    cloneSelection(0, 0, 0, 0);
    QVERIFY(castLevel(L"A_clone_1"));
    QCOMPARE(f.m_scene->decodeFilePath(castLevel(L"A_clone_1")->getPath()),
             f.m_scene->decodeFilePath(taken).withName(L"A_clone_1"));
    QCOMPARE(f.column(1), QString("A_clone_11"));
  }

  void refusedNamesCloneNothing_data() {
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QString>("name");
    QTest::newRow("cancel") << false << QString();
    QTest::newRow("separator") << true << QString("a/b");
    QTest::newRow("reserved") << true << QString("CON");
    QTest::newRow("empty") << true << QString("");
    QTest::newRow("reads as a frame") << true << QString("B.0002");
  }
  void refusedNamesCloneNothing() {
    QFETCH(bool, confirmed);
    QFETCH(QString, name);
    setCells(0, drawingLevel(L"A", 1), {1});
    const QString before = f.dump();
    const int history    = f.historyCount();
    if (confirmed)
      RkGui::ScriptedAnswers::pushText(name);
    else
      RkGui::ScriptedAnswers::pushTextCancelled();
    cloneSelection(0, 0, 0, 0);
    QCOMPARE(f.dump(), before);
    QCOMPARE(f.historyCount(), history);
  }

  void implicitHoldPicksUpTheHeldDrawingAndEndsIt() {
    Preferences::instance()->setValue(EnableImplicitHold, true, false);
    TXshSimpleLevel *a = drawingLevel(L"A", 2);
    setCells(0, a, {1, 0, 0, 2});
    RkGui::ScriptedAnswers::push(1);
    cloneSelection(1, 0, 2, 0);
    QCOMPARE(f.column(1), QString(". A_clone1 . A_clone-"));
    // Only the frame shown in the range is copied.
    QCOMPARE(castLevel(L"A_clone")->getFids(), std::vector<TFrameId>{TFrameId(1)});
  }

  void emptyNeighboursAreReusedAndEmptiedOnUndo() {
    setCells(0, drawingLevel(L"A", 1), {1});
    f.xsh()->insertColumn(1);  // empty, stays
    const QString before = f.dump();
    const int columns    = f.xsh()->getColumnCount();
    RkGui::ScriptedAnswers::push(1);
    cloneSelection(0, 0, 0, 0);
    QCOMPARE(f.xsh()->getColumnCount(), columns);
    QCOMPARE(f.column(1), QString("A_clone1"));
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(f.dump(), before);
    QCOMPARE(f.xsh()->getColumnCount(), columns);
  }

  // The frames a selection shows, per level.
  void rectangleGathersEachLevelOnce() {
    TXshSimpleLevel *a = drawingLevel(L"A", 3);
    setCells(0, a, {1, 2});
    setCells(1, a, {2, 1, 3});
    TXshLevel *child = f.m_scene->createNewLevel(CHILD_XSHLEVEL, L"Sub");
    f.xsh()->setCell(0, 2, TXshCell(child, TFrameId(1)));

    std::map<TXshSimpleLevel *, std::set<TFrameId>> drawings;
    getSelectedFrames(*f.xsh(), 0, 0, 1, 2, drawings);
    QCOMPARE(drawings.size(), size_t(1));
    QCOMPARE(drawings[a], (std::set<TFrameId>{TFrameId(1), TFrameId(2)}));

    std::map<TXshLevel *, std::set<TFrameId>> levels;
    getSelectedFrames(*f.xsh(), 0, 0, 1, 2, levels);
    QCOMPARE(levels.size(), size_t(2));
    QVERIFY(levels.count(child));
    // Reversed columns gather nothing.
    std::map<TXshLevel *, std::set<TFrameId>> none;
    getSelectedFrames(*f.xsh(), 0, 2, 1, 0, none);
    QVERIFY(none.empty());
  }

  void currentSelectionGathersItsFrames() {
    TXshSimpleLevel *a = drawingLevel(L"A", 3);
    setCells(0, a, {1, 2});
    setCells(1, a, {3});

    TColumnSelection columns;
    columns.selectColumn(1);
    f.app()->getCurrentSelection()->setSelection(&columns);
    std::map<TXshLevel *, std::set<TFrameId>> frames;
    getSelectedFrames(frames);
    QCOMPARE(frames[a], std::set<TFrameId>{TFrameId(3)});

    // The level strip's frames replace what was gathered for the current level.
    TCellSelection cells;
    f.select(cells, 0, 0, 1, 0);
    getSelectedFrames(frames);
    QCOMPARE(frames[a], (std::set<TFrameId>{TFrameId(1), TFrameId(2), TFrameId(3)}));
    LevelFramesSelection strip;
    strip.select(TFrameId(2));
    f.app()->getCurrentLevel()->setLevel(a);
    f.app()->getCurrentSelection()->setSelection(&strip);
    getSelectedFrames(frames);
    QCOMPARE(frames[a], std::set<TFrameId>{TFrameId(2)});
    f.app()->getCurrentSelection()->setSelection(nullptr);
    f.app()->getCurrentLevel()->setLevel(nullptr);
  }
};

QTEST_MAIN(CloneLevelTest)
#include "tst_clonelevel.moc"
