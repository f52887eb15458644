#pragma once

// The stop-motion panel: camera choice, capture target, camera settings,
// options, screen lights, test shots, calibration, live view and capture.
// It keeps no capture state: every control calls the engine (or one of its
// back-ends) and shows what the engine echoes back.
//
// The slots are spread over several source files, one per area:
// stopmotioncontroller.cpp (building, keyboard, showing and hiding),
// _camera (camera choice, webcam controls), _capture (capture target and
// capture controls), _lights (screen lights, motion control), _dslr (DSLR
// exposure, image settings, focus and zoom), _testshots (test shots) and
// _calibration (camera calibration, its files); the save-in popup's own
// file takes the slot that opens it.

#include "tfilepath.h"
#include "tpixel.h"

#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <opencv2/core.hpp>

class CameraCaptureLevelControl;
class FrameNumberLineEdit;
class LevelNameLineEdit;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSlider;
class QStackedWidget;
class QTimer;
class QToolButton;
class QVBoxLayout;
class StopMotion;
class StopMotionSaveInFolderPopup;
class TabBarContainter;

namespace RkGui {
class ColorField;
class DoubleField;
class FileField;
class IntField;
class IntLineEdit;
class TabBar;
}  // namespace RkGui

class StopMotionController final : public QWidget {
  Q_OBJECT

public:
  explicit StopMotionController(QWidget *parent = nullptr);
  ~StopMotionController() override;

  // The widgets of the calibration group of the Settings page.
  struct CalibrationUI {
    QPushButton *capBtn = nullptr, *newBtn = nullptr, *loadBtn = nullptr,
                *cancelBtn = nullptr, *exportBtn = nullptr;
    QLabel *label        = nullptr;
    QGroupBox *groupBox  = nullptr;
  };

  StopMotion *m_stopMotion = nullptr;
  QTimer *m_lightTestTimer = nullptr;

  // Test shots of the capture level, as the Tests page shows them.
  QList<QPixmap> m_testImages;
  QList<TFilePath> m_testFullResListVector;
  QList<QHBoxLayout *> m_testHBoxes;
  QList<QString> m_testTooltips;
  QVBoxLayout *m_testsOutsideLayout = nullptr, *m_testsInsideLayout = nullptr;
  int m_testsImagesPerRow = 0;

  CalibrationUI m_calibrationUI;

