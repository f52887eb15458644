#include "stopmotioncontroller.h"

#include "desktopopen.h"

#include "calibrationfilepopups.h"
#include "canon.h"
#include "dialogs.h"
#include "gphotocam.h"
#include "kravofolder.h"
#include "replacingfile.h"
#include "stopmotion.h"
#include "texception.h"
#include "tfilestatus.h"
#include "tsystem.h"
#include "webcam.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include <cfloat>
#include <cmath>

namespace calibrationslots {

const char *const kIdentifier = "PelmarCameraCalibrationSettings";
const int kRefImageCount      = 10;

// The name joins texts a device supplies: it keeps to a plain file name, so
// the file stays inside the calibration folder and is no frame sequence.
QString plainFileName(const QString &name) {
  QString plain;
  for (const QChar c : name)
    plain += (c.isLetterOrNumber() || c == ' ' || c == '.' || c == '_' || c == '-') ? c : '_';
  while (plain.contains("..")) plain.replace("..", "_");
  if (plain.endsWith('.')) plain[plain.size() - 1] = '_';
  return plain;
}

// The size of the images that the calibration of the current camera
// corrects: a webcam's frames at its resolution, a DSLR's live-view frames
// (known once one has arrived). False without one.
bool correctedImageSize(StopMotion *sm, cv::Size &size) {
  if (sm->m_currentCameraType == Web)
    size = cv::Size(sm->m_webcam->m_webcamWidth, sm->m_webcam->m_webcamHeight);
  else if (sm->m_currentCameraType == CanonDSLR || sm->m_currentCameraType == GPhoto) {
    if (!sm->m_hasLiveViewImage || !sm->m_liveViewImage) return false;
    size = cv::Size(sm->m_liveViewImage->getLx(), sm->m_liveViewImage->getLy());
  } else
    return false;
  return size.width > 0 && size.height > 0;
}

// A size written as a flow of exactly two integers; anything else is 0 x 0.
cv::Size readSize(const cv::FileNode &node) {
  if (!node.isSeq() || node.size() != 2 || !node[0].isInt() || !node[1].isInt())
    return cv::Size(0, 0);
  return cv::Size(int(node[0]), int(node[1]));
}

cv::Mat scaledCameraMatrix(const cv::Mat &matrix, double sx, double sy) {
  cv::Mat scaled;
  matrix.convertTo(scaled, CV_64F);
  scaled.row(0) *= sx;
  scaled.row(1) *= sy;
  return scaled;
}

// Installs maps for images of size in the current back-end. A DSLR's
// full-resolution pictures get maps of their own size, from the camera
// matrices scaled to it, when they show the same field as the live view;
// otherwise they are left uncorrected.
void installMaps(StopMotion *sm, const cv::Mat &intrinsic, const cv::Mat &distCoeffs,
                 const cv::Mat &newIntrinsic, const cv::Size &size) {
  const cv::Mat mapR = cv::Mat::eye(3, 3, CV_64F);
  cv::Mat mapX, mapY, fullX, fullY;
  cv::initUndistortRectifyMap(intrinsic, distCoeffs, mapR, newIntrinsic, size, CV_32FC1, mapX,
                              mapY);
  TDimension full(0, 0);
  if (sm->m_currentCameraType == CanonDSLR) full = sm->m_canon->m_fullImageDimensions;
  if (sm->m_currentCameraType == GPhoto) full = sm->m_gphotocam->m_fullImageDimensions;
  if (full.lx > 0 && full.ly > 0 && cv::Size(full.lx, full.ly) != size) {
    const double sx = double(full.lx) / size.width, sy = double(full.ly) / size.height;
    if (std::abs(sx - sy) <= 0.01 * sx)
      cv::initUndistortRectifyMap(scaledCameraMatrix(intrinsic, sx, sy), distCoeffs, mapR,
                                  scaledCameraMatrix(newIntrinsic, sx, sy),
                                  cv::Size(full.lx, full.ly), CV_32FC1, fullX, fullY);
  }
  switch (sm->m_currentCameraType) {
  case Web:
    sm->m_webcam->m_calibrationMapX = mapX;
    sm->m_webcam->m_calibrationMapY = mapY;
    break;
  case CanonDSLR:
    sm->m_canon->m_calibrationMapX     = mapX;
    sm->m_canon->m_calibrationMapY     = mapY;
    sm->m_canon->m_calibrationFullMapX = fullX;
    sm->m_canon->m_calibrationFullMapY = fullY;
    break;
  case GPhoto:
    sm->m_gphotocam->m_calibrationMapX     = mapX;
    sm->m_gphotocam->m_calibrationMapY     = mapY;
    sm->m_gphotocam->m_calibrationFullMapX = fullX;
    sm->m_gphotocam->m_calibrationFullMapY = fullY;
    break;
  default:
    break;
  }
}

void setRunShown(StopMotionController::CalibrationUI &ui, bool running) {
  ui.label->setVisible(running);
  ui.capBtn->setVisible(running);
  ui.cancelBtn->setVisible(running);
  ui.newBtn->setVisible(!running);
  ui.loadBtn->setVisible(!running);
  ui.exportBtn->setVisible(!running);
}

}  // namespace calibrationslots

