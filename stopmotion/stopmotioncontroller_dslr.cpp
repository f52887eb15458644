#include "stopmotioncontroller.h"

#include "canon.h"
#include "gphotocam.h"
#include "stopmotion.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <functional>

namespace DslrPanel {

enum Setting {
  Aperture,
  ShutterSpeed,
  Iso,
  ColorTemperature,
  Exposure,
  WhiteBalance,
  ImageQuality,
  ImageSize,
  PictureStyle
};

// What the panel uses of the active back-end for one setting. A back-end
// without the setting (or no DSLR at all) leaves every call empty: the list
// stays empty and the value "-".
struct Access {
  std::function<void()> reread;
  std::function<QStringList()> options;
  std::function<QString()> current;
  std::function<void(const QString &)> write;
  std::function<bool()> isRange;

  QStringList storedOptions() const { return options ? options() : QStringList(); }
  QString currentValue() const { return current ? current() : QString("-"); }
  bool range() const { return isRange && isRange(); }
};

// One setting of a back-end: the call that re-reads its allowed values, the
// list they fill, the current value and the setter (member functions, or
// callables taking the back-end).
template <class Camera, class Reread, class Write>
Access accessTo(Camera *c, Reread reread, QStringList Camera::*options,
                QString (Camera::*current)(), Write write) {
  Access a;
  a.reread  = [c, reread] { std::invoke(reread, c); };
  a.options = [c, options] { return c->*options; };
  a.current = [c, current] { return (c->*current)(); };
  a.write   = [c, write](const QString &v) { std::invoke(write, c, v); };
  return a;
}

// The shutter speed a user sets is the one captures use.
template <class Camera>
void setShutterSpeedForCaptures(Camera *c, const QString &speed) {
  c->setShutterSpeed(speed, true);
}

Access canonAccess(Canon *c, Setting setting) {
  switch (setting) {
  case Aperture:
    return accessTo(c, &Canon::getAvailableApertures, &Canon::m_apertureOptions,
                    &Canon::getCurrentAperture, &Canon::setAperture);
  case ShutterSpeed:
    return accessTo(c, &Canon::getAvailableShutterSpeeds, &Canon::m_shutterSpeedOptions,
                    &Canon::getCurrentShutterSpeed, &setShutterSpeedForCaptures<Canon>);
  case Iso:
    return accessTo(c, &Canon::getAvailableIso, &Canon::m_isoOptions, &Canon::getCurrentIso,
                    &Canon::setIso);
  case ColorTemperature:
    // A fixed list: nothing to ask the camera.
    return accessTo(c, [](Canon *) {}, &Canon::m_colorTempOptions,
                    &Canon::getCurrentColorTemperature, &Canon::setColorTemperature);
  case Exposure:
    return accessTo(c, &Canon::getAvailableExposureCompensations, &Canon::m_exposureOptions,
                    &Canon::getCurrentExposureCompensation, &Canon::setExposureCompensation);
  case WhiteBalance:
    return accessTo(c, &Canon::getAvailableWhiteBalances, &Canon::m_whiteBalanceOptions,
                    &Canon::getCurrentWhiteBalance, &Canon::setWhiteBalance);
  case ImageQuality:
    return accessTo(c, &Canon::getAvailableImageQualities, &Canon::m_imageQualityOptions,
                    &Canon::getCurrentImageQuality, &Canon::setImageQuality);
  case ImageSize:
    return Access();
  case PictureStyle:
    return accessTo(c, &Canon::getAvailablePictureStyles, &Canon::m_pictureStyleOptions,
                    &Canon::getCurrentPictureStyle, &Canon::setPictureStyle);
  }
  return Access();
}

Access gphotoAccess(GPhotoCam *g, Setting setting) {
  typedef GPhotoCam G;
  Access a;
  const char *GPConfigKeys::*key = nullptr;
  switch (setting) {
  case Aperture:
    key = &GPConfigKeys::apertureKey;
    a   = accessTo(g, &G::getAvailableApertures, &G::m_apertureOptions, &G::getCurrentAperture,
                   &G::setAperture);
    break;
  case ShutterSpeed:
    key = &GPConfigKeys::shutterSpeedKey;
    a   = accessTo(g, &G::getAvailableShutterSpeeds, &G::m_shutterSpeedOptions,
                   &G::getCurrentShutterSpeed, &setShutterSpeedForCaptures<G>);
    break;
  case Iso:
    key = &GPConfigKeys::isoKey;
    a   = accessTo(g, &G::getAvailableIso, &G::m_isoOptions, &G::getCurrentIso, &G::setIso);
    break;
  case ColorTemperature:
    key = &GPConfigKeys::colorTemperatureKey;
    a   = accessTo(g, &G::getAvailableColorTemperatures, &G::m_colorTempOptions,
                   &G::getCurrentColorTemperature, &G::setColorTemperature);
    break;
  case Exposure:
    key = &GPConfigKeys::exposureCompensationKey;
    a   = accessTo(g, &G::getAvailableExposureCompensations, &G::m_exposureOptions,
                   &G::getCurrentExposureCompensation, &G::setExposureCompensation);
    break;
  case WhiteBalance:
    key = &GPConfigKeys::whiteBalanceKey;
    a   = accessTo(g, &G::getAvailableWhiteBalances, &G::m_whiteBalanceOptions,
                   &G::getCurrentWhiteBalance, &G::setWhiteBalance);
    break;
  case ImageQuality:
    key = &GPConfigKeys::imageQualityKey;
    a   = accessTo(g, &G::getAvailableImageQualities, &G::m_imageQualityOptions,
                   &G::getCurrentImageQuality, &G::setImageQuality);
    break;
  case ImageSize:
    key = &GPConfigKeys::imageSizeKey;
    a   = accessTo(g, &G::getAvailableImageSizes, &G::m_imageSizeOptions,
                   &G::getCurrentImageSize, &G::setImageSize);
    break;
  case PictureStyle:
    key = &GPConfigKeys::pictureStyleKey;
    a   = accessTo(g, &G::getAvailablePictureStyles, &G::m_pictureStyleOptions,
                   &G::getCurrentPictureStyle, &G::setPictureStyle);
    break;
  }
  a.isRange = [g, key] { return g->isRange(g->m_configKeys.*key); };
  return a;
}

Access accessOf(StopMotion *sm, Setting setting) {
  switch (sm->m_currentCameraType) {
  case CanonDSLR: return canonAccess(sm->m_canon, setting);
  case GPhoto: return gphotoAccess(sm->m_gphotocam, setting);
  default: return Access();
  }
}

int decimalOrZero(const QString &text) {
  bool ok         = false;
  const int value = text.toInt(&ok);
  return ok ? value : 0;
}

// A range setting's slider runs over the setting's own values; any other
// list is walked by position.
void setSliderSpan(QSlider *slider, const QStringList &list, bool range) {
  if (range && list.size() >= 3) {
    slider->setRange(decimalOrZero(list[0]), decimalOrZero(list[1]));
    slider->setSingleStep(decimalOrZero(list[2]));
  } else {
    slider->setRange(0, qMax(0, list.size() - 1));
    slider->setSingleStep(1);
  }
}

// The last equal entry wins; a value the slider cannot show puts it at its
// minimum.
void placeSlider(QSlider *slider, const QStringList &list, const QString &value, bool range) {
  if (range) {
    bool ok         = false;
    const double at = value.toDouble(&ok);
    slider->setValue(ok ? qRound(at) : slider->minimum());
    return;
  }
  const int index = list.lastIndexOf(value);
  slider->setValue(index >= 0 ? index : slider->minimum());
}

// The value a slider's position stands for; empty when it stands for none.
QString valueAt(const QSlider *slider, const QStringList &list, bool range) {
  if (range) return QString::number(slider->value());
  const int position = slider->value();
  return position >= 0 && position < list.size() ? list[position] : QString();
}

bool isGPhotoNotByCanon(StopMotion *sm) {
  return sm->m_currentCameraType == GPhoto && !sm->m_gphotocam->isCanon();
}

const char *const focusOnStyle  = "border:1px solid rgba(0, 255, 0, 255);";
const char *const focusOffStyle = "border:1px solid rgba(0, 0, 0, 0);";

void showCheckState(QPushButton *button, bool on) {
  button->setStyleSheet(on ? focusOnStyle : focusOffStyle);
  QSignalBlocker blocker(button);
  button->setChecked(on);
}


// Refresh of a combo box: the camera's list, its current value selected, or
// one disabled "Disabled" item when the camera offers nothing.
void refreshDslrCombo(StopMotionController *panel, QComboBox *combo, Setting setting) {
  QSignalBlocker blocker(combo);
  combo->clear();
  const Access a = accessOf(panel->m_stopMotion, setting);
  QStringList list;
  QString current = "-";
  if (a.reread) {
    a.reread();
    list    = a.storedOptions();
    current = a.currentValue();
  }
  combo->addItems(list);
  const QFontMetrics metrics(panel->font());
  int widest = 0;
  for (const QString &text : list) widest = qMax(widest, metrics.horizontalAdvance(text));
  if (combo->count() > 0) {
    combo->setEnabled(true);
    const int index = combo->findText(current);
    if (index >= 0) combo->setCurrentIndex(index);
    combo->setMaximumWidth(widest + 25);
  } else {
    const QString disabled = StopMotionController::tr("Disabled");
    combo->addItem(disabled);
    combo->setEnabled(false);
    combo->setMaximumWidth(metrics.horizontalAdvance(disabled) + 25);
  }
}

void refreshDslrSlider(StopMotionController *panel, QSlider *slider, QLabel *label,
                       Setting setting, const QString &prefix, const QString &autoText) {
  QSignalBlocker blocker(slider);
  const Access a = accessOf(panel->m_stopMotion, setting);
  QStringList list;
  QString current = "-";
  if (a.reread) {
    a.reread();
    list    = a.storedOptions();
    current = a.currentValue();
  }
  if (list.isEmpty()) {
    label->setText(autoText);
    slider->setEnabled(false);
    slider->setRange(0, 0);
    return;
  }
  const bool range = a.range();
  slider->setEnabled(true);
  label->setText(prefix + current);
  setSliderSpan(slider, list, range);
  placeSlider(slider, list, current, range);
}

// Sends the value at the slider's position, then shows what the camera
// holds afterwards.
void sendDslrSlider(StopMotionController *panel, QSlider *slider, QLabel *label,
                    Setting setting, const QString &prefix, bool updateControls = true) {
  QSignalBlocker blocker(slider);
  const Access a = accessOf(panel->m_stopMotion, setting);
  if (!a.write) return;
  const QStringList list = a.storedOptions();
  const bool range       = a.range();
  const QString value    = valueAt(slider, list, range);
  if (value.isEmpty()) return;
  a.write(value);
  if (!updateControls) return;
  const QString current = a.currentValue();
  label->setText(prefix + current);
  setSliderSpan(slider, list, range);
  placeSlider(slider, list, current, range);
}

void sendDslrCombo(StopMotionController *panel, QComboBox *combo, Setting setting) {
  QSignalBlocker blocker(combo);
  const Access a = accessOf(panel->m_stopMotion, setting);
  if (a.write) a.write(combo->currentText());
}

void echoDslrCombo(StopMotionController *panel, QComboBox *combo, Setting setting) {
  QSignalBlocker blocker(combo);
  const Access a  = accessOf(panel->m_stopMotion, setting);
  const int index = combo->findText(a.currentValue());
  if (index >= 0) combo->setCurrentIndex(index);
  if (setting == WhiteBalance) panel->refreshColorTemperatureList();
}

void echoDslrSlider(StopMotionController *panel, QSlider *slider, QLabel *label,
                    Setting setting, const QString &prefix, QString value) {
  QSignalBlocker blocker(slider);
  const Access a         = accessOf(panel->m_stopMotion, setting);
  const QStringList list = a.storedOptions();
  const bool range       = a.range();
  if (!range && !list.contains(value)) value = a.currentValue();
  label->setText(prefix + value);
  setSliderSpan(slider, list, range);
  placeSlider(slider, list, value, range);
}

}  // namespace DslrPanel

