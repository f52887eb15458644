// The render commands on the current scene: numbered pictures and movies
// with the colours the camera sees, the output opened in a flipbook,
// one output per column, Cancel leaving an earlier movie as it was, Save
// and Render only after a good save, Fast Render and Preview; a movie's
// sound mixed at each column's volume, a loaded sound from its first sample.

#include "flipbookroom.h"

#include "../platform/scenemodel/renderscenefixture.h"
#include "../sound/ffmpegsound.h"

#include "commandcatalogue.h"
#include "commandmanager.h"
#include "commandsurfaces.h"
#include "dialogs.h"
#include "flipbookpool.h"
#include "fxdag.h"
#include "iocommand.h"
#include "preferences.h"
#include "previewfxmanager.h"
#include "progressdialog.h"
#include "rendercommand.h"
#include "tcolumnfx.h"
#include "tenv.h"
#include "toutputproperties.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "tstageobject.h"
#include "txshcolumn.h"
#include "txshsoundcolumn.h"
#include "txshsoundlevel.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using namespace RenderSceneFixture;

// The fixture's two raster columns held for rows frames, the camera
// panning 4 units a row over rows 0-5 and then standing.
KravoScene *shotScene(int rows, int lx = cameraLx, int ly = cameraLy) {
  auto *scene  = new KravoScene();
  TXsheet *xsh = scene->getXsheet();
  setCameraRes(xsh, lx, ly);
  TXshSimpleLevel *a = rasterLevel(*scene, L"A", 16, red, true);
  TXshSimpleLevel *b = rasterLevel(*scene, L"B", 8, blue, false);
  for (int r = 0; r < rows; ++r) {
    xsh->setCell(r, 0, TXshCell(a, TFrameId(r % 3 + 1)));
    xsh->setCell(r, 1, TXshCell(b, TFrameId(r % 3 + 1)));
  }
  xsh->getStageObject(TStageObjectId::ColumnId(1))
      ->getParam(TStageObject::T_X)
      ->setDefaultValue(6 / Stage::inch);
  TDoubleParam *camX = xsh->getStageObject(xsh->getStageObjectTree()->getCurrentCameraId())
                           ->getParam(TStageObject::T_X);
  camX->setValue(0, 0);
  camX->setValue(5, 5 * panPerRow / Stage::inch);
  return scene;
}

KravoScene *currentScene() { return TApp::instance()->getCurrentScene()->getScene(); }
TOutputProperties *outputProperties() {
  return currentScene()->getProperties()->getOutputProperties();
}

// What the camera shows over a stage point: blue (column 1) over red
// (column 0, its bottom-left pixel white), transparent elsewhere.
enum class Seen { Red, Blue, Marker, Nothing };
Seen seenAt(double x, double y, bool withRed = true, bool withBlue = true) {
  if (withBlue && x > 2 && x < 10 && y > -4 && y < 4) return Seen::Blue;
  if (withRed && x > -8 && x < 8 && y > -8 && y < 8)
    return x < -7 && y < -7 ? Seen::Marker : Seen::Red;
  return Seen::Nothing;
}

QColor colourOf(Seen seen) {
  switch (seen) {
  case Seen::Red: return QColor(255, 0, 0, 255);
  case Seen::Blue: return QColor(0, 0, 255, 255);
  case Seen::Marker: return QColor(255, 255, 255, 255);
  default: return QColor(0, 0, 0, 0);
  }
}

// Pixel centres of stage points well inside each region at row r (camera
// at 4r), as (image x, image y) of a top-down picture of the camera.
struct Probe {
  QPoint pixel;
  Seen seen;
};
QList<Probe> probes(int row, int lx, int ly, bool withRed = true, bool withBlue = true) {
  const double camX = panPerRow * std::min(row, 5);
  QList<Probe> list;
  for (const QPointF &stage : {QPointF(-4.5, -4.5), QPointF(6.5, 0.5), QPointF(-7.5, -7.5),
                               QPointF(20.5, 10.5), QPointF(4.5, 6.5)}) {
    const int px = int(std::floor(stage.x() - camX + lx / 2));
    const int py = int(std::floor(stage.y() + ly / 2));
    list.append({QPoint(px, ly - 1 - py), seenAt(stage.x(), stage.y(), withRed, withBlue)});
  }
  return list;
}

