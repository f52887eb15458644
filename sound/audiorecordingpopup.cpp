#include "audiorecordingpopup.h"

#include "audiolevelsdisplay.h"
#include "audiowriterwav.h"

#include "flipconsole.h"
#include "iconutils.h"
#include "iocommandbase.h"
#include "menuitemhandlers.h"

#include "kravoscene.h"
#include "tapp.h"
#include "tframehandle.h"
#include "tscenehandle.h"
#include "tsoundoutputdevice.h"
#include "tsystem.h"
#include "txshleveltypes.h"

#include <QAudioDeviceInfo>
#include <QAudioInput>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

OpenPopupCommandHandler<AudioRecordingPopup> openAudioRecordingPopup("MI_AudioRecording");

QString failedToSaveText() {
  return AudioRecordingPopup::tr(
      "Failed to save WAV file:\nMake sure you have write permissions in folder.");
}

QIcon iconWithDisabled(const char *name, const QString &disabled) {
  QIcon icon = createQIcon(name);
  icon.addFile(disabled, QSize(), QIcon::Disabled);
  return icon;
}

QAudioFormat makeFormat(int rate, int channels, int bits) {
  QAudioFormat format;
  format.setSampleRate(rate);
  format.setChannelCount(channels);
  format.setSampleSize(bits);
  format.setSampleType(bits == 32  ? QAudioFormat::Float
                       : bits == 8 ? QAudioFormat::UnSignedInt
                                   : QAudioFormat::SignedInt);
  format.setByteOrder(QAudioFormat::LittleEndian);
  format.setCodec("audio/pcm");
  return format;
}

QHBoxLayout *transportRow(QWidget *a, QWidget *b, QWidget *c) {
  auto *row = new QHBoxLayout();
  row->setSpacing(4);
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch();
  row->addWidget(a);
  row->addWidget(b);
  row->addWidget(c);
  row->addStretch();
  return row;
}

}  // namespace

