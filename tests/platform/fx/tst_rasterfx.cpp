// Raster fxs computing into tiles: the default passes the first input on,
// and a set cancel flag stops a computation before it draws.

#include "trasterfx.h"
#include "trendersettings.h"

#include <QtTest>

namespace {

// Fills its tile, and tells how often it did.
class SolidFx final : public TRasterFx {
public:
  TPixel32 m_color = TPixel32::Red;
  int m_computed   = 0;

protected:
  void doCompute(TTile &tile, double, const TRenderSettings &) override {
    ++m_computed;
    if (TRaster32P ras = tile.getRaster()) ras->fill(m_color);
  }
  bool doGetBBox(double, TRectD &bbox, const TRenderSettings &) override {
    bbox = TRectD(-2, -1, 2, 1);
    return true;
  }
};

// An fx with one input and no drawing of its own.
class PlainFx final : public TRasterFx {
  TRasterFxPort m_input;

public:
  PlainFx() { addInputPort("Source", m_input); }
  TRasterFxPort &input() { return m_input; }
};

}  // namespace

class RasterFxTest : public QObject {
  Q_OBJECT

private slots:
  void firstInputPassedOn_data() {
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("canceled");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("connected") << true << false << true;
    QTest::newRow("no input") << false << false << false;
    QTest::newRow("canceled") << true << true << false;
  }

  void firstInputPassedOn() {
    QFETCH(bool, connected);
    QFETCH(bool, canceled);
    QFETCH(bool, drawn);
    TFxP solidHolder(new SolidFx());
    SolidFx *solid = static_cast<SolidFx *>(solidHolder.getPointer());
    TFxP plainHolder(new PlainFx());
    PlainFx *plain = static_cast<PlainFx *>(plainHolder.getPointer());
    if (connected) plain->input().setFx(solid);
    TRenderSettings info;
    int cancel        = canceled ? 1 : 0;
    info.m_isCanceled = &cancel;
    TRaster32P ras(3, 2);
    ras->clear();
    TTile tile(ras, TPointD(-1.5, -1));
    plain->compute(tile, 0, info);
    QCOMPARE(solid->m_computed, drawn ? 1 : 0);
    QCOMPARE(ras->pixels(1)[2], drawn ? TPixel32::Red : TPixel32::Transparent);
    TRectD box;
    QCOMPARE(plain->getBBox(0, box, info), connected);
    if (connected) QCOMPARE(box, TRectD(-2, -1, 2, 1));
  }
};

QTEST_GUILESS_MAIN(RasterFxTest)
#include "tst_rasterfx.moc"
