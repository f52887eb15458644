#include "gphotocam.h"

#include "calibrationremap.h"

#include "dialogs.h"
#include "gphotoeventlogpopup.h"
#include "stopmotion.h"

#include "jpgconverter.h"
#include "kravoscene.h"
#include "stage.h"
#include "tapp.h"
#include "tcamera.h"
#include "tscenehandle.h"

#include <QCoreApplication>
#include "replacingfile.h"
#include "texception.h"

#include <QFile>
#include <QThread>
#include <QTimer>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <vector>

bool gp_crit_error = false;
QString gp_crit_message;

namespace {

void logdump(GPLogLevel level, const char *domain, const char *str, void *data) {
  QString text = QString::fromUtf8(str);
  GPHOTOMSG kind = GPDebug;
  if (level == GP_LOG_ERROR) {
    kind = GPError;
    if (text.contains("PTP No Device") || text.contains("No such device") ||
        text.contains("Could not claim interface")) {
      gp_crit_error   = true;
      gp_crit_message = text;
      text            = "CRITICAL! " + QString(" encountered: ") + text;
    }
  }
  GPhotoEventLogManager::instance()->addEventMessage(kind, text);
}

void keepContextError(GPContext *, const char *text, void *data) {
  *static_cast<QString *>(data) = QString::fromUtf8(text).trimmed();
}

}  // namespace

GPhotoCam *GPhotoCam::instance() {
  static GPhotoCam camera;
  return &camera;
}

GPhotoCam::GPhotoCam() {
  std::memset(&m_cameraImageFilePath, 0, sizeof(m_cameraImageFilePath));
  m_eventTimer = new QTimer(this);
  m_gpContext  = gp_context_new();
  gp_context_set_error_func(m_gpContext, keepContextError, &m_contextError);
  gp_log_add_func(GP_LOG_DEBUG, logdump, nullptr);
  if (gp_file_new(&m_previewFile) < 0) m_previewFile = nullptr;
  connect(m_eventTimer, &QTimer::timeout, this, &GPhotoCam::onTimeout);
}

GPhotoCam::~GPhotoCam() {
  closeAll();
  if (m_cameraListDetected) gp_list_free(m_cameraListDetected);
  if (m_portInfoList) gp_port_info_list_free(m_portInfoList);
  if (m_cameraListMaster) gp_abilities_list_free(m_cameraListMaster);
  if (m_previewFile) gp_file_unref(m_previewFile);
  if (m_gpContext) gp_context_unref(m_gpContext);
}

int GPhotoCam::getCameraCount() {
  if (m_cameraListDetected)
    gp_list_reset(m_cameraListDetected);
  else if (gp_list_new(&m_cameraListDetected) < 0) {
    m_cameraListDetected = nullptr;
    m_count              = 0;
    return 0;
  }
  // The drivers' table of camera models is read once: reading it at every
  // count loads every driver again, a tenth of a second each time the list
  // is refreshed. The ports are looked at anew, as cameras come and go.
  if (!m_cameraListMaster && gp_abilities_list_new(&m_cameraListMaster) >= 0 &&
      gp_abilities_list_load(m_cameraListMaster, m_gpContext) < 0) {
    gp_abilities_list_free(m_cameraListMaster);
    m_cameraListMaster = nullptr;
  }
  GPPortInfoList *ports = nullptr;
  CameraList *found     = nullptr;
  if (m_cameraListMaster && gp_port_info_list_new(&ports) >= 0) {
    if (gp_port_info_list_load(ports) >= 0 && gp_list_new(&found) >= 0) {
      if (gp_abilities_list_detect(m_cameraListMaster, ports, found, m_gpContext) >= 0) {
        const int detected = gp_list_count(found);
        for (int i = 0; i < detected; ++i) {
          const char *model = nullptr, *port = nullptr;
          if (gp_list_get_name(found, i, &model) < 0 || gp_list_get_value(found, i, &port) < 0)
            continue;
          // The bare "usb:" port only says that some USB camera may be there;
          // each camera found is listed with its own numbered port.
          if (!model || !port || std::strcmp(port, "usb:") == 0) continue;
          gp_list_append(m_cameraListDetected, model, port);
        }
      }
      gp_list_free(found);
    }
    gp_port_info_list_free(ports);
  }
  const int count = gp_list_count(m_cameraListDetected);
  m_count         = count < 0 ? 0 : count;
  return m_count;
}

QString GPhotoCam::getCameraName(int index) {
  const char *name = nullptr;
  if (m_count == 0 || !m_cameraListDetected || index < 0 || index >= m_count ||
      gp_list_get_name(m_cameraListDetected, index, &name) < 0 || !name)
    return QString();
  m_cameraName = QString::fromUtf8(name);
  return m_cameraName;
}

bool GPhotoCam::getCamera(int index) {
  if (m_count == 0 || index < 0 || index >= m_count) return false;
  const char *model = nullptr, *port = nullptr;
  if (gp_list_get_name(m_cameraListDetected, index, &model) < 0 ||
      gp_list_get_value(m_cameraListDetected, index, &port) < 0)
    return false;
  return takeCamera(QString::fromUtf8(model), QString::fromUtf8(port));
}

