#pragma once

// The stop-motion back-end for video-device cameras: lists them and their
// resolutions through Qt, reads frames through OpenCV and turns each into a
// bottom-up 32-bit raster with the colour mode and level table applied.

#include "traster.h"

#include <QCameraInfo>
#include <QList>
#include <QObject>
#include <QSize>

#include <functional>

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

class QCamera;

class Webcam : public QObject {
  Q_OBJECT

public:
  // Opens the capture of a camera index. The program opens the device;
  // tests hand in a recorded video or image sequence as the camera.
  typedef std::function<bool(cv::VideoCapture &capture, int index)> CaptureOpener;
  static void setCaptureOpener(CaptureOpener opener);  // empty: the device again

  // A webcam as the camera lists show it.
  struct Listed {
    QString description, deviceName;
  };
  // Lists the webcams in the system's order. The program asks Qt; tests
  // hand in webcams of their own.
  typedef std::function<QList<Listed>()> Lister;
  static void setLister(Lister lister);  // empty: Qt's list again
  // Every list or count of the webcams goes through here.
  static QList<Listed> listWebcams();

  // Sees every capture property written to an open webcam (tests).
  typedef std::function<void(int property, double value)> PropertyWatcher;
  static void setPropertyWatcher(PropertyWatcher watcher);  // empty: none

  Webcam();
  ~Webcam() override;

  QList<QCameraInfo> getWebcams();
  void setWebcam(QCamera *camera) { m_webcam = camera; }
  QCamera *getWebcam() const { return m_webcam; }

  void refreshWebcamResolutions();
  void clearWebcamResolutions() { m_webcamResolutions.clear(); }
  QList<QSize> getWebcamResolutions() const { return m_webcamResolutions; }
  int getIndexOfResolution() const;
  void clearWebcam();

  bool initWebcam(int index);
  void releaseWebcam();
  bool isOpened() const { return m_cvWebcam.isOpened(); }
  bool translateIndex(int index);

  void setUseDirectShow(int state);
  bool getUseDirectShow() const { return m_useDirectShow; }
  void setUseMjpg(bool on);
  bool getUseMjpg() const { return m_useMjpg; }

  // A new frame in image; false, image left alone, when none was read.
  bool getWebcamImage(TRaster32P &image);

  void computeLut();
  void adjustLevel(cv::Mat &image);
  void binarize(cv::Mat &image);
  const cv::Mat &getLut() const { return m_lut; }

  void openSettingsWindow();

  bool getWebcamAutofocusStatus();
  void setWebcamAutofocusStatus(bool on);
  int getWebcamFocusValue();
  void setWebcamFocusValue(int value);
  int getWebcamExposureValue();
  void setWebcamExposureValue(int value);
  int getWebcamBrightnessValue();
  void setWebcamBrightnessValue(int value);
  int getWebcamContrastValue();
  void setWebcamContrastValue(int value);
  int getWebcamGainValue();
  void setWebcamGainValue(int value);
  int getWebcamSaturationValue();
  void setWebcamSaturationValue(int value);

  QList<QCameraInfo> m_webcams;
  QCamera *m_webcam = nullptr;  // not owned
  cv::VideoCapture m_cvWebcam;
  QList<QSize> m_webcamResolutions;
  QString m_webcamDeviceName;
  QString m_webcamDescription;
  int m_webcamIndex = -1;
  bool m_useDirectShow = true;
  int m_webcamWidth = 0, m_webcamHeight = 0;
  bool m_useMjpg = true;
  int m_colorMode = 0;  // 0 colour, 1 greyscale, 2 black and white
  int m_white = 255, m_black = 0, m_threshold = 128;
  double m_gamma = 1.0;
  cv::Mat m_lut;
  cv::Mat m_webcamImage;  // the last frame read, as the live view shows it
  bool m_useCalibration = false;
  cv::Mat m_calibrationMapX, m_calibrationMapY;

signals:
  void useMjpgSignal(bool);
  void useDirectShowSignal(bool);
  void updateHistogram(cv::Mat);

private:
  bool ensureOpen();
  int getProperty(int property);
  void setProperty(int property, double value);
  void askForFormat();
};
