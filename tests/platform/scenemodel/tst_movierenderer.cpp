// The movie renderer writes a scene's frames as numbered pictures, in order,
// the clapperboard first, and a cancelled render leaves no broken file.

#include "movierenderer.h"

#include "renderscenefixture.h"

#include "tiio.h"
#include "timagecache.h"
#include "toutputproperties.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace RenderSceneFixture;

namespace {

// Rows 3-5 repeat the drawings of rows 0-2, so a render has six frames.
std::unique_ptr<KravoScene> sixRowScene() {
  std::unique_ptr<KravoScene> scene = makeScene();
  TXsheet *xsh                      = scene->getXsheet();
  for (int r = 3; r < 12; ++r)
    for (int c = 0; c < 2; ++c) xsh->setCell(r, c, xsh->getCell(r % 3, c));
  return scene;
}

struct Recorder final : public MovieRenderer::Listener {
  MovieRenderer *renderer = nullptr;
  QList<int> rows;
  QList<int> failed;
  int cancelAfter = -1;
  std::function<void()> onFrame;
  bool done = false, ok = false;
  QString error;

  bool onFrameCompleted(int frame) override {
    rows << frame;
    if (onFrame) onFrame();
    if (rows.size() == cancelAfter) renderer->cancel();
    return true;
  }
  void onFrameFailed(int frame, const QString &) override { failed << frame; }
  void onSequenceCompleted(const TFilePath &, bool ok_, const QString &error_) override {
    done  = true;
    ok    = ok_;
    error = error_;
  }
};

TRenderSettings renderSettings() {
  TRenderSettings rs;
  rs.m_shrinkX = rs.m_shrinkY = 1;
  return rs;
}

// The premultiplied pixel of a picture file at raster coordinates (y up).
TPixel32 filePixel(const QImage &image, int x, int y) {
  const QRgb c = image.pixel(x, image.height() - 1 - y);
  return TPixel32(qRed(c), qGreen(c), qBlue(c), qAlpha(c));
}

bool near(const TPixel32 &a, const TPixel32 &b) {
  return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1 &&
         std::abs(a.m - b.m) <= 1;
}

QStringList leftovers(const QString &dir) {
  return QDir(dir).entryList({"*.tmp", "*.tmp.*"}, QDir::Files);
}

}  // namespace

class MovieRendererTest final : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  void run(MovieRenderer &renderer, Recorder &recorder) {
    recorder.renderer = &renderer;
    renderer.addListener(&recorder);
    renderer.start();
    QTRY_VERIFY_WITH_TIMEOUT(recorder.done, 20000);
    QVERIFY(!renderer.isRunning());
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    Tiio::defineStd();
  }

  void picturesInOrderWithTheirColours();
  void cancelKeepsOlderFilesAndLeavesNothingHalfWritten();
  void boardComesFirst();
  void failedFrameStopsTheRender_data();
  void failedFrameStopsTheRender();
  void outputPath_data();
  void outputPath();
  void noteLivesWithTheRender_data();
  void noteLivesWithTheRender();
  void picturesReadForTheRenderDoNotStay_data();
  void picturesReadForTheRenderDoNotStay();
};

// The pictures a render read from their files for itself leave the image
// cache with it; a frame the program had taken (shown, or being edited)
// before the render stays there as it was.
void MovieRendererTest::picturesReadForTheRenderDoNotStay_data() {
  QTest::addColumn<int>("threads");
  QTest::newRow("one thread") << 1;
  QTest::newRow("four threads") << 4;
}

