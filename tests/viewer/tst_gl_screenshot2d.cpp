// The program itself, started on a scene file on the test's display: its
// "2D" room shows the scene in the viewer panel. The screen is grabbed into
// screenshot2d.png beside the test program.
//
// The scene is one magenta raster drawing over the camera. When the viewer
// of this build draws the scene (checked here first, in the test's own
// process), the program's screen must show that magenta; otherwise the
// viewer panel must at least hold the viewer's (black) surface.

#include "viewerfixture.h"

#include "kravoscene.h"
#include "preferences.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tiio.h"
#include "tproject.h"
#include "txsheet.h"
#include "txshcell.h"
#include "tcamera.h"
#include "txshlevel.h"
#include "txshsimplelevel.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QProcess>
#include <QScreen>

#include <memory>

namespace {

const QColor kSceneColor(255, 0, 255);

bool isSceneColor(QRgb pixel) {
  return qAbs(qRed(pixel) - 255) < 24 && qGreen(pixel) < 40 && qAbs(qBlue(pixel) - 255) < 24;
}

int sceneColorPixels(const QImage &image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  int count        = 0;
  for (int y = 0; y < rgb.height(); ++y) {
    const QRgb *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) count += isSceneColor(row[x]) ? 1 : 0;
  }
  return count;
}

// How many pixels differ from the top-left one: a screen showing a window
// is far from uniform.
int differentPixels(const QImage &image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  const QRgb first = rgb.pixel(0, 0);
  int count        = 0;
  for (int y = 0; y < rgb.height(); y += 2) {
    const QRgb *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); x += 2) count += row[x] != first ? 1 : 0;
  }
  return count;
}

// The share of the window's box (the screen's non-black part) that is
// black: the viewer's GL surface while it draws nothing; an empty panel shows
// the window's grey instead.
double blackShareOfTheWindow(const QImage &image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  QRect box;
  for (int y = 0; y < rgb.height(); ++y) {
    const QRgb *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x)
      if (qGray(row[x]) > 16) box |= QRect(x, y, 1, 1);
  }
  if (box.isEmpty()) return 0;
  int black = 0;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    const QRgb *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
    for (int x = box.left(); x <= box.right(); ++x) black += qGray(row[x]) <= 16 ? 1 : 0;
  }
  return double(black) / (double(box.width()) * box.height());
}

bool copyFolder(const QString &from, const QString &to) {
  QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file   = it.next();
    const QString target = to + "/" + QDir(from).relativeFilePath(file);
    if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(file, target)) return false;
  }
  return true;
}

}  // namespace

class Screenshot2DTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  QProcess m_program;

  QString stuffDir() const { return m_dir.filePath("stuff"); }
  QString profilesDir() const { return m_dir.filePath("profiles"); }
  QString profileDir() const { return profilesDir() + "/users/quilbo-shot"; }
  QString sandboxDir() const { return stuffDir() + "/projects/sandbox"; }
  QString scenePath() const { return sandboxDir() + "/scenes/shot.zmr"; }

  // The program's own profile: nothing pops up over the window at start.
  void writeProfile() {
    TEnv::setProfileDir(profileDir());
    Preferences *preferences = Preferences::instance();
    preferences->load();
    QVERIFY(preferences->setValue(startupPopupEnabled, false, true));
    QVERIFY(preferences->setValue(tipsPopupEnabled, false, true));
    QVERIFY(preferences->setValue(latestVersionCheckEnabled, false, true));
    QVERIFY(QFileInfo::exists(profileDir() + "/preferences.ini"));
  }

  // A scene of one drawing, a camera-sized magenta picture, at row 0.
  void writeScene() {
    QVERIFY(QDir().mkpath(sandboxDir() + "/scenes"));
    QVERIFY(QDir().mkpath(sandboxDir() + "/drawings"));
    KravoScene *scene = new KravoScene();
    SceneViewerFixture::app()->getCurrentScene()->setScene(scene);
    const TDimension cameraSize = scene->getCurrentCamera()->getRes();
    QImage picture(cameraSize.lx, cameraSize.ly, QImage::Format_RGB32);
    picture.fill(kSceneColor);
    const QString picturePath = sandboxDir() + "/drawings/paint.png";
    QVERIFY(picture.save(picturePath));
    TXshLevel *level = scene->loadLevel(TFilePath(picturePath));
    QVERIFY(level);
    QVERIFY(level->getSimpleLevel());
    const TFrameId fid = level->getSimpleLevel()->getFirstFid();
    QVERIFY(scene->getXsheet()->setCell(0, 0, TXshCell(level, fid)));
    scene->save(TFilePath(scenePath()));
    QVERIFY(QFileInfo::exists(scenePath()));
  }

  // Whether the viewer of this build shows the scene: a viewer in this
  // process, on the same scene, grabbed.
  bool viewerDrawsTheScene() {
    SceneViewerFixture::app()->getCurrentFrame()->setFrame(0);
    SceneViewerFixture::app()->getCurrentColumn()->setColumnIndex(0);
    ImageUtils::FullScreenWidget host;
    auto *viewer = new SceneViewer(&host);
    host.setWidget(viewer);
    host.resize(400, 300);
    host.show();
    if (!QTest::qWaitForWindowExposed(&host)) return false;
    const bool draws = sceneColorPixels(viewer->grabFramebuffer()) > 400 * 300 / 20;
    SceneViewerFixture::app()->setActiveViewer(nullptr);
    // The display's root window keeps what a closed window showed: a black
    // window over the probe leaves black behind instead of its magenta.
    QWidget cover;
    cover.setAttribute(Qt::WA_OpaquePaintEvent);
    cover.setAutoFillBackground(true);
    QPalette black = cover.palette();
    black.setColor(QPalette::Window, Qt::black);
    cover.setPalette(black);
    cover.setGeometry(host.frameGeometry().adjusted(-20, -20, 20, 20));
    host.hide();
    cover.show();
    if (QTest::qWaitForWindowExposed(&cover)) QTest::qWait(200);
    return draws;
  }

  QImage grabScreen() const {
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(0).toImage() : QImage();
  }

