// Observers of a curve hear of every edit once, keyframe edits marked as such,
// and of the curve's end.

#include "tdoubleparam.h"
#include "tparamobserver.h"

#include <QtTest>

#include <functional>

namespace {

class ObserverLog final : public TParamObserver {
public:
  std::vector<bool> m_keyframeChanged;
  TParam *m_destroyed = nullptr;
  TParam *m_last      = nullptr;
  void onChange(const TParamChange &change) override {
    QVERIFY(!change.m_dragging);
    m_keyframeChanged.push_back(change.m_keyframeChanged);
    m_last = change.m_param;
  }
  void onParamDestroyed(TParam *param) override { m_destroyed = param; }
};

typedef std::function<void(TDoubleParam &)> ObserverEdit;

}  // namespace

Q_DECLARE_METATYPE(ObserverEdit)

class ExpressionObserversTest : public QObject {
  Q_OBJECT

private slots:
  void everyEditTells_data() {
    QTest::addColumn<ObserverEdit>("edit");
    QTest::addColumn<int>("notices");  // -1: one notice, default value only
    auto row = [](const char *name, ObserverEdit edit, int notices) {
      QTest::newRow(name) << edit << notices;
    };
    row("set a keyframe", [](TDoubleParam &p) { p.setKeyframe(TDoubleKeyframe(5, 1)); }, 1);
    row("set a value on a key", [](TDoubleParam &p) { p.setValue(10, 7); }, 1);
    row("set a value between keys", [](TDoubleParam &p) { p.setValue(15, 7); }, 1);
    row("delete a keyframe", [](TDoubleParam &p) { p.deleteKeyframe(10); }, 1);
    row("delete where there is none", [](TDoubleParam &p) { p.deleteKeyframe(11); }, 0);
    row("slide", [](TDoubleParam &p) { QVERIFY(p.slideKeyframe(10, 12)); }, 1);
    row("refused slide", [](TDoubleParam &p) { QVERIFY(!p.slideKeyframe(10, 25)); }, 0);
    row("shift", [](TDoubleParam &p) { QVERIFY(p.shiftKeyframes(10, 3)); }, 1);
    row("refused shift", [](TDoubleParam &p) { QVERIFY(!p.shiftKeyframes(10, -15)); }, 0);
    row("set keyframes", [](TDoubleParam &p) { p.setKeyframes({TDoubleKeyframe(1, 1)}); }, 1);
    row("assign keyframes", [](TDoubleParam &p) { p.assignKeyframes(p.getKeyframes()); }, 1);
    row("clear keyframes", [](TDoubleParam &p) { p.clearKeyframes(); }, 1);
    row("copy", [](TDoubleParam &p) { p.copy(TDoubleParam(3)); }, 1);
    row("assign values", [](TDoubleParam &p) { p.assignValues(TDoubleParamP(new TDoubleParam(3)).getPointer()); }, 1);
    row("default value", [](TDoubleParam &p) { p.setDefaultValue(4); }, -1);
  }
  void everyEditTells() {
    QFETCH(ObserverEdit, edit);
    QFETCH(int, notices);
    TDoubleParamP param(new TDoubleParam());
    param->setValue(0, 1);
    param->setValue(10, 5);
    param->setValue(20, 9);
    ObserverLog log;
    param->addObserver(&log);
    edit(*param);
    if (notices < 0) {
      QCOMPARE(log.m_keyframeChanged, std::vector<bool>{false});
    } else {
      QCOMPARE(int(log.m_keyframeChanged.size()), notices);
      for (bool changed : log.m_keyframeChanged) QVERIFY(changed);
    }
    if (notices) QVERIFY(log.m_last == param.getPointer());

    // Once removed, it hears nothing more.
    param->removeObserver(&log);
    param->setValue(30, 1);
    QCOMPARE(int(log.m_keyframeChanged.size()), std::abs(notices));
  }

  void endIsTold() {
    ObserverLog log;
    TParam *address = nullptr;
    {
      TDoubleParamP param(new TDoubleParam());
      address = param.getPointer();
      param->addObserver(&log);
    }
    QVERIFY(log.m_destroyed == address);
  }
};

QTEST_GUILESS_MAIN(ExpressionObserversTest)
#include "tst_expressionobservers.moc"
