#pragma once

// The stop-motion back-end for cameras reached through libgphoto2: finding
// them, taking one, its settings, live view, capture and download, and the
// event tick that turns what the camera reports into signals.

#include "tgeometry.h"
#include "traster.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gphoto2/gphoto2.h>

#include <opencv2/core.hpp>

#include <string>

class QTimer;

// Names a camera maker gives its settings in libgphoto2; null when the
// maker has no such setting.
struct GPConfigKeys {
  const char *modeKey;
  const char *batteryLevelKey;
  const char *shutterSpeedKey;
  const char *apertureKey;
  const char *isoKey;
  const char *whiteBalanceKey;
  const char *pictureStyleKey;
  const char *imageQualityKey;
  const char *imageSizeKey;
  const char *exposureCompensationKey;
  const char *colorTemperatureKey;
  const char *manualFocusDriveKey;
  const char *afPositionKey;
  const char *viewfinderKey;
  const char *focusInfoKey;
};

struct GPCameraConfigKeys {
  QString manufacturer;
  GPConfigKeys keys;
};

// Row 0 is for makers not listed.
const GPCameraConfigKeys cameraConfigKeys[4] = {
    {"Default",
     {"expprogram", "Battery Level", "shutterspeed", "f-number", "iso", "whitebalance", nullptr,
      "imagequality", "imagesize", "exposurecompensation", "colortemperature", "manualfocusdrive",
      nullptr, "viewfinder", nullptr}},
    {"Canon",
     {"autoexposuremode", "batterylevel", "shutterspeed", "aperture", "iso", "whitebalance",
      "picturestyle", "imageformat", nullptr, "exposurecompensation", "colortemperature",
      "manualfocusdrive", "eoszoomposition", "viewfinder", "focusinfo"}},
    {"Nikon",
     {"expprogram", "batterylevel", "shutterspeed", "f-number", "iso", "whitebalance", nullptr,
      "imagequality", "imagesize", "exposurecompensation", nullptr, "manualfocusdrive",
      "changeafarea", "viewfinder", nullptr}},
    {"Sony",
     {"expprogram", "batterylevel", "shutterspeed", "f-number", "iso", "whitebalance", nullptr,
      "imagequality", "imagesize", "exposurecompensation", "colortemperature", "zoom", nullptr,
      "movie", nullptr}},
};

// One setting of the camera, for the full listing.
struct GPConfig {
  std::string section;
  std::string key;
  QString label;
  QString readOnly;
  QString widgetType;
  QString currentVal;
  QStringList choices;
};

// The libgphoto2 calls that need a camera which can shoot. They go through
// this seam so that a camera without those abilities can be scripted.
class GPhotoCalls {
public:
  virtual ~GPhotoCalls() {}
  virtual int getConfig(Camera *camera, CameraWidget **root, GPContext *context) {
    return gp_camera_get_config(camera, root, context);
  }
  virtual int getSingleConfig(Camera *camera, const char *key, CameraWidget **widget,
                              GPContext *context) {
    return gp_camera_get_single_config(camera, key, widget, context);
  }
  virtual int setSingleConfig(Camera *camera, const char *key, CameraWidget *widget,
                              GPContext *context) {
    return gp_camera_set_single_config(camera, key, widget, context);
  }
  virtual int capturePreview(Camera *camera, CameraFile *file, GPContext *context) {
    return gp_camera_capture_preview(camera, file, context);
  }
  virtual int triggerCapture(Camera *camera, GPContext *context) {
    return gp_camera_trigger_capture(camera, context);
  }
  virtual int waitForEvent(Camera *camera, int timeout, CameraEventType *type, void **data,
                           GPContext *context) {
    return gp_camera_wait_for_event(camera, timeout, type, data, context);
  }
  virtual int settingSet(const char *id, const char *key, const char *value) {
    return gp_setting_set(const_cast<char *>(id), const_cast<char *>(key),
                          const_cast<char *>(value));
  }
};

// The property a camera event text names (0: none).
int checkEventCode(QString manufacturer, const char *eventText);
void doGPSleep(int ms);

class GPhotoCam : public QObject {
  Q_OBJECT

public:
  static GPhotoCam *instance();
  ~GPhotoCam() override;

  // The calls behind the camera; null puts libgphoto2's own back. The object
  // stays the caller's.
  void setCalls(GPhotoCalls *calls) { m_calls = calls ? calls : &m_gpCalls; }

