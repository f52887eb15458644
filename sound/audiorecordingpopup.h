#pragma once

// The Audio Recording dialog: records a take from an input device into the
// scene's sound folder, plays it back with its level history, and inserts it
// into the sheet where it began. A take not inserted goes when it closes.

#include "dialogs.h"

#include "tfilepath.h"

#include <QAudioFormat>
#include <QIcon>
#include <QMap>
#include <QMediaPlayer>
#include <QPointer>

class AudioLevelsDisplay;
class AudioWriterWAV;
class FlipConsole;
class QAudioInput;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class AudioRecordingPopup final : public RkGui::Dialog {
  Q_OBJECT

  QAudioInput *m_audioInput = nullptr;
  AudioWriterWAV *m_audioWriterWAV;
  QMediaPlayer *m_player;
  TFilePath m_filePath;
  bool m_madeTake = false;  // m_filePath holds a take of this dialog not inserted
  QPointer<FlipConsole> m_console;  // consoles close with their panels
  QMap<qint64, double> m_recordedLevels;
  int m_currentFrame       = 0;
  bool m_isPlaying         = false;
  bool m_syncPlayback      = true;
  bool m_stoppedAtEnd      = false;
  bool m_blockAudioSettings = false;

  QIcon m_playIcon, m_pauseIcon, m_recordIcon, m_stopIcon, m_refreshIcon;
  QComboBox *m_deviceListCB, *m_comboSamplerate, *m_comboSamplefmt;
  QPushButton *m_refreshDevicesButton, *m_recordButton, *m_pauseRecordingButton, *m_playButton,
      *m_pausePlaybackButton, *m_saveButton;
  QLabel *m_duration, *m_playDuration;
  QCheckBox *m_playXSheetCB;
  AudioLevelsDisplay *m_audioLevelsDisplay;

public:
  AudioRecordingPopup();
  ~AudioRecordingPopup() override;

  // "mm:ss.zzz"; minutes grow past two digits.
  static QString formatTime(qint64 ms);
  TFilePath takePath() const { return m_filePath; }

protected:
  void showEvent(QShowEvent *) override;
  void hideEvent(QHideEvent *) override;

protected slots:
  void onRecordButtonPressed();
  void updateRecordDuration(qint64 duration);
  void updatePlaybackDuration(qint64 duration);
  void onPlayButtonPressed();
  void onSaveButtonPressed();
  void onPauseRecordingButtonPressed();
  void onPausePlaybackButtonPressed();
  void onPlayStateChanged(bool playing);
  void onPlayXSheetCBChanged(int status);
  void onMediaStateChanged(QMediaPlayer::State state);
  void onPlayerError(QMediaPlayer::Error error);
  void onInputDeviceChanged();
  void onRefreshButtonPressed();
  void onAudioSettingChanged();
  void onWriteFailed(const QString &reason);

private:
  void reinitAudioInput();
  void buildInput(const class QAudioDeviceInfo &device, QAudioFormat format, bool warn);
  void enumerateAudioDevices(const QString &selectedDeviceName);
  void makePaths();
  void resetEverything();
  void stopTake();
  void discardTake();
  void replacePlayer();
  void setSettingsEnabled(bool enabled);
  void setCurrentFrame(int frame);
  void pressConsole(bool play);
};
