#include "tdoubleparam.h"
#include "texception.h"
#include "tstream.h"

#include <QtTest>

namespace {

void compareKeyframes(const TDoubleKeyframe &a, const TDoubleKeyframe &b) {
  QCOMPARE(int(a.m_type), int(b.m_type));
  QCOMPARE(int(a.m_prevType), int(b.m_prevType));
  QCOMPARE(a.m_frame, b.m_frame);
  QCOMPARE(a.m_value, b.m_value);
  QCOMPARE(a.m_isKeyframe, b.m_isKeyframe);
  QCOMPARE(a.m_step, b.m_step);
  QVERIFY(a.m_speedIn == b.m_speedIn);
  QVERIFY(a.m_speedOut == b.m_speedOut);
  QCOMPARE(a.m_linkedHandles, b.m_linkedHandles);
  QCOMPARE(a.m_expressionText, b.m_expressionText);
  QCOMPARE(a.m_fileParams.m_path.getQString(), b.m_fileParams.m_path.getQString());
  QCOMPARE(a.m_fileParams.m_fieldIndex, b.m_fileParams.m_fieldIndex);
  QCOMPARE(a.m_unitName, b.m_unitName);
  QCOMPARE(a.m_similarShapeOffset, b.m_similarShapeOffset);
}

}  // namespace

class CurveFileTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

private slots:
  void everyKeyframeAndTheDefaultSurvive() {
    TDoubleParam curve(12.5);
    TDoubleKeyframe k0(0, 1.0);
    k0.m_type = TDoubleKeyframe::SpeedInOut;
    k0.m_speedOut = TPointD(3, -0.5);
    k0.m_linkedHandles = false;
    TDoubleKeyframe k1(10.5, -2.0 / 3.0);
    k1.m_type = TDoubleKeyframe::Expression;
    k1.m_expressionText = "frame * 2; // \"x\"\nnext line";
    k1.m_step = 2;
    TDoubleKeyframe k2(24, 100);
    k2.m_type = TDoubleKeyframe::File;
    k2.m_fileParams.m_path = TFilePath(QString("/data/a curve;1.dat"));
    k2.m_fileParams.m_fieldIndex = 3;
    k2.m_unitName = "inch";
    k2.m_similarShapeOffset = 0.25;
    curve.setKeyframes({k2, k0, k1});

    const TFilePath file(m_dir.filePath("move.curve"));
    {
      TOStream os(file, false);
      curve.saveData(os);
      os.close();
    }
    TDoubleParam loaded(0);
    TIStream is(file);
    QVERIFY(bool(is));
    loaded.loadData(is);
    QCOMPARE(loaded.getDefaultValue(), 12.5);
    QCOMPARE(loaded.getKeyframeCount(), 3);
    for (int i = 0; i < 3; ++i) compareKeyframes(loaded.getKeyframe(i), curve.getKeyframe(i));
  }

  void damagedCurveLeavesTheParameterAlone_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("unknown type")
        << QByteArray("<default>1</default><keyframes><keyframe><type>42</type></keyframe>"
                      "</keyframes>");
    QTest::newRow("frame not finite")
        << QByteArray("<default>1</default><keyframes><keyframe><frame>inf</frame></keyframe>"
                      "</keyframes>");
    QTest::newRow("step zero")
        << QByteArray("<default>1</default><keyframes><keyframe><step>0</step></keyframe>"
                      "</keyframes>");
    QTest::newRow("truncated")
        << QByteArray("<default>1</default><keyframes><keyframe><frame>3</frame>");
  }
  void damagedCurveLeavesTheParameterAlone() {
    QFETCH(QByteArray, text);
    text = "<quilbostream>" + text;
    if (!text.endsWith("<frame>3</frame>")) text += "</quilbostream>";
    TDoubleParam curve(7);
    curve.setValue(5, 50);
    QBuffer in(&text);
    in.open(QIODevice::ReadOnly);
    TIStream is(&in);
    QVERIFY_EXCEPTION_THROWN(curve.loadData(is), TException);
    QCOMPARE(curve.getDefaultValue(), 7.0);
    QCOMPARE(curve.getKeyframeCount(), 1);
    QCOMPARE(curve.getValue(5), 50.0);
  }
};

QTEST_GUILESS_MAIN(CurveFileTest)
#include "tst_curvefile.moc"
