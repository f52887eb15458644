// The viewer's histogram: the console's Histogram button opens it through
// the command and closes it again, as does the Histogram command on the
// viewer's console; it counts the current row of the sheet as the camera
// renders it and follows the frame, counts the level's frame while a level
// is edited, and the preview while the active viewer shows one.
//
// The camera is 8 x 4 pixels over 0.5 x 0.25 inch (16 dpi). Column 0 holds
// a 16 dpi raster level bigger than the camera, red at frame 1 and blue at
// frame 2, exposed 1 1 2; so every camera pixel takes the frame's colour,
// and the scene's white background where no cell is exposed.

#include "viewerhistogrampopup.h"

#include "../viewer/readyframespreviewer.h"

#include "commandcatalogue.h"
#include "flipconsole.h"
#include "kravoscene.h"
#include "levelproperties.h"
#include "preferences.h"
#include "sceneviewer.h"
#include "tapp.h"
#include "tcamera.h"
#include "tenv.h"
#include "tframehandle.h"
#include "timage.h"
#include "tscenehandle.h"
#include "tselectionhandle.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcell.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"
#include "viewerpane.h"
#include "xsheetcommands.h"

#include <QActionGroup>
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <map>
#include <memory>

namespace {

const int kPixels = 8 * 4;

class TestViewerPanel final : public BaseViewerPanel {
public:
  TestViewerPanel() { setLayout(m_mainLayout); }
  void checkOldVersionVisblePartsFlags(QSettings &) override {}
};

TRasterImageP filled(TDimension size, TPixel32 colour) {
  TRaster32P raster(size.lx, size.ly);
  raster->fill(colour);
  TRasterImageP image(new TRasterImage(raster));
  image->setDpi(16, 16);
  return image;
}

ViewerHistogramPopup *openedPopup() {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *popup = qobject_cast<ViewerHistogramPopup *>(w)) return popup;
  return nullptr;
}

TFrameHandle *frame() { return TApp::instance()->getCurrentFrame(); }

typedef QVector<int> Levels;

}  // namespace