using namespace calibrationslots;

QString StopMotionController::getCurrentCalibFilePath() {
  const QString camera = m_cameraListCombo->currentText();
  if (camera.isEmpty()) return QString();
  const QString name = plainFileName(TSystem::getHostName() + "_" + camera + "_" +
                                     m_resolutionCombo->currentText());
  return (calibrationFolder() + (name + ".xml")).getQString();
}

void StopMotionController::onCalibReadme() {
  const TFilePath readme = calibrationFolder() + "readme.txt";
  if (TFileStatus(readme).doesExist()) RkGui::openWithDesktop(readme);
}

void StopMotionController::onCalibCapBtnClicked() {
  if (m_stopMotion->m_hasLiveViewImage &&
      m_stopMotion->m_liveViewStatus == StopMotion::LiveViewOpen)
    m_stopMotion->m_calibration.captureCue = true;
  else
    RkGui::warning(tr("Cannot capture image unless live view is active."));
}

void StopMotionController::onCalibNewBtnClicked() {
  StopMotion::CalibrationData &calib = m_stopMotion->m_calibration;
  if (calib.isValid) {
    const int answer = RkGui::MsgBox(tr("Do you want to restart camera calibration?"),
                                     tr("Restart"), tr("Cancel"), 0, this);
    if (answer == 0 || answer == 2) return;
  }
  calib.filePath    = getCurrentCalibFilePath();
  calib.captureCue  = false;
  calib.refCaptured = 0;
  calib.obj_points.clear();
  calib.image_points.clear();
  calib.isValid = false;
  m_calibrationUI.label->setText(tr("%1/%2").arg(0).arg(kRefImageCount));
  setRunShown(m_calibrationUI, true);
}

void StopMotionController::resetCalibSettingsFromFile() {
  StopMotion::CalibrationData &calib = m_stopMotion->m_calibration;
  // A run on screen, whether or not the panel itself is shown.
  if (!m_calibrationUI.capBtn->isHidden()) setRunShown(m_calibrationUI, false);
  if (!m_calibrationUI.groupBox->isChecked() || calib.isValid) return;

  const QString path = getCurrentCalibFilePath();
  if (path.isEmpty() || !TFileStatus(TFilePath(path)).doesExist()) return;

  cv::Size size;
  cv::Mat intrinsic, distCoeffs, newIntrinsic;
  try {
    cv::FileStorage fs(path.toStdString(), cv::FileStorage::READ);
    if (!fs.isOpened()) return;
    std::string identifier;
    if (!fs["identifier"].empty()) fs["identifier"] >> identifier;
    if (identifier != kIdentifier) return;
    if (!correctedImageSize(m_stopMotion, size) || readSize(fs["resolution"]) != size) return;
    fs["instrinsic"] >> intrinsic;
    fs["distCoeffs"] >> distCoeffs;
    fs["new_intrinsic"] >> newIntrinsic;
    fs.release();
    if (intrinsic.empty() || distCoeffs.empty() || newIntrinsic.empty()) return;
    installMaps(m_stopMotion, intrinsic, distCoeffs, newIntrinsic, size);
  } catch (const cv::Exception &) {
    // Unparsable, or matrices that make no maps: nothing is loaded.
    return;
  }
  calib.isValid  = true;
  calib.filePath = path;
  m_calibrationUI.exportBtn->setEnabled(true);
}