bool GPhotoCam::takeCamera(const QString &model, const QString &port) {
  if (m_camera) releaseCamera();
  if (gp_camera_new(&m_camera) < 0) {
    m_camera = nullptr;
    return false;
  }
  auto fail = [this]() {
    gp_camera_unref(m_camera);
    m_camera = nullptr;
    return false;
  };
  // The driver list is loaded when a camera is first taken: the engine
  // exists from the first viewer on, and most sessions never take one.
  if (!m_cameraListMaster && gp_abilities_list_new(&m_cameraListMaster) >= 0)
    gp_abilities_list_load(m_cameraListMaster, m_gpContext);
  CameraAbilities abilities;
  const int modelIndex =
      m_cameraListMaster ? gp_abilities_list_lookup_model(m_cameraListMaster, model.toUtf8())
                         : -1;
  if (modelIndex < 0 ||
      gp_abilities_list_get_abilities(m_cameraListMaster, modelIndex, &abilities) < 0 ||
      gp_camera_set_abilities(m_camera, abilities) < 0)
    return fail();
  if (m_portInfoList) gp_port_info_list_free(m_portInfoList);
  m_portInfoList = nullptr;
  if (gp_port_info_list_new(&m_portInfoList) < 0) {
    m_portInfoList = nullptr;
    return fail();
  }
  gp_port_info_list_load(m_portInfoList);
  const int portIndex = gp_port_info_list_lookup_path(m_portInfoList, port.toUtf8());
  GPPortInfo info;
  if (portIndex < 0 || gp_port_info_list_get_info(m_portInfoList, portIndex, &info) < 0 ||
      gp_camera_set_port_info(m_camera, info) < 0)
    return fail();
  return true;
}

bool GPhotoCam::initializeCamera() {
  if (!m_camera) return false;
  gp_crit_error = false;
  if (gp_camera_init(m_camera, m_gpContext) < 0) return false;
  m_cameraManufacturer = getCameraConfigValue("manufacturer");
  m_cameraModel        = getCameraConfigValue("cameramodel");
  loadCameraConfigKeys(m_cameraManufacturer);
  return true;
}

bool GPhotoCam::openCameraSession() {
  if (!m_camera) return false;
  m_sessionOpen = true;
  m_eventTimer->start(40);
  return true;
}

bool GPhotoCam::closeCameraSession() {
  m_sessionOpen = false;
  if (!m_camera) return true;
  if (m_liveViewExposureOffset != 0) {
    setShutterSpeed(m_displayedShutterSpeed, false);
    doGPSleep(100);
  }
  m_eventTimer->stop();
  return true;
}

bool GPhotoCam::releaseCamera() {
  if (!m_camera) return false;
  if (m_eventTimer->isActive()) {
    m_exitRequested = true;
    QThread::msleep(100);
    m_eventTimer->stop();
  }
  const bool ok   = gp_camera_exit(m_camera, m_gpContext) >= 0;
  m_exitRequested = false;
  gp_camera_unref(m_camera);
  m_camera            = nullptr;
  m_gphotoIndex       = -1;
  m_capturePreview    = false;
  m_captureImage      = false;
  m_previewImageReady = false;
  return ok;
}

void GPhotoCam::closeAll() {
  if (m_camera) releaseCamera();
}

void GPhotoCam::resetGphotocam(bool liveViewOpen) {
  m_proxyImageDimensions = TDimension(0, 0);
  if (m_sessionOpen && getCameraCount() > 0) {
    if (liveViewOpen) endLiveView();
    closeCameraSession();
  }
}

// ---------------------------------------------------------------------------
// Settings

void GPhotoCam::loadCameraConfigKeys(QString manufacturer) {
  m_configKeys = cameraConfigKeys[0].keys;
  for (int row = 1; row < 4; ++row)
    if (manufacturer.contains(cameraConfigKeys[row].manufacturer)) {
      m_configKeys = cameraConfigKeys[row].keys;
      return;
    }
}

CameraWidget *GPhotoCam::findWidget(const char *key, CameraWidget **owner, bool wholeTree) {
  *owner = nullptr;
  if (!key || !m_camera) return nullptr;
  CameraWidget *widget = nullptr;
  if (!wholeTree && m_calls->getSingleConfig(m_camera, key, &widget, m_gpContext) == GP_OK &&
      widget) {
    *owner = widget;
    return widget;
  }
  CameraWidget *root = nullptr;
  if (m_calls->getConfig(m_camera, &root, m_gpContext) < GP_OK || !root) return nullptr;
  *owner = root;
  if (gp_widget_get_child_by_name(root, key, &widget) < GP_OK &&
      gp_widget_get_child_by_label(root, key, &widget) < GP_OK)
    return nullptr;
  return widget;
}

namespace {

QString widgetValue(CameraWidget *widget) {
  CameraWidgetType type;
  if (gp_widget_get_type(widget, &type) < GP_OK) return "-";
  switch (type) {
  case GP_WIDGET_TEXT:
  case GP_WIDGET_RADIO:
  case GP_WIDGET_MENU: {
    const char *text = nullptr;
    if (gp_widget_get_value(widget, &text) < GP_OK || !text) return "-";
    return QString::fromUtf8(text);
  }
  case GP_WIDGET_RANGE: {
    float value = 0;
    if (gp_widget_get_value(widget, &value) < GP_OK) return "-";
    return QString::number(value, 'g', 6);
  }
  case GP_WIDGET_TOGGLE:
  case GP_WIDGET_DATE: {
    int value = 0;
    if (gp_widget_get_value(widget, &value) < GP_OK) return "-";
    return QString::number(value);
  }
  default:
    return "-";
  }
}

}  // namespace

QString GPhotoCam::getCameraConfigValue(const char *key) {
  CameraWidget *owner  = nullptr;
  CameraWidget *widget = findWidget(key, &owner, false);
  const QString value  = widget ? widgetValue(widget) : QString("-");
  if (owner) gp_widget_free(owner);
  return value;
}

