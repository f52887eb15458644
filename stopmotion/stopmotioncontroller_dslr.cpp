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

Access canonAccess(Canon *c, Setting setting) {
  Access a;
  switch (setting) {
  case Aperture:
    a.reread  = [c] { c->getAvailableApertures(); };
    a.options = [c] { return c->m_apertureOptions; };
    a.current = [c] { return c->getCurrentAperture(); };
    a.write   = [c](const QString &v) { c->setAperture(v); };
    break;
  case ShutterSpeed:
    a.reread  = [c] { c->getAvailableShutterSpeeds(); };
    a.options = [c] { return c->m_shutterSpeedOptions; };
    a.current = [c] { return c->getCurrentShutterSpeed(); };
    a.write   = [c](const QString &v) { c->setShutterSpeed(v, true); };
    break;
  case Iso:
    a.reread  = [c] { c->getAvailableIso(); };
    a.options = [c] { return c->m_isoOptions; };
    a.current = [c] { return c->getCurrentIso(); };
    a.write   = [c](const QString &v) { c->setIso(v); };
    break;
  case ColorTemperature:
    // A fixed list: nothing to ask the camera.
    a.reread  = [] {};
    a.options = [c] { return c->m_colorTempOptions; };
    a.current = [c] { return c->getCurrentColorTemperature(); };
    a.write   = [c](const QString &v) { c->setColorTemperature(v); };
    break;
  case Exposure:
    a.reread  = [c] { c->getAvailableExposureCompensations(); };
    a.options = [c] { return c->m_exposureOptions; };
    a.current = [c] { return c->getCurrentExposureCompensation(); };
    a.write   = [c](const QString &v) { c->setExposureCompensation(v); };
    break;
  case WhiteBalance:
    a.reread  = [c] { c->getAvailableWhiteBalances(); };
    a.options = [c] { return c->m_whiteBalanceOptions; };
    a.current = [c] { return c->getCurrentWhiteBalance(); };
    a.write   = [c](const QString &v) { c->setWhiteBalance(v); };
    break;
  case ImageQuality:
    a.reread  = [c] { c->getAvailableImageQualities(); };
    a.options = [c] { return c->m_imageQualityOptions; };
    a.current = [c] { return c->getCurrentImageQuality(); };
    a.write   = [c](const QString &v) { c->setImageQuality(v); };
    break;
  case ImageSize:
    break;
  case PictureStyle:
    a.reread  = [c] { c->getAvailablePictureStyles(); };
    a.options = [c] { return c->m_pictureStyleOptions; };
    a.current = [c] { return c->getCurrentPictureStyle(); };
    a.write   = [c](const QString &v) { c->setPictureStyle(v); };
    break;
  }
  return a;
}

Access gphotoAccess(GPhotoCam *g, Setting setting) {
  Access a;
  const char *GPConfigKeys::*key = nullptr;
  switch (setting) {
  case Aperture:
    key       = &GPConfigKeys::apertureKey;
    a.reread  = [g] { g->getAvailableApertures(); };
    a.options = [g] { return g->m_apertureOptions; };
    a.current = [g] { return g->getCurrentAperture(); };
    a.write   = [g](const QString &v) { g->setAperture(v); };
    break;
  case ShutterSpeed:
    key       = &GPConfigKeys::shutterSpeedKey;
    a.reread  = [g] { g->getAvailableShutterSpeeds(); };
    a.options = [g] { return g->m_shutterSpeedOptions; };
    a.current = [g] { return g->getCurrentShutterSpeed(); };
    a.write   = [g](const QString &v) { g->setShutterSpeed(v, true); };
    break;
  case Iso:
    key       = &GPConfigKeys::isoKey;
    a.reread  = [g] { g->getAvailableIso(); };
    a.options = [g] { return g->m_isoOptions; };
    a.current = [g] { return g->getCurrentIso(); };
    a.write   = [g](const QString &v) { g->setIso(v); };
    break;
  case ColorTemperature:
    key       = &GPConfigKeys::colorTemperatureKey;
    a.reread  = [g] { g->getAvailableColorTemperatures(); };
    a.options = [g] { return g->m_colorTempOptions; };
    a.current = [g] { return g->getCurrentColorTemperature(); };
    a.write   = [g](const QString &v) { g->setColorTemperature(v); };
    break;
  case Exposure:
    key       = &GPConfigKeys::exposureCompensationKey;
    a.reread  = [g] { g->getAvailableExposureCompensations(); };
    a.options = [g] { return g->m_exposureOptions; };
    a.current = [g] { return g->getCurrentExposureCompensation(); };
    a.write   = [g](const QString &v) { g->setExposureCompensation(v); };
    break;
  case WhiteBalance:
    key       = &GPConfigKeys::whiteBalanceKey;
    a.reread  = [g] { g->getAvailableWhiteBalances(); };
    a.options = [g] { return g->m_whiteBalanceOptions; };
    a.current = [g] { return g->getCurrentWhiteBalance(); };
    a.write   = [g](const QString &v) { g->setWhiteBalance(v); };
    break;
  case ImageQuality:
    key       = &GPConfigKeys::imageQualityKey;
    a.reread  = [g] { g->getAvailableImageQualities(); };
    a.options = [g] { return g->m_imageQualityOptions; };
    a.current = [g] { return g->getCurrentImageQuality(); };
    a.write   = [g](const QString &v) { g->setImageQuality(v); };
    break;
  case ImageSize:
    key       = &GPConfigKeys::imageSizeKey;
    a.reread  = [g] { g->getAvailableImageSizes(); };
    a.options = [g] { return g->m_imageSizeOptions; };
    a.current = [g] { return g->getCurrentImageSize(); };
    a.write   = [g](const QString &v) { g->setImageSize(v); };
    break;
  case PictureStyle:
    key       = &GPConfigKeys::pictureStyleKey;
    a.reread  = [g] { g->getAvailablePictureStyles(); };
    a.options = [g] { return g->m_pictureStyleOptions; };
    a.current = [g] { return g->getCurrentPictureStyle(); };
    a.write   = [g](const QString &v) { g->setPictureStyle(v); };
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

void StopMotionController::onColorTemperatureChangedSignal(QString) {
  QSignalBlocker blocker(m_kelvinSlider);
  const DslrPanel::Access a = DslrPanel::accessOf(m_stopMotion, DslrPanel::ColorTemperature);
  const QString current     = a.currentValue();
  const QStringList list    = a.storedOptions();
  const bool range          = a.range();
  m_kelvinValueLabel->setText(tr("Temperature: ") + current);
  DslrPanel::setSliderSpan(m_kelvinSlider, list, range);
  DslrPanel::placeSlider(m_kelvinSlider, list, current, range);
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
  QStringList list;
  QString current = "-";
  bool range      = false;
  // Only the white balance that takes a temperature shows the slider.
  if (m_stopMotion->m_currentCameraType == CanonDSLR) {
    Canon *canon = m_stopMotion->m_canon;
    if (canon->getCurrentWhiteBalance() == "Color Temperature") {
      list    = canon->m_colorTempOptions;
      current = canon->getCurrentColorTemperature();
    }
  } else if (m_stopMotion->m_currentCameraType == GPhoto) {
    GPhotoCam *gphoto = m_stopMotion->m_gphotocam;
    if (gphoto->getCurrentWhiteBalance().contains("Color Temperature", Qt::CaseInsensitive)) {
      gphoto->getAvailableColorTemperatures();
      list    = gphoto->m_colorTempOptions;
      current = gphoto->getCurrentColorTemperature();
      range   = gphoto->isRange(gphoto->m_configKeys.colorTemperatureKey);
    }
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
