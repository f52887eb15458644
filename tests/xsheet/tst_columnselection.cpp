// The column selection: which merge commands its columns allow, the column
// commands it binds, folding and autorenumbering whole columns.

#include "columnfixture.h"
#include "levelstripinstall.h"

#include "columnfan.h"
#include "columnselection.h"
#include "orientation.h"
#include "tcolumnhandle.h"
#include "tstroke.h"
#include "timage.h"
#include "txshchildlevel.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

typedef QList<int> Indices;

class TestColumnSelection : public QObject {
  Q_OBJECT
  CellFixture f;
  QList<QAction *> m_actions;

  static bool enabled(const char *id) { return CommandManager::instance()->getAction(id)->isEnabled(); }
  QString indices(const TColumnSelection &s) const {
    QStringList out;
    for (int i : s.getIndices()) out << QString::number(i);
    return out.join(' ');
  }
  void select(TColumnSelection &s, const Indices &columns) {
    for (int c : columns) s.selectColumn(c, true);
    s.makeCurrent();
  }

private slots:
  void initTestCase() {
    installLevelStripServices();
    f.initProgram();
    for (const char *id : {"MI_MergeColumns", "MI_ApplyMatchLines", "MI_MergeCmapped"}) {
      m_actions << new QAction(id, this);
      CommandManager::instance()->define(id, MenuXsheetCommandType, "", m_actions.last());
    }
  }
  void init() {
    f.newScene();
    f.m_text = XsheetText();
  }
  void cleanup() { TSelection::setCurrent(nullptr); }
  void cleanupTestCase() { f.cleanupProgram(); }

  // Levels: a letter's kind is given by its case in "kinds": v vector, r
  // raster, k Kravo raster.
  void mergeCommands_data() {
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("kinds");  // one per level A, B, C
    QTest::addColumn<Indices>("selected");
    QTest::addColumn<int>("locked");  // -1 for none
    QTest::addColumn<QString>("enabled");  // merge, match lines, merge cmapped
    QTest::newRow("two vector columns of one level each")
        << QStringList{"A1 A2 A3", ". B1 B2"} << "vvv" << Indices{0, 1} << -1 << "1 0 0";
    QTest::newRow("two raster columns") << QStringList{"A1 A2", "B1 B2"} << "rrv"
                                        << Indices{0, 1} << -1 << "1 0 0";
    QTest::newRow("vector with raster") << QStringList{"A1 A2", "B1 B2"} << "vrv"
                                        << Indices{0, 1} << -1 << "0 0 0";
    QTest::newRow("two Kravo raster columns") << QStringList{"A1 A2", "B1 B2"} << "kkv"
                                              << Indices{0, 1} << -1 << "0 1 1";
    QTest::newRow("Kravo first column of two levels")
        << QStringList{"A1 C1", "B1 B2"} << "kkk" << Indices{0, 1} << -1 << "0 0 0";
    QTest::newRow("no shared row") << QStringList{"A1 .", ". B1"} << "vrv" << Indices{0, 1}
                                   << -1 << "1 0 0";
    QTest::newRow("three vector columns, one of raster")
        << QStringList{"A1", "B1", "C1"} << "vvr" << Indices{0, 1, 2} << -1 << "0 0 0";
    QTest::newRow("locked first column") << QStringList{"A1 A2", "B1 B2"} << "vvv"
                                         << Indices{0, 1} << 0 << "0 0 0";
    QTest::newRow("locked second column") << QStringList{"A1 A2", "B1 B2"} << "vvv"
                                          << Indices{0, 1} << 1 << "1 0 0";
    QTest::newRow("camera column first") << QStringList{"A1 A2", "B1 B2"} << "vvv"
                                         << Indices{-1, 0, 1} << -1 << "0 0 0";
    QTest::newRow("one column") << QStringList{"A1 A2"} << "vvv" << Indices{0} << -1 << "0 0 0";
    QTest::newRow("empty first column") << QStringList{"", "B1 B2"} << "vvv" << Indices{0, 1}
                                        << -1 << "0 0 0";
  }
  void mergeCommands() {
    QFETCH(QStringList, columns);
    QFETCH(QString, kinds);
    QFETCH(Indices, selected);
    QFETCH(int, locked);
    QFETCH(QString, enabled);
    const QMap<QChar, int> types{{'v', PLI_XSHLEVEL}, {'r', OVL_XSHLEVEL}, {'k', KVX_XSHLEVEL}};
    for (int i = 0; i < kinds.size(); ++i)
      f.m_text.level(QChar('A' + i))->getSimpleLevel()->setType(types[kinds[i]]);
    f.setColumns(columns);
    if (locked >= 0) f.xsh()->getColumn(locked)->lock(true);
    // a state left from before must not survive
    for (QAction *action : m_actions) action->setEnabled(true);

    TColumnSelection s;
    for (int c : selected) s.selectColumn(c, true);
    QCOMPARE(QString("%1 %2 %3")
                 .arg(this->enabled("MI_MergeColumns"))
                 .arg(this->enabled("MI_ApplyMatchLines"))
                 .arg(this->enabled("MI_MergeCmapped")),
             enabled);
  }

  // The camera column alone: nothing to copy, and the selection is emptied.
  void cameraColumnAloneCopiesNothing() {
    f.setColumns({"A1"});
    TColumnSelection s;
    select(s, {-1});
    QCOMPARE(s.getAlternativeCommandNames().value("MI_Paste"), QString("Paste Columns"));
    f.run("MI_Copy");
    QVERIFY(s.isEmpty());
    QCOMPARE(f.historyCount(), 0);
  }

