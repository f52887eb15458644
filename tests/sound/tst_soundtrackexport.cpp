// Export Soundtrack over a sheet of generated sound: the range it covers,
// its length in samples, and what it says when there is nothing to write or
// the file cannot be written.

#include "cellfixture.h"
#include "soundfixture.h"

#include "soundtrackexport.h"

#include "toutputproperties.h"
#include "tsceneproperties.h"
#include "tsoundio.h"
#include "tsoundtrackreader.h"

#include <QDir>

namespace {

// 44.1 kHz mono at 24 fps: each sample's value tells where it was.
TXshSoundLevelP rampLevel(int frames) {
  TXshSoundLevelP level(new TXshSoundLevel(L"ramp", 24));
  TSoundTrackP track = TSoundTrack::create(TSoundTrackFormat(44100, 16, 1), TINT32(frames * 1837.5));
  for (TINT32 s = 0; s < track->getSampleCount(); ++s)
    track->setPressure(s, 0, double(s % 20000) / 20000.0);
  level->setSoundTrack(track);
  return level;
}

}  // namespace

class SoundtrackExportTest : public QObject {
  Q_OBJECT

  CellFixture m_f;
  QTemporaryDir m_dir;

  TOutputProperties *output() const {
    return m_f.m_scene->getProperties()->getOutputProperties();
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    m_f.initProgram();
    initSoundIo();
  }
  void cleanupTestCase() { m_f.cleanupProgram(); }
  void init() {
    m_f.newScene();
    output()->setFrameRate(24);
  }

  // Frames 10-20 at 24 fps from a 44.1 kHz mix: 11 x 1837.5 samples, the
  // first being the mix at row 9.
  void outputRange() {
    soundFixtureClip(m_f.xsh(), 0, rampLevel(40), 0, 1, 40);
    output()->setRange(9, 19, 1);
    const QString path = m_dir.filePath("range.wav");
    SoundtrackExport exporter;
    QVERIFY(exporter.hasSoundTrack(-1));
    QVERIFY(exporter.saveSoundtrack(path));
    const TSoundTrackP written = TSoundTrackReader::load(TFilePath(path));
    QCOMPARE(written->getSampleCount(), TINT32(20212));
    QCOMPARE(written->getSampleRate(), TUINT32(44100));
    TXsheet::SoundProperties properties;
    const TSoundTrackP mix = m_f.xsh()->makeSound(&properties);
    // The last frame, row 19, holds its sound to its last sample.
    for (TINT32 s : {0, 1, 18000, 18375, 20211})
      QCOMPARE(written->getPressure(s, 0), mix->getPressure(16537 + s, 0));
    QVERIFY(std::fabs(written->getPressure(20211, 0)) > 0.01);
    QVERIFY(!exporter.saveSoundtrack(m_dir.filePath("again.wav")));
    QVERIFY(!QFile::exists(m_dir.filePath("again.wav")));
  }

  // Without a range: from the first to the last row holding cells.
  void rowsWithCells() {
    soundFixtureClip(m_f.xsh(), 0, rampLevel(50), 0, 1, 50);
    m_f.m_text.set(m_f.xsh(), 1, QString(". ").repeated(10) + QString("A1 ").repeated(90));
    output()->setRange(0, -1, 1);
    const QString path = m_dir.filePath("rows.wav");
    SoundtrackExport exporter;
    QVERIFY(exporter.hasSoundTrack(-1));
    QVERIFY(exporter.saveSoundtrack(path));
    QCOMPARE(TSoundTrackReader::load(TFilePath(path))->getSampleCount(), TINT32(183750));
  }

  // Eleven minutes at 1 fps and 8 kHz: exported to the last sample.
  void elevenMinutesExportWhole() {
    const int seconds = 660;
    TXshSoundLevelP level(new TXshSoundLevel(L"long", 1));
    TSoundTrackP track = TSoundTrack::create(TSoundTrackFormat(8000, 16, 1), seconds * 8000);
    for (TINT32 s = 0; s < track->getSampleCount(); ++s)
      track->setPressure(s, 0, 0.25 + double(s % 8000) / 16000.0);
    level->setSoundTrack(track);
    soundFixtureClip(m_f.xsh(), 0, level, 0, 0, seconds)->setVolume(1.0);
    output()->setFrameRate(1);
    output()->setRange(0, -1, 1);
    const QString path = m_dir.filePath("long.wav");
    SoundtrackExport exporter;
    QVERIFY(exporter.hasSoundTrack(-1));
    QVERIFY(exporter.saveSoundtrack(path));
    const TSoundTrackP written = TSoundTrackReader::load(TFilePath(path));
    QCOMPARE(written->getSampleCount(), track->getSampleCount());
    for (TINT32 s : {0, 4799999, 5279999})
      QCOMPARE(written->getPressure(s, 0), track->getPressure(s, 0));
  }

  void nothingToExport() {
    m_f.setColumns({"A1 A2"});
    QVERIFY(CommandManager::instance()->execute("MI_SoundTrack"));
    QCOMPARE(CellFixture::messages(), QStringList{"There is no sound to be exported."});
  }

  // A folder that is gone writes nothing quietly; a file that cannot be
  // written is reported and the track freed.
  void unwritableTargets() {
    soundFixtureClip(m_f.xsh(), 0, rampLevel(10), 0, 1, 10);
    SoundtrackExport quiet;
    QVERIFY(quiet.hasSoundTrack(-1));
    QVERIFY(!quiet.saveSoundtrack(m_dir.filePath("gone/track.wav")));
    QCOMPARE(CellFixture::messages(), QStringList());

    const QString folder = m_dir.filePath("taken.wav");
    QVERIFY(QDir().mkpath(folder));
    SoundtrackExport exporter;
    QVERIFY(exporter.hasSoundTrack(-1));
    QVERIFY(!exporter.saveSoundtrack(folder));
    QCOMPARE(CellFixture::messages().size(), 1);
    QVERIFY(CellFixture::messages().first().startsWith("The soundtrack could not be exported:\n"));
    QVERIFY(!exporter.getSoundtrack());
  }
};

QTEST_MAIN(SoundtrackExportTest)
#include "tst_soundtrackexport.moc"
