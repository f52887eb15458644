// Onion-skin fades: addressed by mark, automatic for new marks, and the
// frames a mask shows around the current row with their fades resolved.

#include "onionskinmask.h"
#include "preferences.h"
#include "xsheettext.h"

#include <QtTest>

namespace {

QString rowsText(const std::vector<std::pair<int, double>> &rows) {
  QStringList items;
  for (const auto &row : rows) items << QString("%1:%2").arg(row.first).arg(row.second);
  return items.join(' ');
}

}  // namespace

class TestOnionSkinFades : public QObject {
  Q_OBJECT

private slots:
  void init() { Preferences::instance()->setValue(onionPaperThickness, 50, false); }

  // A new mark is automatic; fades follow the mark, not its place in the
  // list; a frame that is no mark is neither read nor written.
  void fadesByMark() {
    OnionSkinMask mask;
    mask.setFos(9, true);
    mask.setFos(3, true);
    QCOMPARE(mask.getFosOpacity(3), OnionSkinMask::AutoFade);
    mask.setFosOpacity(9, 0.5);
    mask.setFos(1, true);
    QCOMPARE(mask.getFosOpacity(9), 0.5);
    QCOMPARE(mask.getFosOpacity(1), -1.0);
    mask.setFosOpacity(4, 0.2);
    QVERIFY(!mask.isFos(4));
    QCOMPARE(mask.getFosOpacity(4), -1.0);

    mask.setMos(-2, true);
    mask.setMosOpacity(-2, 0.3);
    mask.setDos(-2, true);
    QCOMPARE(mask.getMosOpacity(-2), 0.3);
    QCOMPARE(mask.getDosOpacity(-2), -1.0);
    mask.setRelativeFrameMode(false);
    mask.setRosOpacity(-2, 0.7);
    QCOMPARE(mask.getDosOpacity(-2), 0.7);
    QCOMPARE(mask.getMosOpacity(-2), 0.3);
  }

  // Farther ghosts are fainter, both ways alike, never invisible; no paper
  // thickness shows every ghost opaque.
  void automaticFade() {
    QVERIFY(OnionSkinMask::getOnionSkinFade(0) > 0.0);
    QVERIFY(OnionSkinMask::getOnionSkinFade(1) > OnionSkinMask::getOnionSkinFade(0));
    QVERIFY(OnionSkinMask::getOnionSkinFade(3) > OnionSkinMask::getOnionSkinFade(2));
    QCOMPARE(OnionSkinMask::getOnionSkinFade(-2), OnionSkinMask::getOnionSkinFade(2));
    QVERIFY(OnionSkinMask::getOnionSkinFade(1000) < 1.0);
    Preferences::instance()->setValue(onionPaperThickness, 0, false);
    QCOMPARE(OnionSkinMask::getOnionSkinFade(5), 0.0);
  }

  void all_data() {
    QTest::addColumn<bool>("everyFrame");
    QTest::addColumn<bool>("frameMode");
    QTest::addColumn<QString>("expected");
    const double f0 = 0.15, f1 = 1 - 0.85 * 0.85, f2 = 1 - 0.85 * 0.85 * 0.85;
    // Column: A1 A1 A2 A3 A3 A3 A4 ., current row 4; marks: fixed 0 (own
    // fade 0.4) and 7, relative -2, -1, +1 (own fade 0.1).
    QTest::newRow("frames, every frame")
        << true << true
        << QString("0:0.4 2:%1 3:%2 5:0.1 7:%1").arg(f2).arg(f1);
    QTest::newRow("frames, distance 0")
        << false << true << QString("0:0.4 2:%1 3:%1 5:0.1 7:%1").arg(f0);
    // By drawings: -2 is A1 (row 0, the fixed mark keeps its fade), -1 is
    // A2 at row 2, +1 is A4 at row 6.
    QTest::newRow("drawings, every frame")
        << true << false << QString("0:0.4 2:%1 6:0.1 7:%2").arg(f1).arg(f2);
  }
  void all() {
    QFETCH(bool, everyFrame);
    QFETCH(bool, frameMode);
    QFETCH(QString, expected);
    TXsheetP xsh(new TXsheet);
    XsheetText text;
    text.set(xsh.getPointer(), 0, "A1 A1 A2 A3 A3 A3 A4 .");
    OnionSkinMask mask;
    mask.setIsEveryFrame(everyFrame);
    mask.setRelativeFrameMode(frameMode);
    mask.setFos(0, true);
    mask.setFosOpacity(0, 0.4);
    mask.setFos(7, true);
    for (int r : {-2, -1, 1}) {
      mask.setMos(r, true);
      mask.setDos(r, true);
    }
    mask.setMosOpacity(1, 0.1);
    mask.setDosOpacity(1, 0.1);
    std::vector<std::pair<int, double>> rows{{99, 0.0}};
    mask.getAll(4, rows, xsh.getPointer(), 0);
    QCOMPARE(rowsText(rows), expected);
  }
};

QTEST_GUILESS_MAIN(TestOnionSkinFades)
#include "tst_onionskinfades.moc"
