#include "tproperty.h"

#include <QtTest>

#include <memory>

namespace {

// Writes down which overload each property reached.
class KindRecorder final : public TProperty::Visitor {
public:
  QStringList kinds;
  void visit(TDoubleProperty *) override { kinds << "double"; }
  void visit(TIntProperty *) override { kinds << "int"; }
  void visit(TBoolProperty *) override { kinds << "bool"; }
  void visit(TStringProperty *) override { kinds << "string"; }
  void visit(TEnumProperty *) override { kinds << "enum"; }
  void visit(TDoublePairProperty *) override { kinds << "doublePair"; }
  void visit(TIntPairProperty *) override { kinds << "intPair"; }
  void visit(TStyleIndexProperty *) override { kinds << "styleIndex"; }
  void visit(TPointerProperty *) override { kinds << "pointer"; }
  void visit(TColorChipProperty *) override { kinds << "colorChip"; }
  void visit(TStylusProperty *) override { kinds << "stylus"; }
  void visit(TBrushTipProperty *) override { kinds << "brushTip"; }
};

class CountingListener final : public TProperty::Listener {
public:
  int calls = 0;
  TProperty *detachFrom = nullptr;
  void onPropertyChanged() override {
    ++calls;
    if (detachFrom) detachFrom->removeListener(this);
  }
};

}  // namespace

class PropertyTest : public QObject {
  Q_OBJECT

private slots:
  void intRange_data() {
    QTest::addColumn<bool>("maxLimited");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("unlimited takes a value above max") << false << 1000 << true;
    QTest::newRow("unlimited refuses below min") << false << 0 << false;
    QTest::newRow("limited refuses above max") << true << 101 << false;
    QTest::newRow("limited takes max") << true << 100 << true;
    QTest::newRow("limited takes min") << true << 1 << true;
    QTest::newRow("limited refuses below min") << true << -5 << false;
  }
  void intRange() {
    QFETCH(bool, maxLimited);
    QFETCH(int, value);
    QFETCH(bool, accepted);
    TIntProperty p("Size", 1, 100, 50, maxLimited);
    bool thrown = false;
    try {
      p.setValue(value);
    } catch (const RangeError &) {
      thrown = true;
    }
    QCOMPARE(thrown, !accepted);
    QCOMPARE(p.getValue(), accepted ? value : 50);
    QCOMPARE(p.getRange(), TIntProperty::Range(1, 100));
  }

  void draggingFlagTakesNoPartInTheCheck() {
    TDoubleProperty p("Opacity", 0.0, 1.0, 0.5);
    QVERIFY_EXCEPTION_THROWN(p.setValue(1.5, true), RangeError);
    QCOMPARE(p.getValue(), 0.5);
    p.setValue(0.25, true);
    QCOMPARE(p.getValue(), 0.25);
  }

  void constructingOutOfRangeThrows() {
    QVERIFY_EXCEPTION_THROWN(TIntProperty("Size", 1, 10, 11), RangeError);
    TIntProperty unlimited("Size", 1, 10, 11, false);
    QCOMPARE(unlimited.getValue(), 11);
  }

  void doublePair_data() {
    QTest::addColumn<bool>("maxLimited");
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("second");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("first below min") << false << -1.0 << 5.0 << false;
    QTest::newRow("second below min") << false << 5.0 << -1.0 << false;
    QTest::newRow("limited, second above max") << true << 5.0 << 11.0 << false;
    QTest::newRow("limited, first above max") << true << 11.0 << 5.0 << false;
    QTest::newRow("unlimited, above max") << false << 5.0 << 11.0 << true;
    QTest::newRow("reversed pair kept as given") << true << 7.0 << 3.0 << true;
  }
  void doublePair() {
    QFETCH(bool, maxLimited);
    QFETCH(double, first);
    QFETCH(double, second);
    QFETCH(bool, accepted);
    TDoublePairProperty p("Size", 0, 10, 1, 2, maxLimited);
    bool thrown = false;
    try {
      p.setValue(TDoublePairProperty::Value(first, second));
    } catch (const RangeError &) {
      thrown = true;
    }
    QCOMPARE(thrown, !accepted);
    const TDoublePairProperty::Value expected =
        accepted ? TDoublePairProperty::Value(first, second) : TDoublePairProperty::Value(1, 2);
    QCOMPARE(p.getValue(), expected);
  }

  void intPairRefusesLikeDoublePair() {
    TIntPairProperty p("Range", 0, 10, 1, 2);
    QVERIFY_EXCEPTION_THROWN(p.setValue({-1, 5}), RangeError);
    QVERIFY_EXCEPTION_THROWN(p.setValue({5, 11}), RangeError);
    QCOMPARE(p.getValue(), TIntPairProperty::Value(1, 2));
    p.setValue({9, 4});
    QCOMPARE(p.getValue(), TIntPairProperty::Value(9, 4));
  }