private slots:
  void initTestCase() {
    if (QGuiApplication::platformName() != "xcb") QSKIP("needs the X display the tests start");
    QVERIFY(m_dir.isValid());
    QVERIFY(copyFolder(QStringLiteral(QUILBO_SHIPPED_STUFF) + "/profiles",
                       stuffDir() + "/profiles"));
    QVERIFY(copyFolder(QStringLiteral(QUILBO_SHIPPED_STUFF) + "/config", stuffDir() + "/config"));
    QVERIFY(TEnv::setArgPathValue("QUILBOROOT", stuffDir().toStdString()));
    QVERIFY(TEnv::setArgPathValue("PROFILES", profilesDir().toStdString()));
    writeProfile();
    QVERIFY(TProjectManager::instance()->createSandboxIfNeeded());
    QVERIFY(TProjectManager::instance()->setCurrentProjectPath(
        TFilePath(sandboxDir() + "/sandbox.zmrproject")));
    initImageIo();
    writeScene();
  }

  void cleanupTestCase() {
    if (m_program.state() != QProcess::NotRunning) {
      m_program.terminate();
      if (!m_program.waitForFinished(20000)) {
        m_program.kill();
        m_program.waitForFinished(5000);
      }
    }
    TEnv::setProfileDir(QString());
  }

  void roomShowsTheScene() {
    const bool strict = viewerDrawsTheScene();
    QVERIFY2(sceneColorPixels(grabScreen()) == 0, "the screen shows magenta before the program");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &key : env.keys())
      if (key.startsWith("QUILBO") || key == "QT_QPA_PLATFORM") env.remove(key);
    for (const char *folder : {"home/.config", "home/.local/share", "home/.cache"})
      QVERIFY(QDir().mkpath(m_dir.filePath(folder)));
    env.insert("HOME", m_dir.filePath("home"));
    env.insert("XDG_CONFIG_HOME", m_dir.filePath("home/.config"));
    env.insert("XDG_DATA_HOME", m_dir.filePath("home/.local/share"));
    env.insert("XDG_CACHE_HOME", m_dir.filePath("home/.cache"));
    env.insert("QUILBOROOT", stuffDir());
    env.insert("QUILBOPROFILES", profilesDir());
    env.insert("USER", "quilbo-shot");
    m_program.setProcessEnvironment(env);
    m_program.setWorkingDirectory(m_dir.path());
    m_program.setProcessChannelMode(QProcess::ForwardedChannels);
    m_program.start(QStringLiteral(QUILBO_EXECUTABLE), {scenePath()});
    QVERIFY(m_program.waitForStarted(30000));

    // The window is up once the screen is busy and the scene is loaded
    // (shown in magenta by a drawing viewer); then the screen is kept.
    QImage shot;
    QElapsedTimer clock;
    clock.start();
    int steady = 0;
    int before = -1;
    while (clock.elapsed() < 180000 && m_program.state() == QProcess::Running) {
      QTest::qWait(1000);
      shot               = grabScreen();
      const int busy     = differentPixels(shot);
      const int magenta  = sceneColorPixels(shot);
      const bool showing = busy > shot.width() * shot.height() / 4 / 4;
      steady             = showing && busy == before ? steady + 1 : 0;
      before             = busy;
      if (showing && (strict ? magenta > 0 && steady >= 2 : steady >= 5)) break;
    }
    QVERIFY2(m_program.state() == QProcess::Running, "the program ended before showing its window");
    QVERIFY(!shot.isNull());
    QVERIFY(shot.save(QCoreApplication::applicationDirPath() + "/screenshot2d.png"));

    QVERIFY2(differentPixels(shot) > shot.width() * shot.height() / 4 / 4,
             "the program's window does not show");
    if (strict) {
      // The drawing covers the camera, which the first show fits into the
      // viewer: a large part of the viewer panel is magenta.
      QVERIFY2(sceneColorPixels(shot) > shot.width() * shot.height() / 20,
               qPrintable(QString("%1 magenta pixels").arg(sceneColorPixels(shot))));
    } else {
      // The viewer panel holds the viewer's surface, not an empty placeholder.
      const double black = blackShareOfTheWindow(shot);
      QVERIFY2(black > 0.25, qPrintable(QString("black share %1").arg(black)));
      qWarning("the viewer of this build draws no scene: only its surface was checked");
    }
  }
};

QTEST_MAIN(Screenshot2DTest)
#include "tst_gl_screenshot2d.moc"