void StopMotionController::onCalibImageCaptured() {
  cv::Mat image;
  switch (m_stopMotion->m_currentCameraType) {
  case Web:
    image = m_stopMotion->m_webcam->m_webcamImage;
    break;
  case CanonDSLR:
    image = m_stopMotion->m_canon->m_canonImage;
    break;
  case GPhoto:
    image = m_stopMotion->m_gphotocam->m_gPhotoImage;
    break;
  default:
    return;
  }
  captureCalibrationRefImage(image);
}

void StopMotionController::captureCalibrationRefImage(cv::Mat &image) {
  StopMotion::CalibrationData &calib = m_stopMotion->m_calibration;
  if (image.empty()) return;
  cv::Mat grey;
  cv::cvtColor(image, grey, cv::COLOR_RGB2GRAY);

  std::vector<cv::Point2f> corners;
  const bool found = cv::findChessboardCorners(
      grey, calib.boardSize, corners, cv::CALIB_CB_ADAPTIVE_THRESH | cv::CALIB_CB_FILTER_QUADS);
  if (!found) {
    const TFilePath pattern = calibrationFolder() + "checkerboard.tif";
    RkGui::warning(tr("Unable to find complete checkerboard pattern. Check pattern position and "
                      "camera settings.\n\nPrint and use %1 to calibrate.")
                       .arg(pattern.getQString()));
    return;
  }
  cv::cornerSubPix(grey, corners, cv::Size(11, 11), cv::Size(-1, -1),
                   cv::TermCriteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 30, 0.1));
  calib.refCaptured++;
  calib.image_points.push_back(corners);

  // Row first: x is the corner's row, y its column, in squares.
  const int w = calib.boardSize.width, h = calib.boardSize.height;
  std::vector<cv::Point3f> board;
  board.reserve(size_t(w * h));
  for (int i = 0; i < w * h; ++i) board.emplace_back(float(i / w), float(i % w), 0.0f);
  calib.obj_points.push_back(board);

  if (calib.refCaptured < kRefImageCount) {
    m_calibrationUI.label->setText(tr("%1/%2").arg(calib.refCaptured).arg(kRefImageCount));
    return;
  }
  setRunShown(m_calibrationUI, false);

  // The maps are keyed by the size of the frames measured: those are the
  // images they correct.
  const cv::Size size(image.cols, image.rows);
  cv::Mat intrinsic = cv::Mat::zeros(3, 3, CV_32F);
  intrinsic.at<float>(0, 0) = 1.0f;
  intrinsic.at<float>(1, 1) = 1.0f;
  cv::Mat distCoeffs, newIntrinsic;
  std::vector<cv::Mat> rvecs, tvecs;
  try {
    cv::calibrateCamera(calib.obj_points, calib.image_points, size, intrinsic, distCoeffs, rvecs,
                        tvecs, 0,
                        cv::TermCriteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 30,
                                         DBL_EPSILON));
    newIntrinsic =
        cv::getOptimalNewCameraMatrix(intrinsic, distCoeffs, size, 0, cv::Size(), nullptr, false);
    installMaps(m_stopMotion, intrinsic, distCoeffs, newIntrinsic, size);
  } catch (const cv::Exception &) {
    // Views the solver cannot use (frames of different sizes, say) end the
    // run without a calibration instead of ending the program.
    RkGui::warning(tr("Unable to compute the camera calibration from these images."));
    return;
  }

  const QString path = getCurrentCalibFilePath();
  bool saved         = false;
  QString reason;
  if (!path.isEmpty()) {
    // Written whole aside and renamed over the file, so a failure keeps the
    // calibration saved before; a library without the folder gets one.
    cv::FileStorage fs(".xml", cv::FileStorage::WRITE | cv::FileStorage::MEMORY);
    fs << "identifier" << kIdentifier;
    fs << "resolution" << size;
    fs << "instrinsic" << intrinsic;
    fs << "distCoeffs" << distCoeffs;
    fs << "new_intrinsic" << newIntrinsic;
    const std::string text = fs.releaseAndGetString();
    try {
      TSystem::mkDir(calibrationFolder());
      ReplacingFile::writeFile(TFilePath(path),
                               QByteArray(text.data(), int(text.size())));
      saved = true;
    } catch (const TSystemException &e) {
      reason = QString::fromStdWString(e.getMessage());
    }
  }
  if (!saved) {
    QString message = tr("Failed to save calibration settings to %1.").arg(path);
    if (!reason.isEmpty()) message += "\n" + reason;
    RkGui::warning(message);
    return;
  }
  calib.isValid = true;
  m_calibrationUI.exportBtn->setEnabled(true);
}