void MovieRendererTest::picturesReadForTheRenderDoNotStay() {
  QFETCH(int, threads);
  const QString dir = m_dir.path() + "/read/" + QTest::currentDataTag();
  QVERIFY(QDir().mkpath(dir));
  for (int f = 1; f <= 4; ++f) {
    QImage picture(16, 8, QImage::Format_ARGB32);
    picture.fill(qRgb(0, 60 * f, 0));
    QVERIFY(picture.save(QString("%1/P.%2.png").arg(dir).arg(f, 4, 10, QChar('0'))));
  }
  KravoScene scene;
  TXsheet *xsh = scene.getXsheet();
  setCameraRes(xsh, cameraLx, cameraLy);
  TXshSimpleLevel *sl = scene.createNewLevel(OVL_XSHLEVEL, L"P")->getSimpleLevel();
  sl->setPath(TFilePath(dir + "/P..png"));
  sl->load();
  sl->getProperties()->setDpiPolicy(LevelOptions::DP_CustomDpi);
  sl->getProperties()->setDpi(Stage::inch);
  // On twos: rows 0-7 show frames 1, 1, 2, 2, 3, 3, 4, 4.
  for (int r = 0; r < 8; ++r) xsh->setCell(r, 0, TXshCell(sl, TFrameId(r / 2 + 1)));
  sl->invalidateFrames();
  TImageCache *cache = TImageCache::instance();
  const TRasterImageP edited = sl->getFrame(TFrameId(2), true);
  QVERIFY(edited);
  const TPixel32 edit(10, 20, 30, 255);
  TRaster32P(edited->getRaster())->pixels(0)[0] = edit;
  const TImageP shown = sl->getFrame(TFrameId(3), false);
  QVERIFY(shown);

  MovieRenderer renderer(&scene, TFilePath(dir + "/out/shot..png"), threads);
  renderer.setRenderSettings(renderSettings());
  renderer.addSceneFrames(0, 7, 1);
  Recorder recorder;
  run(renderer, recorder);
  QVERIFY2(recorder.ok, qPrintable(recorder.error));
  QCOMPARE(recorder.rows.size(), 8);

  QVERIFY(!cache->isCached(sl->cacheId(TFrameId(1))));
  QVERIFY(!cache->isCached(sl->cacheId(TFrameId(4))));
  QCOMPARE(sl->getFrame(TFrameId(2), false).getPointer(), edited.getPointer());
  QCOMPARE(TRaster32P(edited->getRaster())->pixels(0)[0], edit);
  QCOMPARE(sl->getFrame(TFrameId(3), false).getPointer(), shown.getPointer());
  // The rows show the pictures, the edit with them.
  QImage last(dir + "/out/shot.0008.png");
  QVERIFY(!last.isNull());
  QCOMPARE(qGreen(last.pixel(cameraLx / 2, cameraLy / 2)), 240);
}

// A render keeps its note in the journal folder while it runs, and a start
// in the meantime leaves it and its pictures alone; done or cancelled, the
// render takes its note with it.
void MovieRendererTest::noteLivesWithTheRender_data() {
  QTest::addColumn<int>("cancelAfter");
  QTest::newRow("done") << -1;
  QTest::newRow("cancelled") << 2;
}

void MovieRendererTest::noteLivesWithTheRender() {
  QFETCH(int, cancelAfter);
  std::unique_ptr<KravoScene> scene = sixRowScene();
  const QString dir     = m_dir.path() + "/noted/" + QTest::currentDataTag();
  const QString journal = dir + "/journal";
  auto notes = [&] { return QDir(journal).entryList(QDir::Files | QDir::Hidden); };
  MovieRenderer::openJournal(TFilePath(journal));
  // On one thread the render is never more than a few frames ahead of what
  // the listener heard: it is still running when the listener looks.
  MovieRenderer renderer(scene.get(), TFilePath(dir + "/out/shot..png"), 1);
  renderer.setRenderSettings(renderSettings());
  renderer.addSceneFrames(0, 11, 1);
  Recorder recorder;
  recorder.cancelAfter = cancelAfter;
  QStringList seen;
  recorder.onFrame = [&] {
    if (!seen.isEmpty()) return;
    MovieRenderer::openJournal(TFilePath(journal));
    seen = notes();
  };
  run(renderer, recorder);
  MovieRenderer::openJournal(TFilePath());
  QCOMPARE(seen.size(), 1);
  QVERIFY2(seen.first().endsWith(".render"), qPrintable(seen.first()));
  QCOMPARE(recorder.ok, cancelAfter < 0);
  QVERIFY(notes().isEmpty());
  QCOMPARE(QDir(dir + "/out").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
           cancelAfter < 0 ? 12 : 0);
}

