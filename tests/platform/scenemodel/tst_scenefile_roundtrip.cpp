// A scene saved and loaded back is the same scene, field for field.

#include "scenefiledump.h"

#include "childstack.h"
#include "preferences.h"
#include "scenefile.h"
#include "tfilestatus.h"
#include "tproject.h"
#include "txshsoundtextcolumn.h"
#include "txshzeraryfxcolumn.h"

#include <QTemporaryDir>
#include <QtTest>

#if __has_include("tiio.h")
#include "tiio.h"
#define HAVE_LEVEL_FORMATS 1
#endif

#include <memory>

namespace {

class PreferenceGuard {
  PreferencesItemId m_id;
  QVariant m_old;

public:
  PreferenceGuard(PreferencesItemId id, const QVariant &value)
      : m_id(id), m_old(Preferences::instance()->getItem(id).value) {
    Preferences::instance()->setValue(id, value, false);
  }
  ~PreferenceGuard() { Preferences::instance()->setValue(m_id, m_old, false); }
};

TXshSimpleLevel *addDrawingLevel(KravoScene &scene, int type, const wchar_t *name,
                                 const char *path, int frames) {
  TXshLevel *level = scene.createNewLevel(type, name, TDimension(640, 480), 100, TFilePath(path));
  TXshSimpleLevel *sl = level->getSimpleLevel();
  for (int f = 1; f <= frames; ++f) sl->setFrame(TFrameId(f), TImageP());
  return sl;
}

TDoubleKeyframe key(double frame, double value, TDoubleKeyframe::Type type) {
  TDoubleKeyframe k(frame, value);
  k.m_type = type;
  return k;
}

}  // namespace

class SceneFileRoundTripTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::shared_ptr<TProject> m_project;

  TFilePath projectFolder() const { return TFilePath(m_dir.path()) + "proj"; }
  TFilePath scenePath(const char *name = "shot.zmr") const {
    return projectFolder() + "scenes" + name;
  }
  // Every kind of thing the file keeps, each set away from its default.
  void build(KravoScene &scene);

private slots:
  void initTestCase();
  void everyFieldSurvives();
  void subXsheetSavesAsAScene();
  void versionIsKept_data();
  void versionIsKept();
  void loadVariants();
  void pathCodingAfterLoad_data();
  void pathCodingAfterLoad();
  void saveAsElsewhereKeepsLevelFiles();
  void levelFilesComeBackWithTheScene();
  void vectorizerSettingsOfOlderFiles_data();
  void vectorizerSettingsOfOlderFiles();
};

void SceneFileRoundTripTest::initTestCase() {
  QVERIFY(m_dir.isValid());
  m_project = std::make_shared<TProject>();
  QVERIFY(m_project->save(projectFolder() + "proj.zmrproject"));
}

