// Editing one key of an animatable double, with and without a history record.

#include "keyframesetter.h"
#include "tdoubleparam.h"
#include "tparamobserver.h"
#include "tundo.h"

#include <QtTest>

namespace {

class SetterObserver final : public TParamObserver {
public:
  int m_keyframeChanges = 0;
  void onChange(const TParamChange &change) override { m_keyframeChanges += change.m_keyframeChanged; }
};

}  // namespace

class KeyframeSetterTest : public QObject {
  Q_OBJECT

  static int history() { return TUndoManager::manager()->getHistoryCount(); }

private slots:
  void init() { TUndoManager::manager()->reset(); }
  void cleanupTestCase() { TUndoManager::manager()->reset(); }

  void setStep_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("undo");
    QTest::addColumn<int>("stepAfter");  // of the key at frame 10
    QTest::addColumn<int>("records");
    QTest::newRow("with undo") << 1 << 3 << true << 3 << 1;
    QTest::newRow("without undo") << 1 << 3 << false << 3 << 0;
    QTest::newRow("the same step") << 1 << 1 << true << 1 << 0;
    QTest::newRow("a step below 1") << 1 << 0 << true << 1 << 0;
    QTest::newRow("no such key") << 3 << 3 << true << 1 << 0;
    QTest::newRow("no key at all") << -1 << 3 << true << 1 << 0;
  }
  void setStep() {
    QFETCH(int, index);
    QFETCH(int, step);
    QFETCH(bool, undo);
    QFETCH(int, stepAfter);
    QFETCH(int, records);
    TDoubleParamP param(new TDoubleParam());
    param->setValue(0, 1);
    param->setValue(10, 5);
    param->setValue(20, 9);
    { KeyframeSetter(param.getPointer(), index, undo).setStep(step); }
    QCOMPARE(param->getKeyframeAt(10).m_step, stepAfter);
    QCOMPARE(param->getKeyframeAt(0).m_step, 1);
    QCOMPARE(history(), records);
    if (!records) return;

    // The key's segment shows one value per step frames.
    QCOMPARE(param->getValue(11), param->getValue(10));
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(param->getKeyframeAt(10).m_step, 1);
    QCOMPARE(param->getKeyframeCount(), 3);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(param->getKeyframeAt(10).m_step, stepAfter);
  }

  // Several changes through one setter are one step.
  void oneSetterOneRecord() {
    TDoubleParamP param(new TDoubleParam());
    param->setValue(0, 1);
    param->setValue(10, 5);
    {
      KeyframeSetter setter(param.getPointer(), 0);
      setter.setStep(2);
      setter.setStep(4);
    }
    QCOMPARE(history(), 1);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(param->getKeyframeAt(0).m_step, 1);
  }

  // Expression and similar-shape keys: observers hear of the edit, of its
  // undo and redo; writing what is there already changes and records nothing.
  void expressionKeys_data() {
    QTest::addColumn<bool>("similarShape");
    QTest::newRow("expression") << false;
    QTest::newRow("similar shape") << true;
  }
  void expressionKeys() {
    QFETCH(bool, similarShape);
    TDoubleParamP param(new TDoubleParam());
    param->setValue(0, 1);
    param->setValue(10, 5);
    SetterObserver observer;
    param->addObserver(&observer);
    auto write = [&](const std::string &text) {
      KeyframeSetter setter(param.getPointer(), 0);
      if (similarShape)
        setter.setSimilarShape(text, 2);
      else
        setter.setExpression(text);
    };
    write("col1.x");
    const TDoubleKeyframe::Type type =
        similarShape ? TDoubleKeyframe::SimilarShape : TDoubleKeyframe::Expression;
    QCOMPARE(param->getKeyframe(0).m_type, type);
    QCOMPARE(param->getKeyframe(0).m_expressionText, std::string("col1.x"));
    QCOMPARE(param->getKeyframe(1).m_prevType, type);
    QCOMPARE(observer.m_keyframeChanges, 1);
    QCOMPARE(history(), 1);
    QCOMPARE(TUndoManager::manager()->getUndoItem(1)->getHistoryString(), QString("Change Keyframe at Frame 1"));

    write("col1.x");
    QCOMPARE(observer.m_keyframeChanges, 1);
    QCOMPARE(history(), 1);

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(param->getKeyframe(0).m_type, TDoubleKeyframe::Linear);
    QCOMPARE(param->getKeyframe(1).m_prevType, TDoubleKeyframe::Linear);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(param->getKeyframe(0).m_expressionText, std::string("col1.x"));
    QCOMPARE(observer.m_keyframeChanges, 3);
    param->removeObserver(&observer);
  }
};

QTEST_GUILESS_MAIN(KeyframeSetterTest)
#include "tst_keyframesetter.moc"
