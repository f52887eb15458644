#include "lipsyncpopup.h"

#include "audiosourceplayer.h"

#include "lipsyncdata.h"
#include "lipsyncrecognizer.h"
#include "lipsyncundo.h"

#include "filefield.h"
#include "icongenerator.h"
#include "iconutils.h"
#include "intlineedit.h"
#include "menuitemhandlers.h"
#include "progressdialog.h"

#include "kravoscene.h"
#include "preferences.h"
#include "tapp.h"
#include "tcolumnhandle.h"
#include "texception.h"
#include "tfiletype.h"
#include "tframehandle.h"
#include "thirdparty.h"
#include "toutputproperties.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "tsoundtrackffmpeg.h"
#include "tsoundtrackreader.h"
#include "tsoundtrackwriter.h"
#include "tsystem.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcell.h"
#include "txshcolumn.h"
#include "txshlevelhandle.h"
#include "txshsoundcolumn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextEdit>

#include <algorithm>

namespace {

OpenPopupCommandHandler<LipSyncPopup> openLipSyncPopup("MI_LipSyncPopup");

const char *const shapeTitles[LipSyncData::ShapeCount] = {
    QT_TRANSLATE_NOOP("LipSyncPopup", "A I Drawing"),
    QT_TRANSLATE_NOOP("LipSyncPopup", "E Drawing"),
    QT_TRANSLATE_NOOP("LipSyncPopup", "O Drawing"),
    QT_TRANSLATE_NOOP("LipSyncPopup", "U Drawing"),
    QT_TRANSLATE_NOOP("LipSyncPopup", "F V Drawing"),
    QT_TRANSLATE_NOOP("LipSyncPopup", "L Drawing"),
    QT_TRANSLATE_NOOP("LipSyncPopup", "M B P Drawing"),
    QT_TRANSLATE_NOOP("LipSyncPopup", "W Q Drawing"),
    QT_TRANSLATE_NOOP("LipSyncPopup", "C D G K N R S Th Y Z"),
    QT_TRANSLATE_NOOP("LipSyncPopup", "Rest Drawing")};

KravoScene *currentScene() { return TApp::instance()->getCurrentScene()->getScene(); }
TXsheet *currentXsheet() { return TApp::instance()->getCurrentXsheet()->getXsheet(); }

QPixmap grayThumbnail() {
  QPixmap pixmap(160, 90);
  pixmap.fill(Qt::gray);
  return pixmap;
}

}  // namespace

