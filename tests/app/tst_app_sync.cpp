// How the application object keeps the current level, palette, object, frame
// range and image kind in step with the current scene, xsheet, column and frame.

#include "cellselection.h"
#include "tapp.h"

#include "commandmanager.h"
#include "tselectionhandle.h"

#include "cleanupparameters.h"
#include "kravocheck.h"
#include "kravoscene.h"
#include "onionskinmask.h"
#include "palettecontroller.h"
#include "preferences.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tfxhandle.h"
#include "tobjecthandle.h"
#include "tonionskinmaskhandle.h"
#include "toutputproperties.h"
#include "tpalettehandle.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "tstageobject.h"
#include "tstageobjectspline.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcell.h"
#include "txshleveltypes.h"
#include "txshlevelhandle.h"
#include "txshpalettelevel.h"
#include "txshsimplelevel.h"
#include "txshsoundlevel.h"

#include "toolhandle.h"

#include "tenv.h"

#include <QAction>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(TImage::Type)

namespace {

TPaletteP makePalette(int styleCount) {
  TPaletteP palette = new TPalette();
  while (palette->getStyleCount() < styleCount) palette->addStyle(TPixel32::Red);
  return palette;
}

TApp *app() { return TApp::instance(); }
TXsheet *xsheet() { return app()->getCurrentXsheet()->getXsheet(); }
Preferences *prefs() { return Preferences::instance(); }

QString currentLevelName() {
  TXshLevel *level = app()->getCurrentLevel()->getLevel();
  return level ? QString::fromStdWString(level->getName()) : QString();
}

// Makes the cell current and lets the application react as to any cell change.
void goTo(int col, int row) {
  app()->getCurrentColumn()->setColumnIndex(col);
  app()->getCurrentFrame()->setFrame(row);
  app()->getCurrentXsheet()->notifyXsheetChanged();
}

void expose(TXshLevel *level, int col, int r0, int r1) {
  for (int r = r0; r <= r1; ++r) xsheet()->setCell(r, col, TXshCell(level, TFrameId(r + 1)));
}

}  // namespace

class AppSyncTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;
  KravoScene *m_scene = nullptr;

  // A fresh scene made current, as loading one would.
  KravoScene *newScene() {
    m_scene = new KravoScene();
    app()->getCurrentScene()->setScene(m_scene);
    app()->getCurrentScene()->setDirtyFlag(false);
    return m_scene;
  }

  TXshSimpleLevel *newLevel(int type, const std::wstring &name, TPalette *palette = nullptr) {
    TXshSimpleLevel *sl = m_scene->createNewLevel(type, name)->getSimpleLevel();
    if (palette) sl->setPalette(palette);
    return sl;
  }

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
    prefs()->load();
    CommandManager::instance()->define("MI_CanvasSize", MenuLevelCommandType, "",
                                       new QAction("Canvas Size...", this));
  }

  void init() {
    prefs()->setValue(EnableAutocreation, true, false);
    prefs()->setValue(DefLevelType, OVL_XSHLEVEL, false);
    prefs()->setValue(useArrowKeyToShiftCellSelection, true, false);
    app()->getCurrentObject()->setIsSpline(false);
    app()->getPaletteController()->editLevelPalette();
    newScene();
  }

  void cleanupTestCase() { TEnv::setProfileDir(QString()); }

  void initMakesAnUntitledSceneCurrent() {
    KravoScene *before = app()->getCurrentScene()->getScene();
    app()->getCurrentColumn()->setColumnIndex(3);
    app()->init();
    KravoScene *scene = app()->getCurrentScene()->getScene();
    QVERIFY(scene && scene != before);
    QVERIFY(scene->isUntitled());
    QCOMPARE(xsheet(), scene->getXsheet());
    QCOMPARE(app()->getCurrentColumn()->getColumnIndex(), 0);
    QCOMPARE(app()->getCurrentFrame()->getFrame(), 0);
    QVERIFY(!app()->getCurrentScene()->getDirtyFlag());
    QVERIFY(!app()->isApplicationStarting());
  }

  void currentLevelForTheCell_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("autocreation");
    QTest::addColumn<QString>("level");
    // Column 0: A on rows 0-2, B on rows 3-4. Column 1: A on row 0, C on row 4.
    QTest::newRow("exposed cell") << 0 << 1 << false << "A";
    QTest::newRow("second level") << 0 << 4 << false << "B";
    QTest::newRow("just below: the cell above") << 0 << 5 << false << "B";
    QTest::newRow("further below, without autocreation") << 0 << 6 << false << "";
    QTest::newRow("further below: the column's last level") << 0 << 6 << true << "B";
    QTest::newRow("far below") << 0 << 40 << true << "B";
    QTest::newRow("gap, searching upwards") << 1 << 2 << true << "A";
    QTest::newRow("gap, only the cell above") << 1 << 2 << false << "";
    QTest::newRow("empty column") << 2 << 0 << true << "";
    QTest::newRow("camera column") << -1 << 0 << true << "";
  }

  void currentLevelForTheCell() {
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(bool, autocreation);
    QFETCH(QString, level);
    prefs()->setValue(EnableAutocreation, autocreation, false);
    TXshSimpleLevel *a = newLevel(PLI_XSHLEVEL, L"A");
    TXshSimpleLevel *b = newLevel(PLI_XSHLEVEL, L"B");
    TXshSimpleLevel *c = newLevel(PLI_XSHLEVEL, L"C");
    expose(a, 0, 0, 2);
    expose(b, 0, 3, 4);
    expose(a, 1, 0, 0);
    expose(c, 1, 4, 4);
    goTo(0, 0);
    goTo(col, row);
    QCOMPARE(currentLevelName(), level);
  }

  void soundColumnGivesItsFirstClip() {
    xsheet()->insertColumn(0, TXshColumn::eSoundType);
    TXshLevelP sound = new TXshSoundLevel(L"voice");
    xsheet()->setCell(2, 0, TXshCell(sound, TFrameId(1)));
    xsheet()->setCell(3, 0, TXshCell(sound, TFrameId(2)));
    goTo(0, 7);
    QCOMPARE(currentLevelName(), QString("voice"));
    QCOMPARE(app()->getCurrentImageType(), TImage::VECTOR);
  }

  void folderColumnDropsTheSelection() {
    TXshSimpleLevel *a = newLevel(PLI_XSHLEVEL, L"A");
    expose(a, 1, 0, 0);
    xsheet()->insertColumn(0, TXshColumn::eFolderType);
    TCellSelection selection(0, 0, 0, 0);
    app()->getCurrentSelection()->setSelection(&selection);
    goTo(0, 0);
    QCOMPARE(app()->getCurrentSelection()->getSelection(), nullptr);
    QCOMPARE(currentLevelName(), QString());
  }

  void levelPaletteForTheCell_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<bool>("autocreation");
    QTest::addColumn<QString>("palette");  // which palette the level palette handle holds
    QTest::addColumn<int>("styleIndex");
    // Column 0: a vector level with palette P; column 1: a palette level with
    // palette Q; column 2 empty. The handle's style was 3.
    QTest::newRow("drawing level: its palette, style kept") << 0 << true << "P" << 3;
    QTest::newRow("palette level: its palette, style kept") << 1 << true << "Q" << 3;
    QTest::newRow("empty column: the default raster palette") << 2 << true << "D" << 1;
    QTest::newRow("empty column without autocreation") << 2 << false << "" << 1;
    QTest::newRow("camera column") << -1 << true << "" << 1;
  }

  void levelPaletteForTheCell() {
    QFETCH(int, col);
    QFETCH(bool, autocreation);
    QFETCH(QString, palette);
    QFETCH(int, styleIndex);
    prefs()->setValue(EnableAutocreation, autocreation, false);
    TPaletteP p = makePalette(6), q = makePalette(6), d = makePalette(6);
    app()->getPaletteController()->setDefaultPalette(OVL_XSHLEVEL, d.getPointer());
    expose(newLevel(PLI_XSHLEVEL, L"A", p.getPointer()), 0, 0, 0);
    TXshPaletteLevel *pl = m_scene->createNewLevel(PLT_XSHLEVEL, L"Pal")->getPaletteLevel();
    pl->setPalette(q.getPointer());
    xsheet()->insertColumn(1, TXshColumn::ePaletteType);
    xsheet()->setCell(0, 1, TXshCell(pl, TFrameId(1)));

    TPaletteHandle *handle = app()->getPaletteController()->getCurrentLevelPalette();
    handle->setPalette(makePalette(6).getPointer(), 3);
    goTo(col, 0);
    const QMap<QString, TPalette *> palettes = {
        {"P", p.getPointer()}, {"Q", q.getPointer()}, {"D", d.getPointer()}, {"", nullptr}};
    QCOMPARE(handle->getPalette(), palettes[palette]);
    QCOMPARE(handle->getStyleIndex(), styleIndex);
    app()->getPaletteController()->setDefaultPalette(OVL_XSHLEVEL, nullptr);
  }

  // A raster level brings the cleanup palette into the editor when the
  // edited palette was a cleanup palette, or when the level's own palette is one.
  void cleanupPaletteComesWithRasterLevels_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("editedWasCleanup");
    QTest::addColumn<bool>("levelHasCleanup");
    QTest::addColumn<bool>("cleanupEdited");
    QTest::newRow("raster after a cleanup palette") << int(OVL_XSHLEVEL) << true << false << true;
    QTest::newRow("vector after a cleanup palette") << int(PLI_XSHLEVEL) << true << false << false;
    QTest::newRow("raster with a cleanup palette") << int(OVL_XSHLEVEL) << false << true << true;
    QTest::newRow("vector with a cleanup palette") << int(PLI_XSHLEVEL) << false << true << false;
    QTest::newRow("raster, no cleanup palette") << int(OVL_XSHLEVEL) << false << false << false;
  }

  void cleanupPaletteComesWithRasterLevels() {
    QFETCH(int, type);
    QFETCH(bool, editedWasCleanup);
    QFETCH(bool, levelHasCleanup);
    QFETCH(bool, cleanupEdited);
    TPaletteP cleanup = makePalette(3);
    cleanup->setIsCleanupPalette(true);
    TPaletteP ordinary = makePalette(3);
    expose(newLevel(type, L"L", levelHasCleanup ? cleanup.getPointer() : ordinary.getPointer()), 0,
           0, 0);
    goTo(1, 0);
    PaletteController *controller = app()->getPaletteController();
    controller->editLevelPalette();
    controller->getCurrentLevelPalette()->setPalette(
        editedWasCleanup ? cleanup.getPointer() : makePalette(3).getPointer());
    goTo(0, 0);
    QCOMPARE(controller->getCurrentPalette() == controller->getCurrentCleanupPalette(),
             cleanupEdited);
  }

  void imageKind_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("defaultLevelType");
    QTest::addColumn<TImage::Type>("kind");
    // Columns: 0 vector, 1 Kravo raster, 2 raster, 3 mesh (rows 2-3), 4 empty.
    QTest::newRow("vector") << 0 << 0 << int(OVL_XSHLEVEL) << TImage::VECTOR;
    QTest::newRow("Kravo raster") << 1 << 0 << int(OVL_XSHLEVEL) << TImage::KRAVO_RASTER;
    QTest::newRow("raster") << 2 << 0 << int(PLI_XSHLEVEL) << TImage::RASTER;
    QTest::newRow("mesh") << 3 << 2 << int(OVL_XSHLEVEL) << TImage::MESH;
    QTest::newRow("empty cell: the column's first cell") << 3 << 9 << int(OVL_XSHLEVEL)
                                                         << TImage::MESH;
    QTest::newRow("empty column: default Kravo raster") << 4 << 0 << int(KVX_XSHLEVEL)
                                                        << TImage::KRAVO_RASTER;
    QTest::newRow("camera column: default vector") << -1 << 0 << int(PLI_XSHLEVEL)
                                                   << TImage::VECTOR;
    QTest::newRow("camera column: default raster") << -1 << 0 << int(OVL_XSHLEVEL)
                                                   << TImage::RASTER;
  }

  void imageKind() {
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(int, defaultLevelType);
    QFETCH(TImage::Type, kind);
    prefs()->setValue(DefLevelType, defaultLevelType, false);
    expose(newLevel(PLI_XSHLEVEL, L"V"), 0, 0, 0);
    expose(newLevel(KVX_XSHLEVEL, L"K"), 1, 0, 0);
    expose(newLevel(OVL_XSHLEVEL, L"R"), 2, 0, 0);
    expose(newLevel(MESH_XSHLEVEL, L"M"), 3, 2, 3);
    goTo(col, row);
    QCOMPARE(app()->getCurrentImageType(), kind);
    const QMap<int, int> targets = {{TImage::VECTOR, ToolHandle::VectorImage},
                                    {TImage::KRAVO_RASTER, ToolHandle::KravoImage},
                                    {TImage::RASTER, ToolHandle::RasterImage},
                                    {TImage::MESH, ToolHandle::MeshImage}};
    QCOMPARE(app()->getCurrentTool()->getTargetType(), targets[kind]);
  }

  void imageKindWhileEditingASplineOrALevel() {
    TXshSimpleLevel *raster = newLevel(OVL_XSHLEVEL, L"R");
    expose(raster, 0, 0, 0);
    goTo(0, 0);
    QCOMPARE(app()->getCurrentImageType(), TImage::RASTER);
    app()->getCurrentObject()->setIsSpline(true);
    QCOMPARE(app()->getCurrentImageType(), TImage::VECTOR);
    app()->getCurrentObject()->setIsSpline(false);

    app()->getCurrentLevel()->setLevel(newLevel(KVX_XSHLEVEL, L"K"));
    app()->getCurrentFrame()->setFid(TFrameId(1));
    QCOMPARE(app()->getCurrentImageType(), TImage::KRAVO_RASTER);
    app()->getCurrentFrame()->setFrame(0);
  }

  void currentObjectFollowsTheColumn() {
    goTo(2, 0);
    QCOMPARE(app()->getCurrentObject()->getObjectId(), TStageObjectId::ColumnId(2));
    goTo(-1, 0);
    QCOMPARE(app()->getCurrentObject()->getObjectId(),
             TStageObjectId::CameraId(xsheet()->getCameraColumnIndex()));
    QCOMPARE(app()->getCurrentLevel()->getLevel(), nullptr);
    QCOMPARE(app()->getPaletteController()->getCurrentLevelPalette()->getPalette(), nullptr);
  }

  void sceneSwitchResetsTheCurrentObjects() {
    TXshSimpleLevel *a = newLevel(PLI_XSHLEVEL, L"A");
    expose(a, 0, 0, 9);
    goTo(0, 6);
    app()->getPaletteController()->editCleanupPalette();
    OnionSkinMask mask = app()->getCurrentOnionSkin()->getOnionSkinMask();
    mask.setFos(4, true);
    app()->getCurrentOnionSkin()->setOnionSkinMask(mask);
    TFxP fx;

    auto *scene = new KravoScene();
    TPaletteP cleanup = makePalette(2);
    scene->getProperties()->getCleanupParameters()->m_cleanupPalette = cleanup;
    app()->getCurrentScene()->setScene(scene);
    m_scene = scene;

    QCOMPARE(xsheet(), scene->getXsheet());
    QCOMPARE(app()->getCurrentFrame()->getFrame(), 0);
    PaletteController *controller = app()->getPaletteController();
    QCOMPARE(controller->getCurrentCleanupPalette()->getPalette(), cleanup.getPointer());
    QCOMPARE(controller->getCurrentPalette(), controller->getCurrentLevelPalette());
    QCOMPARE(app()->getCurrentOnionSkin()->getOnionSkinMask().getFosCount(), 0);
    QCOMPARE(app()->getCurrentLevel()->getLevel(), nullptr);
    QCOMPARE(app()->getCurrentFx()->getFx(), nullptr);
  }

  void frameMoveAndTheCellSelection_data() {
    QTest::addColumn<int>("newFrame");
    QTest::addColumn<bool>("arrowKeysShift");
    QTest::addColumn<bool>("emptied");
    // Rows 2-4 are selected.
    QTest::newRow("inside the selection") << 3 << false << false;
    QTest::newRow("on its last row") << 4 << false << false;
    QTest::newRow("outside") << 5 << false << true;
    QTest::newRow("outside, arrow keys shift the selection") << 5 << true << false;
  }

  void frameMoveAndTheCellSelection() {
    QFETCH(int, newFrame);
    QFETCH(bool, arrowKeysShift);
    QFETCH(bool, emptied);
    prefs()->setValue(useArrowKeyToShiftCellSelection, arrowKeysShift, false);
    goTo(0, 2);
    TCellSelection selection(2, 0, 4, 1);
    app()->getCurrentSelection()->setSelection(&selection);
    app()->getCurrentFrame()->setFrame(newFrame);
    QCOMPARE(selection.isEmpty(), emptied);
    QCOMPARE(app()->getCurrentSelection()->getSelection(), &selection);
    app()->getCurrentSelection()->setSelection(nullptr);
  }

  void canvasSizeCommand_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("raster") << int(OVL_XSHLEVEL) << "+extras/a.png" << true;
    QTest::newRow("Kravo raster") << int(KVX_XSHLEVEL) << "+drawings/a.wbn" << true;
    QTest::newRow("old format") << int(KVH_XSHLEVEL) << "+drawings/a.kvh" << true;
    QTest::newRow("vector") << int(PLI_XSHLEVEL) << "+drawings/a.pli" << false;
    for (const char *type : {"psd", "gif", "mp4", "webm", "mov"})
      QTest::newRow(type) << int(OVL_XSHLEVEL) << QString("+extras/a.%1").arg(type) << false;
    // The type is told by its letters, whatever their case.
    QTest::newRow("GIF") << int(OVL_XSHLEVEL) << "+extras/ANIM.GIF" << false;
    QTest::newRow("Mp4") << int(OVL_XSHLEVEL) << "+extras/a.Mp4" << false;
    QTest::newRow("PNG") << int(OVL_XSHLEVEL) << "+extras/A.PNG" << true;
    QTest::newRow("palette level") << int(PLT_XSHLEVEL) << "+palettes/a.tpl" << false;
    QTest::newRow("no level") << 0 << "" << false;
  }

  void canvasSizeCommand() {
    QFETCH(int, type);
    QFETCH(QString, path);
    QFETCH(bool, enabled);
    QAction *action = CommandManager::instance()->getAction("MI_CanvasSize");
    app()->getCurrentLevel()->setLevel(newLevel(PLI_XSHLEVEL, L"Before"));
    TXshLevel *level = nullptr;
    if (type) {
      level = m_scene->createNewLevel(type, L"L", TDimension(), 0, TFilePath(path));
      QVERIFY(level);
    }
    // From the opposite state, so that both directions are seen.
    action->setEnabled(!enabled);
    app()->getCurrentLevel()->setLevel(level);
    QCOMPARE(action->isEnabled(), enabled);
  }

  void levelChangeGivesTheFrameIds() {
    TXshSimpleLevel *a = newLevel(PLI_XSHLEVEL, L"A");
    for (int f : {1, 2, 5}) a->setFrame(TFrameId(f), TImageP());
    app()->getCurrentLevel()->setLevel(a);
    a->setFrame(TFrameId(7), TImageP());
    app()->getCurrentLevel()->notifyLevelChange();
    const std::vector<TFrameId> expected = {TFrameId(1), TFrameId(2), TFrameId(5), TFrameId(7)};
    QVERIFY(app()->getCurrentFrame()->getFrameIds() == expected);
    app()->getCurrentLevel()->setLevel(nullptr);
    app()->getCurrentLevel()->notifyLevelChange();
    QVERIFY(app()->getCurrentFrame()->getFrameIds().empty());
  }

  void paletteChangeMakesTheSceneDirty_data() {
    QTest::addColumn<bool>("dirtyBefore");
    QTest::addColumn<int>("nameChanges");
    QTest::newRow("clean scene") << false << 1;
    QTest::newRow("already dirty") << true << 0;
  }

  void paletteChangeMakesTheSceneDirty() {
    QFETCH(bool, dirtyBefore);
    QFETCH(int, nameChanges);
    app()->getCurrentScene()->setDirtyFlag(dirtyBefore);
    QSignalSpy names(app()->getCurrentScene(), &TSceneHandle::nameSceneChanged);
    app()->getPaletteController()->getCurrentLevelPalette()->notifyPaletteChanged();
    QVERIFY(app()->getCurrentScene()->getDirtyFlag());
    QCOMPARE(names.count(), nameChanges);
  }

  void cleanupPaletteChangeIsASceneChange() {
    QSignalSpy changes(app()->getCurrentScene(), &TSceneHandle::sceneChanged);
    app()->getPaletteController()->getCurrentCleanupPalette()->notifyPaletteChanged();
    QCOMPARE(changes.count(), 1);
    QVERIFY(!app()->getCurrentScene()->getDirtyFlag());
  }

  void styleSwitchSetsTheCheckColor_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("checks");
    QTest::addColumn<int>("colorIndex");  // afterwards; it was 2
    QTest::addColumn<int>("sceneChanges");
    QTest::addColumn<int>("viewChanges");
    QTest::newRow("vector") << int(PLI_XSHLEVEL) << 4 << 0 << 4 << 1 << 0;
    QTest::newRow("Kravo raster, ink check on")
        << int(KVX_XSHLEVEL) << 5 << int(KravoCheck::eInk) << 5 << 1 << 1;
    QTest::newRow("paint check on") << int(PLI_XSHLEVEL) << 5 << int(KravoCheck::ePaint) << 5 << 1
                                    << 1;
    QTest::newRow("raster level: nothing") << int(OVL_XSHLEVEL) << 4 << 0 << 2 << 0 << 0;
    QTest::newRow("same index: nothing") << int(PLI_XSHLEVEL) << 2 << 0 << 2 << 0 << 0;
  }

  void styleSwitchSetsTheCheckColor() {
    QFETCH(int, type);
    QFETCH(int, style);
    QFETCH(int, checks);
    QFETCH(int, colorIndex);
    QFETCH(int, sceneChanges);
    QFETCH(int, viewChanges);
    TXshSimpleLevel *level = newLevel(type, L"A", makePalette(8).getPointer());
    app()->getCurrentLevel()->setLevel(level);
    KravoCheck::instance()->setChecks(checks);
    KravoCheck::instance()->setColorIndex(2);
    TPaletteHandle *handle = app()->getPaletteController()->getCurrentLevelPalette();
    handle->setStyleIndex(1);
    QSignalSpy scene(app()->getCurrentScene(), &TSceneHandle::sceneChanged);
    QSignalSpy view(app()->getCurrentLevel(), &TXshLevelHandle::xshLevelViewChanged);
    handle->setStyleIndex(style);
    QCOMPARE(KravoCheck::instance()->getColorIndex(), colorIndex);
    QCOMPARE(scene.count(), sceneChanges);
    QCOMPARE(view.count(), viewChanges);
    QVERIFY(!app()->getCurrentScene()->getDirtyFlag());
    KravoCheck::instance()->setChecks(0);
  }

  // A style edit refreshes the current level when it uses the edited palette,
  // else every level of the cast that does.
  void styleEditRefreshesTheLevelsOfThePalette_data() {
    QTest::addColumn<bool>("editLevelPalette");
    QTest::addColumn<QStringList>("refreshed");
    QTest::newRow("the current level's palette") << true << QStringList{"A"};
    QTest::newRow("another palette: the cast's levels using it") << false
                                                                << QStringList{"B", "C"};
  }

  void styleEditRefreshesTheLevelsOfThePalette() {
    QFETCH(bool, editLevelPalette);
    QFETCH(QStringList, refreshed);
    TPaletteP p = makePalette(4), q = makePalette(4);
    TXshSimpleLevel *a = newLevel(PLI_XSHLEVEL, L"A", p.getPointer());
    newLevel(PLI_XSHLEVEL, L"B", q.getPointer());
    newLevel(KVX_XSHLEVEL, L"C", q.getPointer());
    newLevel(PLI_XSHLEVEL, L"D", makePalette(2).getPointer());
    app()->getCurrentLevel()->setLevel(a);
    TPaletteHandle studio;
    studio.setPalette(q.getPointer());
    if (!editLevelPalette) app()->getPaletteController()->setCurrentPalette(&studio);

    QStringList got;
    QMetaObject::Connection c =
        connect(app(), &TApp::levelPaletteChanged, [&got](TXshSimpleLevel *level) {
          got << QString::fromStdWString(level->getName());
        });
    app()->getPaletteController()->getCurrentLevelPalette()->notifyColorStyleChanged(false);
    disconnect(c);
    QCOMPARE(got, refreshed);
    QVERIFY(app()->getCurrentScene()->getDirtyFlag());
    app()->getPaletteController()->editLevelPalette();
  }

  void frameRangeFollowsThePreviewRange() {
    expose(newLevel(PLI_XSHLEVEL, L"A"), 0, 0, 9);
    app()->getCurrentScene()->notifySceneChanged();
    TFrameHandle *frame = app()->getCurrentFrame();
    QCOMPARE(frame->getSceneFrameSize(), 10);
    QCOMPARE(frame->getStartFrame(), 0);
    QCOMPARE(frame->getEndFrame(), 9);
    m_scene->getProperties()->getPreviewProperties()->setRange(2, 5, 1);
    app()->getCurrentScene()->notifySceneChanged();
    QCOMPARE(frame->getStartFrame(), 2);
    QCOMPARE(frame->getEndFrame(), 5);
  }

  void splineModeTakesTheObjectsPath() {
    goTo(0, 0);
    TStageObject *object = xsheet()->getStageObject(TStageObjectId::ColumnId(0));
    TStageObjectSpline *spline = new TStageObjectSpline();
    object->setSpline(spline);
    app()->getCurrentObject()->setIsSpline(true);
    QCOMPARE(app()->getCurrentObject()->getCurrentSpline(), spline);
    app()->getCurrentObject()->setIsSpline(false);
    QCOMPARE(app()->getCurrentObject()->getCurrentSpline(), nullptr);
  }
};

QTEST_GUILESS_MAIN(AppSyncTest)
#include "tst_app_sync.moc"
