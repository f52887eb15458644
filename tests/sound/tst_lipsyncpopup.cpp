// The Lip Sync dialog offscreen over a level of four drawings: what it takes
// from the current column, frame and level, the drawing choosers, Apply from
// a data file or through a stand-in recogniser, and playing its audio source
// on a sound server of the test's own.

#include "cellfixture.h"
#include "ffmpegsound.h"
#include "standinrecognizer.h"

#include "audiosourceplayer.h"
#include "lipsyncpopup.h"
#include "sounddevicesfixture.h"
#include "soundfixture.h"

#include "filefield.h"
#include "intlineedit.h"
#include "progressdialog.h"

#include "tcolumnhandle.h"
#include "tfiletype.h"
#include "tframehandle.h"
#include "txshlevelhandle.h"

#include "timage.h"
#include "traster.h"
#include "tsoundio.h"
#include "tsoundtrackreader.h"
#include "tsoundtrackwriter.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>

class LipSyncPopupTest : public QObject {
  Q_OBJECT

  CellFixture m_f;
  QTemporaryDir m_dir;
  SoundDevicesFixture m_devices;
  QString m_program;
  LipSyncPopup *m_popup = nullptr;

  template <class T>
  T *child(const char *name) const {
    return m_popup->findChild<T *>(name);
  }
  QString drawingText(int shape) const {
    return child<QLabel>(qPrintable(QString("LipSyncDrawing%1").arg(shape)))->text();
  }
  void click(const char *name) { child<QPushButton>(name)->click(); }
  QString writeData(const QByteArray &content) {
    const QString path = m_dir.filePath("data.dat");
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content);
    return path;
  }
  // Level M with drawings 1-4 current, column 0 and row 11 current.
  void showOverLevel() {
    TXshSimpleLevel *level = m_f.m_text.level('M')->getSimpleLevel();
    for (int k = 1; k <= 4; ++k) level->setFrame(TFrameId(k), TImageP());
    // Column and frame first: moving them makes the level of that cell current.
    m_f.app()->getCurrentColumn()->setColumnIndex(0);
    m_f.app()->getCurrentFrame()->setFrame(11);
    m_f.app()->getCurrentLevel()->setLevel(level);
    m_popup->hide();
    m_popup->show();
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY2(m_devices.withServer(m_dir.path()), qPrintable(m_devices.error()));
    m_f.initProgram();
    QVERIFY(TEnv::setArgPathValue("CACHEROOT", m_dir.filePath("cache").toStdString()));
    m_program = m_dir.filePath("bin");
    QVERIFY(StandInRecognizer::install(m_program));
    m_popup = new LipSyncPopup();
  }
  void cleanupTestCase() {
    delete m_popup;
    m_f.cleanupProgram();
  }
  void init() {
    m_f.newScene();
    StandInRecognizer::clear(m_program);
    Preferences::instance()->setValue(rhubarbPath, QString(), false);
    Preferences::instance()->setValue(EnableImplicitHold, false, false);
  }

  void takesTheCurrentTarget() {
    showOverLevel();
    QCOMPARE(child<RkGui::IntLineEdit>("LipSyncInsertAt")->getValue(), 12);
    const QStringList expected{"1", "2", "3", "4", "1", "1", "1", "1", "1", "1"};
    for (int k = 0; k < 10; ++k) QCOMPARE(drawingText(k), "Drawing: " + expected[k]);

    click("LipSyncNav1");  // A I: next
    QCOMPARE(drawingText(0), QString("Drawing: 2"));
    click("LipSyncNav7");  // U at the last drawing: next wraps
    QCOMPARE(drawingText(3), QString("Drawing: 1"));
    click("LipSyncNav18");  // rest at the first: previous wraps
    QCOMPARE(drawingText(9), QString("Drawing: 4"));

    auto *insertAt = child<RkGui::IntLineEdit>("LipSyncInsertAt");
    insertAt->setValue(-3);
    emit insertAt->editingFinished();
    QCOMPARE(insertAt->getValue(), 1);
  }

  // A level made from one picture has no frame number to show.
  void onePictureLevelShowsNoNumber() {
    TXshSimpleLevel *level = m_f.m_text.level('P')->getSimpleLevel();
    level->setFrame(TFrameId(TFrameId::NO_FRAME), TImageP());
    m_f.app()->getCurrentLevel()->setLevel(level);
    m_popup->hide();
    m_popup->show();
    for (int k = 0; k < 10; ++k) QCOMPARE(drawingText(k), QString("Drawing: "));
    click("LipSyncNav1");
    QCOMPARE(drawingText(0), QString("Drawing: "));
  }

  // Return in a field commits the field: no drawing chooser moves and
  // nothing is applied.
  void returnInAFieldPressesNoButton_data() {
    QTest::addColumn<QString>("field");
    QTest::newRow("insert at") << "LipSyncInsertAt";
    QTest::newRow("data file") << "LipSyncDataFile";
  }
  void returnInAFieldPressesNoButton() {
    QFETCH(QString, field);
    showOverLevel();
    QVERIFY(QTest::qWaitForWindowExposed(m_popup));
    const QString before = m_f.column(0);
    QWidget *holder      = m_popup->findChild<QWidget *>(field);
    QVERIFY(holder);
    QLineEdit *edit = qobject_cast<QLineEdit *>(holder);
    if (!edit) edit = holder->findChild<QLineEdit *>();
    QVERIFY(edit);
    QTest::keyClick(edit, Qt::Key_Return);
    for (int k = 0; k < 10; ++k)
      QCOMPARE(drawingText(k), k == 0 || k >= 4 ? QString("Drawing: 1")
                                                 : QString("Drawing: %1").arg(k + 1));
    QVERIFY(m_popup->isVisible());
    QCOMPARE(m_f.column(0), before);
  }

  void noLevelWarns() {
    m_f.app()->getCurrentLevel()->setLevel(nullptr);
    m_popup->hide();
    m_popup->show();
    QCOMPARE(CellFixture::messages(),
             QStringList{"Unable to apply lip sync data to this column type"});
  }

  void appliesADataFile() {
    showOverLevel();
    child<QTabBar>("LipSyncTabBar")->setCurrentIndex(1);
    auto *file = child<RkGui::FileField>("LipSyncDataFile");
    file->setPath(writeData("just a header\n"));
    click("LipSyncApplyButton");
    QCOMPARE(CellFixture::messages(),
             QStringList{"Invalid data file.\n Please choose a valid lip sync data file to "
                         "continue."});
    QVERIFY(m_popup->isVisible());

    file->setPath(writeData("1 rest\n3 AI\n4 e\n"));
    child<RkGui::IntLineEdit>("LipSyncInsertAt")->setValue(2);
    click("LipSyncApplyButton");
    QVERIFY(!m_popup->isVisible());
    QCOMPARE(m_f.column(0), QString(". M1 M1 M1 M2"));
  }

  void recognizerNeedsProgramAndSound() {
    showOverLevel();
    child<QTabBar>("LipSyncTabBar")->setCurrentIndex(0);
    auto *source = child<QComboBox>("LipSyncAudioSource");
    QCOMPARE(source->currentText(), QString("Choose File"));
    child<RkGui::FileField>("LipSyncAudioFile")->setPath(m_dir.filePath("gone.wav"));
    click("LipSyncApplyButton");
    child<RkGui::FileField>("LipSyncAudioFile")->setPath(writeData("RIFF"));
    click("LipSyncApplyButton");
    QCOMPARE(CellFixture::messages(),
             (QStringList{"Please choose an audio file and try again.",
                          "Rhubarb not found, please set the location in Preferences and "
                          "restart."}));
    QVERIFY(m_popup->isVisible());
    QCOMPARE(CellFixture::historyCount(), 0);
  }

  void recognizerRunApplies() {
    Preferences::instance()->setValue(rhubarbPath, m_program, false);
    StandInRecognizer::setFile(m_program, "stderr.txt",
                               "{ \"type\": \"progress\", \"value\": 0.355 }\n");
    StandInRecognizer::setFile(m_program, "data.txt", "1 o\n2 rest\n");
    showOverLevel();
    child<QTabBar>("LipSyncTabBar")->setCurrentIndex(0);
    child<RkGui::FileField>("LipSyncAudioFile")->setPath(writeData("RIFF"));
    child<RkGui::IntLineEdit>("LipSyncInsertAt")->setValue(1);
    auto *progress = m_popup->findChild<RkGui::ProgressDialog *>("LipSyncProgress");
    QSignalSpy values(progress, &RkGui::ProgressDialog::valueChanged);
    click("LipSyncApplyButton");
    QVERIFY(values.contains(QList<QVariant>{35}));
    QVERIFY(!progress->isVisible());
    QCOMPARE(CellFixture::messages(), QStringList());
    QCOMPARE(m_f.column(0), QString("M3 M1"));
    QVERIFY(!m_popup->isVisible());
  }

  // A sound column goes to the recogniser as a temporary WAV, removed as soon
  // as the run is over.
  void recognizerRunOfAColumnLeavesNoWav() {
    initSoundIo();
    soundFixtureClip(m_f.xsh(), 2, soundFixtureLevel("voice", 12), 3, 0, 12);
    Preferences::instance()->setValue(rhubarbPath, m_program, false);
    StandInRecognizer::setFile(m_program, "data.txt", "1 o\n2 rest\n");
    showOverLevel();
    child<QTabBar>("LipSyncTabBar")->setCurrentIndex(0);
    auto *source = child<QComboBox>("LipSyncAudioSource");
    QCOMPARE(source->itemText(0), QString("Column 3"));
    source->setCurrentIndex(0);
    click("LipSyncApplyButton");
    QCOMPARE(CellFixture::messages(), QStringList());
    QFile args(QDir(m_program).filePath("args.txt"));
    QVERIFY(args.open(QIODevice::ReadOnly));
    const QString wav = QString::fromUtf8(args.readAll()).trimmed().section('\n', -1);
    QVERIFY2(wav.endsWith(".wav") && wav.startsWith(m_dir.filePath("cache")), qPrintable(wav));
    QVERIFY(!QFileInfo::exists(wav));
    QVERIFY(!m_popup->isVisible());
    source->setCurrentIndex(source->count() - 1);
  }

  // A run that fails applies nothing, even when the program left data.
  void failedRunAppliesNothing() {
    Preferences::instance()->setValue(rhubarbPath, m_program, false);
    StandInRecognizer::setFile(m_program, "stderr.txt",
                               "{ \"type\": \"failure\", \"reason\": \"No speech\" }\n");
    StandInRecognizer::setFile(m_program, "data.txt", "1 o\n2 rest\n");
    StandInRecognizer::setFile(m_program, "exitcode", "2");
    showOverLevel();
    child<QTabBar>("LipSyncTabBar")->setCurrentIndex(0);
    child<RkGui::FileField>("LipSyncAudioFile")->setPath(writeData("RIFF"));
    click("LipSyncApplyButton");
    QCOMPARE(CellFixture::messages(), QStringList{"Rhubarb Processing Error:\n\nNo speech"});
    QCOMPARE(CellFixture::historyCount(), 0);
    QVERIFY(m_popup->isVisible());
  }

  // The shapes show 160 x 90 thumbnails of their drawings once the icon
  // generator has made them, and follow the drawing chosen.
  void thumbnailsOfTheDrawings() {
    TXshSimpleLevel *level = m_f.m_text.level('M')->getSimpleLevel();
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    showOverLevel();
    for (int k = 1; k <= 3; ++k) {
      TRaster32P raster(32, 18);
      const QColor c = colours[k - 1];
      raster->fill(TPixel32(c.red(), c.green(), c.blue(), 255));
      level->setFrame(TFrameId(k), TRasterImageP(new TRasterImage(raster)));
    }
    level->setFrame(TFrameId(4), TImageP());
    m_popup->hide();
    m_popup->show();
    auto centre = [this](int shape) {
      const QPixmap pm = child<QLabel>(qPrintable(QString("LipSyncThumbnail%1").arg(shape)))
                             ->pixmap(Qt::ReturnByValue);
      if (pm.size() != QSize(160, 90)) return QColor();
      return QColor(pm.toImage().pixel(80, 45));
    };
    QTRY_COMPARE(centre(0), QColor(Qt::red));
    QTRY_COMPARE(centre(2), QColor(Qt::blue));
    QCOMPARE(centre(4), QColor(Qt::red));  // the first drawing stands in
    click("LipSyncNav1");
    QTRY_COMPARE(centre(0), QColor(Qt::green));
    // A drawing without an image keeps the thumbnail it had.
    QCOMPARE(centre(3), QColor(Qt::gray));
  }

  // A sound column plays through a temporary WAV of its sound, in the
  // player's work folder, which is gone once the playback ends, stopped by a
  // second press or played through; the button shows stop while playing and
  // play again after, and the playback goes on as the sound is heard.
  void playsAColumnThroughATemporaryWav_data() {
    QTest::addColumn<int>("frames");
    QTest::addColumn<bool>("pressAgain");
    QTest::newRow("stopped") << 240 << true;
    QTest::newRow("played through") << 6 << false;
  }
  void playsAColumnThroughATemporaryWav() {
    QFETCH(int, frames);
    QFETCH(bool, pressAgain);
    initSoundIo();
    soundFixtureClip(m_f.xsh(), 2, soundFixtureLevel("voice", frames), 3, 0, frames);
    showOverLevel();
    const QString work = m_dir.filePath("play");
    QVERIFY(QDir().mkpath(work));
    m_popup->audioPlayer()->setWorkFolder(work);
    auto *source = child<QComboBox>("LipSyncAudioSource");
    QCOMPARE(source->itemText(0), QString("Column 3"));
    source->setCurrentIndex(0);
    auto *play          = child<QPushButton>("LipSyncPlayButton");
    const qint64 idle   = play->icon().cacheKey();
    TINT32 samplesHeard = -1;
    bool stopShown      = false;
    auto connection     = connect(m_popup->audioPlayer(), &AudioSourcePlayer::playingChanged, this,
                              [&](bool playing) {
                                if (!playing) return;
                                stopShown = play->icon().cacheKey() != idle;
                                const QString wav = m_popup->audioPlayer()->temporaryWav();
                                QVERIFY(wav.startsWith(work));
                                samplesHeard = TSoundTrackReader::load(TFilePath(wav))->getSampleCount();
                              });
    auto *media     = m_popup->audioPlayer()->findChild<QMediaPlayer *>();
    qint64 furthest = 0;
    connect(media, &QMediaPlayer::positionChanged, this,
            [&](qint64 position) { furthest = std::max(furthest, position); });
    emit play->pressed();
    disconnect(connection);
    QCOMPARE(samplesHeard, TINT32(frames * 2000));
    QVERIFY(stopShown);
    QVERIFY(m_popup->audioPlayer()->isPlaying());
    QTRY_VERIFY(furthest > 0);
    if (pressAgain) {
      QVERIFY(m_popup->audioPlayer()->isPlaying());
      emit play->pressed();
      QVERIFY(!m_popup->audioPlayer()->isPlaying());
    } else {
      QTRY_VERIFY_WITH_TIMEOUT(!m_popup->audioPlayer()->isPlaying(), 30000);
      QVERIFY(furthest >= frames * 1000 / 24 - 100);
    }
    disconnect(media, nullptr, this, nullptr);
    QCOMPARE(CellFixture::messages(), QStringList());
    QCOMPARE(play->icon().cacheKey(), idle);
    QCOMPARE(m_popup->audioPlayer()->temporaryWav(), QString());
    QCOMPARE(QDir(work).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    source->setCurrentIndex(source->count() - 1);
  }

  // A sound file of either kind the file field offers plays to its end: the
  // button shows stop meanwhile and play after, and nothing is said.
  void playsASoundFile_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("wav") << "speech.wav";
    QTest::newRow("aiff") << "speech.aiff";
    QTest::newRow("opus") << "speech.opus";
    QTest::newRow("mp3") << "speech.mp3";
  }
  void playsASoundFile() {
    QFETCH(QString, name);
    initSoundIo();
    const QString path = m_dir.filePath(name);
    if (name.endsWith(".wav") || name.endsWith(".aiff")) {
      TSoundTrackWriter::save(TFilePath(path), soundFixtureLevel("speech", 6)->getSoundTrack());
    } else {
      QString error;
      QVERIFY2(ffmpegSoundTone(path, 0.25, 48000, 440, 0.5, &error), qPrintable(error));
    }
    // What is decoded for playing is written in the test's folder.
    const QString work = m_dir.filePath("play");
    QVERIFY(QDir().mkpath(work));
    m_popup->audioPlayer()->setWorkFolder(work);
    showOverLevel();
    auto *source = child<QComboBox>("LipSyncAudioSource");
    source->setCurrentIndex(source->count() - 1);
    child<RkGui::FileField>("LipSyncAudioFile")->setPath(path);
    auto *play        = child<QPushButton>("LipSyncPlayButton");
    const qint64 idle = play->icon().cacheKey();
    auto *media       = m_popup->audioPlayer()->findChild<QMediaPlayer *>();
    qint64 furthest   = 0;
    connect(media, &QMediaPlayer::positionChanged, this,
            [&](qint64 position) { furthest = std::max(furthest, position); });
    emit play->pressed();
    QVERIFY(m_popup->audioPlayer()->isPlaying());
    QVERIFY(play->icon().cacheKey() != idle);
    QTRY_VERIFY_WITH_TIMEOUT(!m_popup->audioPlayer()->isPlaying(), 30000);
    disconnect(media, nullptr, this, nullptr);
    QVERIFY2(furthest >= 150, qPrintable(QString::number(furthest)));
    QCOMPARE(CellFixture::messages(), QStringList());
    QCOMPARE(play->icon().cacheKey(), idle);
  }

  // A column is heard at its volume, a file as it is.
  void playsAtTheColumnsVolume() {
    initSoundIo();
    soundFixtureClip(m_f.xsh(), 2, soundFixtureLevel("voice", 240), 3, 0, 240)->setVolume(0.7);
    showOverLevel();
    const QString work = m_dir.filePath("play");
    QVERIFY(QDir().mkpath(work));
    m_popup->audioPlayer()->setWorkFolder(work);
    auto *source = child<QComboBox>("LipSyncAudioSource");
    auto *play   = child<QPushButton>("LipSyncPlayButton");
    auto *media  = m_popup->audioPlayer()->findChild<QMediaPlayer *>();
    source->setCurrentIndex(0);
    emit play->pressed();
    QVERIFY(m_popup->audioPlayer()->isPlaying());
    QCOMPARE(media->volume(), 70);
    emit play->pressed();
    QVERIFY(!m_popup->audioPlayer()->isPlaying());

    const QString path = m_dir.filePath("loud.wav");
    TSoundTrackWriter::save(TFilePath(path), soundFixtureLevel("loud", 240)->getSoundTrack());
    source->setCurrentIndex(source->count() - 1);
    child<RkGui::FileField>("LipSyncAudioFile")->setPath(path);
    emit play->pressed();
    QVERIFY(m_popup->audioPlayer()->isPlaying());
    QCOMPARE(media->volume(), 100);
    emit play->pressed();
    QVERIFY(!m_popup->audioPlayer()->isPlaying());
    QCOMPARE(CellFixture::messages(), QStringList());
  }

  // The file field browses for every sound Load Level takes.
  void fileFieldOffersEverySound() {
    struct Browser final : public RkGui::FileField::BrowserPopupController {
      QStringList filters;
      void openPopup(QStringList f, bool, QString, const QWidget *) override { filters = f; }
      bool isExecute() override { return false; }
    } browser;
    RkGui::FileField::BrowserPopupController *before =
        RkGui::FileField::getBrowserPopupController();
    RkGui::FileField::setBrowserPopupController(&browser);
    child<RkGui::FileField>("LipSyncAudioFile")->browseDirectory();
    RkGui::FileField::setBrowserPopupController(before);
    for (const QString &type : {"wav", "aiff", "aif", "aifc", "mp3", "ogg", "opus", "flac", "m4a"})
      QVERIFY2(browser.filters.contains(type), qPrintable(browser.filters.join(' ')));
    for (const QString &type : browser.filters)
      QCOMPARE(TFileType::getInfoFromExtension(type.toStdString()), TFileType::AUDIO_LEVEL);
  }

  // A file that cannot be played: a message that says why, no crash, the
  // play button back.
  void playbackFailureIsSaid() {
    showOverLevel();
    auto *source = child<QComboBox>("LipSyncAudioSource");
    source->setCurrentIndex(source->count() - 1);
    child<RkGui::FileField>("LipSyncAudioFile")->setPath(writeData("not a sound at all"));
    auto *play        = child<QPushButton>("LipSyncPlayButton");
    const qint64 idle = play->icon().cacheKey();
    emit play->pressed();
    QTRY_COMPARE(CellFixture::messages().size(), 1);
    QVERIFY2(CellFixture::messages().first().startsWith("The audio cannot be played: "),
             qPrintable(CellFixture::messages().first()));
    QVERIFY(!m_popup->audioPlayer()->isPlaying());
    QCOMPARE(play->icon().cacheKey(), idle);

    child<RkGui::FileField>("LipSyncAudioFile")->setPath(m_dir.filePath("gone.wav"));
    emit play->pressed();
    QCOMPARE(CellFixture::messages().size(), 2);
    QVERIFY(CellFixture::messages().last().startsWith("The audio file"));
    QCOMPARE(play->icon().cacheKey(), idle);
  }
};

QTEST_MAIN(LipSyncPopupTest)
#include "tst_lipsyncpopup.moc"
