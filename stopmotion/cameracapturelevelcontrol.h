#pragma once

// The tone control of webcam captures: a histogram of the live image with
// black, white and gamma handles, or a threshold, and number fields below it.

#include <QFrame>

#include <opencv2/core.hpp>

class CameraCaptureLevelHistogram : public QFrame {
  Q_OBJECT

public:
  explicit CameraCaptureLevelHistogram(QWidget *parent = nullptr);

  void updateHistogram(cv::Mat &image);
};

class CameraCaptureLevelControl : public QFrame {
  Q_OBJECT

public:
  explicit CameraCaptureLevelControl(QWidget *parent = nullptr);

  // True: colour or grayscale (black, white, gamma); false: black and white.
  void setMode(bool color_grayscale);

  CameraCaptureLevelHistogram *m_histogram = nullptr;
};
