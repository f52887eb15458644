// Stage positions reach level tools in the level's pixels: the dpi scale.

#include "levelproperties.h"
#include "toolsapp.h"
#include "toolutils.h"

#include <QtTest>

class ToolDpiScaleTest : public QObject {
  Q_OBJECT

private slots:
  void dpiScale_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("dpiX");
    QTest::addColumn<double>("dpiY");
    QTest::addColumn<double>("scaleX");
    QTest::addColumn<double>("scaleY");
    QTest::newRow("raster at the stage dpi") << int(OVL_XSHLEVEL) << 120.0 << 120.0 << 1.0 << 1.0;
    QTest::newRow("raster at 240 dpi") << int(OVL_XSHLEVEL) << 240.0 << 240.0 << 0.5 << 0.5;
    QTest::newRow("uneven dpi") << int(KVX_XSHLEVEL) << 60.0 << 240.0 << 2.0 << 0.5;
    QTest::newRow("vector ignores dpi") << int(PLI_XSHLEVEL) << 240.0 << 240.0 << 1.0 << 1.0;
    QTest::newRow("no dpi") << int(OVL_XSHLEVEL) << 0.0 << 0.0 << 1.0 << 1.0;
    QTest::newRow("negative dpi") << int(OVL_XSHLEVEL) << -50.0 << 120.0 << 1.0 << 1.0;
  }
  void dpiScale() {
    QFETCH(int, type);
    QFETCH(double, dpiX);
    QFETCH(double, dpiY);
    QFETCH(double, scaleX);
    QFETCH(double, scaleY);
    ToolsApp app;
    TXshSimpleLevel *sl = app.addLevel(type, {1});
    sl->getProperties()->setDpiPolicy(LevelOptions::DP_CustomDpi);
    sl->getProperties()->setDpi(TPointD(dpiX, dpiY));
    const TPointD scale = getCurrentDpiScale(sl, TFrameId(1));
    QCOMPARE(scale.x, scaleX);
    QCOMPARE(scale.y, scaleY);
    QCOMPARE(getCurrentDpiScale(nullptr, TFrameId(1)).x, 1.0);
  }
};

QTEST_MAIN(ToolDpiScaleTest)
#include "tst_tooldpiscale.moc"