LipSyncPopup::LipSyncPopup()
    : Dialog(TApp::instance()->getMainWindow(), true, true, "LipSyncPopup") {
  setWindowTitle(tr("Lip Sync"));
  setObjectName("LipSyncPopup");

  m_tabBar = new QTabBar(this);
  m_tabBar->setObjectName("LipSyncTabBar");
  m_tabBar->addTab(tr("From Audio"));
  m_tabBar->addTab(tr("From Data File"));
  m_tabBar->setTabToolTip(0, tr("Use audio from a column or external file to lip sync."));
  m_tabBar->setTabToolTip(1, tr("Use a file generated in Papagayo to lip sync."));

  m_stackedChooser = new QStackedWidget(this);
  auto *audioFrame = new QFrame(this);
  auto *dataFrame  = new QFrame(this);
  m_stackedChooser->addWidget(audioFrame);
  m_stackedChooser->addWidget(dataFrame);

  m_soundLevels = new QComboBox(this);
  m_soundLevels->setObjectName("LipSyncAudioSource");
  m_audioFile = new RkGui::FileField(this, QString(), false, false, true);
  m_audioFile->setObjectName("LipSyncAudioFile");
  m_audioFile->setFileMode(QFileDialog::ExistingFile);
  // Every sound Load Level takes.
  QStringList soundTypes;
  for (const std::string &ext : TFileType::extensionsOf(TFileType::AUDIO_LEVEL))
    soundTypes << QString::fromStdString(ext);
  m_audioFile->setFilters(soundTypes);
  m_scriptEdit = new QTextEdit(this);
  m_scriptEdit->setObjectName("LipSyncScript");
  m_scriptEdit->setFixedHeight(80);
  auto *scriptLabel = new QLabel(tr("Audio Script (Optional, Improves accuracy): "), this);
  scriptLabel->setToolTip(tr("A script significantly increases the accuracy of the lip sync."));

  auto *audioLay = new QGridLayout(audioFrame);
  audioLay->setContentsMargins(10, 10, 10, 10);
  audioLay->setSpacing(4);
  m_playIcon   = createQIcon("play");
  m_stopIcon   = createQIcon("stop");
  m_playButton = new QPushButton(this);
  m_playButton->setObjectName("LipSyncPlayButton");
  m_playButton->setIcon(m_playIcon);
  m_audioPlayer = new AudioSourcePlayer(this);
  auto *sourceLay = new QHBoxLayout();
  sourceLay->addWidget(new QLabel(tr("Audio Source: "), this));
  sourceLay->addWidget(m_soundLevels);
  sourceLay->addWidget(m_playButton);
  sourceLay->addStretch();
  audioLay->addLayout(sourceLay, 0, 0, 1, 5);
  audioLay->addWidget(m_audioFile, 1, 0, 1, 5);
  audioLay->addWidget(scriptLabel, 2, 0, 1, 3);
  audioLay->addWidget(m_scriptEdit, 3, 0, 1, 5);

  m_file = new RkGui::FileField(this, QString(), false, false, true);
  m_file->setObjectName("LipSyncDataFile");
  m_file->setFileMode(QFileDialog::ExistingFile);
  m_file->setFilters({"txt", "dat"});
  auto *dataLay = new QGridLayout(dataFrame);
  dataLay->setContentsMargins(10, 10, 10, 10);
  dataLay->setSpacing(4);
  dataLay->addWidget(new QLabel(tr("Lip Sync Data File: "), this), 0, 0);
  dataLay->addWidget(m_file, 0, 1);
  dataLay->setRowStretch(1, 3000);

  auto *chooserLay = new QGridLayout();
  chooserLay->setContentsMargins(10, 10, 10, 10);
  chooserLay->setSpacing(10);
  for (int k = 0; k < LipSyncData::ShapeCount; ++k) {
    const int band = k / 5, n = k % 5, row = band * 5;
    auto *title    = new QLabel(tr(shapeTitles[k]), this);
    m_imageLabels[k] = new QLabel(this);
    m_imageLabels[k]->setObjectName(QString("LipSyncThumbnail%1").arg(k));
    m_imageLabels[k]->setPixmap(grayThumbnail());
    m_textLabels[k] = new QLabel("temp", this);
    m_textLabels[k]->setObjectName(QString("LipSyncDrawing%1").arg(k));
    auto *prev = new QPushButton("<", this);
    auto *next = new QPushButton(">", this);
    prev->setToolTip(tr("Previous Drawing"));
    next->setToolTip(tr("Next Drawing"));
    prev->setObjectName(QString("LipSyncNav%1").arg(2 * k));
    next->setObjectName(QString("LipSyncNav%1").arg(2 * k + 1));
    connect(prev, &QPushButton::clicked, this, [this, k]() { imageNavClicked(2 * k); });
    connect(next, &QPushButton::clicked, this, [this, k]() { imageNavClicked(2 * k + 1); });
    chooserLay->addWidget(title, row, 2 * n, 1, 2, Qt::AlignCenter);
    chooserLay->addWidget(m_imageLabels[k], row + 1, 2 * n, 1, 2, Qt::AlignCenter);
    chooserLay->addWidget(m_textLabels[k], row + 2, 2 * n, 1, 2, Qt::AlignCenter);
    chooserLay->addWidget(prev, row + 3, 2 * n, Qt::AlignCenter);
    chooserLay->addWidget(next, row + 3, 2 * n + 1, Qt::AlignCenter);
  }
  chooserLay->addWidget(new QLabel(this), 4, 0);

  m_insertAtLabel = new QLabel(tr("Insert at Frame: "), this);
  m_startAt       = new RkGui::IntLineEdit(this, 0);
  m_startAt->setObjectName("LipSyncInsertAt");
  m_recognizerLabel = new QLabel(tr("Recognizer"), this);
  m_recognizer      = new QComboBox(this);
  m_recognizer->setObjectName("LipSyncRecognizer");
  m_recognizer->addItems({"PocketSphinx (English)", "Phonetic"});
  m_recognizerLabel->hide();
  m_recognizer->hide();
  m_restToEnd = new QCheckBox(tr("Extend Rest Drawing to End Marker"), this);
  m_restToEnd->setObjectName("LipSyncRestToEnd");
  auto *optionsLay = new QHBoxLayout();
  optionsLay->setContentsMargins(10, 10, 10, 10);
  optionsLay->setSpacing(15);
  auto *packLay = new QHBoxLayout();
  packLay->setSpacing(4);
  packLay->addWidget(m_insertAtLabel);
  packLay->addWidget(m_startAt);
  packLay->addWidget(m_recognizerLabel);
  packLay->addWidget(m_recognizer);
  optionsLay->addLayout(packLay);
  optionsLay->addWidget(m_restToEnd);
  optionsLay->addStretch();

  auto *tabLay = new QHBoxLayout();
  tabLay->addSpacing(4);
  tabLay->addWidget(m_tabBar);
  tabLay->addStretch();
  m_topLayout->addLayout(tabLay);
  m_topLayout->addWidget(m_stackedChooser);
  m_topLayout->addLayout(chooserLay);
  m_topLayout->addLayout(optionsLay);

  m_applyButton = new QPushButton(tr("Apply"), this);
  m_applyButton->setObjectName("LipSyncApplyButton");
  addButtonBarWidget(m_applyButton);

  m_progressDialog =
      new RkGui::ProgressDialog("Analyzing audio...", tr("Cancel"), 1, 100, this);
  m_progressDialog->setObjectName("LipSyncProgress");
  m_progressDialog->hide();
  m_recognizerRun = new LipSyncRecognizer(this);
  connect(m_recognizerRun, &LipSyncRecognizer::progressChanged, m_progressDialog,
          &RkGui::ProgressDialog::setValue);
  connect(m_recognizerRun, &LipSyncRecognizer::warning, this,
          [](const QString &text) { RkGui::warning(text); });
  connect(m_progressDialog, &RkGui::ProgressDialog::canceled, m_recognizerRun,
          &LipSyncRecognizer::cancel);

  connect(m_applyButton, &QPushButton::clicked, this, &LipSyncPopup::onApplyButton);
  connect(m_startAt, &QLineEdit::editingFinished, this, &LipSyncPopup::onStartValueChanged);
  connect(m_soundLevels, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &LipSyncPopup::onLevelChanged);
  connect(m_tabBar, &QTabBar::currentChanged, this, &LipSyncPopup::setPage);
  connect(m_playButton, &QPushButton::pressed, this, &LipSyncPopup::playSound);
  connect(m_audioPlayer, &AudioSourcePlayer::playingChanged, this,
          [this](bool playing) { m_playButton->setIcon(playing ? m_stopIcon : m_playIcon); });
  connect(m_audioPlayer, &AudioSourcePlayer::failed, this,
          [](const QString &message) { RkGui::warning(message); });
  connect(IconGenerator::instance(), &IconGenerator::iconGenerated, this, [this]() {
    if (isVisible() && m_sl) refreshChooser();
  });
}

