#include "tunit.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

class UnitTest : public QObject {
  Q_OBJECT

private slots:
  void simpleConverter_data() {
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("converted");
    QTest::newRow("inch to cm") << 2.54 << 0.0 << 1.0 << 2.54;
    QTest::newRow("with offset") << 1.8 << 32.0 << 100.0 << 212.0;
    QTest::newRow("negative") << 25.4 << 0.0 << -0.5 << -12.7;
  }
  void simpleConverter() {
    QFETCH(double, factor);
    QFETCH(double, offset);
    QFETCH(double, value);
    QFETCH(double, converted);
    TSimpleUnitConverter c(factor, offset);
    QCOMPARE(c.convertTo(value), converted);
    QCOMPARE(c.convertFrom(c.convertTo(value)), value);
    std::unique_ptr<TUnitConverter> clone(c.clone());
    QCOMPARE(clone->convertTo(value), converted);
  }

  void measures_data() {
    QTest::addColumn<QString>("measure");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("mainValue");
    QTest::addColumn<double>("shown");
    QTest::newRow("length.x in cm") << "length.x" << "cm" << 1.0 << 2.54;
    QTest::newRow("camera.lx in mm") << "camera.lx" << "mm" << 2.0 << 50.8;
    QTest::newRow("camera.lx in pixels") << "camera.lx" << "pixel" << 16.0 << 1920.0;
    QTest::newRow("level.ly in pixels") << "level.ly" << "px" << 9.0 << 1080.0;
    QTest::newRow("canvas.lx in fields") << "canvas.lx" << "field" << 12.0 << 12.0;
    QTest::newRow("camera.ly in fields") << "camera.ly" << "fld" << 9.0 << 12.0;
    QTest::newRow("length.y in inches") << "length.y" << "inch" << 3.0 << 3.0;
    QTest::newRow("percentage") << "percentage" << "%" << 1.0 << 100.0;
  }
  void measures() {
    QFETCH(QString, measure);
    QFETCH(QString, unit);
    QFETCH(double, mainValue);
    QFETCH(double, shown);
    TMeasure *m = TMeasureManager::instance()->get(measure.toStdString());
    QVERIFY(m);
    QCOMPARE(QString::fromStdString(m->getName()), measure);
    const TUnit *u = m->getUnit(unit.toStdWString());
    QVERIFY(u);
    QCOMPARE(u->convertTo(mainValue), shown);
    QCOMPARE(u->convertFrom(shown), mainValue);
  }

  // A vertical field follows the scene's field guide; horizontal ones do not.
  void verticalFieldsFollowTheFieldGuide() {
    const TUnit *y = TMeasureManager::instance()->get("camera.ly")->getUnit(L"fld");
    const TUnit *x = TMeasureManager::instance()->get("camera.lx")->getUnit(L"fld");
    QCOMPARE(UnitParameters::getFieldGuideAspectRatio(), 4.0 / 3.0);
    UnitParameters::setFieldGuideAspectRatio(16.0 / 9.0);
    QCOMPARE(y->convertTo(9.0), 16.0);
    QCOMPARE(y->convertFrom(16.0), 9.0);
    QCOMPARE(x->convertTo(9.0), 9.0);
    // A copy of the measure follows too.
    TMeasure copy(*TMeasureManager::instance()->get("length.y"));
    QCOMPARE(copy.getUnit(L"field")->convertTo(9.0), 16.0);
    UnitParameters::setFieldGuideAspectRatio(0);
    QCOMPARE(UnitParameters::getFieldGuideAspectRatio(), 16.0 / 9.0);
    UnitParameters::setFieldGuideAspectRatio(4.0 / 3.0);
    QCOMPARE(y->convertTo(9.0), 12.0);
  }

