// The questions asked before columns, fxs or stage objects leave a sheet, go
// into a sub-xsheet or come out of one, when expressions refer to them.

#include "exprfixture.h"

#include "columncommand.h"

typedef TStageObjectId Id;
typedef QList<Id> Ids;

class TestExpressionChecks : public QObject {
  Q_OBJECT
  ExprFixture f;

  TDoubleParam *curve(const Id &id, TStageObject::Channel c = TStageObject::T_X) const {
    return f.curve(id, c);
  }
  // The listed curves of the only question asked, sorted; nothing when none.
  static QStringList listed() {
    const QStringList asked = ExprFixture::messages();
    if (asked.isEmpty()) return QStringList();
    QStringList lines = ExprFixture::sortedLines(asked.last());
    lines.removeAll("Do you want to continue the operation anyway ?");
    lines.removeAll("Do you want to explode anyway ?");
    return lines;
  }

private slots:
  void initTestCase() { f.initExprProgram(); }
  void init() { f.newExprScene(); }
  void cleanupTestCase() { f.cleanupExprProgram(); }

  void nothingIsAskedWithThePreferenceOff() {
    f.setColumns({"A1", "B1"});
    ExprFixture::setExpressions(curve(Id::TableId), {"col1.x"});
    QVERIFY(ColumnCmd::checkExpressionReferences(std::set<int>{0}, true, false));
    QVERIFY(ColumnCmd::checkExpressionReferences(std::set<int>{0}, std::set<TFx *>(), false, true));
    QVERIFY(ColumnCmd::checkExpressionReferences(Ids{Id::ColumnId(0)}));
    QVERIFY(f.manager()->checkReferenceDeletion(Ids{Id::ColumnId(0)}));
    QVERIFY(f.manager()->checkExplode(f.xsh(), 0, true, false));
    QVERIFY(f.messages().isEmpty());
  }

  // Deleting: a referrer is listed once however often it refers; deleting
  // what refers along with what it refers to lists nothing; the blur fed by
  // the deleted column alone leaves with it.
  void deletingColumnsListsWhatLosesReferences_data() {
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<bool>("blurAlsoFedByB");
    QTest::addColumn<bool>("withFxForm");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("referred column") << QList<int>{0} << false << false
                                     << QStringList{"  Col2 Y", "  Table Angle"};
    QTest::newRow("with its referrers") << QList<int>{0, 1} << true << false
                                        << QStringList{"  Table Angle"};
    QTest::newRow("blur fed by both") << QList<int>{2} << true << false << QStringList();
    QTest::newRow("blur fed alone") << QList<int>{2} << false << false
                                    << QStringList{"  Col1 X"};
    QTest::newRow("fx form counts given fxs only") << QList<int>{2} << false << true
                                                   << QStringList();
  }
  void deletingColumnsListsWhatLosesReferences() {
    QFETCH(QList<int>, columns);
    QFETCH(bool, blurAlsoFedByB);
    QFETCH(bool, withFxForm);
    QFETCH(QStringList, expected);
    f.setColumns({"A1", "B1", "C1"});
    ExprBlurFx *blur = ExprFixture::addBlur(f.xsh(), f.xsh()->getColumn(2)->getFx());
    if (blurAlsoFedByB) blur->m_matte.setFx(f.xsh()->getColumn(1)->getFx());
    ExprFixture::setExpressions(curve(Id::TableId, TStageObject::T_Angle),
                                {"col1.x + col1.y * col1.x"});
    ExprFixture::setExpressions(curve(Id::ColumnId(1), TStageObject::T_Y), {"col1.x"});
    ExprFixture::setExpressions(curve(Id::ColumnId(0)), {"fx.blurfx1.value"});
    ExprFixture::setReferencesOn(true);
    const std::set<int> indices(columns.begin(), columns.end());
    const bool answer = withFxForm
                            ? ColumnCmd::checkExpressionReferences(indices, std::set<TFx *>(),
                                                                   true, false)
                            : ColumnCmd::checkExpressionReferences(indices, true, false);
    QCOMPARE(answer, expected.isEmpty());
    QCOMPARE(listed(), expected);
  }

