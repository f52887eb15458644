// The cleanup preview, the camera test and the opacity check on a real
// scene: the preview frame is what the cleanup run makes, the drawings come
// back when the modes end, the checks and the modes stay in step, the
// opacity check marks the pixels that keep ink, and the camera-test tool
// moves and scales the camera that cleanup crops, with undo.

#include "cleanupprofile.h"
#include "scanfixture.h"

#include "cleanuppreview.h"
#include "cleanupsettingsmodel.h"

#include "tapp.h"

#include "commandmanager.h"
#include "dialogs.h"

#include "cameratestcheck.h"
#include "cleanuppreviewcheck.h"
#include "imagemanager.h"
#include "kravoscene.h"
#include "preferences.h"
#include "stage.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tlevelset.h"
#include "tscenehandle.h"
#include "txshcell.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include "tcleanupper.h"
#include "tmouseevent.h"
#include "toolhandle.h"
#include "ttool.h"

#include "tundo.h"

#include <QAction>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

CleanupSettingsModel *model() { return CleanupSettingsModel::instance(); }
CleanupParameters *current() { return CleanupSettingsModel::getCurrentParameters(); }

// A tool to come back to after the camera test.
class ResumeTool final : public TTool {
public:
  ResumeTool() : TTool("T_ResumeProbe") {}
  ToolType getToolType() const override { return GenericTool; }
  void leftButtonDown(const TPointD &, const TMouseEvent &) override {}
  void leftButtonDrag(const TPointD &, const TMouseEvent &) override {}
};

TMouseEvent withShift(bool shift) {
  TMouseEvent e;
  e.setModifiers(shift, false, false);
  return e;
}

// The tones the cleanup run gives a scan with the current parameters.
std::vector<int> cleanedTones(const TRasterImageP &scan) {
  std::unique_ptr<CleanupPreprocessedImage> pre(
      TCleanupper::preprocess(*current(), TPointD(ScanFixture::dpi, ScanFixture::dpi), scan,
                              nullptr));
  TKravoImageP cleaned = TCleanupper::finalize(*current(), pre.get());
  TRasterCM32P ras     = cleaned->getRaster();
  std::vector<int> tones;
  for (int y = 0; y < ras->getLy(); ++y)
    for (int x = 0; x < ras->getLx(); ++x) tones.push_back(ras->pixels(y)[x].getTone());
  return tones;
}

}  // namespace

class CleanupPreviewTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  QAction m_preview, m_cameraTest, m_opacity;
  ResumeTool m_resumeTool;
  TXshSimpleLevel *m_level = nullptr;

  TXsheet *xsh() const { return TApp::instance()->getCurrentXsheet()->getXsheet(); }

  TXshSimpleLevel *exposeLevel(const std::wstring &name, int col) {
    KravoScene *scene   = TApp::instance()->getCurrentScene()->getScene();
    TXshSimpleLevel *sl = new TXshSimpleLevel(name);
    sl->setType(OVL_XSHLEVEL);
    sl->setPath(TFilePath(m_dir.filePath(QString::fromStdWString(name) + "..png")));
    sl->setScene(scene);
    scene->getLevelSet()->insertLevel(sl);
    for (int f = 1; f <= 2; ++f) {
      sl->setFrame(TFrameId(f), ScanFixture::makeScan());
      xsh()->setCell(f - 1, col, TXshCell(TXshLevelP(sl), TFrameId(f)));
    }
    return sl;
  }

  void setFrame(int row) {
    TApp::instance()->getCurrentFrame()->setFrame(row);
    QCoreApplication::processEvents();
  }

  static void trigger(QAction &action) { action.trigger(); }

  // The picture the frame shows now; 32-bit for previews, grey for scans.
  static TRasterP shownRaster(TXshSimpleLevel *sl, int frame) {
    TRasterImageP image = sl->getFrame(TFrameId(frame), false);
    return image ? image->getRaster() : TRasterP();
  }

  CameraTestTool *tool() const {
    return dynamic_cast<CameraTestTool *>(ToolHandle::findTool("T_CameraTest", 0));
  }

