// The auto-input dialog: the run of frame numbers it writes or inserts, the
// rows it counts, what it refuses, and undo giving back cells, loops, marks.

#include "cellfixture.h"

#include "autoinputcellnumberpopup.h"
#include "cellcommandcontext.h"
#include "columnselection.h"
#include "framenumberlineedit.h"
#include "intlineedit.h"
#include "xsheetcommands.h"

#include "txshcellcolumn.h"

#include <QApplication>
#include <QPushButton>

class AutoInputCellNumberTest : public QObject {
  Q_OBJECT

  CellFixture f;
  TCellSelection m_cells;
  TColumnSelection m_columns;

  // Gives the test level its frames.
  void frames(QChar name, const QList<int> &numbers) {
    TXshSimpleLevel *sl = f.m_text.level(name)->getSimpleLevel();
    for (int n : numbers) sl->setFrame(TFrameId(n), TImageP());
  }
  static QList<int> range(int from, int to, int by = 1) {
    QList<int> numbers;
    for (int n = from; n <= to; n += by) numbers << n;
    return numbers;
  }
  static QString repeated(const QString &token, int count) {
    return QStringList(QVector<QString>(count, token).toList()).join(' ');
  }
  // "cells r0 c0 r1 c1" or "columns c...".
  void select(const QString &what) {
    const QStringList parts = what.split(' ');
    if (parts[0] == "cells")
      f.select(m_cells, parts[1].toInt(), parts[2].toInt(), parts[3].toInt(), parts[4].toInt());
    else {
      m_columns.selectNone();
      for (int i = 1; i < parts.size(); ++i) m_columns.selectColumn(parts[i].toInt());
      f.app()->getCurrentSelection()->setSelection(&m_columns);
    }
    // As the viewer does after a click.
    f.app()->getCurrentSelection()->notifySelectionChanged();
  }
  QString selected() const {
    int r0, c0, r1, c1;
    m_cells.getSelectedCells(r0, c0, r1, c1);
    return QString("%1 %2 %3 %4").arg(r0).arg(c0).arg(r1).arg(c1);
  }
  template <class T>
  static T *child(AutoInputCellNumberPopup &popup, const char *name) {
    return popup.findChild<T *>(name);
  }
  // "increment interval step repeat", then From and To when not empty.
  static void fill(AutoInputCellNumberPopup &popup, const QString &fields, const QString &from,
                   const QString &to) {
    const QStringList v = fields.split(' ');
    const char *names[] = {"AutoInputIncrementField", "AutoInputIntervalField",
                           "AutoInputStepField", "AutoInputRepeatField"};
    for (int i = 0; i < 4; ++i) child<RkGui::IntLineEdit>(popup, names[i])->setText(v[i]);
    if (!from.isEmpty()) child<FrameNumberLineEdit>(popup, "AutoInputFromField")->setText(from);
    if (!to.isEmpty()) child<FrameNumberLineEdit>(popup, "AutoInputToField")->setText(to);
  }
  static void press(AutoInputCellNumberPopup &popup, bool overwrite) {
    child<QPushButton>(popup, overwrite ? "AutoInputOverwriteButton" : "AutoInputInsertButton")
        ->click();
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    f.m_text = XsheetText();  // levels with the frames each test gives them
    Preferences::instance()->setValue(EnableImplicitHold, false, false);
    Preferences::instance()->setValue(showFrameNumberWithLetters, false, false);
  }
  void cleanup() {
    f.app()->getCurrentSelection()->setSelection(nullptr);
    Preferences::instance()->setValue(showFrameNumberWithLetters, false, false);
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  // Rows 10-30 of columns 2 and 3, column 3 locked: only column 2 is a
  // target. Increment 3, step 2, interval 1, repeat 2 over frames 1-12 of A
  // make 23 rows: 1 1 . 4 4 . 7 7 . 10 10 . and again.
  void workedExample_data() {
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QString>("column2");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("history");
    const QString run = "A1 A1 . A4 A4 . A7 A7 . A10 A10 . A1 A1 . A4 A4 . A7 A7 . A10 A10";
    const QString head = repeated("A5", 10);
    QTest::newRow("Overwrite stops at the selection's end")
        << true << head + " " + run.section(' ', 0, 20) + " " + repeated("A5", 9) << "10 2 30 3"
        << "Auto Input Cell Numbers : Overwrite";
    QTest::newRow("Insert selects the run")
        << false << head + " " + run + " " + repeated("A5", 30) << "10 2 32 3"
        << "Auto Input Cell Numbers : Insert";
  }
  void workedExample() {
    QFETCH(bool, overwrite);
    QFETCH(QString, column2);
    QFETCH(QString, selection);
    QFETCH(QString, history);
    frames('A', range(1, 12));
    frames('B', range(1, 3));
    f.setColumns({"X1", "X1", repeated("A5", 40), repeated("B1", 40)});
    f.xsh()->getColumn(2)->addLoop(35, 36);
    f.xsh()->getColumn(2)->getCellColumn()->setCellMark(37, 1);
    f.xsh()->getColumn(3)->lock(true);
    select("cells 10 2 30 3");
    const QString before = f.dump();

    AutoInputCellNumberPopup popup;
    popup.show();
    QCOMPARE(child<FrameNumberLineEdit>(popup, "AutoInputFromField")->getValue().getNumber(), 1);
    QCOMPARE(child<FrameNumberLineEdit>(popup, "AutoInputToField")->getValue().getNumber(), 12);
    QVERIFY(child<QPushButton>(popup, "AutoInputInsertButton")->isEnabled());
    fill(popup, "3 1 2 2", "", "");
    press(popup, overwrite);

    QCOMPARE(f.column(2), column2);
    QCOMPARE(f.column(3), repeated("B1", 40));
    if (!overwrite)
      QVERIFY(f.dump().contains("loop 58-59 mark 60=1"));
    QCOMPARE(selected(), selection);
    QCOMPARE(f.lastHistoryText(), history);
    QVERIFY(!popup.isVisible());
    QVERIFY(f.messages().isEmpty());
    f.checkUndoRedo(before, 0);
  }

  void runs_data() {
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("levelA");  // frame numbers of A, B is 1-5
    QTest::addColumn<bool>("letters");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("fields");  // increment interval step repeat
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QString>("column0");
    QTest::addColumn<QString>("selection");  // of the cells afterwards
    const QString twelve = "1 2 3 4 5 6 7 8 9 10 11 12";
    QTest::newRow("increment 0 follows the longest level")
        << QStringList{"A1", "B1"} << twelve << false << "cells 0 0 0 1" << "0 0 1 1" << "1"
        << "12" << false << "A1 A2 A3 A4 A5 A6 A7 A8 A9 A10 A11 A12 A1" << "0 0 11 1";
    QTest::newRow("From above To counts the same rows")
        << QStringList{"A1"} << twelve << false << "cells 0 0 0 0" << "3 0 1 1" << "12" << "1"
        << false << "A12 A9 A6 A3 A1" << "0 0 3 0";
    QTest::newRow("a level with gaps counts its ids")
        << QStringList{"A1"} << "1 2 5 9" << false << "cells 0 0 0 0" << "0 0 1 1" << "1"
        << "12" << false << "A1 A2 A5 A9 A1" << "0 0 3 0";
    QTest::newRow("letters: increment 1 steps ten numbers")
        << QStringList{"A10"} << "10 20 30 40" << true << "cells 0 0 0 0" << "1 0 1 1" << ""
        << "" << false << "A10 A20 A30 A40 A10" << "0 0 3 0";
    QTest::newRow("letters: increment at the field's limit")
        << QStringList{"A10"} << "10 20 30 40" << true << "cells 0 0 0 0"
        << "2147483647 0 1 1" << "" << "" << false << "A10 A10" << "0 0 0 0";
    QTest::newRow("column selection overwrites from row 0")
        << QStringList{"A3 A3 A3 A3 A3 A3"} << "1 2 3" << false << "columns 0" << "1 0 1 1"
        << "" << "" << true << "A1 A2 A3 A3 A3 A3" << "0 0 -1 -1";
    QTest::newRow("block shorter than the run")
        << QStringList{"A3 A3 A3 A3 A3"} << "1 2 3" << false << "cells 1 0 2 0" << "1 0 1 1"
        << "" << "" << true << "A3 A1 A2 A3 A3" << "1 0 2 0";
    QTest::newRow("block overwritten by a run too long for any sheet")
        << QStringList{"A3 A3 A3 A3 A3"} << "1 2 3" << false << "cells 1 0 2 0"
        << "1 2147483647 2147483647 2147483647" << "" << "" << true << "A3 A1 A1 A3 A3"
        << "1 0 2 0";
  }
  void runs() {
    QFETCH(QStringList, columns);
    QFETCH(QString, levelA);
    QFETCH(bool, letters);
    QFETCH(QString, target);
    QFETCH(QString, fields);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, overwrite);
    QFETCH(QString, column0);
    QFETCH(QString, selection);
    QList<int> numbers;
    for (const QString &n : levelA.split(' ')) numbers << n.toInt();
    frames('A', numbers);
    frames('B', range(1, 5));
    Preferences::instance()->setValue(showFrameNumberWithLetters, letters, false);
    f.setColumns(columns);
    if (target.startsWith("columns")) m_cells.selectNone();
    select(target);
    const QString before = f.dump();

    AutoInputCellNumberPopup popup;
    popup.show();
    fill(popup, fields, from, to);
    press(popup, overwrite);

    QCOMPARE(f.messages(), QStringList());
    QCOMPARE(f.column(0), column0);
    QCOMPARE(selected(), selection);
    f.checkUndoRedo(before, 0);
  }

