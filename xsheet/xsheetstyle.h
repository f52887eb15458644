#pragma once

// The style-sheet properties of the xsheet viewer: the application's style
// sheet sets them by name (qproperty-...), every section paints with them.
// A colour stays invalid and a picture name empty until the sheet sets it.

#include <QColor>
#include <QFrame>
#include <QString>

class XsheetStyle : public QFrame {
  Q_OBJECT

  // Backgrounds and lines
  Q_PROPERTY(QColor LightLightBGColor READ getLightLightBGColor WRITE setLightLightBGColor)
  Q_PROPERTY(QColor LightBGColor READ getLightBGColor WRITE setLightBGColor)
  Q_PROPERTY(QColor BGColor READ getBGColor WRITE setBGColor)
  Q_PROPERTY(QColor DarkBGColor READ getDarkBGColor WRITE setDarkBGColor)
  Q_PROPERTY(QColor LightLineColor READ getLightLineColor WRITE setLightLineColor)
  Q_PROPERTY(QColor DarkLineColor READ getDarkLineColor WRITE setDarkLineColor)
  Q_PROPERTY(QColor ColumnIconLineColor READ getColumnIconLineColor WRITE setColumnIconLineColor)
  Q_PROPERTY(
      QColor TimelineIconLineColor READ getTimelineIconLineColor WRITE setTimelineIconLineColor)
  Q_PROPERTY(QColor CurrentRowBgColor READ getCurrentRowBgColor WRITE setCurrentRowBgColor)
  Q_PROPERTY(QColor MarkerLineColor READ getMarkerLineColor WRITE setMarkerLineColor)
  Q_PROPERTY(QColor SecMarkerLineColor READ getSecMarkerLineColor WRITE setSecMarkerLineColor)
  Q_PROPERTY(QColor SelectedMarkerLineColor READ getSelectedMarkerLineColor WRITE
                 setSelectedMarkerLineColor)
  Q_PROPERTY(QColor VerticalLineColor READ getVerticalLineColor WRITE setVerticalLineColor)
  Q_PROPERTY(
      QColor VerticalLineHeadColor READ getVerticalLineHeadColor WRITE setVerticalLineHeadColor)

public:
  explicit XsheetStyle(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags())
      : QFrame(parent, flags) {}

  QColor getLightLightBGColor() const { return m_lightLightBGColor; }
  void setLightLightBGColor(const QColor &c) { m_lightLightBGColor = c; }
  QColor getLightBGColor() const { return m_lightBGColor; }
  void setLightBGColor(const QColor &c) { m_lightBGColor = c; }
  QColor getBGColor() const { return m_bgColor; }
  void setBGColor(const QColor &c) { m_bgColor = c; }
  QColor getDarkBGColor() const { return m_darkBGColor; }
  void setDarkBGColor(const QColor &c) { m_darkBGColor = c; }
  QColor getLightLineColor() const { return m_lightLineColor; }
  void setLightLineColor(const QColor &c) { m_lightLineColor = c; }
  QColor getDarkLineColor() const { return m_darkLineColor; }
  void setDarkLineColor(const QColor &c) { m_darkLineColor = c; }
  QColor getColumnIconLineColor() const { return m_columnIconLineColor; }
  void setColumnIconLineColor(const QColor &c) { m_columnIconLineColor = c; }
  QColor getTimelineIconLineColor() const { return m_timelineIconLineColor; }
  void setTimelineIconLineColor(const QColor &c) { m_timelineIconLineColor = c; }
  QColor getCurrentRowBgColor() const { return m_currentRowBgColor; }
  void setCurrentRowBgColor(const QColor &c) { m_currentRowBgColor = c; }
  QColor getMarkerLineColor() const { return m_markerLineColor; }
  void setMarkerLineColor(const QColor &c) { m_markerLineColor = c; }
  QColor getSecMarkerLineColor() const { return m_secMarkerLineColor; }
  void setSecMarkerLineColor(const QColor &c) { m_secMarkerLineColor = c; }
  QColor getSelectedMarkerLineColor() const { return m_selectedMarkerLineColor; }
  void setSelectedMarkerLineColor(const QColor &c) { m_selectedMarkerLineColor = c; }
  QColor getVerticalLineColor() const { return m_verticalLineColor; }
  void setVerticalLineColor(const QColor &c) { m_verticalLineColor = c; }
  QColor getVerticalLineHeadColor() const { return m_verticalLineHeadColor; }
  void setVerticalLineHeadColor(const QColor &c) { m_verticalLineHeadColor = c; }

private:
  QColor m_lightLightBGColor, m_lightBGColor, m_bgColor, m_darkBGColor, m_lightLineColor,
      m_darkLineColor, m_columnIconLineColor, m_timelineIconLineColor, m_currentRowBgColor,
      m_markerLineColor, m_secMarkerLineColor, m_selectedMarkerLineColor, m_verticalLineColor,
      m_verticalLineHeadColor;

