#include "canon.h"

#include "calibrationremap.h"

#include "dialogs.h"
#include "gphotocam.h"
#include "jpgconverter.h"
#include "stopmotion.h"

#include "kravoscene.h"
#include "stage.h"
#include "tapp.h"
#include "tcamera.h"
#include "tscenehandle.h"

#include <QCoreApplication>
#include "replacingfile.h"
#include "texception.h"

#include <QFile>
#include <QTimer>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <iterator>


namespace {

// The size of the current scene's camera in pixels, and in inches.
TCamera *sceneCamera() {
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  return scene ? scene->getCurrentCamera() : nullptr;
}

// Writes bytes whole to path through the safe-save path; false (the old
// file kept) when they could not all be written.
bool writeWhole(const QString &path, const void *data, qint64 size) {
  if (path.isEmpty() || (!data && size > 0)) return false;
  try {
    ReplacingFile file{TFilePath(path)};
    file.write(static_cast<const char *>(data), size);
    file.commit();
  } catch (const TException &e) {
    qWarning("%s", qPrintable(QString::fromStdWString(e.getMessage())));
    return false;
  }
  return true;
}


// The product name of a camera; empty when it cannot be read.
EdsError canonReadProductName(EdsCameraRef camera, std::string &name) {
  char text[256] = {0};
  EdsUInt32 size = 0;
  EdsDataType type;
  EdsError error = EdsGetPropertySize(camera, kEdsPropID_ProductName, 0, &type, &size);
  if (error == EDS_ERR_OK)
    error = EdsGetPropertyData(camera, kEdsPropID_ProductName, 0,
                               std::min<EdsUInt32>(size, sizeof text), text);
  if (error != EDS_ERR_OK) text[0] = 0;
  text[sizeof text - 1] = 0;
  name                  = text;
  return error;
}

}  // namespace

void Canon::undistortBySize(cv::Mat &image) const {
  if (!remapWithCalibration(image, m_calibrationMapX, m_calibrationMapY))
    remapWithCalibration(image, m_calibrationFullMapX, m_calibrationFullMapY);
}

Canon *Canon::instance() {
  static Canon canon;
  return &canon;
}

Canon::Canon() {
  buildAvMap();
  buildIsoMap();
  buildTvMap();
  buildModeMap();
  buildExposureMap();
  buildWhiteBalanceMap();
  buildColorTemperatures();
  buildImageQualityMap();
  buildPictureStyleMap();
  m_eventTimer = new QTimer(this);
  connect(m_eventTimer, &QTimer::timeout, this, &Canon::onTimeout);
}

// ---------------------------------------------------------------------------
// Kit, camera list and session

EdsError Canon::initializeCanonSDK() {
  m_error = EdsInitializeSDK();
  if (m_error != EDS_ERR_OK) return m_error;
  m_isSDKLoaded = true;
  m_error       = EdsSetCameraAddedHandler(handleCameraAddedEvent, this);
  return m_error;
}

void Canon::closeCanonSDK() {
  if (!m_isSDKLoaded) return;
  EdsTerminateSDK();
  m_isSDKLoaded = false;
}

EdsCameraListRef Canon::getCameraList() {
  if (!m_isSDKLoaded) initializeCanonSDK();
  if (!m_isSDKLoaded) return m_cameraList;
  // A list fetched again replaces the one held, which would be lost.
  if (m_cameraList) releaseCameraList();
  m_error = EdsGetCameraList(&m_cameraList);
  return m_cameraList;
}

EdsError Canon::releaseCameraList() {
  if (m_cameraList) {
    m_error      = EdsRelease(m_cameraList);
    m_cameraList = nullptr;
  }
  return m_error;
}

EdsError Canon::releaseCamera() {
  if (m_camera) {
    m_error  = EdsRelease(m_camera);
    m_camera = nullptr;
  }
  return m_error;
}

int Canon::getCameraCount() {
  m_count = 0;
  if (!m_cameraList) getCameraList();
  if (!m_cameraList) return 0;
  m_error = EdsGetChildCount(m_cameraList, &m_count);
  if (m_count > 0) return int(m_count);
  m_error = EDS_ERR_DEVICE_NOT_FOUND;
  if (m_sessionOpen) {
    m_sessionOpen = false;
    StopMotion::instance()->m_liveViewStatus = StopMotion::LiveViewClosed;
  }
  return 0;
}

EdsError Canon::getCamera(int index) {
  if (m_count == 0) {
    m_error = EDS_ERR_DEVICE_NOT_FOUND;
    return m_error;
  }
  // Taking another camera lets go of the one held, which would be lost.
  if (m_camera) releaseCamera();
  m_error = EdsGetChildAtIndex(m_cameraList, index, &m_camera);
  return m_error;
}

void Canon::closeAll() {
  if (m_camera) releaseCamera();
  if (m_cameraList) releaseCameraList();
  if (m_isSDKLoaded) closeCanonSDK();
}

