// The repeat dialog: its two fields kept consistent with the block, the
// copies it inserts and their undo, and the repeats it refuses.

#include "cellfixture.h"

#include "cellcommandcontext.h"
#include "duplicatepopup.h"
#include "intlineedit.h"
#include "xsheetcommands.h"

#include "txshcellcolumn.h"

#include <QApplication>
#include <QPushButton>

namespace {

// A level column whose writes fail once armed, as a full disk would.
class RefusingColumn final : public TXshCellColumn {
public:
  bool m_armed = false;
  ColumnType getColumnType() const override { return eLevelType; }
  bool setCells(int row, int count, const TXshCell cells[]) override {
    if (m_armed) {
      m_armed = false;
      throw TException("the column cannot be written");
    }
    return TXshCellColumn::setCells(row, count, cells);
  }
};

}  // namespace

class DuplicatePopupTest : public QObject {
  Q_OBJECT

  CellFixture f;
  TCellSelection m_selection;

  static RkGui::IntLineEdit *field(DuplicatePopup &popup, const char *name) {
    return popup.findChild<RkGui::IntLineEdit *>(name);
  }
  static QPushButton *button(DuplicatePopup &popup, const char *name) {
    return popup.findChild<QPushButton *>(name);
  }
  // Types the text and presses Return, as a user finishes an edit.
  static void type(RkGui::IntLineEdit *field, const QString &text) {
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
  }
  static QString values(DuplicatePopup &popup) {
    int count = 0, upTo = 0;
    popup.getValues(count, upTo);
    return QString("%1 %2").arg(count).arg(upTo);
  }
  // As the viewer does after a click on the cells.
  void select(int r0, int c0, int r1, int c1) {
    f.select(m_selection, r0, c0, r1, c1);
    f.app()->getCurrentSelection()->notifySelectionChanged();
  }
  QString selected() const {
    int r0, c0, r1, c1;
    m_selection.getSelectedCells(r0, c0, r1, c1);
    return QString("%1 %2 %3 %4").arg(r0).arg(c0).arg(r1).arg(c1);
  }
  static QString blockRows(int count) {
    QStringList tokens;
    for (int i = 0; i < count; ++i) tokens << QString("A%1").arg(i + 1);
    return tokens.join(' ');
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    Preferences::instance()->setValue(EnableImplicitHold, false, false);
  }
  void cleanup() { f.app()->getCurrentSelection()->setSelection(nullptr); }
  void cleanupTestCase() { f.cleanupProgram(); }

  // Each step types into one field; the other follows from the block.
  void fields_data() {
    QTest::addColumn<int>("r0");
    QTest::addColumn<int>("r1");
    QTest::addColumn<QStringList>("edits");  // "times N" or "upto N", in turn
    QTest::addColumn<QString>("values");     // Times and Up to Frame after them
    QTest::newRow("shown") << 0 << 3 << QStringList{} << "1 8";
    QTest::newRow("times 2") << 0 << 3 << QStringList{"times 2"} << "2 12";
    QTest::newRow("up to mid copy") << 0 << 3 << QStringList{"upto 10"} << "2 10";
    QTest::newRow("up to inside the block") << 0 << 3 << QStringList{"upto 3"} << "1 5";
    QTest::newRow("times 0") << 0 << 3 << QStringList{"times 0"} << "1 8";
    QTest::newRow("negative times") << 2 << 4 << QStringList{"times -7"} << "1 8";
    QTest::newRow("times edited to what it shows")
        << 0 << 3 << QStringList{"times 2", "upto 10", "times 2"} << "2 10";
    QTest::newRow("up to edited to what it shows")
        << 0 << 3 << QStringList{"times 3", "upto 16"} << "3 16";
    QTest::newRow("times at the field's limit")
        << 0 << 3 << QStringList{"times 2147483647"} << "2147483647 2147483647";
    QTest::newRow("up to at the field's limit")
        << 0 << 3 << QStringList{"upto 2147483647"} << "536870911 2147483647";
  }
  void fields() {
    QFETCH(int, r0);
    QFETCH(int, r1);
    QFETCH(QStringList, edits);
    QFETCH(QString, values);
    f.setColumns({blockRows(r1 + 1)});
    select(r0, 0, r1, 0);
    DuplicatePopup popup;
    popup.show();
    for (const QString &edit : edits) {
      const QStringList parts = edit.split(' ');
      type(field(popup, parts[0] == "times" ? "RepeatCountField" : "RepeatUpToField"), parts[1]);
    }
    QCOMPARE(this->values(popup), values);
    QCOMPARE(f.historyCount(), 0);
  }

