// Curves whose segments compute their own values: expressions over other
// curves, data files and similar shapes, with what a failing segment gives.

#include "tdoubleparam.h"
#include "texpression.h"
#include "tmessagerepository.h"
#include "tunit.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <vector>

namespace {

// Columns 1..count, each channel a curve of its own that reads its names
// here.
class SegmentGrammar final : public TExpressionGrammar {
public:
  std::vector<TDoubleParamP> m_x, m_y;

  explicit SegmentGrammar(int count) {
    for (int c = 0; c < count; ++c) {
      m_x.push_back(new TDoubleParam());
      m_y.push_back(new TDoubleParam());
      m_x.back()->setName("col" + std::to_string(c + 1) + ".x");
      m_y.back()->setName("col" + std::to_string(c + 1) + ".y");
      m_x.back()->setGrammar(this);
      m_y.back()->setGrammar(this);
    }
  }
  TDoubleParam *getObjectChannel(ObjectKind kind, int index, int channel) const override {
    if (kind != ColumnObject || index >= int(m_x.size())) return nullptr;
    if (channel == 1) return m_x[size_t(index)].getPointer();
    if (channel == 2) return m_y[size_t(index)].getPointer();
    return nullptr;
  }
  TDoubleParam *x(int column) const { return m_x[size_t(column - 1)].getPointer(); }
  TDoubleParam *y(int column) const { return m_y[size_t(column - 1)].getPointer(); }
};

TDoubleKeyframe segmentKey(double frame, double value, TDoubleKeyframe::Type type,
                    const std::string &text = std::string()) {
  TDoubleKeyframe k(frame, value);
  k.m_type           = type;
  k.m_expressionText = text;
  return k;
}

// The messages posted since the last call.
QStringList segmentMessages() {
  QStringList texts;
  for (const auto &message : TMessageRepository::instance()->getMessages())
    texts << message.second;
  TMessageRepository::instance()->clear();
  return texts;
}

}  // namespace

class CurveSegmentsTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