void Canon::cameraAdded() { StopMotion::instance()->refreshCameraList(); }

EdsError Canon::openCameraSession() {
  if (m_camera) {
    m_error = EdsOpenSession(m_camera);
    if (m_error == EDS_ERR_OK) {
      m_sessionOpen = true;
      m_eventTimer->start(40);
    }
  }
  m_error = EdsSetObjectEventHandler(m_camera, kEdsObjectEvent_All, handleObjectEvent, this);
  m_error =
      EdsSetPropertyEventHandler(m_camera, kEdsPropertyEvent_All, handlePropertyEvent, this);
  m_error =
      EdsSetCameraStateEventHandler(m_camera, kEdsStateEvent_All, handleStateEvent, this);
  const EdsUInt32 saveTo = kEdsSaveTo_Host;
  m_error = EdsSetPropertyData(m_camera, kEdsPropID_SaveTo, 0, sizeof saveTo, &saveTo);
  // Room on the computer's side: every capture then comes as a transfer.
  EdsCapacity capacity = {0x7FFFFFFF, 0x1000, 1};
  m_error              = EdsSetCapacity(m_camera, capacity);
  return m_error;
}

EdsError Canon::closeCameraSession() {
  if (m_liveViewExposureOffset != 0) {
    setShutterSpeed(m_displayedShutterSpeed, false);
    doGPSleep(100);
  }
  if (m_camera) {
    m_error       = EdsCloseSession(m_camera);
    m_sessionOpen = false;
    m_eventTimer->stop();
  }
  return m_error;
}

std::string Canon::getCameraName() {
  m_error = canonReadProductName(m_camera, m_cameraName);
  return m_cameraName;
}

std::string Canon::getCameraName(int index) {
  std::string name;
  EdsCameraRef camera = nullptr;
  if (!m_cameraList || EdsGetChildAtIndex(m_cameraList, index, &camera) != EDS_ERR_OK)
    return name;
  if (camera == m_camera && m_sessionOpen) {
    name = getCameraName();
  } else if (canonReadProductName(camera, name) != EDS_ERR_OK &&
             EdsOpenSession(camera) == EDS_ERR_OK) {
    // A camera already in session answers as it is; one without gets a
    // session for the reading alone.
    canonReadProductName(camera, name);
    EdsCloseSession(camera);
  }
  EdsRelease(camera);
  return name;
}

void Canon::resetCanon(bool liveViewOpen) {
  m_proxyImageDimensions = TDimension(0, 0);
  if (m_sessionOpen && getCameraCount() > 0) {
    if (liveViewOpen) endLiveView();
    closeCameraSession();
  }
}

// ---------------------------------------------------------------------------
// Settings by label

bool Canon::readUInt(EdsBaseRef ref, EdsPropertyID property, EdsUInt32 &value) {
  EdsUInt32 size = 0;
  EdsDataType type;
  if (EdsGetPropertySize(ref, property, 0, &type, &size) != EDS_ERR_OK) return false;
  return EdsGetPropertyData(ref, property, 0, sizeof value, &value) == EDS_ERR_OK;
}

EdsError Canon::writeUInt(EdsPropertyID property, EdsUInt32 value) {
  return EdsSetPropertyData(m_camera, property, 0, sizeof value, &value);
}

EdsError Canon::sendCommand(EdsCameraCommand command, EdsInt32 param) {
  return EdsSendCommand(m_camera, command, param);
}

EdsError Canon::writeLabel(EdsPropertyID property, const LabelMap &map, const QString &label,
                           bool retryNext) {
  const std::string bytes = label.toUtf8().toStdString();
  auto row                = map.begin();
  while (row != map.end() && row->second != bytes) ++row;
  if (row == map.end()) return EDS_ERR_OK;
  EdsError error = writeUInt(property, row->first);
  if (error != EDS_ERR_OK && retryNext && std::next(row) != map.end())
    error = writeUInt(property, std::next(row)->first);
  return error;
}

EdsError Canon::setIso(QString label) {
  const EdsError error = writeLabel(kEdsPropID_ISOSpeed, m_isoMap, label, false);
  emit isoChangedSignal(label);
  return error;
}

EdsError Canon::setAperture(QString label) {
  const EdsError error = writeLabel(kEdsPropID_Av, m_avMap, label, true);
  emit apertureChangedSignal(label);
  return error;
}

EdsError Canon::setExposureCompensation(QString label) {
  const EdsError error = writeLabel(kEdsPropID_ExposureCompensation, m_exposureMap, label, false);
  emit exposureChangedSignal(label);
  return error;
}

EdsError Canon::setWhiteBalance(QString label) {
  const EdsError error = writeLabel(kEdsPropID_WhiteBalance, m_whiteBalanceMap, label, false);
  emit whiteBalanceChangedSignal(label);
  return error;
}

