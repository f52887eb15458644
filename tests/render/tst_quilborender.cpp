// The command-line renderer that batch tasks start: the frames it writes,
// its progress lines and its exit status.

#include "../platform/scenemodel/renderscenefixture.h"

#include "tiio.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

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

QStringList pictures(const QString &dir) {
  return QDir(dir).entryList({"shot*"}, QDir::Files, QDir::Name);
}

}  // namespace

class QuilboRenderTest final : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  QString m_scene;

  int run(const QStringList &args, QString *out = nullptr, QString *err = nullptr) {
    QProcess p;
    // A profile of its own, in which no project exists yet.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", m_dir.path() + "/home");
    for (const char *var : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "QUILBOROOT", "QUILBOPROJECTS"})
      env.remove(var);
    p.setProcessEnvironment(env);
    p.start(QUILBO_RENDER_PROGRAM, args);
    if (!p.waitForFinished(120000)) {
      p.kill();
      p.waitForFinished();
      return -1;
    }
    if (out) *out = QString::fromLocal8Bit(p.readAllStandardOutput());
    if (err) *err = QString::fromLocal8Bit(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    Tiio::defineStd();
    QVERIFY(QDir().mkpath(m_dir.path() + "/small"));
    m_scene = saveScene(m_dir.path() + "/small", 6, cameraLx, cameraLy);
  }

  void framesWritten_data();
  void framesWritten();
  void failures_data();
  void failures();
  void terminatedRenderLeavesNothingPartial();
  void expressionsMoveColumns();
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
  QTest::newRow("cleanup") << QStringList{"-cleanup", "SCENE"} << "Cleanup";
  QTest::newRow("bad range") << QStringList{"-range", "3", "1", "SCENE"} << "usage";
  QTest::newRow("range after the end")
      << QStringList{"-range", "7", "9", "SCENE"} << "starts after the scene's last frame (6)";
  QTest::newRow("unknown option") << QStringList{"-x", "SCENE"} << "usage";
  QTest::newRow("no scene") << QStringList{"-step", "2"} << "usage";
}

void QuilboRenderTest::failures() {
  QFETCH(QStringList, args);
  QFETCH(QString, message);
  args.replaceInStrings("SCENE", m_scene);
  const QString out = m_dir.path() + "/fail";
  QString output, errors;
  QCOMPARE(run(QStringList{"-o", out + "/shot.png"} + args, &output, &errors), 1);
  QVERIFY2(errors.contains(message), qPrintable(errors));
  QVERIFY(output.isEmpty());
  QVERIFY(pictures(out).isEmpty());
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
  const QStringList written = pictures(dir + "/out");
  QVERIFY(written.size() < 300);
  for (const QString &name : written) {
    QVERIFY2(name.endsWith(".png"), qPrintable(name));
    QVERIFY2(!QImage(dir + "/out/" + name).isNull(), qPrintable(name));
  }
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

QTEST_MAIN(QuilboRenderTest)
#include "tst_quilborender.moc"
