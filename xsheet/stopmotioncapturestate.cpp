#include "stopmotioncapturestate.h"

namespace {
StopMotionCaptureState::Provider captureStateProvider = nullptr;
}  // namespace

void StopMotionCaptureState::setProvider(Provider provider) { captureStateProvider = provider; }

StopMotionCaptureState *StopMotionCaptureState::current() {
  return captureStateProvider ? captureStateProvider() : nullptr;
}