EdsError Canon::setImageQuality(QString label) {
  const EdsError error = writeLabel(kEdsPropID_ImageQuality, m_imageQualityMap, label, false);
  emit imageQualityChangedSignal(label);
  m_proxyImageDimensions = TDimension(0, 0);
  return error;
}

EdsError Canon::setPictureStyle(QString label) {
  // Some bodies take the style only at the second asking.
  writeLabel(kEdsPropID_PictureStyle, m_pictureStyleMap, label, false);
  const EdsError error = writeLabel(kEdsPropID_PictureStyle, m_pictureStyleMap, label, false);
  emit pictureStyleChangedSignal(label);
  return error;
}

EdsError Canon::setColorTemperature(QString label) {
  const EdsUInt32 kelvin = EdsUInt32(label.toInt());
  writeUInt(kEdsPropID_ColorTemperature, kelvin);
  const EdsError error = writeUInt(kEdsPropID_Evf_ColorTemperature, kelvin);
  emit colorTemperatureChangedSignal(label);
  return error;
}

EdsError Canon::setShutterSpeed(QString label, bool withOffset) {
  if (!withOffset) return writeLabel(kEdsPropID_Tv, m_tvMap, label, true);
  m_displayedShutterSpeed = m_realShutterSpeed = label;
  const int k = m_liveViewExposureOffset;
  if (k != 0 && !m_shutterSpeedOptions.isEmpty()) {
    const int last = m_shutterSpeedOptions.size() - 1;
    int j          = m_shutterSpeedOptions.indexOf(label) - k;
    j              = std::max(0, std::min(j, last));
    m_realShutterSpeed = m_shutterSpeedOptions.at(j);
  }
  const EdsError error = writeLabel(kEdsPropID_Tv, m_tvMap, m_realShutterSpeed, true);
  emit shutterSpeedChangedSignal(m_displayedShutterSpeed);
  return error;
}

bool Canon::setFromSidecar(const QString &element, const QString &label) {
  // An empty label stands for no value the file can name.
  if (label.isEmpty() || !m_sessionOpen) return false;
  struct Setting {
    const char *element;
    EdsError (Canon::*refresh)();
    QStringList Canon::*options;
  };
  static const Setting settings[] = {
      {"Aperture", &Canon::getAvailableApertures, &Canon::m_apertureOptions},
      {"ShutterSpeed", &Canon::getAvailableShutterSpeeds, &Canon::m_shutterSpeedOptions},
      {"ISO", &Canon::getAvailableIso, &Canon::m_isoOptions},
      {"PictureStyle", &Canon::getAvailablePictureStyles, &Canon::m_pictureStyleOptions},
      {"ImageQuality", &Canon::getAvailableImageQualities, &Canon::m_imageQualityOptions},
      {"WhiteBalance", &Canon::getAvailableWhiteBalances, &Canon::m_whiteBalanceOptions},
      {"ColorTemperature", nullptr, &Canon::m_colorTempOptions},
      {"ExposureCompensation", &Canon::getAvailableExposureCompensations,
       &Canon::m_exposureOptions},
  };
  for (const Setting &setting : settings) {
    if (element != setting.element) continue;
    if (setting.refresh) (this->*setting.refresh)();
    if (!(this->*setting.options).contains(label)) return false;
    if (element == "Aperture") setAperture(label);
    else if (element == "ShutterSpeed") setShutterSpeed(label, true);
    else if (element == "ISO") setIso(label);
    else if (element == "PictureStyle") setPictureStyle(label);
    else if (element == "ImageQuality") setImageQuality(label);
    else if (element == "WhiteBalance") setWhiteBalance(label);
    else if (element == "ColorTemperature") setColorTemperature(label);
    else setExposureCompensation(label);
    return true;
  }
  return false;
}

void Canon::setLiveViewOffset(int offset) {
  m_liveViewExposureOffset = offset;
  emit liveViewOffsetChangedSignal(offset);
}

QString Canon::getMode() { return currentLabel(kEdsPropID_AEMode, m_modeMap); }

QString Canon::getCurrentBatteryLevel() {
  EdsUInt32 level = 0;
  if (!readUInt(m_camera, kEdsPropID_BatteryLevel, level)) return QString();
  if (level == 0xFFFFFFFF) return tr("AC Power");
  if (level >= 80) return tr("Full");
  if (level % 10 == 9) level += 1;
  return QString::number(level) + "%";
}

// ---------------------------------------------------------------------------
// Allowed and current values

QString Canon::labelOf(LabelMap &map, EdsUInt32 code) {
  return QString::fromUtf8(map[code].c_str());
}

EdsError Canon::availableLabels(EdsPropertyID property, LabelMap &map, QStringList &list) {
  list.clear();
  EdsPropertyDesc desc;
  std::memset(&desc, 0, sizeof desc);
  const EdsError error = EdsGetPropertyDesc(m_camera, property, &desc);
  if (error != EDS_ERR_OK) return error;
  const int count = std::max(0, std::min(desc.numElements, 128));
  for (int i = 0; i < count; ++i) list << labelOf(map, EdsUInt32(desc.propDesc[i]));
  return error;
}

