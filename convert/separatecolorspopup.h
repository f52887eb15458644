#pragma once

// The Separate Colors dialog: splits scanned colour line drawings into one
// level per pen colour, with a preview of one frame and settings files kept
// beside the drawings.

#include "dialogs.h"
#include "separationsettings.h"
#include "tfilepath.h"

#include <QWidget>

#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QImage;

namespace ImageUtils {
class FrameTaskNotifier;
}
namespace RkGui {
class ColorField;
class DoubleField;
class FileField;
class IntField;
class IntLineEdit;
class ProgressDialog;
}  // namespace RkGui

// The preview panes: the source frame and each output beside it. All panes
// share one view, zoomed and panned together from any of them.
class SeparateSwatch final : public QWidget {
  Q_OBJECT
  TRaster32P m_rasters[5];
  bool m_showSub3 = false;
  bool m_transparentOnBlack = false;
  TPixel32 m_colors[4];
  // Raster pixels to widget pixels around each pane's centre: zoom, then
  // this offset; zoom 1 shows the main raster centred, pixel for pixel.
  double m_zoom = 1;
  QPointF m_pan;
  QPoint m_pos;
  bool m_panning = false;

public:
  explicit SeparateSwatch(QWidget *parent = nullptr);

  // The source and the main, sub 1, sub 2 (and sub 3) results.
  void setRaster(const TRaster32P &org, const TRaster32P &main, const TRaster32P &sub1,
                 const TRaster32P &sub2, const TRaster32P &sub3 = TRaster32P());
  // The pen colours; with showAlpha the panes are black behind white pens.
  void setTranspColors(const TPixel32 &main, const TPixel32 &sub1, const TPixel32 &sub2,
                       const TPixel32 &sub3, bool showAlpha);
  void showSub3Swatch(bool show);
  int paneCount() const { return m_showSub3 ? 5 : 4; }
  TRaster32P raster(int pane) const { return m_rasters[pane]; }

  // A raster shown as the screen shows it (rows from the top).
  static QImage toImage(const TRaster32P &raster);

  // The pane rectangles, in widget pixels.
  QRect paneRect(int pane) const;
  // -1 when the point lies in no pane.
  int paneAt(const QPoint &pos) const;
  double zoom() const { return m_zoom; }
  // The zoom at which the main raster fits the first pane; 0 without one.
  double fitZoom() const;
  // The main raster's pixel (rows from the top) under pos in its pane.
  QPointF imagePointAt(const QPoint &pos) const;
  // The next step of the keyboard zoom from z, in or out; z itself when
  // none is left.
  static double steppedZoom(double z, bool in);

protected:
  void paintEvent(QPaintEvent *) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void enterEvent(QEvent *event) override;

private:
  bool canNavigate() const;
  // Scales the view by factor, keeping the widget point anchor of pane put.
  void zoomAround(int pane, const QPointF &anchor, double factor);
};

class SeparateColorsPopup final : public RkGui::Dialog {
  Q_OBJECT

  ImageUtils::FrameTaskNotifier *m_notifier;
  QPushButton *m_previewBtn, *m_okBtn, *m_cancelBtn, *m_autoBtn;
  RkGui::IntLineEdit *m_fromFld, *m_toFld;
  RkGui::FileField *m_saveInFileFld;
  QComboBox *m_fileFormatCombo;
  RkGui::DoubleField *m_subColorAdjustFld, *m_borderSmoothnessFld;
  QGroupBox *m_matteGroupBox;
  RkGui::DoubleField *m_matteThreshold;
  RkGui::IntField *m_matteRadius;
  RkGui::ColorField *m_paperColorField, *m_mainColorField, *m_subColor1Field, *m_subColor2Field,
      *m_subColor3Field;
  QLabel *m_subColor3Label;
  QCheckBox *m_outMainCB, *m_outSub1CB, *m_outSub2CB, *m_outSub3CB;
  QLineEdit *m_mainSuffixEdit, *m_sub1SuffixEdit, *m_sub2SuffixEdit, *m_sub3SuffixEdit;
  RkGui::IntField *m_previewFrameField;
  QLabel *m_previewFrameLabel;
  std::vector<std::pair<TFilePath, TFrameId>> m_srcFrames;
  QPushButton *m_pickBtn, *m_showMatteBtn, *m_showAlphaBtn;
  SeparateSwatch *m_separateSwatch;
  RkGui::ProgressDialog *m_progressDialog;
  std::vector<TFilePath> m_srcFilePaths;
  QString m_lastAcceptedSaveInPath;
  bool m_isConverting = false;

public:
  SeparateColorsPopup();
  ~SeparateColorsPopup() override;

  void setFiles(const std::vector<TFilePath> &fps);
  bool isConverting() const { return m_isConverting; }

  // The values of the controls, and the reverse.
  SeparationSettings settings() const;
  void setSettings(const SeparationSettings &settings);

  const std::vector<std::pair<TFilePath, TFrameId>> &sourceFrames() const { return m_srcFrames; }
  SeparateSwatch *swatch() const { return m_separateSwatch; }
  // The progress and cancel channel of a run.
  ImageUtils::FrameTaskNotifier *notifier() const { return m_notifier; }

  // The dialog of the file browser, one for the program.
  static SeparateColorsPopup *browserInstance();

protected:
  void showEvent(QShowEvent *) override;
  void hideEvent(QHideEvent *) override;

public slots:
  void separate();
  void onSeparateFinished();
  void onPreviewBtnPressed();
  void onPreviewFrameFieldValueChanged(bool isDragging);
  void onChange(bool isDragging);
  void onToggle();
  void onColorChange(const TPixel32 &, bool isDragging);
  void onSaveSettings();
  void onLoadSettings();
  // False, with the reason shown, when the file cannot be written or read.
  bool doSaveSettings(const TFilePath &fp);
  bool doLoadSettings(const TFilePath &fp, bool loadAll);
  void onSaveInPathChanged();

private:
  // Accepts an existing folder, or asks to create a missing one; false when
  // the field went back to the last accepted folder.
  bool acceptSaveIn(const QString &path);
};