private slots:
  void init() { segmentMessages(); }

  // The keys beside an expression take the values it reaches there.
  void expressionSegment_data() {
    QTest::addColumn<double>("frame");
    QTest::addColumn<double>("value");
    QTest::newRow("before the first key") << -3.0 << 2.0;
    QTest::newRow("first key") << 0.0 << 2.0;
    QTest::newRow("inside") << 4.0 << 10.0;
    QTest::newRow("between frames") << 4.5 << 11.0;
    QTest::newRow("the linear segment starts where it ended") << 10.0 << 22.0;
    QTest::newRow("half way down") << 15.0 << 11.0;
    QTest::newRow("after the last key") << 30.0 << 0.0;
  }
  void expressionSegment() {
    QFETCH(double, frame);
    QFETCH(double, value);
    SegmentGrammar grammar(1);
    TDoubleParam *curve = grammar.x(1);
    curve->setKeyframes({segmentKey(0, 50, TDoubleKeyframe::Expression, "frame * 2"),
                         segmentKey(10, 100, TDoubleKeyframe::Linear), segmentKey(20, 0, TDoubleKeyframe::Linear)});
    QCOMPARE(curve->getValue(frame), value);
    QVERIFY(segmentMessages().isEmpty());
  }

  // Values are read and given in the units the measures show, or the one
  // the key names.
  void units() {
    SegmentGrammar grammar(2);
    TDoubleParam *x1 = grammar.x(1), *x2 = grammar.x(2);
    x1->setMeasureName("length.x");
    x2->setMeasureName("length.x");
    TMeasure *measure = x1->getMeasure();
    QVERIFY(measure);
    const TUnit *shown = measure->getCurrentUnit();
    QVERIFY(measure->setCurrentUnit(L"mm"));
    x2->setDefaultValue(2);  // inches: 50.8 mm
    TDoubleKeyframe k = segmentKey(0, 0, TDoubleKeyframe::Expression, "col2.x + frame");
    x1->setKeyframes({k, segmentKey(10, 0, TDoubleKeyframe::Linear)});
    const double mmValue = x1->getValue(1);
    k.m_unitName         = "px";
    x1->setKeyframes({k, segmentKey(10, 0, TDoubleKeyframe::Linear)});
    const double pxValue = x1->getValue(1);
    measure->setCurrentUnit(shown);
    QVERIFY(std::abs(mmValue - (50.8 + 2) / 25.4) < 1e-9);
    QVERIFY(std::abs(pxValue - (50.8 + 2) / 120) < 1e-9);
  }

  // Curves that read each other, directly or around a circle, keep their
  // keys' values and say so once; so does a text that does not parse.
  void failuresKeepTheKeyValue_data() {
    QTest::addColumn<QString>("text1");
    QTest::addColumn<QString>("text2");
    QTest::addColumn<double>("value1");
    QTest::addColumn<QString>("why");
    QTest::newRow("itself") << "col1.x(frame - 1) + 1" << "3" << 7.0
                            << "It reads itself through the curves it refers to.";
    QTest::newRow("a circle") << "col2.x + 1" << "col1.x * 2" << 7.0
                              << "It reads itself through the curves it refers to.";
    QTest::newRow("does not parse") << "col2.x +" << "3" << 7.0 << "The expression ends too soon.";
    QTest::newRow("no such curve") << "col5.x" << "3" << 7.0
                                   << "\"col5.x\" names no curve of this scene.";
  }
  void failuresKeepTheKeyValue() {
    QFETCH(QString, text1);
    QFETCH(QString, text2);
    QFETCH(double, value1);
    QFETCH(QString, why);
    SegmentGrammar grammar(2);
    grammar.x(1)->setKeyframes({segmentKey(0, value1, TDoubleKeyframe::Expression, text1.toStdString()),
                                segmentKey(10, 0, TDoubleKeyframe::Linear)});
    grammar.x(2)->setKeyframes({segmentKey(0, 9, TDoubleKeyframe::Expression, text2.toStdString()),
                                segmentKey(10, 0, TDoubleKeyframe::Linear)});
    for (int frame = 0; frame < 10; ++frame) QCOMPARE(grammar.x(1)->getValue(frame), value1);
    const QStringList messages = segmentMessages();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].startsWith("The curve \"col1.x\" cannot compute its expression \"" +
                                    text1 + "\" at frame 1") &&
                 messages[0].endsWith(why),
             qPrintable(messages[0]));
  }

  // A long chain of curves is cut where it gets too deep, without harm.
  void longChains() {
    SegmentGrammar grammar(200);
    for (int c = 1; c < 200; ++c)
      grammar.x(c)->setKeyframes(
          {segmentKey(0, 1000, TDoubleKeyframe::Expression, "col" + std::to_string(c + 1) + ".x + 1"),
           segmentKey(10, 0, TDoubleKeyframe::Linear)});
    grammar.x(200)->setDefaultValue(0);
    const double value = grammar.x(1)->getValue(3);
    QVERIFY2(value > 1000 && value < 1200, QByteArray::number(value));
    const QStringList messages = segmentMessages();
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].endsWith("It reads a chain of too many curves."));
    // A chain short enough is followed to its end.
    QCOMPARE(grammar.x(150)->getValue(3), 50.0);
  }

  void fileSegment_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<double>("frame");
    QTest::addColumn<double>("value");
    QTest::newRow("first line") << 0 << 0.0 << 1.5;
    QTest::newRow("a later line") << 0 << 2.0 << 4.0;
    QTest::newRow("between lines") << 0 << 2.5 << 5.0;
    QTest::newRow("past the last line") << 0 << 8.0 << 8.0;
    QTest::newRow("second field") << 1 << 3.0 << -3.0;
  }
  void fileSegment() {
    QFETCH(int, field);
    QFETCH(double, frame);
    QFETCH(double, value);
    const QString path = m_dir.filePath("data.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("# Dump of: something\n\n   1.5 0\n 2,-1\n4;-2\n6\t-3\n8 -4\n");
    file.close();
    TDoubleParam curve;
    TDoubleKeyframe k               = segmentKey(0, 99, TDoubleKeyframe::File);
    k.m_fileParams.m_path          = TFilePath(path);
    k.m_fileParams.m_fieldIndex    = field;
    curve.setKeyframes({k, segmentKey(10, 0, TDoubleKeyframe::Linear)});
    QCOMPARE(curve.getValue(frame), value);
    QVERIFY(segmentMessages().isEmpty());
  }

  void brokenFiles_data() {
    QTest::addColumn<QByteArray>("content");  // no file when null
    QTest::addColumn<QString>("why");
    QTest::newRow("missing") << QByteArray() << "The data file does not exist.";
    QTest::newRow("only a header") << QByteArray("# nothing\n\n") << "The data file holds no frame.";
    QTest::newRow("no such field") << QByteArray("1 2\n3\n")
                                   << "Frame 2 of the data file has no number in field 2.";
    QTest::newRow("not a number") << QByteArray("1 2\n3 x\n")
                                  << "Frame 2 of the data file has no number in field 2.";
  }
  void brokenFiles() {
    QFETCH(QByteArray, content);
    QFETCH(QString, why);
    const QString path = m_dir.filePath(QString("broken_%1.txt").arg(QTest::currentDataTag()));
    if (!content.isNull()) {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(content);
    }
    TDoubleParam curve;
    curve.setName("level");
    TDoubleKeyframe k            = segmentKey(0, 99, TDoubleKeyframe::File);
    k.m_fileParams.m_path       = TFilePath(path);
    k.m_fileParams.m_fieldIndex = 1;
    curve.setKeyframes({k, segmentKey(10, 0, TDoubleKeyframe::Linear)});
    for (int frame = 1; frame < 5; ++frame) QCOMPARE(curve.getValue(frame), 99.0);
    const QStringList messages = segmentMessages();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].startsWith("The curve \"level\" cannot compute its data file") &&
                 messages[0].endsWith(why),
             qPrintable(messages[0]));
  }

  // The segment runs from key to key along the course of the reference,
  // read offset frames later.
  void similarShape_data() {
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("frame");
    QTest::addColumn<double>("value");
    // The reference is (frame + 1)^2: 1 at key 0, 121 at key 10.
    QTest::newRow("start") << 0.0 << 0.0 << 5.0;
    QTest::newRow("inside") << 0.0 << 4.0 << 5 + 24 * 20 / 120.0;
    QTest::newRow("end") << 0.0 << 10.0 << 25.0;
    // Offset by 2: 9 at key 0, 169 at key 10.
    QTest::newRow("offset") << 2.0 << 4.0 << 5 + (49 - 9) * 20 / 160.0;
  }
  void similarShape() {
    QFETCH(double, offset);
    QFETCH(double, frame);
    QFETCH(double, value);
    SegmentGrammar grammar(2);
    grammar.y(1)->setKeyframes({segmentKey(0, 0, TDoubleKeyframe::Expression, "frame * frame"),
                                segmentKey(100, 0, TDoubleKeyframe::Linear)});
    TDoubleKeyframe k         = segmentKey(0, 5, TDoubleKeyframe::SimilarShape, "col1.y");
    k.m_similarShapeOffset    = offset;
    grammar.x(1)->setKeyframes({k, segmentKey(10, 25, TDoubleKeyframe::Linear)});
    QVERIFY(std::abs(grammar.x(1)->getValue(frame) - value) < 1e-9);
    QVERIFY(segmentMessages().isEmpty());
  }

  // A step holds each computed value.
  void steppedExpression() {
    TDoubleParam curve;
    TDoubleKeyframe k = segmentKey(0, 0, TDoubleKeyframe::Expression, "frame");
    k.m_step          = 3;
    curve.setKeyframes({k, segmentKey(10, 0, TDoubleKeyframe::Linear)});
    QCOMPARE(curve.getValue(0), 1.0);
    QCOMPARE(curve.getValue(2), 1.0);
    QCOMPARE(curve.getValue(3), 4.0);
    QCOMPARE(curve.getValue(5), 4.0);
  }
};

QTEST_GUILESS_MAIN(CurveSegmentsTest)
#include "tst_curvesegments.moc"