QString Canon::currentLabel(EdsPropertyID property, LabelMap &map) {
  EdsUInt32 code = 0;
  return readUInt(m_camera, property, code) ? labelOf(map, code) : QString();
}

EdsError Canon::getAvailableApertures() {
  return availableLabels(kEdsPropID_Av, m_avMap, m_apertureOptions);
}
EdsError Canon::getAvailableShutterSpeeds() {
  return availableLabels(kEdsPropID_Tv, m_tvMap, m_shutterSpeedOptions);
}
EdsError Canon::getAvailableIso() {
  return availableLabels(kEdsPropID_ISOSpeed, m_isoMap, m_isoOptions);
}
EdsError Canon::getAvailableExposureCompensations() {
  return availableLabels(kEdsPropID_ExposureCompensation, m_exposureMap, m_exposureOptions);
}
EdsError Canon::getAvailableWhiteBalances() {
  return availableLabels(kEdsPropID_WhiteBalance, m_whiteBalanceMap, m_whiteBalanceOptions);
}
EdsError Canon::getAvailableImageQualities() {
  return availableLabels(kEdsPropID_ImageQuality, m_imageQualityMap, m_imageQualityOptions);
}
EdsError Canon::getAvailablePictureStyles() {
  return availableLabels(kEdsPropID_PictureStyle, m_pictureStyleMap, m_pictureStyleOptions);
}

void Canon::refreshOptions() {
  getAvailableShutterSpeeds();
  getAvailableIso();
  getAvailableApertures();
  getAvailableExposureCompensations();
  getAvailableWhiteBalances();
  buildColorTemperatures();
  getAvailableImageQualities();
  getAvailablePictureStyles();
}

QString Canon::getCurrentAperture() { return currentLabel(kEdsPropID_Av, m_avMap); }
QString Canon::getCurrentIso() { return currentLabel(kEdsPropID_ISOSpeed, m_isoMap); }
QString Canon::getCurrentExposureCompensation() {
  return currentLabel(kEdsPropID_ExposureCompensation, m_exposureMap);
}
QString Canon::getCurrentWhiteBalance() {
  return currentLabel(kEdsPropID_WhiteBalance, m_whiteBalanceMap);
}
QString Canon::getCurrentPictureStyle() {
  return currentLabel(kEdsPropID_PictureStyle, m_pictureStyleMap);
}

QString Canon::getCurrentShutterSpeed() {
  m_realShutterSpeed = currentLabel(kEdsPropID_Tv, m_tvMap);
  // With an offset the camera holds the live-view speed, not the user's.
  if (m_liveViewExposureOffset == 0) m_displayedShutterSpeed = m_realShutterSpeed;
  return m_displayedShutterSpeed;
}

QString Canon::getCurrentImageQuality() {
  m_imageQuality = currentLabel(kEdsPropID_ImageQuality, m_imageQualityMap);
  return m_imageQuality;
}

QString Canon::getCurrentColorTemperature() {
  EdsUInt32 kelvin = 0;
  return readUInt(m_camera, kEdsPropID_ColorTemperature, kelvin) ? QString::number(kelvin)
                                                                 : QString();
}

// ---------------------------------------------------------------------------
// Capture

EdsError Canon::takePicture() {
  if (m_liveViewExposureOffset != 0) {
    const EdsError error = setShutterSpeed(m_displayedShutterSpeed, false);
    if (error != EDS_ERR_OK) {
      RkGui::error(tr("An error occurred.  Please try again."));
      return error;
    }
    doGPSleep(100);
  }
  // The transfers of this shot are handled as the camera is set now: a raw
  // file of a raw-plus-JPEG setting must not complete the capture alone.
  getCurrentImageQuality();
  // These bodies know no half-pressed shutter.
  const QByteArray name = QByteArray::fromStdString(m_cameraName);
  if (name.contains("450D") || name.contains("1000D") || name.contains("40D"))
    return sendCommand(kEdsCameraCommand_TakePicture, 0);
  sendCommand(kEdsCameraCommand_PressShutterButton,
              kEdsCameraCommand_ShutterButton_Completely_NonAF);
  return sendCommand(kEdsCameraCommand_PressShutterButton, kEdsCameraCommand_ShutterButton_OFF);
}

void Canon::extendCameraOnTime() {
  sendCommand(kEdsCameraCommand_ExtendShutDownTimer, 0);
}

