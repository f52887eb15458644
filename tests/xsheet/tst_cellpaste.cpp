// Pasting cells: inserted, written over, frame numbers only; refusals, and
// pastes that fail halfway.

#include "cellfixture.h"

#include "celldata.h"

#include "txshchildlevel.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>

class CellPasteTest : public QObject {
  Q_OBJECT

  CellFixture f;
  TCellSelection m_selection;

  // Copies the rectangle through the copy command.
  void copy(int r0, int c0, int r1, int c1) {
    f.select(m_selection, r0, c0, r1, c1);
    f.run("MI_Copy");
  }

  QList<int> selected() const {
    const TCellSelection::Range range = m_selection.getSelectedCells();
    return {range.m_r0, range.m_c0, range.m_r1, range.m_c1};
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    Preferences::instance()->setValue(pasteCellsBehavior, 0, false);
    QApplication::clipboard()->clear();
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void insertPastePushesTheCellsDown() {
    f.setColumns({"Z1", "A1 A2 A3 A4 A5 A6 A7 A8"});
    f.xsh()->insertColumn(2);
    f.m_text.set(f.xsh(), 3, "D1 D2 D3");
    f.m_text.set(f.xsh(), 4, "E1 E2 E3");
    copy(0, 3, 2, 4);
    f.select(m_selection, 5, 1, 5, 1);
    const QString before = f.dump();

    f.run("MI_Paste");
    QCOMPARE(f.column(1), QString("A1 A2 A3 A4 A5 D1 D2 D3 A6 A7 A8"));
    QCOMPARE(f.column(2), QString(". . . . . E1 E2 E3"));
    QCOMPARE(selected(), QList<int>({5, 1, 7, 2}));
    QCOMPARE(QString::fromStdString(
                 f.xsh()->getStageObject(TStageObjectId::ColumnId(2))->getName()),
             QString("E"));
    QVERIFY2(!f.xsh()->getStageObjectTree()
                  ->getStageObject(TStageObjectId::ColumnId(1), true)
                  ->hasSpecifiedName(),
             "a column that held cells keeps its name");
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
    f.checkUndoRedo(before, 0);
  }

  void overwritePasteWritesOver() {
    f.setColumns({"A1 A2 A3 A4", "B1 B2"});
    // An empty column with a name of its own, written over too.
    f.xsh()->insertColumn(1);
    f.xsh()->getStageObject(TStageObjectId::ColumnId(1))->setName("empty");
    copy(0, 2, 1, 2);
    f.select(m_selection, 1, 0, 3, 0);
    const QString before = f.dump();

    f.run("MI_PasteInto");
    QCOMPARE(f.column(0), QString("A1 B1 B2 A4"));
    QCOMPARE(selected(), QList<int>({1, 0, 2, 0}));
    QCOMPARE(f.lastHistoryText(), QString("Overwrite Paste Cells"));
    f.checkUndoRedo(before, 0);
    QCOMPARE(selected(), QList<int>({1, 0, 3, 0}));

    TUndoManager::manager()->reset();
    f.select(m_selection, 0, 1, 0, 1);
    f.run("MI_PasteInto");
    QCOMPARE(f.column(1), QString("B1 B2"));
    f.checkUndoRedo(before, 0);
  }

  void numbersPasteKeepsTheLevels() {
    f.setColumns({"A1 A2 A3", "B1 B1 B1", "C1 C1 C1", "D1 D1 D1", "X7 X8"});
    copy(0, 4, 1, 4);
    f.select(m_selection, 0, 1, 0, 3);
    const QString before = f.dump();
    Preferences::instance()->setValue(pasteCellsBehavior, 1, false);

    f.run("MI_Paste");
    QCOMPARE(f.column(1), QString("B7 B8 B1"));
    QCOMPARE(f.column(2), QString("C7 C8 C1"));
    QCOMPARE(f.column(3), QString("D7 D8 D1"));
    QCOMPARE(selected(), QList<int>({0, 1, 1, 3}));
    QCOMPARE(f.lastHistoryText(), QString("Paste Numbers"));
    f.checkUndoRedo(before, 0);
  }

  // The records keep their own cells: what the clipboard holds later is
  // neither read nor changed by their undo and redo.
  void undoAndRedoLeaveTheClipboardAlone_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("overwrite") << "MI_PasteInto";
    QTest::newRow("numbers") << "MI_PasteNumbers";
    QTest::newRow("insert") << "MI_Paste";
  }
  void undoAndRedoLeaveTheClipboardAlone() {
    QFETCH(QString, command);
    f.setColumns({"A1 A2 A3", "B5 B6"});
    copy(0, 1, 1, 1);
    f.select(m_selection, 0, 0, 0, 0);
    const QString before = f.dump();
    f.run(qPrintable(command));
    const QString after = f.dump();
    QMimeData *other    = new QMimeData();
    other->setText("other");
    QApplication::clipboard()->setMimeData(other);

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(f.dump(), before);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(f.dump(), after);
    QCOMPARE(QApplication::clipboard()->mimeData(), other);
  }