void SceneFileRoundTripTest::build(KravoScene &scene) {
  scene.setProject(m_project);
  scene.setScenePath(scenePath());
  TSceneProperties *p = scene.getProperties();

  // Properties.
  TCamera second;
  second.setSize(TDimensionD(8, 6));
  second.setRes(TDimension(800, 600));
  second.setXPrevalence(false);
  second.setInterestRect(TRect(10, 20, 300, 200));
  std::vector<TCamera *> cameras = {p->getCameras().front(), &second};
  p->cloneCamerasFrom(cameras);
  TOutputProperties *out = p->getOutputProperties();
  out->setPath(TFilePath("+outputs/final..tif"));
  out->setRange(2, 40, 2);
  out->setFrameRate(12.5);
  out->setShrink(2);
  out->setMultimediaRendering(1);
  out->setSubcameraPreview(true);
  out->setLinearColorSpace(true);
  out->setColorSpaceGamma(1.8);
  out->formatTemplateFId() = TFrameId(0, QString(), 3, '_');
  TPropertyGroup *tif = out->getFileFormatProperties("tif");
  tif->add(new TBoolProperty("Alpha Channel", true));
  TEnumProperty *bits = new TEnumProperty("Bits Per Pixel");
  bits->addValue(L"24 bits");
  bits->addValue(L"32 bits");
  bits->setValue(L"32 bits");
  tif->add(bits);
  tif->add(new TIntProperty("Quality", 0, 100, 80));
  BoardSettings *board = out->getBoardSettings();
  board->m_active      = true;
  board->m_duration    = 24;
  BoardItem item;
  item.m_name  = "Title \"one\"";
  item.m_type  = BoardItem::SceneName;
  item.m_rect  = QRectF(0.1, 0.2, 0.5, 0.25);
  item.m_text  = "line 1\nline 2";
  item.m_color = QColor(10, 20, 30, 200);
  board->m_items.append(item);
  p->getPreviewProperties()->setFrameRate(30);
  p->setBgColor(TPixel32(1, 2, 3, 4));
  p->setFieldGuideSize(12);
  p->setFieldGuideAspectRatio(1.5);
  p->setMarkers(8, 2, 48);
  p->setFullcolorSubsampling(2);
  p->setWbnSubsampling(3);
  p->formatTemplateFIdForInput() = TFrameId(0, QString(), 2, '_');
  p->setCellMark({"Key pose", TPixel32(9, 8, 7)}, 0);
  p->setColorFilter({"Sepia", TPixel32(120, 90, 60)}, 3);
  p->enableColumnColorFilterOnRender(true);
  p->setNoteColor(TPixel32(200, 100, 50), 4);
  p->setOverlayFile(TFilePath("+extras/overlay.png"));
  p->setOverlayOpacity(128);
  p->getHGuides() = {1.5, -20};
  p->getVGuides() = {3.25};
  p->setCameraCaptureSaveInPath(TFilePath("+extras/captures"));
  CleanupParameters &cp = *p->getCleanupParameters();
  cp.m_rotate           = 90;
  cp.m_flipx            = true;
  cp.m_offx             = 1.25;
  cp.m_lineProcessingMode = CleanupParameters::lpColor;
  cp.m_sharpness        = 77;
  cp.m_path             = TFilePath("+extras/cleaned");
  cp.m_fdgInfo.m_name   = "field";
  cp.m_fdgInfo.ctr_x    = 2.5;
  cp.m_camera.setRes(TDimension(1000, 500));
  cp.m_colors.clear();
  cp.m_colors.addColor(TargetColor(TPixel32(0, 0, 0), 1));
  cp.m_colors.addColor(TargetColor(TPixel32(255, 0, 0), 3));
  VectorizerParameters &vp      = *p->getVectorizerParameters();
  vp.m_isOutline                = true;
  vp.m_visibilityBits           = 0x5a5;
  vp.m_cThreshold               = 3;
  vp.m_cMaxThickness            = 17;
  vp.m_cThicknessRatioLast      = 42.5;
  vp.m_cMakeFrame               = true;
  vp.m_cNaaSource               = true;
  vp.m_oAngle                   = 120;
  vp.m_oMaxColors               = 7;
  vp.m_oTransparentColor        = TPixel32(1, 2, 3, 4);
  vp.m_oPaintFill               = false;
  vp.m_oAlignBoundaryStrokesDirection = true;

  // The cast, with a folder of its own.
  TLevelSet *cast = scene.getLevelSet();
  TXshSimpleLevel *raster = addDrawingLevel(scene, OVL_XSHLEVEL, L"R", "$scenefolder/x..png", 3);
  TXshSimpleLevel *kravo  = addDrawingLevel(scene, KVX_XSHLEVEL, L"K", "+drawings/k.wbn", 4);
  TXshSimpleLevel *vector = addDrawingLevel(scene, PLI_XSHLEVEL, L"a", "+drawings/a.pli", 5);
  raster->getProperties()->setDoPremultiply(true);
  raster->getProperties()->setBpp(64);
  raster->getProperties()->options().m_vanishingPoints = {TPointD(1, 2), TPointD(-3, 4.5)};
  kravo->setScannedPath(TFilePath("+inputs/scan..tif"));
  const TFilePath characters = cast->createFolder(cast->getDefaultFolder(), L"Characters");
  cast->moveLevelToFolder(characters, kravo);
  scene.createNewLevel(PLT_XSHLEVEL, L"colors", TDimension(), 0, TFilePath("+palettes/p.qsd"));
  TXshSoundLevel *voice = new TXshSoundLevel(L"voice");
  voice->setPath(TFilePath("+extras/voice.wav"));
  voice->setScene(&scene);
  cast->insertLevel(voice);

  // The sheet: raster, Kravo raster and vector columns, then the rest.
  TXsheet *xsh = scene.getTopXsheet();
  TXshLevelP r(raster), k(kravo), a(vector);
  for (int row = 0; row < 6; ++row) xsh->setCell(row, 0, TXshCell(r, TFrameId(1 + row / 2)));
  xsh->setCell(6, 0, TXshCell(r, TFrameId(TFrameId::STOP_FRAME)));
  for (int row = 0; row < 4; ++row) xsh->setCell(row + 2, 1, TXshCell(k, TFrameId(row + 1, 'b')));
  xsh->setCell(9, 1, TXshCell(k, TFrameId(7, QString(), 2, '_')));
  for (int row = 0; row < 10; ++row) xsh->setCell(row, 2, TXshCell(a, TFrameId(row % 5 + 1)));
  xsh->getColumn(2)->addLoop(0, 4);
  xsh->getColumn(2)->addLoop(2, 3);
  xsh->getColumn(0)->getCellColumn()->setCellMark(1, 0);
  xsh->getColumn(0)->getCellColumn()->setCellMark(5, 11);
  xsh->getColumn(1)->setOpacity(100);
  xsh->getColumn(1)->setColorFilterId(3);
  xsh->getColumn(1)->lock(true);
  xsh->getColumn(1)->setCamstandVisible(false);
  xsh->getColumn(2)->setIsMask(true);
  xsh->getColumn(2)->getFx()->setName(L"Lines");
  xsh->getColumn(2)->getFx()->setFxId(L"columnFx3");

  // A sub-xsheet at column 3, with its own pegbar animation.
  TXshChildLevel *child = scene.getChildStack()->createChild(0, 3);
  child->setName(L"Sub");
  TXsheet *sub = child->getXsheet();
  for (int row = 0; row < 4; ++row) sub->setCell(row, 0, TXshCell(a, TFrameId(5 - row)));
  TStageObject *subPeg = sub->getStageObject(TStageObjectId::PegbarId(0));
  subPeg->getParam(TStageObject::T_Y)->setKeyframe(key(0, 0, TDoubleKeyframe::Linear));
  subPeg->getParam(TStageObject::T_Y)->setKeyframe(key(3, -7, TDoubleKeyframe::Constant));
  sub->setStageObjectParent(TStageObjectId::ColumnId(0), TStageObjectId::PegbarId(0));
  for (int row = 1; row < 8; ++row) xsh->setCell(row, 3, TXshCell(child, TFrameId(row % 4 + 1)));

  // A sound column, a sound-text column, a zerary column and a folder.
  xsh->setCell(0, 4, TXshCell(voice, TFrameId(1)));
  xsh->setCell(1, 4, TXshCell(voice, TFrameId(2)));
  xsh->getColumn(4)->getSoundColumn()->setVolume(0.75);
  TXshSoundTextColumn *texts =
      xsh->touchColumn(5, TXshColumn::eSoundTextType)->getSoundTextColumn();
  texts->createSoundTextLevel(0, {"Hello", "Hello", "wor\tld", "\"q\" <b>&amp;\\ \x01"});
  xsh->getCell(0, 5).m_level->setName(L"dialogue");
  TXshZeraryFxColumn *zerary = new TXshZeraryFxColumn(3);
  xsh->insertColumn(6, zerary);
  zerary->getFx()->setName(L"Gradient");
  const int folderId = xsh->getNewFolderId();
  TXshFolderColumn *folder = xsh->touchColumn(7, TXshColumn::eFolderType)->getFolderColumn();
  folder->setFolderColumnFolderId(folderId);
  folder->setExpanded(false);
  xsh->getColumn(0)->setFolderId(folderId);
  xsh->getColumn(1)->setFolderId(folderId);
  // A level shown by the sheet but left out of the cast.
  TXshSimpleLevel *loose = new TXshSimpleLevel(L"loose");
  loose->setType(PLI_XSHLEVEL);
  loose->setPath(TFilePath("/elsewhere/loose.pli"));
  xsh->setCell(12, 8, TXshCell(TXshLevelP(loose), TFrameId(3)));

  // A sub-xsheet of the cast that no sheet shows, showing a level of its own.
  TXshChildLevel *spare = new TXshChildLevel();
  spare->setName(L"Spare");
  spare->setScene(&scene);
  cast->insertLevel(spare);
  TXshSimpleLevel *extra = new TXshSimpleLevel(L"extra");
  extra->setType(KVX_XSHLEVEL);
  spare->getXsheet()->setCell(2, 0, TXshCell(TXshLevelP(extra), TFrameId(1)));

  // Cameras and pegbars.
  TStageObjectTree *tree = xsh->getStageObjectTree();
  TStageObject *cam2     = tree->getStageObject(TStageObjectId::CameraId(1), true);
  cam2->getCamera()->setSize(TDimensionD(8, 6));
  cam2->getCamera()->setRes(TDimension(800, 600));
  cam2->setName("Close up");
  tree->setCurrentCameraId(TStageObjectId::CameraId(1));
  tree->setCurrentPreviewCameraId(TStageObjectId::CameraId(0));
  TStageObject *peg = tree->getStageObject(TStageObjectId::PegbarId(0), true);
  peg->setName("Walk");
  TDoubleKeyframe speed = key(0, 10, TDoubleKeyframe::SpeedInOut);
  speed.m_speedOut      = TPointD(2, 3);
  speed.m_linkedHandles = false;
  peg->getParam(TStageObject::T_Angle)->setKeyframe(speed);
  TDoubleKeyframe expression = key(12, 45, TDoubleKeyframe::Expression);
  expression.m_expressionText = "frame * 2";
  expression.m_unitName       = "deg";
  peg->getParam(TStageObject::T_Angle)->setKeyframe(expression);
  peg->getParam(TStageObject::T_X)->setKeyframe(key(0, 0, TDoubleKeyframe::EaseInOut));
  TDoubleKeyframe stepped = key(6, 1.5, TDoubleKeyframe::Linear);
  stepped.m_step          = 2;
  peg->getParam(TStageObject::T_X)->setKeyframe(stepped);
  peg->getParam(TStageObject::T_X)->setKeyframe(key(24, -3.25, TDoubleKeyframe::Exponential));
  peg->getParam(TStageObject::T_ScaleX)->setDefaultValue(1.5);
  TStageObject::Keyframe full = peg->getKeyframe(6);
  full.m_easeIn               = 2;
  full.m_easeOut              = 3;
  peg->setKeyframeWithoutUndo(6, full);
  peg->setCenterAndOffset(TPointD(1, 2), TPointD(-0.5, 0.25));
  peg->enableCycle(true);
  peg->setNoScaleZ(4);
  peg->setGroupId(7);
  peg->setGroupName(L"Body");
  peg->setGroupId(9);
  TStageObjectSpline *spline = tree->createSpline();
  spline->setName("Path A");
  spline->setStroke({TPointD(0, 0), TPointD(10, 5), TPointD(20, 0)});
  spline->setActive(true);
  spline->setColor(4);
  peg->setSpline(spline);
  xsh->setStageObjectParent(TStageObjectId::ColumnId(0), TStageObjectId::PegbarId(0));
  TStageObject *col0 = tree->getStageObject(TStageObjectId::ColumnId(0), true);
  col0->setHandle("A");
  col0->setParentHandle("C");
  col0->setName("Hero");

  // Fx graph: a second output, one column off the xsheet node.
  FxDag *dag      = xsh->getFxDag();
  TOutputFx *out2 = dag->addOutputFx();
  out2->getInputPort().setFx(xsh->getColumn(1)->getFx());
  out2->setName(L"Kravo only");
  dag->removeFromXsheet(xsh->getColumn(2)->getFx());
  dag->setDagGridDimension(1);

  // Notes and tags.
  TXshNoteSet::Note note;
  note.m_text       = "<b>Fix</b> the \"arm\" & hand\nsecond line\ttab \\ end";
  note.m_colorIndex = 3;
  note.m_row        = 4;
  note.m_col        = 2;
  note.m_pos        = TPointD(7.5, 2);
  xsh->getNotes()->addNote(note);
  note.m_text = QString::fromUtf8("Ümlaut – 日本");
  note.m_row  = 0;
  xsh->getNotes()->addNote(note);
  xsh->getNavigationTags()->addTag(3, "Anticipation");
  xsh->getNavigationTags()->setTagColor(3, QColor(Qt::cyan));
  xsh->getNavigationTags()->addTag(9, QString());
  xsh->setCameraColumnIndex(-1);
  // The top sheet's camera column locked, the sub-xsheet's not.
  xsh->getColumn(-1)->lock(true);
}