void StopMotionController::onCalibLoadBtnClicked() {
  QString chosen;
  {
    LoadCalibrationFilePopup popup(this);
    chosen = popup.getPath().getQString();
  }
  if (chosen.isEmpty()) return;

  try {
    // The storage closes the file however this block is left.
    cv::FileStorage fs;
    if (!fs.open(chosen.toStdString(), cv::FileStorage::READ))
      throw TException((chosen + tr(": Can't open file")).toStdWString());
    std::string identifier;
    if (!fs["identifier"].empty()) fs["identifier"] >> identifier;
    if (identifier != kIdentifier)
      throw TException((chosen + tr(": Identifier does not match")).toStdWString());
    cv::Size size;
    if (!correctedImageSize(m_stopMotion, size) || readSize(fs["resolution"]) != size)
      throw TException((chosen + tr(": Resolution does not match")).toStdWString());
  } catch (const TException &e) {
    RkGui::warning(QString::fromStdWString(e.getMessage()));
    return;
  } catch (...) {
    RkGui::error(tr("Couldn't load %1").arg(chosen));
    return;
  }

  StopMotion::CalibrationData &calib = m_stopMotion->m_calibration;
  if (calib.isValid) {
    const int answer = RkGui::MsgBox(tr("Overwriting the current calibration. Are you sure?"),
                                     tr("OK"), tr("Cancel"), 0, this);
    if (answer == 0 || answer == 2) return;
    calib.isValid = false;
  }
  try {
    TSystem::mkDir(calibrationFolder());
    TSystem::copyFile(TFilePath(getCurrentCalibFilePath()), TFilePath(chosen), true);
  } catch (const TSystemException &e) {
    RkGui::warning(QString::fromStdWString(e.getMessage()));
    return;
  }
  resetCalibSettingsFromFile();
}

void StopMotionController::onCalibExportBtnClicked() {
  const QString calibFile = getCurrentCalibFilePath();
  if (!m_stopMotion->m_calibration.isValid || calibFile.isEmpty() ||
      !TFileStatus(TFilePath(calibFile)).doesExist())
    return;

  QString chosen;
  {
    ExportCalibrationFilePopup popup(this);
    chosen = popup.getPath().getQString();
  }
  if (chosen.isEmpty()) return;

  try {
    const TFilePath target(chosen);
    const TFileStatus status(target);
    if (status.doesExist() && !status.isWritable())
      throw TSystemException(target, "The file cannot be saved: it is a read only file.");
    TSystem::copyFile(target, TFilePath(calibFile), true);
  } catch (const TSystemException &e) {
    RkGui::warning(QString::fromStdWString(e.getMessage()));
  } catch (...) {
    RkGui::error(tr("Couldn't save %1").arg(chosen));
  }
}
