#pragma once

// The camera settings dialog: the name, size, resolution, DPI and aspect
// ratio of the current xsheet's current camera. Edits are undo records;
// changed() follows each one, and each undo or redo of one.

#include "dialogs.h"
#include "tstageobjectid.h"

#include <map>

class QHideEvent;
class QShowEvent;
class TCamera;
class TStageObject;

class CameraSettingsPopup final : public RkGui::Dialog {
  Q_OBJECT

public:
  explicit CameraSettingsPopup(QWidget *parent = nullptr);
  ~CameraSettingsPopup() override;

  // The dialog of the stage object, made on first ask and deleted when
  // hidden; it edits that camera, or the current one for another object.
  static CameraSettingsPopup *createPopup(const TStageObjectId &id);

  // The camera edited: the bound one, else the xsheet's current camera;
  // null when there is none.
  TStageObject *getCameraObject() const;
  TCamera *getCamera() const;
  TStageObjectId getCameraId() const { return m_cameraId; }

  // Reloads the fields from the camera.
  void updateFields();

signals:
  void changed();

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  static std::map<TStageObjectId, CameraSettingsPopup *> &stagePopups();

  class Imp;
  Imp *m_imp;
  // NoneId: the current camera.
  TStageObjectId m_cameraId = TStageObjectId::NoneId;
};

// Binds "MI_CameraSettings" to the dialog and installs it as the output
// settings page's camera dialog, both opening the same dialog; binds
// "MI_CameraStage" to the dialog of the current stage object. Start-up calls
// it once.
void installCameraSettingsPopup();
