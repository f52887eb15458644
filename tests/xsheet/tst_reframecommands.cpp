// Reframing the drawings of a block to ones, twos... with or without empty
// inbetweens: the block each column gives, undo and redo, the selection
// afterwards, the dialog and results too long for the sheet.

#include "cellfixture.h"

#include "columnselection.h"
#include "intlineedit.h"
#include "reframepopup.h"
#include "txshcellcolumn.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>

Q_DECLARE_METATYPE(std::set<int>)

namespace {

// The dialog of the one selection a test made; null before its first use.
ReframePopup *reframePopup() {
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (ReframePopup *popup = qobject_cast<ReframePopup *>(widget)) return popup;
  return nullptr;
}

void typeInto(RkGui::IntLineEdit *field, int value) {
  field->setText(QString::number(value));
  emit field->editingFinished();
}

// Step and blank typed into the dialog, which is then accepted on its next run.
void answerReframe(int step, int blank) {
  ReframePopup *popup = reframePopup();
  QVERIFY(popup);
  const QList<RkGui::IntLineEdit *> fields = popup->findChildren<RkGui::IntLineEdit *>();
  QCOMPARE(fields.size(), 2);
  typeInto(fields[0], step);
  typeInto(fields[1], blank);
  RkGui::ScriptedAnswers::push(1);
}

QString selectedRows(const TCellSelection &selection) {
  const TCellSelection::Range r = selection.getSelectedCells();
  return QString("%1-%2 %3-%4").arg(r.m_r0).arg(r.m_r1).arg(r.m_c0).arg(r.m_c1);
}

}  // namespace

class ReframeCommandsTest : public QObject {
  Q_OBJECT

  CellFixture f;

  // Runs a reframe with the dialog: cancelled once to build it, then filled.
  void runWithDialog(int step, int blank) {
    const QString before = f.dump();
    const int history    = f.historyCount();
    RkGui::ScriptedAnswers::push(0);
    f.run("MI_ReframeWithEmptyInbetweens");
    QCOMPARE(f.dump(), before);
    QCOMPARE(f.historyCount(), history);
    answerReframe(step, blank);
    f.run("MI_ReframeWithEmptyInbetweens");
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    f.m_text = XsheetText();
    Preferences::instance()->setValue(EnableImplicitHold, false, false);
  }
  void cleanup() { f.app()->getCurrentSelection()->setSelection(nullptr); }
  void cleanupTestCase() { f.cleanupProgram(); }

  // Each column's block runs from the first selected row to the end of the
  // hold covering the last one; undo gives back every row of it and the row
  // after, with loops and marks. step 0 runs MI_Reframe<-blank> instead of
  // the dialog.
  void reframe_data() {
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<int>("r1");  // rows 0..r1 of every column
    QTest::addColumn<QString>("loop");  // on column 0, "" for none
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("blank");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("history");
    const QStringList abc{"A1 A1 B1 B1 B1 B1 C1"};
    QTest::newRow("ones: the hold of B is taken whole")
        << abc << 2 << "" << 0 << 1 << QStringList{"A1 B1 C1"} << "Reframe to 1's";
    QTest::newRow("twos") << abc << 2 << "" << 0 << 2 << QStringList{"A1 A1 B1 B1 C1"}
                          << "Reframe to 2's";
    QTest::newRow("a stop frame ends the hold")
        << QStringList{"A1 B1 B1 A- B1 C1"} << 1 << "" << 0 << 1
        << QStringList{"A1 B1 A- B1 C1"} << "Reframe to 1's";
    QTest::newRow("a loop ends the hold") << abc << 2 << "4-5" << 0 << 1
                                          << QStringList{"A1 B1 B1 B1 C1"} << "Reframe to 1's";
    QTest::newRow("unless the last row is looped")
        << abc << 2 << "1-2" << 0 << 1 << QStringList{"A1 B1 C1"} << "Reframe to 1's";
    QTest::newRow("threes with one empty inbetween")
        << QStringList{"A1 A2 B1"} << 1 << "" << 3 << 1
        << QStringList{"A1 A1 A1 . . . A2 A2 A2 . . . B1"} << "Reframe to 3's with 1 blanks";
    QTest::newRow("blank field hidden: one drawing")
        << QStringList{"A1 A1 A1 B1"} << 1 << "" << 2 << 3 << QStringList{"A1 A1 B1"}
        << "Reframe to 2's";
    QTest::newRow("empty and missing columns are left out")
        << QStringList{"A1 A2", "", "B1 B2 B2"} << 1 << "" << 0 << 2
        << QStringList{"A1 A1 A2 A2", "", "B1 B1 B2 B2"} << "Reframe to 2's";
  }
  void reframe() {
    QFETCH(QStringList, columns);
    QFETCH(int, r1);
    QFETCH(QString, loop);
    QFETCH(int, step);
    QFETCH(int, blank);
    QFETCH(QStringList, after);
    QFETCH(QString, history);
    f.setColumns(columns);
    TXshCellColumn *first = f.xsh()->getColumn(0)->getCellColumn();
    if (!loop.isEmpty())
      first->addLoop(loop.section('-', 0, 0).toInt(), loop.section('-', 1).toInt());
    first->setCellMark(6, 1);
    TCellSelection selection;
    f.select(selection, 0, 0, r1, columns.size() - 1);
    const QString before = f.dump();

    if (step == 0)
      f.run(qPrintable(QString("MI_Reframe%1").arg(blank)));
    else
      runWithDialog(step, blank);
    QStringList result;
    for (int c = 0; c < columns.size(); ++c) result << f.column(c);
    QCOMPARE(result, after);
    QCOMPARE(f.lastHistoryText(), history);
    f.checkUndoRedo(before, 0);
  }

