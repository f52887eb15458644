#pragma once

// Convert to Vectors: the settings dialog over the scene's vectorizer
// parameters, and the run that turns the selected drawing levels into new
// vector levels, one worker thread per level, behind a progress dialog.

#include "dialogs.h"
#include "vectorizerparameters.h"

#include "tfilepath.h"
#include "tgeometry.h"
#include "timage.h"
#include "txshsimplelevel.h"

#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

class OverwriteDialog;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QMenu;
class QPushButton;
class TPalette;
class TSceneHandle;
class VectorizerSwatchArea;
class VectorizerConfiguration;

namespace RkGui {
class CheckBox;
class ColorField;
class IntField;
class MeasuredDoubleLineEdit;
class ProgressDialog;
class Separator;
}  // namespace RkGui

// Converts the frames of one drawing level into a vector level, on its own
// thread. One object serves a whole run, level after level.
class Vectorizer final : public QThread {
  Q_OBJECT

public:
  Vectorizer();
  ~Vectorizer() override;

  // GUI thread, thread stopped: picks or makes the target level. A new
  // level joins the cast only through addToCast, once its frames are written.
  void setLevel(const TXshSimpleLevelP &level);
  void setParameters(const VectorizerParameters &params) { m_params = params; }
  void setFids(const std::vector<TFrameId> &fids);

  TXshSimpleLevelP getVectorizedLevel() const { return m_vLevel; }
  // GUI thread, after the pass: puts a new target level into the current
  // scene's cast (under a free name if its own was taken meanwhile).
  void addToCast();

  bool isCanceled() const { return m_isCanceled; }

  // Converts m_fids: the frames written, or all listed when the existing
  // level is kept.
  int doVectorize();
  TVectorImageP doVectorize(TImageP image, TPalette *palette,
                            const VectorizerConfiguration &config);

public slots:
  void cancel() { m_isCanceled = true; }

signals:
  void frameName(QString name);
  void frameDone(int count);
  void partialDone(int partial, int total);
  void transmitCancel();

protected:
  void run() override;

private:
  TXshSimpleLevelP m_level;
  VectorizerParameters m_params;
  TXshSimpleLevelP m_vLevel;
  std::vector<TFrameId> m_fids;
  std::vector<TAffine> m_dpiAffines;
  std::unique_ptr<OverwriteDialog> m_dialog;
  std::atomic<bool> m_isCanceled{false};
  bool m_dialogShown = false;
  // The target was made for this pass and is not in the cast yet.
  bool m_isNewLevel = false;
};

class VectorizerPopup final : public RkGui::Dialog {
  Q_OBJECT

public:
  VectorizerPopup(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~VectorizerPopup() override;

  VectorizerParameters *getParameters() const;

  void setType(bool outline);
  void loadRanges(bool outline);
  void loadConfiguration(bool outline);
  void updateVisibility();

  // The settings file work of Save and Load Settings once a path is chosen;
  // false after an error was shown.
  bool saveParametersTo(const TFilePath &path);
  bool loadParametersFrom(const TFilePath &path);

  // The Convert button's work: false when nothing could be converted.
  bool apply();
  bool isLevelToConvert(TXshSimpleLevel *sl);

signals:
  void valuesChanged();

public slots:
  void onOk();

private slots:
  void onTypeChange(int index);
  void onFrameName(QString frameName);
  void onFrameDone(int frameCount);
  void onPartialDone(int partial, int total);
  void onFinished();
  void updateSceneSettings();
  void refreshPopup();
  void onValueEdited(bool isDrag = false);
  void onValueEdited(const TPixel32 &, bool isDrag);
  void populateVisibilityMenu();
  void visibilityToggled();
  void saveParameters();
  void loadParameters();
  void resetParameters();

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void connectValues(bool on);
  void setRowVisible(int row, bool visible);

  QComboBox *m_typeMenu;
  QPushButton *m_okBtn;
  QFrame *m_paramsWidget;
  QGridLayout *m_paramsLayout;

  QLabel *m_cThresholdLabel;
  RkGui::IntField *m_cThreshold;
  QLabel *m_cAccuracyLabel;
  RkGui::IntField *m_cAccuracy;
  QLabel *m_cDespecklingLabel;
  RkGui::IntField *m_cDespeckling;
  QLabel *m_cMaxThicknessLabel;
  RkGui::IntField *m_cMaxThickness;
  QLabel *m_cThicknessRatioLabel;
  QLabel *m_cThicknessRatioFirstLabel;
  RkGui::MeasuredDoubleLineEdit *m_cThicknessRatioFirst;
  QLabel *m_cThicknessRatioLastLabel;
  RkGui::MeasuredDoubleLineEdit *m_cThicknessRatioLast;
  RkGui::CheckBox *m_cMakeFrame;
  RkGui::CheckBox *m_cPaintFill;
  RkGui::CheckBox *m_cAlignBoundaryStrokesDirection;
  RkGui::Separator *m_cNaaSourceSeparator;
  RkGui::CheckBox *m_cNaaSource;
  QLabel *m_oDespecklingLabel;
  RkGui::IntField *m_oDespeckling;
  QLabel *m_oAccuracyLabel;
  RkGui::IntField *m_oAccuracy;
  RkGui::CheckBox *m_oPaintFill;
  RkGui::CheckBox *m_oAlignBoundaryStrokesDirection;
  RkGui::Separator *m_oCornersSeparator;
  QLabel *m_oAdherenceLabel;
  RkGui::IntField *m_oAdherence;
  QLabel *m_oAngleLabel;
  RkGui::IntField *m_oAngle;
  QLabel *m_oRelativeLabel;
  RkGui::IntField *m_oRelative;
  RkGui::Separator *m_oFullColorSeparator;
  QLabel *m_oMaxColorsLabel;
  RkGui::IntField *m_oMaxColors;
  QLabel *m_oTransparentColorLabel;
  RkGui::ColorField *m_oTransparentColor;
  RkGui::Separator *m_oWbnSeparator;
  QLabel *m_oToneThresholdLabel;
  RkGui::IntField *m_oToneThreshold;

  Vectorizer *m_vectorizer = nullptr;
  VectorizerSwatchArea *m_swatchArea;
  RkGui::ProgressDialog *m_progressDialog = nullptr;
  int m_currFrame = 0;
  TSceneHandle *m_sceneHandle;

  QMetaObject::Connection m_sceneSwitchedConnection;
};