AudioRecordingPopup::AudioRecordingPopup()
    : Dialog(TApp::instance()->getMainWindow(), false, true, "AudioRecording") {
  setWindowTitle(tr("Audio Recording"));
  setObjectName("AudioRecordingPopup");

  m_playIcon    = iconWithDisabled("play", ":Resources/play_disabled.svg");
  m_pauseIcon   = iconWithDisabled("pause", ":Resources/pause_disabled.svg");
  m_recordIcon  = iconWithDisabled("record", ":Resources/record_disabled.svg");
  m_stopIcon    = iconWithDisabled("stop", ":Resources/stop_disabled.svg");
  m_refreshIcon = iconWithDisabled("repeat", ":Resources/repeat_icon.svg");

  m_deviceListCB = new QComboBox(this);
  m_deviceListCB->setObjectName("AudioRecordingDevices");
  m_deviceListCB->setToolTip(tr("Audio input device to record"));
  m_comboSamplerate = new QComboBox(this);
  m_comboSamplerate->setObjectName("AudioRecordingSampleRate");
  m_comboSamplerate->setToolTip(tr("Number of samples per second, 44.1KHz = CD Quality"));
  for (int rate : {8000, 11025, 22050, 44100, 48000, 96000, 192000})
    m_comboSamplerate->addItem(QString("%1 Hz").arg(rate), rate);
  m_comboSamplefmt = new QComboBox(this);
  m_comboSamplefmt->setObjectName("AudioRecordingSampleFormat");
  m_comboSamplefmt->setToolTip(
      tr("Number of channels and bits per sample, 16-bits recommended"));
  const char *formats[] = {QT_TR_NOOP("Mono 8-Bits"),   QT_TR_NOOP("Stereo 8-Bits"),
                           QT_TR_NOOP("Mono 16-Bits"),  QT_TR_NOOP("Stereo 16-Bits"),
                           QT_TR_NOOP("Mono 24-Bits"),  QT_TR_NOOP("Stereo 24-Bits"),
                           QT_TR_NOOP("Mono 32-Bits"),  QT_TR_NOOP("Stereo 32-Bits")};
  for (int k = 0; k < 8; ++k)
    m_comboSamplefmt->addItem(tr(formats[k]), (k / 2 + 1) * 8 + k % 2 + 1);
  m_comboSamplerate->setCurrentIndex(3);
  m_comboSamplefmt->setCurrentIndex(2);

  auto transport = [this](const char *name, const QIcon &icon) {
    auto *button = new QPushButton(this);
    button->setObjectName(name);
    button->setMaximumWidth(32);
    button->setIcon(icon);
    button->setIconSize(QSize(17, 17));
    return button;
  };
  m_refreshDevicesButton = transport("AudioRecordingRefresh", m_refreshIcon);
  m_refreshDevicesButton->setMaximumWidth(25);
  m_refreshDevicesButton->setToolTip(tr("Refresh list of connected audio input devices"));
  m_recordButton         = transport("AudioRecordingRecord", m_recordIcon);
  m_recordButton->setToolTip(tr("Record"));
  m_pauseRecordingButton = transport("AudioRecordingPauseRecording", m_pauseIcon);
  m_playButton           = transport("AudioRecordingPlay", m_playIcon);
  m_pausePlaybackButton  = transport("AudioRecordingPausePlayback", m_pauseIcon);
  m_duration             = new QLabel("00:00.000", this);
  m_duration->setObjectName("AudioRecordingDuration");
  m_playDuration = new QLabel("00:00.000", this);
  m_playDuration->setObjectName("AudioRecordingPlayDuration");
  m_audioLevelsDisplay = new AudioLevelsDisplay(this);
  m_audioLevelsDisplay->setObjectName("AudioRecordingLevels");
  m_playXSheetCB = new QCheckBox(tr("Sync with XSheet/Timeline"), this);
  m_playXSheetCB->setObjectName("AudioRecordingSync");
  m_playXSheetCB->setToolTip(tr("Play animation from current frame while recording/playback"));
  m_saveButton = new QPushButton(tr("Save and Insert"), this);
  m_saveButton->setObjectName("AudioRecordingSave");
  m_saveButton->setToolTip(tr("Save recording and insert into new column"));

  auto *grid = new QGridLayout();
  grid->setHorizontalSpacing(2);
  grid->setVerticalSpacing(3);
  const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
  const Qt::Alignment left  = Qt::AlignLeft | Qt::AlignVCenter;
  grid->addWidget(new QLabel(tr("Device: "), this), 0, 0, 1, 2, right);
  grid->addWidget(m_deviceListCB, 0, 2, 1, 2, left);
  grid->addWidget(new QLabel(tr("Sample rate: "), this), 1, 0, 1, 2, right);
  grid->addWidget(m_comboSamplerate, 1, 2, left);
  grid->addWidget(m_refreshDevicesButton, 1, 3, right);
  grid->addWidget(new QLabel(tr("Sample format: "), this), 2, 0, 1, 2, right);
  grid->addWidget(m_comboSamplefmt, 2, 2, 1, 2, left);
  grid->addWidget(m_audioLevelsDisplay, 3, 0, 1, 4, Qt::AlignCenter);
  grid->addWidget(m_playXSheetCB, 4, 0, 1, 5, Qt::AlignCenter);
  grid->addLayout(transportRow(m_recordButton, m_pauseRecordingButton, m_duration), 5, 0, 1, 4,
                  Qt::AlignCenter);
  grid->addLayout(transportRow(m_playButton, m_pausePlaybackButton, m_playDuration), 6, 0, 1, 4,
                  Qt::AlignCenter);
  grid->addWidget(new QLabel(" ", this), 7, 0, Qt::AlignCenter);
  grid->addWidget(m_saveButton, 8, 0, 1, 4, Qt::AlignCenter);
  for (int c = 0; c <= 5; ++c) grid->setColumnStretch(c, 0);
  auto *box = new QVBoxLayout();
  box->setSpacing(3);
  box->setContentsMargins(3, 3, 3, 3);
  box->addLayout(grid);
  m_topLayout->setContentsMargins(5, 5, 5, 5);
  m_topLayout->setSpacing(8);
  m_topLayout->addLayout(box);

  m_player  = new QMediaPlayer(this);
  m_console = FlipConsole::getCurrent();

  enumerateAudioDevices(QString());
  const QAudioDeviceInfo device = QAudioDeviceInfo::defaultInputDevice();
  const QAudioFormat format     = makeFormat(44100, 1, 16);
  m_audioWriterWAV              = new AudioWriterWAV(format);
  buildInput(device, format, false);
  makePaths();
  m_playXSheetCB->setChecked(true);

  connect(m_recordButton, &QPushButton::clicked, this, &AudioRecordingPopup::onRecordButtonPressed);
  connect(m_audioWriterWAV, &AudioWriterWAV::update, this,
          &AudioRecordingPopup::updateRecordDuration);
  connect(m_audioWriterWAV, &AudioWriterWAV::writeFailed, this,
          &AudioRecordingPopup::onWriteFailed, Qt::QueuedConnection);
  connect(m_playButton, &QPushButton::clicked, this, &AudioRecordingPopup::onPlayButtonPressed);
  connect(m_saveButton, &QPushButton::clicked, this, &AudioRecordingPopup::onSaveButtonPressed);
  connect(m_pauseRecordingButton, &QPushButton::clicked, this,
          &AudioRecordingPopup::onPauseRecordingButtonPressed);
  connect(m_pausePlaybackButton, &QPushButton::clicked, this,
          &AudioRecordingPopup::onPausePlaybackButtonPressed);
  connect(m_playXSheetCB, &QCheckBox::stateChanged, this,
          &AudioRecordingPopup::onPlayXSheetCBChanged);
  connect(m_deviceListCB, &QComboBox::currentTextChanged, this,
          &AudioRecordingPopup::onInputDeviceChanged);
  connect(m_refreshDevicesButton, &QPushButton::clicked, this,
          &AudioRecordingPopup::onRefreshButtonPressed);
  connect(m_comboSamplerate, &QComboBox::currentTextChanged, this,
          &AudioRecordingPopup::onAudioSettingChanged);
  connect(m_comboSamplefmt, &QComboBox::currentTextChanged, this,
          &AudioRecordingPopup::onAudioSettingChanged);
  if (m_console)
    connect(m_console, &FlipConsole::playStateChanged, this,
            &AudioRecordingPopup::onPlayStateChanged);
}

