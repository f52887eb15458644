#include "ffmpegprocess.h"
#include "preferences.h"
#include "tenv.h"

#include <QTemporaryDir>
#include <QtTest>

// The movie readers and writers live below the preferences: the two ffmpeg
// settings must reach them when edited and when read from the profile.
class FfmpegSettingsTest final : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
  }

  void cleanupTestCase() { TEnv::setProfileDir(QString()); }

  void settingsReachTheMovieReaders() {
    const QString folder = m_profile.filePath("ffmpeg bin");
    {
      Preferences edited;
      QVERIFY(edited.setValue(ffmpegPath, folder));
      QVERIFY(edited.setValue(ffmpegTimeout, 7));
      QCOMPARE(FfmpegProcess::folder(), folder);
      QCOMPARE(FfmpegProcess::timeout(), 7);
    }
    FfmpegProcess::setFolder(QString());
    FfmpegProcess::setTimeout(600);

    Preferences restarted;
    QCOMPARE(FfmpegProcess::folder(), folder);
    QCOMPARE(FfmpegProcess::timeout(), 7);
  }
};

QTEST_GUILESS_MAIN(FfmpegSettingsTest)
#include "tst_ffmpegsettings.moc"
