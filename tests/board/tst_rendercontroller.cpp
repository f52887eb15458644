// The export run over a clip list of saved scenes: refusals and questions,
// the movie ffprobe sees, Abort after the third frame, and the mesh check
// through sub-xsheets.

#include "cellfixture.h"
#include "soundfixture.h"

#include "rendercontroller.h"

#include "flipbook.h"
#include "progressdialog.h"
#include "tcamera.h"
#include "tiio.h"
#include "toutputproperties.h"
#include "tsceneproperties.h"
#include "tsoundio.h"
#include "tsoundtrackwriter.h"
#include "txshchildlevel.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

QString probe(const QString &file, const QStringList &options) {
  QProcess ffprobe;
  ffprobe.start("ffprobe", QStringList{"-v", "error"} + options + QStringList{"--", file});
  if (!ffprobe.waitForFinished(60000)) return QString();
  return QString::fromUtf8(ffprobe.readAllStandardOutput()).trimmed();
}

int videoFrames(const QString &file) {
  return probe(file, {"-select_streams", "v:0", "-count_frames", "-show_entries",
                      "stream=nb_read_frames", "-of", "csv=p=0"})
      .toInt();
}

}  // namespace

class RenderControllerTest : public QObject {
  Q_OBJECT

  CellFixture m_f;
  QTemporaryDir m_dir;
  RenderController *c = RenderController::instance();

  // A saved scene "name.zmr" of `rows` rows of a picture level drawn in
  // files, camera w x h, with a WAV sound over its rows when asked.
  TFilePath savedScene(const QString &name, int rows, bool withSound, int w = 64, int h = 48) {
    const QString folder = m_dir.filePath(name);
    QDir().mkpath(folder);
    for (int r = 0; r < rows; ++r) {
      QImage image(w, h, QImage::Format_ARGB32);
      image.fill(QColor(40 * r, 200 - 40 * r, 90));
      image.save(folder + QString("/%1.%2.png").arg(name).arg(r + 1, 4, 10, QChar('0')));
    }
    std::unique_ptr<KravoScene> scene(new KravoScene());
    scene->getCurrentCamera()->setRes(TDimension(w, h));
    scene->getProperties()->getOutputProperties()->setFrameRate(24);
    TXshLevel *level = scene->loadLevel(TFilePath(folder + "/" + name + "..png"));
    if (!level) return TFilePath();
    for (int r = 0; r < rows; ++r)
      scene->getXsheet()->setCell(r, 0, TXshCell(level, TFrameId(r + 1)));
    if (withSound) {
      const TFilePath wav(folder + "/" + name + ".wav");
      TSoundTrackWriter::save(wav, soundFixtureLevel("s", rows)->getSoundTrack());
      TXshLevel *sound = scene->loadLevel(wav);
      if (!sound || !sound->getSoundLevel()) return TFilePath();
      soundFixtureClip(scene->getXsheet(), 1, TXshSoundLevelP(sound->getSoundLevel()), 0, 0, rows);
    }
    const TFilePath path(m_dir.filePath(name + ".zmr"));
    scene->save(path);
    return path;
  }