  int getCameraCount();
  QString getCameraName(int index);
  bool getCamera(int index);
  // Takes the camera of that model on that port, as getCamera does for a
  // detected one.
  bool takeCamera(const QString &model, const QString &port);
  bool initializeCamera();
  bool openCameraSession();
  bool closeCameraSession();
  bool releaseCamera();
  void closeAll();
  void resetGphotocam(bool liveViewOpen);
  bool hasCamera() const { return m_camera != nullptr; }
  bool isDecoding() const { return m_decoding > 0; }

  // Live view and capture.
  bool startLiveView();
  bool endLiveView();
  bool getGPhotocamImage();
  bool takePicture();
  bool downloadImage();
  // The picture scaled to width, keeping its proportions; null when either
  // side would be empty.
  static TRaster32P makeProxy(const cv::Mat &picture, int width);
  cv::Mat getGPhotoImage() { return m_gPhotoImage; }
  // With the pair of maps made for the image's size, if any.
  void undistortBySize(cv::Mat &image) const;
  bool isCanon() const { return m_cameraManufacturer.contains("Canon"); }

  // Settings.
  QString getCameraConfigValue(const char *key);
  bool setCameraConfigValue(const char *key, QString value);
  // A range setting gives its minimum, maximum and step; isRange tells it
  // from a menu that happens to offer three choices.
  QStringList getCameraConfigChoicesOrRange(const char *key, bool *isRange = nullptr);
  QList<GPConfig> getCameraAllConfigs();
  void loadCameraConfigKeys(QString manufacturer);

  QString getMode();
  QString getCurrentBatteryLevel();
  QString getCurrentAperture();
  QString getCurrentShutterSpeed();
  QString getCurrentIso();
  QString getCurrentExposureCompensation();
  QString getCurrentWhiteBalance();
  QString getCurrentColorTemperature();
  QString getCurrentImageQuality();
  QString getCurrentImageSize();
  QString getCurrentPictureStyle();
  bool setAperture(QString value);
  bool setShutterSpeed(QString speed, bool withOffset = true);
  bool setIso(QString value);
  bool setExposureCompensation(QString value);
  bool setWhiteBalance(QString value);
  bool setColorTemperature(QString value);
  bool setImageQuality(QString value);
  bool setImageSize(QString value);
  bool setPictureStyle(QString value);
  bool getAvailableApertures();
  bool getAvailableShutterSpeeds();
  bool getAvailableIso();
  bool getAvailableExposureCompensations();
  bool getAvailableWhiteBalances();
  bool getAvailableColorTemperatures();
  bool getAvailableImageQualities();
  bool getAvailableImageSizes();
  bool getAvailablePictureStyles();
  bool getManualFocusRangeData();
  void setLiveViewOffset(int compensation);
  int getCurrentLiveViewOffset() const { return m_liveViewExposureOffset; }

  QStringList getApertureOptions() const { return m_apertureOptions; }
  QStringList getShutterSpeedOptions() const { return m_shutterSpeedOptions; }
  QStringList getIsoOptions() const { return m_isoOptions; }
  QStringList getExposureOptions() const { return m_exposureOptions; }
  QStringList getWhiteBalanceOptions() const { return m_whiteBalanceOptions; }
  QStringList getColorTemperatureOptions() const { return m_colorTempOptions; }
  QStringList getImageQualityOptions() const { return m_imageQualityOptions; }
  QStringList getImageSizeOptions() const { return m_imageSizeOptions; }
  QStringList getPictureStyleOptions() const { return m_pictureStyleOptions; }
  QStringList getManualFocusRange() const { return m_manualFocusRange; }
  // Whether the option list last read for this key came from a range
  // setting (minimum, maximum, step) rather than from choices.
  bool isRange(const char *key) const;
  // Focus check and manual focus.
  void calculateZoomPoint();
  void makeZoomPoint(TPointD pos);
  void toggleZoomPicking();
  bool setZoomPoint();
  bool zoomLiveView();
  bool setManualFocus(int value);
  bool focusNear();
  bool focusFar();
  bool focusNear2();
  bool focusFar2();
  bool focusNear3();
  bool focusFar3();

  int getGphotoIndex() const { return m_gphotoIndex; }
  void setGphotoIndex(int index) { m_gphotoIndex = index; }

