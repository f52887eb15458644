#include "strokeselection.h"
#include "tmouseevent.h"
#include "toolhandle.h"
#include "tselection.h"
#include "ttool.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Counts what the handle asks of it.
class ProbeTool final : public TTool {
public:
  int activations = 0, deactivations = 0, imageChanges = 0, matrixUpdates = 0;

  explicit ProbeTool(const std::string &name) : TTool(name) {}
  ToolType getToolType() const override { return LevelWriteTool; }
  void leftButtonDown(const TPointD &, const TMouseEvent &) override {}
  void leftButtonDrag(const TPointD &, const TMouseEvent &) override {}
  void onActivate() override { ++activations; }
  void onDeactivate() override { ++deactivations; }
  void onImageChanged() override { ++imageChanges; }
  void updateMatrix() override { ++matrixUpdates; }
};

}  // namespace

Q_DECLARE_METATYPE(std::string)

class ToolHandleTest : public QObject {
  Q_OBJECT

  // "T_Brush" has one tool for vectors and one for the rasters.
  std::unique_ptr<ProbeTool> m_vectorBrush, m_rasterBrush, m_hand, m_shiftTrace;

private slots:
  void initTestCase() { qRegisterMetaType<std::string>(); }

  void init() {
    m_vectorBrush = std::make_unique<ProbeTool>("T_Brush");
    m_rasterBrush = std::make_unique<ProbeTool>("T_Brush");
    m_hand        = std::make_unique<ProbeTool>("T_Hand");
    m_shiftTrace  = std::make_unique<ProbeTool>("T_ShiftTrace");
    ToolHandle::registerTool(m_vectorBrush.get(), ToolHandle::VectorImage);
    ToolHandle::registerTool(m_rasterBrush.get(),
                             ToolHandle::RasterImage | ToolHandle::KravoImage);
    ToolHandle::registerTool(m_hand.get());
    ToolHandle::registerTool(m_shiftTrace.get());
  }

  void cleanup() {
    for (auto *tool : {m_vectorBrush.get(), m_rasterBrush.get(), m_hand.get(), m_shiftTrace.get()})
      ToolHandle::unregisterTool(tool);
  }

