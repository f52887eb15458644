// The command-line renderer that batch tasks start: the frames it writes,
// its progress lines and its exit status; with -cleanup the cleaned levels;
// outputs without alpha against the render over black.

#include "../platform/cleanup/scanscene.h"
#include "../platform/scenemodel/renderscenefixture.h"

#include "studiopalette.h"
#include "tiio.h"
#include "toutputproperties.h"
#include "tproperty.h"
#include "tsceneproperties.h"
#include "txshcolumn.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <csignal>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

using namespace RenderSceneFixture;

namespace {

// The fixture's scene, its drawings saved beside it, over `rows` rows; with
// `expressions`, column 1 moves right 2 units a frame from 2 at frame 1 and
// column 2 stays 6 units right of it, both by expressions.
QString saveScene(const QString &dir, int rows, int cameraLx_, int cameraLy_,
                  bool expressions = false) {
  std::unique_ptr<KravoScene> scene = makeScene();
  TXsheet *xsh                      = scene->getXsheet();
  if (expressions) {
    const char *const texts[] = {"frame*2", "col1.x + 6"};
    for (int c = 0; c < 2; ++c) {
      TDoubleKeyframe start(0, 0), end(100, 0);
      start.m_type           = TDoubleKeyframe::Expression;
      start.m_expressionText = texts[c];
      xsh->getStageObject(TStageObjectId::ColumnId(c))
          ->getParam(TStageObject::T_X)
          ->setKeyframes({start, end});
    }
  }
  setCameraRes(xsh, cameraLx_, cameraLy_);
  for (int r = 3; r < rows; ++r)
    for (int c = 0; c < 2; ++c) xsh->setCell(r, c, xsh->getCell(r % 3, c));
  for (int c = 0; c < 2; ++c) {
    TXshSimpleLevel *sl = xsh->getCell(0, c).getSimpleLevel();
    const TFilePath path(QString("%1/%2..png").arg(dir).arg(c == 0 ? "A" : "B"));
    sl->save(path);
    sl->setPath(path);
  }
  const QString file = dir + "/walk.zmr";
  scene->save(TFilePath(file));
  return file;
}

// Two overlapping columns at the camera's centre: an opaque 16x16 drawing
// of lower, and over it an 8x8 one of upper at opacity 128 through the red
// colour filter, both rendered; the output at bpp bits a pixel.
QString saveBlendScene(const QString &dir, const TPixel32 &lower, const TPixel32 &upper, int bpp) {
  auto scene   = std::make_unique<KravoScene>();
  TXsheet *xsh = scene->getXsheet();
  setCameraRes(xsh, cameraLx, cameraLy);
  TXshSimpleLevel *a = rasterLevel(*scene, L"Lower", 16, lower, false);
  TXshSimpleLevel *b = rasterLevel(*scene, L"Upper", 8, upper, false);
  xsh->setCell(0, 0, TXshCell(a, TFrameId(1)));
  xsh->setCell(0, 1, TXshCell(b, TFrameId(1)));
  for (TXshSimpleLevel *sl : {a, b}) {
    const TFilePath path(dir + "/" + QString::fromStdWString(sl->getName()) + "..png");
    sl->save(path);
    sl->setPath(path);
  }
  xsh->getColumn(1)->setOpacity(128);
  xsh->getColumn(1)->setColorFilterId(1);  // "Red"
  TSceneProperties *props = scene->getProperties();
  props->enableColumnColorFilterOnRender(true);
  TOutputProperties *out = props->getOutputProperties();
  TRenderSettings rs     = out->getRenderSettings();
  rs.m_bpp               = bpp;
  out->setRenderSettings(rs);
  // As the format settings make them.
  out->setFileFormatProperties("png", Tiio::makeWriterProperties("png"));
  auto *bits = dynamic_cast<TEnumProperty *>(
      out->getFileFormatProperties("png")->getProperty("Bits Per Pixel"));
  if (bits) bits->setValue(bpp == 64 ? L"64(RGBM)" : L"32(RGBM)");
  const QString file = dir + "/blend.zmr";
  scene->save(TFilePath(file));
  return file;
}

// One row: a blue wash in four steps from opaque at the left to clear at the
// right and, over it, a red band at half opacity across the middle rows,
// its edges fading out over a third of the height. Saved twice, with its
// PNG output at 32 and at 24 bits a pixel. Smooth and large, it is kind to
// the lossy codecs: their loss stays well under what the fault costs.
const int bandLx = 256, bandLy = 128;

QStringList saveBandScenes(const QString &dir) {
  auto scene   = std::make_unique<KravoScene>();
  TXsheet *xsh = scene->getXsheet();
  setCameraRes(xsh, bandLx, bandLy);
  TRaster32P block(bandLx, bandLy), band(bandLx, bandLy);
  for (int y = 0; y < bandLy; ++y)
    for (int x = 0; x < bandLx; ++x) {
      const int m = 255 * (3 - x * 4 / bandLx) / 3;
      const int d = std::abs(2 * y + 1 - bandLy);  // twice the distance from the middle
      const int a = d <= 32 ? 128 : 128 * (128 - d) / 96;
      // Premultiplied.
      block->pixels(y)[x] = TPixel32(40 * m / 255, 120 * m / 255, 200 * m / 255, m);
      band->pixels(y)[x]  = TPixel32(a, 0, 0, a);
    }
  int col = 0;
  for (const TRaster32P &ras : {block, band}) {
    const std::wstring name = col == 0 ? L"Block" : L"Band";
    TXshSimpleLevel *sl     = scene->createNewLevel(OVL_XSHLEVEL, name)->getSimpleLevel();
    sl->getProperties()->setDpiPolicy(LevelOptions::DP_CustomDpi);
    sl->getProperties()->setDpi(Stage::inch);
    TRasterImageP image(new TRasterImage(ras));
    image->setDpi(Stage::inch, Stage::inch);
    sl->setFrame(TFrameId(1), image);
    const TFilePath path(dir + "/" + QString::fromStdWString(name) + "..png");
    sl->save(path);
    sl->setPath(path);
    xsh->setCell(0, col++, TXshCell(sl, TFrameId(1)));
  }
  TOutputProperties *out = scene->getProperties()->getOutputProperties();
  out->setFileFormatProperties("png", Tiio::makeWriterProperties("png"));
  auto *bits = dynamic_cast<TEnumProperty *>(
      out->getFileFormatProperties("png")->getProperty("Bits Per Pixel"));
  QStringList files;
  for (const wchar_t *value : {L"32(RGBM)", L"24(RGB)"}) {
    if (bits) bits->setValue(value);
    files << dir + (files.isEmpty() ? "/band32.zmr" : "/band24.zmr");
    scene->save(TFilePath(files.last()));
  }
  return files;
}

// How far apart two pictures of the same size are: the largest difference
// of a channel and the peak signal-to-noise ratio in dB over red, green and
// blue (infinite when they are equal).
void difference(const QImage &a, const QImage &b, int &worst, double &psnr) {
  worst         = 0;
  double square = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      for (int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
        worst = std::max(worst, std::abs(d));
        square += double(d) * d;
      }
    }
  const double mse = square / (3.0 * a.width() * a.height());
  psnr             = mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : INFINITY;
}

