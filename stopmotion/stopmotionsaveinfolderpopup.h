#pragma once

// Where captured frames are saved: a parent folder, optionally with a new
// sub-folder named from the production's project, episode, sequence and scene.

#include "dialogs.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QShowEvent;

namespace RkGui {
class FileField;
}

class StopMotionSaveInFolderPopup : public RkGui::Dialog {
  Q_OBJECT

public:
  explicit StopMotionSaveInFolderPopup(QWidget *parent = nullptr);

  // The folder the popup stands for, and its parent folder field.
  QString getPath();
  QString getParentPath();
  // Whether the popup is to open whenever the capture panel opens.
  static bool showOnLaunch();

  // The parent folder where a scene without a capture level captures
  // (StopMotion::startingFolder).
  void updateParentFolder();

  // A field text left-padded with zeros to width when it starts with digits.
  static QString padNumberText(const QString &text, int width);

  RkGui::FileField *m_parentFolderField = nullptr;
  QLineEdit *m_projectField = nullptr, *m_episodeField = nullptr, *m_sequenceField = nullptr,
            *m_sceneField = nullptr, *m_subFolderNameField = nullptr;
  QCheckBox *m_subFolderCB = nullptr, *m_autoSubNameCB = nullptr,
            *m_createSceneInFolderCB = nullptr;
  QComboBox *m_subNameFormatCombo = nullptr;

protected:
  void showEvent(QShowEvent *event) override;

public slots:
  void updateSubFolderName();
  void onOkPressed();
  void onAutoSubNameCBClicked(bool on);
  void onShowPopupOnLaunchCBClicked(bool on);
  void onCreateSceneInFolderCBClicked(bool on);
  void onSetAsDefaultBtnPressed();

private:
  void createSceneInFolder();
};