void MovieRendererTest::picturesInOrderWithTheirColours() {
  std::unique_ptr<KravoScene> scene = sixRowScene();
  TXsheet *xsh                      = scene->getXsheet();
  const QString dir                 = m_dir.path() + "/order";
  const TFilePath path(dir + "/shot..png");
  MovieRenderer renderer(scene.get(), path, 4);
  renderer.setRenderSettings(renderSettings());
  renderer.setOutputProperties(TOutputProperties());
  renderer.addSceneFrames(0, 5, 1);
  QCOMPARE(renderer.getFrameCount(), 6);
  Recorder recorder;
  run(renderer, recorder);
  QVERIFY2(recorder.ok, qPrintable(recorder.error));
  QCOMPARE(recorder.rows, (QList<int>{0, 1, 2, 3, 4, 5}));

  for (int row = 0; row < 6; ++row) {
    const QString file = QString("%1/shot.%2.png").arg(dir).arg(row + 1, 4, 10, QChar('0'));
    QImage image(file);
    QVERIFY2(!image.isNull(), qPrintable(file));
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(image.size(), QSize(cameraLx, cameraLy));
    // What the scene's fx computes for the row, pixel by pixel.
    const TRenderSettings info = cameraSettings(xsh, row);
    const TRaster32P expected  = renderFrame(buildSceneFx(scene.get(), xsh, row, 1, false), row, info);
    for (int y = 0; y < cameraLy; ++y)
      for (int x = 0; x < cameraLx; ++x)
        QVERIFY2(near(filePixel(image, x, y), expected->pixels(y)[x]),
                 qPrintable(QString("row %1 at %2,%3").arg(row).arg(x).arg(y)));
    if (row <= 2) {
      // The known colours, the camera panning 4 a row.
      const double camX = panPerRow * row;
      const int px = int(std::floor(-4 - camX + cameraLx / 2)), py = cameraLy / 2;
      QCOMPARE(filePixel(image, px, py), red);
      const int bx = int(std::floor(6 - camX + cameraLx / 2));
      QCOMPARE(filePixel(image, bx, py), blue);
      QCOMPARE(filePixel(image, 1, 1).m, 0);
    }
  }
  QVERIFY(leftovers(dir).isEmpty());
}

void MovieRendererTest::cancelKeepsOlderFilesAndLeavesNothingHalfWritten() {
  std::unique_ptr<KravoScene> scene = sixRowScene();
  const QString dir                 = m_dir.path() + "/cancel";
  QVERIFY(QDir().mkpath(dir));
  const QString older = dir + "/shot.0012.png";
  const QByteArray olderBytes = RenderSceneFixture::writeOlderPicture(older, 8);
  QVERIFY(!olderBytes.isEmpty());
  QFile olderFile(older);

  MovieRenderer renderer(scene.get(), TFilePath(dir + "/shot..png"), 1);
  renderer.setRenderSettings(renderSettings());
  renderer.addSceneFrames(0, 11, 1);
  Recorder recorder;
  recorder.cancelAfter = 2;
  run(renderer, recorder);
  QVERIFY(!recorder.ok);
  QVERIFY(recorder.error.isEmpty());
  QCOMPARE(recorder.rows, (QList<int>{0, 1}));

  QVERIFY(olderFile.open(QIODevice::ReadOnly));
  QCOMPARE(olderFile.readAll(), olderBytes);
  QVERIFY(leftovers(dir).isEmpty());
  // The pictures rendered before the cancel never took the older ones' place,
  // and the folder they were written in is gone.
  QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
           QStringList{"shot.0012.png"});
}