// ---------------------------------------------------------------------------
// Changes from the controls

void StopMotionController::onApertureChanged(int) {
  DslrPanel::sendDslrSlider(this, m_apertureSlider, m_apertureLabel, DslrPanel::Aperture,
                            tr("Aperture: "));
}

void StopMotionController::onShutterSpeedChanged(int) {
  DslrPanel::sendDslrSlider(this, m_shutterSpeedSlider, m_shutterSpeedLabel,
                            DslrPanel::ShutterSpeed, tr("Shutter Speed: "));
}

void StopMotionController::onIsoChanged(int) {
  DslrPanel::sendDslrSlider(this, m_isoSlider, m_isoLabel, DslrPanel::Iso, tr("Iso: "));
}

void StopMotionController::onColorTemperatureChanged(int) {
  DslrPanel::sendDslrSlider(this, m_kelvinSlider, m_kelvinValueLabel,
                            DslrPanel::ColorTemperature, tr("Temperature: "));
}

void StopMotionController::onLiveViewCompensationChanged(int) {
  QSignalBlocker blocker(m_liveViewCompensationSlider);
  const int offset = m_liveViewCompensationSlider->value();
  switch (m_stopMotion->m_currentCameraType) {
  case CanonDSLR: m_stopMotion->m_canon->setLiveViewOffset(offset); break;
  case GPhoto: m_stopMotion->m_gphotocam->setLiveViewOffset(offset); break;
  default: return;
  }
  // The camera's live-view speed moves with the offset; the chosen speed
  // shown stays.
  DslrPanel::sendDslrSlider(this, m_shutterSpeedSlider, m_shutterSpeedLabel,
                            DslrPanel::ShutterSpeed, tr("Shutter Speed: "), false);
}