bool near(const QColor &a, const QColor &b, int tolerance, bool withAlpha) {
  return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
         qAbs(a.blue() - b.blue()) <= tolerance &&
         (!withAlpha || qAbs(a.alpha() - b.alpha()) <= tolerance);
}

QString describe(const QColor &c) {
  return QString("(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Checks a picture of row r against what the camera sees; empty when right.
QString checkPicture(const QImage &image, int row, int tolerance, bool withAlpha,
                     bool withRed = true, bool withBlue = true) {
  if (image.isNull()) return "no picture";
  for (const Probe &probe : probes(row, image.width(), image.height(), withRed, withBlue)) {
    // Movies have no alpha and keep only what lies well inside a region.
    if (!withAlpha && probe.seen != Seen::Red && probe.seen != Seen::Blue) continue;
    const QColor got      = image.pixelColor(probe.pixel);
    const QColor expected = colourOf(probe.seen);
    // A picture without alpha shows its format's background where nothing
    // is drawn: some grey, never a column's colour.
    const bool ok = probe.seen == Seen::Nothing && !image.hasAlphaChannel()
                        ? got.red() == got.green() && got.green() == got.blue()
                        : near(got, expected, tolerance, withAlpha);
    if (!ok)
      return QString("row %1 at (%2,%3): %4, expected %5")
          .arg(row)
          .arg(probe.pixel.x())
          .arg(probe.pixel.y())
          .arg(describe(got), describe(expected));
  }
  return QString();
}

QString framePath(const QString &folder, const QString &name, int frame) {
  return QDir(folder).filePath(QString("%1.%2.png").arg(name).arg(frame, 4, 10, QChar('0')));
}

// Runs a program of the PATH with an argument list; its standard output.
QByteArray runTool(const QString &program, const QStringList &args) {
  QProcess process;
  process.start(program, args);
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return QByteArray();
  return process.readAllStandardOutput();
}

// ffprobe's "key=value" lines of the first video stream.
QMap<QString, QString> probeMovie(const QString &path) {
  QMap<QString, QString> values;
  const QByteArray out = runTool(
      "ffprobe", {"-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
                  "stream=width,height,r_frame_rate,nb_read_frames", "-of",
                  "default=noprint_wrappers=1", "file:" + path});
  for (const QByteArray &line : out.split('\n')) {
    const int eq = line.indexOf('=');
    if (eq > 0) values[QString(line.left(eq))] = QString(line.mid(eq + 1)).trimmed();
  }
  return values;
}

// Frame index (0-based) of a movie decoded to a PNG.
QImage decodeFrame(const QString &movie, int index, const QString &pngPath) {
  runTool("ffmpeg", {"-v", "error", "-y", "-i", "file:" + movie, "-vf",
                     QString("select=eq(n\\,%1)").arg(index), "-vframes", "1", "file:" + pngPath});
  return QImage(pngPath);
}

QStringList sortedFiles(const QString &folder) {
  QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
  files.sort();
  return files;
}

void trigger(const char *id) {
  QAction *action = CommandManager::instance()->getAction(id);
  QVERIFY2(action, id);
  action->trigger();
}

RkGui::ProgressDialog *renderDialog() {
  for (QWidget *widget : QApplication::allWidgets())
    if (widget->objectName() == "RenderProgressDialog" && widget->isVisible())
      return qobject_cast<RkGui::ProgressDialog *>(widget);
  return nullptr;
}

}  // namespace

class RenderCommandTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;
  QTemporaryDir m_dir;

  QString at(const QString &name) const { return m_dir.filePath(name); }

  void setScene(KravoScene *scene) {
    TApp::instance()->getCurrentScene()->setScene(scene);
    TApp::instance()->getCurrentScene()->setDirtyFlag(false);
  }

  // Triggers the command and waits for its render to end; the render's result.
  bool renderWith(const char *id, QSignalSpy &finished) {
    trigger(id);
    if (!QTest::qWaitFor([&] { return finished.count() > 0; }, 120000)) return false;
    return finished.last().at(0).toBool();
  }

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    QVERIFY(m_dir.isValid());
    TEnv::setProfileDir(m_profile.path());
    CommandSurfaces::install();
    installFlipbookProgram();
    static QWidget *menuOwner = new QWidget();
    CommandCatalogue::defineMenuCommands(menuOwner);
    IoCmd::installDocumentCommands();
    IoCmd::installLoadResources();
    installRenderCommands();
  }

  void init() {
    RkGui::ScriptedAnswers::clear();
    FlipBookPool::instance()->clear();
    Preferences::instance()->setValue(generatedMovieViewEnabled, false, false);
    Preferences::instance()->setValue(defaultViewerEnabled, false, false);
  }

  void cleanup() {
    RenderCommand::instance()->cancel();
    QTRY_VERIFY(!RenderCommand::instance()->isRendering());
    PreviewFxManager::instance()->reset(false);
    FlipBookPool::instance()->clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Six rows to PNG: shot.0001.png to shot.0006.png in a folder made for
  // them, each with the colours the panning camera sees; with the preference
  // on, a flipbook shows the six.
  void pngSequence_data() {
    QTest::addColumn<bool>("view");
    QTest::newRow("viewed") << true;
    QTest::newRow("not viewed") << false;
  }
  void pngSequence() {
    QFETCH(bool, view);
    Preferences::instance()->setValue(generatedMovieViewEnabled, view, false);
    setScene(shotScene(6));
    const QString folder = at(QString("png-%1").arg(view));
    outputProperties()->setPath(TFilePath(folder + "/shot..png"));
    outputProperties()->setThreadIndex(2);

    FlipbookRoom room;
    QSignalSpy finished(RenderCommand::instance(), &RenderCommand::renderFinished);
    QVERIFY(renderWith("MI_Render", finished));
    QCOMPARE(finished.count(), 1);

    QStringList expected;
    for (int frame = 1; frame <= 6; ++frame) {
      const QString path = framePath(folder, "shot", frame);
      expected << QFileInfo(path).fileName();
      const QString error = checkPicture(QImage(path), frame - 1, 1, true);
      QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    QCOMPARE(sortedFiles(folder), expected);
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList());

    QCOMPARE(room.flipbookPanels().size(), view ? 1 : 0);
    if (view) {
      FlipBook *flipbook = qobject_cast<FlipBook *>(room.flipbookPanels().first()->widget());
      QVERIFY(flipbook);
      QCOMPARE(flipbook->m_framesCount, 6);
      TRasterImageP image = flipbook->getCurrentImage(4);
      QVERIFY(image);
      QCOMPARE(image->getRaster()->getLx(), cameraLx);
    }
  }

  // An MP4: ffprobe finds the frames, size and rate; the third frame shows
  // the colours of its row.
  void mp4Movie() {
    setScene(shotScene(6));
    const QString movie = at("movie/shot.mp4");
    outputProperties()->setPath(TFilePath(movie));
    outputProperties()->setFrameRate(12);

    QSignalSpy finished(RenderCommand::instance(), &RenderCommand::renderFinished);
    QVERIFY(renderWith("MI_Render", finished));
    QCOMPARE(RenderCommand::instance()->lastOutputPath().getQString(), movie);

    const QMap<QString, QString> info = probeMovie(movie);
    QCOMPARE(info.value("width"), QString("64"));
    QCOMPARE(info.value("height"), QString("32"));
    QCOMPARE(info.value("r_frame_rate"), QString("12/1"));
    QCOMPARE(info.value("nb_read_frames"), QString("6"));
    const QString error = checkPicture(decodeFrame(movie, 2, at("movie-frame3.png")), 2, 12, false);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(QDir(at("movie")).entryList(QDir::Files), QStringList{"shot.mp4"});
  }

  // Per-column output: one sequence per column named after it (a name that
  // would leave the folder, or whose dots would read as a frame number,
  // stays a plain name in it), each with that column only.
  void oneOutputPerColumn() {
    KravoScene *scene = shotScene(2);
    scene->getXsheet()->getStageObject(TStageObjectId::ColumnId(0))->setName("../Red");
    scene->getXsheet()->getStageObject(TStageObjectId::ColumnId(1))->setName("Blue");
    setScene(scene);
    const QString folder = at("columns");
    outputProperties()->setPath(TFilePath(folder + "/shot..png"));
    outputProperties()->setMultimediaRendering(1);

    QSignalSpy finished(RenderCommand::instance(), &RenderCommand::renderFinished);
    QVERIFY(renderWith("MI_Render", finished));
    QCOMPARE(sortedFiles(folder),
             (QStringList{"shot_Blue.0001.png", "shot_Blue.0002.png", "shot____Red.0001.png",
                          "shot____Red.0002.png"}));
    QCOMPARE(QDir(at("")).entryList({"*Red*"}, QDir::AllEntries), QStringList());
    for (int frame = 1; frame <= 2; ++frame) {
      QString error =
          checkPicture(QImage(framePath(folder, "shot____Red", frame)), frame - 1, 1, true, true, false);
      QVERIFY2(error.isEmpty(), qPrintable(error));
      error =
          checkPicture(QImage(framePath(folder, "shot_Blue", frame)), frame - 1, 1, true, false, true);
      QVERIFY2(error.isEmpty(), qPrintable(error));
    }
  }

  // A long render shows its progress; a second render is refused meanwhile;
  // Cancel ends it and the movie rendered before stays as it was, with
  // nothing else left beside it. How fast Cancel ends it (under a second) is
  // measured by bench_render's RenderCancel: here the bound only tells a
  // stopped render from one left to run on, with room for a loaded machine
  // and the sanitizers.
  void cancelKeepsTheEarlierMovie() {
    setScene(shotScene(300, 640, 360));
    const QString folder = at("cancel");
    QVERIFY(QDir().mkpath(folder));
    const QString movie = QDir(folder).filePath("shot.mp4");
    const QByteArray earlier("an earlier movie, not to be touched");
    {
      QFile file(movie);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(earlier);
    }
    outputProperties()->setPath(TFilePath(movie));

    QSignalSpy finished(RenderCommand::instance(), &RenderCommand::renderFinished);
    trigger("MI_Render");
    QVERIFY(RenderCommand::instance()->isRendering());
    QPointer<RkGui::ProgressDialog> dialog = renderDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->maximum(), 300);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog || dialog->value() >= 3, 60000);
    QVERIFY2(dialog && finished.isEmpty(), "the render ended by itself");
    QVERIFY(dialog->labelText().contains(" of 300"));

    trigger("MI_Render");
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), 1);
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().first().contains("already running"));

    QPushButton *cancelButton = dialog->findChild<QPushButton *>();
    QVERIFY(cancelButton);
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(cancelButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 10000);
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(finished.first().at(0).toBool(), false);
    QVERIFY(!RenderCommand::instance()->isRendering());
    QVERIFY(!renderDialog());

    // The encoder's and writer's leftovers go once it has stopped.
    QTRY_COMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"shot.mp4"});
    QFile file(movie);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), earlier);
    // A cancel is no failure: no message.
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), 1);
  }

  // Save and Render renders after a good save only.
  void saveAndRender_data() {
    QTest::addColumn<bool>("saves");
    QTest::newRow("save fails") << false;
    QTest::newRow("save succeeds") << true;
  }
  void saveAndRender() {
    QFETCH(bool, saves);
    const QString root = at(QString("save-%1").arg(saves));
    QVERIFY(QDir().mkpath(root));
    // A plain file where the scene's folder should be: the save cannot write.
    QString sceneFolder = root + "/scenes";
    if (!saves) {
      QFile blocker(sceneFolder);
      QVERIFY(blocker.open(QIODevice::WriteOnly));
    } else {
      QVERIFY(QDir().mkpath(sceneFolder));
    }
    KravoScene *scene = shotScene(2);
    scene->setScenePath(TFilePath(sceneFolder + "/shot.zmr"));
    setScene(scene);
    TApp::instance()->getCurrentScene()->setDirtyFlag(true);
    outputProperties()->setPath(TFilePath(root + "/out/shot..png"));

    QSignalSpy finished(RenderCommand::instance(), &RenderCommand::renderFinished);
    trigger("MI_SaveAndRender");
    if (saves) {
      QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
      QVERIFY(finished.first().at(0).toBool());
      QVERIFY(QFileInfo::exists(sceneFolder + "/shot.zmr"));
      QVERIFY(QFileInfo::exists(framePath(root + "/out", "shot", 2)));
    } else {
      QVERIFY(!RenderCommand::instance()->isRendering());
      QCoreApplication::processEvents();
      QCOMPARE(finished.count(), 0);
      QVERIFY(!QFileInfo::exists(root + "/out"));
      QVERIFY(!RkGui::ScriptedAnswers::askedTexts().isEmpty());
    }
  }

  // Fast Render writes "<scene name>.mp4" into the preference's folder, made
  // when missing, over the output range, and says where in a box above the
  // flipbook that shows the movie, there until answered; rendered again, the
  // movie shows in the flipbook that shows it already.
  void fastRender() {
    Preferences::instance()->setValue(generatedMovieViewEnabled, true, false);
    const QString fastFolder = at("fast/renders");
    Preferences::instance()->setValue(fastRenderPath, fastFolder, false);
    FlipbookRoom room;
    KravoScene *scene = shotScene(6);
    scene->setScenePath(TFilePath(at("fast/scenes/myshot.zmr")));
    setScene(scene);
    outputProperties()->setPath(TFilePath(at("fast/out/shot..png")));
    outputProperties()->setRange(1, 4, 1);

    QSignalSpy finished(RenderCommand::instance(), &RenderCommand::renderFinished);
    QVERIFY(renderWith("MI_FastRender", finished));
    const QString movie = fastFolder + "/myshot.mp4";
    QCOMPARE(RenderCommand::instance()->lastOutputPath().getQString(), movie);
    QCOMPARE(probeMovie(movie).value("nb_read_frames"), QString("4"));
    QVERIFY(!QFileInfo::exists(at("fast/out")));
    QCOMPARE(RkGui::ScriptedAnswers::popupTexts(),
             QStringList{"The movie was rendered to " + movie});
    QCOMPARE(room.flipbookPanels().size(), 1);
    auto *flipbook = qobject_cast<FlipBook *>(room.flipbookPanels().first()->widget());
    QVERIFY(flipbook);
    QCOMPARE(flipbook->m_framesCount, 4);
    QVERIFY(flipbook->window()->isVisible());
    QCOMPARE(RkGui::ScriptedAnswers::popupWindows(),
             QList<QPointer<QWidget>>{QPointer<QWidget>(flipbook->window())});

    outputProperties()->setRange(1, 3, 1);
    finished.clear();
    RkGui::ScriptedAnswers::setInteractive(true);
    QVERIFY(renderWith("MI_FastRender", finished));
    RkGui::ScriptedAnswers::resetInteractive();
    QCOMPARE(probeMovie(movie).value("nb_read_frames"), QString("3"));
    QCOMPARE(room.flipbookPanels().size(), 1);
    QCOMPARE(room.flipbookPanels().first()->widget(), static_cast<QWidget *>(flipbook));
    QCOMPARE(flipbook->m_framesCount, 3);
    QCOMPARE(RkGui::ScriptedAnswers::popupTexts().size(), 2);
    QCOMPARE(RkGui::ScriptedAnswers::popupWindows().last(), QPointer<QWidget>(flipbook->window()));
    QPointer<QDialog> box = flipbook->window()->findChild<QDialog *>("MsgBoxAbove");
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QVERIFY(!box->isModal());
    box->findChild<QPushButton *>("MsgBoxButton1")->click();
    QTRY_VERIFY(!box);

    // The pictures of the output settings open in a flipbook of their own;
    // each is titled with its output's file.
    outputProperties()->setRange(1, 4, 1);
    finished.clear();
    QVERIFY(renderWith("MI_Render", finished));
    QCOMPARE(room.flipbookPanels().size(), 2);
    QStringList titles;
    for (TPanel *panel : room.flipbookPanels()) titles << panel->windowTitle();
    titles.sort();
    QCOMPARE(titles, QStringList({"myshot.mp4  ::  3 frames", "shot..png  ::  4 frames"}));
  }

  // An AVI's sound is the mix of the sound columns of its preview, each at
  // its volume, the first included: the RMS of a tone in columns at these
  // volumes is the tone's times their sum (a column hidden from the preview
  // or at volume 0 adds nothing).
  void soundColumnsRenderAtTheirVolumes_data() {
    QTest::addColumn<QList<double>>("volumes");
    QTest::addColumn<int>("hidden");
    QTest::newRow("one at 0.1") << QList<double>{0.1} << -1;
    QTest::newRow("one at 0.4") << QList<double>{0.4} << -1;
    QTest::newRow("one at 1.0") << QList<double>{1.0} << -1;
    QTest::newRow("two at 0.1") << QList<double>{0.1, 0.1} << -1;
    QTest::newRow("a muted one before one at 0.4") << QList<double>{0.0, 0.4} << -1;
    QTest::newRow("a hidden one before one at 0.4") << QList<double>{1.0, 0.4} << 0;
  }
  void soundColumnsRenderAtTheirVolumes() {
    QFETCH(QList<double>, volumes);
    QFETCH(int, hidden);
    const QString tone = at("tone.wav");
    QString error;
    if (!QFileInfo::exists(tone))
      QVERIFY2(ffmpegSoundTone(tone, 0.5, 48000, 440, 0.5, &error), qPrintable(error));
    const double toneRms = soundRms(ffmpegSoundSamples(tone));
    QVERIFY(toneRms > 0.3);

    KravoScene *scene = shotScene(12);
    setScene(scene);
    outputProperties()->setFrameRate(24);
    TXshLevel *level = scene->loadLevel(TFilePath(tone));
    QVERIFY(level && level->getSoundLevel());
    double expected = 0;
    for (int i = 0; i < volumes.size(); ++i) {
      TXsheet *xsh = scene->getXsheet();
      QCOMPARE(xsh->exposeLevel(0, 2 + i, level, level->getSoundLevel()->getCellFrameIds(), true),
               12);
      xsh->getColumn(2 + i)->getSoundColumn()->setVolume(volumes[i]);
      if (i == hidden)
        xsh->getColumn(2 + i)->setPreviewVisible(false);
      else
        expected += volumes[i] * toneRms;
    }
    static int renders = 0;
    const QString movie = at(QString("volumes/mix%1.avi").arg(++renders));
    outputProperties()->setPath(TFilePath(movie));
    QSignalSpy finished(RenderCommand::instance(), &RenderCommand::renderFinished);
    QVERIFY(renderWith("MI_Render", finished));
    const std::vector<double> sound = ffmpegSoundSamples(movie, &error);
    QVERIFY2(sound.size() >= 24000, qPrintable(error));
    QVERIFY2(std::abs(soundRms(sound) - expected) <= 0.02 * expected,
             qPrintable(QString("RMS %1, expected %2").arg(soundRms(sound)).arg(expected)));
  }

  // Load Level of a WAV, then a render to AVI: the movie's sound is the
  // file's, sample for sample, from its first.
  void aLoadedSoundRendersFromItsFirstSample() {
    const QString voice = at("voice.wav");
    QString error;
    QVERIFY2(ffmpegSoundTone(voice, 0.5, 48000, 300, 0.6, &error), qPrintable(error));
    const std::vector<double> source = ffmpegSoundSamples(voice);
    QVERIFY(!source.empty());

    setScene(shotScene(12));
    outputProperties()->setFrameRate(24);
    IoCmd::LoadResourceArguments load;
    load.resourceDatas.emplace_back(TFilePath(voice));
    load.row0         = 0;
    load.col0         = 2;
    load.expose       = true;
    load.importPolicy = IoCmd::LoadResourceArguments::LOAD;
    QCOMPARE(IoCmd::loadResources(load, false), 1);
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList());
    currentScene()->getXsheet()->getColumn(2)->getSoundColumn()->setVolume(1.0);

    const QString movie = at("loaded/voice.avi");
    outputProperties()->setPath(TFilePath(movie));
    QSignalSpy finished(RenderCommand::instance(), &RenderCommand::renderFinished);
    QVERIFY(renderWith("MI_Render", finished));
    const std::vector<double> sound = ffmpegSoundSamples(movie, &error);
    QVERIFY2(sound.size() >= source.size(), qPrintable(error));
    int firstDifference = -1;
    for (size_t i = 0; i < source.size() && firstDifference < 0; ++i)
      if (sound[i] != source[i]) firstDifference = int(i);
    QCOMPARE(firstDifference, -1);
  }

  // Preview shows the xsheet's output in an fx preview.
  void previewShowsTheOutput() {
    setScene(shotScene(3));
    TFx *output = currentScene()->getXsheet()->getFxDag()->getCurrentOutputFx();
    QVERIFY(output);
    FlipbookRoom room;
    trigger("MI_Preview");
    QCOMPARE(room.flipbookPanels().size(), 1);
    FlipBook *flipbook = qobject_cast<FlipBook *>(room.flipbookPanels().first()->widget());
    QVERIFY(flipbook);
    QCOMPARE(flipbook->getPreviewedFx(), output);
  }
};

QTEST_MAIN(RenderCommandTest)
#include "tst_rendercommand.moc"