QStringList pictures(const QString &dir) {
  return QDir(dir).entryList({"shot*"}, QDir::Files, QDir::Name);
}

// Every entry of a folder, hidden ones too, with a file's bytes ("<folder>"
// for a folder).
QMap<QString, QByteArray> folderContents(const QString &dir) {
  QMap<QString, QByteArray> contents;
  for (const QFileInfo &info :
       QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
    QFile file(info.filePath());
    contents[info.fileName()] =
        info.isDir() ? QByteArray("<folder>") : file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  return contents;
}

QString frameName(int frame) { return QString("shot.%1.png").arg(frame, 4, 10, QChar('0')); }

// Green pictures of an earlier render at these frames, as folderContents
// lists them.
QMap<QString, QByteArray> writeOlderFrames(const QString &dir, const QList<int> &frames) {
  QDir().mkpath(dir);
  for (int frame : frames) RenderSceneFixture::writeOlderPicture(dir + "/" + frameName(frame), 8);
  return folderContents(dir);
}

}  // namespace

class QuilboRenderTest final : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  QString m_scene;

  QString m_scene24;
  QMap<QString, QMap<QString, QByteArray>> m_wholeRenders;

  int run(const QStringList &args, QString *out = nullptr, QString *err = nullptr,
          const QStringList &vars = {}) {
    return runProgram(QUILBO_RENDER_PROGRAM, args, out, err, vars);
  }

  // A profile of its own, in which no project exists yet, with the
  // variables ("NAME=value") added.
  QProcessEnvironment environment(const QStringList &vars = {}) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", m_dir.path() + "/home");
    for (const char *var : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "QUILBOROOT", "QUILBOPROJECTS",
                            "QUILBO_RENDER_TEST_SIGNAL", "SLURM_ARRAY_TASK_ID"})
      env.remove(var);
    for (const QString &var : vars) env.insert(var.section('=', 0, 0), var.section('=', 1));
    return env;
  }

  int runProgram(const QString &program, const QStringList &args, QString *out = nullptr,
                 QString *err = nullptr, const QStringList &vars = {}) {
    QProcess p;
    p.setProcessEnvironment(environment(vars));
    p.setWorkingDirectory(m_dir.path());
    p.start(program, args);
    if (!p.waitForFinished(120000)) {
      p.kill();
      p.waitForFinished();
      return -1;
    }
    if (out) *out = QString::fromLocal8Bit(p.readAllStandardOutput());
    if (err) *err = QString::fromLocal8Bit(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }

  // The notes of renders under way in the profile's folders.
  QStringList renderNotes() const {
    QStringList notes;
    QDirIterator it(m_dir.path() + "/home", QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      if (path.contains("/renders/")) notes << path;
    }
    return notes;
  }

  // The scene rendered whole with these options, once.
  QMap<QString, QByteArray> wholeRender(const QString &scene, const QStringList &options) {
    const QString key = scene + " " + options.join(' ');
    if (!m_wholeRenders.contains(key)) {
      const QString out = m_dir.path() + "/whole/" + QString::number(m_wholeRenders.size());
      QString errors;
      if (run(QStringList{"-o", out + "/shot.png"} + options + QStringList{"--", scene},
              nullptr, &errors) != 0)
        qWarning("%s", qPrintable(errors));
      m_wholeRenders[key] = folderContents(out);
    }
    return m_wholeRenders[key];
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    initImageIo();
    QVERIFY(QDir().mkpath(m_dir.path() + "/small"));
    m_scene = saveScene(m_dir.path() + "/small", 6, cameraLx, cameraLy);
    QVERIFY(QDir().mkpath(m_dir.path() + "/long"));
    m_scene24 = saveScene(m_dir.path() + "/long", 24, cameraLx, cameraLy);
  }

  void framesWritten_data();
  void framesWritten();
  void failures_data();
  void failures();
  void terminatedRenderLeavesNothingPartial();
  void killedRenderIsFinishedAtTheNextStart_data();
  void killedRenderIsFinishedAtTheNextStart();
  void signalAfterThePicturesAreInPlace();
  void chunksMakeTheWholeRender_data();
  void chunksMakeTheWholeRender();
  void slurmArrayTasksRenderTheWholeScene();
  void cleanupWritesTheCleanedLevels();
  void opacityAndFilterBlend_data();
  void opacityAndFilterBlend();
  void expressionsMoveColumns();
  void outputsWithoutAlphaShowTheRenderOverBlack_data();
  void outputsWithoutAlphaShowTheRenderOverBlack();
  void renderStaysWithinTheCgroupMemoryLimit();
};