void StopMotionController::onExposureChanged(int) {
  DslrPanel::sendDslrCombo(this, m_exposureCombo, DslrPanel::Exposure);
}
void StopMotionController::onWhiteBalanceChanged(int) {
  DslrPanel::sendDslrCombo(this, m_whiteBalanceCombo, DslrPanel::WhiteBalance);
}
void StopMotionController::onImageQualityChanged(int) {
  DslrPanel::sendDslrCombo(this, m_imageQualityCombo, DslrPanel::ImageQuality);
}
void StopMotionController::onImageSizeChanged(int) {
  DslrPanel::sendDslrCombo(this, m_imageSizeCombo, DslrPanel::ImageSize);
}
void StopMotionController::onPictureStyleChanged(int) {
  DslrPanel::sendDslrCombo(this, m_pictureStyleCombo, DslrPanel::PictureStyle);
}

// ---------------------------------------------------------------------------
// What the camera reports

void StopMotionController::onApertureChangedSignal(QString text) {
  DslrPanel::echoDslrSlider(this, m_apertureSlider, m_apertureLabel, DslrPanel::Aperture,
                            tr("Aperture: "), text);
}

void StopMotionController::onIsoChangedSignal(QString text) {
  DslrPanel::echoDslrSlider(this, m_isoSlider, m_isoLabel, DslrPanel::Iso, tr("Iso: "), text);
}

