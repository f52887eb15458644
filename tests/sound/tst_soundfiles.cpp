// Sound files brought into the sheet by Load Level: the compressed formats
// users bring (made here by ffmpeg) decoded as ffmpeg decodes them, the
// AIFF names, files that cannot be read refused with a message and nothing
// left behind, and every sound starting on its first row from sample 0,
// while a scene whose cells were numbered from 1 still plays as before.

#include "ffmpegsound.h"
#include "loadfixture.h"

#include "ffmpegprocess.h"
#include "resourcedrop.h"
#include "tfiletype.h"
#include "tlevelset.h"
#include "toutputproperties.h"
#include "tsceneproperties.h"
#include "tsoundio.h"
#include "tsoundtrackreader.h"
#include "tsoundtrackwriter.h"
#include "txshcell.h"
#include "txshcolumn.h"
#include "txshsoundcolumn.h"
#include "txshsoundlevel.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <QtTest>

namespace {

// A clip's cells as the sheet's text gives them: the level's name and the
// offsets from `first` on, after `empty` empty rows.
QString clipText(const QString &name, int empty, int first, int count) {
  QStringList tokens;
  for (int i = 0; i < empty; ++i) tokens << ".";
  for (int i = 0; i < count; ++i) tokens << name + QString::number(first + i);
  return tokens.join(' ');
}

}  // namespace

class SoundFilesTest : public QObject, public LoadFixture {
  Q_OBJECT

  QString file(const QString &name) const { return m_files.filePath(name); }

  // The mix of the sheet at full volume over rows r0..r1.
  TSoundTrackP mixAtFullVolume(int col, int r0, int r1) {
    xsh()->getColumn(col)->getSoundColumn()->setVolume(1.0);
    TXsheet::SoundProperties properties;
    properties.m_fromFrame = r0;
    properties.m_toFrame   = r1;
    return xsh()->makeSound(&properties);
  }

private slots:
  void initTestCase() {
    QVERIFY(setUpCase());
    initSoundIo();
  }
  void init() {
    setUp();
    // 2,000 samples a frame at 48 kHz.
    m_scene->getProperties()->getOutputProperties()->setFrameRate(24);
  }
  void cleanupTestCase() { tearDownCase(); }