void QuilboRenderTest::framesWritten_data() {
  QTest::addColumn<QStringList>("options");
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<QSize>("size");
  const QSize full(cameraLx, cameraLy);
  QTest::newRow("whole scene")
      << QStringList{} << QStringList{"shot.0001.png", "shot.0002.png", "shot.0003.png",
                                      "shot.0004.png", "shot.0005.png", "shot.0006.png"}
      << full;
  QTest::newRow("range") << QStringList{"-range", "2", "3"}
                         << QStringList{"shot.0002.png", "shot.0003.png"} << full;
  QTest::newRow("step") << QStringList{"-step", "2"}
                        << QStringList{"shot.0001.png", "shot.0003.png", "shot.0005.png"} << full;
  QTest::newRow("range and step") << QStringList{"-range", "1", "6", "-step", "3"}
                                  << QStringList{"shot.0001.png", "shot.0004.png"} << full;
  QTest::newRow("range past the end") << QStringList{"-range", "5", "9"}
                                      << QStringList{"shot.0005.png", "shot.0006.png"} << full;
  QTest::newRow("shrink") << QStringList{"-range", "1", "1", "-shrink", "2"}
                          << QStringList{"shot.0001.png"} << full / 2;
  // The smallest budget: every frame is read again once the next is in.
  QTest::newRow("small image cache") << QStringList{"-cache", "1", "-range", "1", "2"}
                                     << QStringList{"shot.0001.png", "shot.0002.png"} << full;
}

void QuilboRenderTest::framesWritten() {
  QFETCH(QStringList, options);
  QFETCH(QStringList, files);
  QFETCH(QSize, size);
  const QString out = m_dir.path() + "/" + QTest::currentDataTag();
  QString output, errors;
  const int status =
      run(QStringList{"-o", out + "/shot.png"} + options + QStringList{"--", m_scene}, &output,
          &errors);
  QVERIFY2(status == 0, qPrintable(errors));
  QCOMPARE(pictures(out), files);
  // No project is needed: none is missed.
  QVERIFY2(!errors.contains("project", Qt::CaseInsensitive), qPrintable(errors));

  QStringList expected;
  for (int i = 1; i <= files.size(); ++i) expected << QString("progress %1/%2").arg(i).arg(files.size());
  QCOMPARE(output.split('\n', Qt::SkipEmptyParts), expected);

  const QImage first(out + "/" + files.first());
  QCOMPARE(first.size(), size);
  if (size == QSize(cameraLx, cameraLy) && files.first() == "shot.0001.png") {
    // Row 0: the camera at 0, red left of the centre, blue right of it.
    QCOMPARE(QColor(first.pixel(cameraLx / 2 - 4, cameraLy / 2)), QColor(Qt::red));
    QCOMPARE(QColor(first.pixel(cameraLx / 2 + 6, cameraLy / 2)), QColor(Qt::blue));
  }
}