void SceneFileRoundTripTest::everyFieldSurvives() {
  KravoScene scene;
  build(scene);
  scene.save(scenePath());
  QVERIFY(TFileStatus(scenePath()).doesExist());
  QVERIFY(!TFileStatus(TFilePath(scenePath().getQString() + ".tmp")).doesExist());
  const QString before = SceneFileDump::dump(scene);
  // The dump covers what was built (a sanity check of the dump itself).
  QVERIFY(before.contains("frame * 2"));
  QVERIFY(before.contains("xsheet Sub"));
  QVERIFY(before.contains("xsheet Spare col 0 cells from 2: 1xextra"));
  QVERIFY(before.contains("Sepia"));
  QVERIFY(before.contains("cameralock 1"));
  QVERIFY(before.contains("cameralock 0"));

  KravoScene loaded;
  loaded.load(scenePath());
  const QString after = SceneFileDump::dump(loaded);
  if (before != after) {
    const QStringList b = before.split('\n'), a = after.split('\n');
    for (int i = 0; i < std::max(b.size(), a.size()); ++i)
      if (b.value(i) != a.value(i)) {
        qWarning("first difference at line %d:\n  saved:  %s\n  loaded: %s", i,
                 qPrintable(b.value(i)), qPrintable(a.value(i)));
        break;
      }
  }
  QCOMPARE(after, before);
  QCOMPARE(loaded.getFrameCount(), scene.getFrameCount());
  QCOMPARE(loaded.getProject()->getProjectPath(), m_project->getProjectPath());
  QVERIFY(!loaded.isUntitled());

  // Saved again unchanged, the file is the same text.
  QFile file(scenePath().getQString());
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray firstBytes = file.readAll();
  file.close();
  // An unlocked camera column writes nothing, as files from before the lock.
  QCOMPARE(firstBytes.count("cameraColumnLocked=\"1\""), 1);
  loaded.save(scenePath());
  QVERIFY(file.open(QIODevice::ReadOnly));
  QCOMPARE(file.readAll(), firstBytes);
}