  // With a cell selection the rows follow the tallest block; undo gives back
  // the rows first given, redo the block of the last column.
  void selectionAfterwards() {
    f.setColumns({"A1 A2 A3 A4", "A1 A1 B1 B1 B1 B1 C1"});
    TCellSelection selection;
    f.select(selection, 0, 0, 2, 1);
    f.run("MI_Reframe2");
    QCOMPARE(f.column(0), QString("A1 A1 A2 A2 A3 A3 A4"));
    QCOMPARE(f.column(1), QString("A1 A1 B1 B1 C1"));
    QCOMPARE(selectedRows(selection), QString("0-5 0-1"));
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(selectedRows(selection), QString("0-2 0-1"));
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(selectedRows(selection), QString("0-3 0-1"));
    QVERIFY(TUndoManager::manager()->undo());

    runWithDialog(1, 1);
    QCOMPARE(f.column(0), QString("A1 . A2 . A3 . A4"));
    QCOMPARE(selectedRows(selection), QString("0-5 0-1"));
  }

  // The first reframe marks the scene dirty; undo and redo only tell the
  // views.
  void dirtyFlag() {
    f.setColumns({"A1 A1 A2"});
    TCellSelection selection;
    f.select(selection, 0, 0, 2, 0);
    QSignalSpy changed(f.app()->getCurrentXsheet(), &TXsheetHandle::xsheetChanged);
    f.run("MI_Reframe1");
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
    QCOMPARE(changed.count(), 1);
    f.app()->getCurrentScene()->setDirtyFlag(false);
    QVERIFY(TUndoManager::manager()->undo());
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(changed.count(), 3);
    QVERIFY(!f.app()->getCurrentScene()->getDirtyFlag());
  }

  // A column selection reframes rows 0 to the frame count minus one of its
  // columns and stays as it was.
  void columnSelection_data() {
    QTest::addColumn<std::set<int>>("selected");
    QTest::addColumn<int>("step");  // 0: MI_Reframe2
    QTest::addColumn<int>("blank");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("history");
    QTest::newRow("twos, a missing column left out")
        << std::set<int>{0, 1, 4} << 0 << 0
        << QStringList{"A1 A1 A2 A2", "B1 B1 B2 B2", "C1 C2 C3"} << "Reframe to 2's";
    QTest::newRow("ones with one empty inbetween")
        << std::set<int>{0, 1} << 1 << 1 << QStringList{"A1 . A2", "B1 . B2", "C1 C2 C3"}
        << "Reframe to 1's with 1 blanks";
  }
  void columnSelection() {
    QFETCH(std::set<int>, selected);
    QFETCH(int, step);
    QFETCH(int, blank);
    QFETCH(QStringList, after);
    QFETCH(QString, history);
    f.setColumns({"A1 A1 A1 A2", "B1 B2 B2", "C1 C2 C3"});
    TColumnSelection selection;
    for (int c : selected) selection.selectColumn(c);
    selection.makeCurrent();
    const QString before = f.dump();
    if (step == 0)
      f.run("MI_Reframe2");
    else
      runWithDialog(step, blank);
    QCOMPARE((QStringList{f.column(0), f.column(1), f.column(2)}), after);
    QCOMPARE(f.lastHistoryText(), history);
    QCOMPARE(selection.getIndices(), selected);
    f.checkUndoRedo(before, 0);
  }

