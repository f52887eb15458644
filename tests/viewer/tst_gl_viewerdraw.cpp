#include "overlayfixture.h"
#include "viewerfixture.h"

#include "kravocheck.h"
#include "tgl.h"
#include "viewerdraw.h"

Q_DECLARE_METATYPE(TAffine)

// The viewer's camera mask and table disk drawn into a real GL context: a
// half-transparent mask has one opacity everywhere (its bands never
// overlap, a camera off screen is one fill), and each viewer's disk list
// follows a change of the table colour, the old list freed.
class TestGlViewerDraw : public QObject {
  Q_OBJECT

  SceneViewerFixture f;

  SceneViewer *openViewer(const TAffine &cameraAff) {
    SceneViewer *viewer = f.openViewer(QSize(400, 300));
    if (!viewer) return nullptr;
    viewer->m_viewAff[0] = viewer->m_viewAff[1] = TScale(0.2);
    viewer->m_drawCameraAff  = cameraAff;
    viewer->m_drawTableAff   = TScale(0.2);
    viewer->m_referenceMode  = SceneViewer::CAMERA_REFERENCE;
    viewer->m_previewBgColor = QColor(0, 0, 255);
    return viewer;
  }

  // Only the mask, under the camera matrix, as the overlay pass draws it.
  static QImage drawMask(SceneViewer *viewer) {
    return OverlayPassRunner::run(viewer, 0, [viewer] {
      glPushMatrix();
      tglMultMatrix(viewer->m_drawCameraAff);
      ViewerDraw::drawCameraMask(viewer);
      glPopMatrix();
    });
  }

private slots:
  void initTestCase() {
    f.initProgram();
    Preferences::instance()->setValue(useThemeViewerColors, true, false);
  }
  void init() { f.newScene(); }
  void cleanup() {
    CameraViewTransparency = 100;
    KravoCheck::instance()->setChecks(0);
    f.closeViewer();
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void halfMask_data() {
    QTest::addColumn<TAffine>("cameraAff");
    QTest::addColumn<QPoint>("inside");  // a pixel inside the camera, or (-1, -1)
    QTest::newRow("camera in view") << TAffine(TScale(0.1)) << QPoint(200, 150);
    QTest::newRow("camera off screen") << TAffine(TTranslation(3000, 0) * TScale(0.1))
                                       << QPoint(-1, -1);
  }
  void halfMask() {
    QFETCH(TAffine, cameraAff);
    QFETCH(QPoint, inside);
    CameraViewTransparency = 50;
    SceneViewer *viewer = openViewer(cameraAff);
    QVERIFY(viewer);
    const QImage image = drawMask(viewer);

    // Blue at half over the mid grey, the same at every masked pixel: a
    // pixel masked twice would be bluer. The framebuffer keeps the blended
    // alpha (0.75) and its image is read back unpremultiplied: (64, 64, 191)
    // reads (85, 85, 255); twice masked would read (37, 37, 255).
    auto isHalfMask = [](QRgb c) {
      return qAbs(qRed(c) - 85) < 8 && qAbs(qGreen(c) - 85) < 8 && qBlue(c) > 240;
    };
    for (const QPoint &p : {QPoint(3, 3), QPoint(396, 3), QPoint(3, 296), QPoint(396, 296),
                            QPoint(200, 5), QPoint(5, 150)})
      QVERIFY2(isHalfMask(image.pixel(p)), qPrintable(QColor(image.pixel(p)).name()));
    if (inside.x() >= 0) QVERIFY(isGrey(image.pixel(inside)));
    const int other = countPixels(image, image.rect(),
                                  [&](QRgb c) { return !isHalfMask(c) && !isGrey(c); });
    QCOMPARE(other, 0);
  }

  void transparencyExtremes_data() {
    QTest::addColumn<int>("transparency");
    QTest::addColumn<QColor>("outside");
    QTest::newRow("0 draws no mask") << 0 << QColor(128, 128, 128);
    QTest::newRow("100 draws an opaque one") << 100 << QColor(0, 0, 255);
  }
  void transparencyExtremes() {
    QFETCH(int, transparency);
    QFETCH(QColor, outside);
    CameraViewTransparency = transparency;
    SceneViewer *viewer = openViewer(TScale(0.1));
    QVERIFY(viewer);
    const QImage image = drawMask(viewer);
    const QColor c(image.pixel(5, 5));
    QVERIFY2(qAbs(c.red() - outside.red()) < 4 && qAbs(c.blue() - outside.blue()) < 4,
             qPrintable(c.name()));
  }

  // Two viewers, each with its own list: after the colour changes, each
  // rebuilds its own on its next draw (not only the first one to draw), and
  // the list it drew before is freed.
  void diskListPerViewer() {
    SceneViewer *viewer = openViewer(TScale(0.1));
    QVERIFY(viewer);
    int first = -1, second = -1;
    OverlayPassRunner::run(viewer, 0, [&] {
      ViewerDraw::drawDisk(first);
      ViewerDraw::drawDisk(second);
    });
    QVERIFY(first != -1 && second != -1 && first != second);
    const int oldFirst = first, oldSecond = second;

    KravoCheck::instance()->setChecks(KravoCheck::eBlackBg);
    bool oldFirstFreed = false, oldSecondFreed = false;
    const QImage image = OverlayPassRunner::run(viewer, 0, [&] {
      ViewerDraw::drawDisk(first);
      oldFirstFreed = !glIsList(GLuint(oldFirst)) || first == oldFirst;
      ViewerDraw::drawDisk(second);
      oldSecondFreed = !glIsList(GLuint(oldSecond)) || second == oldSecond;
      glPushMatrix();
      glScaled(0.1, 0.1, 1);
      glCallList(GLuint(second));
      glPopMatrix();
    });
    QVERIFY(oldFirstFreed);
    QVERIFY(oldSecondFreed);
    // The second viewer's disk has the black opening across its centre.
    const QColor centre(image.pixel(200, 150));
    QVERIFY2(centre.red() < 10 && centre.green() < 10 && centre.blue() < 10,
             qPrintable(centre.name()));
  }

  // The reference camera's frame is dashed by its pattern (14 pixels on,
  // 2 off), also where its outline runs past the view, on the first draw
  // of a viewer and after.
  void dashedCameraFrame_data() {
    QTest::addColumn<TAffine>("cameraAff");
    QTest::newRow("frame in view") << TAffine(TScale(0.1));
    QTest::newRow("frame past the view's sides") << TAffine(TScale(0.1, 0.1) * TScale(4, 1));
  }
  void dashedCameraFrame() {
    QFETCH(TAffine, cameraAff);
    SceneViewer *viewer = openViewer(cameraAff);
    QVERIFY(viewer);
    for (int pass = 0; pass < 2; ++pass) {
      const QImage image = OverlayPassRunner::run(viewer, 0, [viewer] {
        glPushMatrix();
        tglMultMatrix(viewer->m_drawCameraAff);
        ViewerDraw::drawCamera(ViewerDraw::CAMERA_REFERENCE, 1 / 0.1);
        glPopMatrix();
      });
      auto isFrame = [](QRgb c) { return qRed(c) > 200 && qBlue(c) > 200 && qGreen(c) < 60; };
      // The frame's top or bottom edge: the row with the most frame pixels.
      int row = -1, most = 0;
      for (int y = 0; y < image.height(); ++y) {
        const int n = countPixels(image, QRect(0, y, image.width(), 1), isFrame);
        if (n > most) most = n, row = y;
      }
      QVERIFY(most > 100);
      // Runs along that row between its first and last frame pixels.
      std::vector<std::pair<bool, int>> runs;
      for (int x = 0; x < image.width(); ++x) {
        const bool on = isFrame(image.pixel(x, row));
        if (runs.empty() || runs.back().first != on)
          runs.emplace_back(on, 1);
        else
          ++runs.back().second;
      }
      if (!runs.empty() && !runs.front().first) runs.erase(runs.begin());
      if (!runs.empty() && !runs.back().first) runs.pop_back();
      QVERIFY(runs.size() >= 7);
      for (size_t i = 1; i + 1 < runs.size(); ++i)
        QCOMPARE(runs[i].second, runs[i].first ? 14 : 2);
    }
  }
};

QTEST_MAIN(TestGlViewerDraw)
#include "tst_gl_viewerdraw.moc"