void StopMotionController::onShutterSpeedChangedSignal(QString text) {
  // The camera reports the live-view speed; the user's speed is the one shown.
  GPhotoCam *gphoto = m_stopMotion->m_gphotocam;
  if (m_stopMotion->m_currentCameraType == GPhoto && gphoto->m_liveViewExposureOffset != 0)
    text = gphoto->m_displayedShutterSpeed;
  DslrPanel::echoDslrSlider(this, m_shutterSpeedSlider, m_shutterSpeedLabel,
                            DslrPanel::ShutterSpeed, tr("Shutter Speed: "), text);
}

// The slider shows the camera's own value, read anew.
void StopMotionController::onColorTemperatureChangedSignal(QString) {
  DslrPanel::echoDslrSlider(
      this, m_kelvinSlider, m_kelvinValueLabel, DslrPanel::ColorTemperature, tr("Temperature: "),
      DslrPanel::accessOf(m_stopMotion, DslrPanel::ColorTemperature).currentValue());
}

void StopMotionController::onExposureChangedSignal(QString) {
  DslrPanel::echoDslrCombo(this, m_exposureCombo, DslrPanel::Exposure);
}
void StopMotionController::onWhiteBalanceChangedSignal(QString) {
  DslrPanel::echoDslrCombo(this, m_whiteBalanceCombo, DslrPanel::WhiteBalance);
}
void StopMotionController::onImageQualityChangedSignal(QString) {
  DslrPanel::echoDslrCombo(this, m_imageQualityCombo, DslrPanel::ImageQuality);
}
void StopMotionController::onImageSizeChangedSignal(QString) {
  DslrPanel::echoDslrCombo(this, m_imageSizeCombo, DslrPanel::ImageSize);
}
void StopMotionController::onPictureStyleChangedSignal(QString) {
  DslrPanel::echoDslrCombo(this, m_pictureStyleCombo, DslrPanel::PictureStyle);
}

