#include "webcam.h"

#include "calibrationremap.h"

#include "tenv.h"

#include <QCamera>
#include <QCameraViewfinderSettings>
#include <QMetaMethod>

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstring>

namespace {

TEnv::IntVar StopMotionUseDirectShow("StopMotionUseDirectShow", 1);
TEnv::IntVar StopMotionUseMjpg("StopMotionUseMjpg", 1);

Webcam::CaptureOpener &captureOpener() {
  static Webcam::CaptureOpener opener;
  return opener;
}

Webcam::Lister &webcamLister() {
  static Webcam::Lister lister;
  return lister;
}

Webcam::PropertyWatcher &webcamPropertyWatcher() {
  static Webcam::PropertyWatcher watcher;
  return watcher;
}

}  // namespace

void Webcam::setPropertyWatcher(PropertyWatcher watcher) {
  webcamPropertyWatcher() = std::move(watcher);
}

void Webcam::setLister(Lister lister) { webcamLister() = std::move(lister); }

QList<Webcam::Listed> Webcam::listWebcams() {
  if (webcamLister()) return webcamLister()();
  QList<Listed> list;
  for (const QCameraInfo &info : QCameraInfo::availableCameras())
    list << Listed{info.description(), info.deviceName()};
  return list;
}

void Webcam::setCaptureOpener(CaptureOpener opener) { captureOpener() = std::move(opener); }

Webcam::Webcam() {
  m_useDirectShow = int(StopMotionUseDirectShow) != 0;
  m_useMjpg       = int(StopMotionUseMjpg) != 0;
  m_lut.create(1, 256, CV_8UC1);
}

Webcam::~Webcam() { m_cvWebcam.release(); }

QList<QCameraInfo> Webcam::getWebcams() {
  m_webcams = QCameraInfo::availableCameras();
  return m_webcams;
}

void Webcam::refreshWebcamResolutions() {
  m_webcamResolutions.clear();
  if (m_webcam) m_webcamResolutions = m_webcam->supportedViewfinderResolutions(QCameraViewfinderSettings());
  if (m_webcamResolutions.isEmpty()) {
    static const int sizes[][2] = {{640, 360},   {640, 480},   {800, 448},   {800, 600},
                                   {848, 480},   {864, 480},   {960, 540},   {960, 720},
                                   {1024, 576},  {1280, 720},  {1600, 896},  {1600, 900},
                                   {1920, 1080}, {3840, 2160}};
    for (const auto &s : sizes) m_webcamResolutions << QSize(s[0], s[1]);
  }
}

int Webcam::getIndexOfResolution() const {
  return m_webcamResolutions.indexOf(QSize(m_webcamWidth, m_webcamHeight));
}

void Webcam::clearWebcam() {
  m_webcamDescription.clear();
  m_webcamDeviceName.clear();
  m_webcamIndex = -1;
}

