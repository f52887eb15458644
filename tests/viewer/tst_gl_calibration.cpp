// The viewer drawn through the colour calibration table of its monitor: a
// good .3dl changes what shows, a broken one is refused and changes nothing.

#include "scenepaintfixture.h"

#include "lutcalibrator.h"
#include "lutmanager.h"

#include <QFile>

class TestGlCalibration : public QObject {
  Q_OBJECT

  ScenePaintFixture f;

  QString writeTable(const QString &name, const QByteArray &text) {
    const QString path = f.m_profile.filePath(name);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() ? path : QString();
  }

  // The viewer opened with calibration on and the table at path for this
  // monitor.
  SceneViewer *openCalibrated(const QString &path) {
    Preferences *prefs = Preferences::instance();
    prefs->setColorCalibrationLutPath(LutManager::instance()->getMonitorName(), path);
    prefs->setValue(colorCalibrationEnabled, true, false);
    return f.openIdentityViewer();
  }

private slots:
  void initTestCase() { f.initPaintProgram(); }
  void cleanupTestCase() { f.cleanupPaintProgram(); }
  void init() {
    f.newScene();
    f.makeCurrent();
  }
  void cleanup() {
    f.closeViewer();
    Preferences::instance()->setValue(colorCalibrationEnabled, false, false);
  }

  // A table that turns every colour into its opposite (12-bit levels, blue
  // changing fastest): the background shows inverted.
  void aGoodTableChangesWhatShows() {
    QByteArray text = "3DMESH\nMesh 1 12\n0 1023\n";
    for (int r = 0; r < 2; ++r)
      for (int g = 0; g < 2; ++g)
        for (int b = 0; b < 2; ++b)
          text += QByteArray::number(4095 * (1 - r)) + " " + QByteArray::number(4095 * (1 - g)) +
                  " " + QByteArray::number(4095 * (1 - b)) + "\n";
    SceneViewer *viewer = openCalibrated(writeTable("invert.3dl", text));
    QVERIFY(viewer);
    QVERIFY(viewer->m_lutCalibrator);
    QVERIFY2(viewer->m_lutCalibrator->isValid(),
             qPrintable(viewer->m_lutCalibrator->getError()));
    const QImage image = viewer->grabFramebuffer();
    const QColor expected(255 - f.m_bg.red(), 255 - f.m_bg.green(), 255 - f.m_bg.blue());
    for (const QPointF &at : {QPointF(0, 150), QPointF(-210, 0)})
      QVERIFY2(f.near(f.atStage(image, at.x(), at.y()), expected, 3),
               f.describe(f.atStage(image, at.x(), at.y())));
  }

  // A table with a line of two values is refused, with its reason; the
  // viewer draws as without calibration.
  void aBrokenTableIsRefused() {
    SceneViewer *viewer = openCalibrated(writeTable("broken.3dl", "0 1023\n0 0\n"));
    QVERIFY(viewer);
    QVERIFY(viewer->m_lutCalibrator);
    QVERIFY(viewer->m_lutCalibrator->isInitialized());
    QVERIFY(!viewer->m_lutCalibrator->isValid());
    QCOMPARE(viewer->m_lutCalibrator->getError(), QString("Line 2 does not hold three values."));
    QCOMPARE(LutManager::instance()->getError(), QString("Line 2 does not hold three values."));
    const QImage image = viewer->grabFramebuffer();
    QVERIFY2(f.near(f.atStage(image, 0, 150), f.m_bg), f.describe(f.atStage(image, 0, 150)));
  }
};

QTEST_MAIN(TestGlCalibration)
#include "tst_gl_calibration.moc"