void SceneFileRoundTripTest::subXsheetSavesAsAScene() {
  KravoScene scene;
  build(scene);
  TXsheet *sub = scene.getTopXsheet()->getCell(1, 3).getChildLevel()->getXsheet();
  const TFilePath subPath = scenePath("sub.zmr");
  scene.save(subPath, sub);
  // The scene itself stays where it was.
  QCOMPARE(scene.getScenePath(), scenePath());

  KravoScene loaded;
  loaded.load(subPath);
  QCOMPARE(loaded.getLevelSet()->getLevelCount(), 1);
  QCOMPARE(loaded.getLevelSet()->getLevel(0)->getName(), std::wstring(L"a"));
  QCOMPARE(loaded.getFrameCount(), sub->getFrameCount());
  QCOMPARE(SceneFile::loadFrameCount(subPath), 4);
  QString subDump, topDump;
  for (const QString &line : SceneFileDump::dump(scene).split('\n'))
    if (line.startsWith("xsheet Sub ")) subDump += line.mid(11) + '\n';
  for (const QString &line : SceneFileDump::dump(loaded).split('\n'))
    if (line.startsWith("xsheet top ")) topDump += line.mid(11) + '\n';
  QCOMPARE(topDump, subDump);
}

void SceneFileRoundTripTest::versionIsKept_data() {
  QTest::addColumn<int>("major");
  QTest::addColumn<int>("minor");
  QTest::newRow("before the premultiply fix") << 71 << 0;
  QTest::newRow("current") << 71 << 1;
}