bool Canon::downloadImage(EdsBaseRef object) {
  StopMotion *sm = StopMotion::instance();
  EdsDirectoryItemInfo info;
  std::memset(&info, 0, sizeof info);
  EdsError error = EdsGetDirectoryItemInfo(object, &info);
  info.szFileName[sizeof info.szFileName - 1] = 0;
  const size_t nameLength = std::strlen(info.szFileName);
  const bool raw = nameLength > 0 && info.szFileName[nameLength - 1] == '2';

  EdsStreamRef rawStream = nullptr, jpgStream = nullptr;
  if (EdsCreateMemoryStream(0, &rawStream) != EDS_ERR_OK) rawStream = nullptr;
  if (EdsCreateMemoryStream(0, &jpgStream) != EDS_ERR_OK) jpgStream = nullptr;
  // Every step of this transfer must succeed before a picture is reported.
  bool ok = error == EDS_ERR_OK && rawStream && jpgStream;
  if (ok) ok = EdsDownload(object, info.size, raw ? rawStream : jpgStream) == EDS_ERR_OK;
  EdsDownloadComplete(object);

  auto release = [&]() {
    if (rawStream) EdsRelease(rawStream);
    if (jpgStream) EdsRelease(jpgStream);
    if (object) EdsRelease(object);
  };

  void *rawData = nullptr;
  EdsUInt64 rawLength = 0;
  if (ok && raw)
    ok = EdsGetPointer(rawStream, &rawData) == EDS_ERR_OK &&
         EdsGetLength(rawStream, &rawLength) == EDS_ERR_OK && rawLength > 0;

  const QString quality = m_imageQuality.toLower();
  if (raw && quality.contains("raw") && (quality.contains("jpeg") || quality.contains("jpg"))) {
    // The JPEG of the same shot follows as its own transfer and completes
    // the capture; this one only keeps the raw file.
    if (ok) writeWhole(sm->m_tempRaw, rawData, qint64(rawLength));
    release();
    return false;
  }

  EdsImageInfo imageInfo;
  std::memset(&imageInfo, 0, sizeof imageInfo);
  if (ok && raw) {
    EdsImageRef image = nullptr;
    ok = EdsCreateImageRef(rawStream, &image) == EDS_ERR_OK &&
         EdsGetImageInfo(image, kEdsImageSrc_Preview, &imageInfo) == EDS_ERR_OK &&
         EdsGetImage(image, kEdsImageSrc_Preview, kEdsTargetImageType_RGB,
                     imageInfo.effectiveRect,
                     {EdsInt32(imageInfo.width), EdsInt32(imageInfo.height)},
                     jpgStream) == EDS_ERR_OK;
    if (image) EdsRelease(image);
  }
  void *data = nullptr;
  EdsUInt64 length = 0;
  if (ok)
    ok = EdsGetPointer(jpgStream, &data) == EDS_ERR_OK &&
         EdsGetLength(jpgStream, &length) == EDS_ERR_OK && data && length > 0;

  cv::Mat picture;
  if (ok && raw) {
    const uint64_t w = imageInfo.width, h = imageInfo.height;
    ok = w > 0 && h > 0 && w < 65536 && h < 65536 && length >= w * h * 3;
    if (ok) {
      cv::Mat rgb(int(h), int(w), CV_8UC3, data);
      cv::cvtColor(rgb, picture, cv::COLOR_RGB2BGRA);
      cv::flip(picture, picture, 0);
    }
  } else if (ok) {
    JpgConverter converter;
    converter.setDataPtr(static_cast<const unsigned char *>(data), length);
    converter.convertFromJpg();
    TRaster32P decoded = converter.getImage();
    ok                 = bool(decoded);
    if (ok)
      picture = cv::Mat(decoded->getLy(), decoded->getLx(), CV_8UC4, decoded->getRawData(),
                        size_t(decoded->getWrap()) * 4)
                    .clone();
  }

  if (ok && m_proxyImageDimensions == TDimension(0, 0))
    if (TCamera *camera = sceneCamera()) m_proxyImageDimensions = camera->getRes();

  TRaster32P proxy;
  if (ok) {
    if (m_useCalibration) undistortBySize(picture);
    m_canonImage = picture;
    proxy        = GPhotoCam::makeProxy(picture, m_proxyImageDimensions.lx);
    ok           = bool(proxy);
  }

  if (ok) {
    // The files the capture takes must hold this picture: an older one left
    // in their place would be imported as if it were this shot.
    if (raw)
      ok = writeWhole(sm->m_tempRaw, rawData, qint64(rawLength)) &&
           !sm->m_tempFile.isEmpty() && JpgConverter::saveJpg(proxy, TFilePath(sm->m_tempFile));
    else
      ok = writeWhole(sm->m_tempFile, data, qint64(length));
  }
  if (ok) {
    sm->m_newImage         = proxy;
    m_proxyImageDimensions = TDimension(proxy->getLx(), proxy->getLy());
  }
  release();
  if (ok) emit newCanonImageReady();
  return ok;
}

// ---------------------------------------------------------------------------
// Event pump and handlers

