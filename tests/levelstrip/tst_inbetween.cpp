// Inbetweening in the level strip: the frames between two vector keys become
// tweens of them (by their positions in the level), hooks follow, one undo
// step gives back the very drawings and hooks.

#include "cellfixture.h"
#include "drawingfixture.h"

#include "filmstripcommand.h"
#include "hookset.h"
#include "tinbetween.h"
#include "tlevelset.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QMap>

#include <algorithm>
#include <cmath>
#include <vector>

Q_DECLARE_METATYPE(FilmstripCmd::InbetweenInterpolation)

namespace {

TFrameId fid(const QString &text) {
  int digits = 0;
  while (digits < text.size() && text[digits].isDigit()) ++digits;
  return TFrameId(text.left(digits).toInt(), text.mid(digits));
}

}  // namespace

class InbetweenTest : public QObject {
  Q_OBJECT

  CellFixture f;
  TXshSimpleLevel *m_level = nullptr;

  // A vector level "A" of the cast with one flat drawing per frame id, told
  // apart by its height.
  TXshSimpleLevel *makeLevel(const QMap<QString, double> &heights, int type = PLI_XSHLEVEL) {
    TXshSimpleLevel *sl = f.m_scene->createNewLevel(type, L"A")->getSimpleLevel();
    for (const TFrameId &old : sl->getFids()) sl->eraseFrame(old);
    for (auto it = heights.cbegin(); it != heights.cend(); ++it)
      sl->setFrame(fid(it.key()), type == PLI_XSHLEVEL ? TImageP(flatDrawing(it.value()))
                                                       : sl->createEmptyFrame());
    sl->setDirtyFlag(false);
    return sl;
  }

  QString heights() const {
    QStringList out;
    for (const TFrameId &id : m_level->getFids()) {
      const double h = heightOf(m_level->getFrame(id, false));
      out << QString::number(id.getNumber()) + id.getLetter() + "=" +
                 (std::isnan(h) ? QString("-") : QString::number(h, 'f', 1));
    }
    return out.join(' ');
  }

  std::vector<TImage *> images() const {
    std::vector<TImage *> out;
    for (const TFrameId &id : m_level->getFids())
      out.push_back(m_level->getFrame(id, false).getPointer());
    return out;
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() { f.newScene(); }
  void cleanupTestCase() { f.cleanupProgram(); }

  // The parameter follows the frames' positions between the keys; every
  // kind reaches the engine; undo gives back the very drawings, redo the
  // tweens again.
  void tweensBetweenKeys_data() {
    QTest::addColumn<QString>("frames");  // id=height, blank-separated
    QTest::addColumn<QString>("key0");
    QTest::addColumn<QString>("key1");
    QTest::addColumn<FilmstripCmd::InbetweenInterpolation>("kind");
    QTest::addColumn<QString>("kindName");
    QTest::addColumn<QList<double>>("t");  // linear parameter of each frame between the keys
    QTest::newRow("keys 1 and 5, linear")
        << "1=0 2=7 3=7 4=7 5=40" << "1" << "5" << FilmstripCmd::II_Linear
        << "Linear Interpolation" << QList<double>{0.25, 0.5, 0.75};
    QTest::newRow("frames 1, 2, 5, 9: by position, not number")
        << "1=0 2=7 5=7 9=30" << "1" << "9" << FilmstripCmd::II_Linear << "Linear Interpolation"
        << QList<double>{1.0 / 3, 2.0 / 3};
    QTest::newRow("ease in") << "1=0 2=7 3=7 4=7 5=40" << "1" << "5" << FilmstripCmd::II_EaseIn
                             << "Ease In Interpolation" << QList<double>{0.25, 0.5, 0.75};
    QTest::newRow("ease out") << "1=0 2=7 3=7 4=7 5=40" << "1" << "5"
                              << FilmstripCmd::II_EaseOut << "Ease Out Interpolation"
                              << QList<double>{0.25, 0.5, 0.75};
    QTest::newRow("ease in/out") << "1=0 2=7 3=7 4=7 5=40" << "1" << "5"
                                 << FilmstripCmd::II_EaseInOut << "Ease In-Out Interpolation"
                                 << QList<double>{0.25, 0.5, 0.75};
    QTest::newRow("letters: keys 2a and 4, frames 3 and 3b between")
        << "1=5 2=5 2a=0 3=7 3b=7 4=30" << "2a" << "4" << FilmstripCmd::II_Linear
        << "Linear Interpolation" << QList<double>{1.0 / 3, 2.0 / 3};
  }
  void tweensBetweenKeys() {
    QFETCH(QString, frames);
    QFETCH(QString, key0);
    QFETCH(QString, key1);
    QFETCH(FilmstripCmd::InbetweenInterpolation, kind);
    QFETCH(QString, kindName);
    QFETCH(QList<double>, t);

    QMap<QString, double> drawing;
    for (const QString &pair : frames.split(' '))
      drawing[pair.section('=', 0, 0)] = pair.section('=', 1).toDouble();
    m_level = makeLevel(drawing);
    const std::vector<TFrameId> ids = m_level->getFids();
    const auto first = std::find(ids.begin(), ids.end(), fid(key0)) - ids.begin();
    const std::vector<TImage *> before = images();
    const QString beforeText           = heights();
    const double h0 = drawing[key0], h1 = drawing[key1];

    FilmstripCmd::inbetween(m_level, fid(key0), fid(key1), kind);

    QCOMPARE(f.historyCount(), 1);
    QCOMPARE(f.lastHistoryText(), "Inbetween  : Level A,  " + kindName);
    QCOMPARE(TUndoManager::manager()->getUndoItem(1)->getHistoryType(), 14);
    QVERIFY(m_level->getDirtyFlag());
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
    for (int j = 0; j < t.size(); ++j) {
      const double s = TInbetween::interpolation(t[j], TInbetween::TweenAlgorithm(int(kind)));
      const TFrameId between = ids[size_t(first + 1 + j)];
      QVERIFY2(std::abs(heightOf(m_level->getFrame(between, false)) - (h0 + s * (h1 - h0))) < 1e-6,
               qPrintable(heights()));
    }
    // The keys and the frames outside them keep their drawings.
    const std::vector<TImage *> after = images();
    for (size_t i = 0; i < ids.size(); ++i)
      if (int(i) <= first || int(i) > first + t.size()) QCOMPARE(after[i], before[i]);
    const QString done = heights();

    QVERIFY(TUndoManager::manager()->undo());
    QVERIFY(images() == before);
    QCOMPARE(heights(), beforeText);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(heights(), done);
  }

  // An eased kind really differs from the linear one, so the table above
  // shows that the kind reaches the engine.
  void easedKindsDiffer() {
    for (auto kind : {TInbetween::EaseInInterpolation, TInbetween::EaseOutInterpolation})
      QVERIFY(std::abs(TInbetween::interpolation(0.25, kind) - 0.25) > 1e-3);
  }

  // Nothing to fill: the level stays as it is; the record is still added and
  // its undo sets the same drawings back, raster ones too (not empty frames
  // in their place). A read-only level is not touched and nothing is
  // recorded.
  void nothingToFill_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("key0");
    QTest::addColumn<QString>("key1");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("records");
    QTest::newRow("adjacent keys") << int(PLI_XSHLEVEL) << "1" << "2" << false << 1;
    QTest::newRow("a key the level lacks") << int(PLI_XSHLEVEL) << "1" << "7" << false << 1;
    QTest::newRow("raster keys") << int(OVL_XSHLEVEL) << "1" << "4" << false << 1;
    QTest::newRow("read-only level") << int(PLI_XSHLEVEL) << "1" << "4" << true << 0;
  }
  void nothingToFill() {
    QFETCH(int, type);
    QFETCH(QString, key0);
    QFETCH(QString, key1);
    QFETCH(bool, readOnly);
    QFETCH(int, records);
    m_level = makeLevel({{"1", 0}, {"2", 5}, {"3", 6}, {"4", 30}}, type);
    m_level->setIsReadOnly(readOnly);
    const std::vector<TImage *> before = images();

    FilmstripCmd::inbetween(m_level, fid(key0), fid(key1), FilmstripCmd::II_Linear);

    QVERIFY(images() == before);
    QVERIFY(!m_level->getDirtyFlag());
    QCOMPARE(f.historyCount(), records);
    if (records) {
      QVERIFY(TUndoManager::manager()->undo());
      QVERIFY(images() == before);
    }
  }