  void refusals_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("copied");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("xsheetChanged");
    const QString nothing = "Cannot paste data \n Nothing to paste";
    QTest::newRow("overwrite, nothing copied") << "MI_PasteInto" << false << nothing << true;
    QTest::newRow("numbers, nothing copied") << "MI_PasteNumbers" << false << nothing << true;
    QTest::newRow("paste, nothing copied")
        << "MI_Paste" << false << "It is not possible to paste data: there is nothing to paste."
        << false;
    const QString circular =
        "It is not possible to paste the cells: there is a circular reference.";
    QTest::newRow("paste, into itself") << "MI_Paste" << true << circular << false;
    QTest::newRow("overwrite, into itself") << "MI_PasteInto" << true << circular << false;
    QTest::newRow("numbers, into itself") << "MI_PasteNumbers" << true << circular << false;
  }
  void refusals() {
    QFETCH(QString, command);
    QFETCH(bool, copied);
    QFETCH(QString, message);
    QFETCH(bool, xsheetChanged);
    // A sub-xsheet cell copied, then the sub-xsheet opened.
    TXshLevel *child = f.m_scene->createNewLevel(CHILD_XSHLEVEL, L"Sub");
    f.xsh()->setCell(0, 0, TXshCell(child, TFrameId(1)));
    if (copied) copy(0, 0, 0, 0);
    TXsheet *sub = child->getChildLevel()->getXsheet();
    f.app()->getCurrentXsheet()->setXsheet(sub);
    f.m_text.set(sub, 0, "A1 A2");
    f.select(m_selection, 0, 0, 0, 0);
    const QString before = sheetDump(sub);
    QSignalSpy changed(f.app()->getCurrentXsheet(), &TXsheetHandle::xsheetChanged);

    f.run(qPrintable(command));
    QCOMPARE(f.messages(), QStringList{message});
    QCOMPARE(sheetDump(sub), before);
    QCOMPARE(f.historyCount(), 0);
    QCOMPARE(!changed.isEmpty(), xsheetChanged);
    f.app()->getCurrentXsheet()->setXsheet(f.xsh());
  }

  void copiedCellsWithoutCellsAreRefused() {
    QApplication::clipboard()->setMimeData(new TCellData());
    f.setColumns({"A1"});
    f.select(m_selection, 0, 0, 0, 0);
    for (const char *command : {"MI_Paste", "MI_PasteInto", "MI_PasteNumbers"}) f.run(command);
    QCOMPARE(f.messages(), QStringList({"No data to paste.", "No data to paste.",
                                        "No data to paste."}));
    QCOMPARE(f.historyCount(), 0);
  }

  // A locked column takes nothing; the numbers paste says why.
  void lockedColumnsAreLeftAlone() {
    f.setColumns({"A1 A2", "B1"});
    f.xsh()->getColumn(0)->lock(true);
    copy(0, 1, 0, 1);
    const QString before = f.dump();
    f.select(m_selection, 0, 0, 0, 0);
    f.run("MI_Paste");
    f.run("MI_PasteInto");
    QCOMPARE(f.messages(), QStringList());
    f.run("MI_PasteNumbers");
    QCOMPARE(f.messages(), QStringList{"It is not possible to paste the cells: Some column is "
                                       "locked or column type is not match."});
    QCOMPARE(f.dump(), before);
    QCOMPARE(f.historyCount(), 0);
  }

  // Writing a block whose last column holds no cell into a column that does
  // not exist yet writes the first column only: that is a paste, recorded
  // and undone like any other.
  void pasteWhoseLastColumnIsEmpty() {
    f.setColumns({"A1 A2", "", "Z1"});
    copy(0, 0, 1, 1);
    f.select(m_selection, 0, 3, 0, 3);
    const QString before = f.dump();
    f.run("MI_Paste");
    QCOMPARE(f.column(3), QString("A1 A2"));
    f.checkUndoRedo(before, 0);
  }

  // A paste the scene model refuses halfway puts back the columns it wrote
  // and records nothing: in columns with holds, gaps, loops and cell marks,
  // what it shifted moves back and what it wrote over comes back.
  void pasteThatFailsHalfwayChangesNothing_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("row");
    QTest::newRow("insert at the top") << "MI_Paste" << 0;
    QTest::newRow("overwrite at the top") << "MI_PasteInto" << 0;
    QTest::newRow("insert in the middle") << "MI_Paste" << 2;
    QTest::newRow("overwrite in the middle") << "MI_PasteInto" << 2;
    QTest::newRow("insert below the last cells") << "MI_Paste" << 9;
  }
  void pasteThatFailsHalfwayChangesNothing() {
    QFETCH(QString, command);
    QFETCH(int, row);
    FailingColumn *failing =
        setFailingSheet(f, ". A1 A1 A2 . A3 A3 A3 . . A4", "B1 . B2 B3 B3 . . B4");
    f.xsh()->getColumn(0)->setLoops({{5, 7}});
    f.xsh()->getColumn(0)->getCellColumn()->setCellMark(6, 1);
    f.xsh()->getColumn(1)->getCellColumn()->setCellMark(3, 0);
    f.xsh()->getColumn(1)->getCellColumn()->setCellMark(7, 2);
    copy(0, 3, 1, 5);
    f.select(m_selection, row, 0, row, 0);
    const QString before = f.dump();
    failing->arm(f.xsh());

    f.run(qPrintable(command));
    failing->disarm();
    QCOMPARE(f.dump(), before);
    QCOMPARE(f.historyCount(), 0);
  }
};

QTEST_MAIN(CellPasteTest)
#include "tst_cellpaste.moc"