private slots:
  void initTestCase() {
    QVERIFY(setUpCleanupProfile(m_dir));
    TApp::instance()->init();
    ToolHandle::registerTool(&m_resumeTool);
    for (QAction *a : {&m_preview, &m_cameraTest, &m_opacity}) a->setCheckable(true);
    CommandManager *manager = CommandManager::instance();
    manager->define("MI_CleanupPreview", MenuScanCleanupCommandType, "", &m_preview);
    manager->define("MI_CameraTest", MenuScanCleanupCommandType, "", &m_cameraTest);
    manager->define("MI_OpacityCheck", MenuScanCleanupCommandType, "", &m_opacity);
    CleanupPreviewCheck::instance()->setToggle(&m_preview);
    CameraTestCheck::instance()->setToggle(&m_cameraTest);
  }
  void cleanupTestCase() {
    ToolHandle::unregisterTool(&m_resumeTool);
    TEnv::setProfileDir(QString());
  }

  void init() {
    RkGui::ScriptedAnswers::clear();
    TUndoManager::manager()->reset();
    TApp::instance()->getCurrentScene()->setScene(new KravoScene());
    model();
    TApp::instance()->getCurrentColumn()->setColumnIndex(0);
    TApp::instance()->getCurrentFrame()->setFrame(0);
    TApp::instance()->getCurrentTool()->setTool("T_ResumeProbe");
    m_level = exposeLevel(L"A", 0);
    ScanFixture::setUp(*current(), false);
    model()->commitChanges();
    QCoreApplication::processEvents();
  }
  void cleanup() {
    switchOffCleanupPreviews();
    QVERIFY(!m_preview.isChecked() && !m_cameraTest.isChecked());
  }

  // The preview frame is the cleanup run's result: paper where the run
  // leaves paper, full ink where it leaves full ink, the run's tone between.
  // The drawing stays the scan, and the frame shows at the camera's dpi.
  void previewIsTheCleanedFrame_data() {
    QTest::addColumn<int>("despeckling");
    QTest::addColumn<bool>("noAntialias");
    QTest::newRow("specks removed") << 2 << false;
    QTest::newRow("specks kept") << 0 << false;
    QTest::newRow("no antialias") << 2 << true;
  }
  void previewIsTheCleanedFrame() {
    QFETCH(int, despeckling);
    QFETCH(bool, noAntialias);
    current()->m_despeckling = despeckling;
    current()->m_noAntialias = noAntialias;
    model()->commitChanges();
    const TImageP scan = m_level->getFrame(TFrameId(1));
    trigger(m_preview);
    TRaster32P shown = shownRaster(m_level, 1);
    QVERIFY(shown);
    QCOMPARE(shown->getSize(), TDimension(500, 350));
    const std::vector<int> tones = cleanedTones(scan);
    int mismatches = 0;
    for (int y = 0; y < shown->getLy(); ++y)
      for (int x = 0; x < shown->getLx(); ++x) {
        const TPixel32 p = shown->pixels(y)[x];
        const int t      = tones[size_t(y) * shown->getLx() + x];
        if (p != TPixel32(t, t, t, 255)) ++mismatches;
      }
    QCOMPARE(mismatches, 0);
    // The fixture's own points: the line inked, a speck as the settings say.
    const TPoint line  = ScanFixture::toCamera(ScanFixture::onLine());
    const TPoint speck = ScanFixture::toCamera(ScanFixture::specks().front());
    QCOMPARE(shown->pixels(line.y)[line.x], TPixel32(0, 0, 0, 255));
    QCOMPARE(shown->pixels(speck.y)[speck.x] == TPixel32::White, despeckling > 0);
    QVERIFY(m_level->getFrameToCleanup(TFrameId(1), true).getPointer() == scan.getPointer());
    QCOMPARE(m_level->getDpi(TFrameId(1)), current()->m_camera.getDpi());
  }

  // Frames visited under the preview keep their previews until the mode
  // ends; then every frame shows its drawing again and nothing is kept.
  // Lines not processed give no preview: the frame shows its drawing, also
  // after a preview of earlier settings.
  void previewFramesComeAndGo() {
    const TImageP scan1 = m_level->getFrame(TFrameId(1)), scan2 = m_level->getFrame(TFrameId(2));
    const TPointD scanDpi = m_level->getDpi(TFrameId(1));
    trigger(m_preview);
    setFrame(1);
    QCOMPARE(shownRaster(m_level, 1)->getSize(), TDimension(500, 350));
    QCOMPARE(shownRaster(m_level, 2)->getSize(), TDimension(500, 350));
    const std::string id1 = m_level->getImageId(TFrameId(1), TXshSimpleLevel::CleanupPreview);
    QVERIFY(ImageManager::instance()->isBound(id1));

    current()->m_lineProcessingMode = CleanupParameters::lpNone;
    model()->commitChanges();
    QVERIFY(m_level->getFrame(TFrameId(2)).getPointer() == scan2.getPointer());

    trigger(m_preview);
    QVERIFY(!m_preview.isChecked());
    QVERIFY(m_level->getFrame(TFrameId(1)).getPointer() == scan1.getPointer());
    QVERIFY(m_level->getFrame(TFrameId(2)).getPointer() == scan2.getPointer());
    QCOMPARE(m_level->getFrameStatus(TFrameId(1)), int(TXshSimpleLevel::Normal));
    QVERIFY(!ImageManager::instance()->isBound(id1));
    QCOMPARE(m_level->getDpi(TFrameId(1)), scanDpi);
  }

  // One mode at a time, and each check says whether its mode is on, however
  // the check is switched: by its command, by the other mode, or by other
  // code (a scene switch, the cleanup run).
  void checksStayWithTheModes_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("then");
    QTest::newRow("preview, then camera test") << "preview" << "cameraTest";
    QTest::newRow("camera test, then preview") << "cameraTest" << "preview";
    QTest::newRow("preview, then check off elsewhere") << "preview" << "offElsewhere";
    QTest::newRow("camera test, then check off elsewhere") << "cameraTest" << "offElsewhere";
  }
  void checksStayWithTheModes() {
    QFETCH(QString, first);
    QFETCH(QString, then);
    QAction &a = first == "preview" ? m_preview : m_cameraTest;
    trigger(a);
    QVERIFY(a.isChecked());
    QVERIFY(m_level->getFrameStatus(TFrameId(1)) & TXshSimpleLevel::CleanupPreview);
    if (then == "offElsewhere") {
      CleanupPreviewCheck::instance()->setIsEnabled(false);
      CameraTestCheck::instance()->setIsEnabled(false);
      QCOMPARE(m_level->getFrameStatus(TFrameId(1)), int(TXshSimpleLevel::Normal));
      // The camera test gives the tool it took back.
      if (first == "cameraTest")
        QCOMPARE(TApp::instance()->getCurrentTool()->getToolName(), QString("T_ResumeProbe"));
      // Switched on again, the mode starts afresh: one previewer, one image.
      trigger(a);
      QVERIFY(a.isChecked());
      QVERIFY(m_level->getFrameStatus(TFrameId(1)) & TXshSimpleLevel::CleanupPreview);
      trigger(a);
      TRasterImageP source, preview;
      TAffine aff;
      model()->getPreviewData(source, preview, aff);
      QVERIFY(!preview);
      return;
    }
    QAction &b = then == "preview" ? m_preview : m_cameraTest;
    trigger(b);
    QVERIFY(b.isChecked());
    QVERIFY(!a.isChecked());
    const QString tool = TApp::instance()->getCurrentTool()->getToolName();
    QCOMPARE(tool, then == "cameraTest" ? QString("T_CameraTest") : QString("T_Hand"));
    // What the frame shows belongs to the mode now on.
    TRasterP shown = shownRaster(m_level, 1);
    QCOMPARE(shown->getSize(), then == "preview" ? TDimension(500, 350)
                                                  : TDimension(ScanFixture::width,
                                                               ScanFixture::height));
    trigger(b);
    QCOMPARE(m_level->getFrameStatus(TFrameId(1)), int(TXshSimpleLevel::Normal));
  }

  // The command inverts the check and keeps the settings' own modified flag;
  // its check mark shows the settings whoever changes them.
  void opacityCheckFollowsTheSettings_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("expected");
    QTest::newRow("command") << "command" << true;
    QTest::newRow("command twice") << "twice" << false;
    QTest::newRow("lines not processed") << "lpNone" << false;
    QTest::newRow("mark wrong before the command") << "staleMark" << true;
    QTest::newRow("other scene") << "scene" << false;
  }
  void opacityCheckFollowsTheSettings() {
    QFETCH(QString, change);
    QFETCH(bool, expected);
    CleanupParameters *p = current();
    p->m_dirtyFlag       = false;
    TApp::instance()->getCurrentScene()->setDirtyFlag(false);
    if (change == "command" || change == "twice") {
      trigger(m_opacity);
      if (change == "twice") trigger(m_opacity);
      QVERIFY(!p->m_dirtyFlag);
      QVERIFY(TApp::instance()->getCurrentScene()->getDirtyFlag());
    } else if (change == "lpNone") {
      trigger(m_opacity);
      QVERIFY(m_opacity.isChecked());
      p->m_lineProcessingMode       = CleanupParameters::lpNone;
      p->m_transparencyCheckEnabled = false;
      model()->commitChanges();
    } else if (change == "staleMark") {
      m_opacity.setChecked(true);  // the parameter is off
      trigger(m_opacity);
    } else if (change == "scene") {
      trigger(m_opacity);
      TApp::instance()->getCurrentScene()->setScene(new KravoScene());
    }
    QCOMPARE(current()->m_transparencyCheckEnabled, expected);
    QCOMPARE(m_opacity.isChecked(), expected);
  }

  // Under the opacity check every pixel that keeps any ink shows solid in
  // the check colour of the preferences and paper is transparent.
  void opacityCheckMarksInkPixels_data() {
    QTest::addColumn<int>("despeckling");
    QTest::newRow("specks removed") << 2;
    QTest::newRow("specks kept") << 0;
  }
  void opacityCheckMarksInkPixels() {
    QFETCH(int, despeckling);
    Preferences::instance()->setValue(transpCheckInkOnWhite, QColor(200, 0, 0), false);
    current()->m_despeckling = despeckling;
    model()->commitChanges();
    const TImageP scan = m_level->getFrame(TFrameId(1));
    trigger(m_preview);
    trigger(m_opacity);
    // The colour stage follows after the preview's pause.
    auto corner = [this] { return TRaster32P(shownRaster(m_level, 1))->pixels(0)[0]; };
    QTRY_VERIFY_WITH_TIMEOUT(corner().m == 0, 5000);
    TRaster32P shown              = shownRaster(m_level, 1);
    const std::vector<int> tones = cleanedTones(scan);
    int wrong = 0, inked = 0;
    for (int y = 0; y < shown->getLy(); ++y)
      for (int x = 0; x < shown->getLx(); ++x) {
        const bool ink = tones[size_t(y) * shown->getLx() + x] < 255;
        inked += ink;
        if (shown->pixels(y)[x] != (ink ? TPixel32(200, 0, 0, 255) : TPixel32(0, 0, 0, 0)))
          ++wrong;
      }
    QCOMPARE(wrong, 0);
    QVERIFY(inked > 0);
    const TPoint speck = ScanFixture::toCamera(ScanFixture::specks().front());
    QCOMPARE(shown->pixels(speck.y)[speck.x].m == 255, despeckling == 0);
    trigger(m_opacity);
    QTRY_VERIFY_WITH_TIMEOUT(corner() == TPixel32::White, 5000);
  }

  // Drags of the camera-test tool: inside the camera it moves (half an inch
  // of offset per stage inch, against the drag), a handle scales it about its
  // centre, a corner keeps the aspect ratio unless Shift is held, a locked
  // axis stays. One undo record per drag that changed something.
  void cameraTestDrags_data() {
    QTest::addColumn<QPointF>("press");  // stage units
    QTest::addColumn<QPointF>("delta");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("lockX");
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<QSizeF>("size");  // inches
    QTest::addColumn<QString>("history");
    const double in = Stage::inch;
    // The camera is 5 x 3.5 inches about the origin: x in [-300, 300], y in [-210, 210].
    QTest::newRow("move") << QPointF(0, 0) << QPointF(in, in / 2) << false << false
                          << QPointF(-2, -1) << QSizeF(5, 3.5) << "Move Cleanup Camera";
    QTest::newRow("move with shift, mostly across")
        << QPointF(0, 0) << QPointF(in, in / 4) << true << false << QPointF(-2, 0)
        << QSizeF(5, 3.5) << "Move Cleanup Camera";
    QTest::newRow("move, x locked") << QPointF(0, 0) << QPointF(in, in / 2) << false << true
                                    << QPointF(0, -1) << QSizeF(5, 3.5) << "Move Cleanup Camera";
    QTest::newRow("click") << QPointF(0, 0) << QPointF(0, 0) << false << false << QPointF(0, 0)
                           << QSizeF(5, 3.5) << "";
    QTest::newRow("right edge") << QPointF(2.5 * in, 0) << QPointF(in / 2, 0) << false << false
                                << QPointF(0, 0) << QSizeF(6, 3.5) << "Scale Cleanup Camera";
    QTest::newRow("top-right corner keeps the ratio")
        << QPointF(2.5 * in, 1.75 * in) << QPointF(in / 2, in / 10) << false << false
        << QPointF(0, 0) << QSizeF(6, 4.2) << "Scale Cleanup Camera";
    QTest::newRow("top-right corner with shift")
        << QPointF(2.5 * in, 1.75 * in) << QPointF(in / 2, in / 10) << true << false
        << QPointF(0, 0) << QSizeF(6, 3.7) << "Scale Cleanup Camera";
    QTest::newRow("too small") << QPointF(-2.5 * in, 0) << QPointF(4 * in, 0) << false << false
                               << QPointF(0, 0) << QSizeF(5, 3.5) << "";
  }
  void cameraTestDrags() {
    QFETCH(QPointF, press);
    QFETCH(QPointF, delta);
    QFETCH(bool, shift);
    QFETCH(bool, lockX);
    QFETCH(QPointF, offset);
    QFETCH(QSizeF, size);
    QFETCH(QString, history);
    CleanupParameters *p = current();
    p->m_offx_lock       = lockX;
    trigger(m_cameraTest);
    QCOMPARE(TApp::instance()->getCurrentTool()->getToolName(), QString("T_CameraTest"));
    CameraTestTool *t = tool();
    QVERIFY(t);
    const TPointD from(press.x(), press.y()), by(delta.x(), delta.y());
    t->mouseMove(from, withShift(shift));
    t->leftButtonDown(from, withShift(shift));
    t->leftButtonDrag(from + by * 0.5, withShift(shift));
    t->leftButtonDrag(from + by, withShift(shift));
    t->leftButtonUp(from + by, withShift(shift));
    QVERIFY(std::abs(p->m_offx - offset.x()) < 1e-9);
    QVERIFY(std::abs(p->m_offy - offset.y()) < 1e-9);
    QVERIFY(std::abs(p->m_camera.getSize().lx - size.width()) < 1e-9);
    QVERIFY(std::abs(p->m_camera.getSize().ly - size.height()) < 1e-9);
    TUndoManager *undo = TUndoManager::manager();
    QCOMPARE(undo->getHistoryCount(), history.isEmpty() ? 0 : 1);
    if (history.isEmpty()) return;
    QCOMPARE(undo->getUndoItem(1)->getHistoryString(), history);
    // The resolution follows the size at the camera's dpi; undo brings both back.
    QCOMPARE(p->m_camera.getDpi(), TPointD(100, 100));
    QVERIFY(undo->undo());
    QCOMPARE(p->m_offx, 0.0);
    QCOMPARE(p->m_camera.getSize(), TDimensionD(5, 3.5));
    QCOMPARE(p->m_camera.getRes(), TDimension(500, 350));
    QVERIFY(undo->redo());
    QVERIFY(std::abs(p->m_camera.getSize().lx - size.width()) < 1e-9);
    QVERIFY(std::abs(p->m_offy - offset.y()) < 1e-9);
  }

  // The camera the tool shows is the one cleanup crops: moved one inch to
  // the right over the scan, the cleaned line stands 100 pixels (one inch)
  // further left in the camera; the camera-test image is the scan itself.
  // Each recomputation starts from the scan.
  void movedCameraIsWhatCleanupCrops() {
    trigger(m_cameraTest);
    TRasterP cameraTest = shownRaster(m_level, 1);
    QCOMPARE(cameraTest->getSize(), TDimension(ScanFixture::width, ScanFixture::height));
    CameraTestTool *t = tool();
    t->mouseMove(TPointD(0, 0), TMouseEvent());
    t->leftButtonDown(TPointD(0, 0), TMouseEvent());
    t->leftButtonDrag(TPointD(Stage::inch, 0), TMouseEvent());
    t->leftButtonUp(TPointD(Stage::inch, 0), TMouseEvent());
    trigger(m_preview);
    TRaster32P shown  = shownRaster(m_level, 1);
    const TPoint line = ScanFixture::toCamera(ScanFixture::onVertical());
    QCOMPARE(shown->pixels(line.y)[line.x - 100], TPixel32(0, 0, 0, 255));
    QCOMPARE(shown->pixels(line.y)[line.x], TPixel32::White);
    // A second change cleans the scan again, not the preview now shown on
    // the frame: the line moves once, by the offset alone.
    current()->m_offy = -2;
    model()->commitChanges();
    shown = shownRaster(m_level, 1);
    QCOMPARE(shown->pixels(line.y - 100)[line.x - 100], TPixel32(0, 0, 0, 255));
    QCOMPARE(shown->pixels(line.y - 100)[line.x - 200], TPixel32::White);
  }

  // A camera record made in one scene does nothing in the next, even when
  // the new scene's settings take the old ones' place.
  void cameraUndoStaysWithItsScene() {
    trigger(m_cameraTest);
    CameraTestTool *t = tool();
    t->mouseMove(TPointD(0, 0), TMouseEvent());
    t->leftButtonDown(TPointD(0, 0), TMouseEvent());
    t->leftButtonDrag(TPointD(Stage::inch, 0), TMouseEvent());
    t->leftButtonUp(TPointD(Stage::inch, 0), TMouseEvent());
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 1);
    TUndo *record = TUndoManager::manager()->getUndoItem(1);
    TApp::instance()->getCurrentScene()->setScene(new KravoScene());
    current()->m_offx = 0.5;
    record->undo();
    QCOMPARE(current()->m_offx, 0.5);
  }

  // Where the pointer is tells the handle and the cursor; a locked axis
  // shows in the move cursor.
  void cameraTestHandles_data() {
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<int>("handle");
    const double x = 2.5 * Stage::inch, y = 1.75 * Stage::inch;
    QTest::newRow("bottom-left") << QPointF(-x + 3, -y - 3) << int(CameraTestTool::e00);
    QTest::newRow("top-left") << QPointF(-x, y) << int(CameraTestTool::e01);
    QTest::newRow("bottom-right") << QPointF(x, -y) << int(CameraTestTool::e10);
    QTest::newRow("top-right") << QPointF(x - 9, y + 9) << int(CameraTestTool::e11);
    QTest::newRow("bottom edge") << QPointF(0, -y + 4) << int(CameraTestTool::eM0);
    QTest::newRow("right edge") << QPointF(x, 0) << int(CameraTestTool::e1M);
    QTest::newRow("top edge") << QPointF(10, y) << int(CameraTestTool::eM1);
    QTest::newRow("left edge") << QPointF(-x - 5, 0) << int(CameraTestTool::e0M);
    QTest::newRow("inside") << QPointF(0, 0) << int(CameraTestTool::eNoScale);
    QTest::newRow("outside") << QPointF(x + 40, 0) << int(CameraTestTool::eNoScale);
  }
  void cameraTestHandles() {
    QFETCH(QPointF, at);
    QFETCH(int, handle);
    trigger(m_cameraTest);
    tool()->mouseMove(TPointD(at.x(), at.y()), TMouseEvent());
    QCOMPARE(tool()->getScaling(), handle);
  }
};

QTEST_MAIN(CleanupPreviewTest)
#include "tst_cleanuppreview.moc"