void QuilboRenderTest::failures_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QString>("message");
  QTest::newRow("missing scene") << QStringList{"--", "/nonexistent/none.zmr"} << "does not exist";
  QTest::newRow("cleanup with an output") << QStringList{"-cleanup", "SCENE"} << "usage";
  QTest::newRow("bad range") << QStringList{"-range", "3", "1", "SCENE"} << "usage";
  QTest::newRow("range after the end")
      << QStringList{"-range", "7", "9", "SCENE"} << "starts after the scene's last frame (6)";
  QTest::newRow("unknown option") << QStringList{"-x", "SCENE"} << "usage";
  QTest::newRow("no scene") << QStringList{"-step", "2"} << "usage";
  QTest::newRow("no cache budget") << QStringList{"-cache", "0", "SCENE"} << "usage";
  QTest::newRow("a movie in chunks")
      << QStringList{"-chunk", "-range", "1", "3", "-o", "OUT/shot.mp4", "SCENE"}
      << "A movie cannot be rendered in chunks";
}

void QuilboRenderTest::failures() {
  QFETCH(QStringList, args);
  QFETCH(QString, message);
  const QString out = m_dir.path() + "/fail";
  args.replaceInStrings("SCENE", m_scene);
  args.replaceInStrings("OUT", out);
  QString output, errors;
  QCOMPARE(run(QStringList{"-o", out + "/shot.png"} + args, &output, &errors), 1);
  QVERIFY2(errors.contains(message), qPrintable(errors));
  QVERIFY(output.isEmpty());
  QVERIFY(!QFileInfo::exists(out));
}

void QuilboRenderTest::terminatedRenderLeavesNothingPartial() {
  // Large frames, so that the render is still going when it is stopped.
  const QString dir = m_dir.path() + "/large";
  QVERIFY(QDir().mkpath(dir + "/out"));
  const QString scene = saveScene(dir, 300, 1920, 1080);
  const QString older = dir + "/out/shot.0300.png";
  const QByteArray olderBytes = RenderSceneFixture::writeOlderPicture(older, 16);
  QVERIFY(!olderBytes.isEmpty());
  QFile olderFile(older);

  QProcess p;
  p.start(QUILBO_RENDER_PROGRAM, {"-o", dir + "/out/shot.png", "--", scene});
  QVERIFY(p.waitForStarted());
  QTRY_VERIFY_WITH_TIMEOUT(p.canReadLine() || p.state() == QProcess::NotRunning, 60000);
  QVERIFY(p.readLine().startsWith("progress 1/300"));
  ::kill(pid_t(p.processId()), SIGTERM);
  QVERIFY(p.waitForFinished(30000));
  QCOMPARE(p.exitStatus(), QProcess::NormalExit);
  QCOMPARE(p.exitCode(), 2);

  QVERIFY(olderFile.open(QIODevice::ReadOnly));
  QCOMPARE(olderFile.readAll(), olderBytes);
  // None of the new pictures took an old one's place or came beside them.
  QCOMPARE(QDir(dir + "/out").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
           QStringList{"shot.0300.png"});
}

// Killed at a step of writing its pictures aside or moving them in, a render
// leaves the earlier pictures or its own, never a mix, once the renderer or
// the program has started again; nothing of it stays. A range render
// replaces the pictures of its range only.
void QuilboRenderTest::killedRenderIsFinishedAtTheNextStart_data() {
  QTest::addColumn<QString>("killAt");
  QTest::addColumn<QStringList>("options");
  QTest::addColumn<bool>("byProgram");  // the program starts next, else the renderer
  QTest::addColumn<bool>("replaced");
  QTest::newRow("writing aside") << "stage 3" << QStringList{} << false << false;
  QTest::newRow("list written, program") << "journal 1" << QStringList{} << true << true;
  QTest::newRow("moving in") << "rename 3" << QStringList{} << false << true;
  QTest::newRow("range moving in")
      << "rename 1" << QStringList{"-range", "2", "3"} << false << true;
}

void QuilboRenderTest::killedRenderIsFinishedAtTheNextStart() {
  QFETCH(QString, killAt);
  QFETCH(QStringList, options);
  QFETCH(bool, byProgram);
  QFETCH(bool, replaced);
  const QString out = m_dir.path() + "/killed/" + QTest::currentDataTag();
  const QMap<QString, QByteArray> older = writeOlderFrames(out, {1, 2, 3, 4, 5, 6, 9});
  QMap<QString, QByteArray> expected = older;
  if (replaced) {
    const QMap<QString, QByteArray> whole = wholeRender(m_scene, {});
    const int first = options.isEmpty() ? 1 : options[1].toInt();
    const int last  = options.isEmpty() ? 6 : options[2].toInt();
    for (int frame = first; frame <= last; ++frame)
      expected[frameName(frame)] = whole.value(frameName(frame));
  }

  QString errors;
  QCOMPARE(run(QStringList{"-o", out + "/shot.png"} + options + QStringList{"--", m_scene},
               nullptr, &errors, {"QUILBO_RENDER_TEST_SIGNAL=KILL " + killAt}),
           -1);
  QCOMPARE(renderNotes().size(), 1);
  QVERIFY(folderContents(out).size() > older.size());

  if (byProgram) {
    // A script outside every project: the program starts and ends.
    const QString script = m_dir.path() + "/loose.kravoscript";
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QCOMPARE(runProgram(QUILBO_PROGRAM, {script}, nullptr, &errors), 1);
  } else {
    QString output;
    QVERIFY2(run({"-frames", "--", m_scene}, &output, &errors) == 0, qPrintable(errors));
  }
  QCOMPARE(folderContents(out), expected);
  QVERIFY(renderNotes().isEmpty());
}