void StopMotionController::onLiveViewCompensationChangedSignal(int value) {
  QSignalBlocker blocker(m_liveViewCompensationSlider);
  m_liveViewCompensationSlider->setValue(value);
  m_liveViewCompensationLabel->setText(tr("Live View Offset: ") + QString::number(value));
}

// ---------------------------------------------------------------------------
// Refreshes from the camera's allowed values

void StopMotionController::refreshOptionsLists() {
  QSignalBlocker aperture(m_apertureSlider), iso(m_isoSlider),
      shutter(m_shutterSpeedSlider), exposure(m_exposureCombo),
      whiteBalance(m_whiteBalanceCombo), kelvin(m_kelvinSlider),
      imageQuality(m_imageQualityCombo), imageSize(m_imageSizeCombo),
      pictureStyle(m_pictureStyleCombo), manualFocus(m_manualFocusSlider);
  m_exposureCombo->clear();
  if (m_stopMotion->m_currentCameraType > Web) {
    refreshApertureList();
    refreshShutterSpeedList();
    refreshIsoList();
    refreshExposureList();
    refreshWhiteBalanceList();
    refreshImageQualityList();
    refreshImageSizeList();
    refreshPictureStyleList();
    refreshManualFocusRange();
    return;
  }
  for (QWidget *control :
       {static_cast<QWidget *>(m_shutterSpeedSlider), static_cast<QWidget *>(m_isoSlider),
        static_cast<QWidget *>(m_apertureSlider), static_cast<QWidget *>(m_exposureCombo),
        static_cast<QWidget *>(m_whiteBalanceCombo), static_cast<QWidget *>(m_imageQualityCombo),
        static_cast<QWidget *>(m_imageSizeCombo), static_cast<QWidget *>(m_pictureStyleCombo),
        static_cast<QWidget *>(m_kelvinSlider), static_cast<QWidget *>(m_manualFocusSlider)})
    control->setEnabled(false);
}

