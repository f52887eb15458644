// Stepping a cell's drawing to the next or previous one of its level: the
// plain and the group commands, with and without implicit holds, and undo
// giving back the sheet exactly.

#include "cellfixture.h"
#include "drawingfixture.h"

#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "txshsoundtextlevel.h"
#include "xsheetcmd.h"
#include "xsheetcommands.h"

class DrawingSubstitutionTest : public QObject {
  Q_OBJECT

  CellFixture f;
  TCellSelection m_selection;

  // Level A holds drawings 1, 1a, 2 and 3 in that order; B a single one.
  void makeLevels() {
    TXshSimpleLevel *a = f.m_text.level('A')->getSimpleLevel();
    a->setFrame(TFrameId(1), flatDrawing(1));
    a->setFrame(TFrameId(1, "a"), flatDrawing(1.5));
    a->setFrame(TFrameId(2), flatDrawing(2));
    a->setFrame(TFrameId(3), flatDrawing(3));
    f.m_text.level('B')->getSimpleLevel()->setFrame(TFrameId(1), flatDrawing(4));
  }
  static void setCurrent(int row, int col) {
    CellFixture::app()->getCurrentFrame()->setFrame(row);
    CellFixture::app()->getCurrentColumn()->setColumnIndex(col);
  }
  static void setImplicitHold(bool on) {
    Preferences::instance()->setValue(EnableImplicitHold, on, false);
  }
  static void runCommand(const QByteArray &id) {
    QVERIFY2(CommandManager::instance()->execute(id.constData()), id.constData());
  }

