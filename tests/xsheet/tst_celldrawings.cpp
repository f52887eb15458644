// New, duplicated and filled-in drawings in cells: automatic drawing
// creation forced on for one cell, refusals that leave nothing behind.

#include "cellfixture.h"
#include "drawingfixture.h"

#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tlevelset.h"
#include "txshlevelhandle.h"

#include <functional>

using Setup = std::function<void(CellFixture &)>;
Q_DECLARE_METATYPE(Setup)

class CellDrawingsTest : public QObject {
  Q_OBJECT

  CellFixture f;
  TCellSelection m_selection;

  TXshSimpleLevel *level(QChar name) { return f.m_text.level(name)->getSimpleLevel(); }

  static QStringList fids(const TXshSimpleLevel *sl) {
    QStringList out;
    for (const TFrameId &fid : sl->getFids()) out << QString::number(fid.getNumber());
    return out;
  }

  static void setCreation(bool autocreation, bool inHolds) {
    Preferences::instance()->setValue(EnableAutocreation, autocreation, false);
    Preferences::instance()->setValue(EnableCreationInHoldCells, inHolds, false);
  }

private slots:
  void initTestCase() {
    f.initProgram();
    Preferences::instance()->setValue(DefLevelType, int(PLI_XSHLEVEL), false);
    Preferences::instance()->setValue(NumberingSystem, 0, false);
    Preferences::instance()->setValue(EnableImplicitHold, false, false);
  }
  void init() {
    f.newScene();
    f.m_text = XsheetText();
    setCreation(true, true);
    addDrawings(level('A'), {{1, 10}, {2, 20}});
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void refusals_data() {
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QList<int>>("rect");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("messages");
    const Setup none = [](CellFixture &) {};
    const QStringList a = {"A1 A1 A2"};
    QTest::newRow("camera column, one cell")
        << a << none << QList<int>{1, -1, 1, -1} << "MI_CreateBlankDrawing"
        << QStringList{"Unable to create a blank drawing on the camera column"};
    QTest::newRow("camera column, three rows: silent")
        << a << none << QList<int>{0, -1, 2, -1} << "MI_CreateBlankDrawing" << QStringList{};
    QTest::newRow("nothing to duplicate in the camera column")
        << a << none << QList<int>{1, -1, 1, -1} << "MI_Duplicate"
        << QStringList{"There are no drawings in the camera column to duplicate"};
    QTest::newRow("locked column")
        << a << Setup([](CellFixture &f) { f.xsh()->getColumn(0)->lock(true); })
        << QList<int>{1, 0, 1, 0} << "MI_CreateBlankDrawing"
        << QStringList{"The current column is locked"};
    QTest::newRow("read-only level")
        << a
        << Setup([](CellFixture &f) { f.m_text.level('A')->getSimpleLevel()->setIsReadOnly(true); })
        << QList<int>{1, 0, 1, 0} << "MI_Duplicate"
        << QStringList{"The current level is not editable"};
    QTest::newRow("a drawing that starts there is not replaced")
        << a << none << QList<int>{2, 0, 2, 0} << "MI_CreateBlankDrawing"
        << QStringList{"Unable to replace the current drawing with a blank drawing"};
    QTest::newRow("a single image file")
        << QStringList{"S1"}
        << Setup([](CellFixture &f) {
             TXshSimpleLevel *sl = f.m_text.level('S')->getSimpleLevel();
             sl->setFrame(TFrameId(TFrameId::NO_FRAME), flatDrawing(0));
             f.xsh()->setCell(0, 0, TXshCell(sl, TFrameId(TFrameId::NO_FRAME)));
           })
        << QList<int>{1, 0, 1, 0} << "MI_CreateBlankDrawing"
        << QStringList{"Unable to create a blank drawing on a Single Frame level"};
    QTest::newRow("a stop frame")
        << QStringList{"A1 A-"} << none << QList<int>{1, 0, 1, 0} << "MI_Duplicate"
        << QStringList{"Cannot duplicate a Stop Frame Hold"};
  }
  void refusals() {
    QFETCH(QStringList, columns);
    QFETCH(Setup, setup);
    QFETCH(QList<int>, rect);
    QFETCH(QString, command);
    QFETCH(QStringList, messages);
    f.setColumns(columns);
    setup(f);
    const QString before = f.dump();
    const QStringList drawings = fids(level('A'));
    f.select(m_selection, rect[0], rect[1], rect[2], rect[3]);

    f.run(qPrintable(command));
    QCOMPARE(f.messages(), messages);
    QCOMPARE(f.dump(), before);
    QCOMPARE(fids(level('A')), drawings);
    QCOMPARE(f.historyCount(), 0);
  }

  void blankDrawingInAnEmptyColumnMakesALevel() {
    f.setColumns({"A1"});
    f.select(m_selection, 3, 1, 3, 1);
    const QString before = f.dump();

    f.run("MI_CreateBlankDrawing");
    TXshSimpleLevel *sl = f.xsh()->getCell(3, 1).getSimpleLevel();
    QVERIFY(sl && sl->getType() == PLI_XSHLEVEL);
    QCOMPARE(f.xsh()->getStageObject(TStageObjectId::ColumnId(1))->getName(),
             QString::fromStdWString(sl->getName()).toStdString());
    QVERIFY(f.messages().isEmpty());
    f.checkUndoRedo(before, 0);
  }

  void creationIsForcedForOneCellOnly() {
    setCreation(false, false);
    f.setColumns({"A1 A1 A1 A2"});
    f.select(m_selection, 1, 0, 1, 0);
    const QString before = f.dump();

    f.run("MI_CreateBlankDrawing");
    QCOMPARE(f.column(0), QString("A1 A3 A3 A2"));
    QCOMPARE(f.lastHistoryText(), QString("Create Blank Drawing"));
    QVERIFY(TVectorImageP(level('A')->getFrame(TFrameId(3))));
    QVERIFY(!Preferences::instance()->getBoolValue(EnableAutocreation));
    QVERIFY(!Preferences::instance()->getBoolValue(EnableCreationInHoldCells));
    f.checkUndoRedo(before, 0);
    QCOMPARE(fids(level('A')), QStringList({"1", "2"}));
  }

  void duplicates_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<double>("copyOf");  // the height of the drawing copied
    QTest::newRow("in a hold: the held drawing, in the cell") << 1 << "A1 A3 A2" << 10.0;
    QTest::newRow("where a drawing starts: that one, in the next row")
        << 2 << "A1 A1 A2 A3" << 20.0;
  }
  void duplicates() {
    QFETCH(int, row);
    QFETCH(QString, cells);
    QFETCH(double, copyOf);
    f.setColumns({"A1 A1 A2"});
    f.select(m_selection, row, 0, row, 0);
    const QString before = f.dump();

    f.run("MI_Duplicate");
    QCOMPARE(f.column(0), cells);
    QCOMPARE(heightOf(level('A'), 3), copyOf);
    QCOMPARE(f.lastHistoryText(), QString("Duplicate Drawing"));
    f.checkUndoRedo(before, 0);
    QCOMPARE(fids(level('A')), QStringList({"1", "2"}));
  }

