// Expression references follow their columns: the records of every sheet,
// the rewriting when columns move or are carried to another sheet, the
// question before saving broken references, and the preference that
// switches all of it.

#include "exprfixture.h"

#include "columncommand.h"
#include "columnselection.h"
#include "subscenecommand.h"

typedef TStageObjectId Id;

class TestExpressionReferences : public QObject {
  Q_OBJECT
  ExprFixture f;

  TDoubleParam *tableAngle() const { return f.curve(Id::TableId, TStageObject::T_Angle); }
  // Four level columns A to D.
  void fourColumns() { f.setColumns({"A1", "B1", "C1", "D1"}); }
  static QStringList modifiedMessages() {
    QStringList found;
    for (const QString &text : ExprFixture::messages())
      if (text.startsWith("Expression modified:")) found << text;
    return found;
  }

private slots:
  void initTestCase() { f.initExprProgram(); }
  void init() { f.newExprScene(); }
  void cleanupTestCase() { f.cleanupExprProgram(); }

  void preferenceOffKeepsNothingAndRewritesNothing() {
    fourColumns();
    ExprFixture::setExpressions(tableAngle(), {"col1.x + col3.y"});
    f.xsh()->moveColumn(0, 2);
    QCOMPARE(ExprFixture::expressions(tableAngle()), QStringList{"col1.x + col3.y"});
    QVERIFY(ExprFixture::records(f.xsh()).isEmpty());
    QVERIFY(!f.xsh()->getObserver());
    QVERIFY(tableAngle()->getObservers().empty());
    QVERIFY(ColumnCmd::checkExpressionReferences(std::set<int>{0, 1}, true, false));
    QVERIFY(f.manager()->askIfParamIsIgnoredOnSave(false));
    QVERIFY(f.messages().isEmpty());
  }

  // Every sheet the cells show is scanned, however many cells show it; off
  // again, no record, observer or observed curve is left.
  void switchingOnRecordsEverySheetAndOffForgetsThem() {
    fourColumns();
    TXsheet *child = f.addChild(3, 0, 4);
    f.xsh()->setCell(6, 2, f.xsh()->getCell(0, 3));
    ExprFixture::setExpressions(tableAngle(), {"col1.x + col2.x"});
    TDoubleParam *childCurve = ExprFixture::curve(child, Id::ColumnId(0), TStageObject::T_Y);
    ExprFixture::setExpressions(childCurve, {"table.angle * 2"});
    ExprFixture::setExpressions(f.curve(Id::ColumnId(1), TStageObject::T_X), {"frame * 2"});

    ExprFixture::setReferencesOn(true);
    QCOMPARE(ExprFixture::records(f.xsh()).keys(), QList<TDoubleParam *>{tableAngle()});
    const ExpressionReferenceMonitorInfo top = ExprFixture::records(f.xsh())[tableAngle()];
    QCOMPARE(top.name(), QString("Table Angle"));
    QCOMPARE(top.colRefMap(), (QSet<int>{0, 1}));
    QCOMPARE(ExprFixture::records(child).keys(), QList<TDoubleParam *>{childCurve});
    QCOMPARE(ExprFixture::records(child)[childCurve].name(), QString("Col1 Y"));
    QCOMPARE(ExprFixture::records(child)[childCurve].paramRefMap(),
             QSet<TDoubleParam *>{ExprFixture::curve(child, Id::TableId, TStageObject::T_Angle)});
    QVERIFY(f.xsh()->getObserver() && child->getObserver());

    ExprFixture::setReferencesOn(false);
    QVERIFY(ExprFixture::records(f.xsh()).isEmpty());
    QVERIFY(ExprFixture::records(child).isEmpty());
    QVERIFY(!f.xsh()->getObserver() && !child->getObserver());
    QVERIFY(tableAngle()->getObservers().empty() && childCurve->getObservers().empty());
  }