bool GPhotoCam::setCameraConfigValue(const char *key, QString value) {
  CameraWidget *owner  = nullptr;
  CameraWidget *widget = findWidget(key, &owner, false);
  CameraWidgetType type;
  int set = GP_ERROR;
  if (widget && gp_widget_get_type(widget, &type) == GP_OK) {
    const QByteArray text = value.toUtf8();
    switch (type) {
    case GP_WIDGET_TEXT:
      set = gp_widget_set_value(widget, text.constData());
      break;
    case GP_WIDGET_RADIO:
    case GP_WIDGET_MENU: {
      // A value the camera does not offer never reaches it.
      const int count = gp_widget_count_choices(widget);
      for (int i = 0; i < count; ++i) {
        const char *choice = nullptr;
        if (gp_widget_get_choice(widget, i, &choice) == GP_OK && choice &&
            std::strcmp(choice, text.constData()) == 0) {
          set = gp_widget_set_value(widget, text.constData());
          break;
        }
      }
      break;
    }
    case GP_WIDGET_RANGE: {
      // Nor does a number outside the camera's range, or no number at all.
      bool isNumber = false;
      const float number = value.toFloat(&isNumber);
      float bottom = 0, top = 0, step = 0;
      if (isNumber && gp_widget_get_range(widget, &bottom, &top, &step) == GP_OK &&
          number >= bottom && number <= top)
        set = gp_widget_set_value(widget, &number);
      break;
    }
    case GP_WIDGET_TOGGLE:
    case GP_WIDGET_DATE: {
      const int number = value.toInt();
      set              = gp_widget_set_value(widget, &number);
      break;
    }
    default:
      break;
    }
  }
  const bool ok =
      set >= GP_OK && m_calls->setSingleConfig(m_camera, key, widget, m_gpContext) >= GP_OK;
  if (owner) gp_widget_free(owner);
  return ok;
}

QStringList GPhotoCam::getCameraConfigChoicesOrRange(const char *key, bool *isRange) {
  QStringList choices;
  if (isRange) *isRange = false;
  CameraWidget *owner  = nullptr;
  CameraWidget *widget = findWidget(key, &owner, true);
  CameraWidgetType type;
  if (widget && gp_widget_get_type(widget, &type) == GP_OK) {
    if (type == GP_WIDGET_RANGE) {
      float bottom = 0, top = 0, step = 0;
      if (gp_widget_get_range(widget, &bottom, &top, &step) == GP_OK) {
        choices << QString::number(bottom, 'g', 6) << QString::number(top, 'g', 6)
                << QString::number(step, 'g', 6);
        if (isRange) *isRange = true;
      }
    } else if (type == GP_WIDGET_RADIO || type == GP_WIDGET_MENU) {
      const int count = gp_widget_count_choices(widget);
      for (int i = 0; i < count; ++i) {
        const char *choice = nullptr;
        if (gp_widget_get_choice(widget, i, &choice) == GP_OK && choice)
          choices << QString::fromUtf8(choice);
      }
    }
  }
  if (owner) gp_widget_free(owner);
  return choices;
}

QList<GPConfig> GPhotoCam::getCameraAllConfigs() {
  QList<GPConfig> configs;
  CameraWidget *root = nullptr;
  if (!m_camera || m_calls->getConfig(m_camera, &root, m_gpContext) < GP_OK || !root)
    return configs;
  for (int s = 0; s < gp_widget_count_children(root); ++s) {
    CameraWidget *section = nullptr;
    CameraWidgetType type;
    const char *sectionName = nullptr;
    if (gp_widget_get_child(root, s, &section) < GP_OK ||
        gp_widget_get_type(section, &type) < GP_OK || type != GP_WIDGET_SECTION ||
        gp_widget_get_name(section, &sectionName) < GP_OK || !sectionName)
      continue;
    for (int c = 0; c < gp_widget_count_children(section); ++c) {
      CameraWidget *child = nullptr;
      const char *name    = nullptr;
      if (gp_widget_get_child(section, c, &child) < GP_OK ||
          gp_widget_get_type(child, &type) < GP_OK ||
          gp_widget_get_name(child, &name) < GP_OK || !name)
        continue;
      GPConfig config;
      config.section    = sectionName;
      config.key        = name;
      const char *label = nullptr;
      if (gp_widget_get_label(child, &label) == GP_OK && label)
        config.label = QString::fromUtf8(label);
      int readOnly = 0;
      if (gp_widget_get_readonly(child, &readOnly) == GP_OK)
        config.readOnly = QString::number(readOnly);
      switch (type) {
      case GP_WIDGET_TEXT: config.widgetType = "TEXT"; break;
      case GP_WIDGET_RANGE: config.widgetType = "RANGE"; break;
      case GP_WIDGET_TOGGLE: config.widgetType = "TOGGLE"; break;
      case GP_WIDGET_RADIO: config.widgetType = "RADIO"; break;
      case GP_WIDGET_MENU: config.widgetType = "MENU"; break;
      case GP_WIDGET_DATE: config.widgetType = "DATE"; break;
      default: break;
      }
      config.currentVal = getCameraConfigValue(name);
      config.choices    = getCameraConfigChoicesOrRange(name);
      configs.append(config);
    }
  }
  gp_widget_free(root);
  return configs;
}

