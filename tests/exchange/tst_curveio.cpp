// Curve files: the data dump a spreadsheet reads, a curve saved and loaded
// back with one undo, and a damaged file that must leave the curve alone.

#include "curveio.h"
#include "exchangefixture.h"

#include "tdoubleparam.h"
#include "tparamobserver.h"

#include "texception.h"
#include "tundo.h"

#include <sstream>

namespace {

// "frame:value frame:value" keyframes on a curve of the default value.
TDoubleParam *curveOf(const QString &keys, double defaultValue) {
  TDoubleParam *curve = new TDoubleParam(defaultValue);
  for (const QString &key : keys.split(' ', Qt::SkipEmptyParts)) {
    const QStringList parts = key.split(':');
    curve->setKeyframe(TDoubleKeyframe(parts[0].toDouble(), parts[1].toDouble()));
  }
  return curve;
}

QString keysOf(const TDoubleParam *curve) {
  QStringList out;
  for (int i = 0; i < curve->getKeyframeCount(); ++i)
    out << QString("%1:%2").arg(curve->getKeyframe(i).m_frame).arg(curve->getKeyframe(i).m_value);
  return out.join(' ');
}

}  // namespace

class TestCurveIo : public QObject {
  Q_OBJECT
  ExchangeFixture m_fixture;

  QString path(const QString &name) const { return m_fixture.dir.filePath("curves/" + name); }

private slots:
  void initTestCase() { QVERIFY(m_fixture.setUp()); }
  void init() {
    RkGui::ScriptedAnswers::clear();
    TUndoManager::manager()->reset();
  }

  // One 12-character value per frame from 0 to the last keyframe.
  void dataFile_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<double>("defaultValue");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("no keys") << "" << 12.5 << 1 << "    12.50000" << "    12.50000";
    QTest::newRow("24 frames") << "0:12.5 23:12.5" << 0.0 << 24 << "    12.50000"
                               << "    12.50000";
    QTest::newRow("half frame") << "0:0 23.5:-3.25" << 0.0 << 24 << "     0.00000" << "";
    QTest::newRow("negative") << "0:-3.25 2:-3.25" << 0.0 << 3 << "    -3.25000"
                              << "    -3.25000";
    QTest::newRow("before frame 0") << "-5:1 -3:1" << 0.0 << -2 << "" << "";
  }
  void dataFile() {
    QFETCH(QString, keys);
    QFETCH(double, defaultValue);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, last);
    TDoubleParamP curve(curveOf(keys, defaultValue));
    std::ostringstream os;
    CurveIo::writeCurveData(os, curve.getPointer(), TFilePath("/x/c.dat"), "pos");
    const QStringList lines = QString::fromStdString(os.str()).split('\n');
    QCOMPARE(lines[0], QString("# RELEASE:      5.0"));
    QCOMPARE(lines[1], QString("# FILE NAME:    /x/c.dat"));
    QVERIFY(lines[2].startsWith("# COMPOSED BY:  "));
    QVERIFY(lines[3].startsWith("# MACHINE NAME: "));
    QCOMPARE(lines[4], QString());
    QCOMPARE(lines[5], QString());
    QCOMPARE(lines[6], QString("# Dump of:     pos"));
    QCOMPARE(lines[7], QString("# Frame range: 1 %1").arg(count));
    QCOMPARE(lines[8], QString());
    const QStringList values = lines.mid(9, lines.size() - 10);
    QCOMPARE(lines.last(), QString());
    QCOMPARE(values.size(), std::max(0, count));
    for (const QString &v : values) QCOMPARE(v.size(), 12);
    if (!first.isEmpty()) QCOMPARE(values.first(), first);
    if (!last.isEmpty()) QCOMPARE(values.last(), last);
  }

  // Through the dialogs: a name without extension gets the dialog's type,
  // another extension is kept; a refused overwrite leaves the file alone.
  void exportThroughTheDialog() {
    TDoubleParamP curve(curveOf("0:1 9:10", 0));
    RkGui::ScriptedAnswers::pushText(path("dump"));
    CurveIo::exportCurve(curve.getPointer(), "x");
    QVERIFY(ExchangeFixture::readBytes(path("dump.dat")).startsWith("# RELEASE:      5.0\n"));
    RkGui::ScriptedAnswers::pushText(path("dump.txt"));
    CurveIo::exportCurve(curve.getPointer(), "x");
    QVERIFY(QFileInfo::exists(path("dump.txt")));

    ExchangeFixture::writeBytes(path("kept.dat"), "mine");
    RkGui::ScriptedAnswers::pushText(path("kept.dat"));
    RkGui::ScriptedAnswers::push(2);  // "Cancel"
    CurveIo::exportCurve(curve.getPointer(), "x");
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().contains(
        "Are you sure you want to override kept.dat?"));
    QCOMPARE(ExchangeFixture::readBytes(path("kept.dat")), QByteArray("mine"));
  }

  // Loading takes the keys but keeps the default value; one undo brings the
  // old keys back, redo the loaded ones.
  void saveLoadUndo() {
    TDoubleParamP saved(curveOf("0:1 10:5 20:-2", 3));
    RkGui::ScriptedAnswers::pushText(path("walk"));
    CurveIo::saveCurve(saved.getPointer());
    QVERIFY(QFileInfo::exists(path("walk.curve")));

    TDoubleParamP target(curveOf("4:4", 7));
    RkGui::ScriptedAnswers::pushText(path("walk.curve"));
    CurveIo::loadCurve(target.getPointer());
    QCOMPARE(keysOf(target.getPointer()), QString("0:1 10:5 20:-2"));
    QCOMPARE(target->getDefaultValue(), 7.0);
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 1);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(keysOf(target.getPointer()), QString("4:4"));
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(keysOf(target.getPointer()), QString("0:1 10:5 20:-2"));
  }

  // A load that fails, whether the file breaks off inside the curve or a
  // listener of the curve fails once it has changed, warns and leaves the
  // curve and the history as they were.
  void failedLoad_data() {
    QTest::addColumn<bool>("truncated");
    QTest::addColumn<bool>("failingListener");
    QTest::newRow("file breaks off") << true << false;
    QTest::newRow("listener fails") << false << true;
  }
  void failedLoad() {
    QFETCH(bool, truncated);
    QFETCH(bool, failingListener);
    TDoubleParamP saved(curveOf("0:1 10:5 20:-2 30:8", 3));
    RkGui::ScriptedAnswers::pushText(path("whole"));
    CurveIo::saveCurve(saved.getPointer());
    const QByteArray whole = ExchangeFixture::readBytes(path("whole.curve"));
    QVERIFY(!whole.isEmpty());
    ExchangeFixture::writeBytes(path("broken.curve"), whole.left(whole.size() * 2 / 3));

    // Throws at the first change it hears of, as a failing listener would.
    struct Failing final : TParamObserver {
      bool thrown = false;
      void onChange(const TParamChange &) override {
        if (thrown) return;
        thrown = true;
        throw TException("listener failed");
      }
    } listener;
    TDoubleParamP target(curveOf("4:4", 7));
    if (failingListener) target->addObserver(&listener);
    RkGui::ScriptedAnswers::pushText(path(truncated ? "broken.curve" : "whole.curve"));
    CurveIo::loadCurve(target.getPointer());
    target->removeObserver(&listener);
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().contains("It is not possible to load the curve."));
    QCOMPARE(keysOf(target.getPointer()), QString("4:4"));
    QCOMPARE(target->getDefaultValue(), 7.0);
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 0);
  }
};

QTEST_MAIN(TestCurveIo)
#include "tst_curveio.moc"
