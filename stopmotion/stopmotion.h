#pragma once

// The stop-motion capture engine: the selected camera and its live view,
// where the next captured frame goes, the capture options that persist
// between runs, and the capture itself. One per program, built on first use;
// the scene viewer and the frame ruler see it through their own seams.

#include "stopmotioncapturestate.h"
#include "stopmotionliveview.h"

#include "tgeometry.h"
#include "traster.h"

#include <QSize>
#include <QString>

#include <opencv2/core.hpp>

#include <list>
#include <map>
#include <string>
#include <vector>

class QSound;
class StopMotionLight;
class StopMotionSerial;
class QTimer;
class TFilePath;
class TFrameId;
class TXsheet;
class TXshCell;
class TXshLevel;
class Webcam;
class GPhotoCam;
class Canon;

enum CameraType { None = 0, Web = 1, CanonDSLR = 2, GPhoto = 3 };

class StopMotion final : public StopMotionLiveView, public StopMotionCaptureState {
  Q_OBJECT

public:
  static StopMotion *instance();
  ~StopMotion() override;

  // The capture state the frame ruler reads.
  bool getPlaceOnXSheet() const override { return m_placeOnXSheet; }
  int getLiveViewStatus() const override { return m_liveViewStatus; }
  int getXSheetFrameNumber() const override { return m_xSheetFrameNumber; }

  // What the scene viewer draws.
  TRaster32P getLiveViewImage() const override {
    return m_hasLiveViewImage ? m_liveViewImage : TRaster32P();
  }
  TRaster32P getLineUpImage() const override {
    return m_hasLineUpImage ? m_lineUpImage : TRaster32P();
  }
  TPointD getLiveViewDpi() const override { return m_liveViewDpi; }
  bool isReviewing() const override;
  bool loadLiveViewImage(int row, TRaster32P &image) override;
  void captureImage() override;

  // Focus check, on the gphoto camera when one is selected.
  TRect getZoomRect() const override;
  bool isZooming() const override;
  bool isPickLiveViewZoom() const override;
  bool isLiveViewZoomReadyToPick() const override;
  void toggleZoomPicking() override;
  void makeZoomPoint(const TPointD &stagePos) override;
  void adjustLiveViewZoomPickPoint(int dx, int dy) override;
  void calculateZoomPoint() override;
  void setZoomPoint() override;
  void zoomLiveView();

  int getSubsamplingValue() const { return m_subsampling; }
  int getReviewTimeDSec() const { return m_reviewTimeDSec; }
  bool getAlwaysLiveView() const { return m_alwaysLiveView; }
  Webcam *getWebcam() const { return m_webcam; }

  void setOpacity(int value);
  void lowerOpacity();
  void raiseOpacity();
  void setAlwaysLiveView(bool on);
  void setPlaceOnXSheet(bool on);
  void setReviewTimeDSec(int value);
  void setUseNumpadShortcuts(bool on);
  void setDrawBeneathLevels(bool on);
  void setPlayCaptureSound(bool on);
  void setIntervalDSec(int value);
  void toggleInterval(bool on);
  void setCaptureNumberOfFrames(int value);
  void setFrameNumber(int value);
  void setFileType(QString type);
  void setLevelName(QString name) { m_levelName = name; }
  void setSubsamplingValue(int value) { m_subsampling = value; }

  // Cameras.
  void refreshCameraList();
  void changeCameras(int comboIndex, CameraType cameraType, int cameraIndex);
  void disconnectAllCameras();
  void setWebcamResolution(QString resolution);
  std::string getTEnvCameraName() const;
  void setTEnvCameraName(std::string name);
  std::string getTEnvCameraResolution() const;
  void setTEnvCameraResolution(std::string resolution);

  // Live view.
  bool toggleLiveView();
  void pauseLiveView();
  void stopLiveView();
  void setLiveViewImage();
  void jumpToCameraFrame();
  void setXSheetFrameNumber(int row);
  bool buildLiveViewMap(TXshSimpleLevel *level);
  bool loadLineUpImage();
  void toggleAlwaysUseLiveViewImages();
  void getSubsampling();
  void setSubsampling();

