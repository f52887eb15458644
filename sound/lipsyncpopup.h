#pragma once

// The Lip Sync dialog: exposes mouth drawings in one column from a data file,
// or from the recogniser's analysis of a sound column or a sound file.

#include "dialogs.h"

#include "tfilepath.h"
#include "txshlevel.h"
#include "txshsimplelevel.h"

#include <QIcon>
#include <QStringList>

#include <vector>

class AudioSourcePlayer;
class LipSyncRecognizer;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTextEdit;

namespace RkGui {
class FileField;
class IntLineEdit;
class ProgressDialog;
}  // namespace RkGui

class LipSyncPopup final : public RkGui::Dialog {
  Q_OBJECT

  std::vector<TFrameId> m_levelFrameIds;
  std::vector<TFrameId> m_activeFrameIds;
  TXshSimpleLevelP m_sl;
  TXshLevelP m_childLevel;  // a sub-xsheet found in the current cell
  int m_col        = -1;
  int m_startFrame = -1;
  bool m_valid     = false;
  QStringList m_textLines;
  QString m_audioPath;
  QString m_rhubarbPath;

  QTabBar *m_tabBar;
  QStackedWidget *m_stackedChooser;
  QComboBox *m_soundLevels;
  QPushButton *m_playButton;
  QIcon m_playIcon, m_stopIcon;
  AudioSourcePlayer *m_audioPlayer;
  RkGui::FileField *m_audioFile;
  QTextEdit *m_scriptEdit;
  RkGui::FileField *m_file;
  QLabel *m_textLabels[10];
  QLabel *m_imageLabels[10];
  QLabel *m_insertAtLabel;
  RkGui::IntLineEdit *m_startAt;
  QLabel *m_recognizerLabel;
  QComboBox *m_recognizer;
  QCheckBox *m_restToEnd;
  QPushButton *m_applyButton;
  RkGui::ProgressDialog *m_progressDialog;
  LipSyncRecognizer *m_recognizerRun;

public:
  LipSyncPopup();

  // The drawing each mouth shape shows, in shape order.
  const std::vector<TFrameId> &getActiveFrameIds() const { return m_activeFrameIds; }
  // Plays the audio source; its temporary files go where the tests say.
  AudioSourcePlayer *audioPlayer() const { return m_audioPlayer; }

protected:
  void showEvent(QShowEvent *) override;
  void hideEvent(QHideEvent *) override;

protected slots:
  void onApplyButton();
  void imageNavClicked(int id);
  void onStartValueChanged();
  // Starts the audio source, or stops it while it plays.
  void playSound();
  bool setAudioFile();
  void onLevelChanged(int);
  void setPage(int index);

private:
  void refreshSoundLevels();
  // The drawings' numbers and thumbnails; thumbnails not made yet keep
  // what they showed (gray after a show) until the icon generator has them.
  void refreshChooser();
  void updateVisibility();
  bool saveAudio();
  // The recogniser over the chosen sound; false when it gave no data.
  bool runRhubarb(TFilePath &dataPath);
};