QString GPhotoCam::getMode() { return getCameraConfigValue(m_configKeys.modeKey); }
QString GPhotoCam::getCurrentBatteryLevel() {
  return getCameraConfigValue(m_configKeys.batteryLevelKey);
}
QString GPhotoCam::getCurrentAperture() {
  m_displayedAperture = getCameraConfigValue(m_configKeys.apertureKey);
  return m_displayedAperture;
}
QString GPhotoCam::getCurrentIso() {
  m_displayedIso = getCameraConfigValue(m_configKeys.isoKey);
  return m_displayedIso;
}
QString GPhotoCam::getCurrentExposureCompensation() {
  return getCameraConfigValue(m_configKeys.exposureCompensationKey);
}
QString GPhotoCam::getCurrentWhiteBalance() {
  return getCameraConfigValue(m_configKeys.whiteBalanceKey);
}
QString GPhotoCam::getCurrentColorTemperature() {
  return getCameraConfigValue(m_configKeys.colorTemperatureKey);
}
QString GPhotoCam::getCurrentImageQuality() {
  return getCameraConfigValue(m_configKeys.imageQualityKey);
}
QString GPhotoCam::getCurrentImageSize() { return getCameraConfigValue(m_configKeys.imageSizeKey); }
QString GPhotoCam::getCurrentPictureStyle() {
  return getCameraConfigValue(m_configKeys.pictureStyleKey);
}

QString GPhotoCam::getCurrentShutterSpeed() {
  m_realShutterSpeed = getCameraConfigValue(m_configKeys.shutterSpeedKey);
  if (m_liveViewExposureOffset == 0) m_displayedShutterSpeed = m_realShutterSpeed;
  return m_displayedShutterSpeed;
}

bool GPhotoCam::setAperture(QString value) {
  const bool ok = setCameraConfigValue(m_configKeys.apertureKey, value);
  if (ok) m_displayedAperture = value;
  return ok;
}
bool GPhotoCam::setIso(QString value) {
  const bool ok = setCameraConfigValue(m_configKeys.isoKey, value);
  if (ok) m_displayedIso = value;
  return ok;
}
bool GPhotoCam::setExposureCompensation(QString value) {
  return setCameraConfigValue(m_configKeys.exposureCompensationKey, value);
}
bool GPhotoCam::setWhiteBalance(QString value) {
  return setCameraConfigValue(m_configKeys.whiteBalanceKey, value);
}
bool GPhotoCam::setColorTemperature(QString value) {
  return setCameraConfigValue(m_configKeys.colorTemperatureKey, value);
}
bool GPhotoCam::setImageQuality(QString value) {
  return setCameraConfigValue(m_configKeys.imageQualityKey, value);
}
bool GPhotoCam::setImageSize(QString value) {
  return setCameraConfigValue(m_configKeys.imageSizeKey, value);
}
bool GPhotoCam::setPictureStyle(QString value) {
  return setCameraConfigValue(m_configKeys.pictureStyleKey, value);
}

bool GPhotoCam::setShutterSpeed(QString speed, bool withOffset) {
  if (!withOffset) return setCameraConfigValue(m_configKeys.shutterSpeedKey, speed);
  m_realShutterSpeed = m_displayedShutterSpeed = speed;
  const int offset                             = m_liveViewExposureOffset;
  // Without the camera's list of speeds there is nothing to shift within:
  // the user's speed is written as it is.
  if (offset != 0 && !m_shutterSpeedOptions.isEmpty()) {
    const int last = m_shutterSpeedOptions.size() - 1;
    const int n    = m_shutterSpeedOptions.indexOf(speed) - offset;
    if (offset > 0)
      m_realShutterSpeed = m_shutterSpeedOptions.at(n < 0 ? 0 : qMin(n, last));
    else
      m_realShutterSpeed = m_shutterSpeedOptions.at(n > last ? last : qMax(n, 0));
  }
  return setCameraConfigValue(m_configKeys.shutterSpeedKey, m_realShutterSpeed);
}

void GPhotoCam::readOptions(const char *key, QStringList &list) {
  bool range = false;
  list       = getCameraConfigChoicesOrRange(key, &range);
  if (!key) return;
  if (range)
    m_rangeKeys.insert(QByteArray(key));
  else
    m_rangeKeys.remove(QByteArray(key));
}

bool GPhotoCam::isRange(const char *key) const {
  return key && m_rangeKeys.contains(QByteArray(key));
}

bool GPhotoCam::getAvailableApertures() {
  readOptions(m_configKeys.apertureKey, m_apertureOptions);
  return true;
}
bool GPhotoCam::getAvailableShutterSpeeds() {
  readOptions(m_configKeys.shutterSpeedKey, m_shutterSpeedOptions);
  return true;
}
bool GPhotoCam::getAvailableIso() {
  readOptions(m_configKeys.isoKey, m_isoOptions);
  return true;
}
bool GPhotoCam::getAvailableExposureCompensations() {
  readOptions(m_configKeys.exposureCompensationKey, m_exposureOptions);
  return true;
}
bool GPhotoCam::getAvailableWhiteBalances() {
  readOptions(m_configKeys.whiteBalanceKey, m_whiteBalanceOptions);
  return true;
}
bool GPhotoCam::getAvailableColorTemperatures() {
  readOptions(m_configKeys.colorTemperatureKey, m_colorTempOptions);
  return true;
}
bool GPhotoCam::getAvailableImageQualities() {
  readOptions(m_configKeys.imageQualityKey, m_imageQualityOptions);
  return true;
}
bool GPhotoCam::getAvailableImageSizes() {
  readOptions(m_configKeys.imageSizeKey, m_imageSizeOptions);
  return true;
}
bool GPhotoCam::getAvailablePictureStyles() {
  readOptions(m_configKeys.pictureStyleKey, m_pictureStyleOptions);
  return true;
}
bool GPhotoCam::getManualFocusRangeData() {
  readOptions(m_configKeys.manualFocusDriveKey, m_manualFocusRange);
  return true;
}