  // Copying a folder column takes its members along.
  void folderMembersJoinTheSelection() {
    f.setColumns({"A1", "B1"});
    insertFolderColumn(f.xsh(), 2, 7);
    f.m_text.set(f.xsh(), 3, "D1");
    putInFolder(f.xsh(), 1, {7});
    putInFolder(f.xsh(), 0, {7});
    putInFolder(f.xsh(), 3, {7});  // after the folder: not one of its members
    TColumnSelection s;
    select(s, {-1, 2});
    f.run("MI_Copy");
    QCOMPARE(indices(s), QString("0 1 2"));
  }

  void deleteColumns() {
    f.setColumns({"A1", "B1 B2", "C1"});
    f.xsh()->setStageObjectParent(TStageObjectId::ColumnId(2), TStageObjectId::ColumnId(1));
    TColumnSelection s;
    select(s, {-1, 1});
    const QString before = f.dump();
    f.run("MI_Clear");
    QCOMPARE(f.column(1), QString("C1"));
    QCOMPARE(f.lastHistoryText(), QString("Delete Column :  Col2"));
    f.checkUndoRedo(before, 0);
  }

  void insertColumns_data() {
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<Indices>("selected");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("after");  // empty: nothing happens
    QTest::addColumn<QString>("selection");
    QTest::newRow("after each") << QByteArray("MI_Insert") << Indices{0, 2} << 0
                                << QStringList{"A1", "", "B1", "C1", ""} << "0 2";
    QTest::newRow("before") << QByteArray("MI_InsertBelow") << Indices{1} << 0
                            << QStringList{"A1", "", "B1", "C1"} << "1";
    QTest::newRow("before the current column") << QByteArray("MI_InsertBelow") << Indices{}
                                               << 2 << QStringList{"A1", "B1", "", "C1"}
                                               << "2";
    QTest::newRow("before the camera column") << QByteArray("MI_InsertBelow") << Indices{}
                                              << -1 << QStringList{} << "";
    QTest::newRow("after the camera column") << QByteArray("MI_Insert") << Indices{} << -1
                                             << QStringList{"", "A1", "B1", "C1"} << "-1";
  }
  void insertColumns() {
    QFETCH(QByteArray, id);
    QFETCH(Indices, selected);
    QFETCH(int, current);
    QFETCH(QStringList, after);
    QFETCH(QString, selection);
    f.setColumns({"A1", "B1", "C1"});
    f.app()->getCurrentColumn()->setColumnIndex(current);
    TColumnSelection s;
    select(s, selected);
    const QString before = f.dump();
    f.run(id.constData());
    QCOMPARE(indices(s), selection);
    if (after.isEmpty()) {
      QCOMPARE(f.dump(), before);
      QCOMPARE(f.historyCount(), 0);
      return;
    }
    QStringList columns;
    for (int c = 0; c < after.size(); ++c) columns << f.column(c);
    QCOMPARE(columns, after);
    f.checkUndoRedo(before, 0);
  }

  // Folding hides the selected columns and a folder's members in every
  // orientation, then empties the selection.
  void foldColumns() {
    f.setColumns({"A1", "B1"});
    insertFolderColumn(f.xsh(), 2, 3);
    f.m_text.set(f.xsh(), 3, "D1");
    f.m_text.set(f.xsh(), 4, "E1");
    putInFolder(f.xsh(), 1, {3});
    TColumnSelection s;
    select(s, {2, 4});
    f.run("MI_FoldColumns");
    QVERIFY(s.isEmpty());
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
    for (const Orientation *o : Orientations::all()) {
      const ColumnFan *fan = f.xsh()->getColumnFan(o);
      QString active;
      for (int c = 0; c < 5; ++c) active += fan->isActive(c) ? '1' : '0';
      QCOMPARE(active, QString("10010"));
    }
  }

  // Each selected column over the whole sheet, one step for all of them.
  void renumberColumns() {
    f.setColumns({"A3 A3 A5", "B7 B2", "C4 . C4", "D9"});
    for (QChar name : {'A', 'B', 'C', 'D'}) {
      TXshSimpleLevel *sl = f.m_text.level(name)->getSimpleLevel();
      for (int n : {2, 3, 4, 5, 7, 9}) {
        TVectorImage *image = new TVectorImage;
        image->addStroke(new TStroke({TThickPoint(0, 0, 1), TThickPoint(n, 1, 1)}));
        sl->setFrame(TFrameId(n), TImageP(image));
      }
    }
    TColumnSelection s;
    select(s, {});
    f.run("MI_Autorenumber");
    QCOMPARE(f.historyCount(), 0);

    select(s, {0, 1, 2});
    const QString before = f.dump();
    f.run("MI_Autorenumber");
    QCOMPARE(QStringList({f.column(0), f.column(1), f.column(2), f.column(3)}),
             QStringList({"A1 A1 A3", "B1 B2", "C1 . C1", "D9"}));
    f.checkUndoRedo(before, 0);
  }

  // The levels a column uses, those inside a sub-xsheet included.
  void levelsOfColumns() {
    f.setColumns({"A1 A2 . A1 B1", "C1"});
    TXsheet *child = new TXsheet();
    TXshChildLevel *childLevel = new TXshChildLevel(child);
    XsheetText().set(child, 0, "D1");
    const TXshLevelP keep(childLevel);
    f.xsh()->setCell(0, 2, TXshCell(childLevel, TFrameId(1)));
    std::set<TXshLevel *> levels;
    getLevelSetFromColumnIndices({0, 2, 5}, levels);
    QStringList names;
    for (TXshLevel *level : levels) names << QString::fromStdWString(level->getName());
    names.sort();
    QCOMPARE(names.size(), 4);
    QVERIFY(names.contains("A") && names.contains("B") && !names.contains("C"));
    QVERIFY(levels.count(childLevel));
  }
};

QTEST_MAIN(TestColumnSelection)
#include "tst_columnselection.moc"