  // Pixels are dots of whatever the getter says is the current camera, on
  // the measure's axis; no getter, or a camera of no size, gives the
  // standard dpi.
  void pixelsFollowTheDpiGetter_data() {
    QTest::addColumn<bool>("installed");
    QTest::addColumn<double>("dpiX");
    QTest::addColumn<double>("dpiY");
    QTest::addColumn<double>("pixelsX");  // of 2 inches
    QTest::addColumn<double>("pixelsY");
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("no getter") << false << 0.0 << 0.0 << 240.0 << 240.0;
    QTest::newRow("72 dpi") << true << 72.0 << 72.0 << 144.0 << 144.0;
    QTest::newRow("72 x 96 dpi") << true << 72.0 << 96.0 << 144.0 << 192.0;
    QTest::newRow("no size") << true << 0.0 << 0.0 << 240.0 << 240.0;
    QTest::newRow("infinite, negative") << true << inf << -50.0 << 240.0 << 240.0;
    QTest::newRow("not a number") << true << std::nan("") << 300.0 << 240.0 << 600.0;
  }
  void pixelsFollowTheDpiGetter() {
    QFETCH(bool, installed);
    QFETCH(double, dpiX);
    QFETCH(double, dpiY);
    QFETCH(double, pixelsX);
    QFETCH(double, pixelsY);
    if (installed)
      UnitParameters::setCurrentDpiGetter([=] { return std::make_pair(dpiX, dpiY); });
    TMeasureManager *mm = TMeasureManager::instance();
    const TMeasure copy(*mm->get("camera.ly"));
    const struct {
      const TUnit *unit;
      double pixels;
    } checks[] = {{mm->get("length")->getUnit(L"px"), pixelsX},
                  {mm->get("camera.lx")->getUnit(L"pixel"), pixelsX},
                  {mm->get("level.ly")->getUnit(L"pixel"), pixelsY},
                  {copy.getUnit(L"px"), pixelsY}};
    for (const auto &check : checks) {
      QCOMPARE(check.unit->convertTo(2), check.pixels);
      QCOMPARE(check.unit->convertFrom(check.pixels), 2.0);
    }
    UnitParameters::setCurrentDpiGetter(nullptr);
    QCOMPARE(UnitParameters::getCurrentDpi(),
             std::make_pair(kUnitStandardDpi, kUnitStandardDpi));
  }

  void unknownNames() {
    QCOMPARE(TMeasureManager::instance()->get("length.z"), nullptr);
    TMeasure *m = TMeasureManager::instance()->get("length.x");
    QCOMPARE(m->getUnit(L"furlong"), nullptr);
    QCOMPARE(m->getUnit(L"in"), m->getUnit(L"inch"));
    QCOMPARE(m->getMainUnit(), m->getUnit(L"inch"));
  }

  void percentageShowsPercent() {
    TMeasure *m = TMeasureManager::instance()->get("percentage");
    QVERIFY(m->getCurrentUnit()->getDefaultExtension() == L"%");
  }

  void currentUnitOnlyFromTheMeasure() {
    TMeasure *x = TMeasureManager::instance()->get("length.x");
    TMeasure *y = TMeasureManager::instance()->get("length.y");
    TMeasure copy(*x);
    QVERIFY(copy.setCurrentUnit(L"cm"));
    QVERIFY(!copy.setCurrentUnit(y->getUnit(L"mm")));
    QVERIFY(!copy.setCurrentUnit(L"furlong"));
    QVERIFY(copy.getCurrentUnit()->getDefaultExtension() == L"cm");
    // The copy has units of its own.
    QVERIFY(copy.getUnit(L"cm") != x->getUnit(L"cm"));
    QVERIFY(x->getCurrentUnit() == x->getMainUnit());
  }

  void unitWithTakenExtensionIsRefused() {
    TMeasure m("test.length", new TUnit(L"inch"));
    QVERIFY(m.add(new TUnit(L"cm", new TSimpleUnitConverter(2.54))));
    TUnit *other = new TUnit(L"centimetre", new TSimpleUnitConverter(2.54));
    other->addExtension(L"cm");
    QVERIFY(!m.add(other));
    QCOMPARE(m.getUnit(L"centimetre"), nullptr);
    QCOMPARE(m.getUnit(L"cm")->convertTo(1), 2.54);
  }

  void addedMeasuresAndCameraSize() {
    TMeasureManager *mm = TMeasureManager::instance();
    QCOMPARE(mm->getCameraSize(), 0.0);
    double width = 16;
    mm->addCameraMeasures([&width] { return width; });
    QCOMPARE(mm->getCameraSize(), 16.0);
    width = 10;
    QCOMPARE(mm->getCameraSize(), 10.0);
    mm->addCameraMeasures(nullptr);

    static TMeasure custom("test.custom", new TUnit(L"u"));
    mm->add(&custom);
    QCOMPARE(mm->get("test.custom"), &custom);
  }
};

QTEST_GUILESS_MAIN(UnitTest)
#include "tst_unit.moc"
