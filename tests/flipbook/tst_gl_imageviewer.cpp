// The flipbook's image view drawn on a real display: the first image fits
// the view, zoom, pan and reset move it where the view transform says, the
// compare split puts each image on its side of a line the mouse drags,
// backgrounds show under transparent pixels, safe areas over the image; in
// colour-model mode left presses reach the parent and the cursor is left
// alone; a close queued before setImage does not happen under its caller.

#include "flipconsole.h"
#include "imageviewer.h"
#include "preferences.h"
#include "tenv.h"
#include "tgeometry.h"
#include "timage.h"
#include "viewersettings.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// A raster image of rows given bottom row first.
TRasterImageP makeImage(const std::vector<std::vector<TPixel32>> &rows) {
  TRaster32P ras(int(rows[0].size()), int(rows.size()));
  for (int y = 0; y < ras->getLy(); ++y)
    for (int x = 0; x < ras->getLx(); ++x) ras->pixels(y)[x] = rows[y][x];
  return TRasterImageP(new TRasterImage(ras));
}

TRasterImageP plainImage(int lx, int ly, const TPixel32 &color) {
  return makeImage(std::vector<std::vector<TPixel32>>(ly, std::vector<TPixel32>(lx, color)));
}

// Red and green along the bottom, blue and white along the top.
TRasterImageP quadImage() {
  return makeImage({{TPixel32::Red, TPixel32::Green}, {TPixel32::Blue, TPixel32::White}});
}

bool near(QRgb c, const QColor &expected, int tolerance = 3) {
  return qAbs(qRed(c) - expected.red()) <= tolerance &&
         qAbs(qGreen(c) - expected.green()) <= tolerance &&
         qAbs(qBlue(c) - expected.blue()) <= tolerance;
}

QString describe(QRgb c) { return QColor(c).name(); }

// Records what reaches the viewer's parent.
class Parent : public QWidget {
public:
  int m_presses = 0, m_moves = 0;

protected:
  void mousePressEvent(QMouseEvent *) override { ++m_presses; }
  void mouseMoveEvent(QMouseEvent *event) override {
    if (event->buttons() & Qt::LeftButton) ++m_moves;
  }
};

}  // namespace

