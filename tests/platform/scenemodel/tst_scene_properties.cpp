#include "boarditem.h"
#include "cleanupparameters.h"
#include "tcamera.h"
#include "toutputproperties.h"
#include "tproperty.h"
#include "trendersettings.h"
#include "tsceneproperties.h"

#include <QtTest>

class ScenePropertiesTest : public QObject {
  Q_OBJECT

private slots:
  void defaults();
  void cellMarksAndFilters();
  void colorFilterZeroIsNeverEdited();
  void outOfRangeIdsAreHarmless();
  void copyIsIndependent();
  void assignCopiesEverything();
  void outputRange_data();
  void outputRange();
  void formatPropertiesAreKeptPerExtension();
  void outputCopyClonesFormatProperties();
  void refusedValues();
};

void ScenePropertiesTest::defaults() {
  TSceneProperties sp;
  QCOMPARE(int(sp.getCameras().size()), 1);
  const TCamera *cam = sp.getCameras().front();
  QCOMPARE(cam->getRes(), TDimension(1920, 1080));
  QCOMPARE(cam->getSize(), TDimensionD(16, 9));
  QCOMPARE(cam->getDpi(), TPointD(120, 120));

  QCOMPARE(sp.getOutputProperties()->getFrameRate(), 24.0);
  QCOMPARE(sp.getPreviewProperties()->getFrameRate(), 24.0);
  int r0, r1, step;
  QVERIFY(!sp.getOutputProperties()->getRange(r0, r1, step));
  QCOMPARE(r1, -1);
  QCOMPARE(step, 1);

  QCOMPARE(sp.getCellMarks().size(), 12);
  QCOMPARE(sp.getNoteColors().size(), size_t(7));
  QVERIFY(sp.getColorFilters().size() > 1);
  QCOMPARE(sp.getColorFilterColor(0), TPixel32::White);
  QVERIFY(sp.getCleanupParameters());
  QVERIFY(sp.getHGuides().empty() && sp.getVGuides().empty());
  QCOMPARE(sp.getFullcolorSubsampling(), 1);
  QCOMPARE(sp.getWbnSubsampling(), 1);
}

void ScenePropertiesTest::cellMarksAndFilters() {
  TSceneProperties sp;
  const QList<TSceneProperties::CellMark> marks = sp.getCellMarks();
  QSet<QString> names;
  for (int i = 0; i < marks.size(); ++i) {
    QVERIFY2(!marks[i].name.isEmpty(), "every default mark has a name");
    names.insert(marks[i].name);
    QCOMPARE(sp.getCellMark(i), marks[i]);
  }
  QCOMPARE(names.size(), marks.size());

  sp.setCellMark({"Key", TPixel32(1, 2, 3)}, 11);
  QCOMPARE(sp.getCellMark(11).name, QString("Key"));
  QCOMPARE(sp.getCellMark(11).color, TPixel32(1, 2, 3));
  QCOMPARE(sp.getCellMarks().size(), 12);

  sp.setColorFilter({"Sepia", TPixel32(112, 66, 20)}, 3);
  QCOMPARE(sp.getColorFilter(3).name, QString("Sepia"));
  QCOMPARE(sp.getColorFilterColor(3), TPixel32(112, 66, 20));
  sp.resetColorFilter(3);
  QVERIFY(sp.getColorFilter(3).name.isEmpty());

  sp.setNoteColor(TPixel32(9, 8, 7), 6);
  QCOMPARE(sp.getNoteColor(6), TPixel32(9, 8, 7));
}

void ScenePropertiesTest::colorFilterZeroIsNeverEdited() {
  TSceneProperties sp;
  const TSceneProperties::ColorFilter none = sp.getColorFilter(0);
  sp.setColorFilter({"Red", TPixel32::Red}, 0);
  sp.resetColorFilter(0);
  QCOMPARE(sp.getColorFilter(0), none);
}

void ScenePropertiesTest::outOfRangeIdsAreHarmless() {
  TSceneProperties sp;
  const auto marks = sp.getCellMarks();
  sp.setCellMark({"X", TPixel32::Red}, -1);
  sp.setCellMark({"X", TPixel32::Red}, 12);
  QCOMPARE(sp.getCellMarks(), marks);
  QVERIFY(sp.getCellMark(12).name.isEmpty());
  QCOMPARE(sp.getColorFilterColor(99), TPixel32::White);
  sp.setNoteColor(TPixel32::Red, 7);
  QCOMPARE(sp.getNoteColor(7), TPixel32::Black);
}