namespace {

std::string lowerType(const TFilePath &path) {
  return QString::fromStdString(path.getUndottedType()).toLower().toStdString();
}

// The sounds the media player is not given as they are: ffmpeg decodes them.
bool isCompressedSound(const TFilePath &path) {
  const std::vector<std::string> &types = TSoundTrackReaderFfmpeg::extensions();
  return std::find(types.begin(), types.end(), lowerType(path)) != types.end();
}

// The recogniser reads WAV: the other sounds go to it decoded.
bool needsWavForRecognizer(const TFilePath &path) {
  return TFileType::getInfo(path) == TFileType::AUDIO_LEVEL && lowerType(path) != "wav";
}

}  // namespace

void LipSyncPopup::hideEvent(QHideEvent *) { m_audioPlayer->stop(); }

void LipSyncPopup::playSound() {
  if (m_audioPlayer->isPlaying()) {
    m_audioPlayer->stop();
    return;
  }
  if (m_soundLevels->currentIndex() == m_soundLevels->count() - 1) {
    const QString path = m_audioFile->getPath();
    if (path.isEmpty()) return;
    m_audioPlayer->setVolume(1.0);
    const TFilePath file = currentScene()->decodeFilePath(TFilePath(path));
    if (!isCompressedSound(file)) {
      m_audioPlayer->playFile(file.getQString());
      return;
    }
    // The other formats are heard as the sheet decodes them.
    TSoundTrackP track;
    try {
      track = TSoundTrackReader::load(file);
    } catch (const TException &e) {
      RkGui::warning(QString::fromStdWString(e.getMessage()));
      return;
    }
    m_audioPlayer->playTrack(track);
    return;
  }
  // The column's sound, row after row, as one track.
  const int col      = m_soundLevels->currentText().section(' ', 1, 1).toInt() - 1;
  TXshColumn *column = currentXsheet()->getColumn(col);
  TXshSoundColumn *sound = column ? column->getSoundColumn() : nullptr;
  if (!sound) return;
  int r0 = 0, r1 = -1;
  if (!currentXsheet()->getCellRange(col, r0, r1)) return;
  // Heard as the sheet plays it.
  m_audioPlayer->setVolume(sound->getVolume());
  m_audioPlayer->playTrack(sound->getOverallSoundTrack(r0, r1));
}