  // Refused: nothing changes, no step is added, the dialog stays open.
  void refused_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<bool>("lockAfterShow");
    QTest::addColumn<QString>("message");
    const QString tooLong = "The result would be longer than";
    QTest::newRow("insert too long for any sheet")
        << "cells 0 0 2 0" << "1 0 1 2147483647" << "" << false << false << tooLong;
    QTest::newRow("insert whose cells below go past the sheet")
        << "cells 0 0 2 0" << QString("1 0 %1 1").arg(maxSheetRows / 3) << "" << false << false
        << tooLong;
    QTest::newRow("whole columns overwritten past the sheet")
        << "columns 0" << "1 0 2147483647 2" << "" << true << false << tooLong;
    QTest::newRow("no frame between From and To")
        << "cells 0 0 2 0" << "0 0 1 1" << "50" << true << false
        << "Selected level has no frames between From and To.";
    QTest::newRow("target locked since shown")
        << "cells 0 0 2 0" << "1 0 1 1" << "" << true << true
        << "No available cells or columns are selected.";
  }
  void refused() {
    QFETCH(QString, target);
    QFETCH(QString, fields);
    QFETCH(QString, from);
    QFETCH(bool, overwrite);
    QFETCH(bool, lockAfterShow);
    QFETCH(QString, message);
    frames('A', range(1, 3));
    f.setColumns({"A1 A2 A3"});
    select(target);
    const QString before = f.dump();

    AutoInputCellNumberPopup popup;
    popup.show();
    fill(popup, fields, from, from.isEmpty() ? QString() : QString("60"));
    if (lockAfterShow) f.xsh()->getColumn(0)->lock(true);
    press(popup, overwrite);

    QCOMPARE(f.messages().size(), 1);
    QVERIFY2(f.messages().first().startsWith(message), qPrintable(f.messages().first()));
    if (lockAfterShow) f.xsh()->getColumn(0)->lock(false);
    QCOMPARE(f.dump(), before);
    QCOMPARE(f.historyCount(), 0);
    QVERIFY(popup.isVisible());
  }

  // With holds, insert writes the held drawing again below the run; undo
  // clears it and gives back the loops and marks.
  void insertUndoWithHolds() {
    Preferences::instance()->setValue(EnableImplicitHold, true, false);
    frames('A', range(1, 3));
    f.setColumns({"A1 . . . A3"});
    f.xsh()->getColumn(0)->addLoop(5, 6);
    f.xsh()->getColumn(0)->getCellColumn()->setCellMark(6, 3);
    select("cells 2 0 2 0");
    const QString before = f.dump();
    AutoInputCellNumberPopup popup;
    popup.show();
    fill(popup, "1 0 1 1", "1", "2");
    press(popup, false);
    QCOMPARE(selected(), QString("2 0 3 0"));
    QVERIFY(f.dump().contains("loop 7-8 mark 8=3"));
    f.checkUndoRedo(before, 0);
    Preferences::instance()->setValue(EnableImplicitHold, false, false);
  }

  // The buttons follow the selection while shown; From and To take the
  // first target level's range each time.
  void followsSelection() {
    frames('A', range(3, 8));
    frames('B', range(1, 5));
    f.setColumns({"A3", "B1", "A3"});
    f.xsh()->getColumn(2)->lock(true);
    AutoInputCellNumberPopup popup;
    popup.show();
    auto *insert = child<QPushButton>(popup, "AutoInputInsertButton");
    auto *from   = child<FrameNumberLineEdit>(popup, "AutoInputFromField");
    auto *to     = child<FrameNumberLineEdit>(popup, "AutoInputToField");
    QVERIFY(!insert->isEnabled());
    select("cells 0 1 0 1");
    QVERIFY(insert->isEnabled());
    QCOMPARE(from->getValue().getNumber(), 1);
    QCOMPARE(to->getValue().getNumber(), 5);
    select("cells 0 2 0 2");
    QVERIFY(!insert->isEnabled());
    select("columns 0 1");
    QVERIFY(insert->isEnabled());
    QCOMPARE(from->getValue().getNumber(), 3);
    QCOMPARE(to->getValue().getNumber(), 8);
    popup.hide();
    select("cells 0 2 0 2");
    QVERIFY(insert->isEnabled());
  }

  void frameField_data() {
    QTest::addColumn<bool>("letters");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("read");
    QTest::newRow("plain") << false << 12 << "0012" << "7" << 7;
    QTest::newRow("plain, no number") << false << 3 << "0003" << "" << -1;
    QTest::newRow("letters, whole frame") << true << 120 << "012" << "3" << 30;
    QTest::newRow("letters, with a letter") << true << 15 << "001E" << "2c" << 23;
  }
  void frameField() {
    QFETCH(bool, letters);
    QFETCH(int, number);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(int, read);
    Preferences::instance()->setValue(showFrameNumberWithLetters, letters, false);
    FrameNumberLineEdit field(nullptr, TFrameId(number), false);
    QCOMPARE(field.text(), shown);
    QCOMPARE(field.getValue().getNumber(), number);
    field.setText(typed);
    QCOMPARE(field.getValue().getNumber(), read);
    // Letters other than A to I never get in.
    field.clear();
    QTest::keyClicks(&field, "1z");
    QCOMPARE(field.text(), QString("1"));
  }

  void command() {
    XsheetGUI::installAutoInputCommand();
    XsheetGUI::installAutoInputCommand();
    auto popups = [] {
      QList<AutoInputCellNumberPopup *> found;
      for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *popup = qobject_cast<AutoInputCellNumberPopup *>(w)) found << popup;
      return found;
    };
    QVERIFY(CommandManager::instance()->execute("MI_AutoInputCellNumber"));
    QCOMPARE(popups().size(), 1);
    QVERIFY(popups().first()->isVisible());
    QCOMPARE(popups().first()->windowTitle(), QString("Auto Input Cell Number"));
    QVERIFY(CommandManager::instance()->execute("MI_AutoInputCellNumber"));
    QVERIFY(!popups().first()->isVisible());
    QCOMPARE(popups().size(), 1);
  }
};

QTEST_MAIN(AutoInputCellNumberTest)
#include "tst_autoinputcellnumber.moc"
