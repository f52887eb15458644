// The colour model panel: a frame of the current level as the model, picking
// styles from it by lines or areas, recording where a style was picked, the
// colours taken again from those places, drops it refuses, and a model file
// that is gone.

#include "popupfixture.h"

#include "colormodelviewer.h"
#include "imageviewer.h"

#include "drawingtool.h"
#include "toolhandle.h"
#include "ttool.h"

#include "kravoscene.h"
#include "palettecontroller.h"
#include "tframehandle.h"
#include "tpalettehandle.h"
#include "tscenehandle.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include "tproperty.h"
#include "tundo.h"

#include <QAction>
#include <QMenu>
#include <QMimeData>

namespace {

TPaletteHandle *levelHandle() {
  return TApp::instance()->getPaletteController()->getCurrentLevelPalette();
}

// Ink 1 black, paint 2 red, paint 3 green.
TPalette *threeStyles() {
  auto *palette = new TPalette();
  palette->setStyle(1, new TSolidColorStyle(TPixel32::Black));
  palette->getPage(0)->addStyle(TPixel32::Red);
  palette->getPage(0)->addStyle(TPixel32::Green);
  return palette;
}

QStringList entries(QMenu *menu) {
  QStringList texts;
  for (QAction *a : menu->actions())
    if (!a->isSeparator()) texts << a->text().section('\t', 0, 0);
  return texts;
}

}  // namespace

class ColorModelViewerTest : public QObject {
  Q_OBJECT

  PopupFixture m_fixture;
  ColorModelViewer *m_viewer = nullptr;
  TXshSimpleLevel *m_kravo   = nullptr;
  TXshSimpleLevel *m_raster  = nullptr;
  TPaletteP m_palette;