// A stop asked for once the pictures are being moved in comes too late: the
// render is done, and says so.
void QuilboRenderTest::signalAfterThePicturesAreInPlace() {
  const QString out = m_dir.path() + "/late";
  QString output, errors;
  QCOMPARE(run({"-o", out + "/shot.png", "--", m_scene}, &output, &errors,
               {"QUILBO_RENDER_TEST_SIGNAL=TERM journal 1"}),
           0);
  QVERIFY2(!errors.contains("Cancelled"), qPrintable(errors));
  QCOMPARE(folderContents(out), wholeRender(m_scene, {}));
}

// Chunks of a render, running at once into one folder, write what the
// whole render writes, and leave the folder's other pictures as they were.
void QuilboRenderTest::chunksMakeTheWholeRender_data() {
  QTest::addColumn<QStringList>("options");
  QTest::addColumn<QString>("chunks");
  QTest::newRow("every frame") << QStringList{} << "1-7 8-20 21-24";
  // Each chunk starts on a frame of the whole render's step, as the farm
  // script makes them.
  QTest::newRow("step and shrink") << QStringList{"-step", "3", "-shrink", "2"} << "1-7 10-20 22-24";
}

void QuilboRenderTest::chunksMakeTheWholeRender() {
  QFETCH(QStringList, options);
  QFETCH(QString, chunks);
  const QString out = m_dir.path() + "/chunks/" + QTest::currentDataTag();
  QList<int> olderFrames{30};
  for (int frame = 1; frame <= 24; ++frame) olderFrames << frame;
  QMap<QString, QByteArray> expected = writeOlderFrames(out, olderFrames);
  const QMap<QString, QByteArray> whole = wholeRender(m_scene24, options);
  QVERIFY(whole.contains(frameName(22)));
  for (auto it = whole.begin(); it != whole.end(); ++it) expected[it.key()] = it.value();

  std::vector<std::unique_ptr<QProcess>> processes;
  for (const QString &chunk : chunks.split(' ')) {
    processes.emplace_back(new QProcess);
    processes.back()->setProcessEnvironment(environment());
    processes.back()->start(QUILBO_RENDER_PROGRAM,
                            QStringList{"-chunk", "-range", chunk.section('-', 0, 0),
                                        chunk.section('-', 1, 1), "-o", out + "/shot.png"} +
                                options + QStringList{"--", m_scene24});
  }
  for (auto &p : processes) {
    QVERIFY(p->waitForFinished(120000));
    QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
             p->readAllStandardError().constData());
  }
  QCOMPARE(folderContents(out), expected);
}

// As Slurm runs the array the farm script submits: its tasks one after
// another, each told its index. The scene's path reaches them as data,
// whatever it holds.
void QuilboRenderTest::slurmArrayTasksRenderTheWholeScene() {
  const QString folder = m_dir.path() + "/farm/it's \"odd\" $(touch injected) `touch injected`; -x";
  QVERIFY(QDir().mkpath(folder));
  const QString scene = saveScene(folder, 24, cameraLx, cameraLy);
  const QString out   = folder + "/out";
  const QStringList options{"-step", "3", "-shrink", "2"};
  QString output, errors;
  QVERIFY2(runProgram(QUILBO_SLURM_SCRIPT,
                      QStringList{"-dry-run", "-chunk-size", "3", "-renderer", QUILBO_RENDER_PROGRAM,
                                  "-o", out + "/shot.png"} +
                          options + QStringList{"--", scene},
                      &output, &errors) == 0,
           qPrintable(errors));
  // The command it would submit, an argument a line.
  const QStringList command = output.split('\n', Qt::SkipEmptyParts);
  QVERIFY(!command.isEmpty());
  QCOMPARE(command.first(), QString("sbatch"));
  QVERIFY2(command.contains("--array=0-2"), qPrintable(output));
  const int self = command.indexOf(QFileInfo(QUILBO_SLURM_SCRIPT).canonicalFilePath());
  QVERIFY2(self > 0, qPrintable(output));

  for (int task = 0; task < 3; ++task) {
    QVERIFY2(runProgram(command[self], command.mid(self + 1), &output, &errors,
                        {"SLURM_ARRAY_TASK_ID=" + QString::number(task)}) == 0,
             qPrintable(errors));
    QCOMPARE(output.count("progress"), task < 2 ? 3 : 2);
  }
  QCOMPARE(folderContents(out), wholeRender(m_scene24, options));
  QVERIFY(!QFileInfo::exists(m_dir.path() + "/injected"));
  QVERIFY(!QFileInfo::exists(folder + "/injected"));
}

