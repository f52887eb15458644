#pragma once

// The Level Settings dialog: name, path, DPI, size and image options of the
// levels the user points at, one or many at once. Every edit is applied at
// once and recorded so that one undo restores every level it touched.

#include "dialogs.h"

#include "tgeometry.h"
#include "txshlevel.h"

#include <QMap>
#include <QString>

#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QShowEvent;
class QHideEvent;
class TSelection;

namespace RkGui {
class CheckBox;
class DoubleLineEdit;
class FileField;
class IntLineEdit;
class LineEdit;
class MeasuredDoubleLineEdit;
}  // namespace RkGui

// The kinds of the selected levels as bits; the fields are enabled by them.
namespace SelectedLevelType {
enum : unsigned {
  None            = 0x0,
  KravoRaster     = 0x1,
  NonLinearRaster = 0x2,
  Mesh            = 0x4,
  KravoVector     = 0x8,
  Palette         = 0x10,
  SubXsheet       = 0x20,
  Sound           = 0x40,
  LinearRaster    = 0x80,
  Others          = 0x100,
  MultiSelection  = 0x1000,
  HideOnPixelMode = 0x2000,
  NoSelection     = 0x4000,
  Raster          = NonLinearRaster | LinearRaster,
  SimpleLevel     = KravoRaster | NonLinearRaster | Mesh | KravoVector | LinearRaster,
  HasDPILevel     = KravoRaster | NonLinearRaster | Mesh | LinearRaster,
  AllTypes        = 0xFF
};
}  // namespace SelectedLevelType

// The settings of one level, or of several joined: texts that differ read
// "[Various]", numbers -1, check states partially checked.
struct LevelSettingsValues {
  QString name, path, scanPath, typeStr, imageDpi, imageRes;
  int dpiType     = -1;
  int softness    = -1;
  int subsampling = -1;
  TPointD dpi     = TPointD(0, 0);
  Qt::CheckState doPremulti  = Qt::Unchecked;
  Qt::CheckState whiteTransp = Qt::Unchecked;
  Qt::CheckState doAntialias = Qt::Unchecked;
  Qt::CheckState isDirty     = Qt::Unchecked;
  double width           = 0;
  double height          = 0;
  double colorSpaceGamma = -1;
};

class LevelSettingsPopup final : public RkGui::Dialog {
  Q_OBJECT

public:
  LevelSettingsPopup();

  static unsigned getType(TXshLevelP level);
  static LevelSettingsValues getValues(TXshLevelP level);
  // The levels the dialog works on, each once, in the order first met.
  const std::vector<TXshLevelP> &selectedLevels() const { return m_selectedLevels; }

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

public slots:
  void updateLevelSettings();

private slots:
  void onSelectionSwitched(TSelection *oldSelection, TSelection *newSelection);
  void onCastSelectionChanged() { updateLevelSettings(); }
  void onSceneChanged() { updateLevelSettings(); }
  void onPreferenceChanged(const QString &propertyName);

  void onNameChanged();
  void onPathChanged();
  void onScanPathChanged();
  void onDpiTypeChanged(int index);
  void onDpiFieldChanged();
  void onSquarePixelChanged(int value);
  void onWidthFieldChanged();
  void onHeightFieldChanged();
  void useCameraDpi();
  void onSubsamplingChanged();
  void onDoPremultiplyClicked();
  void onDoAntialiasClicked();
  void onAntialiasSoftnessChanged();
  void onWhiteTranspClicked();
  void onColorSpaceGammaFieldChanged();

private:
  void gatherSelectedLevels();
  void addLevel(TXshLevel *level);
  // The one selected level, or null when there are none or several.
  TXshLevel *singleLevel() const;
  void restorePathField(TXshLevel *level);
  // Sets the size of every level that bears one from a width or height.
  void applySize(bool horizontal);
  // The after-edit notifications of the DPI edits.
  void finishDpiEdit();
  // Premultiply and white as transparent exclude each other.
  void setExclusiveOption(bool premultiply);

  std::vector<TXshLevelP> m_selectedLevels;
  QMap<QWidget *, unsigned> m_activateFlags;

  RkGui::LineEdit *m_nameFld;
  RkGui::FileField *m_pathFld;
  RkGui::FileField *m_scanPathFld;
  QLabel *m_typeLabel;
  QComboBox *m_dpiTypeOm;
  RkGui::LineEdit *m_dpiFld;
  QString m_dpiShown;  // the text the refresh put in m_dpiFld
  RkGui::CheckBox *m_squarePixCB;
  RkGui::MeasuredDoubleLineEdit *m_widthFld;
  RkGui::MeasuredDoubleLineEdit *m_heightFld;
  QPushButton *m_useCameraDpiBtn;
  QLabel *m_cameraDpiLabel;
  QLabel *m_imageDpiLabel;
  QLabel *m_imageResLabel;
  RkGui::CheckBox *m_doPremultiply;
  RkGui::CheckBox *m_whiteTransp;
  RkGui::CheckBox *m_doAntialias;
  QLabel *m_softnessLabel;
  RkGui::IntLineEdit *m_antialiasSoftness;
  QLabel *m_subsamplingLabel;
  RkGui::IntLineEdit *m_subsamplingFld;
  QLabel *m_colorSpaceGammaLabel;
  RkGui::DoubleLineEdit *m_colorSpaceGammaFld;
  bool m_hideAlreadyCalled = false;
};

// Reads the DPI field's text: one number, or the horizontal and vertical DPI
// separated by a comma. False, leaving the outputs alone, for text that holds
// no usable number.
bool parseLevelDpiText(const QString &text, double &x, double &y);

// Binds "MI_LevelSettings" to the dialog; start-up calls it once.
void installLevelSettingsPopup();