AudioRecordingPopup::~AudioRecordingPopup() {
  if (m_audioInput) m_audioInput->stop();
  delete m_audioInput;
  if (m_audioWriterWAV->isRecording()) m_audioWriterWAV->stop();
  delete m_audioWriterWAV;
}

QString AudioRecordingPopup::formatTime(qint64 ms) {
  const qint64 minutes = ms / 60000;
  const qint64 seconds = ms / 1000 - minutes * 60;
  return QString("%1:%2.%3")
      .arg(minutes, 2, 10, QChar('0'))
      .arg(seconds, 2, 10, QChar('0'))
      .arg(ms % 1000, 3, 10, QChar('0'));
}

void AudioRecordingPopup::buildInput(const QAudioDeviceInfo &device, QAudioFormat format,
                                     bool warn) {
  if (m_audioInput) m_audioInput->stop();
  delete m_audioInput;
  m_audioInput = nullptr;
  // Without a device there is nothing to record from; Record says so.
  if (device.isNull()) return;
  if (!device.isFormatSupported(format)) {
    if (warn) RkGui::warning(tr("Audio format unsupported:\nNearest format will be internally used."));
    format = device.nearestFormat(format);
  }
  m_audioInput = new QAudioInput(device, format);
  m_audioWriterWAV->reset(format);
}

void AudioRecordingPopup::reinitAudioInput() {
  if (m_blockAudioSettings) return;
  const QAudioDeviceInfo device = m_deviceListCB->currentData().value<QAudioDeviceInfo>();
  const int rate                = m_comboSamplerate->currentData().toInt();
  const int value               = m_comboSamplefmt->currentData().toInt();
  buildInput(device, makeFormat(rate, value & 3, value & 0x3c), true);
}