void ScenePropertiesTest::copyIsIndependent() {
  TSceneProperties a;
  a.getCameras().front()->setRes(TDimension(640, 480));
  a.getOutputProperties()->setFrameRate(12);
  a.getHGuides().push_back(3.5);

  TSceneProperties b(a);
  QVERIFY(b.getCameras().front() != a.getCameras().front());
  QVERIFY(b.getOutputProperties() != a.getOutputProperties());
  QCOMPARE(b.getCameras().front()->getRes(), TDimension(640, 480));
  QCOMPARE(b.getOutputProperties()->getFrameRate(), 12.0);

  b.getCameras().front()->setRes(TDimension(100, 100));
  b.getOutputProperties()->setFrameRate(30);
  b.getHGuides().clear();
  b.setCellMark({"Changed", TPixel32::Blue}, 0);
  QCOMPARE(a.getCameras().front()->getRes(), TDimension(640, 480));
  QCOMPARE(a.getOutputProperties()->getFrameRate(), 12.0);
  QCOMPARE(a.getHGuides().size(), size_t(1));
  QVERIFY(a.getCellMark(0).name != "Changed");
}

void ScenePropertiesTest::assignCopiesEverything() {
  TSceneProperties src;
  TCamera second;
  second.setRes(TDimension(320, 240));
  std::vector<TCamera *> cams = {src.getCameras().front(), &second};
  src.cloneCamerasFrom(cams);
  src.setBgColor(TPixel32(10, 20, 30, 40));
  src.setFieldGuideSize(12);
  src.setFieldGuideAspectRatio(1.5);
  src.setMarkers(8, 2, 48);
  src.setFullcolorSubsampling(2);
  src.setWbnSubsampling(3);
  src.formatTemplateFIdForInput().setZeroPadding(3);
  src.enableColumnColorFilterOnRender(true);
  src.setOverlayFile(TFilePath("+extras/overlay.png"));
  src.setOverlayOpacity(100);
  src.getVGuides().push_back(-2);
  src.setCameraCaptureSaveInPath(TFilePath("+extras/capture"));
  src.getPreviewProperties()->setRange(3, 9, 2);
  src.getCleanupParameters()->m_sharpness = 12;
  src.getOutputProperties()->getBoardSettings()->m_items.append(BoardItem());

  TSceneProperties dst;
  dst.assign(&src);
  QCOMPARE(int(dst.getCameras().size()), 2);
  QCOMPARE(dst.getCameras()[1]->getRes(), TDimension(320, 240));
  QVERIFY(dst.getCameras()[1] != src.getCameras()[1]);
  QCOMPARE(dst.getBgColor(), TPixel32(10, 20, 30, 40));
  QCOMPARE(dst.getFieldGuideSize(), 12);
  QCOMPARE(dst.getFieldGuideAspectRatio(), 1.5);
  int d, o, s;
  dst.getMarkers(d, o, s);
  QCOMPARE(d, 8);
  QCOMPARE(o, 2);
  QCOMPARE(s, 48);
  QCOMPARE(dst.getFullcolorSubsampling(), 2);
  QCOMPARE(dst.getWbnSubsampling(), 3);
  QCOMPARE(dst.formatTemplateFIdForInput().getZeroPadding(), 3);
  QVERIFY(dst.isColumnColorFilterOnRenderEnabled());
  QCOMPARE(dst.getOverlayFile(), TFilePath("+extras/overlay.png"));
  QCOMPARE(dst.getOverlayOpacity(), 100);
  QCOMPARE(dst.getVGuides(), std::vector<double>{-2});
  QCOMPARE(dst.cameraCaptureSaveInPath(), TFilePath("+extras/capture"));
  int r0, r1, step;
  QVERIFY(dst.getPreviewProperties()->getRange(r0, r1, step));
  QCOMPARE(r0, 3);
  QCOMPARE(r1, 9);
  QCOMPARE(step, 2);
  QCOMPARE(dst.getCleanupParameters()->m_sharpness, 12.0);
  QVERIFY(dst.getCleanupParameters() != src.getCleanupParameters());
  QCOMPARE(dst.getOutputProperties()->getBoardSettings()->m_items.size(), 1);

  // Assigning to itself keeps everything.
  dst.assign(&dst);
  QCOMPARE(int(dst.getCameras().size()), 2);
}

