// Paste duplicate: copied cells pasted as fresh copies of their drawings,
// each copy right after its source in its own level.

#include "cellfixture.h"
#include "drawingfixture.h"
#include "keyfixture.h"
#include "levelstripinstall.h"

#include "celldata.h"

#include <QApplication>
#include <QClipboard>

class CellPasteDuplicateTest : public QObject {
  Q_OBJECT

  CellFixture f;
  TCellSelection m_selection;

  TXshSimpleLevel *level(QChar name) { return f.m_text.level(name)->getSimpleLevel(); }

  void copy(int r0, int c0, int r1, int c1) {
    f.select(m_selection, r0, c0, r1, c1);
    f.run("MI_Copy");
  }

  // The level's frames as "id:height".
  static QStringList drawings(const TXshSimpleLevel *sl) {
    QStringList out;
    for (const TFrameId &fid : sl->getFids())
      out << QString("%1%2:%3")
                 .arg(fid.getNumber())
                 .arg(fid.getLetter())
                 .arg(heightOf(sl->getFrame(fid, false)));
    return out;
  }

private slots:
  void initTestCase() {
    installLevelStripServices();
    f.initProgram();
  }
  void init() {
    f.newScene();
    f.m_text = XsheetText();
    QApplication::clipboard()->clear();
    Preferences::instance()->setValue(syncLevelRenumberWithXsheet, false, false);
    addDrawings(level('A'), {{1, 10}, {2, 20}});
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void copiesEveryDrawingOnce() {
    f.setColumns({"A1 A1 A2"});
    copy(0, 0, 2, 0);
    f.select(m_selection, 3, 0, 3, 0);
    const QString before        = f.dump();
    const QStringList original  = drawings(level('A'));

    f.run("MI_PasteDuplicate");
    // The sheet's A2 moved up to make room for the copy of A1.
    QCOMPARE(f.column(0), QString("A1 A1 A3 A2 A2 A4"));
    QCOMPARE(drawings(level('A')), QStringList({"1:10", "2:10", "3:20", "4:20"}));
    QCOMPARE(m_selection.getSelectedCells().m_r1, 5);
    QVERIFY(!QApplication::clipboard()->mimeData() ||
            !dynamic_cast<const TCellData *>(QApplication::clipboard()->mimeData()));
    QVERIFY(!Preferences::instance()->getBoolValue(syncLevelRenumberWithXsheet));
    f.checkUndoRedo(before, 0);
    QCOMPARE(drawings(level('A')), original);
  }

  // A reference to a frame that moves up keeps its letter. The copy of 1a
  // goes to 2a, whose frame moves to 3a; a frame of another letter (2b)
  // stands on no copy's id and stays.
  void letteredFramesKeepTheirLetter() {
    level('A')->setFrame(TFrameId(1, "a"), flatDrawing(10));
    level('A')->setFrame(TFrameId(2, "a"), flatDrawing(25));
    level('A')->setFrame(TFrameId(2, "b"), flatDrawing(30));
    level('A')->eraseFrame(TFrameId(1));
    level('A')->eraseFrame(TFrameId(2));
    f.setColumns({"A1a A2a"});
    copy(0, 0, 1, 0);
    f.select(m_selection, 0, 1, 0, 1);

    f.run("MI_PasteDuplicate");
    QCOMPARE(f.column(0), QString("A1a A3a"));
    QCOMPARE(f.column(1), QString("A2a A4a"));
    QCOMPARE(drawings(level('A')), QStringList({"1a:10", "2a:10", "2b:30", "3a:25", "4a:25"}));
  }

  void eachLevelCopiesItsOwn() {
    addDrawings(level('B'), {{1, 100}});
    f.setColumns({"A2", "B1"});
    copy(0, 0, 0, 1);
    f.select(m_selection, 1, 0, 1, 0);

    f.run("MI_PasteDuplicate");
    QCOMPARE(f.column(0), QString("A2 A3"));
    QCOMPARE(f.column(1), QString("B1 B2"));
    QCOMPARE(heightOf(level('B'), 2), 100.0);
    QCOMPARE(f.historyCount(), 1);
  }

  void refusals_data() {
    QTest::addColumn<QList<int>>("target");
    QTest::addColumn<bool>("copied");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing copied") << QList<int>{4, 0} << false
                                    << "There are no copied cells to duplicate.";
    QTest::newRow("a locked column") << QList<int>{4, 1} << true
                                     << "Cannot paste cells on locked layers.";
    QTest::newRow("the camera column") << QList<int>{4, -1} << true
                                       << "Can't place drawings on the camera column.";
    QTest::newRow("a read-only level") << QList<int>{4, 0} << true
                                       << "Cannot duplicate frames in read only levels";
  }
  void refusals() {
    QFETCH(QList<int>, target);
    QFETCH(bool, copied);
    QFETCH(QString, message);
    f.setColumns({"A1 A2", "A1"});
    if (copied) copy(0, 0, 1, 0);
    f.xsh()->getColumn(1)->lock(true);
    if (QString(QTest::currentDataTag()).contains("read-only")) level('A')->setIsReadOnly(true);
    f.select(m_selection, target[0], target[1], target[0], target[1]);
    const QString before = f.dump();
    RkGui::ScriptedAnswers::clear();

    f.run("MI_PasteDuplicate");
    QCOMPARE(f.messages(), QStringList{message});
    QCOMPARE(f.dump(), before);
    QCOMPARE(drawings(level('A')), QStringList({"1:10", "2:20"}));
    QCOMPARE(f.historyCount(), 0);
  }

  // The copies go again when the cells cannot be pasted, and nothing is
  // recorded.
  void pasteThatFailsHalfwayChangesNothing() {
    for (QChar name : {'X', 'Y', 'Z'}) addDrawings(level(name), {{1, 1}, {2, 2}});
    FailingColumn *failing = setFailingSheet(f);
    copy(0, 3, 1, 5);
    f.select(m_selection, 0, 0, 0, 0);
    const QString before = f.dump();
    failing->arm(f.xsh());

    f.run("MI_PasteDuplicate");
    failing->disarm();
    QCOMPARE(f.dump(), before);
    QCOMPARE(f.historyCount(), 0);
    for (QChar name : {'X', 'Y', 'Z'})
      QCOMPARE(drawings(level(name)), QStringList({"1:1", "2:2"}));
  }

  // Keys copied with the cells come along, pushed down with the cells below;
  // one undo takes all of it back.
  void keysComeAlong() {
    f.setColumns({"A1 A2"});
    setKey(f.xsh(), 0, 1, 5);
    copyCellsWithKeys(0, 0, 1, 0);
    f.select(m_selection, 1, 0, 1, 0);
    const QString before = f.dump();

    f.run("MI_PasteDuplicate");
    QCOMPARE(f.column(0), QString("A1 A2 A4 A3"));
    QCOMPARE(keysOf(f.xsh(), 0), QString("2=5 3=5"));
    f.checkUndoRedo(before, 0);
  }
};

QTEST_MAIN(CellPasteDuplicateTest)
#include "tst_cellpasteduplicate.moc"