void Webcam::askForFormat() {
  if (m_useMjpg) {
    m_cvWebcam.set(cv::CAP_PROP_FOURCC, cv::VideoWriter::fourcc('m', 'j', 'p', 'g'));
    m_cvWebcam.set(cv::CAP_PROP_FOURCC, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'));
  }
  m_cvWebcam.set(cv::CAP_PROP_FRAME_WIDTH, m_webcamWidth);
  m_cvWebcam.set(cv::CAP_PROP_FRAME_HEIGHT, m_webcamHeight);
}

bool Webcam::initWebcam(int index) {
  m_webcamIndex = index;
  // No camera chosen: OpenCV would take -1 as "any device".
  if (index < 0) return false;
  try {
    if (captureOpener())
      captureOpener()(m_cvWebcam, index);
    else
      m_cvWebcam.open(index, cv::CAP_ANY);
  } catch (const cv::Exception &) {
    m_cvWebcam.release();
  }
  if (!m_cvWebcam.isOpened()) return false;
  askForFormat();
  return true;
}

void Webcam::releaseWebcam() { m_cvWebcam.release(); }

bool Webcam::translateIndex(int index) {
  m_webcamIndex = index;
  return true;
}

void Webcam::setUseDirectShow(int state) {
  m_useDirectShow         = state != 0;
  StopMotionUseDirectShow = state;
  emit useDirectShowSignal(state != 0);
}

void Webcam::setUseMjpg(bool on) {
  m_useMjpg         = on;
  StopMotionUseMjpg = on ? 1 : 0;
  emit useMjpgSignal(on);
}

bool Webcam::getWebcamImage(TRaster32P &image) {
  bool opened = true;
  if (!m_cvWebcam.isOpened()) opened = initWebcam(m_webcamIndex);

  cv::Mat frame;
  bool read = false;
  if (opened) {
    try {
      read = m_cvWebcam.read(frame);
    } catch (const cv::Exception &) {
      read = false;
    }
  }
  // The engine tells the user (StopMotion::onTimeout).
  if (!read || frame.empty()) return false;
  if (frame.depth() != CV_8U) return false;

  cv::Mat work;
  switch (frame.channels()) {
  case 1:
    cv::cvtColor(frame, work, cv::COLOR_GRAY2BGRA);
    break;
  case 4:
    work = frame.clone();
    break;
  default:
    cv::cvtColor(frame, work, cv::COLOR_BGR2BGRA);
    break;
  }
  cv::flip(work, work, 0);
  // A full-frame copy each tick is paid only while a histogram listens.
  if (isSignalConnected(QMetaMethod::fromSignal(&Webcam::updateHistogram)))
    emit updateHistogram(work.clone());

  if (m_colorMode == 0)
    adjustLevel(work);
  else {
    cv::Mat grey;
    cv::cvtColor(work, grey, cv::COLOR_RGB2GRAY);
    if (m_colorMode == 2)
      binarize(grey);
    else
      adjustLevel(grey);
    cv::cvtColor(grey, work, cv::COLOR_GRAY2BGRA);
  }

  if (m_useCalibration) remapWithCalibration(work, m_calibrationMapX, m_calibrationMapY);
  m_webcamImage = work;

  // The driver's reported size can differ from what it delivers: the raster
  // takes the size of the frame itself so the copy never leaves it.
  const int lx = work.cols, ly = work.rows;
  image        = TRaster32P(lx, ly);
  image->lock();
  for (int y = 0; y < ly; ++y)
    std::memcpy(image->pixels(y), work.ptr(y), size_t(lx) * 4);
  image->unlock();
  return true;
}

void Webcam::computeLut() {
  m_lut.create(1, 256, CV_8UC1);
  uchar *lut = m_lut.ptr<uchar>(0);
  for (int i = 0; i < 256; ++i) {
    if (i <= m_black)
      lut[i] = 0;
    else if (i >= m_white)
      lut[i] = 255;
    else {
      const float q = float(i - m_black) / float(m_white - m_black);
      const float p = float(std::pow(double(q), 1.0 / m_gamma));
      lut[i]        = uchar(std::floor(255.0f * p));
    }
  }
}

void Webcam::adjustLevel(cv::Mat &image) {
  if (m_white == 255 && m_black == 0 && m_gamma == 1.0) return;
  cv::LUT(image, m_lut, image);
}

void Webcam::binarize(cv::Mat &image) {
  cv::threshold(image, image, m_threshold, 255, cv::THRESH_BINARY);
}

bool Webcam::ensureOpen() {
  if (!m_cvWebcam.isOpened()) initWebcam(m_webcamIndex);
  return m_cvWebcam.isOpened();
}

int Webcam::getProperty(int property) {
  if (!ensureOpen()) return 0;
  return int(m_cvWebcam.get(property));
}

void Webcam::setProperty(int property, double value) {
  if (!ensureOpen()) return;
  if (webcamPropertyWatcher()) webcamPropertyWatcher()(property, value);
  m_cvWebcam.set(property, value);
  m_cvWebcam.get(property);
}

void Webcam::openSettingsWindow() {
  if (!ensureOpen()) return;
  m_cvWebcam.set(cv::CAP_PROP_SETTINGS, 1.0);
}

bool Webcam::getWebcamAutofocusStatus() { return getProperty(cv::CAP_PROP_AUTOFOCUS) > 0; }
void Webcam::setWebcamAutofocusStatus(bool on) {
  setProperty(cv::CAP_PROP_AUTOFOCUS, on ? 1.0 : 0.0);
}
int Webcam::getWebcamFocusValue() { return getProperty(cv::CAP_PROP_FOCUS); }
void Webcam::setWebcamFocusValue(int value) { setProperty(cv::CAP_PROP_FOCUS, value); }
int Webcam::getWebcamExposureValue() { return getProperty(cv::CAP_PROP_EXPOSURE); }
void Webcam::setWebcamExposureValue(int value) {
  if (!ensureOpen()) return;
  m_cvWebcam.set(cv::CAP_PROP_AUTO_EXPOSURE, 0.25);
  setProperty(cv::CAP_PROP_EXPOSURE, value);
  getWebcamExposureValue();
}
int Webcam::getWebcamBrightnessValue() { return getProperty(cv::CAP_PROP_BRIGHTNESS); }
void Webcam::setWebcamBrightnessValue(int value) { setProperty(cv::CAP_PROP_BRIGHTNESS, value); }
int Webcam::getWebcamContrastValue() { return getProperty(cv::CAP_PROP_CONTRAST); }
void Webcam::setWebcamContrastValue(int value) { setProperty(cv::CAP_PROP_CONTRAST, value); }
int Webcam::getWebcamGainValue() { return getProperty(cv::CAP_PROP_GAIN); }
void Webcam::setWebcamGainValue(int value) { setProperty(cv::CAP_PROP_GAIN, value); }
int Webcam::getWebcamSaturationValue() { return getProperty(cv::CAP_PROP_SATURATION); }
void Webcam::setWebcamSaturationValue(int value) { setProperty(cv::CAP_PROP_SATURATION, value); }