  // The viewer position over pixel (x, y) of the shown picture.
  QPoint over(int x, int y) const {
    ImageViewer *view = m_viewer->getImageViewer();
    const TDimension size(8, 8);
    const TPointD q(x - size.lx / 2 + 0.75, y - size.ly / 2 + 0.75);
    const TPointD pos = view->getViewAff() * q;
    const double dpr  = view->devicePixelRatioF();
    const QPoint m(int(view->width() * dpr) / 2 + int(std::floor(pos.x)),
                   int(view->height() * dpr) / 2 - int(std::ceil(pos.y)));
    return view->mapTo(m_viewer, m);
  }
  void setTool(const char *name, const std::map<std::string, std::wstring> &values,
               bool organize = false) {
    ToolHandle *tools = TApp::instance()->getCurrentTool();
    tools->onImageChanged(TImage::KRAVO_RASTER);
    tools->setTool(name);
    QVERIFY(tools->getTool());
    TPropertyGroup *props = tools->getTool()->getProperties(0);
    for (const auto &v : values) {
      auto *property = dynamic_cast<TEnumProperty *>(props->getProperty(v.first));
      QVERIFY(property);
      property->setValue(v.second);
    }
    if (auto *b = dynamic_cast<TBoolProperty *>(props->getProperty("Organize Palette")))
      b->setValue(organize);
    m_viewer->changePickType();
  }
  void useFrame(TXshSimpleLevel *sl, int frame) {
    TApp::instance()->getCurrentLevel()->setLevel(sl);
    levelHandle()->setPalette(m_palette.getPointer(), 1);
    TFrameHandle *fh = TApp::instance()->getCurrentFrame();
    fh->setFid(TFrameId(frame));
    m_viewer->loadCurrentFrame();
    m_viewer->getImageViewer()->fitView();
  }

private slots:
  void initTestCase() {
    m_fixture.setUp();
    RkGui::ScriptedAnswers::setInteractive(false);  // a display is up: no box may wait
    DrawingTools::initialize();
    KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
    m_kravo  = scene->createNewLevel(KVX_XSHLEVEL, L"K", TDimension(8, 8), 100)->getSimpleLevel();
    m_raster = scene->createNewLevel(OVL_XSHLEVEL, L"R", TDimension(8, 8), 100)->getSimpleLevel();
    m_kravo->clearFrames();
    m_raster->clearFrames();
    // Left half painted 2 under a thin ink 1; right half paint 3 under a solid ink 1 line at x = 6.
    for (int f = 1; f <= 3; ++f) {
      TRasterCM32P cm(8, 8);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          cm->pixels(y)[x] = TPixelCM32(1, x < 4 ? 2 : 3, x == 6 ? 0 : 255);
      m_kravo->setFrame(TFrameId(f), new TKravoImage(cm, cm->getBounds()));
      TRaster32P ras(8, 8);
      ras->fillRawData(reinterpret_cast<const UCHAR *>(&TPixel32::Red));
      ras->pixels(1)[1] = TPixel32(10, 20, 30);
      m_raster->setFrame(TFrameId(f), new TRasterImage(ras));
    }
    m_viewer = new ColorModelViewer();
    m_viewer->resize(400, 400);
    m_viewer->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_viewer));
  }
  void cleanupTestCase() {
    RkGui::ScriptedAnswers::resetInteractive();
    delete m_viewer;
    TApp::instance()->getCurrentLevel()->setLevel(nullptr);
    levelHandle()->setPalette(nullptr);
    m_fixture.tearDown();
  }
  void init() {
    m_palette = threeStyles();
    TUndoManager::manager()->reset();
    RkGui::ScriptedAnswers::clear();
  }

  void useCurrentFrame() {
    m_palette->setRefImgPath(TFilePath());
    m_palette->setDirtyFlag(false);
    useFrame(m_kravo, 3);
    // The model is saved with the palette: choosing it is a change to save.
    QVERIFY(m_palette->getDirtyFlag());
    QVERIFY(m_viewer->getImageViewer()->getImage());
    // As a person sees it: the model drawn with the palette (red, green, black line).
    QApplication::processEvents();
    const QImage shot = m_viewer->grab().toImage();
    QVERIFY(shot.save(m_fixture.m_dir.filePath("colormodel.png")));
    const QString keep = qEnvironmentVariable("QUILBO_SHOT_DIR");
    if (!keep.isEmpty()) shot.save(QDir(keep).filePath("colormodel.png"));
    QCOMPARE(m_palette->getRefImgPath(), m_kravo->getPath());
    QCOMPARE(m_palette->getRefLevelFids(), std::vector<TFrameId>{TFrameId(3)});
    QCOMPARE(m_viewer->m_title, QString(" :: <Use Current Frame>"));
    QCOMPARE(m_viewer->m_title1,
             m_viewer->m_viewerTitle + " :: " +
                 m_kravo->getPath().withoutParentDir().withFrame(TFrameId(3)).getQString());
    // Shown again (a palette change), the model is the same frame.
    m_viewer->showCurrentImage();
    QVERIFY(m_viewer->getImageViewer()->getImage());
    QCOMPARE(m_viewer->getCurrentRefImgPath(), m_kravo->getPath());
  }

  void pickByMode_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("expected");
    QTest::newRow("areas on paint") << "Areas" << 1 << 2;
    QTest::newRow("lines on paint without ink") << "Lines" << 1 << -1;
    QTest::newRow("lines on the ink line") << "Lines" << 6 << 1;
    QTest::newRow("both on paint") << "Lines & Areas" << 5 << 3;
  }
  void pickByMode() {
    QFETCH(QString, mode);
    QFETCH(int, x);
    QFETCH(int, expected);
    useFrame(m_kravo, 1);
    setTool("T_Fill", {{"Mode:", mode.toStdWString()}});
    levelHandle()->setStyleIndex(0);
    m_viewer->pick(over(x, 4));
    QCOMPARE(levelHandle()->getStyleIndex(), expected < 0 ? 0 : expected);
  }

  // With the picker's Organize Palette on, a pick records the raster point
  // and frame on the style.
  void organizeRecordsPosition() {
    useFrame(m_kravo, 1);
    setTool("T_StylePicker", {{"Mode:", L"Areas"}}, true);
    m_viewer->pick(over(5, 2));
    QCOMPARE(levelHandle()->getStyleIndex(), 3);
    QCOMPARE(m_palette->getStyle(3)->getPickedPosition(),
             TColorStyle::PickedPosition(TPoint(5, 2), 0));
    QCOMPARE(m_palette->getPage(0)->getStyleId(1), 3);  // first of the picked styles
    QVERIFY(TUndoManager::manager()->undo());
    QVERIFY(!m_palette->getStyle(3)->getPickedPosition().isSet());
    setTool("T_StylePicker", {{"Mode:", L"Areas"}}, false);
  }

  // The colours come again from the picked places of a full-colour model,
  // in one undo step; the menu offers it only then.
  void repickFromPositions() {
    useFrame(m_raster, 1);
    m_palette->getStyle(2)->setPickedPosition(TColorStyle::PickedPosition(TPoint(1, 1), 0));
    std::unique_ptr<QMenu> menu(m_viewer->createContextMenu());
    QVERIFY(entries(menu.get()).contains("Update Colors by Using Picked Positions"));
    m_viewer->repickFromColorModel();
    QCOMPARE(m_palette->getStyle(2)->getMainColor(), TPixel32(10, 20, 30));
    QCOMPARE(m_palette->getStyle(3)->getMainColor(), TPixel32::Green);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(m_palette->getStyle(2)->getMainColor(), TPixel32::Red);
  }

  void removeAndMenu() {
    useFrame(m_kravo, 1);
    std::unique_ptr<QMenu> menu(m_viewer->createContextMenu());
    QStringList texts = entries(menu.get());
    QVERIFY(texts.contains("Remove Color Model"));
    QVERIFY(texts.contains("Fit to Window"));
    QVERIFY(!texts.contains("Update Colors by Using Picked Positions"));
    m_viewer->removeColorModel();
    QVERIFY(m_palette->getRefImgPath().isEmpty());
    QVERIFY(!m_viewer->getImageViewer()->getImage());
    menu.reset(m_viewer->createContextMenu());
    texts = entries(menu.get());
    QVERIFY(texts.contains("Use Current Frame"));
    QVERIFY(!texts.contains("Remove Color Model"));
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(m_palette->getRefImgPath(), m_kravo->getPath());
  }

  void dropsRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("palette") << "model.qsd" << false;
    QTest::newRow("scr") << "model.scr" << false;
    QTest::newRow("picture") << "model.png" << true;
  }
  void dropsRefused() {
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    levelHandle()->setPalette(m_palette.getPointer(), 1);
    const QString path = m_fixture.m_dir.filePath(name);
    QImage(4, 4, QImage::Format_ARGB32).save(path, "PNG");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent event(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    event.ignore();
    QApplication::sendEvent(m_viewer, &event);
    QCOMPARE(event.isAccepted(), accepted);
  }

  // A model file that is gone says so after the event; no model says nothing.
  void missingModel() {
    TApp::instance()->getCurrentLevel()->setLevel(m_kravo);
    levelHandle()->setPalette(m_palette.getPointer(), 1);
    m_palette->setRefImgPath(TFilePath(m_fixture.m_dir.filePath("gone.png")));
    m_viewer->showCurrentImage();
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());
    QTRY_COMPARE(RkGui::ScriptedAnswers::askedTexts(),
                 QStringList("It is not possible to retrieve the color model set for the current "
                             "level."));
    RkGui::ScriptedAnswers::clear();
    m_palette->setRefImgPath(TFilePath());
    m_viewer->showCurrentImage();
    QApplication::processEvents();
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());
    QVERIFY(!m_viewer->getImageViewer()->getImage());
  }
};

QTEST_MAIN(ColorModelViewerTest)
#include "tst_gl_colormodelviewer.moc"
