// The cell clipboard record: filled from a rectangle, written back inserted
// or over, numbers only, and effect columns given their own effect.

#include "cellfixture.h"

#include "celldata.h"

#include "fxdag.h"
#include "tcolumnfx.h"
#include "tfx.h"
#include "txshzeraryfxcolumn.h"
#include "txshzeraryfxlevel.h"

namespace {

// An effect that makes an image from nothing, with one parameter linked to
// those of the effects it is linked to.
class ColorCardFx final : public TFx {
public:
  std::set<const TFx *> m_linked;
  TFx *clone(bool) const override { return new ColorCardFx(); }
  void linkParams(TFx *fx) override {
    m_linked.insert(fx);
    if (auto *other = dynamic_cast<ColorCardFx *>(fx)) other->m_linked.insert(this);
  }
};

}  // namespace

class CellDataTest : public QObject {
  Q_OBJECT

  CellFixture f;

  std::unique_ptr<TCellData> copyOf(int r0, int c0, int r1, int c1) {
    std::unique_ptr<TCellData> data(new TCellData());
    data->setCells(f.xsh(), r0, c0, r1, c1);
    return data;
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() { f.newScene(); }
  void cleanupTestCase() { f.cleanupProgram(); }

  void emptyRecord() {
    f.setColumns({"A1"});
    TCellData data;
    QVERIFY(data.canChange(f.xsh(), 0));
    int r1 = 7, c1 = 7;
    QVERIFY(!data.getCells(f.xsh(), 0, 0, r1, c1, true, true, true));
    QCOMPARE(f.column(0), QString("A1"));
    QCOMPARE(TCellData(&data).getCellCount(), 0);
  }

  void copyKeepsColumnsAndText() {
    f.setColumns({"A1 A2 A3", "", "C1 C2 C3"});
    auto data = copyOf(1, 0, 2, 2);
    QCOMPARE(data->text(), QString("TCellData"));
    QCOMPARE(data->getCellCount(), 6);
    QCOMPARE(XsheetText::token(data->getCell(0, 0)), QString("A2"));
    QVERIFY(data->getCell(1, 1).isEmpty());
    QCOMPARE(XsheetText::token(data->getCell(5)), QString("C3"));
    std::unique_ptr<TCellData> clone(data->clone());
    QCOMPARE(XsheetText::token(clone->getCell(1, 2)), QString("C3"));
    QCOMPARE(clone->text(), QString("TCellData"));
  }

  // Only an all-empty last column is left out of the write.
  void skipEmptyCells_data() {
    QTest::addColumn<bool>("skip");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("third");
    QTest::newRow("skipped") << true << "Q1 . . Q2" << "R1 R2";
    QTest::newRow("written") << false << "Q1 . . Q2" << "R1 . . R2";
  }
  void skipEmptyCells() {
    QFETCH(bool, skip);
    QFETCH(QString, second);
    QFETCH(QString, third);
    f.setColumns({"A1 A2", "", "", "P1 P2", "Q1 Q2", "R1 R2"});
    auto data = copyOf(0, 1, 1, 2);  // two empty columns
    int r1, c1;
    data->getCells(f.xsh(), 1, 4, r1, c1, true, false, skip);
    QCOMPARE(QList<int>({r1, c1}), QList<int>({2, 5}));
    QCOMPARE(f.column(4), second);
    QCOMPARE(f.column(5), third);
  }

  void lockedColumnIsSkipped() {
    f.setColumns({"A1 A2", "B1 B2", "X1", "Y1"});
    f.xsh()->getColumn(3)->lock(true);
    auto data = copyOf(0, 0, 1, 1);
    QVERIFY(!data->canChange(f.xsh(), 2));
    f.xsh()->getColumn(3)->lock(false);
    QVERIFY(data->canChange(f.xsh(), 2));
    f.xsh()->getColumn(3)->lock(true);
    int r1, c1;
    QVERIFY(data->getCells(f.xsh(), 0, 2, r1, c1, false, false, false));
    QCOMPARE(f.column(2), QString("A1 A2"));
    QCOMPARE(f.column(3), QString("Y1"));
  }

  void numbers_data() {
    QTest::addColumn<int>("copiedColumns");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("one column into three")
        << 1 << QStringList{"A7 A8", "B7 B8", "C7 C8"};
    QTest::newRow("two columns into three")
        << 2 << QStringList{"A7 A8", "B5 B6", "C1 C2"};
  }
  void numbers() {
    QFETCH(int, copiedColumns);
    QFETCH(QStringList, expected);
    f.setColumns({"A1 A2", "B1 B2", "C1 C2", "X7 X8", "Y5 Y6"});
    auto data = copyOf(0, 3, 1, 3 + copiedColumns - 1);
    int r1, c1 = 2;
    QVERIFY(data->getNumbers(f.xsh(), 0, 0, r1, c1));
    for (int c = 0; c < 3; ++c) QCOMPARE(f.column(c), expected[c]);
  }

  // A copied effect column pasted into an empty column gets an effect of its
  // own, named and linked as the source; over cells it keeps the source's.
  void effectColumns() {
    TXshZeraryFxColumn *source = new TXshZeraryFxColumn(2);
    ColorCardFx *fx            = new ColorCardFx();
    fx->setName(L"Card");
    source->getZeraryColumnFx()->setZeraryFx(fx);
    f.xsh()->insertColumn(0, source);
    auto data = copyOf(0, 0, 1, 0);

    int r1, c1;
    QVERIFY(data->getCells(f.xsh(), 0, 1, r1, c1, false, true, false));
    TXshZeraryFxLevel *pasted = f.xsh()->getCell(0, 1, false, false).getZeraryFxLevel();
    QVERIFY(pasted && pasted != source->getZeraryFxLevel());
    QCOMPARE(f.xsh()->getCell(1, 1, false, false).getZeraryFxLevel(), pasted);
    TFx *copy = pasted->getColumn()->getZeraryColumnFx()->getZeraryFx();
    QVERIFY(copy && copy != fx);
    QCOMPARE(copy->getName(), std::wstring(L"Card"));
    QVERIFY(fx->m_linked.count(copy));

    QVERIFY(data->getCells(f.xsh(), 0, 0, r1, c1, false, true, false));
    QCOMPARE(f.xsh()->getCell(0, 0, false, false).getZeraryFxLevel(),
             source->getZeraryFxLevel());
  }
};

QTEST_MAIN(CellDataTest)
#include "tst_celldata.moc"