void GPhotoCam::setLiveViewOffset(int compensation) {
  m_liveViewExposureOffset = compensation;
  emit liveViewOffsetChangedSignal(compensation);
}

void doGPSleep(int ms) {
  if (ms <= 0) return;
  timespec wait;
  wait.tv_sec  = ms / 1000;
  wait.tv_nsec = long(ms % 1000) * 1000000L;
  nanosleep(&wait, nullptr);
}

// ---------------------------------------------------------------------------
// Live view and capture

bool GPhotoCam::decodeJpeg(const char *data, unsigned long size, TRaster32P &image) {
  JpgConverter converter;
  bool finished = false, succeeded = false;
  // Direct: the slot runs on the converter's thread and only sets locals of
  // this wait, so a wait nested inside it can neither end it nor take its
  // result.
  connect(&converter, &JpgConverter::imageReady, &converter,
          [&succeeded](bool ok) { succeeded = ok; }, Qt::DirectConnection);
  converter.setDataPtr(reinterpret_cast<const unsigned char *>(data), size);
  ++m_decoding;
  converter.start();
  while (!finished) {
    finished = converter.wait(1);
    if (!finished) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  --m_decoding;
  m_converterSucceeded = succeeded;
  image                = converter.getImage();
  return succeeded;
}

bool GPhotoCam::startLiveView() {
  if (!m_camera || !m_sessionOpen) return false;
  if (m_calls->capturePreview(m_camera, m_previewFile, m_gpContext) < GP_OK) return false;
  m_capturePreview                       = true;
  m_previewImageReady                    = true;
  StopMotion::instance()->m_liveViewStatus = StopMotion::LiveViewStarting;
  return true;
}

bool GPhotoCam::endLiveView() {
  StopMotion::instance()->m_liveViewStatus = StopMotion::LiveViewClosed;
  m_capturePreview                       = false;
  return setCameraConfigValue(m_configKeys.viewfinderKey, "0");
}

void GPhotoCam::undistortBySize(cv::Mat &image) const {
  if (!remapWithCalibration(image, m_calibrationMapX, m_calibrationMapY))
    remapWithCalibration(image, m_calibrationFullMapX, m_calibrationFullMapY);
}

bool GPhotoCam::getGPhotocamImage() {
  // A frame already being decoded is not decoded again by a nested tick.
  if (!m_camera || !m_capturePreview || !m_previewFile || !m_previewImageReady || m_decoding)
    return false;
  const char *data   = nullptr;
  unsigned long size = 0;
  if (gp_file_get_data_and_size(m_previewFile, &data, &size) < GP_OK) {
    m_previewImageReady = false;
    return false;
  }
  StopMotion *sm = StopMotion::instance();
  TRaster32P image;
  const bool decoded  = decodeJpeg(data, size, image);
  sm->m_liveViewImage = image;
  if (!image) {
    m_previewImageReady = false;
    return false;
  }
  sm->m_hasLiveViewImage = true;
  m_previewImageReady    = false;
  if (!decoded) return false;

  cv::Mat mat(image->getLy(), image->getLx(), CV_8UC4, image->getRawData(),
              size_t(image->getWrap()) * 4);
  if (m_useCalibration) undistortBySize(mat);
  m_gPhotoRaster = image;
  m_gPhotoImage  = mat;

  QString text = getCameraConfigValue(m_configKeys.focusInfoKey);
  if (text != "-" && m_configKeys.focusInfoKey &&
      std::strcmp(m_configKeys.focusInfoKey, "focusinfo") == 0) {
    const int at = text.indexOf("size2=");
    text         = at < 0 ? QString("-") : text.mid(at + 6).section(',', 0, 0);
  }
  if (text == "-" && !m_imageSizeOptions.isEmpty()) text = m_imageSizeOptions.first();
  if (text == "-") text = "6000x4000";
  const QStringList parts = text.split('x');
  if (parts.size() >= 2) {
    m_fullImageDimensions = TDimension(parts[0].toInt(), parts[1].toInt());
    m_zoomRectDimensions =
        TDimension(m_fullImageDimensions.lx / 5, m_fullImageDimensions.ly / 5);
    if (m_zoomRect == TRect(0, 0, 0, 0)) {
      m_zoomRect = TRect(0, m_fullImageDimensions.ly / 5, m_fullImageDimensions.lx / 5, 0);
      calculateZoomPoint();
    }
  }
  return true;
}

bool GPhotoCam::takePicture() {
  if (m_liveViewExposureOffset != 0) {
    if (!setShutterSpeed(m_displayedShutterSpeed, false)) {
      RkGui::error(QCoreApplication::translate("GPhotoCam", "An error occurred.  Please try again."));
      return false;
    }
    doGPSleep(100);
  }
  m_captureImage = true;
  return true;
}

bool GPhotoCam::downloadImage() {
  if (!m_camera) return false;
  StopMotion *sm            = StopMotion::instance();
  const QString folder      = QString::fromUtf8(m_cameraImageFilePath.folder);
  const QString name        = QString::fromUtf8(m_cameraImageFilePath.name);
  const bool raw            = name.endsWith('2');
  const QString target      = raw ? sm->m_tempRaw : sm->m_tempFile;
  if (target.isEmpty()) return false;

  CameraFile *file = nullptr;
  if (gp_file_new(&file) < GP_OK) return false;
  const char *data   = nullptr;
  unsigned long size = 0;
  bool stored = gp_camera_file_get(m_camera, m_cameraImageFilePath.folder,
                                   m_cameraImageFilePath.name, GP_FILE_TYPE_NORMAL, file,
                                   m_gpContext) >= GP_OK &&
                gp_file_get_data_and_size(file, &data, &size) >= GP_OK;
  if (stored) {
    // The picture is written whole or not at all, and only a stored picture
    // is deleted from the camera.
    try {
      ReplacingFile out{TFilePath(target)};
      out.write(data, qint64(size));
      out.commit();
    } catch (const TException &e) {
      qWarning("%s", qPrintable(QString::fromStdWString(e.getMessage())));
      stored = false;
    }
  }
  if (!stored) {
    gp_file_unref(file);
    return false;
  }
  gp_camera_file_delete(m_camera, m_cameraImageFilePath.folder, m_cameraImageFilePath.name,
                        m_gpContext);
  Q_UNUSED(folder);
  if (raw) {
    gp_file_unref(file);
    return true;
  }

  TRaster32P image;
  const bool decoded = decodeJpeg(data, size, image);
  gp_file_unref(file);
  if (!decoded || !image || image->getLx() <= 0 || image->getLy() <= 0) return false;

  if (m_proxyImageDimensions == TDimension(0, 0)) {
    if (KravoScene *scene = TApp::instance()->getCurrentScene()->getScene())
      if (TCamera *camera = scene->getCurrentCamera())
        m_proxyImageDimensions = camera->getRes();
  }
  cv::Mat mat(image->getLy(), image->getLx(), CV_8UC4, image->getRawData(),
              size_t(image->getWrap()) * 4);
  if (m_useCalibration) undistortBySize(mat);
  m_gPhotoRaster = image;
  m_gPhotoImage  = mat;

  TRaster32P proxy = makeProxy(mat, m_proxyImageDimensions.lx);
  if (!proxy) return false;
  sm->m_newImage = proxy;
  emit newGPhotocamImageReady();
  return true;
}

// ---------------------------------------------------------------------------
// Focus check

void GPhotoCam::calculateZoomPoint() {
  const double W = m_fullImageDimensions.lx, H = m_fullImageDimensions.ly;
  const int w = m_zoomRectDimensions.lx, h = m_zoomRectDimensions.ly;
  // Before the first live-view frame the picture's size is unknown.
  if (W <= 0 || H <= 0) return;
  double dpi = 0;
  if (m_proxyImageDimensions != TDimension(0, 0)) {
    const double pw = m_proxyImageDimensions.lx, ph = m_proxyImageDimensions.ly;
    dpi = std::min(H / (ph / Stage::standardDpi), W / (pw / Stage::standardDpi));
  } else {
    TDimensionD size(16, 9);
    if (KravoScene *scene = TApp::instance()->getCurrentScene()->getScene())
      if (TCamera *camera = scene->getCurrentCamera()) size = camera->getSize();
    dpi = std::min(H / size.ly, W / size.lx);
  }
  if (!(dpi > 0) || !std::isfinite(dpi)) return;
  auto s           = [dpi](double p) { return p / dpi * Stage::inch; };
  const double halfW = s(W) * 0.5, halfH = s(H) * 0.5;
  const int hw = w / 2, hh = h / 2;
  TPointD &pick = m_liveViewZoomPickPoint;
  if (pick.x * pick.x + pick.y * pick.y < 1e-16) {
    m_calculatedZoomPoint = TPoint(int(W) / 2, int(H) / 2);
    m_finalZoomPoint      = TPoint(int(W) / 2 - hw, int(H) / 2 - hh);
  } else {
    m_calculatedZoomPoint = TPoint(int((pick.x + halfW) / Stage::inch * dpi),
                                   int((halfH - pick.y) / Stage::inch * dpi));
    int fx = m_calculatedZoomPoint.x - hw, fy = m_calculatedZoomPoint.y - hh;
    const int x0 = fx, y0 = fy;
    fx = std::max(fx, 0);
    fy = std::max(fy, 0);
    fx = std::min(fx, int(W) - w);
    fy = std::min(fy, int(H) - h);
    m_finalZoomPoint = TPoint(fx, fy);
    if (fx != x0 || fy != y0) {
      pick.x = s(fx + hw) - halfW;
      pick.y = -(s(fy + hh) - halfH);
    }
  }
  const int fx = m_finalZoomPoint.x, fy = m_finalZoomPoint.y;
  m_zoomRect = TRect(int(int(s(fx)) - halfW), int(-(int(s(fy + h)) - halfH)),
                     int(int(s(fx + w)) - halfW), int(-(int(s(fy)) - halfH)));
}

void GPhotoCam::makeZoomPoint(TPointD pos) {
  m_liveViewZoomPickPoint = pos;
  calculateZoomPoint();
}

void GPhotoCam::toggleZoomPicking() {
  StopMotion *sm = StopMotion::instance();
  if (m_sessionOpen && sm->m_liveViewStatus > StopMotion::LiveViewClosed && !m_zooming) {
    if (m_pickLiveViewZoom) {
      m_pickLiveViewZoom = false;
      sm->toggleNumpadForFocusCheck(false);
    } else {
      m_pickLiveViewZoom    = true;
      const TPointD &pick = m_liveViewZoomPickPoint;
      if (pick.x * pick.x + pick.y * pick.y < 1e-16) makeZoomPoint(pick);
      sm->toggleNumpadForFocusCheck(true);
    }
  }
  emit pickFocusCheckToggled(m_pickLiveViewZoom);
}

bool GPhotoCam::setZoomPoint() {
  m_liveViewZoomReadyToPick = false;
  calculateZoomPoint();
  const bool ok = setCameraConfigValue(
      m_configKeys.afPositionKey,
      QString("%1,%2").arg(m_finalZoomPoint.x).arg(m_finalZoomPoint.y));
  m_liveViewZoomReadyToPick = true;
  return ok;
}

bool GPhotoCam::zoomLiveView() {
  StopMotion *sm = StopMotion::instance();
  if (!m_sessionOpen || sm->m_liveViewStatus == StopMotion::LiveViewClosed) return false;
  if (m_pickLiveViewZoom) toggleZoomPicking();
  const int zoom = m_liveViewZoom == 1 ? 5 : 1;
  // A camera that does not zoom stays unzoomed here too: otherwise captures
  // would be refused for a focus check that is not on.
  if (!setCameraConfigValue("eoszoom", QString::number(zoom))) return false;
  m_liveViewZoom = zoom;
  m_zooming      = zoom > 1;
  sm->toggleNumpadForFocusCheck(m_zooming);
  if (m_liveViewZoom == 5) setZoomPoint();
  emit focusCheckToggled(m_liveViewZoom > 1);
  return true;
}

bool GPhotoCam::setManualFocus(int value) {
  return setCameraConfigValue(m_configKeys.manualFocusDriveKey, QString::number(value));
}
bool GPhotoCam::focusNear() { return setCameraConfigValue(m_configKeys.manualFocusDriveKey, "Near 1"); }
bool GPhotoCam::focusFar() { return setCameraConfigValue(m_configKeys.manualFocusDriveKey, "Far 1"); }
bool GPhotoCam::focusNear2() { return setCameraConfigValue(m_configKeys.manualFocusDriveKey, "Near 2"); }
bool GPhotoCam::focusFar2() { return setCameraConfigValue(m_configKeys.manualFocusDriveKey, "Far 2"); }
bool GPhotoCam::focusNear3() { return setCameraConfigValue(m_configKeys.manualFocusDriveKey, "Near 3"); }
bool GPhotoCam::focusFar3() { return setCameraConfigValue(m_configKeys.manualFocusDriveKey, "Far 3"); }

TRaster32P GPhotoCam::makeProxy(const cv::Mat &picture, int width) {
  if (picture.empty() || width <= 0) return TRaster32P();
  const int height = int(width / (double(picture.cols) / double(picture.rows)));
  if (height <= 0) return TRaster32P();
  TRaster32P proxy(width, height);
  proxy->lock();
  cv::Mat resized(height, width, CV_8UC4, proxy->getRawData(), size_t(proxy->getWrap()) * 4);
  cv::resize(picture, resized, cv::Size(width, height), 0, 0, cv::INTER_LINEAR);
  proxy->unlock();
  return proxy;
}

// ---------------------------------------------------------------------------
// The event tick

int checkEventCode(QString manufacturer, const char *eventText) {
  const QString text = QString::fromUtf8(eventText ? eventText : "");
  struct Code {
    const char *text;
    int property;
  };
  static const Code standard[] = {{"5001", 1}, {"5003", 2}, {"5004", 3}, {"5005", 4}, {"5007", 5},
                                  {"500d", 6}, {"500e", 7}, {"500f", 8}, {"5010", 9}};
  for (const Code &code : standard)
    if (text.contains(code.text)) return code.property;
  struct Maker {
    const char *name;
    std::vector<Code> codes;
  };
  static const Maker makers[] = {
      {"Canon",
       {{"d005", 7}, {"d105", 7}, {"d138", 7}, {"d006", 3}, {"d120", 3}, {"d008", 2},
        {"d013", 4}, {"d109", 4}, {"d01c", 8}, {"d103", 8}, {"d01d", 5}, {"d101", 5},
        {"d01e", 6}, {"d102", 6}, {"d01f", 9}, {"d104", 9}, {"d10a", 11}, {"d110", 10},
        {"d111", 1}, {"d1a6", 1}}},
      {"Nikon",
       {{"d038", 7}, {"d058", 9}, {"f002", 8}, {"d100", 8}, {"f003", 5}, {"d087", 5},
        {"f004", 6}, {"f009", 3}, {"d031", 3}, {"f00a", 2}, {"f00c", 4}}},
      {"Kodak", {{"d001", 11}}},
      {"Fuji", {{"d218", 5}, {"d242", 1}, {"d017", 11}, {"d018", 3}, {"d219", 6}}},
      {"Olympus", {{"d002", 5}, {"d008", 9}, {"d00d", 3}, {"d007", 8}, {"d01c", 6}, {"d01e", 4}}},
      {"Panasonic",
       {{"02000040", 5}, {"02000080", 7}, {"02000060", 9}, {"020000a2", 3}, {"02000020", 8},
        {"02000030", 6}, {"02000050", 4}}},
      {"RICOH", {{"d00f", 6}}},
      {"Sigma", {{"d002", 5}, {"d006", 1}, {"d005", 9}, {"d004", 8}, {"d001", 6}}},
      {"Sony",
       {{"d6c5", 5}, {"d218", 1}, {"d6f1", 1}, {"d20f", 11}, {"d6f0", 11}, {"d224", 9},
        {"d6c3", 9}, {"d6b7", 2}, {"d203", 3}, {"d21e", 8}, {"d6f2", 8}, {"d20d", 6},
        {"d6ea", 6}, {"d6b8", 4}}},
  };
  for (const Maker &maker : makers) {
    if (!manufacturer.contains(maker.name)) continue;
    for (const Code &code : maker.codes)
      if (text.contains(code.text)) return code.property;
    return 0;
  }
  return 0;
}

void GPhotoCam::handleEvent(CameraEventType type, void *data) {
  GPhotoEventLogManager *log = GPhotoEventLogManager::instance();
  switch (type) {
  case GP_EVENT_UNKNOWN: {
    if (!data) {
      log->addEventMessage(GPEvent, "UNKNOWN EVENT (no data)");
      break;
    }
    const char *text = static_cast<const char *>(data);
    log->addEventMessage(GPEvent, "UNKNOWN EVENT: " + QString::fromUtf8(text));
    const GPConfigKeys &k = m_configKeys;
    switch (checkEventCode(m_cameraManufacturer, text)) {
    case 1: emit batteryChanged(); break;
    case 2: emit imageSizeChangedSignal(getCameraConfigValue(k.imageSizeKey)); break;
    case 3: emit imageQualityChangedSignal(getCameraConfigValue(k.imageQualityKey)); break;
    case 4: emit whiteBalanceChangedSignal(getCameraConfigValue(k.whiteBalanceKey)); break;
    case 5: emit apertureChangedSignal(getCameraConfigValue(k.apertureKey)); break;
    case 6: emit shutterSpeedChangedSignal(getCameraConfigValue(k.shutterSpeedKey)); break;
    case 7: emit modeChanged(); break;
    case 8: emit isoChangedSignal(getCameraConfigValue(k.isoKey)); break;
    case 9: emit exposureChangedSignal(getCameraConfigValue(k.exposureCompensationKey)); break;
    case 10: emit pictureStyleChangedSignal(getCameraConfigValue(k.pictureStyleKey)); break;
    case 11:
      emit colorTemperatureChangedSignal(getCameraConfigValue(k.colorTemperatureKey));
      break;
    default: break;
    }
    break;
  }
  case GP_EVENT_FILE_ADDED:
  case GP_EVENT_FOLDER_ADDED: {
    const CameraFilePath *path = static_cast<const CameraFilePath *>(data);
    if (!path) break;
    const QString where =
        QString::fromUtf8(path->folder) + "/" + QString::fromUtf8(path->name);
    if (type == GP_EVENT_FOLDER_ADDED) {
      log->addEventMessage(GPEvent, "FOLDER ADDED ON CAMERA: " + where);
      break;
    }
    log->addEventMessage(GPEvent, "FILE ADDED ON CAMERA: " + where);
    m_cameraImageFilePath = *path;
    downloadImage();
    break;
  }
  case GP_EVENT_CAPTURE_COMPLETE:
    log->addEventMessage(GPEvent, "CAPTURE COMPLETE");
    break;
  default:
    log->addEventMessage(GPEvent, "DEFAULT EVENT - Type unknown");
    break;
  }
}

void GPhotoCam::onTimeout() {
  // A tick that comes while a picture is being decoded waits for the next
  // one: it would take a new preview over the bytes being decoded.
  if (!m_gpContext || !m_camera || m_exitRequested || m_decoding) return;
  if (m_captureImage) {
    m_captureImage = false;
    if (isCanon() && !m_cameraName.contains("450D") && !m_cameraName.contains("1000D") &&
        !m_cameraName.contains("40D")) {
      setCameraConfigValue("eosremoterelease", "Immediate");
      setCameraConfigValue("eosremoterelease", "Release Full");
    } else {
      m_calls->settingSet("ptp2", "autofocus", "off");
      m_contextError.clear();
      const int result = m_calls->triggerCapture(m_camera, m_gpContext);
      // A camera that cannot shoot says so at once: no picture will come.
      if (result < GP_OK)
        emit captureFailed(m_contextError.isEmpty()
                               ? QString::fromUtf8(gp_result_as_string(result))
                               : m_contextError);
    }
  }
  if (m_capturePreview && !m_previewImageReady) {
    m_calls->capturePreview(m_camera, m_previewFile, m_gpContext);
    m_previewImageReady = true;
  }
  // Events are drained a bounded number of times per tick: a camera that
  // never stops talking cannot hold the program in one tick.
  for (int pass = 0; pass < 64; ++pass) {
    if (!m_gpContext || !m_camera || m_exitRequested) return;
    if (gp_crit_error) {
      m_sessionOpen = false;
      gp_crit_error = false;
      releaseCamera();
      StopMotion::instance()->stopLiveView();
      emit gphotoCameraChanged(QString());
      RkGui::error(QCoreApplication::translate(
                       "GPhotoCam",
                       "A CRITICAL error was encountered with the camera:\n\n'%1'\n\nCamera has "
                       "been disconnected and may need to be restarted.")
                       .arg(gp_crit_message));
      gp_crit_message.clear();
      return;
    }
    CameraEventType type = GP_EVENT_TIMEOUT;
    void *data           = nullptr;
    if (m_calls->waitForEvent(m_camera, 1, &type, &data, m_gpContext) < GP_OK) return;
    if (type == GP_EVENT_TIMEOUT) {
      free(data);
      return;
    }
    handleEvent(type, data);
    free(data);
    if (m_exitRequested) return;
  }
}
