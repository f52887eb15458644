#include "stopmotioncontroller.h"

#include "doublefield.h"
#include "filefield.h"
#include "formatsettingspopups.h"
#include "framenumberlineedit.h"
#include "intfield.h"
#include "intlineedit.h"
#include "kravoscene.h"
#include "levelnamelineedit.h"
#include "preferences.h"
#include "stopmotion.h"
#include "tapp.h"
#include "tframehandle.h"
#include "tiio.h"
#include "tproperty.h"
#include "toutputproperties.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "webcam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

void StopMotionController::onPlaceOnXSheetChanged(int state) {
  m_stopMotion->setPlaceOnXSheet(state != 0);
}
void StopMotionController::onPlaceOnXSheetSignal(bool on) { m_placeOnXSheetCB->setChecked(on); }

void StopMotionController::onUseDirectShowChanged(int state) {
  m_stopMotion->m_webcam->setUseDirectShow(state);
}
void StopMotionController::onUseDirectShowSignal(bool on) { m_directShowCB->setChecked(on); }

void StopMotionController::onUseMjpgChanged(int state) {
  m_stopMotion->m_webcam->setUseMjpg(state != 0);
}
void StopMotionController::onUseMjpgSignal(bool on) { m_useMjpgCB->setChecked(on); }

void StopMotionController::onUseNumpadChanged(int state) {
  m_stopMotion->setUseNumpadShortcuts(state != 0);
}
void StopMotionController::onUseNumpadSignal(bool on) { m_useNumpadCB->setChecked(on); }

void StopMotionController::onDrawBeneathChanged(int state) {
  m_stopMotion->setDrawBeneathLevels(state != 0);
}
void StopMotionController::onDrawBeneathSignal(bool on) { m_drawBeneathCB->setChecked(on); }

void StopMotionController::onLiveViewOnAllFramesChanged(int state) {
  m_stopMotion->setAlwaysLiveView(state > 0);
}
void StopMotionController::onLiveViewOnAllFramesSignal(bool on) {
  m_liveViewOnAllFramesCB->setChecked(on);
}

void StopMotionController::onPlaySoundToggled(bool on) { m_stopMotion->setPlayCaptureSound(on); }
void StopMotionController::onPlayCaptureSignal(bool on) { m_playSound->setChecked(on); }

// The engine keeps times in tenths of a second; the fields show seconds.
void StopMotionController::onCaptureReviewFldEdited() {
  m_stopMotion->setReviewTimeDSec(int(m_postCaptureReviewFld->getValue() * 10));
}
void StopMotionController::onCaptureReviewSliderChanged(bool) { onCaptureReviewFldEdited(); }
void StopMotionController::onReviewTimeChangedSignal(int tenths) {
  m_postCaptureReviewFld->setValue(tenths / 10.0);
}

void StopMotionController::onOnionOpacityFldEdited() {
  const float percent = float(m_onionOpacityFld->getValue());
  m_stopMotion->setOpacity(int(percent * 255.0f / 100.0f));
}
void StopMotionController::onOnionOpacitySliderChanged(bool) { onOnionOpacityFldEdited(); }
// The percent sent is truncated to 0-255, so the way back rounds: a
// truncated echo would show 49 for the 50 just set, and a later edit would
// send 124.
void StopMotionController::onOpacityChanged(int opacity) {
  const QSignalBlocker blocker(m_onionOpacityFld);
  m_onionOpacityFld->setValue(int(std::lround(opacity * 100 / 255.0)));
}

void StopMotionController::onSubsamplingFldEdited() {
  m_stopMotion->setSubsamplingValue(m_subsamplingFld->getValue());
  m_stopMotion->setSubsampling();
}
void StopMotionController::onSubsamplingSliderChanged(bool) { onSubsamplingFldEdited(); }
// Below 1 the capture level is not a raster level of the scene: nothing to
// subsample.
void StopMotionController::onSubsamplingChanged(int subsampling) {
  m_subsamplingFld->setValue(std::max(1, subsampling));
  m_subsamplingFld->setEnabled(subsampling >= 1);
}