  void registryFindsByNameAndTarget_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("expected");  // 0 none, 1 vector brush, 2 raster brush, 3 hand
    QTest::newRow("vector brush") << "T_Brush" << int(ToolHandle::VectorImage) << 1;
    QTest::newRow("raster brush") << "T_Brush" << int(ToolHandle::RasterImage) << 2;
    QTest::newRow("Kravo raster brush") << "T_Brush" << int(ToolHandle::KravoImage) << 2;
    QTest::newRow("no brush for meshes") << "T_Brush" << int(ToolHandle::MeshImage) << 0;
    QTest::newRow("no target: the first") << "T_Brush" << int(ToolHandle::NoTarget) << 1;
    QTest::newRow("a tool for every target") << "T_Hand" << int(ToolHandle::MeshImage) << 3;
    QTest::newRow("unknown name") << "T_Nothing" << int(ToolHandle::VectorImage) << 0;
  }

  void registryFindsByNameAndTarget() {
    QFETCH(QString, name);
    QFETCH(int, target);
    QFETCH(int, expected);
    TTool *tools[] = {nullptr, m_vectorBrush.get(), m_rasterBrush.get(), m_hand.get()};
    QCOMPARE(ToolHandle::findTool(name.toStdString(), target), tools[expected]);
  }

  void registeringTwiceKeepsOneEntry() {
    ToolHandle::registerTool(m_hand.get(), ToolHandle::VectorImage);
    ToolHandle::unregisterTool(m_hand.get());
    QVERIFY(!ToolHandle::findTool("T_Hand", ToolHandle::MeshImage));
  }

  void setToolActivatesOnce() {
    ToolHandle handle;
    QSignalSpy switched(&handle, &ToolHandle::toolSwitched);
    handle.setTool("T_Hand");
    QCOMPARE(handle.getTool(), m_hand.get());
    QCOMPARE(handle.getToolName(), QString("T_Hand"));
    handle.setTool("T_Hand");
    QCOMPARE(switched.count(), 1);
    QCOMPARE(m_hand->activations, 1);

    handle.setTool("T_Brush");
    QCOMPARE(m_hand->deactivations, 1);
    QCOMPARE(m_vectorBrush->activations, 1);
    QCOMPARE(switched.count(), 2);
  }

  void unknownToolLeavesNone() {
    ToolHandle handle;
    handle.setTool("T_Hand");
    QSignalSpy switched(&handle, &ToolHandle::toolSwitched);
    handle.setTool("T_Nothing");
    QVERIFY(!handle.getTool());
    QCOMPARE(handle.getToolName(), QString("T_Nothing"));
    QCOMPARE(m_hand->deactivations, 1);
    QCOMPARE(switched.count(), 1);
  }

  // The image kind under the cell picks the tool of the current name.
  void imageKindPicksTheTool() {
    ToolHandle handle;
    handle.onImageChanged(TImage::VECTOR);
    handle.setTool("T_Brush");
    QCOMPARE(handle.getTool(), m_vectorBrush.get());
    QSignalSpy switched(&handle, &ToolHandle::toolSwitched);

    handle.onImageChanged(TImage::RASTER);
    QCOMPARE(handle.getTool(), m_rasterBrush.get());
    QCOMPARE(switched.count(), 1);
    QCOMPARE(m_vectorBrush->deactivations, 1);
    QCOMPARE(m_rasterBrush->imageChanges, 1);

    handle.onImageChanged(TImage::KRAVO_RASTER);
    QCOMPARE(handle.getTool(), m_rasterBrush.get());
    QCOMPARE(switched.count(), 1);
    QCOMPARE(m_rasterBrush->imageChanges, 2);
    QCOMPARE(m_rasterBrush->matrixUpdates, 2);

    handle.onImageChanged(TImage::MESH);
    QVERIFY(!handle.getTool());
    QCOMPARE(handle.getToolName(), QString("T_Brush"));
    QCOMPARE(switched.count(), 2);
  }

  void storedToolComesBackAfterAHeldKey_data() {
    QTest::addColumn<int>("heldMs");
    QTest::addColumn<QString>("expected");
    // The hold time is 500 ms.
    QTest::newRow("held for the hold time") << 500 << "T_Brush";
    QTest::newRow("tapped") << 499 << "T_Hand";
  }

  void storedToolComesBackAfterAHeldKey() {
    QFETCH(int, heldMs);
    QFETCH(QString, expected);
    qint64 now = 1000;
    ToolHandle handle;
    handle.setHoldClock([&now] { return now; });
    handle.setTool("T_Brush");
    handle.storeTool();
    handle.setTool("T_Hand");
    now += heldMs;
    handle.restoreTool();
    QCOMPARE(handle.getToolName(), expected);
  }

  void restoreWithoutStoreDoesNothing() {
    ToolHandle handle;
    handle.setToolHoldTime(0);
    handle.setTool("T_Hand");
    QSignalSpy switched(&handle, &ToolHandle::toolSwitched);
    handle.restoreTool();
    QCOMPARE(handle.getToolName(), QString("T_Hand"));
    QCOMPARE(switched.count(), 0);
  }

  void pseudoToolRunsInPlaceOfTheCurrentOne() {
    ToolHandle handle;
    handle.setTool("T_Hand");
    QSignalSpy switched(&handle, &ToolHandle::toolSwitched);
    handle.setPseudoTool("T_ShiftTrace");
    QCOMPARE(handle.getTool(), m_shiftTrace.get());
    QCOMPARE(handle.getToolName(), QString("T_Hand"));
    handle.unsetPseudoTool();
    QCOMPARE(handle.getTool(), m_hand.get());
    handle.unsetPseudoTool();
    QCOMPARE(switched.count(), 2);
  }

  void setToolEndsThePseudoTool() {
    ToolHandle handle;
    handle.setTool("T_Hand");
    handle.setPseudoTool("T_ShiftTrace");
    handle.setTool("T_Hand");
    QCOMPARE(handle.getTool(), m_hand.get());
    handle.unsetPseudoTool();
    QCOMPARE(handle.getTool(), m_hand.get());
  }

  void endOfEditingIsAnnouncedOnce() {
    ToolHandle handle;
    QSignalSpy finished(&handle, &ToolHandle::toolEditingFinished);
    handle.setToolBusy(false);
    QCOMPARE(finished.count(), 0);
    handle.setToolBusy(true);
    QVERIFY(handle.isToolBusy());
    QCOMPARE(finished.count(), 0);
    handle.setToolBusy(false);
    handle.setToolBusy(false);
    QCOMPARE(finished.count(), 1);
  }

  void updateMatrixReachesTheTool() {
    ToolHandle handle;
    handle.updateMatrix();
    handle.setTool("T_Hand");
    handle.updateMatrix();
    QCOMPARE(m_hand->matrixUpdates, 1);
  }

  void notifications() {
    ToolHandle handle;
    QSignalSpy changed(&handle, &ToolHandle::toolChanged);
    QSignalSpy combo(&handle, &ToolHandle::toolComboBoxListChanged);
    QSignalSpy cursor(&handle, &ToolHandle::toolCursorTypeChanged);
    handle.notifyToolChanged();
    handle.notifyToolComboBoxListChanged("Brush:Preset");
    handle.notifyToolCursorTypeChanged();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(combo.count(), 1);
    QCOMPARE(cursor.count(), 1);
  }

  void strokeSelectionIsASelection() {
    StrokeSelection strokes;
    strokes.select(2, true);
    TSelection *selection = &strokes;
    QVERIFY(!selection->isEmpty());
    selection->selectNone();
    QVERIFY(strokes.isEmpty());
  }
};

QTEST_GUILESS_MAIN(ToolHandleTest)
#include "tst_toolhandle.moc"