void MovieRendererTest::boardComesFirst() {
  std::unique_ptr<KravoScene> scene = sixRowScene();
  const QString dir                 = m_dir.path() + "/board";
  TOutputProperties op;
  BoardSettings *board = op.getBoardSettings();
  board->m_active      = true;
  board->m_duration    = 2;
  BoardItem title;
  title.m_text  = "TAKE 1";
  title.m_rect  = QRectF(0.25, 0.25, 0.5, 0.5);
  title.m_color = Qt::black;
  board->m_items << title;

  MovieRenderer renderer(scene.get(), TFilePath(dir + "/shot..png"), 2);
  renderer.setRenderSettings(renderSettings());
  renderer.setOutputProperties(op);
  renderer.addSceneFrames(0, 2, 1);
  QCOMPARE(renderer.getFrameCount(), 5);
  Recorder recorder;
  run(renderer, recorder);
  QVERIFY2(recorder.ok, qPrintable(recorder.error));
  QCOMPARE(recorder.rows, (QList<int>{-1, -1, 0, 1, 2}));

  // The board takes the first numbers, the rows follow.
  for (int n = 1; n <= 2; ++n) {
    const QImage image(QString("%1/shot.%2.png").arg(dir).arg(n, 4, 10, QChar('0')));
    QVERIFY(!image.isNull());
    QCOMPARE(image.pixel(0, 0), qRgba(255, 255, 255, 255));
    bool inked = false;
    for (int y = 0; y < image.height() && !inked; ++y)
      for (int x = 0; x < image.width() && !inked; ++x)
        inked = qGray(image.pixel(x, y)) < 128;
    QVERIFY2(inked, "the board's text is drawn");
  }
  const QImage first(dir + "/shot.0003.png");
  QVERIFY(!first.isNull());
  QCOMPARE(filePixel(first, int(std::floor(-4 + cameraLx / 2)), cameraLy / 2), red);
  QVERIFY(!QFile::exists(dir + "/shot.0006.png"));
}

// Encoded here or on other threads: a failed picture leaves what was there
// before the render, whichever thread encoded it.
void MovieRendererTest::failedFrameStopsTheRender_data() {
  QTest::addColumn<int>("threads");
  QTest::newRow("one thread") << 1;
  QTest::newRow("four threads") << 4;
}

void MovieRendererTest::failedFrameStopsTheRender() {
  QFETCH(int, threads);
  std::unique_ptr<KravoScene> scene = sixRowScene();
  const QString dir = m_dir.path() + QString("/failed%1").arg(threads);
  // The third picture cannot take its place: a folder holds its name.
  QVERIFY(QDir().mkpath(dir + "/shot.0003.png/inside"));
  const QString older         = dir + "/shot.0001.png";
  const QByteArray olderBytes = RenderSceneFixture::writeOlderPicture(older, 8);
  MovieRenderer renderer(scene.get(), TFilePath(dir + "/shot..png"), threads);
  renderer.setRenderSettings(renderSettings());
  renderer.addSceneFrames(0, 11, 1);
  Recorder recorder;
  run(renderer, recorder);
  QVERIFY(!recorder.ok);
  QVERIFY2(recorder.error.contains("shot.0003.png"), qPrintable(recorder.error));
  // Nothing of the failed render took the place of what was there.
  QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
           (QStringList{"shot.0001.png", "shot.0003.png"}));
  QFile olderFile(older);
  QVERIFY(olderFile.open(QIODevice::ReadOnly));
  QCOMPARE(olderFile.readAll(), olderBytes);
}

void MovieRendererTest::outputPath_data() {
  QTest::addColumn<QString>("output");
  QTest::addColumn<QString>("expected");  // relative to the scene's folder
  QTest::newRow("picture in level form") << "$scenefolder/out/shot.png" << "out/shot..png";
  QTest::newRow("no name: the scene's") << "$scenefolder/out/.tif" << "out/walk..tif";
  QTest::newRow("level form kept") << "$scenefolder/shot..png" << "shot..png";
  QTest::newRow("movie as a file") << "$scenefolder/out/shot.mp4" << "out/shot.mp4";
  QTest::newRow("movie named after the scene") << "$scenefolder/.mp4" << "walk.mp4";
  QTest::newRow("relative to the scene") << "renders/shot.png" << "renders/shot..png";
}

void MovieRendererTest::outputPath() {
  QFETCH(QString, output);
  QFETCH(QString, expected);
  const QString sceneDir = m_dir.path() + "/scenes";
  KravoScene scene;
  scene.setScenePath(TFilePath(sceneDir + "/walk.zmr"));
  TOutputProperties op;
  op.setPath(TFilePath(output));
  QCOMPARE(getSceneOutputPath(&scene, op).getQString(), sceneDir + "/" + expected);
}

QTEST_MAIN(MovieRendererTest)
#include "tst_movierenderer.moc"