void StopMotionController::onIntervalSliderValueChanged(bool) {
  m_stopMotion->setIntervalDSec(int(m_timerIntervalFld->getValue() * 10));
}
void StopMotionController::onIntervalAmountChanged(int tenths) {
  const QSignalBlocker blocker(m_timerIntervalFld);
  m_timerIntervalFld->setValue(tenths / 10.0);
}

void StopMotionController::onLevelNameEdited() {
  m_stopMotion->updateLevelNameAndFrame(m_levelNameEdit->text().toStdWString());
}
void StopMotionController::onNextName() { m_stopMotion->nextName(); }
void StopMotionController::onPreviousName() { m_stopMotion->previousName(); }
void StopMotionController::onNextNewLevel() { m_stopMotion->setToNextNewLevel(); }
void StopMotionController::onNextFrame() { m_stopMotion->nextFrame(); }
void StopMotionController::onPreviousFrame() { m_stopMotion->previousFrame(); }
// Capture goes on after the last frame the level holds.
void StopMotionController::onLastFrame() {
  m_stopMotion->updateLevelNameAndFrame(m_levelNameEdit->text().toStdWString());
}

// Frames are numbered from 1; a text that names no such frame goes back to
// the engine's frame.
void StopMotionController::onFrameNumberChanged() {
  const int number = m_frameNumberEdit->getValue().getNumber();
  if (number < 1) {
    onFrameNumberChanged(m_stopMotion->m_frameNumber);
    return;
  }
  m_stopMotion->setFrameNumber(number);
}
void StopMotionController::onFrameNumberChanged(int frameNumber) {
  m_frameNumberEdit->setValue(TFrameId(frameNumber, QString(), 4, '.'));
  // The engine goes back no further than the first frame: 1, or 10 with letters.
  const bool first =
      frameNumber <= 1 ||
      (frameNumber == 10 && Preferences::instance()->isShowFrameNumberWithLettersEnabled());
  m_previousFrameButton->setEnabled(!first);
}

void StopMotionController::onXSheetFrameNumberChanged() {
  m_stopMotion->setXSheetFrameNumber(m_xSheetFrameNumberEdit->getValue());
}
void StopMotionController::onXSheetFrameNumberChanged(int row) {
  m_xSheetFrameNumberEdit->setValue(row);
}
void StopMotionController::onNextXSheetFrame() {
  m_stopMotion->setXSheetFrameNumber(m_stopMotion->m_xSheetFrameNumber + 1);
}
// Rows are 1-based: at the first row there is nowhere to go back to.
void StopMotionController::onPreviousXSheetFrame() {
  const int row = std::max(1, m_stopMotion->m_xSheetFrameNumber - 1);
  if (row != m_stopMotion->m_xSheetFrameNumber) m_stopMotion->setXSheetFrameNumber(row);
}
void StopMotionController::setToCurrentXSheetFrame() {
  const int frame = TApp::instance()->getCurrentFrame()->getFrame();
  m_stopMotion->setXSheetFrameNumber(std::max(0, frame) + 1);
}

void StopMotionController::onCaptureFramesChanged(int index) {
  if (index >= 0) m_stopMotion->setCaptureNumberOfFrames(index + 1);
}
void StopMotionController::onCaptureNumberOfFramesChanged(int count) {
  m_captureFramesCombo->setCurrentIndex(count - 1);
}

void StopMotionController::onFileTypeActivated() {
  m_stopMotion->setFileType(m_fileTypeCombo->currentText());
}
void StopMotionController::onFileTypeChanged(QString type) {
  m_fileTypeCombo->setCurrentText(type);
}

void StopMotionController::onSaveInPathEdited() {
  m_stopMotion->setFilePath(m_saveInFileFld->getPath());
}
void StopMotionController::onFilePathChanged(QString path) { m_saveInFileFld->setPath(path); }