  // Text, ruler, cells, column kinds, sound, heads, cameras and buttons
  Q_PROPERTY(QColor TextColor READ getTextColor WRITE setTextColor)
  Q_PROPERTY(QColor ErrorTextColor READ getErrorTextColor WRITE setErrorTextColor)
  Q_PROPERTY(QColor CurrentFrameTextColor READ getCurrentFrameTextColor WRITE setCurrentFrameTextColor)
  Q_PROPERTY(QColor SelectedTextColor READ getSelectedTextColor WRITE setSelectedTextColor)
  Q_PROPERTY(QColor FrameTextColor READ getFrameTextColor WRITE setFrameTextColor)
  Q_PROPERTY(QColor KeyframeLineColor READ getKeyframeLineColor WRITE setKeyframeLineColor)
  Q_PROPERTY(QColor PreviewFrameTextColor READ getPreviewFrameTextColor WRITE setPreviewFrameTextColor)
  Q_PROPERTY(QColor OnionSkinAreaBgColor READ getOnionSkinAreaBgColor WRITE setOnionSkinAreaBgColor)
  Q_PROPERTY(QColor FrameRangeMarkerLineColor READ getFrameRangeMarkerLineColor WRITE setFrameRangeMarkerLineColor)
  Q_PROPERTY(QColor ColumnTextColor READ getColumnTextColor WRITE setColumnTextColor)
  Q_PROPERTY(QColor HighlightColumnTextColor READ getHighlightColumnTextColor WRITE setHighlightColumnTextColor)
  Q_PROPERTY(QColor EmptyColumnHeadColor READ getEmptyColumnHeadColor WRITE setEmptyColumnHeadColor)
  Q_PROPERTY(QColor EmptyCellColor READ getEmptyCellColor WRITE setEmptyCellColor)
  Q_PROPERTY(QColor NotEmptyColumnColor READ getNotEmptyColumnColor WRITE setNotEmptyColumnColor)
  Q_PROPERTY(QColor SelectedEmptyCellColor READ getSelectedEmptyCellColor WRITE setSelectedEmptyCellColor)
  Q_PROPERTY(QColor LevelEndColor READ getLevelEndColor WRITE setLevelEndColor)
  Q_PROPERTY(QColor PlayRangeColor READ getPlayRangeColor WRITE setPlayRangeColor)
  Q_PROPERTY(QColor LevelColumnColor READ getLevelColumnColor WRITE setLevelColumnColor)
  Q_PROPERTY(QColor LevelColumnBorderColor READ getLevelColumnBorderColor WRITE setLevelColumnBorderColor)
  Q_PROPERTY(QColor SelectedLevelColumnColor READ getSelectedLevelColumnColor WRITE setSelectedLevelColumnColor)
  Q_PROPERTY(QColor VectorColumnColor READ getVectorColumnColor WRITE setVectorColumnColor)
  Q_PROPERTY(QColor VectorColumnBorderColor READ getVectorColumnBorderColor WRITE setVectorColumnBorderColor)
  Q_PROPERTY(QColor SelectedVectorColumnColor READ getSelectedVectorColumnColor WRITE setSelectedVectorColumnColor)
  Q_PROPERTY(QColor ChildColumnColor READ getChildColumnColor WRITE setChildColumnColor)
  Q_PROPERTY(QColor ChildColumnBorderColor READ getChildColumnBorderColor WRITE setChildColumnBorderColor)
  Q_PROPERTY(QColor SelectedChildColumnColor READ getSelectedChildColumnColor WRITE setSelectedChildColumnColor)
  Q_PROPERTY(QColor FullcolorColumnColor READ getFullcolorColumnColor WRITE setFullcolorColumnColor)
  Q_PROPERTY(QColor FullcolorColumnBorderColor READ getFullcolorColumnBorderColor WRITE setFullcolorColumnBorderColor)
  Q_PROPERTY(QColor SelectedFullcolorColumnColor READ getSelectedFullcolorColumnColor WRITE setSelectedFullcolorColumnColor)
  Q_PROPERTY(QColor FxColumnColor READ getFxColumnColor WRITE setFxColumnColor)
  Q_PROPERTY(QColor FxColumnBorderColor READ getFxColumnBorderColor WRITE setFxColumnBorderColor)
  Q_PROPERTY(QColor SelectedFxColumnColor READ getSelectedFxColumnColor WRITE setSelectedFxColumnColor)
  Q_PROPERTY(QColor ReferenceColumnColor READ getReferenceColumnColor WRITE setReferenceColumnColor)
  Q_PROPERTY(QColor ReferenceColumnBorderColor READ getReferenceColumnBorderColor WRITE setReferenceColumnBorderColor)
  Q_PROPERTY(QColor SelectedReferenceColumnColor READ getSelectedReferenceColumnColor WRITE setSelectedReferenceColumnColor)
  Q_PROPERTY(QColor PaletteColumnColor READ getPaletteColumnColor WRITE setPaletteColumnColor)
  Q_PROPERTY(QColor PaletteColumnBorderColor READ getPaletteColumnBorderColor WRITE setPaletteColumnBorderColor)
  Q_PROPERTY(QColor SelectedPaletteColumnColor READ getSelectedPaletteColumnColor WRITE setSelectedPaletteColumnColor)
  Q_PROPERTY(QColor MeshColumnColor READ getMeshColumnColor WRITE setMeshColumnColor)
  Q_PROPERTY(QColor MeshColumnBorderColor READ getMeshColumnBorderColor WRITE setMeshColumnBorderColor)
  Q_PROPERTY(QColor SelectedMeshColumnColor READ getSelectedMeshColumnColor WRITE setSelectedMeshColumnColor)
  Q_PROPERTY(QColor FolderColumnColor READ getFolderColumnColor WRITE setFolderColumnColor)
  Q_PROPERTY(QColor FolderColumnBorderColor READ getFolderColumnBorderColor WRITE setFolderColumnBorderColor)
  Q_PROPERTY(QColor SelectedFolderColumnColor READ getSelectedFolderColumnColor WRITE setSelectedFolderColumnColor)
  Q_PROPERTY(int ImplicitCellAlpha READ getImplicitCellAlpha WRITE setImplicitCellAlpha)
  Q_PROPERTY(QColor TableColor READ getTableColor WRITE setTableColor)
  Q_PROPERTY(QColor PegColor READ getPegColor WRITE setPegColor)
  Q_PROPERTY(QColor SoundTextColumnColor READ getSoundTextColumnColor WRITE setSoundTextColumnColor)
  Q_PROPERTY(QColor SoundTextColumnBorderColor READ getSoundTextColumnBorderColor WRITE setSoundTextColumnBorderColor)
  Q_PROPERTY(QColor SelectedSoundTextColumnColor READ getSelectedSoundTextColumnColor WRITE setSelectedSoundTextColumnColor)
  Q_PROPERTY(QColor SoundColumnColor READ getSoundColumnColor WRITE setSoundColumnColor)
  Q_PROPERTY(QColor SoundColumnBorderColor READ getSoundColumnBorderColor WRITE setSoundColumnBorderColor)
  Q_PROPERTY(QColor SelectedSoundColumnColor READ getSelectedSoundColumnColor WRITE setSelectedSoundColumnColor)
  Q_PROPERTY(QColor SoundColumnHlColor READ getSoundColumnHlColor WRITE setSoundColumnHlColor)
  Q_PROPERTY(QColor SoundColumnTrackColor READ getSoundColumnTrackColor WRITE setSoundColumnTrackColor)
  Q_PROPERTY(QColor ColumnHeadPastelizer READ getColumnHeadPastelizer WRITE setColumnHeadPastelizer)
  Q_PROPERTY(QColor SelectedColumnHead READ getSelectedColumnHead WRITE setSelectedColumnHead)
  Q_PROPERTY(QColor FoldedColumnBGColor READ getFoldedColumnBGColor WRITE setFoldedColumnBGColor)
  Q_PROPERTY(QColor FoldedColumnLineColor READ getFoldedColumnLineColor WRITE setFoldedColumnLineColor)
  Q_PROPERTY(QColor XsheetColumnNameBgColor READ getXsheetColumnNameBgColor WRITE setXsheetColumnNameBgColor)
  Q_PROPERTY(QColor XsheetDragBarHighlightColor READ getXsheetDragBarHighlightColor WRITE setXsheetDragBarHighlightColor)
  Q_PROPERTY(QColor ActiveCameraColor READ getActiveCameraColor WRITE setActiveCameraColor)
  Q_PROPERTY(QColor SelectedActiveCameraColor READ getSelectedActiveCameraColor WRITE setSelectedActiveCameraColor)
  Q_PROPERTY(QColor OtherCameraColor READ getOtherCameraColor WRITE setOtherCameraColor)
  Q_PROPERTY(QColor SelectedOtherCameraColor READ getSelectedOtherCameraColor WRITE setSelectedOtherCameraColor)
  Q_PROPERTY(QColor XsheetPreviewButtonBgOnColor READ getXsheetPreviewButtonBgOnColor WRITE setXsheetPreviewButtonBgOnColor)
  Q_PROPERTY(QString XsheetPreviewButtonOnImage READ getXsheetPreviewButtonOnImage WRITE setXsheetPreviewButtonOnImage)
  Q_PROPERTY(QColor XsheetPreviewButtonBgOffColor READ getXsheetPreviewButtonBgOffColor WRITE setXsheetPreviewButtonBgOffColor)
  Q_PROPERTY(QString XsheetPreviewButtonOffImage READ getXsheetPreviewButtonOffImage WRITE setXsheetPreviewButtonOffImage)
  Q_PROPERTY(QString XsheetUnifiedButtonTranspImage READ getXsheetUnifiedButtonTranspImage WRITE setXsheetUnifiedButtonTranspImage)
  Q_PROPERTY(QColor XsheetCamstandButtonBgOnColor READ getXsheetCamstandButtonBgOnColor WRITE setXsheetCamstandButtonBgOnColor)
  Q_PROPERTY(QString XsheetCamstandButtonOnImage READ getXsheetCamstandButtonOnImage WRITE setXsheetCamstandButtonOnImage)
  Q_PROPERTY(QString XsheetCamstandButtonTranspImage READ getXsheetCamstandButtonTranspImage WRITE setXsheetCamstandButtonTranspImage)
  Q_PROPERTY(QColor XsheetCamstandButtonBgOffColor READ getXsheetCamstandButtonBgOffColor WRITE setXsheetCamstandButtonBgOffColor)
  Q_PROPERTY(QString XsheetCamstandButtonOffImage READ getXsheetCamstandButtonOffImage WRITE setXsheetCamstandButtonOffImage)
  Q_PROPERTY(QColor XsheetLockButtonBgOnColor READ getXsheetLockButtonBgOnColor WRITE setXsheetLockButtonBgOnColor)
  Q_PROPERTY(QString XsheetLockButtonOnImage READ getXsheetLockButtonOnImage WRITE setXsheetLockButtonOnImage)
  Q_PROPERTY(QColor XsheetLockButtonBgOffColor READ getXsheetLockButtonBgOffColor WRITE setXsheetLockButtonBgOffColor)
  Q_PROPERTY(QString XsheetLockButtonOffImage READ getXsheetLockButtonOffImage WRITE setXsheetLockButtonOffImage)
  Q_PROPERTY(QColor XsheetConfigButtonBgColor READ getXsheetConfigButtonBgColor WRITE setXsheetConfigButtonBgColor)
  Q_PROPERTY(QString XsheetConfigButtonImage READ getXsheetConfigButtonImage WRITE setXsheetConfigButtonImage)
  Q_PROPERTY(QColor TimelinePreviewButtonBgOnColor READ getTimelinePreviewButtonBgOnColor WRITE setTimelinePreviewButtonBgOnColor)
  Q_PROPERTY(QString TimelinePreviewButtonOnImage READ getTimelinePreviewButtonOnImage WRITE setTimelinePreviewButtonOnImage)
  Q_PROPERTY(QColor TimelinePreviewButtonBgOffColor READ getTimelinePreviewButtonBgOffColor WRITE setTimelinePreviewButtonBgOffColor)
  Q_PROPERTY(QString TimelinePreviewButtonOffImage READ getTimelinePreviewButtonOffImage WRITE setTimelinePreviewButtonOffImage)
  Q_PROPERTY(QString TimelineUnifiedButtonTranspImage READ getTimelineUnifiedButtonTranspImage WRITE setTimelineUnifiedButtonTranspImage)
  Q_PROPERTY(QColor TimelineCamstandButtonBgOnColor READ getTimelineCamstandButtonBgOnColor WRITE setTimelineCamstandButtonBgOnColor)
  Q_PROPERTY(QString TimelineCamstandButtonOnImage READ getTimelineCamstandButtonOnImage WRITE setTimelineCamstandButtonOnImage)
  Q_PROPERTY(QString TimelineCamstandButtonTranspImage READ getTimelineCamstandButtonTranspImage WRITE setTimelineCamstandButtonTranspImage)
  Q_PROPERTY(QColor TimelineCamstandButtonBgOffColor READ getTimelineCamstandButtonBgOffColor WRITE setTimelineCamstandButtonBgOffColor)
  Q_PROPERTY(QString TimelineCamstandButtonOffImage READ getTimelineCamstandButtonOffImage WRITE setTimelineCamstandButtonOffImage)
  Q_PROPERTY(QColor TimelineLockButtonBgOnColor READ getTimelineLockButtonBgOnColor WRITE setTimelineLockButtonBgOnColor)
  Q_PROPERTY(QString TimelineLockButtonOnImage READ getTimelineLockButtonOnImage WRITE setTimelineLockButtonOnImage)
  Q_PROPERTY(QColor TimelineLockButtonBgOffColor READ getTimelineLockButtonBgOffColor WRITE setTimelineLockButtonBgOffColor)
  Q_PROPERTY(QString TimelineLockButtonOffImage READ getTimelineLockButtonOffImage WRITE setTimelineLockButtonOffImage)
  Q_PROPERTY(QColor TimelineConfigButtonBgColor READ getTimelineConfigButtonBgColor WRITE setTimelineConfigButtonBgColor)
  Q_PROPERTY(QString TimelineConfigButtonImage READ getTimelineConfigButtonImage WRITE setTimelineConfigButtonImage)
  Q_PROPERTY(QString LayerHeaderPreviewImage READ getLayerHeaderPreviewImage WRITE setLayerHeaderPreviewImage)
  Q_PROPERTY(QString LayerHeaderPreviewOverImage READ getLayerHeaderPreviewOverImage WRITE setLayerHeaderPreviewOverImage)
  Q_PROPERTY(QString LayerHeaderCamstandImage READ getLayerHeaderCamstandImage WRITE setLayerHeaderCamstandImage)
  Q_PROPERTY(QString LayerHeaderCamstandOverImage READ getLayerHeaderCamstandOverImage WRITE setLayerHeaderCamstandOverImage)
  Q_PROPERTY(QString LayerHeaderLockImage READ getLayerHeaderLockImage WRITE setLayerHeaderLockImage)
  Q_PROPERTY(QString LayerHeaderLockOverImage READ getLayerHeaderLockOverImage WRITE setLayerHeaderLockOverImage)

public:
  QColor getTextColor() const { return m_textColor; }
  void setTextColor(const QColor &value) { m_textColor = value; }
  QColor getErrorTextColor() const { return m_errorTextColor; }
  void setErrorTextColor(const QColor &value) { m_errorTextColor = value; }
  QColor getCurrentFrameTextColor() const { return m_currentFrameTextColor; }
  void setCurrentFrameTextColor(const QColor &value) { m_currentFrameTextColor = value; }
  QColor getSelectedTextColor() const { return m_selectedTextColor; }
  void setSelectedTextColor(const QColor &value) { m_selectedTextColor = value; }
  QColor getFrameTextColor() const { return m_frameTextColor; }
  void setFrameTextColor(const QColor &value) { m_frameTextColor = value; }
  QColor getKeyframeLineColor() const { return m_keyframeLineColor; }
  void setKeyframeLineColor(const QColor &value) { m_keyframeLineColor = value; }
  QColor getPreviewFrameTextColor() const { return m_previewFrameTextColor; }
  void setPreviewFrameTextColor(const QColor &value) { m_previewFrameTextColor = value; }
  QColor getOnionSkinAreaBgColor() const { return m_onionSkinAreaBgColor; }
  void setOnionSkinAreaBgColor(const QColor &value) { m_onionSkinAreaBgColor = value; }
  QColor getFrameRangeMarkerLineColor() const { return m_frameRangeMarkerLineColor; }
  void setFrameRangeMarkerLineColor(const QColor &value) { m_frameRangeMarkerLineColor = value; }
  QColor getColumnTextColor() const { return m_columnTextColor; }
  void setColumnTextColor(const QColor &value) { m_columnTextColor = value; }
  QColor getHighlightColumnTextColor() const { return m_highlightColumnTextColor; }
  void setHighlightColumnTextColor(const QColor &value) { m_highlightColumnTextColor = value; }
  QColor getEmptyColumnHeadColor() const { return m_emptyColumnHeadColor; }
  void setEmptyColumnHeadColor(const QColor &value) { m_emptyColumnHeadColor = value; }
  QColor getEmptyCellColor() const { return m_emptyCellColor; }
  void setEmptyCellColor(const QColor &value) { m_emptyCellColor = value; }
  QColor getNotEmptyColumnColor() const { return m_notEmptyColumnColor; }
  void setNotEmptyColumnColor(const QColor &value) { m_notEmptyColumnColor = value; }
  QColor getSelectedEmptyCellColor() const { return m_selectedEmptyCellColor; }
  void setSelectedEmptyCellColor(const QColor &value) { m_selectedEmptyCellColor = value; }
  QColor getLevelEndColor() const { return m_levelEndColor; }
  void setLevelEndColor(const QColor &value) { m_levelEndColor = value; }
  QColor getPlayRangeColor() const { return m_playRangeColor; }
  void setPlayRangeColor(const QColor &value) { m_playRangeColor = value; }
  QColor getLevelColumnColor() const { return m_levelColumnColor; }
  void setLevelColumnColor(const QColor &value) { m_levelColumnColor = value; }
  QColor getLevelColumnBorderColor() const { return m_levelColumnBorderColor; }
  void setLevelColumnBorderColor(const QColor &value) { m_levelColumnBorderColor = value; }
  QColor getSelectedLevelColumnColor() const { return m_selectedLevelColumnColor; }
  void setSelectedLevelColumnColor(const QColor &value) { m_selectedLevelColumnColor = value; }
  QColor getVectorColumnColor() const { return m_vectorColumnColor; }
  void setVectorColumnColor(const QColor &value) { m_vectorColumnColor = value; }
  QColor getVectorColumnBorderColor() const { return m_vectorColumnBorderColor; }
  void setVectorColumnBorderColor(const QColor &value) { m_vectorColumnBorderColor = value; }
  QColor getSelectedVectorColumnColor() const { return m_selectedVectorColumnColor; }
  void setSelectedVectorColumnColor(const QColor &value) { m_selectedVectorColumnColor = value; }
  QColor getChildColumnColor() const { return m_childColumnColor; }
  void setChildColumnColor(const QColor &value) { m_childColumnColor = value; }
  QColor getChildColumnBorderColor() const { return m_childColumnBorderColor; }
  void setChildColumnBorderColor(const QColor &value) { m_childColumnBorderColor = value; }
  QColor getSelectedChildColumnColor() const { return m_selectedChildColumnColor; }
  void setSelectedChildColumnColor(const QColor &value) { m_selectedChildColumnColor = value; }
  QColor getFullcolorColumnColor() const { return m_fullcolorColumnColor; }
  void setFullcolorColumnColor(const QColor &value) { m_fullcolorColumnColor = value; }
  QColor getFullcolorColumnBorderColor() const { return m_fullcolorColumnBorderColor; }
  void setFullcolorColumnBorderColor(const QColor &value) { m_fullcolorColumnBorderColor = value; }
  QColor getSelectedFullcolorColumnColor() const { return m_selectedFullcolorColumnColor; }
  void setSelectedFullcolorColumnColor(const QColor &value) { m_selectedFullcolorColumnColor = value; }
  QColor getFxColumnColor() const { return m_fxColumnColor; }
  void setFxColumnColor(const QColor &value) { m_fxColumnColor = value; }
  QColor getFxColumnBorderColor() const { return m_fxColumnBorderColor; }
  void setFxColumnBorderColor(const QColor &value) { m_fxColumnBorderColor = value; }
  QColor getSelectedFxColumnColor() const { return m_selectedFxColumnColor; }
  void setSelectedFxColumnColor(const QColor &value) { m_selectedFxColumnColor = value; }
  QColor getReferenceColumnColor() const { return m_referenceColumnColor; }
  void setReferenceColumnColor(const QColor &value) { m_referenceColumnColor = value; }
  QColor getReferenceColumnBorderColor() const { return m_referenceColumnBorderColor; }
  void setReferenceColumnBorderColor(const QColor &value) { m_referenceColumnBorderColor = value; }
  QColor getSelectedReferenceColumnColor() const { return m_selectedReferenceColumnColor; }
  void setSelectedReferenceColumnColor(const QColor &value) { m_selectedReferenceColumnColor = value; }
  QColor getPaletteColumnColor() const { return m_paletteColumnColor; }
  void setPaletteColumnColor(const QColor &value) { m_paletteColumnColor = value; }
  QColor getPaletteColumnBorderColor() const { return m_paletteColumnBorderColor; }
  void setPaletteColumnBorderColor(const QColor &value) { m_paletteColumnBorderColor = value; }
  QColor getSelectedPaletteColumnColor() const { return m_selectedPaletteColumnColor; }
  void setSelectedPaletteColumnColor(const QColor &value) { m_selectedPaletteColumnColor = value; }
  QColor getMeshColumnColor() const { return m_meshColumnColor; }
  void setMeshColumnColor(const QColor &value) { m_meshColumnColor = value; }
  QColor getMeshColumnBorderColor() const { return m_meshColumnBorderColor; }
  void setMeshColumnBorderColor(const QColor &value) { m_meshColumnBorderColor = value; }
  QColor getSelectedMeshColumnColor() const { return m_selectedMeshColumnColor; }
  void setSelectedMeshColumnColor(const QColor &value) { m_selectedMeshColumnColor = value; }
  QColor getFolderColumnColor() const { return m_folderColumnColor; }
  void setFolderColumnColor(const QColor &value) { m_folderColumnColor = value; }
  QColor getFolderColumnBorderColor() const { return m_folderColumnBorderColor; }
  void setFolderColumnBorderColor(const QColor &value) { m_folderColumnBorderColor = value; }
  QColor getSelectedFolderColumnColor() const { return m_selectedFolderColumnColor; }
  void setSelectedFolderColumnColor(const QColor &value) { m_selectedFolderColumnColor = value; }
  int getImplicitCellAlpha() const { return m_implicitCellAlpha; }
  void setImplicitCellAlpha(int value) { m_implicitCellAlpha = value; }
  QColor getTableColor() const { return m_tableColor; }
  void setTableColor(const QColor &value) { m_tableColor = value; }
  QColor getPegColor() const { return m_pegColor; }
  void setPegColor(const QColor &value) { m_pegColor = value; }
  QColor getSoundTextColumnColor() const { return m_soundTextColumnColor; }
  void setSoundTextColumnColor(const QColor &value) { m_soundTextColumnColor = value; }
  QColor getSoundTextColumnBorderColor() const { return m_soundTextColumnBorderColor; }
  void setSoundTextColumnBorderColor(const QColor &value) { m_soundTextColumnBorderColor = value; }
  QColor getSelectedSoundTextColumnColor() const { return m_selectedSoundTextColumnColor; }
  void setSelectedSoundTextColumnColor(const QColor &value) { m_selectedSoundTextColumnColor = value; }
  QColor getSoundColumnColor() const { return m_soundColumnColor; }
  void setSoundColumnColor(const QColor &value) { m_soundColumnColor = value; }
  QColor getSoundColumnBorderColor() const { return m_soundColumnBorderColor; }
  void setSoundColumnBorderColor(const QColor &value) { m_soundColumnBorderColor = value; }
  QColor getSelectedSoundColumnColor() const { return m_selectedSoundColumnColor; }
  void setSelectedSoundColumnColor(const QColor &value) { m_selectedSoundColumnColor = value; }
  QColor getSoundColumnHlColor() const { return m_soundColumnHlColor; }
  void setSoundColumnHlColor(const QColor &value) { m_soundColumnHlColor = value; }
  QColor getSoundColumnTrackColor() const { return m_soundColumnTrackColor; }
  void setSoundColumnTrackColor(const QColor &value) { m_soundColumnTrackColor = value; }
  QColor getColumnHeadPastelizer() const { return m_columnHeadPastelizer; }
  void setColumnHeadPastelizer(const QColor &value) { m_columnHeadPastelizer = value; }
  QColor getSelectedColumnHead() const { return m_selectedColumnHead; }
  void setSelectedColumnHead(const QColor &value) { m_selectedColumnHead = value; }
  QColor getFoldedColumnBGColor() const { return m_foldedColumnBGColor; }
  void setFoldedColumnBGColor(const QColor &value) { m_foldedColumnBGColor = value; }
  QColor getFoldedColumnLineColor() const { return m_foldedColumnLineColor; }
  void setFoldedColumnLineColor(const QColor &value) { m_foldedColumnLineColor = value; }
  QColor getXsheetColumnNameBgColor() const { return m_xsheetColumnNameBgColor; }
  void setXsheetColumnNameBgColor(const QColor &value) { m_xsheetColumnNameBgColor = value; }
  QColor getXsheetDragBarHighlightColor() const { return m_xsheetDragBarHighlightColor; }
  void setXsheetDragBarHighlightColor(const QColor &value) { m_xsheetDragBarHighlightColor = value; }
  QColor getActiveCameraColor() const { return m_activeCameraColor; }
  void setActiveCameraColor(const QColor &value) { m_activeCameraColor = value; }
  QColor getSelectedActiveCameraColor() const { return m_selectedActiveCameraColor; }
  void setSelectedActiveCameraColor(const QColor &value) { m_selectedActiveCameraColor = value; }
  QColor getOtherCameraColor() const { return m_otherCameraColor; }
  void setOtherCameraColor(const QColor &value) { m_otherCameraColor = value; }
  QColor getSelectedOtherCameraColor() const { return m_selectedOtherCameraColor; }
  void setSelectedOtherCameraColor(const QColor &value) { m_selectedOtherCameraColor = value; }
  QColor getXsheetPreviewButtonBgOnColor() const { return m_xsheetPreviewButtonBgOnColor; }
  void setXsheetPreviewButtonBgOnColor(const QColor &value) { m_xsheetPreviewButtonBgOnColor = value; }
  QString getXsheetPreviewButtonOnImage() const { return m_xsheetPreviewButtonOnImage; }
  void setXsheetPreviewButtonOnImage(const QString &value) { m_xsheetPreviewButtonOnImage = value; }
  QColor getXsheetPreviewButtonBgOffColor() const { return m_xsheetPreviewButtonBgOffColor; }
  void setXsheetPreviewButtonBgOffColor(const QColor &value) { m_xsheetPreviewButtonBgOffColor = value; }
  QString getXsheetPreviewButtonOffImage() const { return m_xsheetPreviewButtonOffImage; }
  void setXsheetPreviewButtonOffImage(const QString &value) { m_xsheetPreviewButtonOffImage = value; }
  QString getXsheetUnifiedButtonTranspImage() const { return m_xsheetUnifiedButtonTranspImage; }
  void setXsheetUnifiedButtonTranspImage(const QString &value) { m_xsheetUnifiedButtonTranspImage = value; }
  QColor getXsheetCamstandButtonBgOnColor() const { return m_xsheetCamstandButtonBgOnColor; }
  void setXsheetCamstandButtonBgOnColor(const QColor &value) { m_xsheetCamstandButtonBgOnColor = value; }
  QString getXsheetCamstandButtonOnImage() const { return m_xsheetCamstandButtonOnImage; }
  void setXsheetCamstandButtonOnImage(const QString &value) { m_xsheetCamstandButtonOnImage = value; }
  QString getXsheetCamstandButtonTranspImage() const { return m_xsheetCamstandButtonTranspImage; }
  void setXsheetCamstandButtonTranspImage(const QString &value) { m_xsheetCamstandButtonTranspImage = value; }
  QColor getXsheetCamstandButtonBgOffColor() const { return m_xsheetCamstandButtonBgOffColor; }
  void setXsheetCamstandButtonBgOffColor(const QColor &value) { m_xsheetCamstandButtonBgOffColor = value; }
  QString getXsheetCamstandButtonOffImage() const { return m_xsheetCamstandButtonOffImage; }
  void setXsheetCamstandButtonOffImage(const QString &value) { m_xsheetCamstandButtonOffImage = value; }
  QColor getXsheetLockButtonBgOnColor() const { return m_xsheetLockButtonBgOnColor; }
  void setXsheetLockButtonBgOnColor(const QColor &value) { m_xsheetLockButtonBgOnColor = value; }
  QString getXsheetLockButtonOnImage() const { return m_xsheetLockButtonOnImage; }
  void setXsheetLockButtonOnImage(const QString &value) { m_xsheetLockButtonOnImage = value; }
  QColor getXsheetLockButtonBgOffColor() const { return m_xsheetLockButtonBgOffColor; }
  void setXsheetLockButtonBgOffColor(const QColor &value) { m_xsheetLockButtonBgOffColor = value; }
  QString getXsheetLockButtonOffImage() const { return m_xsheetLockButtonOffImage; }
  void setXsheetLockButtonOffImage(const QString &value) { m_xsheetLockButtonOffImage = value; }
  QColor getXsheetConfigButtonBgColor() const { return m_xsheetConfigButtonBgColor; }
  void setXsheetConfigButtonBgColor(const QColor &value) { m_xsheetConfigButtonBgColor = value; }
  QString getXsheetConfigButtonImage() const { return m_xsheetConfigButtonImage; }
  void setXsheetConfigButtonImage(const QString &value) { m_xsheetConfigButtonImage = value; }
  QColor getTimelinePreviewButtonBgOnColor() const { return m_timelinePreviewButtonBgOnColor; }
  void setTimelinePreviewButtonBgOnColor(const QColor &value) { m_timelinePreviewButtonBgOnColor = value; }
  QString getTimelinePreviewButtonOnImage() const { return m_timelinePreviewButtonOnImage; }
  void setTimelinePreviewButtonOnImage(const QString &value) { m_timelinePreviewButtonOnImage = value; }
  QColor getTimelinePreviewButtonBgOffColor() const { return m_timelinePreviewButtonBgOffColor; }
  void setTimelinePreviewButtonBgOffColor(const QColor &value) { m_timelinePreviewButtonBgOffColor = value; }
  QString getTimelinePreviewButtonOffImage() const { return m_timelinePreviewButtonOffImage; }
  void setTimelinePreviewButtonOffImage(const QString &value) { m_timelinePreviewButtonOffImage = value; }
  QString getTimelineUnifiedButtonTranspImage() const { return m_timelineUnifiedButtonTranspImage; }
  void setTimelineUnifiedButtonTranspImage(const QString &value) { m_timelineUnifiedButtonTranspImage = value; }
  QColor getTimelineCamstandButtonBgOnColor() const { return m_timelineCamstandButtonBgOnColor; }
  void setTimelineCamstandButtonBgOnColor(const QColor &value) { m_timelineCamstandButtonBgOnColor = value; }
  QString getTimelineCamstandButtonOnImage() const { return m_timelineCamstandButtonOnImage; }
  void setTimelineCamstandButtonOnImage(const QString &value) { m_timelineCamstandButtonOnImage = value; }
  QString getTimelineCamstandButtonTranspImage() const { return m_timelineCamstandButtonTranspImage; }
  void setTimelineCamstandButtonTranspImage(const QString &value) { m_timelineCamstandButtonTranspImage = value; }
  QColor getTimelineCamstandButtonBgOffColor() const { return m_timelineCamstandButtonBgOffColor; }
  void setTimelineCamstandButtonBgOffColor(const QColor &value) { m_timelineCamstandButtonBgOffColor = value; }
  QString getTimelineCamstandButtonOffImage() const { return m_timelineCamstandButtonOffImage; }
  void setTimelineCamstandButtonOffImage(const QString &value) { m_timelineCamstandButtonOffImage = value; }
  QColor getTimelineLockButtonBgOnColor() const { return m_timelineLockButtonBgOnColor; }
  void setTimelineLockButtonBgOnColor(const QColor &value) { m_timelineLockButtonBgOnColor = value; }
  QString getTimelineLockButtonOnImage() const { return m_timelineLockButtonOnImage; }
  void setTimelineLockButtonOnImage(const QString &value) { m_timelineLockButtonOnImage = value; }
  QColor getTimelineLockButtonBgOffColor() const { return m_timelineLockButtonBgOffColor; }
  void setTimelineLockButtonBgOffColor(const QColor &value) { m_timelineLockButtonBgOffColor = value; }
  QString getTimelineLockButtonOffImage() const { return m_timelineLockButtonOffImage; }
  void setTimelineLockButtonOffImage(const QString &value) { m_timelineLockButtonOffImage = value; }
  QColor getTimelineConfigButtonBgColor() const { return m_timelineConfigButtonBgColor; }
  void setTimelineConfigButtonBgColor(const QColor &value) { m_timelineConfigButtonBgColor = value; }
  QString getTimelineConfigButtonImage() const { return m_timelineConfigButtonImage; }
  void setTimelineConfigButtonImage(const QString &value) { m_timelineConfigButtonImage = value; }
  QString getLayerHeaderPreviewImage() const { return m_layerHeaderPreviewImage; }
  void setLayerHeaderPreviewImage(const QString &value) { m_layerHeaderPreviewImage = value; }
  QString getLayerHeaderPreviewOverImage() const { return m_layerHeaderPreviewOverImage; }
  void setLayerHeaderPreviewOverImage(const QString &value) { m_layerHeaderPreviewOverImage = value; }
  QString getLayerHeaderCamstandImage() const { return m_layerHeaderCamstandImage; }
  void setLayerHeaderCamstandImage(const QString &value) { m_layerHeaderCamstandImage = value; }
  QString getLayerHeaderCamstandOverImage() const { return m_layerHeaderCamstandOverImage; }
  void setLayerHeaderCamstandOverImage(const QString &value) { m_layerHeaderCamstandOverImage = value; }
  QString getLayerHeaderLockImage() const { return m_layerHeaderLockImage; }
  void setLayerHeaderLockImage(const QString &value) { m_layerHeaderLockImage = value; }
  QString getLayerHeaderLockOverImage() const { return m_layerHeaderLockOverImage; }
  void setLayerHeaderLockOverImage(const QString &value) { m_layerHeaderLockOverImage = value; }

private:
  QColor m_textColor;
  QColor m_errorTextColor;
  QColor m_currentFrameTextColor;
  QColor m_selectedTextColor;
  QColor m_frameTextColor;
  QColor m_keyframeLineColor;
  QColor m_previewFrameTextColor;
  QColor m_onionSkinAreaBgColor;
  QColor m_frameRangeMarkerLineColor;
  QColor m_columnTextColor;
  QColor m_highlightColumnTextColor;
  QColor m_emptyColumnHeadColor;
  QColor m_emptyCellColor;
  QColor m_notEmptyColumnColor;
  QColor m_selectedEmptyCellColor;
  QColor m_levelEndColor;
  QColor m_playRangeColor;
  QColor m_levelColumnColor;
  QColor m_levelColumnBorderColor;
  QColor m_selectedLevelColumnColor;
  QColor m_vectorColumnColor;
  QColor m_vectorColumnBorderColor;
  QColor m_selectedVectorColumnColor;
  QColor m_childColumnColor;
  QColor m_childColumnBorderColor;
  QColor m_selectedChildColumnColor;
  QColor m_fullcolorColumnColor;
  QColor m_fullcolorColumnBorderColor;
  QColor m_selectedFullcolorColumnColor;
  QColor m_fxColumnColor;
  QColor m_fxColumnBorderColor;
  QColor m_selectedFxColumnColor;
  QColor m_referenceColumnColor;
  QColor m_referenceColumnBorderColor;
  QColor m_selectedReferenceColumnColor;
  QColor m_paletteColumnColor;
  QColor m_paletteColumnBorderColor;
  QColor m_selectedPaletteColumnColor;
  QColor m_meshColumnColor;
  QColor m_meshColumnBorderColor;
  QColor m_selectedMeshColumnColor;
  QColor m_folderColumnColor;
  QColor m_folderColumnBorderColor;
  QColor m_selectedFolderColumnColor;
  int m_implicitCellAlpha = 0;
  QColor m_tableColor;
  QColor m_pegColor;
  QColor m_soundTextColumnColor;
  QColor m_soundTextColumnBorderColor;
  QColor m_selectedSoundTextColumnColor;
  QColor m_soundColumnColor;
  QColor m_soundColumnBorderColor;
  QColor m_selectedSoundColumnColor;
  QColor m_soundColumnHlColor;
  QColor m_soundColumnTrackColor;
  QColor m_columnHeadPastelizer;
  QColor m_selectedColumnHead;
  QColor m_foldedColumnBGColor;
  QColor m_foldedColumnLineColor;
  QColor m_xsheetColumnNameBgColor;
  QColor m_xsheetDragBarHighlightColor;
  QColor m_activeCameraColor;
  QColor m_selectedActiveCameraColor;
  QColor m_otherCameraColor;
  QColor m_selectedOtherCameraColor;
  QColor m_xsheetPreviewButtonBgOnColor;
  QString m_xsheetPreviewButtonOnImage;
  QColor m_xsheetPreviewButtonBgOffColor;
  QString m_xsheetPreviewButtonOffImage;
  QString m_xsheetUnifiedButtonTranspImage;
  QColor m_xsheetCamstandButtonBgOnColor;
  QString m_xsheetCamstandButtonOnImage;
  QString m_xsheetCamstandButtonTranspImage;
  QColor m_xsheetCamstandButtonBgOffColor;
  QString m_xsheetCamstandButtonOffImage;
  QColor m_xsheetLockButtonBgOnColor;
  QString m_xsheetLockButtonOnImage;
  QColor m_xsheetLockButtonBgOffColor;
  QString m_xsheetLockButtonOffImage;
  QColor m_xsheetConfigButtonBgColor;
  QString m_xsheetConfigButtonImage;
  QColor m_timelinePreviewButtonBgOnColor;
  QString m_timelinePreviewButtonOnImage;
  QColor m_timelinePreviewButtonBgOffColor;
  QString m_timelinePreviewButtonOffImage;
  QString m_timelineUnifiedButtonTranspImage;
  QColor m_timelineCamstandButtonBgOnColor;
  QString m_timelineCamstandButtonOnImage;
  QString m_timelineCamstandButtonTranspImage;
  QColor m_timelineCamstandButtonBgOffColor;
  QString m_timelineCamstandButtonOffImage;
  QColor m_timelineLockButtonBgOnColor;
  QString m_timelineLockButtonOnImage;
  QColor m_timelineLockButtonBgOffColor;
  QString m_timelineLockButtonOffImage;
  QColor m_timelineConfigButtonBgColor;
  QString m_timelineConfigButtonImage;
  QString m_layerHeaderPreviewImage;
  QString m_layerHeaderPreviewOverImage;
  QString m_layerHeaderCamstandImage;
  QString m_layerHeaderCamstandOverImage;
  QString m_layerHeaderLockImage;
  QString m_layerHeaderLockOverImage;
};

// The kinds of column-header buttons whose colours and pictures the style gives.
enum TXshButtonType {
  PREVIEW_ON_XSHBUTTON = 1,
  PREVIEW_OFF_XSHBUTTON,
  CAMSTAND_ON_XSHBUTTON,
  CAMSTAND_OFF_XSHBUTTON,
  CAMSTAND_TRANSP_XSHBUTTON,
  LOCK_ON_XSHBUTTON,
  LOCK_OFF_XSHBUTTON,
  CONFIG_XSHBUTTON,
  UNIFIED_TRANSP_XSHBUTTON
};
