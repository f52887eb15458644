// A combo viewer panel of the rooms on a small scene, switched to the camera
// view by its own title-bar button: the viewer shows the camera frame with
// the mask round it. The panel is grabbed into screenshotcombo.png beside
// the test program.

#include "viewerfixture.h"

#include "commandcatalogue.h"
#include "commandmanager.h"
#include "comboviewerpane.h"
#include "pane.h"
#include "roompanelfactory.h"
#include "tenv.h"
#include "toolbar.h"
#include "tooloptions.h"
#include "tpanels.h"
#include "viewerpanelhooks.h"

#include <QAction>
#include <QActionGroup>
#include <QImage>

#include <algorithm>
#include <memory>

namespace {

bool nearColor(QRgb pixel, const QColor &color, int tolerance = 12) {
  return qAbs(qRed(pixel) - color.red()) <= tolerance &&
         qAbs(qGreen(pixel) - color.green()) <= tolerance &&
         qAbs(qBlue(pixel) - color.blue()) <= tolerance;
}

// The camera frame of the camera view is drawn magenta.
bool isFrameColor(QRgb pixel) {
  return qRed(pixel) > 150 && qBlue(pixel) > 150 && qRed(pixel) - qGreen(pixel) > 80;
}

}  // namespace

class ScreenshotComboTest : public QObject {
  Q_OBJECT

  SceneViewerFixture f;
  std::unique_ptr<QWidget> m_owner;

private slots:
  void initTestCase() {
    if (!qEnvironmentVariableIsSet("QUILBO_TEST_DISPLAY")) QSKIP("needs a display");
    f.initProgram();
    m_owner.reset(new QWidget());
    defineAllCommands(m_owner.get(), new QActionGroup(m_owner.get()));
    RoomPanelFactory::install();
    ViewerPanelHooks::install();
  }
  void cleanupTestCase() {
    SceneViewerFixture::app()->setActiveViewer(nullptr);
    m_owner.reset();
    f.cleanupProgram();
  }

  void cameraViewShowsFrameAndMask() {
    f.newScene();
    if (QAction *camera = CommandManager::instance()->getAction("MI_ViewCamera"))
      camera->setChecked(true);
    TEnv::IntVar("CameraViewTransparency", 100) = 100;

    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, "ComboViewer"));
    QVERIFY(panel);
    auto *content = qobject_cast<ComboViewerPanel *>(panel->widget());
    QVERIFY(content);
    SceneViewer *viewer = content->getSceneViewer();
    const QColor maskColor = viewer->m_previewBgColor.isValid()
                                 ? viewer->m_previewBgColor
                                 : Preferences::instance()->getColorValue(previewBGColor);

    panel->resize(900, 700);
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    QVERIFY(!content->getToolbar()->isHidden());
    QVERIFY(!content->getToolOptions()->isHidden());

    // The panel's "Camera View" button switches the viewer.
    TPanelTitleBarButton *cameraButton = nullptr;
    for (auto *button : panel->getTitleBar()->findChildren<TPanelTitleBarButton *>())
      if (button->toolTip() == "Camera View") cameraButton = button;
    QVERIFY(cameraButton);
    QTest::mouseClick(cameraButton, Qt::LeftButton);
    QCOMPARE(viewer->getReferenceMode(), int(SceneViewer::CAMERA_REFERENCE));
    viewer->fitToCamera();
    viewer->zoom(TPointD(viewer->width() / 2.0, viewer->height() / 2.0), 0.5);
    QCoreApplication::processEvents();

    const QImage frame = viewer->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    QVERIFY(frame.save(QCoreApplication::applicationDirPath() + "/screenshotcombo_viewer.png"));
    QVERIFY(panel->grab().toImage().save(QCoreApplication::applicationDirPath() +
                                         "/screenshotcombo.png"));

    // Corners: the mask; the centre: inside the camera, not masked.
    const int w = frame.width(), h = frame.height();
    for (const QPoint &corner : {QPoint(3, 3), QPoint(w - 4, 3), QPoint(3, h - 4), QPoint(w - 4, h - 4)})
      QVERIFY2(nearColor(frame.pixel(corner), maskColor),
               qPrintable(QString("corner %1,%2 is %3")
                              .arg(corner.x())
                              .arg(corner.y())
                              .arg(QColor(frame.pixel(corner)).name())));
    QVERIFY(!nearColor(frame.pixel(w / 2 + 7, h / 2 + 7), maskColor));

    // Along the middle rows: mask, then the magenta frame (dashed: some row
    // meets a dash), then the unmasked inside; the same on the right.
    int left = w, right = -1;
    for (int y = h / 2 - 40; y <= h / 2 + 40; ++y) {
      for (int x = 0; x < w / 2; ++x)
        if (isFrameColor(frame.pixel(x, y))) {
          left = std::min(left, x);
          break;
        }
      for (int x = w - 1; x > w / 2; --x)
        if (isFrameColor(frame.pixel(x, y))) {
          right = std::max(right, x);
          break;
        }
    }
    QVERIFY2(left > 3 && left < w / 2 && right > w / 2, "no camera frame about the middle rows");
    const int y = h / 2 + 11;
    QVERIFY(nearColor(frame.pixel(left - 3, y), maskColor));
    QVERIFY(!nearColor(frame.pixel(left + 4, y), maskColor));
    QVERIFY(nearColor(frame.pixel(right + 3, y), maskColor));
    QVERIFY(!nearColor(frame.pixel(right - 4, y), maskColor));
    // The camera is centred in the view.
    QVERIFY(qAbs((left + right) / 2 - w / 2) < 8);
  }
};

QTEST_MAIN(ScreenshotComboTest)
#include "tst_gl_screenshotcombo.moc"