void Canon::onTimeout() { EdsGetEvent(); }

EdsError Canon::handleCameraAddedEvent(void *) {
  Canon::instance()->cameraAdded();
  return EDS_ERR_OK;
}

EdsError Canon::handleObjectEvent(EdsObjectEvent event, EdsBaseRef object, void *) {
  if (event == kEdsObjectEvent_DirItemRequestTransfer) Canon::instance()->downloadImage(object);
  return EDS_ERR_OK;
}

EdsError Canon::handlePropertyEvent(EdsPropertyEvent event, EdsPropertyID property, EdsUInt32,
                                    void *) {
  Canon *canon   = Canon::instance();
  StopMotion *sm = StopMotion::instance();
  if (event == kEdsPropertyEvent_PropertyDescChanged) {
    switch (property) {
    case kEdsPropID_Av: emit canon->apertureOptionsChanged(); break;
    case kEdsPropID_Tv: emit canon->shutterSpeedOptionsChanged(); break;
    case kEdsPropID_ISOSpeed: emit canon->isoOptionsChanged(); break;
    case kEdsPropID_ExposureCompensation: emit canon->exposureOptionsChanged(); break;
    case kEdsPropID_WhiteBalance: emit canon->whiteBalanceOptionsChanged(); break;
    case kEdsPropID_PictureStyle: emit canon->pictureStyleOptionsChanged(); break;
    case kEdsPropID_ImageQuality: emit canon->imageQualityOptionsChanged(); break;
    default: break;
    }
    return EDS_ERR_OK;
  }
  if (event != kEdsPropertyEvent_PropertyChanged) return EDS_ERR_OK;
  switch (property) {
  case kEdsPropID_Evf_OutputDevice:
    if (sm->m_liveViewStatus == StopMotion::LiveViewStarting)
      sm->m_liveViewStatus = StopMotion::LiveViewOpen;
    break;
  case kEdsPropID_AEMode:
  case kEdsPropID_BatteryLevel: emit canon->modeChanged(); break;
  case kEdsPropID_Av: emit canon->apertureChangedSignal(canon->getCurrentAperture()); break;
  case kEdsPropID_Tv: emit canon->shutterSpeedChangedSignal(canon->m_displayedShutterSpeed); break;
  case kEdsPropID_ISOSpeed: emit canon->isoChangedSignal(canon->getCurrentIso()); break;
  case kEdsPropID_ExposureCompensation:
    emit canon->exposureChangedSignal(canon->getCurrentExposureCompensation());
    break;
  case kEdsPropID_WhiteBalance:
    emit canon->whiteBalanceChangedSignal(canon->getCurrentWhiteBalance());
    break;
  case kEdsPropID_PictureStyle:
    emit canon->pictureStyleChangedSignal(canon->getCurrentPictureStyle());
    break;
  case kEdsPropID_ImageQuality:
    emit canon->imageQualityChangedSignal(canon->getCurrentImageQuality());
    break;
  default: break;
  }
  return EDS_ERR_OK;
}

EdsError Canon::handleStateEvent(EdsStateEvent event, EdsUInt32, void *) {
  Canon *canon   = Canon::instance();
  StopMotion *sm = StopMotion::instance();
  if (event == kEdsStateEvent_Shutdown) {
    canon->m_sessionOpen = false;
    canon->releaseCamera();
    sm->stopLiveView();
    emit canon->canonCameraChanged(QString());
  } else if (event == kEdsStateEvent_WillSoonShutDown) {
    canon->extendCameraOnTime();
    if (sm->m_liveViewStatus == StopMotion::LiveViewOpen ||
        sm->m_liveViewStatus == StopMotion::LiveViewPaused)
      sm->toggleLiveView();
  }
  return EDS_ERR_OK;
}

// ---------------------------------------------------------------------------
// Live view

EdsError Canon::startLiveView() {
  if (!m_camera || !m_sessionOpen) return EDS_ERR_DEVICE_NOT_FOUND;
  EdsUInt32 device = 0;
  EdsError error =
      EdsGetPropertyData(m_camera, kEdsPropID_Evf_OutputDevice, 0, sizeof device, &device);
  if (error != EDS_ERR_OK) return error;
  device |= kEdsEvfOutputDevice_PC;
  error = writeUInt(kEdsPropID_Evf_OutputDevice, device);
  if (error != EDS_ERR_OK) return error;
  StopMotion::instance()->m_liveViewStatus = StopMotion::LiveViewStarting;
  return EDS_ERR_OK;
}

EdsError Canon::endLiveView() {
  EdsUInt32 device = 0;
  EdsError error =
      EdsGetPropertyData(m_camera, kEdsPropID_Evf_OutputDevice, 0, sizeof device, &device);
  if (error == EDS_ERR_OK) {
    device &= ~EdsUInt32(kEdsEvfOutputDevice_PC);
    error = writeUInt(kEdsPropID_Evf_OutputDevice, device);
  }
  StopMotion::instance()->m_liveViewStatus = StopMotion::LiveViewClosed;
  return error;
}