  RkGui::TabBar *m_tabBar = nullptr;
  QFrame *m_mainControlsPage = nullptr, *m_cameraSettingsPage = nullptr,
         *m_optionsPage = nullptr, *m_motionPage = nullptr, *m_lightPage = nullptr,
         *m_testsPage = nullptr, *m_pathsPage = nullptr;
  QFrame *m_dslrFrame = nullptr, *m_webcamFrame = nullptr, *m_commonFrame = nullptr,
         *m_noCameraFrame = nullptr;
  QStackedWidget *m_stackedChooser     = nullptr;
  TabBarContainter *m_tabBarContainer = nullptr;
  QPushButton *m_toggleLiveViewButton = nullptr, *m_setToCurrentXSheetFrameButton = nullptr,
              *m_alwaysUseLiveViewImagesButton = nullptr, *m_takeTestButton = nullptr,
              *m_settingsTakeTestButton = nullptr, *m_captureButton = nullptr,
              *m_zoomButton = nullptr, *m_fileFormatOptionButton = nullptr,
              *m_pickZoomButton = nullptr, *m_focusNearButton = nullptr,
              *m_focusFarButton = nullptr, *m_focusNear2Button = nullptr,
              *m_focusNear3Button = nullptr, *m_focusFar2Button = nullptr,
              *m_focusFar3Button = nullptr, *m_testLightsButton = nullptr;
  QHBoxLayout *m_focusAndZoomLayout = nullptr;
  QLabel *m_frameInfoLabel = nullptr, *m_cameraSettingsLabel = nullptr,
         *m_cameraModeLabel = nullptr, *m_resolutionLabel = nullptr,
         *m_cameraStatusLabel = nullptr, *m_apertureLabel = nullptr,
         *m_kelvinValueLabel = nullptr, *m_isoLabel = nullptr, *m_shutterSpeedLabel = nullptr,
         *m_webcamLabel = nullptr, *m_liveViewCompensationLabel = nullptr;
  QToolButton *m_previousLevelButton = nullptr, *m_previousFrameButton = nullptr,
              *m_previousXSheetFrameButton = nullptr;
  QSlider *m_apertureSlider = nullptr, *m_shutterSpeedSlider = nullptr, *m_isoSlider = nullptr,
          *m_kelvinSlider = nullptr, *m_webcamFocusSlider = nullptr,
          *m_webcamExposureSlider = nullptr, *m_webcamBrightnessSlider = nullptr,
          *m_webcamContrastSlider = nullptr, *m_webcamGainSlider = nullptr,
          *m_webcamSaturationSlider = nullptr, *m_liveViewCompensationSlider = nullptr,
          *m_manualFocusSlider = nullptr;
  QComboBox *m_cameraListCombo = nullptr, *m_exposureCombo = nullptr,
            *m_fileTypeCombo = nullptr, *m_whiteBalanceCombo = nullptr,
            *m_resolutionCombo = nullptr, *m_imageQualityCombo = nullptr,
            *m_imageSizeCombo = nullptr, *m_pictureStyleCombo = nullptr,
            *m_controlDeviceCombo = nullptr, *m_captureFramesCombo = nullptr,
            *m_colorTypeCombo = nullptr;
  LevelNameLineEdit *m_levelNameEdit = nullptr;
  QCheckBox *m_blackScreenForCapture = nullptr, *m_placeOnXSheetCB = nullptr,
            *m_directShowCB = nullptr, *m_liveViewOnAllFramesCB = nullptr,
            *m_useMjpgCB = nullptr, *m_useNumpadCB = nullptr, *m_drawBeneathCB = nullptr,
            *m_playSound = nullptr, *m_showScene1 = nullptr, *m_showScene2 = nullptr,
            *m_showScene3 = nullptr;
  CameraCaptureLevelControl *m_camCapLevelControl = nullptr;
  RkGui::FileField *m_saveInFileFld = nullptr;
  RkGui::IntLineEdit *m_xSheetFrameNumberEdit = nullptr;
  FrameNumberLineEdit *m_frameNumberEdit = nullptr;
  RkGui::IntField *m_onionOpacityFld = nullptr, *m_subsamplingFld = nullptr;
  RkGui::DoubleField *m_postCaptureReviewFld = nullptr;
  StopMotionSaveInFolderPopup *m_saveInFolderPopup = nullptr;
  RkGui::DoubleField *m_timerIntervalFld = nullptr;
  RkGui::ColorField *m_screen1ColorFld = nullptr, *m_screen2ColorFld = nullptr,
                    *m_screen3ColorFld = nullptr;
  QGroupBox *m_screen1Box = nullptr, *m_screen2Box = nullptr, *m_screen3Box = nullptr;
  QGroupBox *m_webcamAutoFocusGB = nullptr, *m_timerCB = nullptr;

protected:
  bool eventFilter(QObject *object, QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

  // ---- building, keyboard, showing and hiding (stopmotioncontroller.cpp)
public slots:
  void setPage(int index);
  void updateDimensions();
  void onSceneSwitched();
  // The calibration group box switched on or off.
  void onCalibrationSwitchToggled(bool on);

private:
  // The Settings page's frames for a DSLR in session, a webcam or neither;
  // without a webcam the resolution controls go too.
  void showSettingsFrames(bool dslr, bool webcam);

  // ---- camera choice and webcam controls (stopmotioncontroller_camera.cpp)
public slots:
  void refreshCameraListCalled();
  void refreshCameraList(QString activeCamera);
  void onCameraListComboActivated(int comboIndex);
  void onCameraIndexChanged(int index);
  void onNewCameraSelected(int index);
  void onUpdateStopMotionControls();
  void refreshMode();
  void onWebcamResolutionsChanged();
  void onNewWebcamResolutionSelected(int index);
  void onResolutionComboActivated(const QString &text);
  void onWebcamAutofocusToggled(bool checked);
  void onWebcamFocusSliderChanged(int value);
  void onWebcamExposureSliderChanged(int value);
  void onWebcamBrightnessSliderChanged(int value);
  void onWebcamContrastSliderChanged(int value);
  void onWebcamGainSliderChanged(int value);
  void onWebcamSaturationSliderChanged(int value);
  void onColorTypeComboChanged(int index);
  void onUpdateHistogramCalled(cv::Mat image);

private:
  void getWebcamStatus();

  // ---- capture target and capture controls (stopmotioncontroller_capture.cpp)
public slots:
  void onPlaceOnXSheetChanged(int state);
  void onPlaceOnXSheetSignal(bool on);
  void onUseDirectShowChanged(int state);
  void onUseDirectShowSignal(bool on);
  void onUseMjpgChanged(int state);
  void onUseMjpgSignal(bool on);
  void onUseNumpadChanged(int state);
  void onUseNumpadSignal(bool on);
  void onDrawBeneathChanged(int state);
  void onDrawBeneathSignal(bool on);
  void onLiveViewOnAllFramesChanged(int state);
  void onLiveViewOnAllFramesSignal(bool on);
  void onPlaySoundToggled(bool on);
  void onPlayCaptureSignal(bool on);
  void onCaptureReviewFldEdited();
  void onCaptureReviewSliderChanged(bool isDragging);
  void onReviewTimeChangedSignal(int tenths);
  void onOnionOpacityFldEdited();
  void onOnionOpacitySliderChanged(bool isDragging);
  void onOpacityChanged(int opacity);
  void onSubsamplingFldEdited();
  void onSubsamplingSliderChanged(bool isDragging);
  void onSubsamplingChanged(int subsampling);
  void onIntervalSliderValueChanged(bool isDragging);
  void onIntervalAmountChanged(int tenths);
  void onLevelNameEdited();
  void onNextName();
  void onPreviousName();
  void onNextNewLevel();
  void onNextFrame();
  void onPreviousFrame();
  void onLastFrame();
  void onFrameNumberChanged();
  void onFrameNumberChanged(int frameNumber);
  void onXSheetFrameNumberChanged();
  void onXSheetFrameNumberChanged(int row);
  void onNextXSheetFrame();
  void onPreviousXSheetFrame();
  void setToCurrentXSheetFrame();
  void onCaptureFramesChanged(int index);
  void onCaptureNumberOfFramesChanged(int count);
  void onFileTypeActivated();
  void onFileTypeChanged(QString type);
  void onSaveInPathEdited();
  void onFilePathChanged(QString path);
  void onFileFormatOptionButtonPressed();
  void onLevelNameChanged(QString name);
  void onFrameInfoTextChanged(QString text);
  void onLiveViewToggleClicked();
  void onLiveViewChanged(bool on);
  void onAlwaysUseLiveViewImagesButtonClicked();
  void onAlwaysUseLiveViewImagesToggled(bool on);
  void onCaptureButtonClicked(bool on);
  void onIntervalTimerCBToggled(bool on);
  void onIntervalToggled(bool on);
  void onIntervalStarted();
  void onIntervalStopped();
  void onIntervalCaptureTimerTimeout();
  void onIntervalCountDownTimeout();
  void onCaptureStarted();
  void onCaptureComplete();

private:
  void updateCaptureButton(bool captureStarted);

  // ---- screen lights and motion control (stopmotioncontroller_lights.cpp)
public slots:
  void onBlackScreenForCaptureChanged(int state);
  void onBlackCaptureSignal(bool on);
  void onScreen1OverlayToggled(bool on);
  void onScreen2OverlayToggled(bool on);
  void onScreen3OverlayToggled(bool on);
  void onScreen1OverlayChanged(bool on);
  void onScreen2OverlayChanged(bool on);
  void onScreen3OverlayChanged(bool on);
  void setScreen1Color(const TPixel32 &color, bool isDragging);
  void setScreen2Color(const TPixel32 &color, bool isDragging);
  void setScreen3Color(const TPixel32 &color, bool isDragging);
  void onScreen1ColorChanged(TPixel32 color);
  void onScreen2ColorChanged(TPixel32 color);
  void onScreen3ColorChanged(TPixel32 color);
  void onShowScene1Toggled(bool on);
  void onShowScene2Toggled(bool on);
  void onShowScene3Toggled(bool on);
  void onShowSceneOn1Changed(bool on);
  void onShowSceneOn2Changed(bool on);
  void onShowSceneOn3Changed(bool on);
  void onTestLightsPressed();
  void onTestLightsTimeout();
  void serialPortChanged(int index);

private:
  void updateLightsEnabled();

  // ---- the save-in folder popup (stopmotionsaveinfolderpopup.cpp)
public slots:
  void openSaveInFolderPopup();

  // ---- DSLR exposure, image settings, focus and zoom (stopmotioncontroller_dslr.cpp)
public slots:
  void onApertureChanged(int index);
  void onShutterSpeedChanged(int index);
  void onIsoChanged(int index);
  void onLiveViewCompensationChanged(int value);
  void onExposureChanged(int index);
  void onWhiteBalanceChanged(int index);
  void onColorTemperatureChanged(int index);
  void onImageQualityChanged(int index);
  void onImageSizeChanged(int index);
  void onPictureStyleChanged(int index);
  void onApertureChangedSignal(QString text);
  void onIsoChangedSignal(QString text);
  void onShutterSpeedChangedSignal(QString text);
  void onExposureChangedSignal(QString text);
  void onWhiteBalanceChangedSignal(QString text);
  void onImageQualityChangedSignal(QString text);
  void onImageSizeChangedSignal(QString text);
  void onPictureStyleChangedSignal(QString text);
  void onColorTemperatureChangedSignal(QString text);
  void onLiveViewCompensationChangedSignal(int value);
  void refreshOptionsLists();
  void refreshApertureList();
  void refreshShutterSpeedList();
  void refreshIsoList();
  void refreshExposureList();
  void refreshWhiteBalanceList();
  void refreshColorTemperatureList();
  void refreshImageQualityList();
  void refreshImageSizeList();
  void refreshPictureStyleList();
  void onZoomPressed();
  void onPickZoomPressed();
  void onFocusNear();
  void onFocusFar();
  void onFocusNear2();
  void onFocusFar2();
  void onFocusNear3();
  void onFocusFar3();
  void onManualFocusChanged(int value);
  void onFocusCheckToggled(bool on);
  void onPickFocusCheckToggled(bool on);
  void refreshManualFocusRange();

  // ---- test shots (stopmotioncontroller_testshots.cpp)
public slots:
  void onTakeTestButtonClicked();
  void onRefreshTests();
  void reflowTestShots();

private:
  void clearTests();

  // ---- camera calibration and its files (stopmotioncontroller_calibration.cpp)
public slots:
  void onCalibReadme();
  void onCalibCapBtnClicked();
  void onCalibNewBtnClicked();
  void resetCalibSettingsFromFile();
  void onCalibImageCaptured();
  void onCalibLoadBtnClicked();
  void onCalibExportBtnClicked();

private:
  void captureCalibrationRefImage(cv::Mat &image);
  QString getCurrentCalibFilePath();
};