  // Index 0 to 2: columns 1, 2, 3 become 3, 1, 2 in one pass; quoted
  // pieces, "Col1." and names that only contain a prefix stay.
  void movingAColumnRewritesInOnePass() {
    fourColumns();
    ExprFixture::setExpressions(tableAngle(), {"col1.x + col3.y", "\"col1.x\" + col3.y",
                                  "Col1.x + xcol1.x + col1.x", "frame"});
    ExprFixture::setReferencesOn(true);
    QSet<TDoubleParam *> curvesBefore, curvesAfter;
    QCOMPARE(ExprFixture::referencedColumns(tableAngle(), 0, &curvesBefore), (QSet<int>{0, 2}));

    f.xsh()->moveColumn(0, 2);
    QCOMPARE(ExprFixture::expressions(tableAngle()),
             (QStringList{"col3.x + col2.y", "\"col1.x\" + col2.y", "Col1.x + xcol1.x + col3.x",
                          "frame"}));
    // What was referred to before is referred to at its new place.
    QCOMPARE(ExprFixture::referencedColumns(tableAngle(), 0, &curvesAfter), (QSet<int>{2, 1}));
    QCOMPARE(curvesAfter, curvesBefore);
    QCOMPARE(ExprFixture::records(f.xsh())[tableAngle()].colRefMap(), (QSet<int>{2, 1}));
    // One message lists every rewritten key.
    QCOMPARE(modifiedMessages(),
             QStringList{"Expression modified: \"Table Angle\" key at frame 1, col1.x + col3.y -> "
                         "col3.x + col2.y\n"
                         "Expression modified: \"Table Angle\" key at frame 3, \"col1.x\" + col3.y "
                         "-> \"col1.x\" + col2.y\n"
                         "Expression modified: \"Table Angle\" key at frame 5, Col1.x + xcol1.x + "
                         "col1.x -> Col1.x + xcol1.x + col3.x"});

    f.xsh()->moveColumn(2, 0);
    QCOMPARE(ExprFixture::expressions(tableAngle()),
             (QStringList{"col1.x + col3.y", "\"col1.x\" + col3.y", "Col1.x + xcol1.x + col1.x",
                          "frame"}));
  }

  // A sub-xsheet that is not current renumbers its own references only.
  void aSheetThatIsNotCurrentRenumbersItsOwn() {
    f.setColumns({"A1", "B1"});
    TXsheet *child = f.addChild(2, 0, 0);
    child->setCell(0, 1, f.m_text.cell("B1"));
    TDoubleParam *childAngle = ExprFixture::curve(child, Id::TableId, TStageObject::T_Angle);
    ExprFixture::setExpressions(childAngle, {"col1.x + col2.y"});
    ExprFixture::setExpressions(tableAngle(), {"col1.x + col2.y"});
    ExprFixture::setReferencesOn(true);
    child->moveColumn(0, 1);
    QCOMPARE(ExprFixture::expressions(childAngle), QStringList{"col2.x + col1.y"});
    QCOMPARE(ExprFixture::expressions(tableAngle()), QStringList{"col1.x + col2.y"});
  }

