// Copies of effects and linked effects.

#include "trasterfx.h"

#include <QtTest>

namespace {

class CloneBlurFx final : public TRasterFx {
public:
  TRasterFxPort m_input;
  CloneBlurFx() { addInputPort("Source", m_input); }

protected:
  TFx *create() const override { return new CloneBlurFx(); }
};

// A kind that cannot be copied.
class CloneFixedFx final : public TRasterFx {};

}  // namespace

class TestFxClone : public QObject {
  Q_OBJECT

private slots:
  // A shallow copy keeps name and id and takes no input; a deep one copies
  // the inputs too. A kind without copies gives null.
  void cloneCopiesKindNameAndInputs_data() {
    QTest::addColumn<bool>("recursive");
    QTest::newRow("shallow") << false;
    QTest::newRow("recursive") << true;
  }
  void cloneCopiesKindNameAndInputs() {
    QFETCH(bool, recursive);
    TFxP source(new CloneBlurFx()), blur(new CloneBlurFx());
    source->setName(L"Src");
    blur->setName(L"Blur");
    blur->setFxId(L"blurFx1");
    static_cast<CloneBlurFx *>(blur.getPointer())->m_input.setFx(source.getPointer());

    TFxP copy(blur->clone(recursive));
    QVERIFY(dynamic_cast<CloneBlurFx *>(copy.getPointer()));
    QVERIFY(copy != blur);
    QVERIFY(copy->getName() == L"Blur");
    QVERIFY(copy->getFxId() == L"blurFx1");
    TFx *input = copy->getInputPort(0)->getFx();
    if (!recursive) {
      QVERIFY(!input);
    } else {
      QVERIFY(input && input != source.getPointer());
      QVERIFY(input->getName() == L"Src");
    }
    QCOMPARE(source->getOutputConnectionCount(), 1);

    TFxP fixed(new CloneFixedFx());
    QVERIFY(!fixed->clone(false));
  }

  // Linking joins groups; unlinking takes one out and leaves the rest
  // linked; a dying fx leaves its group.
  void linkedGroups() {
    TFxP a(new CloneBlurFx()), b(new CloneBlurFx()), c(new CloneBlurFx());
    QVERIFY(a->getLinkedFx() == a.getPointer());
    a->linkParams(b.getPointer());
    a->linkParams(b.getPointer());  // twice is once
    QVERIFY(a->getLinkedFx() == b.getPointer());
    QVERIFY(b->getLinkedFx() == a.getPointer());
    c->linkParams(b.getPointer());
    std::set<TFx *> ring;
    TFx *fx = a.getPointer();
    do {
      ring.insert(fx);
      fx = fx->getLinkedFx();
    } while (fx != a.getPointer());
    QCOMPARE(int(ring.size()), 3);

    b->unlinkParams();
    QVERIFY(b->getLinkedFx() == b.getPointer());
    QVERIFY(a->getLinkedFx() == c.getPointer());
    QVERIFY(c->getLinkedFx() == a.getPointer());
    c = TFxP();
    QVERIFY(a->getLinkedFx() == a.getPointer());
  }
};

QTEST_GUILESS_MAIN(TestFxClone)
#include "tst_fxclone.moc"
