#include "stopmotioncontroller.h"

void StopMotionController::onBlackScreenForCaptureChanged(int) {}
void StopMotionController::onBlackCaptureSignal(bool) {}
void StopMotionController::onScreen1OverlayToggled(bool) {}
void StopMotionController::onScreen2OverlayToggled(bool) {}
void StopMotionController::onScreen3OverlayToggled(bool) {}
void StopMotionController::onScreen1OverlayChanged(bool) {}
void StopMotionController::onScreen2OverlayChanged(bool) {}
void StopMotionController::onScreen3OverlayChanged(bool) {}
void StopMotionController::setScreen1Color(const TPixel32 &, bool) {}
void StopMotionController::setScreen2Color(const TPixel32 &, bool) {}
void StopMotionController::setScreen3Color(const TPixel32 &, bool) {}
void StopMotionController::onScreen1ColorChanged(TPixel32) {}
void StopMotionController::onScreen2ColorChanged(TPixel32) {}
void StopMotionController::onScreen3ColorChanged(TPixel32) {}
void StopMotionController::onShowScene1Toggled(bool) {}
void StopMotionController::onShowScene2Toggled(bool) {}
void StopMotionController::onShowScene3Toggled(bool) {}
void StopMotionController::onShowSceneOn1Changed(bool) {}
void StopMotionController::onShowSceneOn2Changed(bool) {}
void StopMotionController::onShowSceneOn3Changed(bool) {}
void StopMotionController::onTestLightsPressed() {}
void StopMotionController::onTestLightsTimeout() {}
void StopMotionController::serialPortChanged(int) {}
void StopMotionController::updateLightsEnabled() {}