void SceneFileRoundTripTest::versionIsKept() {
  QFETCH(int, major);
  QFETCH(int, minor);
  KravoScene scene;
  build(scene);
  const TFilePath path = scenePath("versioned.zmr");
  SceneFile::save(scene, nullptr, path, SceneFile::PathCoder(), VersionNumber(major, minor));
  KravoScene loaded;
  loaded.load(path);
  QCOMPARE(loaded.getVersionNumber(), VersionNumber(major, minor));
  // A save writes the current version.
  loaded.save(path);
  QCOMPARE(loaded.getVersionNumber(), SceneFile::currentVersion());
  KravoScene reloaded;
  reloaded.load(path);
  QCOMPARE(reloaded.getVersionNumber(), VersionNumber(71, 1));
}

void SceneFileRoundTripTest::loadVariants() {
  KravoScene scene;
  build(scene);
  scene.save(scenePath());
  const QString saved = SceneFileDump::dump(scene);

  KravoScene noResources;
  noResources.loadNoResources(scenePath());
  QCOMPARE(SceneFileDump::dump(noResources), saved);

  // loadZmrFile keeps the project the caller gave.
  auto other = std::make_shared<TProject>(*m_project);
  KravoScene separate;
  separate.setProject(other);
  separate.loadZmrFile(scenePath());
  QCOMPARE(separate.getProject(), other.get());
  QCOMPARE(separate.getTopXsheet()->getFrameCount(), scene.getTopXsheet()->getFrameCount());

  // Loading over a scene replaces all of it.
  KravoScene reused;
  build(reused);
  reused.getTopXsheet()->setCell(40, 0, reused.getTopXsheet()->getCell(0, 0));
  reused.load(scenePath());
  QCOMPARE(SceneFileDump::dump(reused), saved);
}

