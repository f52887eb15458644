#include "tsmartpointer.h"

#include <QtTest>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace {

std::atomic<int> g_destroyed{0};

class Counted : public TSmartObject {
public:
  ~Counted() override { ++g_destroyed; }
};

class Shape : public Counted {};
class Circle final : public Shape {};
class Square final : public Shape {};

typedef TSmartPointerT<Counted> CountedP;
typedef TSmartPointerT<Shape> ShapeP;
typedef TDerivedSmartPointerT<Circle, Shape> CircleP;

}  // namespace

class SmartPointerTest : public QObject {
  Q_OBJECT

private slots:
  void init() { g_destroyed = 0; }

  void newObjectStartsAtZeroAndFirstHandleTakesOne() {
    Counted *object = new Counted;
    QCOMPARE(object->getRefCount(), 0);
    {
      CountedP handle(object);
      QCOMPARE(object->getRefCount(), 1);
      CountedP copy(handle);
      QCOMPARE(object->getRefCount(), 2);
      QVERIFY(copy == handle);
    }
    QCOMPARE(g_destroyed.load(), 1);
  }

  void objectNeverHeldIsNotFreedByTheMechanism() {
    Counted *object = new Counted;
    object->addRef();
    object->release();  // back to 0 -> deleted
    QCOMPARE(g_destroyed.load(), 1);

    Counted *unheld = new Counted;
    QCOMPARE(unheld->getRefCount(), 0);
    QCOMPARE(g_destroyed.load(), 1);
    delete unheld;
  }

  void selfAssignmentKeepsObjectAlive() {
    CountedP handle(new Counted);
    CountedP &alias = handle;
    handle          = alias;
    QCOMPARE(handle->getRefCount(), 1);
    QCOMPARE(g_destroyed.load(), 0);

    CountedP other(handle);
    handle = other;  // same object through another handle
    QCOMPARE(handle->getRefCount(), 2);
    QCOMPARE(g_destroyed.load(), 0);
  }

  void assigningNullOverLastHandleDestroysAtOnce() {
    CountedP handle(new Counted);
    handle = CountedP();
    QCOMPARE(g_destroyed.load(), 1);
    QVERIFY(!handle);
  }

  void assignmentMovesReferences() {
    Counted *a = new Counted, *b = new Counted;
    CountedP ha(a), hb(b), keepB(b);
    ha = hb;
    QCOMPARE(g_destroyed.load(), 1);  // a had only ha
    QCOMPARE(b->getRefCount(), 3);
    QVERIFY(ha.getPointer() == b);
  }

  void emptyHandles() {
    CountedP fromNull(static_cast<Counted *>(nullptr)), byDefault;
    QVERIFY(!fromNull);
    QVERIFY(!bool(byDefault));
    QVERIFY(fromNull == byDefault);
    QVERIFY(!(fromNull != byDefault));
    CircleP fromEmptyBase{ShapeP()};
    QVERIFY(!fromEmptyBase);
  }

  void downcast_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("expectHeld");
    QTest::newRow("circle") << 0 << true;
    QTest::newRow("square") << 1 << false;
    QTest::newRow("plain shape") << 2 << false;
  }

  void downcast() {
    QFETCH(int, kind);
    QFETCH(bool, expectHeld);
    Shape *object = kind == 0 ? static_cast<Shape *>(new Circle)
                  : kind == 1 ? static_cast<Shape *>(new Square)
                              : new Shape;
    ShapeP base(object);
    {
      CircleP circle(base);
      QCOMPARE(bool(circle), expectHeld);
      QCOMPARE(object->getRefCount(), expectHeld ? 2 : 1);
      QVERIFY(base.getPointer() == object);  // source untouched
      if (expectHeld) QVERIFY(circle.getPointer() == object);
    }
    QCOMPARE(object->getRefCount(), 1);
  }

  void baseAndBackHoldSameObject() {
    Circle *object = new Circle;
    CircleP circle(object);
    {
      ShapeP base = circle;
      QCOMPARE(object->getRefCount(), 2);
      CircleP back(base);
      QCOMPARE(object->getRefCount(), 3);
      QVERIFY(back.getPointer() == object);
      QVERIFY(base == ShapeP(back));
    }
    QCOMPARE(object->getRefCount(), 1);
    QCOMPARE(g_destroyed.load(), 0);
  }

  void derivedMoveActsAsCopy() {
    CircleP source(new Circle);
    CircleP target(std::move(source));
    QVERIFY(source);
    QVERIFY(source == target);
    QCOMPARE(target->getRefCount(), 2);
  }

  void setHoldsEachObjectOnce() {
    Counted *a = new Counted, *b = new Counted;
    CountedP ha1(a), ha2(a), hb(b);
    std::set<CountedP> handles{ha1, hb, ha2, CountedP(b)};
    QCOMPARE(int(handles.size()), 2);
    QCOMPARE(ha1 < hb, a < b);
    QCOMPARE(ha1 > hb, a > b);
    QVERIFY(!(ha1 < ha2) && !(ha2 < ha1));
  }

  void concurrentCopiesDestroyExactlyOnce() {
    CountedP shared(new Counted);
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
      CountedP mine(shared);
      threads.emplace_back([mine, &go]() mutable {
        while (!go.load()) std::this_thread::yield();
        for (int i = 0; i < 20000; ++i) {
          CountedP copy(mine);
          CountedP other;
          other = copy;
          other = CountedP();
        }
        mine = CountedP();
      });
    }
    // The last reference may now be dropped on any of the threads.
    shared = CountedP();
    go     = true;
    for (auto &thread : threads) thread.join();
    QCOMPARE(g_destroyed.load(), 1);
  }
};

QTEST_GUILESS_MAIN(SmartPointerTest)
#include "tst_smartpointer.moc"
