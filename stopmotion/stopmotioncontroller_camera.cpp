#include "stopmotioncontroller.h"

#include "cameracapturelevelcontrol.h"
#include "canon.h"
#include "gphotocam.h"
#include "levelnamelineedit.h"
#include "stopmotion.h"
#include "webcam.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <algorithm>

void StopMotionController::refreshCameraListCalled() { m_stopMotion->refreshCameraList(); }

void StopMotionController::refreshCameraList(QString activeCamera) {
  // Rebuilding never switches cameras; only the user's choice does.
  m_cameraListCombo->blockSignals(true);
  m_cameraListCombo->clear();

  const QList<Webcam::Listed> webcams = Webcam::listWebcams();
  Canon *canon                        = m_stopMotion->m_canon;
  GPhotoCam *gphoto                   = m_stopMotion->m_gphotocam;
  const int canonCount                = canon->getCameraCount();
  const int gphotoCount               = gphoto->getCameraCount();

  if (webcams.isEmpty() && canonCount == 0 && gphotoCount == 0) {
    m_cameraListCombo->addItem(tr("No camera detected."));
    m_cameraSettingsLabel->setText(tr("No camera detected"));
    m_cameraModeLabel->setText("");
    m_cameraListCombo->setDisabled(true);
    m_captureButton->setDisabled(true);
    m_toggleLiveViewButton->setDisabled(true);
    m_toggleLiveViewButton->setText(tr("Start Live View"));
  } else {
    const QFontMetrics metrics(font());
    int widest = 0;
    auto addCamera = [&](const QString &text, int index) {
      m_cameraListCombo->addItem(text, index);
      widest = std::max(widest, metrics.horizontalAdvance(text));
    };
    m_cameraListCombo->addItem(tr("- Select camera -"));
    for (int i = 0; i < webcams.size(); ++i) addCamera(webcams.at(i).description, i);
    // Read without selecting: selecting would let go of a camera in session.
    for (int i = 0; i < canonCount; ++i)
      addCamera(QString::fromStdString(canon->getCameraName(i)), i);
    for (int i = 0; i < gphotoCount; ++i) addCamera(gphoto->getCameraName(i), i);
    m_cameraListCombo->setMaximumWidth(widest + 40);
    m_cameraListCombo->setEnabled(true);
    m_cameraListCombo->setCurrentIndex(0);
    m_captureButton->setEnabled(true);
    m_toggleLiveViewButton->setEnabled(true);
  }

  if (!activeCamera.isEmpty()) {
    const int at = m_cameraListCombo->findText(activeCamera);
    if (at >= 0) m_cameraListCombo->setCurrentIndex(at);
  }
  m_cameraListCombo->blockSignals(false);

  m_stopMotion->updateLevelNameAndFrame(m_levelNameEdit->text().toStdWString());
  refreshOptionsLists();
  refreshMode();
}

void StopMotionController::onCameraListComboActivated(int comboIndex) {
  const int webcamCount = Webcam::listWebcams().size();
  const int canonCount  = m_stopMotion->m_canon->getCameraCount();
  const int gphotoCount = m_stopMotion->m_gphotocam->getCameraCount();
  const int total       = webcamCount + canonCount + gphotoCount;
  // Cameras came or went since the list was built: the user refreshes it.
  if (m_cameraListCombo->count() != total + 1) return;

  CameraType type = None;
  int cameraIndex = 0;
  if (comboIndex > 0) {
    const int k = comboIndex - 1;
    cameraIndex = m_cameraListCombo->itemData(comboIndex).toInt();
    if (k < webcamCount)
      type = Web;
    else if (k < webcamCount + canonCount)
      type = CanonDSLR;
    else if (k < total)
      type = GPhoto;
  }
  m_stopMotion->changeCameras(comboIndex, type, cameraIndex);
  emit m_stopMotion->updateStopMotionControls();

  if (comboIndex > 0 && m_calibrationUI.groupBox->isChecked()) {
    m_stopMotion->m_calibration.isValid = false;
    m_calibrationUI.exportBtn->setEnabled(false);
    if (m_stopMotion->m_currentCameraType == Web) resetCalibSettingsFromFile();
  }
}

void StopMotionController::onCameraIndexChanged(int index) {
  if (index < 0 || index >= m_cameraListCombo->count()) return;
  m_cameraListCombo->setCurrentIndex(index);
  m_cameraSettingsLabel->setText(m_cameraListCombo->itemText(index));
}

void StopMotionController::onNewCameraSelected(int index) {
  onCameraIndexChanged(index);
  onUpdateStopMotionControls();
}