void SceneFileRoundTripTest::pathCodingAfterLoad_data() {
  QTest::addColumn<QString>("coded");
  QTest::addColumn<int>("priority");
  QTest::newRow("drawings") << "+drawings/a.pli" << 0;
  QTest::newRow("scene folder") << "$scenefolder/x.png" << 1;
}

void SceneFileRoundTripTest::pathCodingAfterLoad() {
  QFETCH(QString, coded);
  QFETCH(int, priority);
  PreferenceGuard guard(pathAliasPriority, priority);
  KravoScene scene;
  build(scene);
  TXshSimpleLevel *level = scene.getLevelSet()->getLevel(L"a")->getSimpleLevel();
  level->setPath(TFilePath(coded));
  scene.save(scenePath("coding.zmr"));

  KravoScene loaded;
  loaded.load(scenePath("coding.zmr"));
  const TFilePath p(coded);
  QCOMPARE(loaded.getLevelSet()->getLevel(L"a")->getPath(), p);
  QVERIFY(loaded.decodeFilePath(p).isAbsolute());
  QCOMPARE(loaded.codeFilePath(loaded.decodeFilePath(p)), p);
}

void SceneFileRoundTripTest::saveAsElsewhereKeepsLevelFiles() {
  // "$scenefolder" names another folder once the scene moves: the level is
  // written so that it still names the same file.
  KravoScene scene;
  build(scene);
  const TFilePath before = scene.decodeFilePath(TFilePath("$scenefolder/x..png"));
  const TFilePath moved  = projectFolder() + "elsewhere/moved.zmr";
  scene.save(moved);
  QCOMPARE(scene.getScenePath(), moved);
  TXshLevel *raster = scene.getLevelSet()->getLevel(L"R");
  QCOMPARE(scene.decodeFilePath(raster->getPath()), before);
  // Untouched coded paths stay coded.
  QCOMPARE(scene.getLevelSet()->getLevel(L"a")->getPath(), TFilePath("+drawings/a.pli"));

  KravoScene loaded;
  loaded.load(moved);
  QCOMPARE(loaded.decodeFilePath(loaded.getLevelSet()->getLevel(L"R")->getPath()), before);
}