void StopMotionController::refreshApertureList() {
  DslrPanel::refreshDslrSlider(this, m_apertureSlider, m_apertureLabel, DslrPanel::Aperture,
                               tr("Aperture: "), tr("Aperture: Auto"));
}

void StopMotionController::refreshShutterSpeedList() {
  DslrPanel::refreshDslrSlider(this, m_shutterSpeedSlider, m_shutterSpeedLabel,
                               DslrPanel::ShutterSpeed, tr("Shutter Speed: "),
                               tr("Shutter Speed: Auto"));
}

void StopMotionController::refreshIsoList() {
  DslrPanel::refreshDslrSlider(this, m_isoSlider, m_isoLabel, DslrPanel::Iso, tr("Iso: "),
                               tr("Iso: ") + tr("Auto"));
}

void StopMotionController::refreshExposureList() {
  DslrPanel::refreshDslrCombo(this, m_exposureCombo, DslrPanel::Exposure);
}

void StopMotionController::refreshWhiteBalanceList() {
  DslrPanel::refreshDslrCombo(this, m_whiteBalanceCombo, DslrPanel::WhiteBalance);
  refreshColorTemperatureList();
}

void StopMotionController::refreshColorTemperatureList() {
  QSignalBlocker blocker(m_kelvinSlider);
  // Only the white balance that takes a temperature shows the slider.
  const CameraType type      = m_stopMotion->m_currentCameraType;
  const QString whiteBalance =
      DslrPanel::accessOf(m_stopMotion, DslrPanel::WhiteBalance).currentValue();
  const bool takesTemperature =
      type == CanonDSLR ? whiteBalance == "Color Temperature"
                        : type == GPhoto &&
                              whiteBalance.contains("Color Temperature", Qt::CaseInsensitive);
  QStringList list;
  QString current = "-";
  bool range      = false;
  if (takesTemperature) {
    const DslrPanel::Access a = DslrPanel::accessOf(m_stopMotion, DslrPanel::ColorTemperature);
    a.reread();
    list    = a.storedOptions();
    current = a.currentValue();
    range   = a.range();
  }
  if (list.isEmpty()) {
    m_kelvinSlider->setEnabled(false);
    m_kelvinSlider->hide();
    m_kelvinValueLabel->hide();
    return;
  }
  m_kelvinSlider->show();
  m_kelvinValueLabel->show();
  m_kelvinSlider->setEnabled(true);
  DslrPanel::setSliderSpan(m_kelvinSlider, list, range);
  DslrPanel::placeSlider(m_kelvinSlider, list, current, range);
  m_kelvinValueLabel->setText(tr("Temperature: ") + current);
}

void StopMotionController::refreshImageQualityList() {
  DslrPanel::refreshDslrCombo(this, m_imageQualityCombo, DslrPanel::ImageQuality);
}

void StopMotionController::refreshImageSizeList() {
  DslrPanel::refreshDslrCombo(this, m_imageSizeCombo, DslrPanel::ImageSize);
}

void StopMotionController::refreshPictureStyleList() {
  DslrPanel::refreshDslrCombo(this, m_pictureStyleCombo, DslrPanel::PictureStyle);
}

// ---------------------------------------------------------------------------
// Focus and focus check

void StopMotionController::onZoomPressed() {
  bool zoomed = false;
  switch (m_stopMotion->m_currentCameraType) {
  case CanonDSLR:
    m_stopMotion->m_canon->zoomLiveView();
    zoomed = m_stopMotion->m_canon->m_liveViewZoom > 1;
    break;
  case GPhoto:
    m_stopMotion->m_gphotocam->zoomLiveView();
    zoomed = m_stopMotion->m_gphotocam->m_liveViewZoom > 1;
    break;
  default: break;
  }
  // A click the camera ignored gets no report: the button follows the
  // camera, not the click.
  DslrPanel::showCheckState(m_zoomButton, zoomed);
}

