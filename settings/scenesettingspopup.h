#pragma once

// The Scene Settings dialog: frame rate, camera background, field guide,
// subsampling, xsheet markers, colour filters on render and the overlay
// image of the current scene. Edits apply at once and mark the scene
// modified; only the cell marks and colour filters it opens are undoable.

#include "dialogs.h"
#include "tpixel.h"

class CellMarksPopup;
class ColorFiltersPopup;
class QHideEvent;
class QShowEvent;
class TSceneProperties;

namespace RkGui {
class CheckBox;
class ColorField;
class DoubleLineEdit;
class FileField;
class IntField;
class IntLineEdit;
}  // namespace RkGui

class SceneSettingsPopup final : public RkGui::Dialog {
  Q_OBJECT

public:
  SceneSettingsPopup();

  // The current scene's properties; null without a scene.
  TSceneProperties *getProperties() const;

public slots:
  void update();

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private slots:
  void onFrameRateEditingFinished();
  void onFieldGuideSizeEditingFinished();
  void onFieldGuideAspectRatioEditingFinished();
  void onFullColorSubsampEditingFinished();
  void onWbnSubsampEditingFinished();
  void onMakerInformationChanged();
  void setBgColor(const TPixel32 &value, bool isDragging);
  void onColorFilterOnRenderChanged();
  void onEditCellMarksButtonClicked();
  void onEditColorFiltersButtonClicked();
  void onOverlayFileChanged();
  void onOverlayOpacityChanged(bool);

private:
  void notifySceneChanged(bool xsheetToo);

  RkGui::DoubleLineEdit *m_frameRateFld;
  RkGui::ColorField *m_bgColorFld;
  RkGui::IntLineEdit *m_fieldGuideFld;
  RkGui::DoubleLineEdit *m_aspectRatioFld;
  RkGui::IntLineEdit *m_fullcolorSubsamplingFld;
  RkGui::IntLineEdit *m_wbnSubsamplingFld;
  RkGui::IntLineEdit *m_markerIntervalFld;
  RkGui::IntLineEdit *m_startFrameFld;
  RkGui::CheckBox *m_colorFilterOnRenderCB;
  CellMarksPopup *m_cellMarksPopup       = nullptr;
  ColorFiltersPopup *m_colorFiltersPopup = nullptr;
  RkGui::FileField *m_overlayFile;
  RkGui::IntField *m_overlayOpacity;
};

// The stored overlay opacity (0-255) of a shown percentage and back, each
// rounded to the nearest, so that a refresh shows what was typed.
int overlayOpacityToStored(int percent);
int overlayOpacityToShown(int stored);

// Binds "MI_SceneSettings" to the dialog; start-up calls it once.
void installSceneSettingsPopup();