void LipSyncPopup::showEvent(QShowEvent *) {
  for (QLabel *label : m_imageLabels) label->setPixmap(grayThumbnail());
  m_levelFrameIds.clear();
  m_activeFrameIds.clear();
  m_sl         = TXshSimpleLevelP();
  m_childLevel = TXshLevelP();
  TApp *app    = TApp::instance();
  m_col        = app->getCurrentColumn()->getColumnIndex();
  const int row = app->getCurrentFrame()->getFrame();
  m_startAt->setValue(row + 1);
  m_startAt->clearFocus();
  if (ThirdParty::checkRhubarb()) m_rhubarbPath = ThirdParty::getRhubarbDir();

  TXshLevel *level = app->getCurrentLevel()->getLevel();
  m_sl             = app->getCurrentLevel()->getSimpleLevel();
  if (!m_sl) {
    const TXshCell cell = currentXsheet()->getCell(row, m_col, true, true);
    if (cell.m_level && cell.m_level->getChildLevel()) {
      m_childLevel = cell.m_level;
      level        = cell.m_level.getPointer();
    }
  }
  refreshSoundLevels();
  if (m_childLevel)
    RkGui::warning(tr("Thumbnails are not available for sub-Xsheets.\nPlease use the frame "
                      "numbers for reference."));
  else if (!m_sl) {
    RkGui::warning(tr("Unable to apply lip sync data to this column type"));
    refreshChooser();
    return;
  }
  level->getFids(m_levelFrameIds);
  if (m_levelFrameIds.empty()) {
    // Nothing to expose: treated as no target.
    m_sl         = TXshSimpleLevelP();
    m_childLevel = TXshLevelP();
    RkGui::warning(tr("Unable to apply lip sync data to this column type"));
    refreshChooser();
    return;
  }
  for (int k = 0; k < LipSyncData::ShapeCount; ++k)
    m_activeFrameIds.push_back(size_t(k) < m_levelFrameIds.size() ? m_levelFrameIds[k]
                                                                  : m_levelFrameIds.front());
  refreshChooser();
}

void LipSyncPopup::refreshChooser() {
  for (int k = 0; k < LipSyncData::ShapeCount; ++k) {
    if (size_t(k) >= m_activeFrameIds.size()) {
      m_imageLabels[k]->setPixmap(grayThumbnail());
      continue;
    }
    if (m_childLevel) {
      const auto it = std::find(m_levelFrameIds.begin(), m_levelFrameIds.end(),
                                m_activeFrameIds[k]);
      const QString text = tr("SubXSheet Frame ") +
                           QString::number(int(it - m_levelFrameIds.begin()) + 1);
      QPixmap pixmap = grayThumbnail();
      QPainter painter(&pixmap);
      painter.setPen(Qt::black);
      painter.drawText(pixmap.rect(), Qt::AlignCenter, text);
      painter.end();
      m_imageLabels[k]->setPixmap(pixmap);
      m_textLabels[k]->setText(text);
      continue;
    }
    // A level of one picture has no frame number: as in the sheet, none is shown.
    const int number = m_activeFrameIds[k].getNumber();
    m_textLabels[k]->setText(tr("Drawing: ") + (number >= 0 ? QString::number(number) : QString()));
    const QPixmap icon = IconGenerator::instance()->getSizedIcon(
        m_sl.getPointer(), m_activeFrameIds[k], "_lips", TDimension(160, 90));
    if (!icon.isNull() && icon.cacheKey() != m_imageLabels[k]->pixmap(Qt::ReturnByValue).cacheKey())
      m_imageLabels[k]->setPixmap(icon);
  }
}