  // A drawing automatic creation makes where the cell cannot show it (the
  // frame being edited is a level frame) leaves the level again.
  void aRefusedDrawingLeavesTheLevel() {
    f.setColumns({"A1 A2"});
    f.app()->getCurrentLevel()->setLevel(level('A'));
    f.app()->getCurrentFrame()->setFrameIds({TFrameId(1), TFrameId(2), TFrameId(3)});
    f.app()->getCurrentFrame()->setFid(TFrameId(1));
    f.select(m_selection, 2, 1, 2, 1);
    const QString before = f.dump();

    f.run("MI_CreateBlankDrawing");
    QCOMPARE(f.messages(), QStringList{"Unable to create a blank drawing on the current column"});
    QCOMPARE(fids(level('A')), QStringList({"1", "2"}));
    QCOMPARE(f.dump(), before);
    QCOMPARE(f.historyCount(), 0);
    QVERIFY(f.app()->getCurrentFrame()->isEditingLevel());
  }

  void fillEmptyCells_data() {
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QList<int>>("rect");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("the whole gap up to the drawing")
        << QStringList{". . A1"} << QList<int>{5, 0, 7, 0}
        << QStringList{". . A1 A1 A1 A1 A1 A1"};
    QTest::newRow("each gap takes its own cell, in every column")
        << QStringList{"A1 . . A2 . A1", "B1 . B2"} << QList<int>{0, 0, 5, 1}
        << QStringList{"A1 A1 A1 A2 A2 A1", "B1 B1 B2 B2 B2 B2"};
    QTest::newRow("a locked column is left alone")
        << QStringList{"A1 . . ", "A2 . ."} << QList<int>{1, 0, 2, 1}
        << QStringList{"A1", "A2 A2 A2"};
  }
  void fillEmptyCells() {
    QFETCH(QStringList, columns);
    QFETCH(QList<int>, rect);
    QFETCH(QStringList, expected);
    f.setColumns(columns);
    if (QString(QTest::currentDataTag()).contains("locked")) f.xsh()->getColumn(0)->lock(true);
    f.select(m_selection, rect[0], rect[1], rect[2], rect[3]);
    const QString before = f.dump();

    f.run("MI_FillEmptyCell");
    for (int c = 0; c < expected.size(); ++c) QCOMPARE(f.column(c), expected[c]);
    QCOMPARE(f.lastHistoryText(), QString("Fill In Empty Cells"));
    QVERIFY(f.messages().isEmpty());
    f.checkUndoRedo(before, 0);
  }
};

QTEST_MAIN(CellDrawingsTest)
#include "tst_celldrawings.moc"