  // With the dialog shown, another block keeps Times and recomputes Up to.
  void followsSelection() {
    f.setColumns({blockRows(8)});
    select(0, 0, 3, 0);
    DuplicatePopup popup;
    popup.show();
    type(field(popup, "RepeatCountField"), "3");
    QCOMPARE(values(popup), QString("3 16"));
    select(2, 0, 3, 0);
    QCOMPARE(values(popup), QString("3 10"));
    popup.hide();
    select(0, 0, 0, 0);
    QCOMPARE(values(popup), QString("3 10"));
  }

  // No block, or one of no rows: nothing to count copies by.
  void disabledWithoutBlock_data() {
    QTest::addColumn<bool>("emptyBlock");
    QTest::newRow("no cell selection") << false;
    QTest::newRow("empty cell selection") << true;
  }
  void disabledWithoutBlock() {
    QFETCH(bool, emptyBlock);
    f.setColumns({blockRows(4)});
    if (emptyBlock) {
      m_selection.selectNone();
      f.app()->getCurrentSelection()->setSelection(&m_selection);
    }
    const QString before = f.dump();
    DuplicatePopup popup;
    popup.show();
    for (const char *name : {"RepeatCountField", "RepeatUpToField"})
      QVERIFY(!field(popup, name)->isEnabled());
    QVERIFY(!button(popup, "RepeatButton")->isEnabled());
    QVERIFY(!button(popup, "RepeatApplyButton")->isEnabled());
    // Reached anyway, as by a script: still nothing to count by.
    field(popup, "RepeatUpToField")->setText("9");
    popup.updateValues();
    popup.onApplyPressed();
    QCOMPARE(f.dump(), before);
    QCOMPARE(f.historyCount(), 0);
  }

  // Up to frame 10 of rows 0-3: rows 4-9 take block rows 0-3 then 0-1, the
  // cells, loops and marks below move down by 6; undo gives all back.
  void repeat_data() {
    QTest::addColumn<QString>("press");
    QTest::addColumn<bool>("staysOpen");
    QTest::newRow("Repeat") << "RepeatButton" << false;
    QTest::newRow("Apply") << "RepeatApplyButton" << true;
  }
  void repeat() {
    QFETCH(QString, press);
    QFETCH(bool, staysOpen);
    f.setColumns({"A1 A2 A3 A4 B1 B2", "C1 . C3 C4 C5"});
    for (int c = 0; c < 2; ++c) {
      f.xsh()->getColumn(c)->addLoop(4, 5);
      f.xsh()->getColumn(c)->getCellColumn()->setCellMark(5, 2);
    }
    select(0, 0, 3, 1);
    const QString before = f.dump();
    DuplicatePopup popup;
    popup.show();
    type(field(popup, "RepeatUpToField"), "10");
    QCOMPARE(values(popup), QString("2 10"));
    button(popup, qPrintable(press))->click();

    QCOMPARE(popup.isVisible(), staysOpen);
    QCOMPARE(f.column(0), QString("A1 A2 A3 A4 A1 A2 A3 A4 A1 A2 B1 B2"));
    QCOMPARE(f.column(1), QString("C1 . C3 C4 C1 . C3 C4 C1 . C5"));
    QVERIFY(f.dump().contains("0: kind 0 [A1 A2 A3 A4 A1 A2 A3 A4 A1 A2 B1 B2] loop 10-11 mark 11=2"));
    QCOMPARE(selected(), QString("0 0 9 1"));
    QCOMPARE(f.lastHistoryText(), QString("Duplicate"));
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());

