// The render cache kept in step with the scene: what it is told on scene
// changes and handle signals, and the text that tells fx trees apart.

#include "cellfixture.h"

#include "cachefxcommand.h"

#include "childstack.h"
#include "fxdag.h"
#include "tcacheresourcepool.h"
#include "tcolumnfx.h"
#include "tfxhandle.h"
#include "tfxport.h"
#include "tobjecthandle.h"
#include "tpassivecachemanager.h"
#include "trasterfx.h"
#include "txshchildlevel.h"

namespace {

class CacheTestFx final : public TRasterFx {
public:
  TRasterFxPort m_a, m_b;
  CacheTestFx() {
    addInputPort("A", m_a);
    addInputPort("B", m_b);
  }
};

// An fx that reads an xsheet through a port of its own.
class CacheTestXsheetReader final : public TRasterFx {
public:
  TRasterFxPort m_xsheet;
  CacheTestXsheetReader() { addInputPort("Xsheet", m_xsheet); }
  TFxPort *getXsheetPort() const override { return const_cast<TRasterFxPort *>(&m_xsheet); }
};

std::string cacheId(const TFx *fx) { return std::to_string(fx->getIdentifier()); }

std::string describe(TFx *fx) {
  return TPassiveCacheManager::instance()->getTreeDescription(TFxP(fx));
}

}  // namespace

class CacheFxCommandTest : public QObject {
  Q_OBJECT

  CellFixture f;

  static std::vector<std::string> events() {
    return TPassiveCacheManager::instance()->getEvents();
  }

private slots:
  void initTestCase() {
    f.initProgram();
    CacheFxCommand::instance();
  }
  void init() {
    f.newScene();
    f.app()->getCurrentXsheet()->setXsheet(f.xsh());
    TPassiveCacheManager::instance()->clearEvents();
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void sceneChangesAndHandlesReachTheCache() {
    QVERIFY(TPassiveCacheManager::instance()->getTreeDescriptor() == &buildTreeDescription);
    const int resets = TCacheResourcePool::instance()->getResetCount();
    CacheFxCommand::instance()->onNewScene();
    CacheFxCommand::instance()->onSceneLoaded();
    QCOMPARE(TCacheResourcePool::instance()->getResetCount(), resets + 1);

    f.app()->getCurrentFx()->setFx(nullptr);
    f.app()->getCurrentFx()->notifyFxChanged();  // no fx: nothing to tell
    TFxP fx(new CacheTestFx());
    fx->setFxId(L"blurFx3");
    f.app()->getCurrentFx()->setFx(fx.getPointer());
    f.app()->getCurrentFx()->notifyFxChanged();
    f.app()->getCurrentXsheet()->notifyXsheetChanged();
    f.app()->getCurrentObject()->notifyObjectIdChanged(false);
    f.app()->getCurrentFx()->setFx(nullptr);
    QCOMPARE(events(), (std::vector<std::string>{"reset", "sceneLoaded", "fxChanged blurFx3",
                                                 "xsheetChanged"}));
  }

  void nodesListTheirInputsInPortOrder() {
    TFxP top(new CacheTestFx()), left(new CacheTestFx());
    static_cast<CacheTestFx *>(top.getPointer())->m_b.setFx(left.getPointer());
    QCOMPARE(describe(nullptr), std::string(";"));
    QCOMPARE(describe(left.getPointer()), cacheId(left.getPointer()) + ";;;");
    QCOMPARE(describe(top.getPointer()),
             cacheId(top.getPointer()) + ";;" + cacheId(left.getPointer()) + ";;;");
  }

  void anEmptyXsheetPortSpoilsTheWholeText() {
    TFxP reader(new CacheTestXsheetReader());
    std::string desc = "xsh,12;";
    buildTreeDescription(desc, reader);
    QCOMPARE(desc, std::string("ERROR"));
    // Below the root the xsheet node is a plain node.
    TFx *node = f.xsh()->getFxDag()->getXsheetFx();
    static_cast<CacheTestXsheetReader *>(reader.getPointer())->m_xsheet.setFx(node);
    QCOMPARE(describe(reader.getPointer()), cacheId(reader.getPointer()) + ";" + cacheId(node) + ";");
  }

  // The xsheet node gives its terminal fxs; two sheets sharing them read
  // alike. A sub-xsheet column reads as its sheet's graph.
  void xsheetsAndSubxsheetColumns() {
    TFxP shared(new CacheTestFx());
    FxDag other;
    f.xsh()->getFxDag()->addToXsheet(shared.getPointer());
    other.addToXsheet(shared.getPointer());
    const std::string sharedText = cacheId(shared.getPointer()) + ";;;";
    QCOMPARE(describe(f.xsh()->getFxDag()->getXsheetFx()), "xsh," + sharedText);
    QCOMPARE(describe(other.getXsheetFx()), describe(f.xsh()->getFxDag()->getXsheetFx()));
    f.xsh()->getFxDag()->removeFromXsheet(shared.getPointer());

    TXshChildLevel *child = f.m_scene->getChildStack()->createChild(2, 0);
    f.xsh()->setCell(3, 0, TXshCell(TXshLevelP(child), TFrameId(2)));
    TXsheet *sub = child->getXsheet();
    f.m_text.set(sub, 0, "A1 A2");
    TFx *columnFx    = f.xsh()->getColumn(0)->getFx();
    TFx *subColumnFx = sub->getColumn(0)->getFx();
    QCOMPARE(describe(columnFx), "xsh," + cacheId(subColumnFx) + ";");
    sub->getFxDag()->removeFromXsheet(subColumnFx);
    QCOMPARE(describe(columnFx), std::string("xsh,"));
    // A column of drawings is a plain node.
    f.m_text.set(f.xsh(), 1, "A1");
    QCOMPARE(describe(f.xsh()->getColumn(1)->getFx()),
             cacheId(f.xsh()->getColumn(1)->getFx()) + ";");
  }
};

QTEST_MAIN(CacheFxCommandTest)
#include "tst_cachefxcommand.moc"