  // The blank field is offered only when every column holds an unbroken run
  // of drawings over the rows concerned and one holds more than one drawing:
  // with it hidden, the blanks typed are not used.
  void blankField_data() {
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<int>("r0");  // rows r0..2; -1: the columns selected whole
    QTest::addColumn<bool>("offered");
    QTest::newRow("drawings") << QStringList{"A1 A2 A3"} << 0 << true;
    QTest::newRow("an empty cell") << QStringList{"A1 . A3"} << 0 << false;
    QTest::newRow("a stop frame") << QStringList{"A1 A- A3"} << 0 << false;
    QTest::newRow("one drawing everywhere") << QStringList{"A1 A1 A1", "B2 B2"} << 0 << false;
    QTest::newRow("one column with two") << QStringList{"A1 A1 A1", "B1 B2"} << 0 << true;
    QTest::newRow("an empty column") << QStringList{"A1 A2 A3", ""} << 0 << false;
    QTest::newRow("a column ending above") << QStringList{"A1 A2 A3", "B1"} << 1 << false;
    QTest::newRow("columns: drawings") << QStringList{"A1 A2", "B1"} << -1 << true;
    QTest::newRow("columns: not from row 0") << QStringList{"A1 A2", ". B1"} << -1 << false;
    QTest::newRow("columns: an empty cell") << QStringList{"A1 . A2"} << -1 << false;
  }
  void blankField() {
    QFETCH(QStringList, columns);
    QFETCH(int, r0);
    QFETCH(bool, offered);
    f.setColumns(columns);
    TCellSelection cells;
    TColumnSelection whole;
    if (r0 >= 0)
      f.select(cells, r0, 0, 2, columns.size() - 1);
    else {
      for (int c = 0; c < columns.size(); ++c) whole.selectColumn(c);
      whole.makeCurrent();
    }
    runWithDialog(4, 1);
    QCOMPARE(f.historyCount(), 1);
    QCOMPARE(f.lastHistoryText(),
             offered ? QString("Reframe to 4's with 1 blanks") : QString("Reframe to 4's"));
    int step, blank;
    reframePopup()->getValues(step, blank);
    QCOMPARE(blank, offered ? 1 : -1);
  }

  // A selection copied (as the viewer's selections are) builds its own
  // dialog and leaves the original's alone.
  void copiedSelection() {
    f.setColumns({"A1 A2"});
    TCellSelection selection;
    f.select(selection, 0, 0, 1, 0);
    RkGui::ScriptedAnswers::push(0);
    f.run("MI_ReframeWithEmptyInbetweens");
    QPointer<ReframePopup> original = reframePopup();
    QVERIFY(original);
    {
      TCellSelection copy(selection);
      TCellSelection assigned;
      assigned = selection;
      f.select(copy, 0, 0, 1, 0);
      RkGui::ScriptedAnswers::push(0);
      f.run("MI_ReframeWithEmptyInbetweens");
      f.app()->getCurrentSelection()->setSelection(nullptr);
    }
    QVERIFY(original);
  }

  // Step times blanks typed up to the int limit, or more rows than a column
  // may have: nothing changes and the user is told.
  void tooLong_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("blank");
    QTest::newRow("both at the int limit") << 2147483647 << 2147483647;
    QTest::newRow("a step past the sheet") << 1000000 << 0;
    QTest::newRow("blanks past the sheet") << 2 << 500000;
  }
  void tooLong() {
    QFETCH(int, step);
    QFETCH(int, blank);
    f.setColumns({"A1 A2 A3"});
    TCellSelection selection;
    f.select(selection, 0, 0, 1, 0);
    const QString before = f.dump();
    runWithDialog(step, blank);
    QCOMPARE(f.dump(), before);
    QCOMPARE(f.historyCount(), 0);
    QVERIFY(f.messages().last().contains("longer than"));
    QCOMPARE(selectedRows(selection), QString("0-1 0-0"));
  }

  // The summary counts step times blanks when an edit finishes, and shows
  // only with the blank field and a count other than 0.
  void blankCellCount_data() {
    QTest::addColumn<bool>("field");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("blank");
    QTest::addColumn<bool>("shown");
    QTest::newRow("2 and 3") << true << "2" << "3" << true;
    QTest::newRow("2 and 0") << true << "2" << "0" << false;
    QTest::newRow("field hidden") << false << "2" << "3" << false;
  }
  void blankCellCount() {
    QFETCH(bool, field);
    QFETCH(QString, step);
    QFETCH(QString, blank);
    QFETCH(bool, shown);
    ReframePopup popup;
    popup.showInsertBlankField(field);
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    const QList<RkGui::IntLineEdit *> fields = popup.findChildren<RkGui::IntLineEdit *>();
    QCOMPARE(fields[0]->selectedText(), QString("1"));
    for (int i : {0, 1}) {
      fields[i]->selectAll();
      QTest::keyClicks(fields[i], i == 0 ? step : blank);
      // Return would also press OK: the edit ends as when the focus leaves.
      emit fields[i]->editingFinished();
    }
    QLabel *summary = nullptr;
    for (QLabel *label : popup.findChildren<QLabel *>())
      if (label->text().startsWith('(')) summary = label;
    QVERIFY(summary);
    QCOMPARE(summary->text(),
             QString("(%1 blank cells will be inserted.)").arg(step.toInt() * blank.toInt()));
    QCOMPARE(summary->isVisible(), shown);
  }
};

QTEST_MAIN(ReframeCommandsTest)
#include "tst_reframecommands.moc"
