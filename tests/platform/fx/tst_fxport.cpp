#include "tfxpair.h"
#include "trasterfx.h"
#include "trasterfxrenderdata.h"
#include "trendersettings.h"

#include <QtTest>

#include <string>
#include <vector>

namespace {

std::vector<std::string> destroyedFxs;

class ProbeRasterFx final : public TRasterFx {
  std::string m_tag;

public:
  explicit ProbeRasterFx(const std::string &tag = std::string()) : m_tag(tag) {}
  ~ProbeRasterFx() override { destroyedFxs.push_back(m_tag); }
};

// Any fx that does not compute rasters (a vector fx, say).
class ProbePlainFx final : public TFx {};

class ProbeRenderData final : public TRasterFxRenderData {};

}  // namespace

class TestFxPort : public QObject {
  Q_OBJECT

private slots:
  void init() { destroyedFxs.clear(); }

  void connectingAddsAReferenceAndAnOutputConnection() {
    TRasterFxP fx(new ProbeRasterFx);
    {
      TRasterFxPort port;
      port.setFx(fx.getPointer());
      QCOMPARE(fx->getRefCount(), 2);
      QCOMPARE(port.getFx(), static_cast<TFx *>(fx.getPointer()));
      QCOMPARE(fx->getOutputConnectionCount(), 1);
      QCOMPARE(fx->getOutputConnection(0), static_cast<TFxPort *>(&port));
    }
    // The dying port disconnects and releases.
    QCOMPARE(fx->getRefCount(), 1);
    QCOMPARE(fx->getOutputConnectionCount(), 0);
  }

  void connectingNullDisconnectsAndReleases() {
    TRasterFxPort port;
    {
      TRasterFxP fx(new ProbeRasterFx("only"));
      port.setFx(fx.getPointer());
    }
    QVERIFY(destroyedFxs.empty());
    TFx *held = port.getFx();
    QCOMPARE(held->getRefCount(), 1);
    QCOMPARE(held->getOutputConnectionCount(), 1);
    port.setFx(nullptr);
    QVERIFY(!port.getFx());
    QCOMPARE(destroyedFxs, std::vector<std::string>{"only"});
  }

  void reconnectingMovesTheReference() {
    TRasterFxP a(new ProbeRasterFx), b(new ProbeRasterFx);
    TRasterFxPort port;
    port.setFx(a.getPointer());
    port.setFx(b.getPointer());
    QCOMPARE(a->getRefCount(), 1);
    QCOMPARE(a->getOutputConnectionCount(), 0);
    QCOMPARE(b->getRefCount(), 2);
    QCOMPARE(b->getOutputConnectionCount(), 1);
    // Connecting the same fx again keeps one reference and one connection.
    port.setFx(b.getPointer());
    QCOMPARE(b->getRefCount(), 2);
    QCOMPARE(b->getOutputConnectionCount(), 1);
  }

  void aNonRasterFxIsRefused() {
    TRasterFxP former(new ProbeRasterFx);
    TFxP plain(new ProbePlainFx);
    TRasterFxPort port;
    port.setFx(former.getPointer());

    bool thrown = false;
    try {
      port.setFx(plain.getPointer());
    } catch (const TException &e) {
      thrown = true;
      QCOMPARE(QString::fromStdWString(e.getMessage()), QString("Fx: port type mismatch"));
    }
    QVERIFY(thrown);
    QCOMPARE(port.getFx(), static_cast<TFx *>(former.getPointer()));
    QCOMPARE(former->getRefCount(), 2);
    QCOMPARE(former->getOutputConnectionCount(), 0);
    QCOMPARE(plain->getRefCount(), 1);
    QCOMPARE(plain->getOutputConnectionCount(), 0);
  }

  void rasterHandleDowncastIsTested() {
    ProbePlainFx *plain = new ProbePlainFx;
    // Built from a raw pointer of another kind: empty, and the uncounted fx survives.
    TRasterFxP fromRaw(static_cast<TFx *>(plain));
    QVERIFY(!fromRaw);
    QCOMPARE(plain->getRefCount(), 0);
    TFxP base(plain);
    QVERIFY(!TRasterFxP(base));
    QCOMPARE(plain->getRefCount(), 1);

    TFxP raster(new ProbeRasterFx);
    TRasterFxP cast(raster);
    QVERIFY(cast);
    QCOMPARE(raster->getRefCount(), 2);
  }

  void inputPortsAreRegisteredByName() {
    TRasterFxP owner(new ProbeRasterFx);
    TRasterFxPort source, matte;
    QVERIFY(owner->addInputPort("Source", source));
    QVERIFY(owner->addInputPort("Matte", matte));
    QVERIFY(!owner->addInputPort("Source", matte));
    QCOMPARE(owner->getInputPortCount(), 2);
    QCOMPARE(owner->getInputPort("Matte"), static_cast<TFxPort *>(&matte));
    QCOMPARE(owner->getInputPortName(0), std::string("Source"));
    QCOMPARE(source.getOwnerFx(), static_cast<TFx *>(owner.getPointer()));
    QVERIFY(!owner->getInputPort(2));
    QVERIFY(!owner->dynamicPortGroup(0));
    QVERIFY(!owner->getXsheetPort());
  }

  void pairReleasesBThenA() {
    {
      TFxPair pair(TRasterFxP(new ProbeRasterFx("A")), TRasterFxP(new ProbeRasterFx("B")));
      QVERIFY(destroyedFxs.empty());
    }
    QCOMPARE(destroyedFxs, (std::vector<std::string>{"B", "A"}));
  }

  void renderSettingsCopyTakesReferences() {
    TRenderSettings rs;
    rs.m_mark = TRaster32P(4, 4);
    rs.m_data.push_back(new ProbeRenderData);
    rs.m_data.push_back(new ProbeRenderData);
    QCOMPARE(rs.m_mark->getRefCount(), 1);
    {
      TRenderSettings copy(rs);
      QCOMPARE(rs.m_mark->getRefCount(), 2);
      QCOMPARE(rs.m_data[0]->getRefCount(), 2);
      QCOMPARE(rs.m_data[1]->getRefCount(), 2);
      QVERIFY(copy == rs);
    }
    QCOMPARE(rs.m_mark->getRefCount(), 1);
    QCOMPARE(rs.m_data[0]->getRefCount(), 1);
    QCOMPARE(rs.m_data[1]->getRefCount(), 1);
  }

  void renderSettingsComparison_data() {
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("equal");
    QTest::newRow("gamma") << 0 << false;
    QTest::newRow("shrink") << 1 << false;
    QTest::newRow("quality") << 2 << false;
    QTest::newRow("camera box") << 3 << false;
    QTest::newRow("affine") << 4 << false;
    QTest::newRow("cancel flag") << 5 << true;
  }

  void renderSettingsComparison() {
    QFETCH(int, change);
    QFETCH(bool, equal);
    TRenderSettings a, b;
    int canceled = 0;
    switch (change) {
    case 0: b.m_gamma = 2.0; break;
    case 1: b.m_shrinkX = 2; break;
    case 2: b.m_quality = TRenderSettings::Bilinear_FilterResampleQuality; break;
    case 3: b.m_cameraBox = TRectD(0, 0, 10, 10); break;
    case 4: b.m_affine = TScale(2.0); break;
    case 5: b.m_isCanceled = &canceled; break;
    }
    QCOMPARE(a == b, equal);
    QCOMPARE(a != b, !equal);
    QCOMPARE(a.toString() == b.toString(), equal);
  }
};

QTEST_GUILESS_MAIN(TestFxPort)
#include "tst_fxport.moc"