class TestViewerHistogram : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;
  std::unique_ptr<QWidget> m_commandOwner;
  KravoScene *m_scene     = nullptr;
  TXshSimpleLevel *m_level = nullptr;

  static int count(ViewerHistogramPopup *popup, int channel, int level) {
    return popup->getView()->getCounts(channel)[level];
  }
  // The pixels at level 255 of red, green and blue.
  static Levels fullLevels(ViewerHistogramPopup *popup) {
    return {count(popup, HistogramView::Red, 255), count(popup, HistogramView::Green, 255),
            count(popup, HistogramView::Blue, 255)};
  }

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
    Preferences::instance()->load();
    m_commandOwner.reset(new QWidget());
    defineAllCommands(m_commandOwner.get(), new QActionGroup(m_commandOwner.get()));
    XsheetGUI::installVcrCommands();
  }
  void cleanupTestCase() { TEnv::setProfileDir(QString()); }

  void init() {
    TApp *app = TApp::instance();
    app->getCurrentSelection()->setSelection(nullptr);
    m_scene         = new KravoScene();
    TCamera *camera = m_scene->getCurrentCamera();
    camera->setSize(TDimensionD(0.5, 0.25));
    camera->setRes(TDimension(8, 4));
    m_level = m_scene->createNewLevel(OVL_XSHLEVEL, L"colours")->getSimpleLevel();
    m_level->getProperties()->setDpiPolicy(LevelOptions::DP_CustomDpi);
    m_level->getProperties()->setDpi(16);
    m_level->setFrame(TFrameId(1), filled(TDimension(16, 12), TPixel32(255, 0, 0)));
    m_level->setFrame(TFrameId(2), filled(TDimension(16, 12), TPixel32(0, 0, 255)));
    TXsheet *xsh = m_scene->getXsheet();
    xsh->setCell(0, 0, TXshCell(m_level, TFrameId(1)));
    xsh->setCell(1, 0, TXshCell(m_level, TFrameId(1)));
    xsh->setCell(2, 0, TXshCell(m_level, TFrameId(2)));
    app->getCurrentScene()->setScene(m_scene);
    app->getCurrentXsheet()->setXsheet(xsh);
    frame()->setFrame(0);
  }
  void cleanup() {
    if (ViewerHistogramPopup *popup = openedPopup()) popup->hide();
    TApp::instance()->setActiveViewer(nullptr);
    Previewer::install(nullptr, nullptr);
  }

  // The console's Histogram button runs the command, which opens the popup
  // on the current frame's picture and, pressed again, closes it.
  void consoleButtonOpensAndCloses() {
    TestViewerPanel panel;
    panel.getConsole()->pressButton(FlipConsole::eHisto);
    ViewerHistogramPopup *popup = openedPopup();
    QVERIFY(popup);
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->windowTitle(), QString("Viewer Histogram"));
    QTRY_COMPARE(count(popup, HistogramView::Red, 255), kPixels);
    QCOMPARE(count(popup, HistogramView::Blue, 0), kPixels);
    QCOMPARE(count(popup, HistogramView::Alpha, 255), kPixels);

    panel.getConsole()->pressButton(FlipConsole::eHisto);
    QVERIFY(!popup->isVisible());
    panel.getConsole()->pressButton(FlipConsole::eHisto);
    QCOMPARE(openedPopup(), popup);
    QVERIFY(popup->isVisible());
  }

  // The Histogram command presses the button of the current console: the
  // viewer's console opens the viewer's histogram.
  void histogramCommandOnTheViewerConsole() {
    TestViewerPanel panel;
    panel.getConsole()->makeCurrent();
    QVERIFY(CommandManager::instance()->execute("MI_Histogram"));
    ViewerHistogramPopup *popup = openedPopup();
    QVERIFY(popup && popup->isVisible());
    QTRY_COMPARE(count(popup, HistogramView::Red, 255), kPixels);
  }

  // The counts follow the current frame while open, and catch up with a
  // frame changed while hidden.
  void followsTheFrame_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<Levels>("expected");
    QTest::newRow("blue") << 2 << Levels{0, 0, kPixels};
    QTest::newRow("past the end: the white background") << 3 << Levels{kPixels, kPixels, kPixels};
  }
  void followsTheFrame() {
    QFETCH(int, row);
    QFETCH(Levels, expected);
    QVERIFY(CommandManager::instance()->execute("MI_ViewerHistogram"));
    ViewerHistogramPopup *popup = openedPopup();
    QVERIFY(popup && popup->isVisible());
    const Levels red{kPixels, 0, 0};
    QTRY_COMPARE(fullLevels(popup), red);

    frame()->setFrame(row);
    QTRY_COMPARE(fullLevels(popup), expected);
    QCOMPARE(count(popup, HistogramView::Alpha, 255), kPixels);

    popup->hide();
    frame()->setFrame(1);
    QVERIFY(CommandManager::instance()->execute("MI_ViewerHistogram"));
    QVERIFY(popup->isVisible());
    QTRY_COMPARE(fullLevels(popup), red);
  }

  // While a level is edited the popup counts that level's frame at its own
  // size, whatever the sheet shows.
  void countsTheEditedLevelFrame() {
    TApp::instance()->getCurrentLevel()->setLevel(m_level);
    frame()->setFid(TFrameId(2));
    QVERIFY(frame()->isEditingLevel());
    QVERIFY(CommandManager::instance()->execute("MI_ViewerHistogram"));
    ViewerHistogramPopup *popup = openedPopup();
    QVERIFY(popup && popup->isVisible());
    QCOMPARE(count(popup, HistogramView::Blue, 255), 16 * 12);
    frame()->setFid(TFrameId(1));
    QTRY_COMPARE(count(popup, HistogramView::Red, 255), 16 * 12);
    QCOMPARE(count(popup, HistogramView::Blue, 255), 0);
    frame()->setFrame(0);
  }

  // With a preview shown in the active viewer the popup counts the preview
  // of the current frame, once it is rendered.
  void countsThePreview() {
    ReadyFramesPreviewer camera, subcamera;
    Previewer::install(&camera, &subcamera);
    TestViewerPanel panel;
    SceneViewer *viewer = panel.getSceneViewer();
    TApp::instance()->setActiveViewer(viewer);
    viewer->enablePreview(SceneViewer::FULL_PREVIEW);

    QVERIFY(CommandManager::instance()->execute("MI_ViewerHistogram"));
    ViewerHistogramPopup *popup = openedPopup();
    QVERIFY(popup && popup->isVisible());
    QCOMPARE(count(popup, HistogramView::Alpha, 255), 0);
    QCOMPARE(count(popup, HistogramView::Alpha, 0), 0);

    TRaster32P rendered(5, 3);
    rendered->fill(TPixel32(0, 200, 0));
    camera.m_frames[0] = rendered;
    viewer->onRenderCompleted(0);
    QTRY_COMPARE(count(popup, HistogramView::Green, 200), 15);
    QCOMPARE(count(popup, HistogramView::Red, 255), 0);

    viewer->enablePreview(SceneViewer::NO_PREVIEW);
    QTRY_COMPARE(count(popup, HistogramView::Red, 255), kPixels);
  }
};

QTEST_MAIN(TestViewerHistogram)
#include "tst_viewerhistogram.moc"
