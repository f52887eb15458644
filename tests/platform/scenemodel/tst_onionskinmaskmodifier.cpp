// Clicks and drags over the onion-skin dots: a click toggles the mark of a
// row and a drag paints that same state over the rows it passes.

#include "onionskinmaskmodifier.h"

#include <QtTest>

namespace {

// "f" for fixed rows, "m" and "d" for offsets: "f2 f3 m-1".
OnionSkinMask maskFromText(const QString &text, bool relativeMode) {
  OnionSkinMask mask;
  mask.setRelativeFrameMode(relativeMode);
  for (const QString &item : text.split(' ', Qt::SkipEmptyParts)) {
    const int n = item.mid(1).toInt();
    if (item[0] == 'f') mask.setFos(n, true);
    if (item[0] == 'm') mask.setMos(n, true);
    if (item[0] == 'd') mask.setDos(n, true);
  }
  return mask;
}

QString maskText(const OnionSkinMask &mask) {
  QStringList items;
  for (int i = 0; i < mask.getFosCount(); ++i) items << QString("f%1").arg(mask.getFos(i));
  for (int i = 0; i < mask.getMosCount(); ++i) items << QString("m%1").arg(mask.getMos(i));
  for (int i = 0; i < mask.getDosCount(); ++i) items << QString("d%1").arg(mask.getDos(i));
  return items.join(' ');
}

}  // namespace

class TestOnionSkinMaskModifier : public QObject {
  Q_OBJECT

private slots:
  // The current row is 5. Rows are visited in order: click, drags, release.
  void gesture_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("relativeMode");
    QTest::addColumn<bool>("isFixed");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QString>("after");
    const QList<int> click7 = {7, 7};
    QTest::newRow("fixed click on") << "" << true << true << click7 << "f7";
    QTest::newRow("fixed click off") << "f7 f9" << true << true << click7 << "f9";
    QTest::newRow("fixed drag paints on") << "" << true << true << QList<int>{7, 8, 10}
                                          << "f7 f8 f9 f10";
    QTest::newRow("fixed drag paints off") << "f6 f7 f8 f9" << true << true
                                           << QList<int>{8, 6, 6} << "f9";
    QTest::newRow("drag above row 0 stops at 0") << "" << true << true << QList<int>{1, -3, -3}
                                                 << "f0 f1";
    QTest::newRow("relative is an offset") << "" << true << false << QList<int>{7, 8, 8}
                                           << "m2 m3";
    QTest::newRow("relative paint skips the current row")
        << "" << true << false << QList<int>{3, 7, 7} << "m-2 m-1 m1 m2";
    QTest::newRow("relative click on the current row does nothing")
        << "m1" << true << false << QList<int>{5, 8, 8} << "m1";
    QTest::newRow("relative-drawing marks are offsets too")
        << "d-3" << false << false << QList<int>{2, 4, 4} << "";
    QTest::newRow("relative-drawing paint skips the current row")
        << "" << false << false << QList<int>{4, 7, 7} << "d-1 d1 d2";
    QTest::newRow("fixed marks leave relative ones") << "m1" << true << true << click7
                                                     << "f7 m1";
  }
  void gesture() {
    QFETCH(QString, before);
    QFETCH(bool, relativeMode);
    QFETCH(bool, isFixed);
    QFETCH(QList<int>, rows);
    QFETCH(QString, after);
    OnionSkinMaskModifier modifier(maskFromText(before, relativeMode), 5);
    modifier.click(rows.first(), isFixed);
    for (int i = 1; i + 1 < rows.size(); ++i) modifier.drag(rows[i]);
    modifier.release(rows.last());
    QCOMPARE(maskText(modifier.getMask()), after);
  }

  // A drag after the release paints nothing until the next click.
  void releaseEndsTheGesture() {
    OnionSkinMaskModifier modifier(OnionSkinMask(), 0);
    modifier.click(2, true);
    modifier.release(3);
    modifier.drag(6);
    QCOMPARE(maskText(modifier.getMask()), QString("f2 f3"));
  }
};

QTEST_GUILESS_MAIN(TestOnionSkinMaskModifier)
#include "tst_onionskinmaskmodifier.moc"