  // Level names, frame numbers and the description of the capture target.
  void nextName();
  void previousName();
  void setToNextNewLevel();
  void updateLevelNameAndFrame(std::wstring levelName);
  void setFilePath(QString path);
  // Where a scene without a capture level captures: the folder the scene was
  // given last, else the user's default folder, else the project's
  // stop-motion folder. The save-in popup starts there too.
  static QString startingFolder();
  void nextFrame();
  void previousFrame();
  void refreshFrameInfo();
  QString getFrameInfoText() const { return m_frameInfoText; }
  QString getInfoColorName() const { return m_infoColorName; }
  QString getFrameInfoToolTip() const { return m_frameInfoToolTip; }

  // Sidecar file of the capture level and test shots.
  void saveXmlFile();
  bool loadXmlFile();
  void takeTestShot();
  void saveTestShot();
  void saveTestXml(const TFilePath &testsXml, int number);
  // A level's test shots: the folder "<level>_Tests" in the save-in folder
  // (decoded), with the reduced copies in its "Thumbs" and the sidecar
  // "<level>_tests.xml".
  static TFilePath testsFolder(const QString &saveIn, const QString &levelName);
  static TFilePath testsXml(const TFilePath &testsFolder, const QString &levelName);

  // Numpad takeover, time lapse and frame removal.
  void toggleNumpadShortcuts(bool on);
  void toggleNumpadForFocusCheck(bool on);
  void startInterval();
  void stopInterval();
  void restartInterval();
  void removeStopMotionFrame();
  // The capture level's frames of the current column, in sheet order, copied
  // as a numbered picture sequence into a folder the user picks.
  bool exportImageSequence();

  // Capture.
  void captureWebcamImage();
  void captureDslrImage();
  void resumeLiveView();
  bool dslrDownloadPending() const { return m_dslrDownloadPending; }
  void postImportProcess();

  int m_frameNumber           = 1;
  int m_captureNumberOfFrames = 1;
  QString m_levelName;
  QString m_fileType = "jpg";
  QString m_frameInfoText, m_infoColorName, m_frameInfoToolTip;
  int m_subsampling        = 1;
  QSize m_allowedCameraSize;
  bool m_useNumpadShortcuts      = false;
  bool m_numpadForStyleSwitching = true;
  bool m_turnOnRewind            = false;
  bool m_playCaptureSound        = false;
  QSound *m_camSnapSound         = nullptr;
  Webcam *m_webcam               = nullptr;
  GPhotoCam *m_gphotocam         = nullptr;
  Canon *m_canon                 = nullptr;
  StopMotionSerial *m_serial     = nullptr;
  StopMotionLight *m_light       = nullptr;
  CameraType m_currentCameraType = None;
  int m_currentCameraTypeIndex   = -1;
  bool m_placeOnXSheet           = true;
  bool m_alwaysLiveView          = false;
  bool m_userCalledPause         = false;
  bool m_drawBeneathLevels       = true;
  bool m_isTimeLapse             = false;
  int m_reviewTimeDSec           = 10;
  bool m_isTestShot              = false;
  QString m_filePath             = "+stopmotion";
  QString m_tempFile, m_tempRaw;
  QTimer *m_timer = nullptr;
  // A camera that never delivers the picture it was asked for releases the
  // capture after this long.
  int m_dslrDownloadTimeoutMs = 30000;
  int m_intervalDSec     = 100;
  bool m_intervalStarted = false;
  QTimer *m_reviewTimer = nullptr, *m_intervalTimer = nullptr, *m_countdownTimer = nullptr,
         *m_webcamOverlayTimer = nullptr;
  bool m_hasLiveViewImage = false;
  bool m_hasLineUpImage   = false;
  TRaster32P m_liveViewImage, m_newImage, m_lineUpImage;
  TDimension m_liveViewImageDimensions = TDimension(0, 0);
  TPointD m_liveViewDpi                = TPointD(0, 0);

