#include "cameracapturelevelcontrol.h"

CameraCaptureLevelHistogram::CameraCaptureLevelHistogram(QWidget *parent) : QFrame(parent) {}

void CameraCaptureLevelHistogram::updateHistogram(cv::Mat &) {}

CameraCaptureLevelControl::CameraCaptureLevelControl(QWidget *parent) : QFrame(parent) {
  m_histogram = new CameraCaptureLevelHistogram(this);
}

void CameraCaptureLevelControl::setMode(bool) {}
