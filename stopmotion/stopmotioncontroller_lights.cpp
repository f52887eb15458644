#include "stopmotioncontroller.h"

#include "colorfield.h"
#include "stopmotion.h"
#include "stopmotionlight.h"
#include "stopmotionserial.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

namespace StopMotionControllerLights {

void echoChecked(QCheckBox *box, bool on) {
  const QSignalBlocker blocker(box);
  box->setChecked(on);
}
void echoChecked(QGroupBox *box, bool on) {
  const QSignalBlocker blocker(box);
  box->setChecked(on);
}
void echoColor(RkGui::ColorField *field, const TPixel32 &color) {
  const QSignalBlocker blocker(field);
  field->setColor(color);
}
// A screen showing the scene frame has no use for its colour.
void echoShowScene(QCheckBox *box, RkGui::ColorField *field, bool on) {
  echoChecked(box, on);
  field->setEnabled(!on);
}

}  // namespace StopMotionControllerLights

using namespace StopMotionControllerLights;

void StopMotionController::onBlackScreenForCaptureChanged(int state) {
  m_stopMotion->m_light->setBlackCapture(state != 0);
}
void StopMotionController::onBlackCaptureSignal(bool on) {
  echoChecked(m_blackScreenForCapture, on);
  updateLightsEnabled();
}

void StopMotionController::onScreen1OverlayToggled(bool on) {
  m_stopMotion->m_light->setScreen1UseOverlay(on);
}
void StopMotionController::onScreen2OverlayToggled(bool on) {
  m_stopMotion->m_light->setScreen2UseOverlay(on);
}
void StopMotionController::onScreen3OverlayToggled(bool on) {
  m_stopMotion->m_light->setScreen3UseOverlay(on);
}
void StopMotionController::onScreen1OverlayChanged(bool on) {
  echoChecked(m_screen1Box, on);
  updateLightsEnabled();
}
void StopMotionController::onScreen2OverlayChanged(bool on) {
  echoChecked(m_screen2Box, on);
  updateLightsEnabled();
}
void StopMotionController::onScreen3OverlayChanged(bool on) {
  echoChecked(m_screen3Box, on);
  updateLightsEnabled();
}

// Dragging included: the light follows the colour as it is picked.
void StopMotionController::setScreen1Color(const TPixel32 &color, bool) {
  m_stopMotion->m_light->setScreen1Color(color);
}
void StopMotionController::setScreen2Color(const TPixel32 &color, bool) {
  m_stopMotion->m_light->setScreen2Color(color);
}
void StopMotionController::setScreen3Color(const TPixel32 &color, bool) {
  m_stopMotion->m_light->setScreen3Color(color);
}
void StopMotionController::onScreen1ColorChanged(TPixel32 color) {
  echoColor(m_screen1ColorFld, color);
}
void StopMotionController::onScreen2ColorChanged(TPixel32 color) {
  echoColor(m_screen2ColorFld, color);
}
void StopMotionController::onScreen3ColorChanged(TPixel32 color) {
  echoColor(m_screen3ColorFld, color);
}

void StopMotionController::onShowScene1Toggled(bool on) {
  m_stopMotion->m_light->setShowSceneOn1(on);
}
void StopMotionController::onShowScene2Toggled(bool on) {
  m_stopMotion->m_light->setShowSceneOn2(on);
}
void StopMotionController::onShowScene3Toggled(bool on) {
  m_stopMotion->m_light->setShowSceneOn3(on);
}
void StopMotionController::onShowSceneOn1Changed(bool on) {
  echoShowScene(m_showScene1, m_screen1ColorFld, on);
}
void StopMotionController::onShowSceneOn2Changed(bool on) {
  echoShowScene(m_showScene2, m_screen2ColorFld, on);
}
void StopMotionController::onShowSceneOn3Changed(bool on) {
  echoShowScene(m_showScene3, m_screen3ColorFld, on);
}

// Pressing again within the test restarts its time.
void StopMotionController::onTestLightsPressed() {
  m_stopMotion->m_light->showOverlays();
  m_lightTestTimer->start(2000);
}
void StopMotionController::onTestLightsTimeout() { m_stopMotion->m_light->hideOverlays(); }

void StopMotionController::serialPortChanged(int) {
  m_stopMotion->m_serial->setSerialPort(m_controlDeviceCombo->currentText());
}

// Blackout covers every screen, so the per-screen settings do not apply.
void StopMotionController::updateLightsEnabled() {
  const bool blackout = m_blackScreenForCapture->isChecked();
  m_screen1Box->setEnabled(!blackout);
  m_screen2Box->setEnabled(!blackout);
  m_screen3Box->setEnabled(!blackout);
  m_testLightsButton->setEnabled(blackout || m_screen1Box->isChecked() ||
                                 m_screen2Box->isChecked() || m_screen3Box->isChecked());
}