void AudioRecordingPopup::enumerateAudioDevices(const QString &selectedDeviceName) {
  m_blockAudioSettings = true;
  m_deviceListCB->clear();
  const QAudioDeviceInfo defaultDevice = QAudioDeviceInfo::defaultInputDevice();
  if (!defaultDevice.isNull())
    m_deviceListCB->addItem(defaultDevice.deviceName(), QVariant::fromValue(defaultDevice));
  for (const QAudioDeviceInfo &device : QAudioDeviceInfo::availableDevices(QAudio::AudioInput)) {
    if (device == defaultDevice || m_deviceListCB->findText(device.deviceName(),
                                                             Qt::MatchExactly |
                                                                 Qt::MatchCaseSensitive) >= 0)
      continue;
    m_deviceListCB->addItem(device.deviceName(), QVariant::fromValue(device));
  }
  const int selected =
      m_deviceListCB->findText(selectedDeviceName, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (selected >= 0) m_deviceListCB->setCurrentIndex(selected);
  m_blockAudioSettings = false;
}

void AudioRecordingPopup::makePaths() {
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  const TFilePath folder =
      scene->decodeFilePath(scene->getDefaultLevelPath(SND_XSHLEVEL, L"a")).getParentDir();
  for (int n = 1;; ++n) {
    const TFilePath path = folder + TFilePath(QString("recordedAudio%1.wav").arg(n));
    if (!TSystem::doesExistFileOrLevel(path)) {
      m_filePath = path;
      return;
    }
  }
}

void AudioRecordingPopup::setSettingsEnabled(bool enabled) {
  m_deviceListCB->setEnabled(enabled);
  m_refreshDevicesButton->setEnabled(enabled);
  m_comboSamplerate->setEnabled(enabled);
  m_comboSamplefmt->setEnabled(enabled);
}

void AudioRecordingPopup::setCurrentFrame(int frame) {
  TApp::instance()->getCurrentFrame()->setCurrentFrame(frame);
}

void AudioRecordingPopup::pressConsole(bool play) {
  if (!m_console) return;
  m_console->pressButton(play ? FlipConsole::ePlay : FlipConsole::ePause);
}

void AudioRecordingPopup::replacePlayer() {
  m_player->stop();
  m_player->setMedia(QMediaContent());
  m_player->deleteLater();
  m_player = new QMediaPlayer(this);
}

void AudioRecordingPopup::discardTake() {
  // Only a take this dialog recorded and did not insert is ever deleted.
  if (m_madeTake && TSystem::doesExistFileOrLevel(m_filePath)) TSystem::removeFileOrLevel(m_filePath);
  m_madeTake = false;
}

void AudioRecordingPopup::stopTake() {
  if (m_audioInput) m_audioInput->stop();
  const bool saved = m_audioWriterWAV->stop();
  if (saved) {
    m_saveButton->setEnabled(true);
    m_playButton->setEnabled(true);
  }
  m_audioLevelsDisplay->setLevel(-1, -1);
  m_recordButton->setIcon(m_recordIcon);
  m_recordButton->setToolTip(tr("Record"));
  m_pauseRecordingButton->setEnabled(false);
  m_pauseRecordingButton->setIcon(m_pauseIcon);
  setSettingsEnabled(true);
  if (m_syncPlayback) {
    if (m_isPlaying) pressConsole(false);
    setCurrentFrame(m_currentFrame);
  }
  m_isPlaying = false;
  if (!saved) {
    const QString reason = m_audioWriterWAV->errorText();
    RkGui::warning(failedToSaveText() + (reason.isEmpty() ? QString() : "\n\n" + reason));
  }
}

void AudioRecordingPopup::onRecordButtonPressed() {
  if (m_audioWriterWAV->isRecording()) {
    stopTake();
    return;
  }
  if (!m_audioInput) {
    RkGui::warning(tr("Record failed: \nThere is no audio input device."));
    return;
  }
  if (!m_console) {
    RkGui::warning(tr("Record failed: \nMake sure there's XSheet or Timeline in the room."));
    return;
  }
  if (!m_player->media().isNull()) replacePlayer();
  discardTake();
  // The folder may have gained files since the last take: choose afresh.
  makePaths();
  TSystem::mkDir(m_filePath.getParentDir());
  m_audioWriterWAV->reset(m_audioInput->format());
  if (!m_audioWriterWAV->start(m_filePath.getQString(), false)) {
    RkGui::warning(failedToSaveText() + "\n\n" + m_audioWriterWAV->errorText());
    return;
  }
  m_madeTake = true;
  m_recordButton->setIcon(m_stopIcon);
  m_recordButton->setToolTip(tr("Stop"));
  m_saveButton->setEnabled(false);
  m_playButton->setEnabled(false);
  m_pausePlaybackButton->setEnabled(false);
  m_pauseRecordingButton->setEnabled(true);
  setSettingsEnabled(false);
  m_recordedLevels.clear();
  m_stoppedAtEnd = false;
  m_playDuration->setText("00:00.000");
  m_audioInput->start(m_audioWriterWAV);
  m_currentFrame = TApp::instance()->getCurrentFrame()->getFrame() + 1;
  if (m_syncPlayback && !m_isPlaying) {
    m_console->setCurrentFrame(m_currentFrame, false);
    pressConsole(true);
    m_isPlaying = true;
  }
}

void AudioRecordingPopup::onWriteFailed(const QString &) {
  if (m_audioWriterWAV->isRecording()) stopTake();
}

void AudioRecordingPopup::updateRecordDuration(qint64 duration) {
  m_duration->setText(formatTime(duration));
  m_audioLevelsDisplay->setLevel(m_audioWriterWAV->level(), m_audioWriterWAV->peakLevel());
  m_recordedLevels[duration / 20] = m_audioWriterWAV->level();
}

void AudioRecordingPopup::updatePlaybackDuration(qint64 duration) {
  m_playDuration->setText(formatTime(duration));
  const auto it = m_recordedLevels.constFind(duration / 20);
  if (it != m_recordedLevels.constEnd()) m_audioLevelsDisplay->setLevel(it.value(), -1);
}

void AudioRecordingPopup::onPlayButtonPressed() {
  if (m_player->state() != QMediaPlayer::StoppedState) {
    m_player->stop();
    m_playButton->setIcon(m_playIcon);
    m_pausePlaybackButton->setEnabled(false);
    m_pausePlaybackButton->setIcon(m_pauseIcon);
    setSettingsEnabled(true);
    return;
  }
  // Without a device the player plays to nowhere without a word.
  if (QAudioDeviceInfo::defaultOutputDevice().isNull()) {
    RkGui::warning(TSoundOutputDevice::unavailableMessage());
    return;
  }
  m_player->setMedia(QUrl::fromLocalFile(m_filePath.getQString()));
  m_player->setVolume(50);
  connect(m_player, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), this,
          &AudioRecordingPopup::onPlayerError, Qt::UniqueConnection);
  m_player->setNotifyInterval(20);
  connect(m_player, &QMediaPlayer::positionChanged, this,
          &AudioRecordingPopup::updatePlaybackDuration, Qt::UniqueConnection);
  connect(m_player, &QMediaPlayer::stateChanged, this, &AudioRecordingPopup::onMediaStateChanged,
          Qt::UniqueConnection);
  m_playButton->setIcon(m_stopIcon);
  m_recordButton->setEnabled(false);
  m_saveButton->setEnabled(false);
  m_pausePlaybackButton->setEnabled(true);
  setSettingsEnabled(false);
  m_stoppedAtEnd = false;
  m_player->play();
  if (m_syncPlayback && !m_isPlaying && m_console) {
    setCurrentFrame(m_currentFrame);
    m_console->setCurrentFrame(m_currentFrame, false);
    pressConsole(true);
    m_isPlaying = true;
  }
}