  // Collapsing: curves that leave and refer to what stays are listed with
  // "(To be in the sub xsheet)"; with the parents kept, pegbar 1 and camera 1
  // go along as duplicates, each once.
  void collapsingListsBothSides_data() {
    QTest::addColumn<bool>("onlyColumns");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("with parents")
        << false
        << QStringList{"  Col1 X  (To be in the sub xsheet)",
                       "  Peg1 X  (To be in the sub xsheet)", "  Table Angle"};
    QTest::newRow("only columns")
        << true << QStringList{"  Col1 X  (To be in the sub xsheet)", "  Table Angle"};
  }
  void collapsingListsBothSides() {
    QFETCH(bool, onlyColumns);
    QFETCH(QStringList, expected);
    f.setColumns({"A1", "B1", "C1"});
    f.xsh()->setStageObjectParent(Id::PegbarId(0), Id::CameraId(0));
    f.xsh()->setStageObjectParent(Id::ColumnId(0), Id::PegbarId(0));
    f.xsh()->setStageObjectParent(Id::ColumnId(1), Id::PegbarId(0));
    ExprFixture::setExpressions(curve(Id::TableId, TStageObject::T_Angle), {"col1.x"});
    ExprFixture::setExpressions(curve(Id::ColumnId(0)), {"col3.y"});
    ExprFixture::setExpressions(curve(Id::PegbarId(0)), {"col3.x"});
    ExprFixture::setExpressions(curve(Id::CameraId(0)), {"cam1.y"});
    ExprFixture::setReferencesOn(true);
    RkGui::ScriptedAnswers::push(1);
    QVERIFY(ColumnCmd::checkExpressionReferences(std::set<int>{0, 1}, onlyColumns, true));
    QCOMPARE(listed(), expected);
  }

  void theStageFormDuplicatesPegbarsAndCameras() {
    f.setColumns({"A1", "B1"});
    ExprFixture::setExpressions(curve(Id::PegbarId(0)), {"col2.x"});
    ExprFixture::setExpressions(curve(Id::ColumnId(1)), {"col1.y + peg1.y"});
    ExprFixture::setReferencesOn(true);
    QVERIFY(!ColumnCmd::checkExpressionReferences(Ids{Id::ColumnId(0), Id::PegbarId(0)}));
    QCOMPARE(listed(), (QStringList{"  Col2 X",
                                    "  Peg1 X  (To be in the sub xsheet)"}));
  }

  void deletingStageObjectsTakesTheirFxsAlong() {
    f.setColumns({"A1", "B1"});
    ExprFixture::addBlur(f.xsh(), f.xsh()->getColumn(0)->getFx());
    ExprFixture::setExpressions(curve(Id::ColumnId(1)), {"fx.blurfx1.value"});
    ExprFixture::setReferencesOn(true);
    QVERIFY(!f.manager()->checkReferenceDeletion(Ids{Id::ColumnId(0)}));
    QCOMPARE(listed(), QStringList{"  Col2 X"});
  }

  // Exploding: the sheet's own referrers of the sub-xsheet column only when
  // that column goes; the sub-xsheet's referrers of objects left behind.
  void explodingListsBothSheets_data() {
    QTest::addColumn<bool>("removeColumn");
    QTest::addColumn<bool>("columnsOnly");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("whole") << true << false
                           << QStringList{"  Table Angle  (In the current xsheet)"};
    QTest::newRow("columns only")
        << true << true
        << QStringList{"  Col1 X  (To be brought from the subxsheet)",
                       "  Table Angle  (In the current xsheet)"};
    QTest::newRow("column kept") << false << false << QStringList();
  }
  void explodingListsBothSheets() {
    QFETCH(bool, removeColumn);
    QFETCH(bool, columnsOnly);
    QFETCH(QStringList, expected);
    f.setColumns({"A1"});
    TXsheet *child = f.addChild(1, 0, 2);
    ExprFixture::setExpressions(curve(Id::TableId, TStageObject::T_Angle), {"col2.x"});
    ExprFixture::setExpressions(ExprFixture::curve(child, Id::ColumnId(0), TStageObject::T_X),
                                {"cam1.y"});
    ExprFixture::setReferencesOn(true);
    const QList<ExprAsked> asked = ExprFixture::askedWhile(
        [&]() { QCOMPARE(f.manager()->checkExplode(child, 1, removeColumn, columnsOnly),
                         expected.isEmpty()); },
        0);
    if (expected.isEmpty()) {
      QVERIFY(asked.isEmpty());
      return;
    }
    QCOMPARE(asked.size(), 1);
    QVERIFY(asked[0].text.endsWith("\nDo you want to explode anyway ?"));
    QCOMPARE(asked[0].buttons, (QStringList{"Explode", "Cancel"}));
    QCOMPARE(listed(), expected);
  }

  // The question's buttons: only the first goes on; closing stops.
  void onlyTheFirstButtonGoesOn_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("goesOn");
    QTest::newRow("Continue") << 1 << true;
    QTest::newRow("Cancel") << 2 << false;
    QTest::newRow("closed") << 0 << false;
  }
  void onlyTheFirstButtonGoesOn() {
    QFETCH(int, button);
    QFETCH(bool, goesOn);
    f.setColumns({"A1", "B1"});
    ExprFixture::setExpressions(curve(Id::ColumnId(1)), {"col1.x"});
    ExprFixture::setReferencesOn(true);
    bool answer = !goesOn;
    const QList<ExprAsked> asked = ExprFixture::askedWhile(
        [&]() { answer = ColumnCmd::checkExpressionReferences(std::set<int>{0}, true, false); },
        button);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].buttons, (QStringList{"Continue", "Cancel"}));
    QCOMPARE(answer, goesOn);
  }
};

QTEST_MAIN(TestExpressionChecks)
#include "tst_expressionchecks.moc"