  // Live-view pictures of the capture level's frames are decoded when first
  // shown and kept for the most recent few: a long level would otherwise
  // hold every picture in memory.
  static const int LiveViewCacheSize = 64;
  int liveViewCacheCount() const { return int(m_liveViewImageMap.size()); }

  // Camera calibration against a chessboard: the panel fills it while
  // calibrating; the live-view tick reads the cue and the two switches.
  struct CalibrationData {
    QString filePath;
    bool captureCue     = false;
    cv::Size boardSize  = cv::Size(10, 7);  // inner corners per row, rows
    int refCaptured     = 0;
    std::vector<std::vector<cv::Point3f>> obj_points;
    std::vector<std::vector<cv::Point2f>> image_points;
    bool isValid   = false;
    bool isEnabled = false;
  } m_calibration;

  std::map<std::string, class QAction *> m_oldActionMap;
  // The stop-motion commands' own shortcuts before the numpad took over:
  // the command manager keeps no copy apart from the action itself.
  std::map<std::string, QString> m_numpadReplacedShortcuts;

public slots:
  void onTimeout();
  void onIntervalCaptureTimerTimeout();
  void onReviewTimeout();
  void captureWebcamOnTimeout();
  bool importImage();
  void update();
  void onSceneSwitched();
  void onPlaybackChanged();
  void onCameraChanged(QString camera);
  void directDslrImage();
  void onDslrDownloadTimeout();
  void onDslrCaptureFailed(const QString &reason);

signals:
  void cameraChanged(QString);
  void newCameraSelected(int);
  void webcamResolutionsChanged();
  void newWebcamResolutionSelected(int);
  void updateCameraList(QString);
  void changeCameraIndex(int);
  void updateStopMotionControls();
  void captureStarted();
  void captureComplete();
  void newImageReady();
  void liveViewChanged(bool);
  void liveViewOnAllFramesSignal(bool);
  void newDimensions();
  void alwaysUseLiveViewImagesToggled(bool);
  void filePathChanged(QString);
  void levelNameChanged(QString);
  void fileTypeChanged(QString);
  void frameNumberChanged(int);
  void frameInfoTextChanged(QString);
  void xSheetFrameNumberChanged(int);
  void captureNumberOfFramesChanged(int);
  void optionsChanged();
  void subsamplingChanged(int);
  void opacityChanged(int);
  void placeOnXSheetSignal(bool);
  void useNumpadSignal(bool);
  void drawBeneathLevelsSignal(bool);
  void reviewTimeChangedSignal(int);
  void playCaptureSignal(bool);
  void intervalToggled(bool);
  void intervalStarted();
  void intervalStopped();
  void intervalAmountChanged(int);
  void updateTestShots();
  void calibrationImageCaptured();

private:
  StopMotion();

  TXshSimpleLevel *captureLevel() const;
  TFilePath levelPath() const;  // m_filePath + L..T, as stored
  void rememberLiveViewImage(int frame, const TRaster32P &image);
  void writeCameraElements(class QXmlStreamWriter &writer) const;

  void playCaptureClick();
  // Says in the status bar, once, that the webcam gave no frame; takes it
  // back once a frame comes (delivered) or live view stops.
  void noteWebcamFrame(bool delivered);
  bool dslrSessionOpen() const;
  bool startDslrDownload();
  // Removes the files the last download made for itself and forgets them.
  void dropDownloadFiles();

  bool m_toldNoWebcamFrame         = false;
  bool m_dslrDownloadPending       = false;
  QTimer *m_dslrDownloadTimer      = nullptr;
  QStringList m_downloadFiles;  // made new for the download in progress
  std::map<int, TRaster32P> m_liveViewImageMap;
  std::list<int> m_liveViewImageOrder;  // most recently used last
};