class TestGlImageViewer : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;
  std::unique_ptr<Parent> m_host;
  ImageViewer *m_viewer = nullptr;

  QColor viewBg() const { return Preferences::instance()->getColorValue(previewBGColor); }

  // A shown viewer filling a parent of size; its GL context made.
  ImageViewer *openViewer(QSize size, bool colorModel = false) {
    closeViewer();
    m_host.reset(new Parent);
    m_viewer = new ImageViewer(m_host.get(), nullptr, true);
    m_viewer->setIsColorModel(colorModel);
    QVBoxLayout *layout = new QVBoxLayout(m_host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_viewer);
    m_host->resize(size);
    {
      m_host->show();
      const bool exposed = QTest::qWaitForWindowExposed(m_host.get());
      if (!exposed) return nullptr;
    }
    return m_viewer;
  }
  void closeViewer() {
    m_host.reset();
    m_viewer = nullptr;
  }
  // The framebuffer, top row first, as a user sees the view.
  QImage grab() { return m_viewer->grabFramebuffer(); }

  void sendMouse(QWidget *target, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                 Qt::MouseButtons buttons) {
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
    Preferences::instance()->load();
  }
  void cleanup() {
    closeViewer();
    QFile::remove(QDir(m_profile.path()).filePath("safearea.ini"));
  }
  void cleanupTestCase() { TEnv::setProfileDir(QString()); }

  // A 2x2 image fits the view whatever its shape: scaled by the smaller
  // ratio, centred; the rest of the view keeps the viewer's colour.
  void firstImageFits_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPoint>("redAt");    // top-left of the view = top row
    QTest::addColumn<QPoint>("whiteAt");
    QTest::addColumn<QPoint>("outside");
    QTest::newRow("wide view") << QSize(200, 100) << 50.0 << QPoint(55, 95) << QPoint(145, 5)
                               << QPoint(20, 50);
    QTest::newRow("tall view") << QSize(100, 200) << 50.0 << QPoint(5, 145) << QPoint(95, 55)
                               << QPoint(50, 20);
  }
  void firstImageFits() {
    QFETCH(QSize, size);
    QFETCH(double, scale);
    QFETCH(QPoint, redAt);
    QFETCH(QPoint, whiteAt);
    QFETCH(QPoint, outside);
    QVERIFY(openViewer(size));
    m_viewer->setImage(quadImage());
    QCOMPARE(m_viewer->getViewAff().a11, scale);
    QCOMPARE(m_viewer->getViewAff().a22, scale);
    QCOMPARE(m_viewer->getViewAff().a13, 0.0);
    QCOMPARE(m_viewer->getViewAff().a23, 0.0);
    const QImage image = grab();
    QCOMPARE(image.size(), size);
    QVERIFY2(near(image.pixel(redAt), Qt::red), qPrintable(describe(image.pixel(redAt))));
    QVERIFY2(near(image.pixel(whiteAt), Qt::white), qPrintable(describe(image.pixel(whiteAt))));
    QVERIFY2(near(image.pixel(outside), viewBg()), qPrintable(describe(image.pixel(outside))));

    // A later image keeps the view; one after a cleared view fits again.
    m_viewer->resetView();
    m_viewer->setImage(plainImage(4, 4, TPixel32::Red));
    QVERIFY(m_viewer->getViewAff().isIdentity());
    m_viewer->setImage(TImageP(), TImageP());
    m_viewer->setImage(plainImage(4, 4, TPixel32::Red));
    QCOMPARE(m_viewer->getViewAff().a11, scale / 2);
  }

  // Zoom steps about the centre, a middle drag pans, the wheel zooms about
  // the mouse, reset shows the image at its own size in the middle.
  void zoomPanReset() {
    QVERIFY(openViewer(QSize(200, 100)));
    m_viewer->setImage(plainImage(64, 32, TPixel32::Blue));
    const double fit = m_viewer->getViewAff().a11;
    QCOMPARE(fit, 3.125);
    m_viewer->zoomIn();
    const double in = m_viewer->getViewAff().a11;
    QVERIFY(in > fit);
    QCOMPARE(m_viewer->getViewAff().a13, 0.0);
    m_viewer->zoomOut();
    QVERIFY(m_viewer->getViewAff().a11 < in);

    m_viewer->resetView();
    QVERIFY(m_viewer->getViewAff().isIdentity());
    QImage image = grab();
    // 64x32 at the centre of 200x100: columns 68-131, rows 34-65.
    QVERIFY(near(image.pixel(69, 50), Qt::blue));
    QVERIFY(near(image.pixel(130, 35), Qt::blue));
    QVERIFY(near(image.pixel(66, 50), viewBg()));
    QVERIFY(near(image.pixel(100, 32), viewBg()));

    sendMouse(m_viewer, QEvent::MouseButtonPress, QPoint(100, 50), Qt::MiddleButton,
              Qt::MiddleButton);
    sendMouse(m_viewer, QEvent::MouseMove, QPoint(120, 40), Qt::NoButton, Qt::MiddleButton);
    sendMouse(m_viewer, QEvent::MouseButtonRelease, QPoint(120, 40), Qt::MiddleButton,
              Qt::NoButton);
    QCOMPARE(m_viewer->getViewAff().a13, 20.0);
    QCOMPARE(m_viewer->getViewAff().a23, 10.0);  // y grows upward
    image = grab();
    QVERIFY(near(image.pixel(88, 40), Qt::blue));
    QVERIFY(near(image.pixel(87, 40), viewBg()));

    // The image point under the mouse stays under it.
    const QPoint mouse(150, 30);
    const TPointD viewPoint(mouse.x() - 100, 50 - mouse.y());
    const TPointD before = m_viewer->getViewAff().inv() * viewPoint;
    QWheelEvent wheel(QPointF(mouse), QPointF(m_viewer->mapToGlobal(mouse)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_viewer, &wheel);
    QVERIFY(m_viewer->getViewAff().a11 > 1);
    const TPointD after = m_viewer->getViewAff().inv() * viewPoint;
    QVERIFY(std::abs(after.x - before.x) < 1e-9 && std::abs(after.y - before.y) < 1e-9);
  }

  // The shown image left of the split line, the compared one right of it;
  // swapped on request; the line follows the mouse.
  void compareSplit() {
    QVERIFY(openViewer(QSize(200, 100)));
    m_viewer->setImage(plainImage(2, 2, TPixel32::Red));
    m_viewer->setCompareImage(plainImage(2, 2, TPixel32::Blue));
    ImagePainter::VisualSettings vs;
    QImage image = grab();
    QVERIFY(near(image.pixel(130, 50), Qt::red));  // not comparing yet
    vs.m_doCompare = true;
    m_viewer->setVisual(vs);
    image = grab();
    image.save(QDir(QCoreApplication::applicationDirPath()).filePath("imageviewer_compare.png"));
    QVERIFY(near(image.pixel(70, 50), Qt::red));
    QVERIFY(near(image.pixel(130, 50), Qt::blue));
    QVERIFY(near(image.pixel(20, 50), viewBg()));
    QVERIFY(near(image.pixel(180, 50), viewBg()));

    m_viewer->getCompareSettings().m_swapCompared = true;
    m_viewer->update();
    image = grab();
    QVERIFY(near(image.pixel(70, 50), Qt::blue));
    QVERIFY(near(image.pixel(130, 50), Qt::red));
    m_viewer->getCompareSettings().m_swapCompared = false;

    sendMouse(m_viewer, QEvent::MouseButtonPress, QPoint(101, 50), Qt::LeftButton,
              Qt::LeftButton);
    sendMouse(m_viewer, QEvent::MouseMove, QPoint(60, 50), Qt::NoButton, Qt::LeftButton);
    sendMouse(m_viewer, QEvent::MouseButtonRelease, QPoint(60, 50), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(m_viewer->getCompareSettings().m_compareX, 0.3);
    image = grab();
    QVERIFY(near(image.pixel(55, 50), Qt::red));
    QVERIFY(near(image.pixel(70, 50), Qt::blue));
  }

  // Under a transparent image: the chosen background inside the image,
  // the viewer's colour around it; colour-model mode always checks.
  void backgrounds_data() {
    QTest::addColumn<int>("bg");
    QTest::addColumn<bool>("colorModel");
    QTest::addColumn<QColor>("first");   // at (52, 2): first square of the checks
    QTest::addColumn<QColor>("second");  // at (60, 2): the next square
    const QColor c1 = Preferences::instance()->getColorValue(chessboardColor1);
    const QColor c2 = Preferences::instance()->getColorValue(chessboardColor2);
    QTest::newRow("black") << int(FlipConsole::eBlackBg) << false << QColor(Qt::black)
                           << QColor(Qt::black);
    QTest::newRow("white") << int(FlipConsole::eWhiteBg) << false << QColor(Qt::white)
                           << QColor(Qt::white);
    QTest::newRow("checks") << int(FlipConsole::eCheckBg) << false << c1 << c2;
    QTest::newRow("viewer's own") << 0 << false << viewBg() << viewBg();
    QTest::newRow("colour model") << int(FlipConsole::eBlackBg) << true << c1 << c2;
  }
  void backgrounds() {
    QFETCH(int, bg);
    QFETCH(bool, colorModel);
    QFETCH(QColor, first);
    QFETCH(QColor, second);
    QVERIFY(first != second || bg != FlipConsole::eCheckBg);
    QVERIFY(openViewer(QSize(200, 100), colorModel));
    m_viewer->setImage(plainImage(2, 2, TPixel32::Transparent));
    ImagePainter::VisualSettings vs;
    vs.m_bg = bg;
    m_viewer->setVisual(vs);
    const QImage image = grab();
    // Canvas rows count from the bottom: top row 2 is canvas row 97, the
    // squares of 8 pixels there alternate at columns 48-55 and 56-63.
    QVERIFY2(near(image.pixel(52, 2), first), qPrintable(describe(image.pixel(52, 2))));
    QVERIFY2(near(image.pixel(60, 2), second), qPrintable(describe(image.pixel(60, 2))));
    QVERIFY2(near(image.pixel(20, 50), viewBg()), qPrintable(describe(image.pixel(20, 50))));
  }

  // The safe areas of "safearea.ini" over the image while shown, in their
  // colour; never in colour-model mode.
  void safeArea_data() {
    QTest::addColumn<bool>("colorModel");
    QTest::newRow("flipbook") << false;
    QTest::newRow("colour model") << true;
  }
  void safeArea() {
    QFETCH(bool, colorModel);
    QFile file(QDir(m_profile.path()).filePath("safearea.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Set0]\nname=PR_safe\narea\\a=\"50, 50, 0, 255, 0\"\n");
    file.close();
    EnvSafeAreaName = std::string("PR_safe");
    QVERIFY(openViewer(QSize(200, 100), colorModel));
    m_viewer->setImage(plainImage(64, 32, TPixel32::Blue));
    m_viewer->resetView();
    m_viewer->setShowSafeArea(true);
    const QImage image = grab();
    if (!colorModel)
      image.save(QDir(QCoreApplication::applicationDirPath()).filePath("imageviewer_safearea.png"));
    // Half of 64x32 at the centre: its left side on column 84, rows 42-57.
    int green = 0;
    for (int y = 40; y < 60; ++y) green += near(image.pixel(84, y), Qt::green) ? 1 : 0;
    QCOMPARE(green > 5, !colorModel);
  }

  // Colour-model mode hands left presses and drags to the parent and
  // never sets the cursor; the flipbook's view takes the press on its
  // split line and shows a split cursor there.
  void colorModelMouse_data() {
    QTest::addColumn<bool>("colorModel");
    QTest::newRow("flipbook") << false;
    QTest::newRow("colour model") << true;
  }
  void colorModelMouse() {
    QFETCH(bool, colorModel);
    QVERIFY(openViewer(QSize(200, 100), colorModel));
    m_viewer->setImage(plainImage(2, 2, TPixel32::Red));
    m_viewer->setCompareImage(plainImage(2, 2, TPixel32::Blue));
    ImagePainter::VisualSettings vs;
    vs.m_doCompare = true;
    m_viewer->setVisual(vs);
    m_viewer->setCursor(Qt::CrossCursor);  // as the colour model viewer's picker

    sendMouse(m_viewer, QEvent::MouseMove, QPoint(100, 50), Qt::NoButton, Qt::NoButton);
    QCOMPARE(m_viewer->cursor().shape(), colorModel ? Qt::CrossCursor : Qt::SplitHCursor);
    sendMouse(m_viewer, QEvent::MouseButtonPress, QPoint(100, 50), Qt::LeftButton,
              Qt::LeftButton);
    sendMouse(m_viewer, QEvent::MouseMove, QPoint(80, 50), Qt::NoButton, Qt::LeftButton);
    sendMouse(m_viewer, QEvent::MouseButtonRelease, QPoint(80, 50), Qt::LeftButton,
              Qt::NoButton);
    QCOMPARE(m_host->m_presses, colorModel ? 1 : 0);
    QCOMPARE(m_host->m_moves > 0, colorModel);
    QCOMPARE(m_viewer->getCompareSettings().m_compareX, colorModel ? 0.5 : 0.4);
  }

  // A close queued before setImage (the flipbook deleted by it) must not
  // happen inside setImage: the caller still holds the flipbook. The view
  // paints the image at once, without the event loop.
  void queuedDeleteWaits_data() {
    QTest::addColumn<bool>("colorModel");
    QTest::newRow("flipbook") << false;
    QTest::newRow("colour model") << true;
  }
  void queuedDeleteWaits() {
    QFETCH(bool, colorModel);
    QVERIFY(openViewer(QSize(200, 100), colorModel));
    QPointer<QWidget> host(m_host.get());
    QPointer<ImageViewer> viewer(m_viewer);
    bool aliveAfterSetImage = false;
    QImage painted;
    QEventLoop loop;
    // Inside the event loop, as a button's slot would run: a close of the
    // flipbook queued, then its next image shown.
    QTimer::singleShot(0, [&] {
      QWidget *doomed = m_host.release();
      QMetaObject::invokeMethod(doomed, [doomed] { delete doomed; }, Qt::QueuedConnection);
      viewer->setImage(plainImage(2, 2, TPixel32::Red));
      aliveAfterSetImage = !host.isNull() && !viewer.isNull();
      if (aliveAfterSetImage) painted = viewer->grabFramebuffer();
      loop.quit();
    });
    loop.exec();
    m_viewer = nullptr;
    QVERIFY(aliveAfterSetImage);
    QVERIFY(near(painted.pixel(100, 50), Qt::red));
    QTRY_VERIFY(host.isNull());
  }
};

QTEST_MAIN(TestGlImageViewer)
#include "tst_gl_imageviewer.moc"