  // Each format loads as a sound column from the row asked, one cell a
  // frame numbered from 0, with the samples ffmpeg itself decodes.
  void compressedFilesLoadAsSound_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("mp3") << "tone.mp3";
    QTest::newRow("ogg vorbis") << "tone.ogg";
    QTest::newRow("flac") << "tone.flac";
    QTest::newRow("m4a aac") << "tone.m4a";
    QTest::newRow("opus") << "tone.opus";
  }
  void compressedFilesLoadAsSound() {
    QFETCH(QString, name);
    QString error;
    QVERIFY2(ffmpegSoundTone(file(name), 0.5, 48000, 440, 0.5, &error), qPrintable(error));
    const std::vector<double> reference = ffmpegSoundSamples(file(name), &error);
    QVERIFY2(!reference.empty(), qPrintable(error));
    QCOMPARE(TFileType::getInfo(TFilePath(file(name))), TFileType::AUDIO_LEVEL);

    IoCmd::LoadResourceArguments a = args({TFilePath(file(name))}, 2, 0);
    QCOMPARE(IoCmd::loadResources(a, false), 1);
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList());
    TXshSoundLevel *level = a.loadedLevels.front()->getSoundLevel();
    QVERIFY(level && level->getSoundTrack());
    const TSoundTrackP track = level->getSoundTrack();
    QCOMPARE(int(track->getSampleRate()), 48000);
    QCOMPARE(int(track->getSampleCount()), int(reference.size()));
    std::vector<double> difference(reference.size());
    for (size_t i = 0; i < reference.size(); ++i)
      difference[i] = track->getPressure(TINT32(i), 0) - reference[i];
    QVERIFY2(soundRms(difference) <= 0.01 * soundRms(reference),
             qPrintable(QString("difference %1 of %2").arg(soundRms(difference)).arg(soundRms(reference))));
    QCOMPARE(xsh()->getColumn(0)->getColumnType(), TXshColumn::eSoundType);
    QCOMPARE(column(0), clipText("tone", 2, 0, level->getFrameCount()));
  }

  // Refused with a message that names the file and says why; the sheet,
  // the cast and the history stay as they were.
  void unreadableFilesAreRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a truncated mp3") << "cut.mp3" << "cut short";
    QTest::newRow("text named mp3") << "notes.mp3" << "not a sound file";
    QTest::newRow("a wav without samples") << "empty.wav" << "holds no sound";
    QTest::newRow("an mp3 without ffmpeg") << "unheard.mp3" << "Executable Directory";
  }
  void unreadableFilesAreRefused() {
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QFile out(file(name));
    if (name == "cut.mp3") {
      QString error;
      QVERIFY2(ffmpegSoundTone(file("whole.mp3"), 2.0, 48000, 440, 0.5, &error), qPrintable(error));
      QFile whole(file("whole.mp3"));
      QVERIFY(whole.open(QIODevice::ReadOnly));
      const QByteArray bytes = whole.readAll();
      QVERIFY(out.open(QIODevice::WriteOnly));
      out.write(bytes.left(bytes.size() / 3));
    } else if (name == "unheard.mp3") {
      QString error;
      QVERIFY2(ffmpegSoundTone(file(name), 0.5, 48000, 440, 0.5, &error), qPrintable(error));
      // The folder set in the Preferences holds no ffmpeg.
      QVERIFY(QDir().mkpath(file("no-ffmpeg")));
      FfmpegProcess::setFolder(file("no-ffmpeg"));
    } else if (name == "notes.mp3") {
      QVERIFY(out.open(QIODevice::WriteOnly));
      out.write("Dialogue for scene 4: read it slowly.\n");
    } else {
      TSoundTrackWriter::save(TFilePath(file(name)),
                              TSoundTrack::create(TSoundTrackFormat(48000, 16, 1), 0));
    }
    out.close();

    m_text.set(xsh(), 0, "A1 A2");
    const QString before = dump();
    const int history    = historyCount();
    IoCmd::LoadResourceArguments a = args({TFilePath(file(name))}, 0, 1);
    const int loaded = IoCmd::loadResources(a, false);
    FfmpegProcess::setFolder(QString());
    QCOMPARE(loaded, 0);
    const QStringList messages = RkGui::ScriptedAnswers::askedTexts();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.front().contains(file(name)) && messages.front().contains(reason),
             qPrintable(messages.front()));
    QCOMPARE(dump(), before);
    QCOMPARE(xsh()->getColumnCount(), 1);
    QCOMPARE(m_scene->getLevelSet()->getLevelCount(), 0);
    QCOMPARE(historyCount(), history);
  }

  // .aif and .aifc are sound wherever .aiff is: the browser lists them, a
  // drop takes them, Load Level makes a sound column of them.
  void aiffNamesAreSound_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("floatSamples");
    QTest::newRow("aif") << "voice.aif" << false;
    QTest::newRow("aifc") << "voice.aifc" << true;  // AIFF-C, as float samples are written
  }
  void aiffNamesAreSound() {
    QFETCH(QString, name);
    QFETCH(bool, floatSamples);
    TSoundTrackP source =
        TSoundTrack::create(TSoundTrackFormat(44100, floatSamples ? 32 : 16, 1, true, floatSamples),
                            44100 / 4);
    for (TINT32 s = 0; s < source->getSampleCount(); ++s)
      source->setPressure(s, 0, std::sin(s / 10.0) * 0.5);
    const TFilePath path(file(name));
    TSoundTrackWriter::save(path, source);
    QCOMPARE(TFileType::getInfo(path), TFileType::AUDIO_LEVEL);
    QVERIFY(acceptResourceDrop({QUrl::fromLocalFile(path.getQString())}));

    IoCmd::LoadResourceArguments a = args({path}, 0, 0);
    QCOMPARE(IoCmd::loadResources(a, false), 1);
    QCOMPARE(xsh()->getColumn(0)->getColumnType(), TXshColumn::eSoundType);
    TXshSoundLevel *level = a.loadedLevels.front()->getSoundLevel();
    QVERIFY(level && level->getSoundTrack());
    QCOMPARE(level->getSoundTrack()->getSampleCount(), source->getSampleCount());
    QCOMPARE(level->getSoundTrack()->getFormat(), source->getFormat());
  }

  // Load Level puts the sound's first frame on the row asked: the mix from
  // that row is the file, sample for sample, from sample 0.
  void loadLevelStartsAtTheFirstSample() {
    QString error;
    QVERIFY2(ffmpegSoundTone(file("voice.wav"), 0.5, 48000, 300, 0.6, &error), qPrintable(error));
    const TSoundTrackP source = TSoundTrackReader::load(TFilePath(file("voice.wav")));
    const int frames          = (source->getSampleCount() + 1999) / 2000;
    IoCmd::LoadResourceArguments a = args({TFilePath(file("voice.wav"))}, 3, 0);
    QCOMPARE(IoCmd::loadResources(a, false), 1);
    QCOMPARE(column(0), clipText("voice", 3, 0, frames));
    const TSoundTrackP mix = mixAtFullVolume(0, 3, 3 + frames - 1);
    QVERIFY(mix && mix->getSampleCount() >= source->getSampleCount());
    QVERIFY(std::equal(source->getRawData(), source->getRawData() + source->getRawSize(),
                       mix->getRawData()));
  }

  // Scenes saved while Load Level numbered a sound's cells from 1 keep those
  // cells, and so play as they did: from the sound's second frame on.
  void aSceneWithCellsFromOneLoadsAsItPlayed() {
    QString error;
    QVERIFY2(ffmpegSoundTone(file("old.wav"), 0.5, 48000, 300, 0.6, &error), qPrintable(error));
    const TSoundTrackP source = TSoundTrackReader::load(TFilePath(file("old.wav")));
    const TFilePath scenePath(file("old.zmr"));
    {
      KravoScene old;
      old.getProperties()->getOutputProperties()->setFrameRate(24);
      TXshLevel *level = old.loadLevel(TFilePath(file("old.wav")));
      QVERIFY(level && level->getSoundLevel());
      std::vector<TFrameId> fromOne;
      for (int k = 1; k <= 12; ++k) fromOne.push_back(TFrameId(k));
      QCOMPARE(old.getXsheet()->exposeLevel(0, 0, level, fromOne, true), 12);
      old.save(scenePath);
    }
    m_scene->load(scenePath);
    QCOMPARE(column(0), clipText("old", 0, 1, 12));
    const TSoundTrackP mix = mixAtFullVolume(0, 0, 9);
    QVERIFY(mix);
    QCOMPARE(mix->getSampleCount(), TINT32(10 * 2000));
    QVERIFY(std::equal(mix->getRawData(), mix->getRawData() + mix->getRawSize(),
                       source->getRawData() + 2000 * source->getSampleSize()));
  }
};

QTEST_MAIN(SoundFilesTest)
#include "tst_soundfiles.moc"
