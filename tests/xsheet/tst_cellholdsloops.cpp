// Stop frames written into the selected cells, and frame loops added to and
// removed from the selected columns.

#include "cellfixture.h"

#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "txshcolumn.h"

#include <QSignalSpy>

class CellHoldsLoopsTest : public QObject {
  Q_OBJECT

  CellFixture f;

  static void setImplicitHold(bool on) {
    Preferences::instance()->setValue(EnableImplicitHold, on, false);
  }

  // Column 0 with cells on rows 0-2 and the loops given as "r0-r1" pairs.
  void setLoops(int col, const QStringList &loops) {
    if (!f.xsh()->getColumn(col)) f.m_text.set(f.xsh(), col, "A1 A2 A3");
    for (const QString &loop : loops) {
      const QStringList rows = loop.split('-');
      f.xsh()->getColumn(col)->addLoop(rows[0].toInt(), rows[1].toInt());
    }
  }
  QStringList loopsOf(int col) const {
    QStringList result;
    for (const auto &loop : f.xsh()->getColumn(col)->getLoops())
      result << QString("%1-%2").arg(loop.first).arg(loop.second);
    return result;
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    setImplicitHold(false);
  }
  void cleanupTestCase() {
    setImplicitHold(false);
    f.cleanupProgram();
  }

  void stopFrame_data() {
    QTest::addColumn<bool>("implicitHold");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("after");
    QTest::newRow("over a drawing") << false << "A1 A2 A3" << 1 << "A1 A- A3";
    QTest::newRow("over an implicit hold") << true << "A1 . . A4" << 2 << "A1 . A- A4";
    QTest::newRow("below the last drawing") << false << "A1 A2" << 4 << "A1 A2 . . A-";
  }
  // Undo gives back the cell as stored: a row that only held implicitly
  // becomes empty again, not the drawing it showed.
  void stopFrame() {
    QFETCH(bool, implicitHold);
    QFETCH(QString, cells);
    QFETCH(int, row);
    QFETCH(QString, after);
    setImplicitHold(implicitHold);
    f.setColumns({cells});
    f.app()->getCurrentColumn()->setColumnIndex(0);
    f.app()->getCurrentFrame()->setFrame(0);
    TCellSelection selection;
    f.select(selection, row, 0, row, 0);
    const QString before = f.dump();
    const int history    = f.historyCount();

    f.run("MI_StopFrameHold");
    QCOMPARE(f.column(0), after);
    QCOMPARE(f.lastHistoryText(), QString("Set Stop Frame Hold"));
    QCOMPARE(f.app()->getCurrentFrame()->getFrame(), 0);
    f.checkUndoRedo(before, history);
    QVERIFY(f.messages().isEmpty());
  }

  // Refusals warn on a selection one or two cells high; from three rows on
  // the run is silent. Nothing changes either way.
  void stopFrameRefused_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("warnings");
    const QString camera = "Unable to create a stop frame hold on the camera column";
    const QString locked = "The current column is locked";
    const QString noLevel = "Cannot create a stop from hold on a column without a level";
    QTest::newRow("camera column") << -1 << 1 << QStringList{camera};
    QTest::newRow("locked column") << 0 << 1 << QStringList{locked};
    QTest::newRow("no level") << 1 << 1 << QStringList{noLevel};
    QTest::newRow("two rows warn twice") << 1 << 2 << QStringList{noLevel, noLevel};
    QTest::newRow("three rows are silent") << 1 << 3 << QStringList();
  }
  void stopFrameRefused() {
    QFETCH(int, col);
    QFETCH(int, rows);
    QFETCH(QStringList, warnings);
    f.setColumns({"A1 A2 A3"});
    f.xsh()->getColumn(0)->lock(true);
    TCellSelection selection;
    f.select(selection, 0, col, rows - 1, col);
    const QString before = f.dump();

    f.run("MI_StopFrameHold");
    QCOMPARE(f.messages(), warnings);
    QCOMPARE(f.dump(), before);
    QCOMPARE(f.historyCount(), 0);
  }

  // On one column; a column losing two loops loses them in one step.
  void loops_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("loops");
    QTest::addColumn<int>("r0");
    QTest::addColumn<int>("r1");
    QTest::addColumn<QStringList>("after");
    const QString loop = "MI_LoopFrames", remove = "MI_RemoveFrameLoop";
    QTest::newRow("loop beside a loop") << loop << QStringList{"6-9"} << 4 << 7
                                        << QStringList{"6-9"};
    QTest::newRow("loop around a loop") << loop << QStringList{"5-6"} << 2 << 10
                                        << QStringList{"5-6", "2-10"};
    QTest::newRow("loop of one row") << loop << QStringList() << 4 << 4 << QStringList();
    QTest::newRow("the first and the last go")
        << remove << QStringList{"0-3", "8-9", "18-20"} << 0 << 20 << QStringList{"8-9"};
    QTest::newRow("one row inside a loop") << remove << QStringList{"2-5", "8-9"} << 4 << 4
                                           << QStringList{"8-9"};
    QTest::newRow("both ends in one loop") << remove << QStringList{"2-9"} << 3 << 8
                                           << QStringList();
  }
  void loops() {
    QFETCH(QString, id);
    QFETCH(QStringList, loops);
    QFETCH(int, r0);
    QFETCH(int, r1);
    QFETCH(QStringList, after);
    setLoops(0, loops);
    TCellSelection selection;
    f.select(selection, r0, 0, r1, 0);
    const QString before = f.dump();

    f.run(qPrintable(id));
    QCOMPARE(loopsOf(0), after);
    if (after == loops) {
      QCOMPARE(f.historyCount(), 0);
      return;
    }
    QCOMPARE(f.lastHistoryText(),
             QString(id == "MI_LoopFrames" ? "Loop Frames" : "Remove Frames Loop"));
    f.checkUndoRedo(before, 0);
  }

  // Over several columns the loops come and go in one step; a locked column
  // keeps its loops as it keeps its cells, and the views hear of the change.
  void loopsOverColumns_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("loops");
    QTest::addColumn<QStringList>("after");  // per column
    QTest::newRow("loop") << "MI_LoopFrames" << QStringList() << QStringList{"1-3", "", "1-3"};
    QTest::newRow("remove") << "MI_RemoveFrameLoop" << QStringList{"1-3"}
                            << QStringList{"", "1-3", ""};
  }
  void loopsOverColumns() {
    QFETCH(QString, id);
    QFETCH(QStringList, loops);
    QFETCH(QStringList, after);
    for (int c = 0; c < 3; ++c) setLoops(c, loops);
    f.xsh()->getColumn(1)->lock(true);
    TCellSelection selection;
    f.select(selection, 1, 0, 3, 2);
    const QString before = f.dump();
    QSignalSpy changed(f.app()->getCurrentXsheet(), SIGNAL(xsheetChanged()));

    f.run(qPrintable(id));
    QStringList result;
    for (int c = 0; c < 3; ++c) result << loopsOf(c).join(' ');
    QCOMPARE(result, after);
    QVERIFY(changed.count() > 0);
    f.checkUndoRedo(before, 0);
  }
};

QTEST_MAIN(CellHoldsLoopsTest)
#include "tst_cellholdsloops.moc"
