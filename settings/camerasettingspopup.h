#pragma once

// The camera settings dialog: the name, size, resolution, DPI and aspect
// ratio of the current xsheet's current camera. Edits are undo records;
// changed() follows each one, and each undo or redo of one.

#include "dialogs.h"

class QShowEvent;

class CameraSettingsPopup final : public RkGui::Dialog {
  Q_OBJECT

public:
  explicit CameraSettingsPopup(QWidget *parent = nullptr);
  ~CameraSettingsPopup() override;

  // Reloads the fields from the current camera.
  void updateFields();

signals:
  void changed();

protected:
  void showEvent(QShowEvent *event) override;

private:
  class Imp;
  Imp *m_imp;
};

// Binds "MI_CameraSettings" to the dialog and installs it as the output
// settings page's camera dialog; start-up calls it once. Both open the same
// dialog.
void installCameraSettingsPopup();