TRaster32P Canon::convertFrame(EdsStreamRef stream, bool &ok) {
  JpgConverter converter;
  bool succeeded = false;
  // Direct: the slot runs on the converter's thread and sets only a local
  // of this wait, so a wait nested in it can neither end it nor take its
  // result.
  connect(&converter, &JpgConverter::imageReady, &converter,
          [&succeeded](bool result) { succeeded = result; }, Qt::DirectConnection);
  converter.setStream(stream);
  ++m_decoding;
  converter.start();
  while (!converter.wait(1)) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  --m_decoding;
  ok = succeeded;
  onImageReady(succeeded);
  return converter.getImage();
}

bool Canon::downloadEVFData() {
  // One frame at a time: a tick that falls due while a frame is decoded
  // fetches nothing.
  if (m_decoding || !m_camera) return false;
  StopMotion *sm        = StopMotion::instance();
  EdsStreamRef stream   = nullptr;
  EdsEvfImageRef evf    = nullptr;
  EdsError error        = EdsCreateMemoryStream(0, &stream);
  if (error == EDS_ERR_OK) error = EdsCreateEvfImageRef(stream, &evf);
  if (error == EDS_ERR_OK) EdsDownloadEvfImage(m_camera, evf);

  EdsUInt32 zoom = 0;
  EdsPoint zoomPosition = {0, 0}, imagePosition = {0, 0};
  EdsRect zoomRect      = {{0, 0}, {0, 0}};
  EdsSize coordinates   = {0, 0};
  auto read = [evf](EdsPropertyID property, void *data, EdsUInt32 size) {
    EdsUInt32 available = 0;
    EdsDataType type;
    if (EdsGetPropertySize(evf, property, 0, &type, &available) != EDS_ERR_OK) return false;
    return available >= size && EdsGetPropertyData(evf, property, 0, size, data) == EDS_ERR_OK;
  };
  bool haveFrame = false;
  if (error == EDS_ERR_OK) {
    read(kEdsPropID_Evf_Zoom, &zoom, sizeof zoom);
    read(kEdsPropID_Evf_ZoomPosition, &zoomPosition, sizeof zoomPosition);
    read(kEdsPropID_Evf_ZoomRect, &zoomRect, sizeof zoomRect);
    read(kEdsPropID_Evf_ImagePosition, &imagePosition, sizeof imagePosition);
    haveFrame = read(kEdsPropID_Evf_CoordinateSystem, &coordinates, sizeof coordinates);
  }
  if (!haveFrame) {
    if (evf) EdsRelease(evf);
    if (stream) EdsRelease(stream);
    return false;
  }

  bool converted   = false;
  TRaster32P image = convertFrame(stream, converted);
  // The converter lets go of the stream only after a frame it decoded.
  if (!converted) EdsRelease(stream);
  EdsRelease(evf);
  sm->m_liveViewImage = image;
  if (!image) return false;

  sm->m_hasLiveViewImage = true;
  cv::Mat mat(image->getLy(), image->getLx(), CV_8UC4, image->getRawData(),
              size_t(image->getWrap()) * 4);
  if (m_useCalibration) undistortBySize(mat);
  m_canonRaster = image;
  m_canonImage  = mat;

  m_fullImageDimensions = TDimension(coordinates.width, coordinates.height);
  if (zoomRect.size.width <= 4999 && zoomRect.size.height <= 4999) {
    m_zoomRectDimensions = TPoint(zoomRect.size.width, zoomRect.size.height);
    if (m_zoomRect == TRect(0, 0, 0, 0)) {
      m_zoomRect = TRect(zoomPosition.x, zoomPosition.y + zoomRect.size.height,
                         zoomPosition.x + zoomRect.size.width, zoomPosition.y);
      calculateZoomPoint();
    }
  }
  if (zoom == 5 && m_zoomRectDimensions == TPoint(0, 0)) setZoomPoint();
  return true;
}

// ---------------------------------------------------------------------------
// Focus check

