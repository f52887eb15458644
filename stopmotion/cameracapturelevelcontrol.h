#pragma once

// The tone control of webcam captures: a histogram of the live image with
// black, white and gamma handles, or a threshold, and number fields below it.

#include <QFrame>

#include <vector>

#include <opencv2/core.hpp>

namespace RkGui {
class DoubleLineEdit;
class IntLineEdit;
}  // namespace RkGui

class CameraCaptureLevelHistogram : public QFrame {
  Q_OBJECT

public:
  enum LevelControlItem { None = 0, BlackSlider, WhiteSlider, GammaSlider, ThresholdSlider, NumItems };
  enum LevelControlMode { Color_GrayScale = 0, BlackAndWhite, NumModes };

  explicit CameraCaptureLevelHistogram(QWidget *parent = nullptr);
  ~CameraCaptureLevelHistogram() override;

  // Counts the grey levels of one webcam frame and repaints.
  void updateHistogram(cv::Mat &image);

  int black() const { return m_black; }
  int white() const { return m_white; }
  float gamma() const { return m_gamma; }
  int threshold() const { return m_threshold; }
  LevelControlMode mode() const { return m_mode; }

  void setValues(int black, int white, float gamma);
  void setThreshold(int thres) { m_threshold = thres; }
  void setMode(LevelControlMode mode) { m_mode = mode; }

  // Where the gamma handle is drawn, in grey levels.
  int gammaPosition() const;

  std::vector<int> m_histogramData;  // bar heights 0 to 50, one per grey level
  LevelControlItem m_currentItem = None;
  int m_black = 0, m_white = 255, m_threshold = 128;
  float m_gamma = 1.0f;
  int m_offset  = 0;  // pointer to dragged value, taken at the press
  LevelControlMode m_mode = Color_GrayScale;

protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

signals:
  void valueChange(int itemId);

private:
  int valueOf(LevelControlItem item) const;
  LevelControlItem itemAt(const QPoint &pos) const;
};

class CameraCaptureLevelControl : public QFrame {
  Q_OBJECT

public:
  explicit CameraCaptureLevelControl(QWidget *parent = nullptr);
  ~CameraCaptureLevelControl() override;

  // True: colour or grayscale (black, white, gamma); false: black and white.
  void setMode(bool color_grayscale);

  CameraCaptureLevelHistogram *m_histogram = nullptr;
  RkGui::IntLineEdit *m_blackFld = nullptr, *m_whiteFld = nullptr, *m_thresholdFld = nullptr;
  RkGui::DoubleLineEdit *m_gammaFld = nullptr;

public slots:
  void onHistogramValueChanged(int itemId);
  void onFieldChanged();

private:
  void applyLevels();
};
