#pragma once

// Where captured frames are saved: a parent folder, optionally with a new
// sub-folder named from the production's project, episode, sequence and scene.

#include "dialogs.h"

class StopMotionSaveInFolderPopup : public RkGui::Dialog {
  Q_OBJECT

public:
  explicit StopMotionSaveInFolderPopup(QWidget *parent = nullptr);

  // The folder the popup stands for, and its parent folder field.
  QString getPath();
  QString getParentPath();
};
