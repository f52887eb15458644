#pragma once

// The stop-motion back-end for Canon DSLR cameras, reached only through
// the camera maker's kit: the camera list and session, settings by their
// labels, capture and download, live view with the focus-check zoom, and
// the event pump through which the kit reports what the camera does.

#include "edsdk.h"

#include "tgeometry.h"
#include "traster.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <opencv2/core.hpp>

#include <map>
#include <string>

class QTimer;

class Canon : public QObject {
  Q_OBJECT

public:
  typedef std::map<EdsUInt32, std::string> LabelMap;

  static Canon *instance();

  // Kit, camera list and session.
  EdsError initializeCanonSDK();
  void closeCanonSDK();
  EdsCameraListRef getCameraList();
  EdsError releaseCameraList();
  EdsError releaseCamera();
  int getCameraCount();
  EdsError getCamera(int index);
  void closeAll();
  void cameraAdded();
  EdsError openCameraSession();
  EdsError closeCameraSession();
  std::string getCameraName();
  // The name of the list's camera at index, read through a reference of its
  // own: the camera held and its session stay as they are.
  std::string getCameraName(int index);
  void resetCanon(bool liveViewOpen);

  // Settings by label.
  EdsError setIso(QString label);
  EdsError setAperture(QString label);
  EdsError setShutterSpeed(QString label, bool withOffset);
  EdsError setExposureCompensation(QString label);
  EdsError setWhiteBalance(QString label);
  EdsError setImageQuality(QString label);
  EdsError setPictureStyle(QString label);
  EdsError setColorTemperature(QString label);
  // A setting read back from a capture's sidecar file: written only when
  // the camera offers the label at present.
  bool setFromSidecar(const QString &element, const QString &label);
  void setLiveViewOffset(int offset);
  int getCurrentLiveViewOffset() const { return m_liveViewExposureOffset; }
  QString getMode();
  QString getCurrentBatteryLevel();

  // Allowed and current values.
  void buildColorTemperatures();
  EdsError getAvailableApertures();
  EdsError getAvailableShutterSpeeds();
  EdsError getAvailableIso();
  EdsError getAvailableExposureCompensations();
  EdsError getAvailableWhiteBalances();
  EdsError getAvailableImageQualities();
  EdsError getAvailablePictureStyles();
  void refreshOptions();
  QString getCurrentAperture();
  QString getCurrentShutterSpeed();
  QString getCurrentIso();
  QString getCurrentExposureCompensation();
  QString getCurrentWhiteBalance();
  QString getCurrentImageQuality();
  QString getCurrentPictureStyle();
  QString getCurrentColorTemperature();
  QStringList getIsoOptions() const { return m_isoOptions; }
  QStringList getShutterSpeedOptions() const { return m_shutterSpeedOptions; }
  QStringList getApertureOptions() const { return m_apertureOptions; }
  QStringList getExposureOptions() const { return m_exposureOptions; }
  QStringList getWhiteBalanceOptions() const { return m_whiteBalanceOptions; }
  QStringList getColorTemperatureOptions() const { return m_colorTempOptions; }
  QStringList getImageQualityOptions() const { return m_imageQualityOptions; }
  QStringList getPictureStyleOptions() const { return m_pictureStyleOptions; }

  // Capture and images.
  EdsError takePicture();
  void extendCameraOnTime();
  bool downloadImage(EdsBaseRef object);
  cv::Mat getcanonImage() { return m_canonImage; }
  // With the pair of maps made for the image's size, if any.
  void undistortBySize(cv::Mat &image) const;
  int getCanonIndex() const { return m_canonIndex; }
  void setCanonIndex(int index) { m_canonIndex = index; }

  // Live view and focus check.
  EdsError startLiveView();
  EdsError endLiveView();
  bool downloadEVFData();
  // A live-view frame is being decoded: a tick meanwhile fetches nothing.
  bool isDecoding() const { return m_decoding > 0; }
  void calculateZoomPoint();
  void makeZoomPoint(TPointD pos);
  EdsError setZoomPoint();
  void toggleZoomPicking();
  EdsError zoomLiveView();
  EdsError focusNear();
  EdsError focusFar();
  EdsError focusNear2();
  EdsError focusFar2();
  EdsError focusNear3();
  EdsError focusFar3();

  static EdsError handleCameraAddedEvent(void *context);
  static EdsError handleObjectEvent(EdsObjectEvent event, EdsBaseRef object, void *context);
  static EdsError handlePropertyEvent(EdsPropertyEvent event, EdsPropertyID property,
                                      EdsUInt32 parameter, void *context);
  static EdsError handleStateEvent(EdsStateEvent event, EdsUInt32 parameter, void *context);