  static bool aFlipbookIsOpen() {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->findChild<FlipBook *>()) return true;
    return false;
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    m_f.initProgram();
    initImageIo();
    initSoundIo();
    Preferences::instance()->setValue(generatedMovieViewEnabled, false, false);
  }
  void cleanupTestCase() { m_f.cleanupProgram(); }
  void init() {
    m_f.newScene();
    c->resetClipList();
    c->setMovieExt("mp4");
    c->setUseMarkers(false);
    c->getOutputProperties()->setFrameRate(24);
  }

  void refusals_data() {
    QTest::addColumn<bool>("withPath");
    QTest::addColumn<bool>("withClips");
    QTest::addColumn<QString>("message");
    QTest::newRow("no file name") << false << true << "Please specify an file name.";
    QTest::newRow("no clips") << true << false << "Drag a scene into the box to export a scene.";
  }
  void refusals() {
    QFETCH(bool, withPath);
    QFETCH(bool, withClips);
    QFETCH(QString, message);
    if (withClips) c->addClipPath(TFilePath(m_dir.filePath("any.zmr")));
    c->generateMovie(withPath ? TFilePath(m_dir.filePath("x.mp4")) : TFilePath());
    QCOMPARE(m_f.messages(), QStringList{message});
  }

  // 3 frames with a WAV and 2 without, to mp4: 5 frames and sound lasting
  // 5 frames within one; the result is announced.
  void twoScenesToOneMovie() {
    c->addClipPath(savedScene("first", 3, true));
    c->addClipPath(savedScene("second", 2, false));
    QSignalSpy done(c, &RenderController::movieGenerated);
    const QString out = m_dir.filePath("joined.mp4");
    c->generateMovie(TFilePath(out));
    QVERIFY2(m_f.messages().isEmpty(), qPrintable(m_f.messages().join('|')));
    QCOMPARE(done.count(), 1);
    QCOMPARE(videoFrames(out), 5);
    const double audio =
        probe(out, {"-select_streams", "a:0", "-show_entries", "stream=duration", "-of", "csv=p=0"}).toDouble();
    QVERIFY2(std::fabs(audio - 5 / 24.0) <= 1 / 24.0, qPrintable(QString::number(audio)));
    QVERIFY(!c->isRendering());
  }

  // An existing movie is replaced only after the question; Abort after the
  // third frame paints no more, says nothing, opens no flipbook and leaves
  // the old movie byte for byte.
  void abortLeavesTheOldMovie() {
    Preferences::instance()->setValue(generatedMovieViewEnabled, true, false);
    c->addClipPath(savedScene("a", 3, true));
    c->addClipPath(savedScene("b", 2, false));
    const QString out = m_dir.filePath("old.mp4");
    {
      QFile old(out);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("an earlier movie");
    }
    RkGui::ScriptedAnswers::push(1);
    int painted = 0;
    QTimer::singleShot(0, [&] {
      for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *progress = qobject_cast<RkGui::ProgressDialog *>(w))
          connect(progress, &RkGui::ProgressDialog::valueChanged, [&, progress](int value) {
            painted = std::max(painted, value);
            if (value == 3) progress->cancel();
          });
    });
    QSignalSpy done(c, &RenderController::movieGenerated);
    c->generateMovie(TFilePath(out));
    Preferences::instance()->setValue(generatedMovieViewEnabled, false, false);
    QCOMPARE(painted, 3);
    QCOMPARE(done.count(), 0);
    QCOMPARE(m_f.messages(), QStringList{"The file old.mp4 already exists.\nDo you want to overwrite it?"});
    QVERIFY(!aFlipbookIsOpen());
    QFile old(out);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("an earlier movie"));
  }

  // Scenes of another camera size: the question, and Cancel writes nothing.
  void differentResolutionsAsk() {
    c->addClipPath(savedScene("big", 2, false, 64, 48));
    c->addClipPath(savedScene("small", 2, false, 32, 24));
    RkGui::ScriptedAnswers::push(2);
    const QString out = m_dir.filePath("sizes.mp4");
    c->generateMovie(TFilePath(out));
    QCOMPARE(m_f.messages().size(), 1);
    QVERIFY2(m_f.messages().first().startsWith("The small.zmr  scene has a different resolution from the big.zmr scene."),
             qPrintable(m_f.messages().first()));
    QVERIFY(!QFile::exists(out));
  }

  // A mesh level two sub-xsheets deep is found; a sub-xsheet shown in two
  // columns is looked at once.
  void meshLevelsAreFoundAtAnyDepth() {
    KravoScene scene;
    TXshLevel *inner = scene.createNewLevel(CHILD_XSHLEVEL);
    TXshLevel *outer = scene.createNewLevel(CHILD_XSHLEVEL);
    TXshSimpleLevel *mesh = scene.createNewLevel(OVL_XSHLEVEL, L"m")->getSimpleLevel();
    QVERIFY(inner && outer && mesh);
    inner->getChildLevel()->getXsheet()->setCell(0, 0, TXshCell(mesh, TFrameId(1)));
    outer->getChildLevel()->getXsheet()->setCell(0, 0, TXshCell(inner, TFrameId(1)));
    scene.getXsheet()->setCell(0, 0, TXshCell(outer, TFrameId(1)));
    scene.getXsheet()->setCell(0, 1, TXshCell(outer, TFrameId(1)));
    std::vector<TXshChildLevel *> visited;
    QVERIFY(!checkForMeshColumns(scene.getXsheet(), visited));
    QCOMPARE(int(visited.size()), 2);
    mesh->setType(MESH_XSHLEVEL);
    visited.clear();
    QVERIFY(checkForMeshColumns(scene.getXsheet(), visited));
  }
};

QTEST_MAIN(RenderControllerTest)
#include "tst_rendercontroller.moc"