void LipSyncPopup::refreshSoundLevels() {
  const int previous = m_soundLevels->count() > 1 ? m_soundLevels->currentIndex() : 0;
  QSignalBlocker blocker(m_soundLevels);
  m_soundLevels->clear();
  TXsheet *xsh = currentXsheet();
  for (int c = 0; c < xsh->getColumnCount(); ++c) {
    TXshColumn *column = xsh->getColumn(c);
    if (column && column->getSoundColumn())
      m_soundLevels->addItem(tr("Column ") + QString::number(c + 1));
  }
  m_soundLevels->addItem(tr("Choose File"));
  if (previous < m_soundLevels->count()) m_soundLevels->setCurrentIndex(previous);
  updateVisibility();
}

void LipSyncPopup::updateVisibility() {
  const bool chooseFile = m_soundLevels->currentIndex() == m_soundLevels->count() - 1;
  const bool audioPage  = m_tabBar->currentIndex() == 0;
  m_audioFile->setVisible(chooseFile);
  // A sound column fixes where the data starts: its own first frame.
  const bool insertShown = !audioPage || chooseFile;
  m_insertAtLabel->setVisible(insertShown);
  m_startAt->setVisible(insertShown);
  m_recognizerLabel->setVisible(audioPage && !insertShown);
  m_recognizer->setVisible(audioPage && !insertShown);
}

void LipSyncPopup::onLevelChanged(int) { updateVisibility(); }

void LipSyncPopup::setPage(int index) {
  m_stackedChooser->setCurrentIndex(index);
  updateVisibility();
}

void LipSyncPopup::imageNavClicked(int id) {
  if ((!m_sl && !m_childLevel) || m_levelFrameIds.empty()) return;
  const int shape = id / 2;
  if (shape < 0 || size_t(shape) >= m_activeFrameIds.size()) return;
  const int count = int(m_levelFrameIds.size());
  auto it = std::find(m_levelFrameIds.begin(), m_levelFrameIds.end(), m_activeFrameIds[shape]);
  // A drawing gone from the level restarts at the first one.
  int p = it == m_levelFrameIds.end() ? 0 : int(it - m_levelFrameIds.begin());
  p     = id % 2 ? (p + 1) % count : (p + count - 1) % count;
  m_activeFrameIds[shape] = m_levelFrameIds[p];
  refreshChooser();
}

void LipSyncPopup::onStartValueChanged() {
  if (m_startAt->getValue() < 1) m_startAt->setValue(1);
}

bool LipSyncPopup::saveAudio() {
  const QString item = m_soundLevels->currentText();
  const int col      = item.section(' ', 1, 1).toInt() - 1;
  TXshColumn *column = currentXsheet()->getColumn(col);
  TXshSoundColumn *sound = column ? column->getSoundColumn() : nullptr;
  if (!sound) return false;
  int r0 = 0, r1 = -1;
  if (!currentXsheet()->getCellRange(col, r0, r1)) return false;
  const TSoundTrackP track = sound->getOverallSoundTrack(r0, r1);
  if (!track) return false;
  const QString path = QDir(m_recognizerRun->workFolder()).filePath("temp.wav");
  try {
    TSoundTrackWriter::save(TFilePath(path), track);
  } catch (const TException &e) {
    RkGui::warning(QString::fromStdWString(e.getMessage()));
    return false;
  }
  m_audioPath  = path;
  m_startFrame = r0 + 1;
  return true;
}