  // A new last column moves nothing: no key is written, not even the
  // self-dependent one; a column put in front renumbers.
  void insertingAColumnWritesOnlyWhatChanges_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("edits");
    QTest::newRow("after the last") << 2 << "col1.x + table.angle" << 0;
    QTest::newRow("in front") << 0 << "col2.x + table.angle" << 1;
  }
  void insertingAColumnWritesOnlyWhatChanges() {
    QFETCH(int, index);
    QFETCH(QString, expected);
    QFETCH(int, edits);
    f.setColumns({"A1", "B1"});
    ExprFixture::setExpressions(tableAngle(), {"col1.x + table.angle"});
    ExprFixture::setReferencesOn(true);
    ExprEditCounter counter;
    tableAngle()->addObserver(&counter);
    f.xsh()->insertColumn(index);
    tableAngle()->removeObserver(&counter);
    QCOMPARE(ExprFixture::expressions(tableAngle()), QStringList{expected});
    QCOMPARE(counter.m_count > 0, edits > 0);
    QCOMPARE(modifiedMessages().size(), edits);
  }

  // Deleting a referenced column asks first; once it is gone the referrer
  // keeps its text and is ignored, later columns are renumbered, and saving
  // names the ignored curve.
  void removingAReferencedColumnIgnoresTheReferrer() {
    f.setColumns({"A1", "B1", "C1"});
    TDoubleParam *cameraX = f.curve(Id::CameraId(0), TStageObject::T_X);
    ExprFixture::setExpressions(tableAngle(), {"col1.x + col3.y"});
    ExprFixture::setExpressions(cameraX, {"col3.x"});
    ExprFixture::setReferencesOn(true);

    TColumnSelection selection;
    selection.selectColumn(0);
    selection.makeCurrent();
    const QString before = f.dump();
    const int history    = f.historyCount();
    QList<ExprAsked> asked = ExprFixture::askedWhile([&]() { selection.deleteColumns(); }, 0);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].text, QString("Following parameters will lose reference in expressions:\n"
                                    "  Table Angle\n"
                                    "Do you want to continue the operation anyway ?"));
    QCOMPARE(asked[0].buttons, (QStringList{"Continue", "Cancel"}));
    QCOMPARE(f.dump(), before);
    QCOMPARE(f.historyCount(), history);

    RkGui::ScriptedAnswers::push(1);
    selection.selectColumn(0);
    selection.deleteColumns();
    QCOMPARE(f.xsh()->getColumnCount(), 2);
    QCOMPARE(ExprFixture::expressions(tableAngle()), QStringList{"col1.x + col3.y"});
    QVERIFY(ExprFixture::records(f.xsh())[tableAngle()].ignored());
    QCOMPARE(ExprFixture::expressions(cameraX), QStringList{"col2.x"});
    QVERIFY(!ExprFixture::records(f.xsh())[cameraX].ignored());

    asked = ExprFixture::askedWhile(
        [&]() { QVERIFY(!f.manager()->askIfParamIsIgnoredOnSave(false)); }, 0);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].text,
             QString("Following parameters may contain broken references in expressions:\n"
                     "  Table Angle\n"
                     "Do you want to save the scene anyway ?"));
    QCOMPARE(asked[0].buttons, (QStringList{"Save", "Cancel"}));
    RkGui::ScriptedAnswers::push(1);
    QVERIFY(f.manager()->askIfParamIsIgnoredOnSave(false));
  }

  // An ignored curve of a sub-xsheet is named as such, unless that sheet is
  // the one saved.
  void savingNamesIgnoredCurvesOfSubXsheets() {
    f.setColumns({"A1"});
    TXsheet *child = f.addChild(1, 0, 0);
    TDoubleParam *childCurve = ExprFixture::curve(child, Id::ColumnId(0), TStageObject::T_X);
    ExprFixture::setExpressions(childCurve, {"col1.y"});
    ExprFixture::setReferencesOn(true);
    ExprFixture::records(child)[childCurve].ignored() = true;
    f.manager()->askIfParamIsIgnoredOnSave(false);
    QCOMPARE(f.messages().last(),
             QString("Following parameters may contain broken references in expressions:\n"
                     "  Col1 X  (In a sub xsheet)\n"
                     "Do you want to save the scene anyway ?"));
    f.app()->getCurrentXsheet()->setXsheet(child);
    f.manager()->askIfParamIsIgnoredOnSave(true);
    QVERIFY(f.messages().last().contains("\n  Col1 X\n"));
    f.app()->getCurrentXsheet()->setXsheet(f.m_scene->getTopXsheet());
  }

  // A deleted pegbar breaks its referrer at the next sheet change; editing
  // the referrer restarts its monitoring once. Drags and the manager's own
  // writes are not edits.
  void editingAnIgnoredCurveRestartsMonitoring() {
    f.setColumns({"A1"});
    f.xsh()->getStageObject(Id::PegbarId(0));
    ExprFixture::setExpressions(tableAngle(), {"peg1.x + 1"});
    ExprFixture::setReferencesOn(true);
    QVERIFY(!ExprFixture::records(f.xsh())[tableAngle()].ignored());
    f.xsh()->getStageObjectTree()->removeStageObject(Id::PegbarId(0));
    f.app()->getCurrentXsheet()->notifyXsheetChanged();
    QVERIFY(ExprFixture::records(f.xsh())[tableAngle()].ignored());

    tableAngle()->notify(TParamChange(tableAngle(), 0, 0, true, true, false));
    QVERIFY(ExprFixture::records(f.xsh())[tableAngle()].ignored());
    ExprFixture::setExpressions(tableAngle(), {"col1.x + 1"});
    tableAngle()->notify(TParamChange(tableAngle(), 0, 0, true, false, false));
    QVERIFY(!ExprFixture::records(f.xsh())[tableAngle()].ignored());
    QCOMPARE(ExprFixture::records(f.xsh())[tableAngle()].colRefMap(), QSet<int>{0});
    QCOMPARE(f.messages().filter("Expression monitoring restarted").size(), 1);
    QCOMPARE(f.messages().last(), QString("Expression monitoring restarted: \"Table Angle\""));

    // Changed to a plain value, the curve loses its record at its next edit.
    TDoubleKeyframe plain = tableAngle()->getKeyframe(0);
    plain.m_type          = TDoubleKeyframe::Linear;
    tableAngle()->setKeyframe(plain);
    tableAngle()->notify(TParamChange(tableAngle(), 0, 0, true, false, false));
    QVERIFY(!ExprFixture::records(f.xsh()).contains(tableAngle()));
  }

  void askingIgnoredLeavesAnEmptyRecord() {
    f.setColumns({"A1"});
    ExprFixture::setReferencesOn(true);
    TDoubleParam *x = f.curve(Id::ColumnId(0), TStageObject::T_X);
    QVERIFY(!f.xsh()->getObserver()->isIgnored(x));
    QVERIFY(ExprFixture::records(f.xsh()).contains(x));
    QVERIFY(ExprFixture::records(f.xsh())[x].colRefMap().isEmpty());
  }

  // The record of a curve that dies goes with it; so do sheets.
  void aDeadCurveLeavesNoRecord() {
    f.setColumns({"A1", "B1", "C1"});
    TDoubleParam *doomed = f.curve(Id::ColumnId(1), TStageObject::T_X);
    ExprFixture::setExpressions(doomed, {"col1.x"});
    TXsheet *child = f.addChild(2, 0, 2);
    ExprFixture::setExpressions(ExprFixture::curve(child, Id::ColumnId(0), TStageObject::T_X), {"col1.y"});
    ExprFixture::setReferencesOn(true);
    QVERIFY(ExprFixture::records(f.xsh()).contains(doomed));
    std::set<int> indices{1};
    ColumnCmd::deleteColumns(indices, true, true);
    QVERIFY(!ExprFixture::records(f.xsh()).contains(doomed));
    // The sub-xsheet and the whole scene go while monitored; a curve held
    // elsewhere outlives its sheet and dies afterwards.
    TDoubleParamP outliving(ExprFixture::curve(child, Id::ColumnId(0), TStageObject::T_X));
    std::set<int> childColumn{1};
    ColumnCmd::deleteColumns(childColumn, true, true);
    f.newScene();
    QVERIFY(ExprFixture::records(f.xsh()).isEmpty());
    outliving = TDoubleParamP();
  }

  // Pasted columns bring their expressions into the records.
  void pastedColumnsAreRecorded() {
    f.setColumns({"A1", "B1"});
    ExprFixture::setExpressions(f.curve(Id::ColumnId(0), TStageObject::T_X), {"col2.y"});
    ExprFixture::setReferencesOn(true);
    ColumnCmd::copyColumns(std::set<int>{0});
    std::set<int> indices{2};
    ColumnCmd::pasteColumns(indices, nullptr);
    TDoubleParam *pasted = f.curve(Id::ColumnId(2), TStageObject::T_X);
    QCOMPARE(ExprFixture::expressions(pasted), QStringList{"col2.y"});
    QVERIFY(ExprFixture::records(f.xsh()).contains(pasted));
    QCOMPARE(ExprFixture::records(f.xsh())[pasted].name(), QString("Col3 X"));
    QCOMPARE(ExprFixture::records(f.xsh())[pasted].colRefMap(), QSet<int>{1});
  }

  // Columns an Undo brings back come with their records: the referring
  // column B (B.x = col1.x * 2) is rewritten and asked about as if the
  // deletion or the collapse had never been.
  void undoBringsTheRecordsBack_data() {
    QTest::addColumn<QString>("undone");
    QTest::newRow("nothing undone") << "";
    QTest::newRow("deletion of B") << "delete";
    QTest::newRow("collapse of A and B") << "collapse";
  }
  void undoBringsTheRecordsBack() {
    QFETCH(QString, undone);
    f.setColumns({"A1", "B1", "C1"});
    ExprFixture::setExpressions(f.curve(Id::ColumnId(1), TStageObject::T_X), {"col1.x * 2"});
    ExprFixture::setReferencesOn(true);
    if (undone == "delete") {
      TColumnSelection selection;
      selection.selectColumn(1);
      selection.makeCurrent();
      selection.deleteColumns();
      QCOMPARE(f.xsh()->getColumnCount(), 2);
    } else if (undone == "collapse") {
      std::set<int> indices{0, 1};
      SubsceneCmd::collapse(indices);
      QCOMPARE(indices, std::set<int>{0});
    }
    if (!undone.isEmpty()) QVERIFY(TUndoManager::manager()->undo());
    TDoubleParam *bx = f.curve(Id::ColumnId(1), TStageObject::T_X);
    QCOMPARE(ExprFixture::expressions(bx), QStringList{"col1.x * 2"});

    // Deleting or collapsing B alone loses its reference: asked first.
    const QString before = f.dump();
    TColumnSelection selection;
    selection.selectColumn(0);
    selection.makeCurrent();
    QList<ExprAsked> asked = ExprFixture::askedWhile([&]() { selection.deleteColumns(); }, 0);
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked[0].text.startsWith("Following parameters will lose reference"),
             qPrintable(asked[0].text));
    std::set<int> alone{1};
    asked = ExprFixture::askedWhile([&]() { SubsceneCmd::collapse(alone); }, 0);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(f.dump(), before);

    // Moving A to the end renumbers B's reference.
    f.xsh()->moveColumn(0, 2);
    QCOMPARE(ExprFixture::expressions(bx), QStringList{"col3.x * 2"});
  }

  // Carried within one sheet by hand-made tables: column and fx prefixes.
  void transferWithinOneSheet() {
    f.setColumns({"A1", "B1", "C1"});
    ExprBlurFx *blur1 = ExprFixture::addBlur(f.xsh());
    ExprBlurFx *blur2 = ExprFixture::addBlur(f.xsh());
    ExprFixture::setExpressions(tableAngle(), {"col1.x + col2.y + fx.blurfx1.value"});
    ExprFixture::setReferencesOn(true);
    QMap<Id, Id> ids{{Id::ColumnId(0), Id::ColumnId(1)}, {Id::ColumnId(1), Id::ColumnId(0)}};
    QMap<TFx *, TFx *> fxs{{blur1, blur2}};
    f.manager()->transferReference(f.xsh(), f.xsh(), ids, fxs);
    QCOMPARE(ExprFixture::expressions(tableAngle()),
             QStringList{"col2.x + col1.y + fx.blurfx2.value"});
    QCOMPARE(ExprFixture::records(f.xsh())[tableAngle()].colRefMap(), (QSet<int>{1, 0}));
    QCOMPARE(modifiedMessages().size(), 1);
  }

  // Carried into a second sheet (as a collapse does): the carried curve's
  // record is made there with mapped references; a reference to something
  // left behind makes it ignored with its text kept.
  void transferIntoAnotherSheet() {
    f.setColumns({"A1", "B1", "C1"});
    TXsheet *top = f.xsh();
    ExprBlurFx *blur = ExprFixture::addBlur(top);
    TDoubleParam *carried = f.curve(Id::ColumnId(1), TStageObject::T_X);
    TDoubleParam *broken  = f.curve(Id::ColumnId(2), TStageObject::T_X);
    ExprFixture::setExpressions(carried, {"col3.y + fx.blurfx1.value"});
    ExprFixture::setExpressions(broken, {"col1.x"});
    TXsheet *child = f.addChild(3, 0, 0);
    ExprFixture::addBlur(child);
    ExprBlurFx *childBlur = ExprFixture::addBlur(child);
    ExprFixture::setReferencesOn(true);

    // What the copy step made: the carried objects and their keys.
    TDoubleParam *toCarried = ExprFixture::curve(child, Id::ColumnId(0), TStageObject::T_X);
    TDoubleParam *toBroken  = ExprFixture::curve(child, Id::ColumnId(1), TStageObject::T_X);
    toCarried->copy(*carried);
    toBroken->copy(*broken);
    childBlur->m_value->copy(*blur->m_value);
    QMap<Id, Id> ids{{Id::ColumnId(1), Id::ColumnId(0)}, {Id::ColumnId(2), Id::ColumnId(1)}};
    QMap<TFx *, TFx *> fxs{{blur, childBlur}};
    f.manager()->refreshXsheetRefInfo(child);
    f.manager()->transferReference(top, child, ids, fxs);

    const ExpressionReferenceMonitorInfo to = ExprFixture::records(child)[toCarried];
    QCOMPARE(ExprFixture::expressions(toCarried), QStringList{"col2.y + fx.blurfx2.value"});
    QVERIFY(!to.ignored());
    QCOMPARE(to.name(), QString("Col1 X"));
    QCOMPARE(to.colRefMap(), QSet<int>{1});
    QCOMPARE(to.paramRefMap(),
             (QSet<TDoubleParam *>{ExprFixture::curve(child, Id::ColumnId(1), TStageObject::T_Y),
                                   childBlur->m_value.getPointer()}));
    const ExpressionReferenceMonitorInfo lost = ExprFixture::records(child)[toBroken];
    QVERIFY(lost.ignored());
    QCOMPARE(lost.colRefMap(), QSet<int>{0});
    QCOMPARE(ExprFixture::expressions(toBroken), QStringList{"col1.x"});
    // The source keeps its own records and texts.
    QCOMPARE(ExprFixture::expressions(carried), QStringList{"col3.y + fx.blurfx1.value"});
    QCOMPARE(ExprFixture::records(top)[carried].colRefMap(), QSet<int>{2});
    QCOMPARE(f.manager()->info(nullptr).size(), ExprFixture::records(top).size());
  }
};

QTEST_MAIN(TestExpressionReferences)
#include "tst_expressionreferences.moc"