  // Runs the command and checks the column, the history text, the dirty
  // flag and that undo and redo go back and forth exactly.
  void runAndCheck(const QByteArray &id, const QString &expected, const QString &history) {
    const QString before = f.dump();
    const int count      = f.historyCount();
    runCommand(id);
    QCOMPARE(f.column(0), expected);
    QCOMPARE(f.lastHistoryText(), history);
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
    f.checkUndoRedo(before, count);
  }

private slots:
  void initTestCase() {
    f.initProgram();
    XsheetGUI::installXsheetCommands();
  }
  void init() {
    f.newScene();
    f.m_text = XsheetText();
    makeLevels();
    setImplicitHold(false);
  }
  void cleanup() {
    f.app()->getCurrentSelection()->setSelection(nullptr);
    m_selection.selectNone();
    setImplicitHold(false);
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void currentCell_data() {
    QTest::addColumn<bool>("implicit");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("expected");
    const QByteArray forward = "MI_DrawingSubForward", backward = "MI_DrawingSubBackward";
    QTest::newRow("forward from the last wraps to the first")
        << false << "A1 A2 A3" << 2 << forward << "A1 A2 A1";
    QTest::newRow("backward from the first wraps to the last")
        << false << "A1 A2" << 0 << backward << "A3 A2";
    QTest::newRow("a letter drawing in the level's order")
        << false << "A1a" << 0 << forward << "A2";
    QTest::newRow("backward onto a letter drawing") << false << "A2" << 0 << backward << "A1a";
    QTest::newRow("a missing drawing stays") << false << "A5" << 0 << forward << "A5";
    QTest::newRow("a stop frame stays") << false << "A1 A-" << 1 << forward << "A1 A-";
    QTest::newRow("a single drawing stays") << false << "B1" << 0 << forward << "B1";
    QTest::newRow("an empty cell takes the drawing above")
        << false << "A2 ." << 1 << forward << "A2 A2";
    QTest::newRow("an empty cell with nothing above stays") << false << ". A2" << 0 << forward
                                                            << ". A2";
    QTest::newRow("implicit: back to the drawing above continues its hold")
        << true << "A2 A3" << 1 << backward << "A2";
    QTest::newRow("implicit: inside a hold the drawing is written from there on")
        << true << "A2 . . A1" << 2 << forward << "A2 . A3 A1";
    QTest::newRow("implicit: the same number of another level is written")
        << true << "B1 A3" << 1 << forward << "B1 A1";
  }
  void currentCell() {
    QFETCH(bool, implicit);
    QFETCH(QString, column);
    QFETCH(int, row);
    QFETCH(QByteArray, command);
    QFETCH(QString, expected);
    setImplicitHold(implicit);
    f.setColumns({column});
    setCurrent(row, 0);
    const QString history =
        QString("Change current drawing %1").arg(command.contains("Forward") ? 1 : -1);
    runAndCheck(command, expected, history);
  }

  // Frames of a note level are numbered from 1 to the count of its texts.
  void noteLevel_data() {
    QTest::addColumn<int>("frame");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<int>("expected");
    QTest::newRow("forward on the last") << 3 << QByteArray("MI_DrawingSubForward") << 1;
    QTest::newRow("backward on the first") << 1 << QByteArray("MI_DrawingSubBackward") << 3;
    QTest::newRow("forward in the middle") << 2 << QByteArray("MI_DrawingSubForward") << 3;
  }
  void noteLevel() {
    QFETCH(int, frame);
    QFETCH(QByteArray, command);
    QFETCH(int, expected);
    TXshSoundTextLevelP notes(new TXshSoundTextLevel(L"NoteLevel1"));
    for (int i = 0; i < 3; ++i) notes->setFrameText(i, QString("text %1").arg(i + 1));
    QVERIFY(f.xsh()->setCell(0, 0, TXshCell(notes.getPointer(), TFrameId(frame))));
    setCurrent(0, 0);
    const int count = f.historyCount();
    runCommand(command);
    QCOMPARE(f.xsh()->getCell(0, 0, false, false).getFrameId().getNumber(), expected);
    QCOMPARE(f.historyCount(), count + 1);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(f.xsh()->getCell(0, 0, false, false).getFrameId().getNumber(), frame);
  }

  // Implicit cells under the first row follow it; the row below the range
  // is never written.
  void selectedRangeSkipsImplicitCells() {
    setImplicitHold(true);
    f.setColumns({". . . . A1 . . . . A3"});
    f.select(m_selection, 4, 0, 8, 0);
    runAndCheck("MI_DrawingSubForward", ". . . . A1a . . . . A3", "Change current drawing 1");
  }

  void selectedRangeExplicit() {
    f.setColumns({"A1 A2 A3 B1 .", "A3 . A1"});
    f.select(m_selection, 0, 0, 4, 1);
    const QString before = f.dump();
    const int count      = f.historyCount();
    runCommand("MI_DrawingSubBackward");
    // B has one drawing: the empty cell under it stays; under A the empty
    // cells take the drawing above.
    QCOMPARE(f.column(0), QString("A3 A1a A2 B1"));
    QCOMPARE(f.column(1), QString("A2 A2 A3 A3 A3"));
    f.checkUndoRedo(before, count);
  }

  void group_data() {
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("r0");
    QTest::addColumn<int>("r1");
    QTest::addColumn<QString>("expected");
    const QString head = ". . . . . . . . . . ";
    QTest::newRow("from the hold's first row") << 10 << -1 << -1 << head + "A3 A3 A3 A3 A3 . A1";
    QTest::newRow("from inside the hold") << 12 << -1 << -1 << head + "A2 A2 A3 A3 A3 . A1";
    QTest::newRow("a selection's run reaches past it")
        << 0 << 10 << 11 << head + "A3 A3 A3 A3 A3 . A1";
    QTest::newRow("empty cells join inside the selection")
        << 0 << 10 << 15 << head + "A3 A3 A3 A3 A3 A3 A1";
    QTest::newRow("an empty current cell changes nothing") << 3 << -1 << -1
                                                           << head + "A2 A2 A2 A2 A2 . A1";
  }
  void group() {
    QFETCH(int, current);
    QFETCH(int, r0);
    QFETCH(int, r1);
    QFETCH(QString, expected);
    f.setColumns({". . . . . . . . . . A2 A2 A2 A2 A2 . A1"});
    setCurrent(current, 0);
    if (r0 >= 0) f.select(m_selection, r0, 0, r1, 0);
    runAndCheck("MI_DrawingSubGroupForward", expected, "Change current drawing 1");
  }

  void groupImplicitHold() {
    setImplicitHold(true);
    f.setColumns({"A2 . . A1"});
    setCurrent(0, 0);
    runAndCheck("MI_DrawingSubGroupBackward", "A1a . . A1", "Change current drawing -1");
  }
};

QTEST_MAIN(DrawingSubstitutionTest)
#include "tst_drawingsubstitution.moc"