bool LipSyncPopup::setAudioFile() {
  m_audioPath.clear();
  m_startFrame = -1;
  if (m_soundLevels->currentIndex() < m_soundLevels->count() - 1)
    saveAudio();
  else if (!m_audioFile->getPath().isEmpty())
    m_audioPath =
        currentScene()->decodeFilePath(TFilePath(m_audioFile->getPath())).getQString();
  if (!m_audioPath.isEmpty() && TSystem::doesExistFileOrLevel(TFilePath(m_audioPath))) {
    if (!needsWavForRecognizer(TFilePath(m_audioPath))) return true;
    // Decoded into a WAV of the run's work folder, which goes with the run.
    const QString wav = QDir(m_recognizerRun->workFolder()).filePath("temp.wav");
    try {
      TSoundTrackWriter::save(TFilePath(wav), TSoundTrackReader::load(TFilePath(m_audioPath)));
    } catch (const TException &e) {
      m_audioPath.clear();
      RkGui::warning(QString::fromStdWString(e.getMessage()));
      return false;
    }
    m_audioPath = wav;
    return true;
  }
  RkGui::warning(tr("Please choose an audio file and try again."));
  return false;
}

bool LipSyncPopup::runRhubarb(TFilePath &dataPath) {
  if (m_recognizerRun->prepareWorkFolder(LipSyncRecognizer::defaultWorkRoot()).isEmpty()) {
    RkGui::warning(tr("Unable to create the folder for the lip sync data."));
    return false;
  }
  // A sound column's track goes to the recogniser as a WAV of the run's work
  // folder, written here: it goes as soon as the run is over, however it ends.
  struct TemporaryAudio {
    QString path;
    ~TemporaryAudio() {
      if (!path.isEmpty()) QFile::remove(path);
    }
  } temporaryAudio;
  const bool ok = setAudioFile();
  const QString work = m_recognizerRun->workFolder();
  if (!m_audioPath.isEmpty() && !work.isEmpty() &&
      QFileInfo(m_audioPath).absolutePath() == QDir(work).absolutePath())
    temporaryAudio.path = m_audioPath;
  if (!ok) return false;
  if (m_rhubarbPath.isEmpty()) {
    RkGui::warning(
        tr("Rhubarb not found, please set the location in Preferences and restart."));
    return false;
  }
  LipSyncRecognizer::Options options;
  options.programFolder  = m_rhubarbPath;
  options.audioPath      = m_audioPath;
  options.script         = m_scriptEdit->toPlainText();
  options.phonetic       = m_recognizer->currentText() == "Phonetic";
  options.frameRate      = currentScene()->getProperties()->getOutputProperties()->getFrameRate();
  options.timeoutSeconds = Preferences::instance()->getIntValue(rhubarbTimeout);

  // The dialog stays responsive while the program runs: progress and Cancel.
  m_progressDialog->reset();
  m_progressDialog->setValue(1);
  m_progressDialog->show();
  QEventLoop loop;
  bool done                        = false;
  LipSyncRecognizer::Result result = LipSyncRecognizer::Failed;
  auto connection = connect(m_recognizerRun, &LipSyncRecognizer::finished, &loop,
                            [&](LipSyncRecognizer::Result r) {
                              done   = true;
                              result = r;
                              loop.quit();
                            });
  m_applyButton->setEnabled(false);
  m_recognizerRun->start(options);
  if (!done) loop.exec();
  disconnect(connection);
  m_applyButton->setEnabled(true);
  m_progressDialog->hide();
  if (result != LipSyncRecognizer::Done) return false;
  if (m_startFrame > 0) m_startAt->setValue(m_startFrame);
  dataPath = m_recognizerRun->dataPath();
  return true;
}

void LipSyncPopup::onApplyButton() {
  TFilePath dataPath;
  if (m_tabBar->currentIndex() == 0) {
    if (!runRhubarb(dataPath)) return;
  } else if (!m_file->getPath().isEmpty())
    dataPath = currentScene()->decodeFilePath(TFilePath(m_file->getPath()));

  QString message = LipSyncData::readFile(dataPath, m_textLines);
  m_valid         = message.isEmpty();
  if (!m_valid) {
    RkGui::warning(message);
    return;
  }
  if (m_sl || m_childLevel) {
    LipSyncTarget target;
    target.column          = m_col;
    target.level           = m_sl;
    target.childLevel      = m_childLevel;
    target.shapeFrameIds   = m_activeFrameIds;
    target.insertFrame     = m_startAt->getValue();
    target.extendRestToEnd = m_restToEnd->isChecked();
    message                = LipSyncApply::apply(target, m_textLines);
    if (!message.isEmpty()) {
      RkGui::warning(message);
      return;
    }
  }
  hide();
}