  GPContext *m_gpContext = nullptr;
  // The last error libgphoto2 reported through the context.
  QString m_contextError;
  QStringList m_apertureOptions, m_shutterSpeedOptions, m_isoOptions, m_exposureOptions,
      m_whiteBalanceOptions, m_colorTempOptions, m_imageQualityOptions, m_imageSizeOptions,
      m_pictureStyleOptions, m_manualFocusRange;
  GPConfigKeys m_configKeys               = cameraConfigKeys[0].keys;
  int m_count                             = 0;
  int m_gphotoIndex                       = -1;
  bool m_sessionOpen                      = false;
  QTimer *m_eventTimer                    = nullptr;
  bool m_capturePreview                   = false;
  bool m_captureImage                     = false;
  bool m_exitRequested                    = false;
  bool m_previewImageReady                = false;
  QString m_cameraName, m_cameraManufacturer, m_cameraModel;
  CameraFile *m_previewFile               = nullptr;
  CameraAbilitiesList *m_cameraListMaster = nullptr;
  GPPortInfoList *m_portInfoList          = nullptr;
  CameraList *m_cameraListDetected        = nullptr;
  Camera *m_camera                        = nullptr;
  CameraFilePath m_cameraImageFilePath;
  TDimension m_proxyImageDimensions = TDimension(0, 0);
  TDimension m_fullImageDimensions  = TDimension(0, 0);
  int m_liveViewExposureOffset      = 0;
  QString m_realShutterSpeed, m_displayedShutterSpeed, m_displayedAperture, m_displayedIso;
  bool m_converterSucceeded = false;
  cv::Mat m_gPhotoImage;
  // Focus check: a point picked on the live view (stage units, origin at
  // the centre) and the window of one fifth of the picture around it.
  bool m_zooming                  = false;
  bool m_pickLiveViewZoom         = false;
  bool m_liveViewZoomReadyToPick  = true;
  int m_liveViewZoom              = 1;
  TPointD m_liveViewZoomPickPoint = TPointD(0, 0);
  TPoint m_calculatedZoomPoint    = TPoint(0, 0);
  TPoint m_finalZoomPoint         = TPoint(0, 0);
  TDimension m_zoomRectDimensions = TDimension(0, 0);
  TRect m_zoomRect                = TRect(0, 0, 0, 0);
  bool m_useCalibration = false;
  cv::Mat m_calibrationMapX, m_calibrationMapY;
  // The same calibration for full-resolution pictures, whose size differs
  // from that of the live-view frames it was measured on.
  cv::Mat m_calibrationFullMapX, m_calibrationFullMapY;

public slots:
  void onTimeout();
  void onImageReady(const bool &status) { m_converterSucceeded = status; }

signals:
  void newGPhotocamImageReady();
  void modeChanged();
  void batteryChanged();
  void apertureChangedSignal(QString);
  void isoChangedSignal(QString);
  void shutterSpeedChangedSignal(QString);
  void exposureChangedSignal(QString);
  void whiteBalanceChangedSignal(QString);
  void imageQualityChangedSignal(QString);
  void imageSizeChangedSignal(QString);
  void pictureStyleChangedSignal(QString);
  void colorTemperatureChangedSignal(QString);
  void liveViewOffsetChangedSignal(int);
  void focusCheckToggled(bool);
  void pickFocusCheckToggled(bool);
  void gphotoCameraChanged(QString);
  // The camera refused to take a picture; libgphoto2's reason.
  void captureFailed(const QString &reason);

private:
  GPhotoCam();

  // The widget of key, fetched alone or out of the whole tree; what must be
  // freed afterwards goes to owner.
  CameraWidget *findWidget(const char *key, CameraWidget **owner, bool wholeTree);
  // Decodes on a converter thread while the GUI thread goes on; each call
  // waits for its own converter only.
  bool decodeJpeg(const char *data, unsigned long size, TRaster32P &image);
  void handleEvent(CameraEventType type, void *data);
  // Reads the options of key into list and remembers whether they are a range.
  void readOptions(const char *key, QStringList &list);

  GPhotoCalls m_gpCalls;
  GPhotoCalls *m_calls = &m_gpCalls;
  TRaster32P m_gPhotoRaster;  // the pixels under m_gPhotoImage
  int m_decoding = 0;         // decodes being waited for
  QSet<QByteArray> m_rangeKeys;  // keys whose last read options were a range
};

// Set by the log callback when libgphoto2 reports a camera it lost; the
// event tick acts on it.
extern bool gp_crit_error;
extern QString gp_crit_message;