void AudioRecordingPopup::onPlayerError(QMediaPlayer::Error error) {
  if (error == QMediaPlayer::NoError) return;
  const QString reason = m_player->errorString();
  m_player->stop();
  onMediaStateChanged(QMediaPlayer::StoppedState);
  RkGui::warning(reason.isEmpty() ? tr("The recording cannot be played.")
                                  : tr("The recording cannot be played: %1").arg(reason));
}

void AudioRecordingPopup::onMediaStateChanged(QMediaPlayer::State state) {
  if (state != QMediaPlayer::StoppedState) return;
  m_audioLevelsDisplay->setLevel(-1, -1);
  if (m_syncPlayback) {
    if (m_isPlaying) pressConsole(false);
    setCurrentFrame(m_currentFrame);
  }
  m_playButton->setIcon(m_playIcon);
  m_pausePlaybackButton->setIcon(m_pauseIcon);
  m_pausePlaybackButton->setEnabled(false);
  m_recordButton->setEnabled(true);
  setSettingsEnabled(true);
  m_saveButton->setEnabled(true);
  m_isPlaying = false;
}

void AudioRecordingPopup::onPauseRecordingButtonPressed() {
  if (!m_audioInput || m_audioInput->state() == QAudio::StoppedState) return;
  if (m_audioInput->state() == QAudio::SuspendedState) {
    m_audioInput->resume();
    m_pauseRecordingButton->setIcon(m_pauseIcon);
    if (m_syncPlayback && !m_isPlaying && !m_stoppedAtEnd) {
      pressConsole(true);
      m_isPlaying = true;
    }
  } else {
    m_audioInput->suspend();
    m_pauseRecordingButton->setIcon(m_recordIcon);
    if (m_syncPlayback && m_isPlaying) {
      m_isPlaying = false;
      pressConsole(false);
    }
  }
}