void ScenePropertiesTest::outputRange_data() {
  QTest::addColumn<int>("r0");
  QTest::addColumn<int>("r1");
  QTest::addColumn<int>("step");
  QTest::addColumn<bool>("isSet");
  QTest::addColumn<int>("storedStep");
  QTest::newRow("range") << 0 << 9 << 1 << true << 1;
  QTest::newRow("one row") << 4 << 4 << 2 << true << 2;
  QTest::newRow("none") << 0 << -1 << 1 << false << 1;
  QTest::newRow("reversed") << 5 << 2 << 1 << false << 1;
  QTest::newRow("zero step") << 0 << 9 << 0 << true << 1;
}

void ScenePropertiesTest::outputRange() {
  QFETCH(int, r0);
  QFETCH(int, r1);
  QFETCH(int, step);
  QFETCH(bool, isSet);
  QFETCH(int, storedStep);
  TOutputProperties op;
  op.setRange(r0, r1, step);
  int a, b, s;
  QCOMPARE(op.getRange(a, b, s), isSet);
  QCOMPARE(a, r0);
  QCOMPARE(b, r1);
  QCOMPARE(s, storedStep);
}

void ScenePropertiesTest::formatPropertiesAreKeptPerExtension() {
  TOutputProperties op;
  TPropertyGroup *png = op.getFileFormatProperties("png");
  QVERIFY(png);
  png->add(new TBoolProperty("Alpha Channel", true));
  QCOMPARE(op.getFileFormatProperties("png"), png);
  QCOMPARE(op.getFileFormatProperties("PNG"), png);
  QCOMPARE(op.getFileFormatProperties(".png"), png);
  QVERIFY(op.getFileFormatProperties("tif") != png);
  QCOMPARE(op.getFileFormatProperties("png")->getPropertyCount(), 1);
}

void ScenePropertiesTest::outputCopyClonesFormatProperties() {
  TOutputProperties a;
  a.getFileFormatProperties("png")->add(new TBoolProperty("Alpha Channel", true));
  a.setPath(TFilePath("+outputs/shot.png"));
  a.setShrink(2);
  a.setSubcameraPreview(true);

  TOutputProperties b(a);
  QVERIFY(b.getFileFormatProperties("png") != a.getFileFormatProperties("png"));
  auto *alpha = dynamic_cast<TBoolProperty *>(b.getFileFormatProperties("png")->getProperty(0));
  QVERIFY(alpha);
  alpha->setValue(false);
  QVERIFY(
      dynamic_cast<TBoolProperty *>(a.getFileFormatProperties("png")->getProperty(0))->getValue());
  QCOMPARE(b.getPath(), TFilePath("+outputs/shot.png"));
  QCOMPARE(b.getShrink(), 2);
  QCOMPARE(b.getRenderSettings().m_shrinkY, 2);
  QVERIFY(b.isSubcameraPreview());
}

void ScenePropertiesTest::refusedValues() {
  TSceneProperties sp;
  sp.setFullcolorSubsampling(0);
  sp.setWbnSubsampling(-3);
  QCOMPARE(sp.getFullcolorSubsampling(), 1);
  QCOMPARE(sp.getWbnSubsampling(), 1);
  sp.setOverlayOpacity(300);
  QCOMPARE(sp.getOverlayOpacity(), 255);
  sp.setOverlayOpacity(-1);
  QCOMPARE(sp.getOverlayOpacity(), 0);
  sp.getOutputProperties()->setFrameRate(0);
  QCOMPARE(sp.getOutputProperties()->getFrameRate(), 24.0);
  sp.getOutputProperties()->setShrink(0);
  QCOMPARE(sp.getOutputProperties()->getShrink(), 1);
}

QTEST_GUILESS_MAIN(ScenePropertiesTest)
#include "tst_scene_properties.moc"
