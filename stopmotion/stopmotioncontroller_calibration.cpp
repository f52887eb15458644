#include "stopmotioncontroller.h"

void StopMotionController::onCalibReadme() {}
void StopMotionController::onCalibCapBtnClicked() {}
void StopMotionController::onCalibNewBtnClicked() {}
void StopMotionController::resetCalibSettingsFromFile() {}
void StopMotionController::onCalibImageCaptured() {}
void StopMotionController::onCalibLoadBtnClicked() {}
void StopMotionController::onCalibExportBtnClicked() {}
void StopMotionController::captureCalibrationRefImage(cv::Mat &) {}
QString StopMotionController::getCurrentCalibFilePath() { return {}; }