    const QString after = f.dump();
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(f.dump(), before);
    QCOMPARE(selected(), QString("0 0 3 1"));
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(f.dump(), after);
    QCOMPARE(selected(), QString("0 0 9 1"));
    f.checkUndoRedo(before, 0);
  }

  // A repeat past the longest column a scene holds is refused up front and
  // changes nothing, whatever the fields' numbers.
  void tooLong_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("cellRow");  // a cell below the block, -1 for none
    QTest::newRow("times at the field's limit") << "times 2147483647" << -1;
    QTest::newRow("up to past the sheet") << QString("upto %1").arg(maxSheetRows + 1) << -1;
    QTest::newRow("cells below pushed past the sheet") << "upto 8" << maxSheetRows - 2;
  }
  void tooLong() {
    QFETCH(QString, edit);
    QFETCH(int, cellRow);
    f.setColumns({blockRows(4)});
    if (cellRow >= 0) f.xsh()->setCell(cellRow, 0, f.m_text.cell("B1"));
    select(0, 0, 3, 0);
    const QString before = f.dump();
    DuplicatePopup popup;
    popup.show();
    const QStringList parts = edit.split(' ');
    type(field(popup, parts[0] == "times" ? "RepeatCountField" : "RepeatUpToField"), parts[1]);
    button(popup, "RepeatApplyButton")->click();
    QCOMPARE(f.dump(), before);
    QCOMPARE(f.historyCount(), 0);
    QCOMPARE(f.messages().size(), 1);
    QVERIFY2(f.messages().first().startsWith("The result would be longer than"),
             qPrintable(f.messages().first()));
  }

  // A column refusing its copies midway: the sheet is given back as it was,
  // "Cannot duplicate" is shown and no step is left to undo.
  void failedRepeatLeavesNoStep() {
    f.setColumns({"A1 A2 A3 B1"});
    auto *refusing = new RefusingColumn();
    f.xsh()->insertColumn(1, refusing);
    f.m_text.set(f.xsh(), 1, "C1 C2 C3 C4 C5");
    for (int c = 0; c < 2; ++c) {
      f.xsh()->getColumn(c)->addLoop(3, 4);
      f.xsh()->getColumn(c)->getCellColumn()->setCellMark(4, 1);
    }
    select(0, 0, 2, 1);
    const QString before = f.dump();
    DuplicatePopup popup;
    popup.show();
    type(field(popup, "RepeatCountField"), "2");
    refusing->m_armed = true;
    button(popup, "RepeatApplyButton")->click();
    QCOMPARE(f.messages(), QStringList{"Cannot duplicate"});
    QCOMPARE(f.dump(), before);
    QCOMPARE(f.historyCount(), 0);
    QVERIFY(!TUndoManager::manager()->undo());
    QCOMPARE(f.dump(), before);
  }

  // MI_Dup opens one dialog for the run, hides it when shown; installing the
  // handler again changes nothing.
  void command() {
    XsheetGUI::installRepeatCommand();
    XsheetGUI::installRepeatCommand();
    auto popups = [] {
      QList<DuplicatePopup *> found;
      for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *popup = qobject_cast<DuplicatePopup *>(w)) found << popup;
      return found;
    };
    QVERIFY(CommandManager::instance()->execute("MI_Dup"));
    QCOMPARE(popups().size(), 1);
    DuplicatePopup *popup = popups().first();
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->windowTitle(), QString("Repeat"));
    QVERIFY(CommandManager::instance()->execute("MI_Dup"));
    QVERIFY(!popup->isVisible());
    QVERIFY(CommandManager::instance()->execute("MI_Dup"));
    QCOMPARE(popups(), QList<DuplicatePopup *>{popup});
    popup->hide();
  }
};

QTEST_MAIN(DuplicatePopupTest)
#include "tst_duplicatepopup.moc"