void StopMotionController::onFileFormatOptionButtonPressed() {
  if (m_fileTypeCombo->currentIndex() == 0) return;
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  if (!scene) return;
  const std::string format = m_fileTypeCombo->currentText().toStdString();
  TOutputProperties *output = scene->getProperties()->getPreviewProperties();
  // A scene that never set this format's options holds none yet: the
  // writer's defaults give the dialog something to show and edit.
  if (output->getFileFormatProperties(format)->getPropertyCount() == 0)
    if (TPropertyGroup *defaults = Tiio::makeWriterProperties(format))
      output->setFileFormatProperties(format, defaults);
  openFormatSettingsPopup(this, format, output->getFileFormatProperties(format), nullptr, true,
                          TFilePath());
}

void StopMotionController::onLevelNameChanged(QString name) {
  m_levelNameEdit->setText(name);
  onRefreshTests();
}

void StopMotionController::onFrameInfoTextChanged(QString text) {
  m_frameInfoLabel->setText(text);
  m_frameInfoLabel->setStyleSheet(QString("QLabel{color: %1;}").arg(m_stopMotion->m_infoColorName) +
                                  QString(42, QLatin1Char(' ')) +
                                  "QLabel QWidget{ color: black;}");
  m_frameInfoLabel->setToolTip(m_stopMotion->m_frameInfoToolTip);
}

void StopMotionController::onLiveViewToggleClicked() { m_stopMotion->toggleLiveView(); }
void StopMotionController::onLiveViewChanged(bool on) {
  m_toggleLiveViewButton->setText(on ? tr("Stop Live View") : tr("Start Live View"));
}

void StopMotionController::onAlwaysUseLiveViewImagesButtonClicked() {
  m_stopMotion->toggleAlwaysUseLiveViewImages();
}
void StopMotionController::onAlwaysUseLiveViewImagesToggled(bool on) {
  const QSignalBlocker blocker(m_alwaysUseLiveViewImagesButton);
  m_alwaysUseLiveViewImagesButton->setChecked(on);
}

void StopMotionController::onCaptureButtonClicked(bool on) {
  if (!m_timerCB->isChecked()) {
    m_stopMotion->captureImage();
    return;
  }
  if (on)
    m_stopMotion->startInterval();
  else
    m_stopMotion->stopInterval();
}

void StopMotionController::onIntervalTimerCBToggled(bool on) {
  m_stopMotion->toggleInterval(on);
}
void StopMotionController::onIntervalToggled(bool on) {
  {
    const QSignalBlocker blocker(m_timerCB);
    m_timerCB->setChecked(on);
  }
  m_captureButton->setCheckable(on);
  m_captureButton->setText(on ? tr("Start Capturing") : tr("Capture"));
}
void StopMotionController::onIntervalStarted() {
  m_captureButton->setText(tr("Stop Capturing"));
  m_timerCB->setEnabled(false);
  m_timerIntervalFld->setEnabled(false);
  const QSignalBlocker blocker(m_captureButton);
  m_captureButton->setChecked(true);
}
void StopMotionController::onIntervalStopped() {
  m_captureButton->setText(tr("Start Capturing"));
  m_timerCB->setEnabled(true);
  m_timerIntervalFld->setEnabled(true);
  const QSignalBlocker blocker(m_captureButton);
  m_captureButton->setChecked(false);
}

// The engine's own handler ran first: with live view closed it has already
// refused the capture, and the time lapse stops here too.
void StopMotionController::onIntervalCaptureTimerTimeout() {
  if (m_stopMotion->m_liveViewStatus == StopMotion::LiveViewClosed) onCaptureButtonClicked(false);
}
// Whole seconds left, counting down to 1; 0 while a capture is under way.
void StopMotionController::onIntervalCountDownTimeout() {
  QTimer *interval = m_stopMotion->m_intervalTimer;
  m_captureButton->setText(
      interval->isActive() ? QString::number(interval->remainingTime() / 1000 + 1) : "0");
}

void StopMotionController::onCaptureStarted() { updateCaptureButton(true); }
void StopMotionController::onCaptureComplete() { updateCaptureButton(false); }

// A running time lapse must stay stoppable while its captures are taken.
void StopMotionController::updateCaptureButton(bool captureStarted) {
  m_captureButton->setEnabled(!captureStarted || m_captureButton->isCheckable());
  m_settingsTakeTestButton->setEnabled(!captureStarted);
}