void Canon::calculateZoomPoint() {
  const double Fw = m_fullImageDimensions.lx, Fh = m_fullImageDimensions.ly;
  const int Rw = m_zoomRectDimensions.x, Rh = m_zoomRectDimensions.y;
  double dpi = 0;
  if (m_proxyImageDimensions != TDimension(0, 0)) {
    const double Pw = m_proxyImageDimensions.lx, Ph = m_proxyImageDimensions.ly;
    dpi = std::min(Fh / (Ph / Stage::standardDpi), Fw / (Pw / Stage::standardDpi));
  } else if (TCamera *camera = sceneCamera()) {
    const TDimensionD size = camera->getSize();
    dpi                    = std::min(Fh / size.ly, Fw / size.lx);
  }
  // Before the first frame the picture's size is unknown: nothing to place.
  if (!(dpi > 0) || !std::isfinite(dpi)) return;
  const double W = Fw / dpi * Stage::inch, H = Fh / dpi * Stage::inch;
  TPointD &p = m_liveViewZoomPickPoint;
  int fx = 0, fy = 0;
  if (p.x * p.x + p.y * p.y < 1e-16) {
    fx = int(Fw) / 2 - Rw / 2;
    fy = int(Fh) / 2 - Rh / 2;
  } else {
    const int cx = int(std::trunc((p.x + W / 2) / Stage::inch * dpi));
    const int cy = int(std::trunc((H / 2 - p.y) / Stage::inch * dpi));
    fx = cx - Rw / 2;
    fy = cy - Rh / 2;
    bool corrected = false;
    if (fx < 0) fx = 0, corrected = true;
    if (fy < 0) fy = 0, corrected = true;
    if (fx > int(Fw) - Rw) fx = int(Fw) - Rw, corrected = true;
    if (fy > int(Fh) - Rh) fy = int(Fh) - Rh, corrected = true;
    if (corrected) {
      p.x = (fx + Rw / 2) / dpi * Stage::inch - W / 2;
      p.y = H / 2 - (fy + Rh / 2) / dpi * Stage::inch;
    }
  }
  m_finalZoomPoint = TPoint(fx, fy);
  auto s = [dpi](double v) { return std::trunc(v / dpi * Stage::inch); };
  m_zoomRect = TRect(int(std::trunc(s(fx) - W / 2)), int(std::trunc(H / 2 - s(fy + Rh))),
                     int(std::trunc(s(fx + Rw) - W / 2)), int(std::trunc(H / 2 - s(fy))));
}

void Canon::makeZoomPoint(TPointD pos) {
  m_liveViewZoomPickPoint = pos;
  calculateZoomPoint();
}

EdsError Canon::setZoomPoint() {
  m_liveViewZoomReadyToPick = false;
  calculateZoomPoint();
  const EdsPoint point = {m_finalZoomPoint.x, m_finalZoomPoint.y};
  const EdsError error =
      EdsSetPropertyData(m_camera, kEdsPropID_Evf_ZoomPosition, 0, sizeof point, &point);
  m_liveViewZoomReadyToPick = true;
  return error;
}

void Canon::toggleZoomPicking() {
  StopMotion *sm = StopMotion::instance();
  if (m_sessionOpen && sm->m_liveViewStatus > StopMotion::LiveViewClosed && !m_zooming) {
    if (m_pickLiveViewZoom) {
      m_pickLiveViewZoom = false;
      sm->toggleNumpadForFocusCheck(false);
    } else {
      m_pickLiveViewZoom = true;
      const TPointD pick = m_liveViewZoomPickPoint;
      if (pick.x * pick.x + pick.y * pick.y < 1e-16) makeZoomPoint(pick);
      sm->toggleNumpadForFocusCheck(true);
    }
  }
  emit pickFocusCheckToggled(m_pickLiveViewZoom);
}

EdsError Canon::zoomLiveView() {
  StopMotion *sm = StopMotion::instance();
  if (!m_sessionOpen || sm->m_liveViewStatus == StopMotion::LiveViewClosed)
    return EDS_ERR_DEVICE_INVALID;
  if (m_pickLiveViewZoom) toggleZoomPicking();
  if (m_liveViewZoom == 1) {
    m_liveViewZoom = 5;
    m_zooming      = true;
    sm->toggleNumpadForFocusCheck(true);
  } else {
    m_liveViewZoom = 1;
    m_zooming      = false;
    sm->toggleNumpadForFocusCheck(false);
  }
  const EdsError error = writeUInt(kEdsPropID_Evf_Zoom, m_liveViewZoom);
  if (m_liveViewZoom == 5) setZoomPoint();
  emit focusCheckToggled(m_liveViewZoom > 1);
  return error;
}

EdsError Canon::focusNear() {
  return sendCommand(kEdsCameraCommand_DriveLensEvf, kEdsEvfDriveLens_Near1);
}
EdsError Canon::focusFar() {
  return sendCommand(kEdsCameraCommand_DriveLensEvf, kEdsEvfDriveLens_Far1);
}
EdsError Canon::focusNear2() {
  return sendCommand(kEdsCameraCommand_DriveLensEvf, kEdsEvfDriveLens_Near2);
}
EdsError Canon::focusFar2() {
  return sendCommand(kEdsCameraCommand_DriveLensEvf, kEdsEvfDriveLens_Far2);
}
EdsError Canon::focusNear3() {
  return sendCommand(kEdsCameraCommand_DriveLensEvf, kEdsEvfDriveLens_Near3);
}
EdsError Canon::focusFar3() {
  return sendCommand(kEdsCameraCommand_DriveLensEvf, kEdsEvfDriveLens_Far3);
}