void StopMotionController::onUpdateStopMotionControls() {
  const CameraType type = m_stopMotion->m_currentCameraType;
  if (type == None) {
    showSettingsFrames(false, false);
    m_cameraStatusLabel->hide();
    m_cameraListCombo->setCurrentIndex(0);
    for (QPushButton *button : {m_zoomButton, m_pickZoomButton}) {
      button->setStyleSheet("border:1px solid rgba(0, 0, 0, 0);");
      button->setChecked(false);
    }
    return;
  }
  if (type == Web) {
    showSettingsFrames(false, true);
    m_resolutionCombo->show();
    m_resolutionCombo->setEnabled(true);
    m_resolutionLabel->show();
    m_cameraStatusLabel->hide();
    getWebcamStatus();
    m_webcamLabel->setText(m_cameraListCombo->currentText());
    return;
  }
  showSettingsFrames(true, false);
  m_cameraStatusLabel->show();

  // Other makers' cameras drive focus by value; Canon's by steps.
  const bool focusSlider = type == GPhoto && !m_stopMotion->m_gphotocam->isCanon();
  m_manualFocusSlider->setVisible(focusSlider);
  for (QPushButton *button : {m_focusNearButton, m_focusNear2Button, m_focusNear3Button,
                              m_focusFarButton, m_focusFar2Button, m_focusFar3Button})
    button->setVisible(!focusSlider);
}

void StopMotionController::refreshMode() {
  const CameraType type = m_stopMotion->m_currentCameraType;
  if (type == None || type == Web) {
    m_cameraModeLabel->setText("");
    m_cameraStatusLabel->hide();
    return;
  }
  m_cameraStatusLabel->show();
  QString mode, battery;
  if (type == CanonDSLR) {
    mode    = m_stopMotion->m_canon->getMode();
    battery = m_stopMotion->m_canon->getCurrentBatteryLevel();
  } else {
    mode    = m_stopMotion->m_gphotocam->getMode();
    battery = m_stopMotion->m_gphotocam->getCurrentBatteryLevel();
  }
  m_cameraModeLabel->setText(tr("Mode: ") + mode);
  m_cameraStatusLabel->setText("Mode: " + mode + " - Battery: " + battery);
}

void StopMotionController::onWebcamResolutionsChanged() {
  m_resolutionCombo->clear();
  for (const QSize &size : m_stopMotion->m_webcam->m_webcamResolutions)
    m_resolutionCombo->addItem(QString("%1 x %2").arg(size.width()).arg(size.height()));
}

void StopMotionController::onNewWebcamResolutionSelected(int index) {
  m_resolutionCombo->setCurrentIndex(index);
}

void StopMotionController::onResolutionComboActivated(const QString &text) {
  m_stopMotion->setWebcamResolution(text);
  // The calibration was measured at another size.
  m_stopMotion->m_calibration.isValid = false;
  m_calibrationUI.exportBtn->setEnabled(false);
  if (m_stopMotion->m_currentCameraType == Web) resetCalibSettingsFromFile();
}

void StopMotionController::onWebcamAutofocusToggled(bool checked) {
  m_stopMotion->m_webcam->setWebcamAutofocusStatus(!checked);
}

void StopMotionController::onWebcamFocusSliderChanged(int value) {
  // Rounded up to the slider's ticks, but never past the device's range.
  m_stopMotion->m_webcam->setWebcamFocusValue(std::min(value / 5 * 5 + 5, 255));
}

void StopMotionController::onWebcamExposureSliderChanged(int value) {
  m_stopMotion->m_webcam->setWebcamExposureValue(value);
}

void StopMotionController::onWebcamBrightnessSliderChanged(int value) {
  m_stopMotion->m_webcam->setWebcamBrightnessValue(value);
}

void StopMotionController::onWebcamContrastSliderChanged(int value) {
  m_stopMotion->m_webcam->setWebcamContrastValue(value);
}

void StopMotionController::onWebcamGainSliderChanged(int value) {
  m_stopMotion->m_webcam->setWebcamGainValue(value);
}

void StopMotionController::onWebcamSaturationSliderChanged(int value) {
  m_stopMotion->m_webcam->setWebcamSaturationValue(value);
}

void StopMotionController::onColorTypeComboChanged(int index) {
  m_camCapLevelControl->setMode(index != 2);
  m_stopMotion->m_webcam->m_colorMode = index;
}

void StopMotionController::onUpdateHistogramCalled(cv::Mat image) {
  m_camCapLevelControl->m_histogram->updateHistogram(image);
}

void StopMotionController::getWebcamStatus() {
  Webcam *webcam = m_stopMotion->m_webcam;
  // Each slider that moves sends its value back through its slot.
  m_webcamAutoFocusGB->setChecked(!webcam->getWebcamAutofocusStatus());
  m_webcamFocusSlider->setValue(webcam->getWebcamFocusValue());
  m_webcamExposureSlider->setValue(webcam->getWebcamExposureValue());
  m_webcamBrightnessSlider->setValue(webcam->getWebcamBrightnessValue());
  m_webcamContrastSlider->setValue(webcam->getWebcamContrastValue());
  m_webcamGainSlider->setValue(webcam->getWebcamGainValue());
  m_webcamSaturationSlider->setValue(webcam->getWebcamSaturationValue());
}
