#include <QFont>
#include <QFontMetrics>
#include <QtTest>

#include "elidetext.h"

class TestElideText : public QObject {
  Q_OBJECT

  QFont m_font;

private slots:
  void initTestCase() { m_font.setPixelSize(12); }

  // width is given as the advance of a sample text plus extra pixels, so the
  // cases hold whatever font the machine has.
  void cutsAtTheLastCharacterThatFits_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("widthOf");
    QTest::addColumn<int>("extra");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fits exactly") << "Background" << "Background" << 0 << "Background";
    QTest::newRow("one pixel short") << "Background" << "Background" << -1 << "Backgrou~";
    QTest::newRow("room for three") << "Background" << "Bac~" << 0 << "Bac~";
    QTest::newRow("just under four") << "Background" << "Back~" << -1 << "Bac~";
    QTest::newRow("marker only") << "Background" << "~" << 0 << "~";
    QTest::newRow("not even the marker") << "Background" << "~" << -1 << "";
    QTest::newRow("empty text") << "" << "" << 0 << "";
    // A letter outside the basic plane is two code units: never split.
    QTest::newRow("surrogate pair")
        << QString("ab") + QString::fromUcs4(U"\U0001D49C") + "cd"
        << QString("ab") + QString::fromUcs4(U"\U0001D49C") + "~" << 0
        << QString("ab") + QString::fromUcs4(U"\U0001D49C") + "~";
  }
  void cutsAtTheLastCharacterThatFits() {
    QFETCH(QString, text);
    QFETCH(QString, widthOf);
    QFETCH(int, extra);
    QFETCH(QString, expected);
    const QFontMetrics fm(m_font);
    const int width = fm.horizontalAdvance(widthOf) + extra;
    const QString elided = elideText(text, fm, width, "~");
    QCOMPARE(elided, expected);
    QVERIFY(fm.horizontalAdvance(elided) <= width);
  }

  // At every width the kept part is a prefix that ends between characters.
  void neverEndsInsideACharacter() {
    const QFontMetrics fm(m_font);
    const QString text = QString("ab") + QString::fromUcs4(U"\U0001D49C") + "cd";
    for (int width = 0; width <= fm.horizontalAdvance(text); ++width) {
      const QString elided = elideText(text, fm, width, "~");
      if (elided == text || elided.isEmpty()) continue;
      const QString kept = elided.chopped(1);
      QVERIFY(text.startsWith(kept));
      QVERIFY(kept.isEmpty() || !kept.back().isHighSurrogate());
    }
  }
};

QTEST_MAIN(TestElideText)
#include "tst_elidetext.moc"