  void enumIndexOf_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("index");
    QTest::newRow("twice: first position") << "Normal" << 0;
    QTest::newRow("single") << "Lines" << 1;
    QTest::newRow("other letter case") << "normal" << -1;
    QTest::newRow("missing") << "Areas" << -1;
    QTest::newRow("empty") << "" << -1;
  }
  void enumIndexOf() {
    QFETCH(QString, item);
    QFETCH(int, index);
    TEnumProperty p("Mode");
    for (const wchar_t *v : {L"Normal", L"Lines", L"Normal", L"Lines & Areas"}) p.addValue(v);
    QCOMPARE(p.indexOf(item.toStdWString()), index);
  }

  void enumValueAndIndex() {
    TEnumProperty empty("Mode");
    QCOMPARE(empty.getIndex(), -1);
    QVERIFY(empty.getValue().empty());
    QVERIFY_EXCEPTION_THROWN(empty.setIndex(0), RangeError);

    TEnumProperty p("Mode", {L"Lines", L"Areas", L"Lines & Areas"}, L"Areas");
    QCOMPARE(p.getIndex(), 1);
    QCOMPARE(p.getValueAsString(), std::string("Areas"));
    QVERIFY_EXCEPTION_THROWN(p.setValue(L"areas"), RangeError);
    QVERIFY_EXCEPTION_THROWN(p.setIndex(3), RangeError);
    QVERIFY_EXCEPTION_THROWN(p.setIndex(-1), RangeError);
    QCOMPARE(p.getIndex(), 1);
    p.setIndex(2);
    QVERIFY(p.getValue() == L"Lines & Areas");

    p.setItemUIName(L"Lines", "Linien");
    QCOMPARE(p.getItems()[0].UIName, QString("Linien"));
    QCOMPARE(p.getItems()[1].UIName, QString("Areas"));
    QVERIFY(p.getRange()[0] == L"Lines");
  }

  void visitorReachesEachKind() {
    int object = 0;
    TPropertyGroup g;
    g.add(new TDoubleProperty("a", 0, 1, 0));
    g.add(new TIntProperty("b", 0, 1, 0));
    g.add(new TBoolProperty("c", true));
    g.add(new TStringProperty("d", L"x"));
    g.add(new TEnumProperty("e"));
    g.add(new TDoublePairProperty("f", 0, 1, 0, 1));
    g.add(new TIntPairProperty("g", 0, 1, 0, 1));
    g.add(new TStyleIndexProperty("h", L"current"));
    g.add(new TPointerProperty("i", &object));
    g.add(new TColorChipProperty("j"));
    g.add(new TStylusProperty("k"));
    g.add(new TBrushTipProperty("l"));
    KindRecorder r;
    g.accept(r);
    QCOMPARE(r.kinds, QStringList({"double", "int", "bool", "string", "enum", "doublePair",
                                   "intPair", "styleIndex", "pointer", "colorChip", "stylus",
                                   "brushTip"}));
  }

  void groupLookup() {
    TPropertyGroup g;
    TIntProperty *size = new TIntProperty("Size", 1, 100, 10);
    TBoolProperty pressure("Pressure", true);
    g.add(size);
    g.bind(pressure);
    QCOMPARE(g.getPropertyCount(), 2);
    QCOMPARE(g.getProperty(0), size);
    QCOMPARE(g.getProperty(1), &pressure);
    QCOMPARE(g.getProperty(2), nullptr);
    QCOMPARE(g.getProperty(-1), nullptr);
    QCOMPARE(g.getProperty("Pressure"), &pressure);
    QCOMPARE(g.getProperty("Missing"), nullptr);
  }

  void groupCloneIsDeep() {
    TPropertyGroup g;
    g.add(new TIntProperty("Size", 1, 100, 10));
    g.add(new TEnumProperty("Mode", {L"A", L"B"}, L"B"));
    std::unique_ptr<TPropertyGroup> copy(g.clone());
    QCOMPARE(copy->getPropertyCount(), 2);
    auto size = dynamic_cast<TIntProperty *>(copy->getProperty("Size"));
    QVERIFY(size && size != g.getProperty("Size"));
    size->setValue(99);
    QCOMPARE(static_cast<TIntProperty *>(g.getProperty("Size"))->getValue(), 10);
    QCOMPARE(copy->getProperty("Mode")->getValueAsString(), std::string("B"));
  }

  void setPropertiesCopiesByNameAndKind() {
    TPropertyGroup dst;
    dst.add(new TIntProperty("Size", 1, 100, 10));
    dst.add(new TEnumProperty("Mode", {L"A", L"B"}, L"A"));
    dst.add(new TBoolProperty("Smooth", false));
    dst.add(new TDoubleProperty("Opacity", 0, 1, 1));
    dst.add(new TStringProperty("Name", L"old"));

    TPropertyGroup src;
    src.add(new TIntProperty("Size", 1, 1000, 500));        // outside dst's range: kept
    src.add(new TEnumProperty("Mode", {L"B", L"C"}, L"B"));  // known item: copied
    src.add(new TIntProperty("Smooth", 0, 1, 1));           // other kind: kept
    src.add(new TDoubleProperty("Opacity", 0, 1, 0.25));
    src.add(new TStringProperty("Other", L"new"));          // unknown name: ignored

    dst.setProperties(&src);
    dst.setProperties(nullptr);
    QCOMPARE(dst.getProperty("Size")->getValueAsString(), std::string("10"));
    QCOMPARE(dst.getProperty("Mode")->getValueAsString(), std::string("B"));
    QCOMPARE(dst.getProperty("Smooth")->getValueAsString(), std::string("0"));
    QCOMPARE(static_cast<TDoubleProperty *>(dst.getProperty("Opacity"))->getValue(), 0.25);
    QCOMPARE(dst.getProperty("Name")->getValueAsString(), std::string("old"));
  }

  void listeners() {
    TBoolProperty p("Snap", false);
    CountingListener once, leaving;
    p.addListener(&once);
    p.addListener(&once);
    leaving.detachFrom = &p;
    p.addListener(&leaving);
    p.notifyListeners();
    p.notifyListeners();
    QCOMPARE(once.calls, 2);
    QCOMPARE(leaving.calls, 1);

    std::unique_ptr<TProperty> clone(p.clone());
    clone->notifyListeners();
    QCOMPARE(once.calls, 2);
  }
};

QTEST_GUILESS_MAIN(PropertyTest)
#include "tst_property.moc"
