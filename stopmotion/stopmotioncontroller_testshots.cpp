#include "stopmotioncontroller.h"

void StopMotionController::onTakeTestButtonClicked() {}
void StopMotionController::onRefreshTests() {}
void StopMotionController::reflowTestShots() {}
void StopMotionController::clearTests() {}