// A cleanup cleans every drawing of the scene into its cleaned level, a
// progress line each, and saves the scene naming the cleaned level; run
// again on a range, it cleans those frames again from the kept scans. On a
// profile nothing ever started in, the shipped default cleanup palette joins
// the level's without a warning.
void QuilboRenderTest::cleanupWritesTheCleanedLevels() {
  const QString dir = m_dir.path() + "/cleanup";
  QVERIFY(QDir().mkpath(dir));
  const TFilePath scene = ScanScene::write(dir, 3);
  QVERIFY(!scene.isEmpty());
  const TFilePath cleanedPath(dir + "/out/A.wbn");

  QString output, errors;
  QVERIFY2(run({"-cleanup", "--", scene.getQString()}, &output, &errors) == 0, qPrintable(errors));
  QCOMPARE(output.split('\n', Qt::SkipEmptyParts),
           QStringList({"progress 1/3", "progress 2/3", "progress 3/3"}));
  QVERIFY2(!errors.contains("warning"), qPrintable(errors));
  TXshSimpleLevelP cleaned = ScanScene::readCleaned(cleanedPath);
  QCOMPARE(cleaned->getFrameCount(), 3);
  const TPaletteP shipped = StudioPalette::instance()->getPalette(
      TFilePath(QFINDTESTDATA("../../stuff/studiopalette/cleanup_default.qsd")));
  QVERIFY(shipped && shipped->getPage(0) && cleaned->getPalette());
  QSet<quint32> colours;
  for (int i = 0; i < cleaned->getPalette()->getStyleCount(); ++i)
    colours << cleaned->getPalette()->getStyle(i)->getMainColor().toUInt();
  // The paint colours; the cleanup palette has its own empty style and line.
  QVERIFY(shipped->getPage(0)->getStyleCount() > 2);
  for (int i = 2; i < shipped->getPage(0)->getStyleCount(); ++i)
    QVERIFY(colours.contains(shipped->getPage(0)->getStyle(i)->getMainColor().toUInt()));
  TKravoImageP image = cleaned->getFrame(TFrameId(3));
  QVERIFY(image);
  const TPoint line = ScanFixture::toCamera(ScanFixture::onLine());
  QVERIFY(image->getRaster()->pixels(line.y)[line.x].getTone() < 128);

  KravoScene saved;
  saved.load(scene, false);
  TXshSimpleLevel *sl = saved.getXsheet()->getCell(0, 0).getSimpleLevel();
  QVERIFY(sl);
  QCOMPARE(sl->getType(), int(KVX_XSHLEVEL));
  QCOMPARE(saved.decodeFilePath(sl->getPath()), cleanedPath);
  QCOMPARE(saved.decodeFilePath(sl->getScannedPath()), TFilePath(dir + "/scans/A..png"));

  QVERIFY2(run({"-cleanup", "-range", "2", "3", "--", scene.getQString()}, &output, &errors) == 0,
           qPrintable(errors));
  QCOMPARE(output.split('\n', Qt::SkipEmptyParts), QStringList({"progress 1/2", "progress 2/2"}));
  QCOMPARE(ScanScene::readCleaned(cleanedPath)->getFrameCount(), 3);
}

void QuilboRenderTest::opacityAndFilterBlend_data() {
  QTest::addColumn<int>("bpp");
  QTest::newRow("8 bits") << 32;
  QTest::newRow("16 bits") << 64;
}

// The upper drawing, filtered red and half transparent, over the lower
// one: each channel as computed by hand, to one unit of the picture's depth.
void QuilboRenderTest::opacityAndFilterBlend() {
  QFETCH(int, bpp);
  const TPixel32 lower(200, 100, 50), upper(60, 180, 240);
  const QString dir = m_dir.path() + "/blend" + QString::number(bpp);
  QVERIFY(QDir().mkpath(dir));
  const QString scene = saveBlendScene(dir, lower, upper, bpp);
  QString errors;
  QVERIFY2(run({"-o", dir + "/out/shot.png", "--", scene}, nullptr, &errors) == 0,
           qPrintable(errors));
  const QImage image(dir + "/out/shot.0001.png");
  QCOMPARE(image.size(), QSize(cameraLx, cameraLy));
  QCOMPARE(image.depth(), bpp);

  const double a = 128 / 255.0;
  const double expected[3] = {upper.r * a + lower.r * (1 - a), lower.g * (1 - a),
                              lower.b * (1 - a)};
  const double unit = bpp == 64 ? 257 : 1;
  const QRgba64 at = image.pixelColor(cameraLx / 2, cameraLy / 2).rgba64();
  const double got[3] = {double(at.red()), double(at.green()), double(at.blue())};
  for (int c = 0; c < 3; ++c) {
    const double value = bpp == 64 ? got[c] : std::round(got[c] / 257);
    QVERIFY2(std::abs(value - expected[c] * unit) <= 1,
             qPrintable(QString("channel %1: %2 instead of %3").arg(c).arg(value)
                            .arg(expected[c] * unit)));
  }
  QCOMPARE(int(at.alpha()), 65535);
  // Outside the upper drawing the lower one shows as it is.
  const QRgba64 plain = image.pixelColor(cameraLx / 2 - 6, cameraLy / 2).rgba64();
  QCOMPARE(int(std::round(plain.red() / 257.0)), int(lower.r));
  QCOMPARE(int(std::round(plain.green() / 257.0)), int(lower.g));
}

