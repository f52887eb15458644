#include "stopmotioncontroller.h"

void StopMotionController::refreshCameraListCalled() {}
void StopMotionController::refreshCameraList(QString) {}
void StopMotionController::onCameraListComboActivated(int) {}
void StopMotionController::onCameraIndexChanged(int) {}
void StopMotionController::onNewCameraSelected(int) {}
void StopMotionController::onUpdateStopMotionControls() {}
void StopMotionController::refreshMode() {}
void StopMotionController::onWebcamResolutionsChanged() {}
void StopMotionController::onNewWebcamResolutionSelected(int) {}
void StopMotionController::onResolutionComboActivated(const QString &) {}
void StopMotionController::onWebcamAutofocusToggled(bool) {}
void StopMotionController::onWebcamFocusSliderChanged(int) {}
void StopMotionController::onWebcamExposureSliderChanged(int) {}
void StopMotionController::onWebcamBrightnessSliderChanged(int) {}
void StopMotionController::onWebcamContrastSliderChanged(int) {}
void StopMotionController::onWebcamGainSliderChanged(int) {}
void StopMotionController::onWebcamSaturationSliderChanged(int) {}
void StopMotionController::onColorTypeComboChanged(int) {}
void StopMotionController::onUpdateHistogramCalled(cv::Mat) {}
void StopMotionController::getWebcamStatus() {}
