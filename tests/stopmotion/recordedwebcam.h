#pragma once

// Webcams for tests: a recorded video stands in for every webcam opened, and
// the webcams listed are the test's own.

#include "webcam.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <opencv2/videoio.hpp>

namespace recordedwebcam {

// Writes count copies of frame (8-bit, three channels) as a video; false
// when no writer takes the file.
inline bool writeVideo(const QString &path, const cv::Mat &frame, int count) {
  cv::VideoWriter writer(path.toStdString(), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 25,
                         frame.size());
  if (!writer.isOpened()) return false;
  for (int i = 0; i < count; ++i) writer.write(frame);
  return true;
}

// The same, of 64 x 48 frames of one colour (blue, green, red).
inline bool writeVideo(const QString &path, const cv::Scalar &colour, int count) {
  return writeVideo(path, cv::Mat(48, 64, CV_8UC3, colour), count);
}

// Every webcam opened reads the video at path.
inline void useVideo(const QString &path) {
  Webcam::setCaptureOpener([path](cv::VideoCapture &capture, int) {
    return capture.open(path.toStdString(), cv::CAP_ANY);
  });
}

// The webcams listed, one per description.
inline void listWebcams(const QStringList &descriptions) {
  Webcam::setLister([descriptions]() {
    QList<Webcam::Listed> list;
    for (int i = 0; i < descriptions.size(); ++i)
      list << Webcam::Listed{descriptions[i], QString("/dev/test-video%1").arg(i)};
    return list;
  });
}

}  // namespace recordedwebcam
