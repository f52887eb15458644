#pragma once

// Plays the Lip Sync dialog's audio source through Qt Multimedia: a sound
// file as it is, or a sound column's track written to a temporary WAV that is
// removed as soon as its playback ends.

#include "tsoundtrack.h"

#include <QMediaPlayer>
#include <QObject>
#include <QString>

#include <memory>

class QTemporaryDir;

class AudioSourcePlayer final : public QObject {
  Q_OBJECT

public:
  explicit AudioSourcePlayer(QObject *parent = nullptr);
  ~AudioSourcePlayer() override;

  // Where the temporary WAVs are made; the system's temporary folder unless
  // set.
  void setWorkFolder(const QString &folder) { m_workFolder = folder; }

  // How loud the next playbacks are, 0..1 (clamped), as a sound column's
  // volume: 1, the file as it is, unless set.
  void setVolume(double volume);
  double volume() const { return m_volume; }

  // From a start until the playback ends, is stopped or fails.
  bool isPlaying() const { return m_playing; }
  // Start playing; false, with failed() said, when the playback cannot start.
  // A playback already running is stopped first.
  bool playFile(const QString &path);
  bool playTrack(const TSoundTrackP &track);
  void stop();

  // The WAV of the track being played; empty when none is.
  QString temporaryWav() const { return m_wav; }

signals:
  // True as a playback starts (its temporary WAV is then in place), false as
  // it ends, is stopped or fails.
  void playingChanged(bool playing);
  // Why the playback could not start or broke off.
  void failed(const QString &message);

private:
  void onMediaStateChanged(QMediaPlayer::State state);
  void onError(QMediaPlayer::Error error);
  // The player broke off: its error is to follow.
  void awaitError();
  bool start(const QString &path);
  void fail(const QString &message);
  // Back to stopped: the temporary WAV goes.
  void finish();

  QMediaPlayer *m_player;
  std::unique_ptr<QTemporaryDir> m_wavFolder;
  QString m_wav;
  QString m_workFolder;
  bool m_playing = false;
  double m_volume = 1.0;
  quint64 m_attempt = 0;  // counts the starts: a late word of an earlier one is dropped
};
