#pragma once

// The body of the "CleanupSettings" panel: every cleanup setting of the
// current scene in one column, written into the current parameters at once
// and committed through the cleanup settings model.

#include "cleanupparameters.h"

#include "tfilepath.h"

#include <QFrame>
#include <QList>

class CleanupCameraSettingsWidget;
class CleanupPaletteViewer;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;

namespace RkGui {
class DoubleField;
class FileField;
class IntField;
}  // namespace RkGui

// Shows the output size, resolution and folder of the current cleanup frame
// under params in the camera editor; an empty folder without a frame.
void showCleanupImageInfo(CleanupCameraSettingsWidget *widget, const CleanupParameters *params);

class CleanupSettingsPane final : public QFrame {
  Q_OBJECT

public:
  explicit CleanupSettingsPane(QWidget *parent = nullptr);
  ~CleanupSettingsPane() override;

  bool isAttached() const { return m_attached; }

public slots:
  void updateGui(bool postProcessPreviews);
  void updateGui(CleanupParameters *params, CleanupParameters *oldParams);
  void updateImageInfo();
  TFilePath getLastSelectedPath() const { return m_path; }
  void onImageSwitched();
  void onClnLoaded();
  void onRestoreSettings();
  void onGenericSettingsChange();
  void onPathChange();
  void onSharpnessChange(bool dragging);
  void onLevelSwitched();
  void onSaveSettings();

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void updateVisibility();
  // The panel (the parent) is titled after the cleanup settings file in use.
  void updatePanelTitle();

  CleanupCameraSettingsWidget *m_cameraWidget;
  QGroupBox *m_autocenterBox;
  QComboBox *m_pegHolesOm, *m_fieldGuideOm, *m_rotateOm;
  QCheckBox *m_flipX, *m_flipY;
  QComboBox *m_antialias;
  RkGui::DoubleField *m_sharpness;
  RkGui::IntField *m_despeckling;
  QLabel *m_aaValueLabel;
  RkGui::IntField *m_aaValue;
  QComboBox *m_lineProcessing;
  QLabel *m_lpNoneFormatLabel;
  QComboBox *m_lpNoneFormat;
  CleanupPaletteViewer *m_paletteViewer;
  RkGui::FileField *m_pathField;
  TFilePath m_path;
  CleanupParameters m_backupParams;
  bool m_attached = false;
  QList<QWidget *> m_lpWidgets;
};
