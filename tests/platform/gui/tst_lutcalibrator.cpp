// The .3dl tables of the viewers' colour calibration: what a good file gives
// and why a broken one is refused.

#include "lutcalibrator.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <functional>

namespace {

// A 2-point table whose output is f of the input, levels of 0..top, blue
// changing fastest.
QByteArray table2(int top, const std::function<void(int r, int g, int b, int out[3])> &f) {
  QByteArray text = "# calibration\n0 1023\n";
  for (int r = 0; r < 2; ++r)
    for (int g = 0; g < 2; ++g)
      for (int b = 0; b < 2; ++b) {
        int out[3];
        f(r * top, g * top, b * top, out);
        text += QByteArray::number(out[0]) + " " + QByteArray::number(out[1]) + " " +
                QByteArray::number(out[2]) + "\n";
      }
  return text;
}

}  // namespace

class LutCalibratorTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  QString write(const QByteArray &text) {
    const QString path = m_dir.filePath(QString("%1.3dl").arg(QTest::currentDataTag()));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() ? path : QString();
  }

private slots:
  // The entries land red fastest, scaled by the depth the file's values
  // show or its "Mesh" line says.
  void goodTables_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<float>("scale");
    auto swap = [](int r, int g, int b, int out[3]) { out[0] = b, out[1] = r, out[2] = g; };
    QTest::newRow("10 bits") << table2(1023, swap) << 1023.0f;
    QTest::newRow("12 bits") << table2(4095, swap) << 4095.0f;
    QTest::newRow("mesh line") << "3DMESH\nMesh 1 12\n" + table2(1000, swap) << 4095.0f;
  }
  void goodTables() {
    QFETCH(QByteArray, text);
    QFETCH(float, scale);
    LutCalibrator::Table table;
    QString error;
    QVERIFY2(LutCalibrator::readTable(write(text), table, error), qPrintable(error));
    QVERIFY(error.isEmpty());
    QCOMPARE(table.m_size, 2);
    QCOMPARE(int(table.m_rgb.size()), 24);
    const float top = text.contains("Mesh") ? 1000.0f : scale;
    // Entry (r, g, b) = (1, 0, 0) is the second, red fastest: out (b, r, g).
    QCOMPARE(table.m_rgb[3 * 1 + 0], 0.0f);
    QVERIFY(std::abs(table.m_rgb[3 * 1 + 1] - top / scale) < 1e-6);
    QCOMPARE(table.m_rgb[3 * 1 + 2], 0.0f);
    // (0, 0, 1) is the fifth: blue goes to red.
    QVERIFY(std::abs(table.m_rgb[3 * 4 + 0] - top / scale) < 1e-6);
  }

  void brokenTables_data() {
    QTest::addColumn<QByteArray>("text");  // null: no file
    QTest::addColumn<QString>("reason");
    const QByteArray good = table2(1023, [](int r, int g, int b, int out[3]) {
      out[0] = r, out[1] = g, out[2] = b;
    });
    QTest::newRow("missing") << QByteArray() << "The file cannot be read";
    QTest::newRow("empty") << QByteArray("# nothing\n") << "The file holds no 3DLUT.";
    QTest::newRow("entries missing") << good.left(good.lastIndexOf("\n", good.size() - 2) + 1)
                                     << "The table has 7 entries where 2 x 2 x 2 are needed.";
    QTest::newRow("entries too many") << good + "1 2 3\n"
                                      << "The table has more entries than 2 x 2 x 2.";
    QTest::newRow("two values") << QByteArray("0 1023\n0 0\n") << "Line 2 does not hold three values.";
    QTest::newRow("not numbers") << QByteArray("0 1023\n0 x 0\n")
                                 << "Line 2 holds something other than whole numbers.";
    QTest::newRow("out of range") << QByteArray("0 1023\n0 70000 0\n")
                                  << "Line 2 holds a value out of range.";
    QTest::newRow("one input level") << QByteArray("0\n") << "Line 1 does not give the table's input levels.";
    QTest::newRow("bad mesh") << QByteArray("Mesh 4\n") << "Line 1 is not a \"Mesh\" line of two depths.";
  }
  void brokenTables() {
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);
    const QString path =
        text.isNull() ? m_dir.filePath("none.3dl") : write(text);
    LutCalibrator::Table table;
    QString error;
    QVERIFY(!LutCalibrator::readTable(path, table, error));
    QVERIFY2(error.startsWith(reason), qPrintable(error));
  }
};

QTEST_MAIN(LutCalibratorTest)
#include "tst_lutcalibrator.moc"