  LabelMap m_avMap, m_tvMap, m_isoMap, m_modeMap, m_exposureMap, m_whiteBalanceMap,
      m_imageQualityMap, m_pictureStyleMap;
  QStringList m_isoOptions, m_shutterSpeedOptions, m_apertureOptions, m_exposureOptions,
      m_whiteBalanceOptions, m_colorTempOptions, m_imageQualityOptions, m_pictureStyleOptions;
  QTimer *m_eventTimer          = nullptr;
  EdsError m_error              = EDS_ERR_OK;
  EdsUInt32 m_count             = 0;
  EdsCameraListRef m_cameraList = nullptr;
  EdsCameraRef m_camera         = nullptr;
  EdsUInt32 m_liveViewZoom      = 1;
  bool m_isSDKLoaded            = false;
  bool m_sessionOpen            = false;
  std::string m_cameraName;
  bool m_liveViewZoomReadyToPick  = true;
  TPointD m_liveViewZoomPickPoint = TPointD(0, 0);
  TPoint m_zoomRectDimensions     = TPoint(0, 0);
  TPoint m_finalZoomPoint         = TPoint(0, 0);
  TRect m_zoomRect                = TRect(0, 0, 0, 0);
  TDimension m_proxyImageDimensions = TDimension(0, 0);
  bool m_converterSucceeded       = false;
  bool m_zooming                  = false;
  bool m_pickLiveViewZoom         = false;
  TDimension m_fullImageDimensions = TDimension(0, 0);
  int m_liveViewExposureOffset    = 0;
  QString m_realShutterSpeed, m_displayedShutterSpeed, m_imageQuality;
  cv::Mat m_canonImage;
  int m_canonIndex      = -1;
  bool m_useCalibration = false;
  cv::Mat m_calibrationMapX, m_calibrationMapY;
  // The same calibration for full-resolution pictures, whose size differs
  // from that of the live-view frames it was measured on.
  cv::Mat m_calibrationFullMapX, m_calibrationFullMapY;

public slots:
  void onTimeout();
  void onImageReady(const bool &ok) { m_converterSucceeded = ok; }

signals:
  void apertureOptionsChanged();
  void isoOptionsChanged();
  void shutterSpeedOptionsChanged();
  void exposureOptionsChanged();
  void whiteBalanceOptionsChanged();
  void colorTemperatureChanged();
  void imageQualityOptionsChanged();
  void pictureStyleOptionsChanged();
  void apertureChangedSignal(QString);
  void isoChangedSignal(QString);
  void shutterSpeedChangedSignal(QString);
  void exposureChangedSignal(QString);
  void whiteBalanceChangedSignal(QString);
  void colorTemperatureChangedSignal(QString);
  void imageQualityChangedSignal(QString);
  void pictureStyleChangedSignal(QString);
  void liveViewOffsetChangedSignal(int);
  void modeChanged();
  void focusCheckToggled(bool);
  void pickFocusCheckToggled(bool);
  void scaleFullSizeImagesSignal(bool);
  void newCanonImageReady();
  void canonCameraChanged(QString);

private:
  Canon();

  void buildAvMap();
  void buildTvMap();
  void buildIsoMap();
  void buildModeMap();
  void buildExposureMap();
  void buildWhiteBalanceMap();
  void buildImageQualityMap();
  void buildPictureStyleMap();

  // The label of a code; a code without a row gets one with an empty label.
  QString labelOf(LabelMap &map, EdsUInt32 code);
  EdsError availableLabels(EdsPropertyID property, LabelMap &map, QStringList &list);
  QString currentLabel(EdsPropertyID property, LabelMap &map);
  bool readUInt(EdsBaseRef ref, EdsPropertyID property, EdsUInt32 &value);
  // Writes the code of label; when the camera refuses it and retryNext is
  // set, the next row's code once. Nothing is written for an unknown label.
  EdsError writeLabel(EdsPropertyID property, const LabelMap &map, const QString &label,
                      bool retryNext);
  EdsError writeUInt(EdsPropertyID property, EdsUInt32 value);
  EdsError sendCommand(EdsCameraCommand command, EdsInt32 param);
  // Decodes one live-view frame on a converter thread, waiting for that
  // converter alone while the GUI thread goes on.
  TRaster32P convertFrame(EdsStreamRef stream, bool &ok);

  int m_decoding = 0;
  TRaster32P m_canonRaster;  // the pixels under m_canonImage
};
