#include "audiosourceplayer.h"

#include "texception.h"
#include "tfilepath.h"
#include "tsoundoutputdevice.h"
#include "tsoundtrackwriter.h"

#include <QAudioDeviceInfo>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>

AudioSourcePlayer::AudioSourcePlayer(QObject *parent)
    : QObject(parent), m_player(new QMediaPlayer(this)), m_workFolder(QDir::tempPath()) {
  connect(m_player, &QMediaPlayer::stateChanged, this, &AudioSourcePlayer::onMediaStateChanged);
  connect(m_player, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), this,
          &AudioSourcePlayer::onError);
}

AudioSourcePlayer::~AudioSourcePlayer() {
  // The player lets go of the file before its folder is removed.
  m_player->blockSignals(true);
  m_player->stop();
  m_player->setMedia(QMediaContent());
}

void AudioSourcePlayer::setVolume(double volume) {
  m_volume = std::min(1.0, std::max(0.0, volume));
  if (m_playing) m_player->setVolume(int(std::lround(m_volume * 100)));
}

bool AudioSourcePlayer::playFile(const QString &path) {
  stop();
  return start(path);
}

bool AudioSourcePlayer::start(const QString &path) {
  if (!QFileInfo(path).isFile()) {
    fail(tr("The audio file %1 cannot be found.").arg(QDir::toNativeSeparators(path)));
    return false;
  }
  m_playing = true;
  ++m_attempt;
  emit playingChanged(true);
  // Without an output device the media player plays to nowhere, and without
  // its decoders it waits for ever, both without a word.
  if (m_player->availability() != QMultimedia::Available ||
      QMediaPlayer::hasSupport("audio/x-wav") == QMultimedia::NotSupported ||
      QAudioDeviceInfo::defaultOutputDevice().isNull()) {
    fail(TSoundOutputDevice::unavailableMessage());
    return false;
  }
  m_player->setMedia(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
  m_player->setVolume(int(std::lround(m_volume * 100)));
  m_player->setNotifyInterval(20);
  m_player->play();
  // Refused at once: the player tells why right after.
  if (m_playing && m_player->state() == QMediaPlayer::StoppedState) awaitError();
  return m_playing;
}

bool AudioSourcePlayer::playTrack(const TSoundTrackP &track) {
  stop();
  if (!track) {
    fail(tr("There is no sound to play."));
    return false;
  }
  m_wavFolder.reset(new QTemporaryDir(QDir(m_workFolder).filePath("lipsync-audio-XXXXXX")));
  if (!m_wavFolder->isValid()) {
    const QString reason = m_wavFolder->errorString();
    m_wavFolder.reset();
    fail(tr("The sound cannot be prepared for playing: %1").arg(reason));
    return false;
  }
  const QString path = m_wavFolder->filePath("audio.wav");
  try {
    TSoundTrackWriter::save(TFilePath(path), track);
  } catch (const TException &e) {
    m_wavFolder.reset();
    fail(tr("The sound cannot be prepared for playing: %1")
             .arg(QString::fromStdWString(e.getMessage())));
    return false;
  }
  m_wav = path;
  return start(path);
}

void AudioSourcePlayer::stop() {
  if (m_playing) m_player->stop();
  finish();
}

void AudioSourcePlayer::onMediaStateChanged(QMediaPlayer::State state) {
  if (state != QMediaPlayer::StoppedState || !m_playing) return;
  if (m_player->error() != QMediaPlayer::NoError) {
    onError(m_player->error());
    return;
  }
  // Stopped before the end (a file it cannot read): the error that says
  // why comes right after.
  if (m_player->mediaStatus() != QMediaPlayer::EndOfMedia) {
    awaitError();
    return;
  }
  finish();
}

void AudioSourcePlayer::awaitError() {
  // Should the player never say why, the playback still ends.
  const quint64 attempt = m_attempt;
  QTimer::singleShot(5000, this, [this, attempt] {
    if (m_playing && m_attempt == attempt) fail(tr("The audio cannot be played."));
  });
}

void AudioSourcePlayer::onError(QMediaPlayer::Error error) {
  if (error == QMediaPlayer::NoError || !m_playing) return;
  const QString reason = m_player->errorString();
  m_player->stop();
  fail(reason.isEmpty() ? tr("The audio cannot be played.")
                        : tr("The audio cannot be played: %1").arg(reason));
}

void AudioSourcePlayer::fail(const QString &message) {
  finish();
  emit failed(message);
}

void AudioSourcePlayer::finish() {
  const bool wasPlaying = m_playing;
  m_playing             = false;
  m_wav.clear();
  if (std::unique_ptr<QTemporaryDir> folder = std::move(m_wavFolder)) {
    // The player lets go of the file before it goes.
    m_player->setMedia(QMediaContent());
  }
  if (wasPlaying) emit playingChanged(false);
}