  // Hooks move with the tweens, A and B points alike; an empty hook stays
  // empty; undo gives back the hooks exactly.
  void hooksFollow() {
    m_level = makeLevel({{"1", 0}, {"2", 9}, {"3", 20}});
    HookSet *hooks = m_level->getHookSet();
    Hook *hook     = hooks->addHook();
    hook->setAPos(fid("1"), TPointD(0, 0));
    hook->setAPos(fid("3"), TPointD(10, 20));
    hook->setBPos(fid("1"), TPointD(-4, 2));
    hook->setBPos(fid("3"), TPointD(4, 6));
    Hook *empty = hooks->addHook();

    FilmstripCmd::inbetween(m_level, fid("1"), fid("3"), FilmstripCmd::II_Linear);

    QCOMPARE(hook->getAPos(fid("2")), TPointD(5, 10));
    QCOMPARE(hook->getBPos(fid("2")), TPointD(0, 4));
    QVERIFY(hooks->getHook(empty->getId())->isEmpty());

    QVERIFY(TUndoManager::manager()->undo());
    // Frame 2 has no position of its own again: it shows frame 1's.
    Hook *restored = m_level->getHookSet()->getHook(0);
    QCOMPARE(restored->getAPos(fid("2")), TPointD(0, 0));
    QCOMPARE(restored->getBPos(fid("2")), TPointD(-4, 2));
    QCOMPARE(restored->getAPos(fid("3")), TPointD(10, 20));

    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(m_level->getHookSet()->getHook(0)->getAPos(fid("2")), TPointD(5, 10));
  }

  // Keys 3a and 6 with a frame 3 in the level: the record keeps 3 as well
  // (its number is in the span), but its redo tweens from the key 3a again,
  // never over it.
  void redoKeepsLetteredKey() {
    m_level = makeLevel({{"1", 0}, {"3", 100}, {"3a", 30}, {"4", 7}, {"5", 7}, {"6", 60}});
    TImage *key3a = m_level->getFrame(fid("3a"), false).getPointer();
    TImage *frame3 = m_level->getFrame(fid("3"), false).getPointer();

    FilmstripCmd::inbetween(m_level, fid("3a"), fid("6"), FilmstripCmd::II_Linear);
    const QString done = heights();
    QCOMPARE(done, QString("1=0.0 3=100.0 3a=30.0 4=40.0 5=50.0 6=60.0"));

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(heights(), QString("1=0.0 3=100.0 3a=30.0 4=7.0 5=7.0 6=60.0"));
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(heights(), done);
    QCOMPARE(m_level->getFrame(fid("3a"), false).getPointer(), key3a);
    QCOMPARE(m_level->getFrame(fid("3"), false).getPointer(), frame3);
  }
};

QTEST_MAIN(InbetweenTest)
#include "tst_inbetween.moc"