void StopMotionController::onPickZoomPressed() {
  bool picking = false;
  switch (m_stopMotion->m_currentCameraType) {
  case CanonDSLR:
    m_stopMotion->m_canon->toggleZoomPicking();
    picking = m_stopMotion->m_canon->m_pickLiveViewZoom;
    break;
  case GPhoto:
    m_stopMotion->m_gphotocam->toggleZoomPicking();
    picking = m_stopMotion->m_gphotocam->m_pickLiveViewZoom;
    break;
  default: break;
  }
  DslrPanel::showCheckState(m_pickZoomButton, picking);
}

namespace DslrPanel {

template <typename CanonStep, typename GPhotoStep>
void driveDslrFocus(StopMotion *sm, CanonStep canonStep, GPhotoStep gphotoStep) {
  Canon *canon      = sm->m_canon;
  GPhotoCam *gphoto = sm->m_gphotocam;
  if (sm->m_currentCameraType == CanonDSLR)
    (canon->*canonStep)();
  else if (sm->m_currentCameraType == GPhoto)
    (gphoto->*gphotoStep)();
}

}  // namespace DslrPanel

void StopMotionController::onFocusNear() {
  DslrPanel::driveDslrFocus(m_stopMotion, &Canon::focusNear, &GPhotoCam::focusNear);
}
void StopMotionController::onFocusFar() {
  DslrPanel::driveDslrFocus(m_stopMotion, &Canon::focusFar, &GPhotoCam::focusFar);
}
void StopMotionController::onFocusNear2() {
  DslrPanel::driveDslrFocus(m_stopMotion, &Canon::focusNear2, &GPhotoCam::focusNear2);
}
void StopMotionController::onFocusFar2() {
  DslrPanel::driveDslrFocus(m_stopMotion, &Canon::focusFar2, &GPhotoCam::focusFar2);
}
void StopMotionController::onFocusNear3() {
  DslrPanel::driveDslrFocus(m_stopMotion, &Canon::focusNear3, &GPhotoCam::focusNear3);
}
void StopMotionController::onFocusFar3() {
  DslrPanel::driveDslrFocus(m_stopMotion, &Canon::focusFar3, &GPhotoCam::focusFar3);
}

void StopMotionController::onManualFocusChanged(int) {
  QSignalBlocker blocker(m_manualFocusSlider);
  if (DslrPanel::isGPhotoNotByCanon(m_stopMotion))
    m_stopMotion->m_gphotocam->setManualFocus(m_manualFocusSlider->value());
}

void StopMotionController::onFocusCheckToggled(bool on) {
  DslrPanel::showCheckState(m_zoomButton, on);
}

void StopMotionController::onPickFocusCheckToggled(bool on) {
  DslrPanel::showCheckState(m_pickZoomButton, on);
}

void StopMotionController::refreshManualFocusRange() {
  QSignalBlocker blocker(m_manualFocusSlider);
  QStringList list;
  bool range = false;
  if (DslrPanel::isGPhotoNotByCanon(m_stopMotion)) {
    GPhotoCam *gphoto = m_stopMotion->m_gphotocam;
    gphoto->getManualFocusRangeData();
    list  = gphoto->m_manualFocusRange;
    range = gphoto->isRange(gphoto->m_configKeys.manualFocusDriveKey);
  }
  if (list.isEmpty()) {
    m_manualFocusSlider->setEnabled(false);
    return;
  }
  m_manualFocusSlider->setEnabled(true);
  // Only a range drive takes numbers; a drive of named steps leaves the
  // slider nowhere to go.
  if (range && list.size() >= 3) {
    m_manualFocusSlider->setRange(DslrPanel::decimalOrZero(list[0]),
                                  DslrPanel::decimalOrZero(list[1]));
    m_manualFocusSlider->setSingleStep(DslrPanel::decimalOrZero(list[2]));
  } else {
    m_manualFocusSlider->setRange(0, 0);
    m_manualFocusSlider->setSingleStep(0);
  }
}