// Read in the units of a fresh profile's preferences: pixels, one a unit.
void QuilboRenderTest::expressionsMoveColumns() {
  const QString dir = m_dir.path() + "/expressions";
  QVERIFY(QDir().mkpath(dir));
  const QString scene = saveScene(dir, 3, cameraLx, cameraLy, true);
  QString errors;
  QVERIFY2(run({"-o", dir + "/out/shot.png", "--", scene}, nullptr, &errors) == 0,
           qPrintable(errors));
  // No curve failed to compute (the platform may print notes of its own).
  QVERIFY2(!errors.contains("cannot compute"), qPrintable(errors));
  for (int row : {0, 2}) {
    const QImage image(QString("%1/out/shot.%2.png").arg(dir).arg(row + 1, 4, 10, QChar('0')));
    QCOMPARE(image.size(), QSize(cameraLx, cameraLy));
    // Stage x sits at column x - camera x + 32; the red drawing spans 8 units
    // each side of its centre, the blue one 2 to 10 right of it.
    const int x = 2 * (row + 1), camX = int(row * panPerRow), y = cameraLy / 2;
    auto at = [&](int stageX) { return image.pixel(stageX - camX + cameraLx / 2, y); };
    // Outside the drawings: whatever the format keeps of nothing.
    const QRgb none = image.pixel(0, 0);
    QCOMPARE(at(x - 9), none);
    QCOMPARE(QColor(at(x - 8)), QColor(Qt::red));
    QCOMPARE(QColor(at(x + 1)), QColor(Qt::red));
    QCOMPARE(QColor(at(x + 2)), QColor(Qt::blue));
    QCOMPARE(QColor(at(x + 9)), QColor(Qt::blue));
    QCOMPARE(at(x + 10), none);
  }
}

void QuilboRenderTest::outputsWithoutAlphaShowTheRenderOverBlack_data() {
  QTest::addColumn<QString>("scene");
  QTest::addColumn<QString>("ext");
  QTest::addColumn<int>("maxDiff");   // -1: lossy, judged by PSNR
  QTest::addColumn<double>("minPsnr");
  QTest::newRow("24-bit png") << "band24.zmr" << "png" << 1 << 0.0;
  QTest::newRow("bmp") << "band32.zmr" << "bmp" << 1 << 0.0;
  QTest::newRow("jpg") << "band32.zmr" << "jpg" << -1 << 40.0;
  QTest::newRow("mp4") << "band32.zmr" << "mp4" << -1 << 40.0;
}

// A scene's outputs without alpha and its movie agree with its 32-bit PNG
// laid over black, as far as each codec's loss allows.
void QuilboRenderTest::outputsWithoutAlphaShowTheRenderOverBlack() {
  QFETCH(QString, scene);
  QFETCH(QString, ext);
  QFETCH(int, maxDiff);
  QFETCH(double, minPsnr);
  const QString dir = m_dir.path() + "/band";
  if (!QFileInfo::exists(dir + "/band32.zmr")) {
    QVERIFY(QDir().mkpath(dir));
    saveBandScenes(dir);
    QString errors;
    QVERIFY2(run({"-o", dir + "/alpha/shot.png", "--", dir + "/band32.zmr"}, nullptr, &errors) == 0,
             qPrintable(errors));
  }
  const QImage alpha = QImage(dir + "/alpha/shot.0001.png");
  QCOMPARE(alpha.size(), QSize(bandLx, bandLy));
  QVERIFY(alpha.hasAlphaChannel());
  // Premultiplied colours are the picture over black.
  QImage overBlack = alpha.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < overBlack.height(); ++y)
    for (int x = 0; x < overBlack.width(); ++x)
      overBlack.setPixel(x, y, overBlack.pixel(x, y) | 0xff000000u);
  // At the right edge the band is alone, half clear.
  QCOMPARE(qAlpha(alpha.pixel(bandLx - 1, bandLy / 2)), 128);
  QVERIFY(std::abs(qRed(overBlack.pixel(bandLx - 1, bandLy / 2)) - 128) <= 1);

  const QString tag = QString(QTest::currentDataTag()).replace(' ', '_');
  const QString out = dir + "/" + tag;
  QString errors;
  QVERIFY2(run({"-o", out + "/shot." + ext, "--", dir + "/" + scene}, nullptr, &errors) == 0,
           qPrintable(errors));
  QImage got;
  if (ext == "mp4") {
    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    QVERIFY2(!ffmpeg.isEmpty(), "Debian's ffmpeg is needed");
    QString decodeErrors;
    QVERIFY2(runProgram(ffmpeg, {"-v", "error", "-i", out + "/shot.mp4", "-frames:v", "1",
                                 "-pix_fmt", "rgb24", out + "/decoded.png"},
                        nullptr, &decodeErrors) == 0,
             qPrintable(decodeErrors));
    got = QImage(out + "/decoded.png");
  } else {
    got = QImage(out + "/shot.0001." + ext);
  }
  QCOMPARE(got.size(), overBlack.size());
  QVERIFY(!got.hasAlphaChannel());
  int worst   = 0;
  double psnr = 0;
  difference(got, overBlack, worst, psnr);
  const QByteArray message = QString("%1: differs by up to %2, PSNR %3 dB; the band alone "
                                     "%4, expected %5")
                                 .arg(ext)
                                 .arg(worst)
                                 .arg(psnr, 0, 'f', 1)
                                 .arg(QColor(got.pixel(bandLx - 1, bandLy / 2)).name())
                                 .arg(QColor(overBlack.pixel(bandLx - 1, bandLy / 2)).name())
                                 .toUtf8();
  if (maxDiff >= 0)
    QVERIFY2(worst <= maxDiff, message.constData());
  else
    QVERIFY2(psnr > minPsnr, message.constData());
}


