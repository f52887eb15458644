#pragma once

// The camera-track image: the first drawing of a raster column under a white
// veil, with the camera frame at chosen frames, the paths of its corners and
// centre over the whole scene, ticks and frame numbers; and the dialog that
// previews and writes it.

#include "exportxsheetpdf.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLineEdit;
class TFilePath;

namespace RkGui {
class ColorField;
class DoubleField;
class IntLineEdit;
}  // namespace RkGui

struct ExportCameraTrackInfo {
  int columnId = -1;  // -1: no column, nothing to render
  double bgOpacity = 1.0;
  QColor lineColor;
  bool cameraRectOnKeys = false;
  bool cameraRectOnTags = false;
  QSet<int> cameraRectFrames;  // 0-based
  bool lineTL = false, lineTR = false, lineCenter = false, lineBL = false, lineBR = false;
  int graduationInterval = 0;  // 0: no ticks
  Qt::Corner numberAt    = Qt::TopLeftCorner;
  bool numbersOnLine     = false;
  QFont font;
};

class CameraTrackPreviewPane final : public ZoomablePreviewPane {
public:
  using ZoomablePreviewPane::ZoomablePreviewPane;
};

class CameraTrackPreviewArea final : public ZoomablePreviewArea {
public:
  using ZoomablePreviewArea::ZoomablePreviewArea;
};

class GenericSaveFilePopup;

class ExportCameraTrackPopup final : public RkGui::Dialog {
  Q_OBJECT

  CameraTrackPreviewPane *m_previewPane;
  CameraTrackPreviewArea *m_previewArea;
  QComboBox *m_targetColumnCombo;
  RkGui::DoubleField *m_bgOpacityField;
  RkGui::ColorField *m_lineColorFld;
  QCheckBox *m_cameraRectOnKeysCB, *m_cameraRectOnTagsCB;
  QLineEdit *m_cameraRectFramesEdit;
  QCheckBox *m_lineTL_CB, *m_lineTR_CB, *m_lineCenter_CB, *m_lineBL_CB, *m_lineBR_CB;
  QComboBox *m_graduationIntervalCombo, *m_numberAtCombo;
  QCheckBox *m_numbersOnLineCB;
  QFontComboBox *m_fontCombo;
  RkGui::IntLineEdit *m_fontSizeEdit;

public:
  ExportCameraTrackPopup();

  // Null when the column does not start with a raster drawing.
  static QImage generateCameraTrackImg(const ExportCameraTrackInfo &info);
  // The path an export writes: an empty type becomes "tif"; a type outside
  // jpg, jpeg, bmp, png and tif is refused with a warning (empty result).
  static TFilePath checkedExportPath(const TFilePath &path);

  void getInfoFromUI(ExportCameraTrackInfo &info);
  CameraTrackPreviewPane *previewPane() const { return m_previewPane; }

protected:
  void closeEvent(QCloseEvent *event) override;
  void showEvent(QShowEvent *event) override;

public slots:
  void updatePreview();
  void onExport();

private:
  void initialize();
  void updateTargetColumnComboItems();
  void loadSettings();
  void saveSettings();
};

// 0-based sorted frames written 1-based with ranges: 0,1,2,4,6,7 -> "1-3, 5, 7, 8".
QString framesToString(const QList<int> &frames);

// Binds "MI_ExportCameraTrack" to the dialog, made on its first use.
void installExportCameraTrackPopup();