void AudioRecordingPopup::onPausePlaybackButtonPressed() {
  if (m_player->state() == QMediaPlayer::StoppedState) return;
  if (m_player->state() == QMediaPlayer::PausedState) {
    m_player->play();
    m_pausePlaybackButton->setIcon(m_pauseIcon);
    if (m_syncPlayback && !m_isPlaying && !m_stoppedAtEnd) {
      pressConsole(true);
      m_isPlaying = true;
    }
  } else {
    m_player->pause();
    m_pausePlaybackButton->setIcon(m_playIcon);
    if (m_syncPlayback && m_isPlaying) {
      m_isPlaying = false;
      pressConsole(false);
    }
  }
}

void AudioRecordingPopup::onPlayStateChanged(bool playing) {
  if (!playing && m_isPlaying) m_stoppedAtEnd = true;
}

void AudioRecordingPopup::onPlayXSheetCBChanged(int status) { m_syncPlayback = status != 0; }

void AudioRecordingPopup::onInputDeviceChanged() { reinitAudioInput(); }

void AudioRecordingPopup::onRefreshButtonPressed() {
  enumerateAudioDevices(m_deviceListCB->currentText());
}

void AudioRecordingPopup::onAudioSettingChanged() { reinitAudioInput(); }

void AudioRecordingPopup::onSaveButtonPressed() {
  if (m_audioWriterWAV->isRecording()) {
    if (m_audioInput) m_audioInput->stop();
    m_audioWriterWAV->stop();
    m_audioLevelsDisplay->setLevel(-1, -1);
  }
  if (m_player->state() != QMediaPlayer::StoppedState) {
    m_player->stop();
    m_audioLevelsDisplay->setLevel(-1, -1);
  }
  if (!TSystem::doesExistFileOrLevel(m_filePath)) return;
  if (m_syncPlayback) {
    setCurrentFrame(m_currentFrame);
    if (m_console) m_console->setCurrentFrame(m_currentFrame, false);
  }
  IoCmd::LoadResourceArguments args;
  args.resourceDatas.push_back(IoCmd::ResourceData(m_filePath));
  IoCmd::loadResources(args, true, nullptr);
  // The scene owns the take now.
  m_madeTake = false;
  makePaths();
  resetEverything();
}

void AudioRecordingPopup::resetEverything() {
  m_saveButton->setEnabled(false);
  m_playButton->setEnabled(false);
  m_recordButton->setEnabled(true);
  m_recordButton->setIcon(m_recordIcon);
  m_recordButton->setToolTip(tr("Record"));
  m_playButton->setIcon(m_playIcon);
  m_pauseRecordingButton->setIcon(m_pauseIcon);
  m_pausePlaybackButton->setIcon(m_pauseIcon);
  m_pauseRecordingButton->setEnabled(false);
  m_pausePlaybackButton->setEnabled(false);
  setSettingsEnabled(true);
  m_recordedLevels.clear();
  m_duration->setText("00:00.000");
  m_playDuration->setText("00:00.000");
  m_audioLevelsDisplay->setLevel(-1, -1);
  if (!m_console) {
    m_console = FlipConsole::getCurrent();
    if (m_console)
      connect(m_console, &FlipConsole::playStateChanged, this,
              &AudioRecordingPopup::onPlayStateChanged);
  }
}

void AudioRecordingPopup::showEvent(QShowEvent *) { resetEverything(); }

void AudioRecordingPopup::hideEvent(QHideEvent *) {
  if (m_audioWriterWAV->isRecording()) {
    if (m_audioInput) m_audioInput->stop();
    m_audioWriterWAV->stop();
  }
  replacePlayer();
  discardTake();
  m_recordedLevels.clear();
}
