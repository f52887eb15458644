#pragma once

// A tabbed editor of the current cleanup settings ("Cleanup", "Processing",
// "Camera") with a before/after swatch of the current frame. It edits
// through the cleanup settings model, as the Cleanup Settings panel does.

#include "cleanupparameters.h"

#include "cleanupcamerasettingswidget.h"

#include "tfilepath.h"

#include <QFrame>
#include <QWidget>

class CleanupPaletteViewer;
class CleanupSwatch;
class QAction;
class QComboBox;
class QLabel;

namespace RkGui {
class CheckBox;
class DoubleField;
class FileField;
class IntField;
class Separator;
}  // namespace RkGui

class CleanupTab final : public QFrame {
  Q_OBJECT

public:
  explicit CleanupTab(QWidget *parent = nullptr);

  void updateGui(CleanupParameters *params, CleanupParameters *oldParams);
  static QString pathString(const TFilePath &path, bool lpNone);

public slots:
  void onGenericSettingsChange();
  void onPathChange();

private:
  RkGui::CheckBox *m_autoCenter, *m_flipX, *m_flipY;
  QComboBox *m_pegHolesOm, *m_fieldGuideOm, *m_rotateOm;
  RkGui::FileField *m_pathField;
  TFilePath m_path;
};

class ProcessingTab final : public QFrame {
  Q_OBJECT

public:
  explicit ProcessingTab(QWidget *parent = nullptr);

  void updateGui(CleanupParameters *params, CleanupParameters *oldParams);

public slots:
  void onGenericSettingsChange();
  void onSharpnessChange(bool dragging);

private:
  void updateVisibility();

  CleanupPaletteViewer *m_paletteViewer;
  QComboBox *m_lineProcessing;
  QLabel *m_antialiasLabel;
  QComboBox *m_antialias;
  QLabel *m_sharpLabel;
  RkGui::DoubleField *m_sharpness;
  QLabel *m_despeckLabel;
  RkGui::IntField *m_despeckling;
  QLabel *m_aaValueLabel;
  RkGui::IntField *m_aaValue;
  QLabel *m_autoadjustLabel;
  QComboBox *m_autoadjustOm;
  RkGui::Separator *m_paletteSep;
  QWidget *m_settingsFrame;
};

class CameraTab final : public CleanupCameraSettingsWidget {
  Q_OBJECT

public:
  explicit CameraTab(QWidget *parent = nullptr);

  void updateGui(CleanupParameters *params, CleanupParameters *oldParams);
  void updateImageInfo();

public slots:
  void onLevelSwitched();
  void onGenericSettingsChange();
};

class CleanupSettings final : public QWidget {
  Q_OBJECT

public:
  explicit CleanupSettings(QWidget *parent = nullptr);
  ~CleanupSettings() override;

  bool isAttached() const { return m_attached; }

  // The title follows the ".cln" file in use; QWidget's windowTitleChanged
  // tells of each change.
public slots:
  void updateGui(bool needsPostProcess);
  void enableSwatch(bool enable);
  void enableOpacityCheck(bool enable);
  void onImageSwitched();
  void onPreviewDataChanged();
  void postProcess();
  void onClnLoaded();
  void onRestoreSceneSettings();

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void connectModel(bool on);

  CleanupTab *m_cleanupTab;
  ProcessingTab *m_processingTab;
  CameraTab *m_cameraTab;
  CleanupSwatch *m_swatch;
  QAction *m_swatchAct;
  QAction *m_opacityAct;
  CleanupParameters m_backupParams;
  bool m_attached = false;
  // Whether this popup holds the model as a previewer.
  bool m_previewing = false;
};
