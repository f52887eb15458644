#include "tfx.h"
#include "tfxpair.h"
#include "tfxport.h"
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

  // An fx of many inputs finds each by name; an fx feeding many ports lists
  // them in the order they were connected, also after some of them leave.
  void manyInputsAndOutputs() {
    TRasterFxP source(new ProbeRasterFx);
    const TFxP over(TFx::create("overFx"));
    QVERIFY(over && over->dynamicPortGroup(0));
    const int count = 100;
    for (int p = 1; p <= count; ++p)
      QVERIFY(over->dynamicPortGroup(0)->addPort("Source" + std::to_string(p), new TRasterFxPort));
    QVERIFY(!over->dynamicPortGroup(0)->addPort("Source7", new TRasterFxPort));
    QCOMPARE(over->getInputPortCount(), count);
    for (int p = 1; p <= count; ++p)
      QCOMPARE(over->getInputPort("Source" + std::to_string(p)), over->getInputPort(p - 1));
    QVERIFY(!over->getInputPort("Source0"));
    QVERIFY(!over->getInputPort("Source" + std::to_string(count + 1)));

    for (int p = 0; p < count; ++p) over->getInputPort(p)->setFx(source.getPointer());
    QCOMPARE(source->getOutputConnectionCount(), count);
    for (int p = 0; p < count; p += 2) over->getInputPort(p)->setFx(nullptr);
    QCOMPARE(source->getOutputConnectionCount(), count / 2);
    for (int i = 0; i < count / 2; ++i)
      QCOMPARE(source->getOutputConnection(i), over->getInputPort(2 * i + 1));
    // Connected again, a port comes last, once.
    over->getInputPort(0)->setFx(source.getPointer());
    over->getInputPort(0)->setFx(source.getPointer());
    QCOMPARE(source->getOutputConnectionCount(), count / 2 + 1);
    QCOMPARE(source->getOutputConnection(count / 2), over->getInputPort(0));
    QCOMPARE(source->getRefCount(), count / 2 + 2);
    for (int p = 0; p < count; ++p) over->getInputPort(p)->setFx(nullptr);
    QCOMPARE(source->getOutputConnectionCount(), 0);
    QVERIFY(!source->getOutputConnection(0));
    QCOMPARE(source->getRefCount(), 1);
  }

  // The set keeps the order fxs were added in, whatever is taken out.
  void fxSetKeepsItsOrder() {
    std::vector<TRasterFxP> fxs;
    TFxSet set;
    for (int i = 0; i < 40; ++i) {
      fxs.emplace_back(new ProbeRasterFx);
      QVERIFY(set.addFx(fxs.back().getPointer()));
    }
    QVERIFY(!set.addFx(fxs[3].getPointer()));
    QVERIFY(set.removeFx(fxs[3].getPointer()));
    QVERIFY(!set.removeFx(fxs[3].getPointer()));
    QVERIFY(set.removeFx(fxs[39].getPointer()));
    QVERIFY(!set.containsFx(fxs[3].getPointer()));
    QVERIFY(set.containsFx(fxs[4].getPointer()));
    QVERIFY(set.addFx(fxs[3].getPointer()));
    QCOMPARE(set.getFxCount(), 39);
    std::vector<TFx *> expected;
    for (int i = 0; i < 39; ++i)
      if (i != 3) expected.push_back(fxs[size_t(i)].getPointer());
    expected.push_back(fxs[3].getPointer());
    for (int i = 0; i < 39; ++i) QCOMPARE(set.getFx(i), expected[size_t(i)]);
    QCOMPARE(fxs[3]->getRefCount(), 2);
    QCOMPARE(fxs[39]->getRefCount(), 1);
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