void SceneFileRoundTripTest::levelFilesComeBackWithTheScene() {
#ifndef HAVE_LEVEL_FORMATS
  QSKIP("the level formats are not built");
#else
  // The three drawing kinds written through the image library's formats:
  // the scene file refers to them, their files hold the frames.
  initImageIo();
  const TFilePath path = scenePath("withfiles.zmr");
  std::map<std::wstring, std::vector<TFrameId>> frames;
  {
    KravoScene scene;
    scene.setProject(m_project);
    scene.setScenePath(path);
    TXshSimpleLevel *raster = addDrawingLevel(scene, OVL_XSHLEVEL, L"R", "+drawings/r..png", 0);
    for (int f = 1; f <= 3; ++f) {
      TRaster32P ras(8, 6);
      ras->fill(TPixel32(40 * f, 10, 200, 255));
      raster->setFrame(TFrameId(f), TRasterImageP(ras));
    }
    TXshSimpleLevel *kravo = addDrawingLevel(scene, KVX_XSHLEVEL, L"K", "+drawings/k.wbn", 0);
    TXshSimpleLevel *vector = addDrawingLevel(scene, PLI_XSHLEVEL, L"V", "+drawings/v.pli", 0);
    for (TXshSimpleLevel *sl : {kravo, vector}) {
      sl->setFrame(TFrameId(1), sl->createEmptyFrame());
      sl->setFrame(TFrameId(2, 'a'), sl->createEmptyFrame());
    }
    for (TXshSimpleLevel *sl : {raster, kravo, vector}) {
      sl->save();
      frames[sl->getName()] = sl->getFids();
    }
    TXsheet *xsh = scene.getTopXsheet();
    xsh->exposeLevel(0, 0, raster);
    xsh->exposeLevel(0, 1, kravo);
    xsh->exposeLevel(0, 2, vector);
    scene.save(path);
  }
  KravoScene loaded;
  loaded.load(path);
  for (const auto &entry : frames) {
    TXshSimpleLevel *sl = loaded.getLevelSet()->getLevel(entry.first)->getSimpleLevel();
    QVERIFY(sl);
    QCOMPARE(sl->getFids(), entry.second);
  }
  TRasterImageP image = loaded.getTopXsheet()->getCell(2, 0).getImage(false);
  QVERIFY(image);
  QCOMPARE(image->getRaster()->getSize(), TDimension(8, 6));
  QCOMPARE(TRaster32P(image->getRaster())->pixels(0)[0], TPixel32(120, 10, 200, 255));
  QVERIFY(TKravoImageP(loaded.getTopXsheet()->getCell(1, 1).getImage(false)));
  QVERIFY(TVectorImageP(loaded.getTopXsheet()->getCell(0, 2).getImage(false)));
#endif
}


// A file from before the scene kept Convert to Vectors' settings loads with
// the defaults; values out of today's ranges are brought into them.
void SceneFileRoundTripTest::vectorizerSettingsOfOlderFiles_data() {
  QTest::addColumn<QString>("element");  // what stands for the saved element
  QTest::addColumn<int>("threshold");
  QTest::addColumn<int>("maxColors");
  QTest::addColumn<bool>("outline");
  const VectorizerParameters defaults;
  QTest::newRow("none") << "" << defaults.m_cThreshold << defaults.m_oMaxColors << false;
  QTest::newRow("out of range")
      << "<vectorizer outline=\"1\" cThreshold=\"99\" oMaxColors=\"-4\"/>" << 10 << 1 << true;
}

void SceneFileRoundTripTest::vectorizerSettingsOfOlderFiles() {
  QFETCH(QString, element);
  QFETCH(int, threshold);
  QFETCH(int, maxColors);
  QFETCH(bool, outline);
  KravoScene scene;
  build(scene);
  const TFilePath path = scenePath("older.zmr");
  scene.save(path);
  QFile file(path.getQString());
  QVERIFY(file.open(QIODevice::ReadOnly));
  QString text = QString::fromUtf8(file.readAll());
  file.close();
  const int begin = text.indexOf("<vectorizer ");
  QVERIFY(begin > 0);
  const int end = text.indexOf("/>", begin) + 2;
  text.replace(begin, end - begin, element);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text.toUtf8());
  file.close();

  KravoScene loaded;
  loaded.load(path);
  const VectorizerParameters &vp = *loaded.getProperties()->getVectorizerParameters();
  QCOMPARE(vp.m_cThreshold, threshold);
  QCOMPARE(vp.m_oMaxColors, maxColors);
  QCOMPARE(vp.m_isOutline, outline);
  QCOMPARE(vp.m_cMaxThickness, VectorizerParameters().m_cMaxThickness);
}

QTEST_GUILESS_MAIN(SceneFileRoundTripTest)
#include "tst_scenefile_roundtrip.moc"
