#include "stage.h"

#include "childstack.h"
#include "kravoscene.h"
#include "onionskinmask.h"
#include "tdoubleparam.h"
#include "tproject.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tstageobjecttree.h"
#include "txshcell.h"
#include "txshcolumn.h"
#include "txsheet.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(TPointD)

namespace {

// Records what a visit hands over.
struct RecordingVisitor final : Stage::Visitor {
  std::vector<Stage::Player> players;
  void onImage(const Stage::Player &player) override { players.push_back(player); }
};

// A raster drawing of lx x ly opaque pixels of one colour.
TImageP solidRaster(int lx, int ly, const TPixel32 &color) {
  TRaster32P ras(lx, ly);
  ras->fill(color);
  TRasterImageP image(new TRasterImage(ras));
  image->setDpi(Stage::inch, Stage::inch);
  return image;
}

TImageP oneStroke(const TPointD &a, const TPointD &b, double thick) {
  TVectorImageP vi(new TVectorImage);
  vi->addStroke(new TStroke({TThickPoint(a, thick), TThickPoint((a + b) * 0.5, thick),
                             TThickPoint(b, thick)}));
  return vi;
}

bool sameAffine(const TAffine &a, const TAffine &b) {
  return std::abs(a.a11 - b.a11) < 1e-9 && std::abs(a.a12 - b.a12) < 1e-9 &&
         std::abs(a.a13 - b.a13) < 1e-9 && std::abs(a.a21 - b.a21) < 1e-9 &&
         std::abs(a.a22 - b.a22) < 1e-9 && std::abs(a.a23 - b.a23) < 1e-9;
}

}  // namespace

class StageVisitTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::shared_ptr<TProject> m_project;
  std::unique_ptr<KravoScene> m_scene;
  TXshSimpleLevel *m_raster = nullptr;
  TXshSimpleLevel *m_vector = nullptr;
  OnionSkinMask m_osm;

  TXsheet *xsh() const { return m_scene->getXsheet(); }

  Stage::VisitArgs args(int row, int col) const {
    Stage::VisitArgs a;
    a.m_scene = m_scene.get();
    a.m_xsh   = xsh();
    a.m_row   = row;
    a.m_col   = col;
    a.m_osm   = &m_osm;
    return a;
  }

  std::vector<Stage::Player> visit(int row, int col) const {
    RecordingVisitor v;
    Stage::visit(v, args(row, col));
    return v.players;
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    m_project = std::make_shared<TProject>();
    QVERIFY(m_project->save(TFilePath(m_dir.path()) + "proj" + "proj.zmrproject"));
  }

  // Column 0: raster drawings 1, 2 at rows 0, 1. Column 1: a vector drawing
  // at rows 0, 1, one inch to the right.
  void init() {
    m_scene = std::make_unique<KravoScene>();
    m_scene->setProject(m_project);
    m_raster = m_scene->createNewLevel(OVL_XSHLEVEL, L"R")->getSimpleLevel();
    m_vector = m_scene->createNewLevel(PLI_XSHLEVEL, L"V")->getSimpleLevel();
    QVERIFY(m_raster && m_vector);
    m_raster->getProperties()->setDpiPolicy(LevelOptions::DP_CustomDpi);
    m_raster->getProperties()->setDpi(Stage::inch / 2);  // one pixel is two stage units
    m_raster->setFrame(TFrameId(1), solidRaster(20, 10, TPixel32::Red));
    m_raster->setFrame(TFrameId(2), solidRaster(20, 10, TPixel32::Blue));
    m_vector->setFrame(TFrameId(1), oneStroke(TPointD(-10, 0), TPointD(10, 0), 2));
    xsh()->setCell(0, 0, TXshCell(m_raster, TFrameId(1)));
    xsh()->setCell(1, 0, TXshCell(m_raster, TFrameId(2)));
    xsh()->setCell(0, 1, TXshCell(m_vector, TFrameId(1)));
    xsh()->setCell(1, 1, TXshCell(m_vector, TFrameId(1)));
    xsh()->getStageObject(TStageObjectId::ColumnId(1))
        ->getParam(TStageObject::T_X)
        ->setDefaultValue(1.0);
    m_osm = OnionSkinMask();
  }

  void columnsInOrderThroughTheirPlacements() {
    const auto players = visit(1, 0);
    QCOMPARE(int(players.size()), 2);
    QCOMPARE(players[0].m_column, 0);
    QCOMPARE(players[0].m_fid, TFrameId(2));
    QVERIFY(players[0].m_isCurrentColumn);
    QVERIFY(sameAffine(players[0].m_placement, TAffine()));
    QVERIFY(sameAffine(players[0].m_dpiAff, TScale(2)));
    QCOMPARE(players[1].m_column, 1);
    QVERIFY(sameAffine(players[1].m_placement, TTranslation(Stage::inch, 0)));
    // Vector drawings are in stage units already.
    QVERIFY(sameAffine(players[1].m_dpiAff, TAffine()));
    QVERIFY(TVectorImageP(players[1].image()));
    QCOMPARE(players[1].m_opacity, (unsigned char)255);
  }

  void depthAndStackingOrderComeBeforeColumns() {
    // Column 0 stacked over column 1.
    xsh()->getStageObject(TStageObjectId::ColumnId(0))
        ->getParam(TStageObject::T_SO)
        ->setDefaultValue(1);
    const auto players = visit(0, 0);
    QCOMPARE(int(players.size()), 2);
    QCOMPARE(players[0].m_column, 1);
    QCOMPARE(players[1].m_column, 0);
  }

  void hiddenColumnsAndEmptyCellsAreSkipped() {
    xsh()->getColumn(1)->setCamstandVisible(false);
    auto players = visit(1, 0);
    QCOMPARE(int(players.size()), 1);
    QCOMPARE(players[0].m_column, 0);
    QCOMPARE(int(visit(5, 0).size()), 0);
  }

  void opacityAndColorFilterReachThePlayer() {
    xsh()->getColumn(0)->setOpacity(128);
    xsh()->getColumn(1)->setColorFilterId(1);
    const auto players = visit(0, 0);
    QCOMPARE(int(players.size()), 2);
    QCOMPARE(players[0].m_opacity, (unsigned char)128);
    QCOMPARE(players[0].m_filterColor, TPixel32::Transparent);
    QVERIFY(players[1].m_filterColor != TPixel32::Transparent);
  }

  void onionSkinGhostUnderItsDrawing() {
    m_osm.enable(true);
    m_osm.setMos(-1, true);
    auto players = visit(1, 0);
    QCOMPARE(int(players.size()), 3);
    QCOMPARE(players[0].m_column, 0);
    QCOMPARE(players[0].m_fid, TFrameId(1));
    QCOMPARE(players[0].m_onionSkinDistance, -1);
    QVERIFY(players[0].m_fade > 0 && players[0].m_fade < 1);
    QCOMPARE(players[1].m_fid, TFrameId(2));
    QCOMPARE(players[1].m_onionSkinDistance, 0);
    // No ghost of the other column, and none while playing.
    QCOMPARE(players[2].m_column, 1);
    Stage::VisitArgs a = args(1, 0);
    a.m_isPlaying      = true;
    RecordingVisitor v;
    Stage::visit(v, a);
    QCOMPARE(int(v.players.size()), 2);
    // The vector column holds the same drawing a row up: no ghost of it.
    m_osm.setIsWholeScene(true);
    QCOMPARE(int(visit(1, 0).size()), 3);
  }

  void currentDrawingOnTop() {
    Stage::VisitArgs a        = args(0, 0);
    a.m_currentDrawingOnTop   = true;
    RecordingVisitor v;
    Stage::visit(v, a);
    QCOMPARE(int(v.players.size()), 2);
    QCOMPARE(v.players[1].m_column, 0);
  }

  void objectBehindTheCameraIsNotShown() {
    xsh()->getStageObject(TStageObjectId::ColumnId(1))
        ->getParam(TStageObject::T_Z)
        ->setDefaultValue(2000);
    const auto players = visit(0, 0);
    QCOMPARE(int(players.size()), 1);
    QCOMPARE(players[0].m_column, 0);
  }

  void shiftAndTraceGhostsAreMoved_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("moved");
    QTest::newRow("editing the ghost") << int(OnionSkinMask::EDITING_GHOST) << true;
    QTest::newRow("enabled") << int(OnionSkinMask::ENABLED) << true;
    QTest::newRow("without ghost movements")
        << int(OnionSkinMask::ENABLED_WITHOUT_GHOST_MOVEMENTS) << false;
  }

  void shiftAndTraceGhostsAreMoved() {
    QFETCH(int, status);
    QFETCH(bool, moved);
    // The onion skin is set too: shift and trace replaces it.
    m_osm.enable(true);
    m_osm.setMos(1, true);
    m_osm.setShiftTraceStatus(OnionSkinMask::ShiftTraceStatus(status));
    m_osm.setShiftTraceGhostFrameOffset(0, -1);
    m_osm.setShiftTraceGhostFrameOffset(1, 0);
    m_osm.setShiftTraceGhostAff(0, TTranslation(30, 0));
    const auto players = visit(1, 0);
    QCOMPARE(int(players.size()), 3);
    const Stage::Player &ghost = players[0];
    QCOMPARE(ghost.m_column, 0);
    QCOMPARE(ghost.m_fid, TFrameId(1));
    QCOMPARE(ghost.m_onionSkinDistance, -1);
    QVERIFY(sameAffine(ghost.m_placement, moved ? TTranslation(30, 0) : TAffine()));
    QCOMPARE(players[1].m_fid, TFrameId(2));
    QVERIFY(sameAffine(players[1].m_placement, TAffine()));
  }

  void lightTableShowsTheCurrentDrawingOverFadedColumns() {
    m_osm.setLightTableStatus(true);
    const auto players = visit(0, 0);
    QCOMPARE(int(players.size()), 2);
    QCOMPARE(players[1].m_column, 0);
    QCOMPARE(players[1].m_opacity, (unsigned char)255);
    QCOMPARE(players[0].m_column, 1);
    QCOMPARE(players[0].m_opacity, (unsigned char)102);
  }

  void levelFrameWithGhosts() {
    m_osm.enable(true);
    m_osm.setMos(-1, true);
    RecordingVisitor v;
    Stage::visit(v, m_raster, TFrameId(2), m_osm, false, xsh());
    QCOMPARE(int(v.players.size()), 2);
    QCOMPARE(v.players[0].m_fid, TFrameId(1));
    QCOMPARE(v.players[0].m_onionSkinDistance, -1);
    QCOMPARE(v.players[1].m_fid, TFrameId(2));
    QVERIFY(v.players[1].m_isEditingLevel);
    QVERIFY(sameAffine(v.players[1].m_placement, TAffine()));
  }

  void editInPlaceMarksTheEditedSubXsheet() {
    // A sub-xsheet in column 3 showing the raster level in its column 0,
    // opened for editing.
    ChildStack *stack = m_scene->getChildStack();
    QVERIFY(stack->createChild(0, 3));
    QVERIFY(stack->openChild(0, 3));
    TXsheet *child = m_scene->getXsheet();
    QVERIFY(child != m_scene->getTopXsheet());
    child->setCell(0, 0, TXshCell(m_raster, TFrameId(2)));
    Stage::VisitArgs a = args(0, 0);
    a.m_xsh            = m_scene->getTopXsheet();
    a.m_xsheetLevel    = 1;
    RecordingVisitor v;
    Stage::visit(v, a);
    QCOMPARE(int(v.players.size()), 3);
    const Stage::Player &inside = v.players[2];
    QCOMPARE(inside.m_xsh, child);
    QCOMPARE(inside.m_column, 0);
    QCOMPARE(inside.m_ancestorColumnIndex, 3);
    QCOMPARE(inside.m_fid, TFrameId(2));
    QVERIFY(inside.m_isCurrentXsheetLevel && inside.m_isCurrentColumn);
    QVERIFY(!v.players[0].m_isCurrentXsheetLevel && !v.players[0].m_isCurrentColumn);
    // Without editing in place every drawing is of the current level.
    a.m_xsheetLevel = 0;
    RecordingVisitor all;
    Stage::visit(all, a);
    QCOMPARE(int(all.players.size()), 3);
    for (const Stage::Player &p : all.players) QVERIFY(p.m_isCurrentXsheetLevel);
    // The picker names the top column holding the sub-xsheet.
    Stage::Picker picker(TAffine(), TPointD(-5, 0), 1.0);
    a.m_xsh = m_scene->getTopXsheet();
    m_scene->getTopXsheet()->getColumn(0)->setCamstandVisible(false);
    Stage::visit(picker, a);
    QCOMPARE(picker.getColumnIndex(), 3);
  }

  void pickerFindsTheTopmostColumnUnderAPoint_data() {
    QTest::addColumn<TPointD>("point");
    QTest::addColumn<int>("column");
    // The raster covers (-20, -10)..(20, 10) stage units, the stroke runs
    // from (110, 0) to (130, 0) and is 2 units thick.
    QTest::newRow("raster") << TPointD(-15, 5) << 0;
    QTest::newRow("stroke") << TPointD(125, 1) << 1;
    QTest::newRow("near the stroke") << TPointD(125, 2.8) << 1;
    QTest::newRow("nothing") << TPointD(60, 60) << -1;
    QTest::newRow("beside the stroke's end") << TPointD(140, 0) << -1;
  }

  void pickerFindsTheTopmostColumnUnderAPoint() {
    QFETCH(TPointD, point);
    QFETCH(int, column);
    // The view doubles the stage: the pick radius is in view units.
    const TAffine view = TScale(2);
    Stage::Picker picker(view, view * point, 2.0);
    Stage::visit(picker, args(0, 0));
    QCOMPARE(picker.getColumnIndex(), column);
  }

  void pickerTakesTheUpperOfOverlappingColumns() {
    xsh()->getStageObject(TStageObjectId::ColumnId(1))
        ->getParam(TStageObject::T_X)
        ->setDefaultValue(0);
    Stage::Picker picker(TAffine(), TPointD(0, 0), 1.0);
    Stage::visit(picker, args(0, 0));
    QCOMPARE(picker.getColumnIndex(), 1);
    QCOMPARE(picker.getRow(), 0);
  }
};

QTEST_GUILESS_MAIN(StageVisitTest)
#include "tst_stage_visit.moc"