// A cgroup limit of 1 GB, read from a copy of the files the kernel shows,
// under a 200-frame 1080p scene of 200 different pictures: the cache's
// budget leaves room for the frames in flight, and the render, whose
// default budget would hold every picture (1.6 GB), stays under the limit.
void QuilboRenderTest::renderStaysWithinTheCgroupMemoryLimit() {
  const int lx = 1920, ly = 1080, frames = 200;
  const qint64 limit = qint64(1) << 30;
  const QString dir  = m_dir.path() + "/limited";
  QVERIFY(QDir().mkpath(dir + "/system/proc/self"));
  QVERIFY(QDir().mkpath(dir + "/system/sys/fs/cgroup/job"));
  const QStringList system = {"proc/self/cgroup=0::/job",
                              "sys/fs/cgroup/job/memory.max=" + QString::number(limit)};
  for (const QString &entry : system) {
    QFile file(dir + "/system/" + entry.section('=', 0, 0));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(entry.section('=', 1).toUtf8() + "\n");
  }
  QProcess ffmpeg;
  ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                          QString("testsrc=size=%1x%2:rate=24").arg(lx).arg(ly), "-frames:v",
                          QString::number(frames), "-compression_level", "1",
                          dir + "/pictures.%04d.png"});
  QVERIFY(ffmpeg.waitForFinished(120000));
  QCOMPARE(ffmpeg.exitCode(), 0);
  {
    auto scene   = std::make_unique<KravoScene>();
    TXsheet *xsh = scene->getXsheet();
    setCameraRes(xsh, lx, ly);
    TXshLevel *level = scene->loadLevel(TFilePath(dir + "/pictures..png"));
    QVERIFY(level && level->getSimpleLevel());
    for (int r = 0; r < frames; ++r)
      xsh->setCell(r, 0, TXshCell(level, TFrameId(r + 1)));
    scene->save(TFilePath(dir + "/limited.zmr"));
  }

  // The child's own peak, as wait4 reports it for that one process.
  QStringList env = environment({"QUILBO_RENDER_TEST_SYSTEM_ROOT=" + dir + "/system"}).toStringList();
  std::vector<QByteArray> envBytes, argBytes;
  for (const QString &var : env) envBytes.push_back(var.toLocal8Bit());
  for (const QString &arg : QStringList{QUILBO_RENDER_PROGRAM, "-o", dir + "/out/shot.png", "--",
                                        dir + "/limited.zmr"})
    argBytes.push_back(arg.toLocal8Bit());
  std::vector<char *> envp, argv;
  for (QByteArray &b : envBytes) envp.push_back(b.data());
  for (QByteArray &b : argBytes) argv.push_back(b.data());
  envp.push_back(nullptr);
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const QByteArray errFile = (dir + "/errors.txt").toLocal8Bit();
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid = 0;
  QCOMPARE(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  struct rusage usage = {};
  pid_t done          = 0;
  QTRY_VERIFY_WITH_TIMEOUT((done = wait4(pid, &status, WNOHANG, &usage)) != 0, 600000);
  if (done == 0) {
    ::kill(pid, SIGKILL);
    wait4(pid, &status, 0, &usage);
  }
  QFile errors(dir + "/errors.txt");
  QVERIFY(errors.open(QIODevice::ReadOnly));
  QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, errors.readAll().constData());
  QCOMPARE(pictures(dir + "/out").size(), frames);
  const qint64 peak = qint64(usage.ru_maxrss) * 1024;
  qInfo("peak %lld MB under a limit of %lld MB", peak >> 20, limit >> 20);
  QVERIFY2(peak < limit, qPrintable(QString("peak %1 MB").arg(peak >> 20)));
}

QTEST_MAIN(QuilboRenderTest)
#include "tst_quilborender.moc"
