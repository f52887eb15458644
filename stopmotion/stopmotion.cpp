#include "stopmotion.h"

#include "dialogs.h"
#include "flexiblenamecreator.h"
#include "genericfilepopups.h"
#include "canon.h"
#include "gphotocam.h"
#include "jpgconverter.h"
#include "kravoscene.h"
#include "levelproperties.h"
#include "namebuilder.h"
#include "preferences.h"
#include "replacingfile.h"
#include "stage.h"
#include "stopmotionlight.h"
#include "stopmotionserial.h"
#include "statusbar.h"
#include "tapp.h"
#include "tcamera.h"
#include "commandmanager.h"
#include "tcolumnhandle.h"
#include "tenv.h"
#include "texception.h"
#include "tfilepath.h"
#include "tfilestatus.h"
#include "tframehandle.h"
#include "timage.h"
#include "tlevelio.h"
#include "tlevelset.h"
#include "toutputproperties.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "tsystem.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcell.h"
#include "txshcellcolumn.h"
#include "txshcolumn.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"
#include "viewfile.h"
#include "webcam.h"

#include <QAction>
#include <QCamera>
#include <QColor>
#include <QCoreApplication>
#include <QDomDocument>
#include <QSet>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSound>
#include <QTextStream>
#include <QTimer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TEnv::IntVar StopMotionOpacity("StopMotionOpacity", 204);
TEnv::IntVar StopMotionAlwaysLiveView("StopMotionAlwaysLiveView", 0);
TEnv::IntVar StopMotionPlaceOnXSheet("StopMotionPlaceOnXSheet", 1);
TEnv::IntVar StopMotionReviewDSec("StopMotionReviewDSec", 10);
TEnv::IntVar StopMotionIntervalDSec("StopMotionIntervalDSec", 100);
TEnv::IntVar StopMotionUseNumpad("StopMotionUseNumpad", 0);
TEnv::IntVar StopMotionDrawBeneathLevels("StopMotionDrawBeneathLevels", 1);
TEnv::IntVar StopMotionPlayCaptureSound("StopMotionPlayCaptureSound", 0);
TEnv::StringVar CamCapCameraName("CamCapCameraName", "");
TEnv::StringVar CamCapCameraResolution("CamCapCameraResolution", "");

namespace {

StopMotionCaptureState *stopMotionCaptureState() { return StopMotion::instance(); }
StopMotionLiveView *stopMotionLiveView() { return StopMotion::instance(); }

// The xsheet and the scene viewer reach the engine through these providers.
const bool stopMotionRegistered =
    (StopMotionCaptureState::setProvider(&stopMotionCaptureState),
     StopMotionLiveView::setProvider(&stopMotionLiveView), true);

KravoScene *currentScene() { return TApp::instance()->getCurrentScene()->getScene(); }

TXsheet *currentXsheet() { return TApp::instance()->getCurrentXsheet()->getXsheet(); }

bool frameLetters() { return Preferences::instance()->isShowFrameNumberWithLettersEnabled(); }

TFilePath decoded(const TFilePath &path) {
  KravoScene *scene = currentScene();
  return scene ? scene->decodeFilePath(path) : path;
}

TXshLevel *levelNamed(const QString &name) {
  KravoScene *scene = currentScene();
  return scene ? scene->getLevelSet()->getLevel(name.toStdWString()) : nullptr;
}

// Whether column col shows the cell; bottomRow gets the column's last row
// showing the cell's level, or -1.
bool findCell(TXsheet *xsh, int col, const TXshCell &target, int &bottomRow) {
  bottomRow = -1;
  if (col < 0 || col >= xsh->getColumnCount()) return false;
  TXshColumn *column = xsh->getColumn(col);
  if (!column) return false;
  TXshCellColumn *cells = column->getCellColumn();
  if (!cells) return false;
  int r0 = 0, r1 = -1;
  if (!cells->getRange(r0, r1)) return false;
  for (int r = r0; r <= r1; ++r) {
    const TXshCell cell = cells->getCell(r);
    if (cell.getSimpleLevel() != target.getSimpleLevel() || cell.isEmpty()) continue;
    bottomRow = r;
    if (cell.getFrameId() == target.getFrameId()) return true;
  }
  return false;
}

bool getRasterLevelSize(TXshLevel *level, TDimension &dim) {
  if (!level) return false;
  std::vector<TFrameId> fids;
  level->getFids(fids);
  if (fids.empty()) return false;
  TXshSimpleLevel *sl = level->getSimpleLevel();
  if (!sl) return false;
  TRasterImageP image = sl->getFrame(fids.front(), false);
  if (!image || !image->getRaster()) return false;
  dim = TDimension(image->getRaster()->getLx(), image->getRaster()->getLy());
  return true;
}

QString convertToFrameWithLetter(int value) {
  QString text = QString::number(value / 10);
  const int letter = value % 10;
  if (letter > 0) text += QChar('A' + letter - 1);
  return text;
}

QString fidsToString(const std::vector<TFrameId> &fids, bool letterOptionEnabled) {
  if (fids.empty()) return QCoreApplication::translate("StopMotion", "No", "frame id");
  QString text;
  bool inRun = false;
  for (size_t i = 0; i + 1 < fids.size(); ++i) {
    const TFrameId &fid = fids[i], &next = fids[i + 1];
    if (letterOptionEnabled) {
      const int n = fid.getNumber();
      if (n % 10 == 0 && next.getNumber() == n + 10) {
        if (!inRun) text += convertToFrameWithLetter(n) + " - ";
        inRun = true;
      } else {
        text += convertToFrameWithLetter(n) + ", ";
        inRun = false;
      }
    } else {
      if (fid.getLetter().isEmpty() && next.getLetter().isEmpty() &&
          next.getNumber() == fid.getNumber() + 1) {
        if (!inRun) text += QString::number(fid.getNumber()) + " - ";
        inRun = true;
      } else {
        text += QString::number(fid.getNumber()) + fid.getLetter() + ", ";
        inRun = false;
      }
    }
  }
  const TFrameId &last = fids.back();
  if (letterOptionEnabled)
    text += convertToFrameWithLetter(last.getNumber());
  else
    text += QString::number(last.getNumber()) + last.getLetter();
  return text;
}

QString tr(const char *text) { return QCoreApplication::translate("StopMotion", text); }

// The first frame after n in the letter convention, or plainly n + 1.
int nextFrameNumber(int n) {
  if (!frameLetters()) return n + 1;
  return n % 10 != 0 ? n + 1 : (n / 10) * 10 + 10;
}

// Creates a folder the capture needs and shows the folder model the change;
// false after the error was shown.
bool makeFolder(const TFilePath &folder) {
  try {
    TSystem::mkDir(folder);
  } catch (const TException &) {
  }
  if (TFileStatus(folder).doesExist()) return true;
  RkGui::error(tr("Unable to create") + folder.getQString());
  return false;
}

// A new empty file of the download's own in folder ("temp.<six letters>.jpg"),
// made exclusively and never through a link, so nothing planted at a name
// in a shared folder is written or taken as the picture; empty on failure.
QString reserveDownloadFile(const TFilePath &folder, const QString &extension) {
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int attempt = 0; attempt < 100; ++attempt) {
    QString tag;
    for (int i = 0; i < 6; ++i)
      tag += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    const QString name = (folder + ("temp." + tag + "." + extension)).getQString();
    // The umask's mode: the safe-save path gives the picture the mode of the
    // file it replaces.
    const int fd = ::open(QFile::encodeName(name).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
    if (errno != EEXIST) break;
  }
  return QString();
}

// Whether path names a plain file of this user's own, not a link.
bool isOwnPlainFile(const QString &path, struct stat *st) {
  return ::lstat(QFile::encodeName(path).constData(), st) == 0 && S_ISREG(st->st_mode) &&
         st->st_uid == ::geteuid();
}

// Whether the camera wrote into a file the download made for itself: one
// it did not fill is still empty.
bool holdsPicture(const TFilePath &path) {
  struct stat st;
  return isOwnPlainFile(path.getQString(), &st) && st.st_size > 0;
}

// Moves a camera file onto to, replacing it in one step: the download is
// synced and renamed over the target, or copied through the safe-save path
// when the two lie on different disks; the source is removed only when the
// target holds it whole, and a failure leaves the old target as it was.
// Only a plain file of the user's own moves: a link is never followed.
bool moveCameraFile(const TFilePath &from, const TFilePath &to) {
  const QString source = from.getQString();
  struct stat st;
  if (!isOwnPlainFile(source, &st)) return false;
  try {
    {
      // The download is on the disk before its name replaces the old file.
      const int fd = ::open(QFile::encodeName(source).constData(),
                            O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) throw TSystemException(from, errno);
      const int err = ::fsync(fd) == 0 ? 0 : errno;
      ::close(fd);
      if (err != 0) throw TSystemException(from, err);
    }
    TSystem::renameFile(to, from, true);
    return true;
  } catch (const TException &) {
  }
  try {
    TSystem::copyFile(to, from, true);
  } catch (const TException &e) {
    qWarning("%s", qPrintable(QString::fromStdWString(e.getMessage())));
    return false;
  }
  QFile::remove(source);
  return true;
}

// Writes one frame of a level kept as a file per frame, as the level's own
// save writes it, and leaves the level saved.
void saveCapturedFrame(TXshSimpleLevel *sl, const TFilePath &levelFile, const TFrameId &fid,
                       const TImageP &image) {
  TLevelWriterP writer(levelFile);
  TSmartPointerT<TImageWriter> frameWriter = writer ? writer->getFrameWriter(fid) : nullptr;
  if (!frameWriter)
    throw TException(L"No format can write " + levelFile.withFrame(fid).getWideString());
  frameWriter->save(image);
  sl->setDirtyFlag(false);
}

}  // namespace

StopMotion *StopMotion::instance() {
  static StopMotion engine;
  (void)stopMotionRegistered;
  return &engine;
}

StopMotion::StopMotion() {
  m_opacity = int(StopMotionOpacity);
  m_webcam  = new Webcam();
  m_gphotocam = GPhotoCam::instance();
  m_canon     = Canon::instance();
  m_webcam->setParent(this);
  m_serial = new StopMotionSerial();
  m_serial->setParent(this);
  m_light = new StopMotionLight();
  m_light->setParent(this);

  m_alwaysLiveView     = int(StopMotionAlwaysLiveView) != 0;
  m_placeOnXSheet      = int(StopMotionPlaceOnXSheet) != 0;
  m_reviewTimeDSec     = int(StopMotionReviewDSec);
  m_intervalDSec       = int(StopMotionIntervalDSec);
  m_useNumpadShortcuts = int(StopMotionUseNumpad) != 0;
  m_drawBeneathLevels  = int(StopMotionDrawBeneathLevels) != 0;
  m_playCaptureSound   = int(StopMotionPlayCaptureSound) != 0;
  Preferences *prefs   = Preferences::instance();
  m_numpadForStyleSwitching = prefs->getBoolValue(useNumpadForSwitchingStyles);
  setUseNumpadShortcuts(m_useNumpadShortcuts);
  m_turnOnRewind = prefs->getBoolValue(rewindAfterPlayback);

  m_timer              = new QTimer(this);
  m_reviewTimer        = new QTimer(this);
  m_intervalTimer      = new QTimer(this);
  m_countdownTimer     = new QTimer(this);
  m_webcamOverlayTimer = new QTimer(this);
  m_dslrDownloadTimer  = new QTimer(this);
  m_dslrDownloadTimer->setSingleShot(true);
  m_reviewTimer->setSingleShot(true);
  m_intervalTimer->setSingleShot(true);
  m_webcamOverlayTimer->setSingleShot(true);

  TApp *app = TApp::instance();
  connect(app->getCurrentXsheet(), &TXsheetHandle::xsheetSwitched, this, &StopMotion::update);
  connect(m_reviewTimer, &QTimer::timeout, this, &StopMotion::onReviewTimeout);
  connect(m_timer, &QTimer::timeout, this, &StopMotion::onTimeout);
  connect(app->getCurrentScene(), &TSceneHandle::sceneSwitched, this,
          &StopMotion::onSceneSwitched);
  connect(app->getCurrentFrame(), &TFrameHandle::isPlayingStatusChanged, this,
          &StopMotion::onPlaybackChanged);
  connect(m_intervalTimer, &QTimer::timeout, this, &StopMotion::onIntervalCaptureTimerTimeout);
  connect(m_webcamOverlayTimer, &QTimer::timeout, this, &StopMotion::captureWebcamOnTimeout);
  connect(m_canon, &Canon::newCanonImageReady, this, &StopMotion::directDslrImage);
  connect(m_gphotocam, &GPhotoCam::newGPhotocamImageReady, this, &StopMotion::directDslrImage);
  connect(m_canon, &Canon::canonCameraChanged, this, &StopMotion::onCameraChanged);
  connect(m_gphotocam, &GPhotoCam::gphotoCameraChanged, this, &StopMotion::onCameraChanged);
  connect(m_dslrDownloadTimer, &QTimer::timeout, this, &StopMotion::onDslrDownloadTimeout);
  connect(m_gphotocam, &GPhotoCam::captureFailed, this, &StopMotion::onDslrCaptureFailed);

  setToNextNewLevel();
}

StopMotion::~StopMotion() {
  // The engine dies with the program: let the camera go without signalling
  // widgets that may be gone already.
  blockSignals(true);
  if (m_webcam) m_webcam->releaseWebcam();
  Canon::instance()->closeAll();
  GPhotoCam::instance()->closeAll();
}

// ---------------------------------------------------------------------------
// Options

void StopMotion::setOpacity(int value) {
  m_opacity         = value;
  StopMotionOpacity = value;
  emit opacityChanged(m_opacity);
}

void StopMotion::lowerOpacity() {
  const int step = int(std::round(m_opacity / 255.0 * 10));
  setOpacity(std::max(0, int((step * 10 - 10) / 100.0 * 255)));
}

void StopMotion::raiseOpacity() {
  const int step = int(std::round(m_opacity / 255.0 * 10));
  setOpacity(std::min(255, int((step * 10 + 10) / 100.0 * 255)));
}

void StopMotion::setAlwaysLiveView(bool on) {
  m_alwaysLiveView         = on;
  StopMotionAlwaysLiveView = on ? 1 : 0;
  emit liveViewOnAllFramesSignal(on);
}

void StopMotion::setPlaceOnXSheet(bool on) {
  m_placeOnXSheet         = on;
  StopMotionPlaceOnXSheet = on ? 1 : 0;
  emit placeOnXSheetSignal(on);
}

void StopMotion::setReviewTimeDSec(int value) {
  m_reviewTimeDSec     = value;
  StopMotionReviewDSec = value;
  emit reviewTimeChangedSignal(value);
}

void StopMotion::setUseNumpadShortcuts(bool on) {
  m_useNumpadShortcuts = on;
  StopMotionUseNumpad  = on ? 1 : 0;
  emit useNumpadSignal(on);
}

void StopMotion::setDrawBeneathLevels(bool on) {
  m_drawBeneathLevels         = on;
  StopMotionDrawBeneathLevels = on ? 1 : 0;
  emit drawBeneathLevelsSignal(on);
}

void StopMotion::setPlayCaptureSound(bool on) {
  m_playCaptureSound         = on;
  StopMotionPlayCaptureSound = on ? 1 : 0;
  emit playCaptureSignal(on);
}

void StopMotion::setIntervalDSec(int value) {
  m_intervalDSec         = value;
  StopMotionIntervalDSec = value;
  emit intervalAmountChanged(value);
}

void StopMotion::toggleInterval(bool on) {
  m_isTimeLapse = on;
  emit intervalToggled(on);
}

void StopMotion::setCaptureNumberOfFrames(int value) {
  m_captureNumberOfFrames = value;
  emit captureNumberOfFramesChanged(value);
}

void StopMotion::setFrameNumber(int value) {
  m_frameNumber = value;
  emit frameNumberChanged(value);
}

void StopMotion::setFileType(QString type) {
  m_fileType = type;
  emit fileTypeChanged(m_fileType);
}


// ---------------------------------------------------------------------------
// Cameras

std::string StopMotion::getTEnvCameraName() const { return CamCapCameraName; }
void StopMotion::setTEnvCameraName(std::string name) { CamCapCameraName = name; }
std::string StopMotion::getTEnvCameraResolution() const { return CamCapCameraResolution; }
void StopMotion::setTEnvCameraResolution(std::string resolution) {
  CamCapCameraResolution = resolution;
}

void StopMotion::refreshCameraList() {
  QString name;
  bool present = false;
  if (m_currentCameraType == Web) {
    for (const Webcam::Listed &info : Webcam::listWebcams())
      if (info.description == m_webcam->m_webcamDescription) {
        present = true;
        name    = info.description;
        break;
      }
  } else if (m_currentCameraType == GPhoto && m_gphotocam->m_sessionOpen) {
    present = true;
    name    = m_gphotocam->m_cameraName;
  } else if (m_currentCameraType == CanonDSLR && m_canon->m_sessionOpen &&
             m_canon->getCameraCount() > 0) {
    const std::string recorded = m_canon->m_cameraName;
    present = m_canon->getCameraName() == recorded;
    name    = QString::fromStdString(recorded);
  }
  if (!present) {
    disconnectAllCameras();
    name.clear();
  }
  emit updateCameraList(name);
}

void StopMotion::changeCameras(int comboIndex, CameraType cameraType, int cameraIndex) {
  if (cameraType == m_currentCameraType && cameraIndex == m_currentCameraTypeIndex) return;
  if (cameraType == None) {
    disconnectAllCameras();
    stopInterval();
    return;
  }
  if (cameraType != Web && cameraType != GPhoto && cameraType != CanonDSLR) return;

  const bool wasLive = m_liveViewStatus > 0;
  if (wasLive) toggleLiveView();
  if (m_currentCameraType == Web) m_webcam->clearWebcam();
  if (m_currentCameraType == GPhoto) {
    if (m_gphotocam->m_sessionOpen) m_gphotocam->closeCameraSession();
    m_gphotocam->releaseCamera();
  }
  if (m_currentCameraType == CanonDSLR) {
    if (m_canon->m_sessionOpen) m_canon->closeCameraSession();
    m_canon->releaseCamera();
  }

  m_currentCameraType      = cameraType;
  m_currentCameraTypeIndex = cameraIndex;

  if (cameraType == CanonDSLR) {
    // The camera was let go of above: it is taken again whatever the index.
    if (m_canon->getCameraCount() > 0 && m_canon->getCamera(cameraIndex) == EDS_ERR_OK)
      m_canon->m_canonIndex = cameraIndex;
    m_canon->openCameraSession();
    CamCapCameraName = m_canon->getCameraName();
  }
  if (cameraType == GPhoto) {
    if (cameraIndex != m_gphotocam->m_gphotoIndex && m_gphotocam->getCamera(cameraIndex))
      m_gphotocam->m_gphotoIndex = cameraIndex;
    m_gphotocam->initializeCamera();
    m_gphotocam->openCameraSession();
    CamCapCameraName = m_gphotocam->getCameraName(cameraIndex).toUtf8().toStdString();
  }
  if (cameraType == GPhoto || cameraType == CanonDSLR) {
    emit changeCameraIndex(comboIndex);
    if (m_useNumpadShortcuts) toggleNumpadShortcuts(true);
    m_liveViewImageDimensions = TDimension(0, 0);
    m_liveViewDpi             = TPointD(0, 0);
    m_hasLiveViewImage = m_hasLineUpImage = false;
    if (m_isTimeLapse && m_intervalStarted) stopInterval();
    stopLiveView();
    refreshFrameInfo();
    if (wasLive) toggleLiveView();
    return;
  }

  m_webcam->m_webcamIndex = cameraIndex;
  // The list can have changed since the panel showed it: a camera that is
  // gone leaves the fixed resolutions and a capture that will not open.
  const QList<Webcam::Listed> cameras = Webcam::listWebcams();
  std::unique_ptr<QCamera> camera;
  if (cameraIndex >= 0 && cameraIndex < cameras.size()) {
    camera.reset(new QCamera(cameras.at(cameraIndex).deviceName.toUtf8()));
    m_webcam->m_webcamDeviceName  = cameras.at(cameraIndex).deviceName;
    m_webcam->m_webcamDescription = cameras.at(cameraIndex).description;
    camera->load();
  } else {
    m_webcam->m_webcamDeviceName.clear();
    m_webcam->m_webcamDescription.clear();
  }
  m_webcam->setWebcam(camera.get());
  m_webcam->refreshWebcamResolutions();
  const QList<QSize> &sizes = m_webcam->m_webcamResolutions;
  int chosen                = sizes.size() - 1;
  if (KravoScene *scene = currentScene()) {
    if (TCamera *cam = scene->getCurrentCamera()) {
      const TDimension res = cam->getRes();
      const int at         = sizes.indexOf(QSize(res.lx, res.ly));
      if (at >= 0) chosen = at;
    }
  }
  if (camera) camera->unload();
  m_webcam->setWebcam(nullptr);
  const QSize size = sizes.value(chosen);
  setWebcamResolution(QString("%1 x %2").arg(size.width()).arg(size.height()));
  CamCapCameraName = m_webcam->m_webcamDescription.toStdString();
  emit changeCameraIndex(comboIndex);
  emit webcamResolutionsChanged();
  emit newWebcamResolutionSelected(chosen);

  if (m_useNumpadShortcuts) toggleNumpadShortcuts(true);
  m_liveViewImageDimensions = TDimension(0, 0);
  m_liveViewDpi             = TPointD(0, 0);
  m_hasLiveViewImage = m_hasLineUpImage = false;
  if (m_isTimeLapse && m_intervalStarted) stopInterval();
  stopLiveView();
  refreshFrameInfo();
  if (wasLive) toggleLiveView();
}

void StopMotion::disconnectAllCameras() {
  if (m_currentCameraType == Web) {
    m_webcam->releaseWebcam();
    m_webcam->clearWebcam();
  }
  if (m_currentCameraType == GPhoto) m_gphotocam->resetGphotocam(m_liveViewStatus > 0);
  if (m_currentCameraType == CanonDSLR) m_canon->resetCanon(m_liveViewStatus > 0);
  m_dslrDownloadPending = false;
  m_dslrDownloadTimer->stop();
  m_currentCameraType      = None;
  m_currentCameraTypeIndex = -1;
  m_liveViewStatus         = LiveViewClosed;
  CamCapCameraName         = std::string();
  m_isTimeLapse            = false;
  m_intervalStarted        = false;
  m_intervalTimer->stop();
  m_countdownTimer->stop();
  m_timer->stop();
  m_liveViewImageDimensions = TDimension(0, 0);
  m_liveViewDpi             = TPointD(0, 0);
  emit intervalToggled(false);
  stopLiveView();
  emit newCameraSelected(0);
  toggleNumpadShortcuts(false);
}

void StopMotion::setWebcamResolution(QString resolution) {
  const bool wasOpen = m_webcam->isOpened();
  if (wasOpen) m_webcam->releaseWebcam();
  const QStringList parts = resolution.split(' ');
  if (parts.size() != 3) return;

  const int status  = m_liveViewStatus;
  m_liveViewStatus  = LiveViewClosed;
  const bool ticked = m_timer->isActive();
  if (ticked) m_timer->stop();
  // A frame request under way finishes with live view marked closed.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 1000);

  m_webcam->m_webcamWidth  = parts[0].toInt();
  m_webcam->m_webcamHeight = parts[2].toInt();
  m_liveViewDpi            = TPointD(Stage::standardDpi, Stage::standardDpi);
  m_liveViewStatus         = status;
  if (ticked) m_timer->start(40);
  CamCapCameraResolution = resolution.toStdString();
  refreshFrameInfo();
  const int position = m_webcam->getIndexOfResolution();
  if (wasOpen) m_webcam->initWebcam(m_webcam->m_webcamIndex);
  emit newWebcamResolutionSelected(position);
}

void StopMotion::onCameraChanged(QString camera) {
  if (camera.isEmpty()) m_currentCameraType = None;
  emit cameraChanged(camera);
  emit updateStopMotionControls();
}

// ---------------------------------------------------------------------------
// Live view

bool StopMotion::isReviewing() const { return m_reviewTimer->isActive(); }

bool StopMotion::toggleLiveView() {
  if (m_currentCameraType == None) {
    RkGui::warning(tr("No camera selected."));
    return false;
  }
  Preferences *prefs = Preferences::instance();
  if (m_liveViewStatus == LiveViewClosed) {
    m_liveViewImageDimensions = TDimension(0, 0);
    m_liveViewDpi             = TPointD(0, 0);
    if (m_currentCameraType == CanonDSLR) {
      if (m_canon->startLiveView() != EDS_ERR_OK) {
        RkGui::warning(tr("Unable to start Live View."));
        return false;
      }
    } else if (m_currentCameraType == GPhoto) {
      if (!m_gphotocam->startLiveView()) {
        RkGui::warning(tr("Unable to start Live View."));
        return false;
      }
    } else
      m_liveViewStatus = LiveViewStarting;
    loadLineUpImage();
    m_timer->start(40);
    emit liveViewChanged(true);
    prefs->setValue(rewindAfterPlayback, false);
    TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
    return true;
  }
  if (m_currentCameraType == Web) m_webcam->releaseWebcam();
  if (m_currentCameraType == GPhoto) m_gphotocam->endLiveView();
  if (m_currentCameraType == CanonDSLR) m_canon->endLiveView();
  m_timer->stop();
  stopLiveView();
  if (m_turnOnRewind) prefs->setValue(rewindAfterPlayback, true);
  TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
  m_liveViewStatus = LiveViewClosed;
  return false;
}

void StopMotion::pauseLiveView() {
  switch (m_liveViewStatus) {
  case LiveViewClosed:
    toggleLiveView();
    break;
  case LiveViewOpen:
    m_liveViewStatus  = LiveViewPaused;
    m_userCalledPause = true;
    emit liveViewStopped();
    break;
  case LiveViewPaused:
    m_liveViewStatus  = LiveViewOpen;
    m_userCalledPause = false;
    break;
  default:
    break;
  }
}

void StopMotion::stopLiveView() {
  noteWebcamFrame(true);
  m_liveViewStatus = LiveViewClosed;
  emit liveViewChanged(false);
  emit liveViewStopped();
}

void StopMotion::onTimeout() {
  TFrameHandle *frameHandle = TApp::instance()->getCurrentFrame();
  const int frame           = frameHandle->getFrame();
  bool works                = false;
  if (m_liveViewStatus == LiveViewStarting || m_liveViewStatus == LiveViewOpen)
    works = !frameHandle->isPlaying();
  else if (m_liveViewStatus == LiveViewPaused)
    works = !m_userCalledPause;
  if (!works) return;

  if (!m_alwaysLiveView && frame < m_xSheetFrameNumber - 2) {
    if (m_liveViewStatus == LiveViewOpen) {
      m_liveViewStatus = LiveViewPaused;
      TApp::instance()->getCurrentScene()->notifySceneChanged();
    }
    return;
  }

  // A frame asked for by the calibration is taken as the camera gives it and
  // goes to the calibration instead of the screen.
  const bool forCalibration = m_calibration.captureCue;
  const bool correct = !forCalibration && m_calibration.isValid && m_calibration.isEnabled;
  const TRaster32P shownImage = m_liveViewImage;

  bool gotFrame = false, noNewFrame = false;
  if (m_currentCameraType == Web) {
    m_webcam->m_useCalibration = correct;
    gotFrame                   = m_webcam->getWebcamImage(m_liveViewImage);
    noteWebcamFrame(gotFrame);
  } else if (m_currentCameraType == GPhoto) {
    m_gphotocam->m_useCalibration = correct;
    // Between two previews the camera has nothing new: the last frame stays.
    noNewFrame = !m_gphotocam->m_previewImageReady || m_gphotocam->isDecoding();
    gotFrame   = m_gphotocam->getGPhotocamImage();
  } else if (m_currentCameraType == CanonDSLR) {
    m_canon->m_useCalibration = correct;
    // A tick that falls due while a frame is decoded keeps the last frame.
    noNewFrame = m_canon->isDecoding();
    gotFrame   = m_canon->downloadEVFData();
  }
  if (forCalibration) {
    // The back-ends write the engine's live image themselves: the frame on
    // screen stays the one before.
    m_liveViewImage = shownImage;
    if (gotFrame) {
      // One click per picture taken, not one per tick spent waiting for it.
      if (m_playCaptureSound) playCaptureClick();
      m_calibration.captureCue = false;
      emit calibrationImageCaptured();
    }
  } else if (gotFrame)
    setLiveViewImage();
  else if (!noNewFrame)
    m_hasLiveViewImage = false;

  if (!m_alwaysLiveView && frame < m_xSheetFrameNumber - 2)
    m_showLineUpImage = false;
  else
    m_showLineUpImage = !isPickLiveViewZoom();
}

void StopMotion::noteWebcamFrame(bool delivered) {
  const QString text = tr("error: frame not read from webcam");
  if (delivered) {
    if (!m_toldNoWebcamFrame) return;
    m_toldNoWebcamFrame = false;
    // Only the message said here: another may have come since.
    StatusBar *bar = TApp::instance()->getStatusBar();
    if (bar && bar->currentMessage() == text) bar->clearMessage();
    return;
  }
  // Every tick finds the camera silent again: once is enough.
  if (m_toldNoWebcamFrame) return;
  m_toldNoWebcamFrame = true;
  TApp::instance()->showMessage(text, 0);
}

void StopMotion::setLiveViewImage() {
  m_hasLiveViewImage = true;
  if (m_liveViewStatus > 0 && !m_userCalledPause) m_liveViewStatus = LiveViewOpen;
  const bool noDpi = std::abs(m_liveViewDpi.x) < 1e-8 && std::abs(m_liveViewDpi.y) < 1e-8;
  if (noDpi || m_liveViewImageDimensions.lx == 0) {
    m_liveViewImageDimensions = TDimension(m_liveViewImage->getLx(), m_liveViewImage->getLy());
    const double dpi          = Stage::standardDpi;
    m_liveViewDpi             = TPointD(dpi, dpi);
    emit newDimensions();
  }
  emit newLiveViewImageReady();
}

void StopMotion::onReviewTimeout() {
  if (m_liveViewStatus > 0) {
    m_liveViewStatus = LiveViewOpen;
    m_timer->start(40);
  }
  TApp::instance()->getCurrentFrame()->setFrame(m_xSheetFrameNumber - 1);
}

void StopMotion::setXSheetFrameNumber(int row) {
  m_xSheetFrameNumber = row;
  TApp::instance()->getCurrentFrame()->setFrame(row - 1);
  loadLineUpImage();
  emit xSheetFrameNumberChanged(row);
  m_serial->sendSerialData();
  TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
}

void StopMotion::jumpToCameraFrame() {
  if (m_liveViewStatus == LiveViewPaused && !m_userCalledPause) m_liveViewStatus = LiveViewOpen;
  if (m_hasLineUpImage) m_showLineUpImage = true;
  TApp::instance()->getCurrentFrame()->setFrame(m_xSheetFrameNumber - 1);
}

TFilePath StopMotion::levelPath() const {
  return TFilePath(m_filePath) + (m_levelName + ".." + m_fileType);
}

TXshSimpleLevel *StopMotion::captureLevel() const {
  KravoScene *scene = currentScene();
  if (!scene || m_levelName.isEmpty()) return nullptr;
  TXshLevel *byName = scene->getLevelSet()->getLevel(m_levelName.toStdWString());
  if (!byName || byName != scene->getLevelSet()->getLevel(*scene, levelPath())) return nullptr;
  if (byName->getType() != OVL_XSHLEVEL) return nullptr;
  return byName->getSimpleLevel();
}

void StopMotion::rememberLiveViewImage(int frame, const TRaster32P &image) {
  m_liveViewImageMap[frame] = image;
  m_liveViewImageOrder.remove(frame);
  m_liveViewImageOrder.push_back(frame);
  while (int(m_liveViewImageOrder.size()) > LiveViewCacheSize) {
    m_liveViewImageMap.erase(m_liveViewImageOrder.front());
    m_liveViewImageOrder.pop_front();
  }
}

bool StopMotion::buildLiveViewMap(TXshSimpleLevel *level) {
  m_liveViewImageMap.clear();
  m_liveViewImageOrder.clear();
  if (m_levelName.isEmpty() || m_currentCameraType == Web || !level) return false;
  const TFilePath folder = decoded(TFilePath(m_filePath) + (m_levelName + "_LiveView"));
  if (!TSystem::doesExistFileOrLevel(folder)) return false;
  // The pictures are decoded as the viewer asks for them; here only which
  // frames have one is checked.
  const TFilePath pattern = decoded(folder + (m_levelName + "..jpg"));
  for (const TFrameId &fid : level->getFids())
    if (TFileStatus(pattern.withFrame(fid.getNumber())).doesExist()) return true;
  return false;
}

bool StopMotion::loadLiveViewImage(int row, TRaster32P &image) {
  TXshSimpleLevel *level = captureLevel();
  if (!level) return false;
  TXsheet *xsh = currentXsheet();
  if (!xsh) return false;

  auto shows = [&](int col) {
    TXshColumn *column = xsh->getColumn(col);
    TXshCellColumn *cells = column ? column->getCellColumn() : nullptr;
    int r0 = 0, r1 = -1;
    if (!cells || !cells->getRange(r0, r1)) return false;
    for (int r = r0; r <= r1; ++r)
      if (cells->getCell(r).getSimpleLevel() == level) return true;
    return false;
  };
  int col = TApp::instance()->getCurrentColumn()->getColumnIndex();
  if (col < 0 || col >= xsh->getColumnCount() || !shows(col)) {
    col = -1;
    for (int c = 0; c < xsh->getColumnCount(); ++c)
      if (shows(c)) col = c;
  }
  if (col < 0) return false;
  const TXshCell cell = xsh->getCell(row, col, true, true);
  if (cell.getSimpleLevel() != level) return false;
  const TFrameId fid = cell.getFrameId();
  const int n        = fid.getNumber();

  if (m_currentCameraType == Web) {
    if (n <= 0) return false;
    TRasterImageP ri = level->getFrame(fid, false);
    image            = ri ? TRaster32P(ri->getRaster()) : TRaster32P();
    return bool(image);
  }
  auto it = m_liveViewImageMap.find(n);
  if (it != m_liveViewImageMap.end()) {
    image = it->second;
    m_liveViewImageOrder.remove(n);
    m_liveViewImageOrder.push_back(n);
    return true;
  }
  const TFilePath file = decoded(TFilePath(m_filePath) + (m_levelName + "_LiveView") +
                                 (m_levelName + "..jpg"))
                             .withFrame(n);
  if (!TFileStatus(file).doesExist()) return false;
  TRaster32P loaded;
  if (!JpgConverter::loadJpg(file, loaded)) return false;
  image = loaded;
  rememberLiveViewImage(n, loaded);
  return true;
}

bool StopMotion::loadLineUpImage() {
  if (m_liveViewStatus <= 0 || m_userCalledPause) return false;
  const int row    = m_xSheetFrameNumber == 1 ? 0 : m_xSheetFrameNumber - 2;
  m_hasLineUpImage = loadLiveViewImage(row, m_lineUpImage);
  return m_hasLineUpImage;
}

void StopMotion::toggleAlwaysUseLiveViewImages() {
  m_alwaysUseLiveViewImages = !m_alwaysUseLiveViewImages;
  emit alwaysUseLiveViewImagesToggled(m_alwaysUseLiveViewImages);
  TApp::instance()->getCurrentScene()->notifySceneChanged();
}

void StopMotion::getSubsampling() {
  TXshSimpleLevel *level = captureLevel();
  if (level && level->getType() == OVL_XSHLEVEL) {
    m_subsampling = level->getProperties()->getSubsampling();
    emit subsamplingChanged(m_subsampling);
  } else
    emit subsamplingChanged(-1);
}

void StopMotion::setSubsampling() {
  TXshSimpleLevel *level = captureLevel();
  if (!level || level->getProperties()->getSubsampling() == m_subsampling) return;
  level->getProperties()->setSubsampling(m_subsampling);
  level->invalidateFrames();
  TApp::instance()->getCurrentScene()->setDirtyFlag(true);
  emit subsamplingChanged(m_subsampling);
}

void StopMotion::update() { getSubsampling(); }

// ---------------------------------------------------------------------------
// Scene and playback

void StopMotion::onSceneSwitched() {
  disconnectAllCameras();
  setToNextNewLevel();
  m_filePath    = startingFolder();
  m_frameNumber = 1;
  m_liveViewImageMap.clear();
  m_liveViewImageOrder.clear();
  m_sl = nullptr;

  bool found        = false;
  KravoScene *scene = currentScene();
  if (scene) {
    std::vector<TXshLevel *> levels;
    scene->getLevelSet()->listLevels(levels);
    for (TXshLevel *level : levels) {
      TXshSimpleLevel *sl = level->getSimpleLevel();
      if (level->getType() != OVL_XSHLEVEL || !sl || !sl->getProperties()->isStopMotionLevel())
        continue;
      m_filePath    = sl->getPath().getParentDir().getQString();
      m_levelName   = QString::fromStdWString(sl->getName());
      m_frameNumber = sl->getFrameCount() + 1;
      TXsheet *xsh  = scene->getXsheet();
      setXSheetFrameNumber((xsh ? xsh->getFrameCount() : 0) + 1);
      loadXmlFile();
      buildLiveViewMap(sl);
      m_sl  = sl;
      found = true;
      break;
    }
  }
  if (!found) setXSheetFrameNumber(1);
  emit levelNameChanged(m_levelName);
  emit filePathChanged(m_filePath);
  emit frameNumberChanged(m_frameNumber);
  emit xSheetFrameNumberChanged(m_xSheetFrameNumber);
  refreshFrameInfo();
}

void StopMotion::onPlaybackChanged() {
  TFrameHandle *frameHandle = TApp::instance()->getCurrentFrame();
  if (frameHandle->isPlaying() || m_liveViewStatus <= 0) return;
  KravoScene *scene = currentScene();
  if (!scene) return;
  int r0 = 0, r1 = -1, step = 1;
  scene->getProperties()->getPreviewProperties()->getRange(r0, r1, step);
  if (r1 >= 0) return;
  if (frameHandle->getFrame() + 1 == m_xSheetFrameNumber - 1)
    frameHandle->setFrame(m_xSheetFrameNumber - 1);
}

// ---------------------------------------------------------------------------
// Level names, frame numbers and frame information

void StopMotion::nextName() {
  FlexibleNameCreator creator;
  if (creator.setCurrent(m_levelName.toStdWString()))
    updateLevelNameAndFrame(creator.getNext());
  else
    setToNextNewLevel();
}

void StopMotion::previousName() {
  FlexibleNameCreator creator;
  if (creator.setCurrent(m_levelName.toStdWString())) {
    updateLevelNameAndFrame(creator.getPrevious());
    return;
  }
  creator.setCurrent(L"ZZ");
  for (;;) {
    const std::wstring name = creator.getPrevious();
    if (levelNamed(QString::fromStdWString(name))) {
      updateLevelNameAndFrame(name);
      return;
    }
    if (name == L"A") {
      setToNextNewLevel();
      return;
    }
  }
}

void StopMotion::setToNextNewLevel() {
  std::unique_ptr<NameBuilder> builder(NameBuilder::getBuilder(std::wstring()));
  std::wstring name;
  for (;;) {
    name = builder->getNext();
    if (levelNamed(QString::fromStdWString(name))) continue;
    const TFilePath fp =
        decoded(TFilePath(m_filePath) + (QString::fromStdWString(name) + ".." + m_fileType));
    if (!TSystem::doesExistFileOrLevel(fp)) break;
  }
  updateLevelNameAndFrame(name);
}

void StopMotion::updateLevelNameAndFrame(std::wstring levelName) {
  const QString name = QString::fromStdWString(levelName);
  if (name != m_levelName) m_levelName = name;
  m_liveViewImageMap.clear();
  m_liveViewImageOrder.clear();
  emit levelNameChanged(m_levelName);

  int start = frameLetters() ? 10 : 1;
  if (TXshLevel *level = levelNamed(m_levelName)) {
    std::vector<TFrameId> fids;
    level->getFids(fids);
    if (!fids.empty()) {
      const int last = fids.back().getNumber();
      start          = frameLetters() ? (last / 10) * 10 + 10 : last + 1;
    }
    TXshSimpleLevel *sl = level->getSimpleLevel();
    if (sl && level->getType() == OVL_XSHLEVEL && sl->getProperties()->isStopMotionLevel())
      buildLiveViewMap(sl);
  }
  loadLineUpImage();
  m_frameNumber = start;
  emit frameNumberChanged(start);
  refreshFrameInfo();
  getSubsampling();
}

void StopMotion::setFilePath(QString path) {
  m_filePath = path;
  if (KravoScene *scene = currentScene())
    scene->getProperties()->setCameraCaptureSaveInPath(TFilePath(path));
  refreshFrameInfo();
  emit filePathChanged(m_filePath);
}

QString StopMotion::startingFolder() {
  TFilePath folder;
  if (KravoScene *scene = currentScene()) folder = scene->getProperties()->cameraCaptureSaveInPath();
  // The save-in popup's "Set As Default" folder.
  if (folder.isEmpty())
    folder = TFilePath(
        QString::fromStdString(std::string(TEnv::StringVar("CamCapSaveInParentFolder"))));
  return folder.isEmpty() ? QString("+stopmotion") : folder.getQString();
}

void StopMotion::nextFrame() {
  m_frameNumber = nextFrameNumber(m_frameNumber);
  emit frameNumberChanged(m_frameNumber);
  refreshFrameInfo();
}

void StopMotion::previousFrame() {
  if (m_frameNumber <= 1) return;
  if (frameLetters() && m_frameNumber % 10 == 0) {
    // With letters the first whole frame is 10: there is no frame 0.
    if (m_frameNumber <= 10) return;
    m_frameNumber = (m_frameNumber / 10) * 10 - 10;
  }
  else
    m_frameNumber -= 1;
  emit frameNumberChanged(m_frameNumber);
  refreshFrameInfo();
}

void StopMotion::refreshFrameInfo() {
  enum InfoType { NEW = 0, ADD, OVERWRITE, WARNING };
  static const QColor infoColors[] = {Qt::cyan, Qt::green, Qt::yellow, Qt::red};

  if (m_liveViewStatus < LiveViewOpen && m_currentCameraType != Web) {
    m_frameInfoText.clear();
    return;
  }
  KravoScene *scene = currentScene();
  if (!scene) return;
  const TDimension size = m_currentCameraType == Web ? m_liveViewImageDimensions : TDimension(0, 0);
  const bool checkRes   = size.lx != 0 || size.ly != 0;
  const bool letters    = frameLetters();

  TXshLevel *sameName      = levelNamed(m_levelName);
  const TFilePath levelFp  = levelPath();
  TXshLevel *samePath      = scene->getLevelSet()->getLevel(*scene, levelFp);
  const TFilePath actualFp = scene->decodeFilePath(levelFp);
  const bool levelExist    = TSystem::doesExistFileOrLevel(actualFp);
  const bool frameExist =
      levelExist && TFileStatus(actualFp.withFrame(m_frameNumber)).doesExist();

  QString text, toolTip;
  InfoType type = NEW;
  auto framesText = [&](const std::vector<TFrameId> &fids) {
    toolTip += fids.size() == 1 ? tr("\nFrame %1 exists.").arg(fidsToString(fids, letters))
                                : tr("\nFrames %1 exist.").arg(fidsToString(fids, letters));
  };
  auto countText = [&](int count) {
    text += count == 1 ? tr(" %1 frame").arg(1) : tr(" %1 frames").arg(count);
  };

  if (!sameName && !samePath && !levelExist) {
    toolTip = tr("The level will be newly created.");
    text    = tr("NEW");
    type    = NEW;
  } else if (!sameName && !samePath) {
    TLevelReaderP reader(actualFp);
    TLevelP info;
    try {
      if (reader) info = reader->loadInfo();
    } catch (const TException &) {
      info = TLevelP(nullptr);
    }
    if (!reader || !info) {
      m_frameInfoText = tr("UNDEFINED WARNING");
      return;
    }
    std::vector<TFrameId> fids;
    for (const auto &entry : *info) fids.push_back(entry.first);
    toolTip = tr("The level is not registered in the scene, but exists in the file system.");
    if (checkRes && m_hasLiveViewImage && !fids.empty()) {
      TDimension saved(0, 0);
      try {
        if (TSmartPointerT<TImageReader> ir = reader->getFrameReader(fids.front())) {
          TRasterImageP image = ir->load();
          if (image && image->getRaster())
            saved = TDimension(image->getRaster()->getLx(), image->getRaster()->getLy());
        }
      } catch (const TException &) {
      }
      if (saved != size) {
        toolTip += tr("\nWARNING : Image size mismatch. The saved image size is %1 x %2.")
                       .arg(saved.lx)
                       .arg(saved.ly);
        text = tr("WARNING ");
      }
    }
    framesText(fids);
    if (frameExist) {
      text += tr("OVERWRITE 1 of");
      type = OVERWRITE;
    } else {
      text += tr("ADD to");
      type = ADD;
    }
    countText(int(fids.size()));
  } else if (sameName && sameName == samePath) {
    toolTip = tr("The level is already registered in the scene.");
    if (!levelExist) toolTip += tr("\nNOTE : The level is not saved.");
    std::vector<TFrameId> fids;
    sameName->getFids(fids);
    TDimension dim(0, 0);
    if (!getRasterLevelSize(sameName, dim)) {
      toolTip += tr("\nWARNING : Failed to get image size of the existing level %1.")
                     .arg(m_levelName);
      text = tr("WARNING ");
    } else if (checkRes && m_hasLiveViewImage && dim != size) {
      toolTip += tr("\nWARNING : Image size mismatch. The existing level size is %1 x %2.")
                     .arg(dim.lx)
                     .arg(dim.ly);
      text = tr("WARNING ");
    }
    framesText(fids);
    bool has = false;
    for (const TFrameId &fid : fids)
      if (fid.getNumber() == m_frameNumber) has = true;
    if (has) {
      text += tr("OVERWRITE 1 of");
      type = OVERWRITE;
    } else {
      text += tr("ADD to");
      type = ADD;
    }
    countText(int(fids.size()));
  } else {
    TDimension dim(0, 0);
    if (sameName) {
      toolTip = tr("WARNING : Level name conflicts. There already is a level %1 in the scene "
                   "with the path                        \n          %2.")
                    .arg(m_levelName)
                    .arg(sameName->getPath().getQString());
      if (checkRes && getRasterLevelSize(sameName, dim) && m_hasLiveViewImage && dim != size)
        toolTip += tr("\nWARNING : Image size mismatch. The size of level with the same name "
                      "is is %1 x %2.")
                       .arg(dim.lx)
                       .arg(dim.ly);
    }
    if (samePath) {
      if (!toolTip.isEmpty()) toolTip += "\n";
      toolTip += tr("WARNING : Level path conflicts. There already is a level with the path %1"
                    "                        \n          in the scene with the name %2.")
                     .arg(levelFp.getQString())
                     .arg(QString::fromStdWString(samePath->getName()));
      if (checkRes && getRasterLevelSize(samePath, dim) && m_hasLiveViewImage && dim != size)
        toolTip += tr("\nWARNING : Image size mismatch. The size of level with the same path "
                      "is %1 x %2.")
                       .arg(dim.lx)
                       .arg(dim.ly);
    }
    text = tr("WARNING");
    type = WARNING;
  }
  m_infoColorName    = infoColors[type].name();
  m_frameInfoText    = text;
  m_frameInfoToolTip = toolTip;
  emit frameInfoTextChanged(m_frameInfoText);
}

// ---------------------------------------------------------------------------
// Focus check

TRect StopMotion::getZoomRect() const {
  if (m_currentCameraType == CanonDSLR) return m_canon->m_zoomRect;
  return m_currentCameraType == GPhoto ? m_gphotocam->m_zoomRect : TRect(0, 0, 0, 0);
}
bool StopMotion::isZooming() const {
  if (m_currentCameraType == CanonDSLR) return m_canon->m_zooming;
  return m_currentCameraType == GPhoto && m_gphotocam->m_zooming;
}
bool StopMotion::isPickLiveViewZoom() const {
  if (m_currentCameraType == CanonDSLR) return m_canon->m_pickLiveViewZoom;
  return m_currentCameraType == GPhoto && m_gphotocam->m_pickLiveViewZoom;
}
bool StopMotion::isLiveViewZoomReadyToPick() const {
  if (m_currentCameraType == CanonDSLR) return m_canon->m_liveViewZoomReadyToPick;
  return m_currentCameraType == GPhoto && m_gphotocam->m_liveViewZoomReadyToPick;
}
void StopMotion::toggleZoomPicking() {
  if (m_currentCameraType == GPhoto) m_gphotocam->toggleZoomPicking();
  if (m_currentCameraType == CanonDSLR) m_canon->toggleZoomPicking();
}
void StopMotion::makeZoomPoint(const TPointD &stagePos) {
  if (m_currentCameraType == CanonDSLR) {
    m_canon->makeZoomPoint(stagePos);
    m_canon->setZoomPoint();
  }
  if (m_currentCameraType != GPhoto) return;
  m_gphotocam->makeZoomPoint(stagePos);
  m_gphotocam->setZoomPoint();
}
void StopMotion::adjustLiveViewZoomPickPoint(int dx, int dy) {
  if (m_currentCameraType == CanonDSLR) {
    m_canon->m_liveViewZoomPickPoint += TPointD(dx, dy);
    m_canon->calculateZoomPoint();
  }
  if (m_currentCameraType != GPhoto) return;
  m_gphotocam->m_liveViewZoomPickPoint += TPointD(dx, dy);
  m_gphotocam->calculateZoomPoint();
}
void StopMotion::calculateZoomPoint() {
  if (m_currentCameraType == GPhoto) m_gphotocam->calculateZoomPoint();
  if (m_currentCameraType == CanonDSLR) m_canon->calculateZoomPoint();
}
void StopMotion::setZoomPoint() {
  if (m_currentCameraType == GPhoto) m_gphotocam->setZoomPoint();
  if (m_currentCameraType == CanonDSLR) m_canon->setZoomPoint();
}
void StopMotion::zoomLiveView() {
  if (m_currentCameraType == GPhoto) m_gphotocam->zoomLiveView();
  if (m_currentCameraType == CanonDSLR) m_canon->zoomLiveView();
}

// ---------------------------------------------------------------------------
// Capture

void StopMotion::captureImage() {
  if (m_currentCameraType == None) {
    RkGui::warning(tr("No camera selected."));
    return;
  }
  if (m_currentCameraType == Web && (!m_hasLiveViewImage || m_liveViewStatus != LiveViewOpen)) {
    RkGui::warning(tr("Cannot capture image unless live view is active."));
    return;
  }
  if (m_isTimeLapse) {
    if (!m_intervalStarted) {
      startInterval();
      return;
    }
    if (m_intervalTimer->isActive()) {
      stopInterval();
      return;
    }
  }
  if (m_currentCameraType != Web && !dslrSessionOpen()) {
    RkGui::warning(tr("Please start live view before capturing an image."));
    return;
  }
  if (m_userCalledPause) {
    RkGui::warning(tr("Please start live view before capturing an image."));
    return;
  }
  // One picture at a time: a second one would be written over the first
  // in the temporary file while that is still being downloaded.
  if (m_dslrDownloadPending) {
    RkGui::warning(tr("The camera is still delivering the previous picture."));
    return;
  }
  // A test shot left pending by a camera that never answered must not turn
  // this capture into another test shot.
  m_isTestShot = false;
  if (m_playCaptureSound) playCaptureClick();
  emit captureStarted();
  if (m_currentCameraType == Web)
    captureWebcamImage();
  else
    captureDslrImage();
}

void StopMotion::playCaptureClick() {
  // Made on first use: building it opens the sound server, which a machine
  // without sound only complains about.
  if (!m_camSnapSound) m_camSnapSound = new QSound(":Resources/camera_snap.wav", this);
  m_camSnapSound->play();
}

bool StopMotion::dslrSessionOpen() const {
  if (m_currentCameraType == CanonDSLR) return m_canon->m_sessionOpen;
  return m_currentCameraType == GPhoto && m_gphotocam->m_sessionOpen;
}

bool StopMotion::startDslrDownload() {
  const TFilePath folder = decoded(TFilePath(m_filePath));
  if (!TFileStatus(folder).doesExist() && !makeFolder(folder)) return false;
  dropDownloadFiles();
  m_tempFile = reserveDownloadFile(folder, "jpg");
  if (!m_tempFile.isEmpty()) m_downloadFiles << m_tempFile;
  m_tempRaw = m_tempFile.isEmpty() ? QString() : reserveDownloadFile(folder, "cr2");
  if (m_tempRaw.isEmpty()) {
    const int err = errno;
    dropDownloadFiles();
    RkGui::error(tr("The camera's picture could not be stored in %1.").arg(folder.getQString()) +
                 "\n" + QString::fromLocal8Bit(std::strerror(err)));
    return false;
  }
  m_downloadFiles << m_tempRaw;
  // A capture lit its screens already, before anything else.
  if (m_isTestShot) m_light->showOverlays();
  const bool taken = m_currentCameraType == CanonDSLR
                         ? m_canon->takePicture() == EDS_ERR_OK
                         : m_currentCameraType == GPhoto && m_gphotocam->takePicture();
  if (!taken) {
    dropDownloadFiles();
    return false;
  }
  m_dslrDownloadPending = true;
  m_dslrDownloadTimer->start(m_dslrDownloadTimeoutMs);
  return true;
}

void StopMotion::dropDownloadFiles() {
  struct stat st;
  for (const QString &name : m_downloadFiles)
    if (isOwnPlainFile(name, &st)) ::unlink(QFile::encodeName(name).constData());
  // A picture arriving later has nowhere to go; a name the import gave the
  // raw file stays.
  if (m_downloadFiles.contains(m_tempFile)) m_tempFile.clear();
  if (m_downloadFiles.contains(m_tempRaw)) m_tempRaw.clear();
  m_downloadFiles.clear();
}

void StopMotion::captureDslrImage() {
  m_light->showOverlays();
  if (isZooming()) {
    // No picture follows: the screens must not stay covered.
    m_light->hideOverlays();
    RkGui::warning(tr("Can't capture an image with focus check on.\nPlease click the Check "
                      "button in the Settings tab."));
    emit captureComplete();
    return;
  }
  if (m_reviewTimeDSec > 0 && !m_isTimeLapse) m_timer->stop();
  if (m_hasLiveViewImage) {
    m_lineUpImage    = m_liveViewImage;
    m_hasLineUpImage = true;
    emit newLiveViewImageReady();
  }
  if (!startDslrDownload()) {
    m_light->hideOverlays();
    emit captureComplete();
  }
}

void StopMotion::directDslrImage() {
  // A picture nobody asked for (or one that came after its capture was
  // given up) becomes no frame.
  if (!m_dslrDownloadPending) return;
  m_dslrDownloadPending = false;
  m_dslrDownloadTimer->stop();
  if (m_isTestShot)
    saveTestShot();
  else if (!importImage())
    resumeLiveView();
  dropDownloadFiles();
  emit captureComplete();
  if (m_currentCameraType == GPhoto && m_gphotocam->m_liveViewExposureOffset != 0)
    m_gphotocam->setShutterSpeed(m_gphotocam->m_realShutterSpeed, false);
  if (m_currentCameraType == CanonDSLR && m_canon->m_liveViewExposureOffset != 0)
    m_canon->setShutterSpeed(m_canon->m_realShutterSpeed, false);
}

void StopMotion::onDslrDownloadTimeout() {
  if (!m_dslrDownloadPending) return;
  m_dslrDownloadPending      = false;
  m_isTestShot               = false;
  m_gphotocam->m_captureImage = false;
  dropDownloadFiles();
  m_light->hideOverlays();
  resumeLiveView();
  RkGui::warning(tr("The camera did not deliver the picture."));
  emit captureComplete();
}

void StopMotion::onDslrCaptureFailed(const QString &reason) {
  if (!m_dslrDownloadPending) return;
  m_dslrDownloadPending = false;
  m_dslrDownloadTimer->stop();
  m_isTestShot = false;
  dropDownloadFiles();
  m_light->hideOverlays();
  resumeLiveView();
  RkGui::error(tr("The camera could not take the picture:\n%1").arg(reason));
  emit captureComplete();
}

// A capture that made no frame leaves no review pause behind it: the live
// view stopped for the review goes on.
void StopMotion::resumeLiveView() {
  if (m_liveViewStatus > 0 && !m_timer->isActive() && !isReviewing()) m_timer->start(40);
}

void StopMotion::captureWebcamImage() {
  if (m_light->useOverlays()) {
    // The picture is taken once the screens have had time to light the set.
    m_light->showOverlays();
    m_webcamOverlayTimer->start(500);
    return;
  }
  if (m_reviewTimeDSec > 0 && !m_isTimeLapse) m_timer->stop();
  m_lineUpImage    = m_liveViewImage;
  m_hasLineUpImage = true;
  emit newLiveViewImageReady();
  if (!importImage()) resumeLiveView();
  emit captureComplete();
}

void StopMotion::captureWebcamOnTimeout() {
  if (m_isTestShot) {
    saveTestShot();
    emit captureComplete();
    return;
  }
  if (m_reviewTimeDSec > 0 && !m_isTimeLapse) m_timer->stop();
  m_lineUpImage    = m_liveViewImage;
  m_hasLineUpImage = true;
  emit newLiveViewImageReady();
  if (!importImage()) resumeLiveView();
  emit captureComplete();
}

// The picture size of a capture level. A level read back from its files
// (shot in an earlier session) knows it only from its frames.
static TDimension levelImageRes(TXshSimpleLevel *sl) {
  const TDimension res = sl->getProperties()->getImageRes();
  if ((res.lx > 0 && res.ly > 0) || sl->getFids().empty()) return res;
  const TRasterImageP image = sl->getFrame(sl->getFids().front());
  if (!image || !image->getRaster()) return res;
  sl->getProperties()->setImageRes(image->getRaster()->getSize());
  return image->getRaster()->getSize();
}

bool StopMotion::importImage() {
  enum State { NEWLEVEL = 0, ADDFRAME, OVERWRITE };
  // Lit screens would hide the messages below.
  m_light->hideOverlays();
  KravoScene *scene = currentScene();
  if (!scene) return false;
  const QString L = m_levelName;
  if (L.isEmpty()) {
    RkGui::error(tr("No level name specified: please choose a valid level name"));
    return false;
  }
  if (m_currentCameraType == Web) m_newImage = m_liveViewImage;
  if (!m_newImage) return false;
  const int N = m_frameNumber;
  const TDimension imageSize(m_newImage->getLx(), m_newImage->getLy());

  const TFilePath levelFp       = levelPath();
  const TFilePath actualLevelFp = scene->decodeFilePath(levelFp);
  const TFilePath frameFile     = actualLevelFp.withFrame(N);
  const TFilePath folder        = scene->decodeFilePath(TFilePath(m_filePath));

  auto askOverwrite = [&]() {
    const QString question =
        tr("File %1 already exists.\nDo you want to overwrite it?").arg(frameFile.getQString());
    return RkGui::MsgBox(RkGui::QUESTION, question,
                         {QObject::tr("Overwrite"), QObject::tr("Cancel")}) == 1;
  };

  State state         = NEWLEVEL;
  TXshSimpleLevel *sl = nullptr;
  if (TXshLevel *level = scene->getLevelSet()->getLevel(L.toStdWString())) {
    if (level->getType() != OVL_XSHLEVEL || !level->getSimpleLevel()) {
      RkGui::error(
          tr("The level name specified is already used: please choose a different level name."));
      return false;
    }
    sl = level->getSimpleLevel();
    if (scene->decodeFilePath(sl->getPath()) != actualLevelFp) {
      RkGui::error(tr("The save in path specified does not match with the existing level."));
      return false;
    }
    if (sl->getProperties()->getImageRes() != imageSize) {
      RkGui::error(tr("The captured image size does not match with the existing level."));
      return false;
    }
    if (TFileStatus(frameFile).doesExist()) {
      if (!askOverwrite()) return false;
      state = OVERWRITE;
    } else
      state = ADDFRAME;
  } else if (TSystem::doesExistFileOrLevel(actualLevelFp)) {
    TXshLevel *loaded = nullptr;
    try {
      loaded = scene->loadLevel(actualLevelFp);
    } catch (const TException &) {
      loaded = nullptr;
    }
    if (!loaded) {
      RkGui::error(tr("Failed to load %1.").arg(actualLevelFp.getQString()));
      return false;
    }
    sl = loaded->getSimpleLevel();
    if (!sl || levelImageRes(sl) != imageSize) {
      RkGui::error(tr("The captured image size does not match with the existing level."));
      return false;
    }
    if (TFileStatus(frameFile).doesExist() && !askOverwrite()) return false;
    getSubsampling();
    state = NEWLEVEL;
  } else {
    TXshLevel *created = scene->createNewLevel(OVL_XSHLEVEL, L.toStdWString(), TDimension(0, 0),
                                               0.0, levelFp);
    sl = created ? created->getSimpleLevel() : nullptr;
    if (!sl) return false;
    sl->setPath(levelFp);
    LevelProperties *props = sl->getProperties();
    props->setDpiPolicy(LevelOptions::DP_CustomDpi);
    props->setDpi(Stage::standardDpi);
    props->setImageDpi(TPointD(Stage::standardDpi, Stage::standardDpi));
    props->setImageRes(imageSize);
    getSubsampling();
    state = NEWLEVEL;
  }

  if (!TFileStatus(folder).doesExist()) {
    const QString question =
        tr("Folder %1 doesn't exist.\nDo you want to create it?").arg(folder.getQString());
    if (RkGui::MsgBox(RkGui::QUESTION, question, {QObject::tr("Yes"), QObject::tr("No")}) != 1)
      return false;
    if (!makeFolder(folder)) return false;
  }

  if (m_currentCameraType != Web) {
    const TFilePath fullResFolder = decoded(TFilePath(m_filePath) + (L + "_FullRes"));
    const TFilePath liveViewFolder = decoded(TFilePath(m_filePath) + (L + "_LiveView"));
    for (const TFilePath &dir : {fullResFolder, liveViewFolder})
      if (!TFileStatus(dir).doesExist() && !makeFolder(dir)) return false;
    const TFilePath fullResFile = (fullResFolder + (L + "..jpg")).withFrame(N);
    QString rawText             = fullResFile.getQString();
    rawText.replace(rawText.lastIndexOf("jpg"), 3, "cr2");
    const TFilePath tempFile(m_tempFile), tempRaw(m_tempRaw);
    m_tempRaw = rawText;
    // The camera's picture leaves the temporary file only once it is whole
    // at its new place.
    if (!moveCameraFile(tempFile, fullResFile)) {
      RkGui::error(tr("The camera's picture could not be stored in %1.")
                       .arg(fullResFile.getQString()));
      return false;
    }
    if (holdsPicture(tempRaw) && !moveCameraFile(tempRaw, TFilePath(rawText)))
      RkGui::error(tr("The camera's picture could not be stored in %1.").arg(rawText));
    if (m_hasLineUpImage) {
      JpgConverter::saveJpg(m_lineUpImage,
                            (liveViewFolder + (L + "..jpg")).withFrame(N));
      rememberLiveViewImage(N, m_lineUpImage);
    }
  }

  TRasterImageP image(new TRasterImage(m_newImage));
  image->setDpi(Stage::standardDpi, Stage::standardDpi);
  // A level with nothing unsaved already holds its other frames in their
  // files: only the new one is written, else every capture rewrote them all.
  const bool onlyThisFrame = levelFp.getDots() == ".." && !sl->getDirtyFlag();
  sl->setFrame(TFrameId(N), image);
  sl->getProperties()->setDirtyFlag(true);
  sl->getProperties()->setIsStopMotion(true);
  sl->setIsReadOnly(true);
  try {
    if (onlyThisFrame)
      saveCapturedFrame(sl, actualLevelFp, TFrameId(N), image);
    else
      sl->save();
  } catch (const TException &e) {
    RkGui::error(QString::fromStdWString(e.getMessage()));
    return false;
  }
  m_sl = sl;

  if (m_reviewTimeDSec > 0 && !m_isTimeLapse) {
    m_liveViewStatus = LiveViewPaused;
    m_reviewTimer->start(m_reviewTimeDSec * 100);
  }
  if (!m_placeOnXSheet) {
    postImportProcess();
    return true;
  }

  TApp *app                   = TApp::instance();
  TXsheet *xsh                = currentXsheet();
  const int row               = m_xSheetFrameNumber - 1;
  int col                     = std::max(0, app->getCurrentColumn()->getColumnIndex());
  const int K                 = std::max(1, m_captureNumberOfFrames);
  const bool implicitHold     = Preferences::instance()->isImplicitHoldEnabled();
  const TXshCell cell(sl, TFrameId(N));
  auto expose = [&](int column, bool insert) {
    for (int i = 0; i < K; ++i) {
      if (insert) xsh->insertCells(row + i, column, 1);
      xsh->setCell(row + i, column, cell);
      if (implicitHold) break;
    }
  };
  auto newColumn = [&]() {
    if (!xsh->isColumnEmpty(col)) {
      col += 1;
      xsh->insertColumn(col, TXshColumn::eLevelType);
    }
  };

  if (state == NEWLEVEL) {
    newColumn();
    expose(col, true);
    app->getCurrentColumn()->setColumnIndex(col);
  } else {
    int foundRow = -1;
    if (findCell(xsh, col, cell, foundRow)) {
      postImportProcess();
      return true;
    }
    int rowCheck = foundRow, foundCol = col;
    for (int c = 0; c < xsh->getColumnCount(); ++c) {
      if (c == col) continue;
      if (findCell(xsh, c, cell, foundRow)) {
        postImportProcess();
        return true;
      }
      if (foundRow >= 0) {
        rowCheck = foundRow;
        foundCol = c;
      }
    }
    if (rowCheck < 0) {
      newColumn();
      expose(col, false);
      app->getCurrentColumn()->setColumnIndex(col);
    } else {
      expose(foundCol, true);
      app->getCurrentColumn()->setColumnIndex(foundCol);
    }
  }
  if (m_reviewTimeDSec == 0 || m_isTimeLapse) app->getCurrentFrame()->setFrame(row + K);
  m_xSheetFrameNumber = m_xSheetFrameNumber + K;
  emit xSheetFrameNumberChanged(m_xSheetFrameNumber);
  postImportProcess();
  return true;
}

void StopMotion::postImportProcess() {
  saveXmlFile();
  m_frameNumber = nextFrameNumber(m_frameNumber);
  emit frameNumberChanged(m_frameNumber);
  refreshFrameInfo();
  if (m_isTimeLapse && m_intervalStarted) restartInterval();
  TApp *app = TApp::instance();
  app->getCurrentScene()->notifySceneChanged();
  app->getCurrentScene()->notifyCastChange();
  app->getCurrentXsheet()->notifyXsheetChanged();
}

// ---------------------------------------------------------------------------
// Sidecar file and test shots

void StopMotion::writeCameraElements(QXmlStreamWriter &writer) const {
  if (m_currentCameraType == GPhoto) {
    GPhotoCam *cam = m_gphotocam;
    writer.writeTextElement("Webcam", "no");
    writer.writeTextElement("CameraName", cam->m_cameraName);
    writer.writeTextElement("Aperture", cam->getCurrentAperture());
    writer.writeTextElement("ShutterSpeed", cam->getCurrentShutterSpeed());
    writer.writeTextElement("ISO", cam->getCurrentIso());
    writer.writeTextElement("PictureStyle", cam->getCurrentPictureStyle());
    writer.writeTextElement("ImageQuality", cam->getCurrentImageQuality());
    writer.writeTextElement("ImageSize", cam->getCurrentImageSize());
    writer.writeTextElement("WhiteBalance", cam->getCurrentWhiteBalance());
    writer.writeTextElement("ColorTemperature", cam->getCurrentColorTemperature());
    writer.writeTextElement("ExposureCompensation", cam->getCurrentExposureCompensation());
    return;
  }
  if (m_currentCameraType == CanonDSLR) {
    Canon *cam = m_canon;
    writer.writeTextElement("Webcam", "no");
    writer.writeTextElement("CameraName", QString::fromStdString(cam->m_cameraName));
    writer.writeTextElement("Aperture", cam->getCurrentAperture());
    writer.writeTextElement("ShutterSpeed", cam->getCurrentShutterSpeed());
    writer.writeTextElement("ISO", cam->getCurrentIso());
    writer.writeTextElement("PictureStyle", cam->getCurrentPictureStyle());
    writer.writeTextElement("ImageQuality", cam->getCurrentImageQuality());
    writer.writeTextElement("WhiteBalance", cam->getCurrentWhiteBalance());
    writer.writeTextElement("ColorTemperature", cam->getCurrentColorTemperature());
    writer.writeTextElement("ExposureCompensation", cam->getCurrentExposureCompensation());
    return;
  }
  if (m_currentCameraType != Web) return;
  writer.writeTextElement("Webcam", "yes");
  writer.writeTextElement("CameraName", m_webcam->m_webcamDescription);
  writer.writeTextElement("CameraResolutionX", QString::number(m_webcam->m_webcamWidth));
  writer.writeTextElement("CameraResolutionY", QString::number(m_webcam->m_webcamHeight));
}

void StopMotion::saveXmlFile() {
  const TFilePath folder = decoded(TFilePath(m_filePath));
  const TFilePath file   = folder + (m_levelName + ".xml");
  QByteArray bytes;
  QXmlStreamWriter writer(&bytes);
  writer.setAutoFormatting(true);
  writer.writeStartDocument();
  writer.writeStartElement("body");
  writer.writeStartElement("SceneInfo");
  writer.writeTextElement("LevelName", m_levelName);
  writer.writeTextElement("CurrentFrame", QString::number(m_xSheetFrameNumber));
  writer.writeEndElement();
  writer.writeStartElement("CameraInfo");
  writeCameraElements(writer);
  if (m_currentCameraType == GPhoto || m_currentCameraType == CanonDSLR) {
    const TPoint point = m_currentCameraType == GPhoto ? m_gphotocam->m_finalZoomPoint
                                                       : m_canon->m_finalZoomPoint;
    writer.writeTextElement("FocusCheckLocationX", QString::number(point.x));
    writer.writeTextElement("FocusCheckLocationY", QString::number(point.y));
  }
  writer.writeEndElement();
  writer.writeStartElement("Images");
  writer.writeTextElement("Frame", "Yes");
  writer.writeEndElement();
  writer.writeEndElement();
  writer.writeEndDocument();
  try {
    ReplacingFile::writeFile(file, bytes);
  } catch (const TException &) {
    // The frames are saved; a sidecar that cannot be written only loses the
    // camera settings, as a missing one does.
  }
}

bool StopMotion::loadXmlFile() {
  const TFilePath file = decoded(TFilePath(m_filePath)) + (m_levelName + ".xml");
  QFile xmlFile(file.getQString());
  if (!xmlFile.exists()) return false;
  xmlFile.open(QIODevice::ReadOnly);
  QXmlStreamReader reader(&xmlFile);
  reader.readNext();
  const QList<Webcam::Listed> cameras = Webcam::listWebcams();
  CameraType cameraType            = None;
  bool foundCamera                 = false;
  int width                        = 0;
  while (!reader.atEnd()) {
    if (reader.isStartElement()) {
      const QStringRef name = reader.name();
      if (name == "Webcam") {
        if (reader.readElementText() == "yes") cameraType = Web;
      } else if (name == "CameraName") {
        const QString camera = reader.readElementText();
        if (cameraType == Web) {
          for (int i = 0; i < cameras.size(); ++i)
            if (cameras.at(i).description == camera) {
              changeCameras(i + 1, Web, i);
              foundCamera = true;
              break;
            }
        } else {
          const int canonCount = m_canon->getCameraCount();
          for (int i = 0; i < canonCount && !foundCamera; ++i) {
            // Read without selecting: a camera in session stays held.
            const QString canonName = QString::fromStdString(m_canon->getCameraName(i));
            if (canonName == camera) {
              changeCameras(i + cameras.size() + 1, CanonDSLR, i);
              foundCamera = true;
              cameraType  = CanonDSLR;
            }
          }
          const int count = foundCamera ? 0 : m_gphotocam->getCameraCount();
          for (int j = 0; j < count; ++j)
            if (m_gphotocam->getCameraName(j) == camera) {
              changeCameras(j + canonCount + cameras.size() + 1, GPhoto, j);
              foundCamera = true;
              cameraType  = GPhoto;
              break;
            }
        }
      } else if (foundCamera && cameraType == GPhoto && name == "FocusCheckLocationX") {
        m_gphotocam->m_finalZoomPoint.x = reader.readElementText().toInt();
      } else if (foundCamera && cameraType == GPhoto && name == "FocusCheckLocationY") {
        m_gphotocam->m_finalZoomPoint.y = reader.readElementText().toInt();
      } else if (foundCamera && cameraType == CanonDSLR && name == "FocusCheckLocationX") {
        m_canon->m_finalZoomPoint.x = reader.readElementText().toInt();
      } else if (foundCamera && cameraType == CanonDSLR && name == "FocusCheckLocationY") {
        m_canon->m_finalZoomPoint.y = reader.readElementText().toInt();
      } else if (foundCamera && cameraType == CanonDSLR) {
        // Only a value among the camera's present choices reaches it.
        const QString element = name.toString();
        if (element == "Aperture" || element == "ShutterSpeed" || element == "ISO" ||
            element == "PictureStyle" || element == "ImageQuality" ||
            element == "WhiteBalance" || element == "ColorTemperature" ||
            element == "ExposureCompensation")
          m_canon->setFromSidecar(element, reader.readElementText());
      } else if (foundCamera && cameraType == GPhoto &&
                 (name == "Aperture" || name == "ShutterSpeed" || name == "ISO" ||
                  name == "PictureStyle" || name == "ImageQuality" || name == "ImageSize" ||
                  name == "WhiteBalance" || name == "ColorTemperature" ||
                  name == "ExposureCompensation")) {
        // The camera refuses a value outside its choices or range.
        const QString element = name.toString();
        const QString value   = reader.readElementText();
        GPhotoCam *cam        = m_gphotocam;
        if (element == "Aperture") cam->setAperture(value);
        else if (element == "ShutterSpeed") cam->setShutterSpeed(value, true);
        else if (element == "ISO") cam->setIso(value);
        else if (element == "PictureStyle") cam->setPictureStyle(value);
        else if (element == "ImageQuality") cam->setImageQuality(value);
        else if (element == "ImageSize") cam->setImageSize(value);
        else if (element == "WhiteBalance") cam->setWhiteBalance(value);
        else if (element == "ColorTemperature") cam->setColorTemperature(value);
        else cam->setExposureCompensation(value);
      } else if (name == "CameraResolutionX") {
        width = reader.readElementText().toInt();
      } else if (name == "CameraResolutionY") {
        const int height = reader.readElementText().toInt();
        // A resolution the camera does not offer is not forced on it.
        if (foundCamera && cameraType == Web &&
            m_webcam->m_webcamResolutions.contains(QSize(width, height)))
          setWebcamResolution(QString("%1 x %2").arg(width).arg(height));
      }
    }
    reader.readNext();
  }
  emit updateStopMotionControls();
  return true;
}

TFilePath StopMotion::testsFolder(const QString &saveIn, const QString &levelName) {
  return decoded(TFilePath(saveIn) + (levelName + "_Tests"));
}

TFilePath StopMotion::testsXml(const TFilePath &testsFolder, const QString &levelName) {
  return testsFolder + (levelName + "_tests.xml");
}

void StopMotion::takeTestShot() {
  if (m_currentCameraType == None) {
    RkGui::warning(tr("No camera selected."));
    return;
  }
  if (m_currentCameraType == Web && (!m_hasLiveViewImage || m_liveViewStatus != LiveViewOpen)) {
    RkGui::warning(tr("Cannot capture image unless live view is active."));
    return;
  }
  if (m_currentCameraType != Web && !dslrSessionOpen()) {
    RkGui::warning(tr("Please start live view before capturing an image."));
    return;
  }
  if (m_userCalledPause) {
    RkGui::warning(tr("Please start live view before capturing an image."));
    return;
  }
  if (m_dslrDownloadPending) {
    RkGui::warning(tr("The camera is still delivering the previous picture."));
    return;
  }
  m_isTestShot = true;
  emit captureStarted();
  if (m_currentCameraType == Web) {
    if (m_light->useOverlays()) {
      m_light->showOverlays();
      m_webcamOverlayTimer->start(500);
      return;
    }
    saveTestShot();
    emit captureComplete();
    return;
  }
  if (!startDslrDownload()) {
    m_isTestShot = false;
    m_light->hideOverlays();
    emit captureComplete();
  }
}

void StopMotion::saveTestShot() {
  m_isTestShot = false;
  // Lit screens would hide the messages below.
  m_light->hideOverlays();
  if (m_levelName.isEmpty()) {
    RkGui::error(tr("No level name specified: please choose a valid level name"));
    return;
  }
  if (m_currentCameraType == Web) m_newImage = m_liveViewImage;

  const TFilePath folder      = decoded(TFilePath(m_filePath));
  const TFilePath testsFolder  = StopMotion::testsFolder(m_filePath, m_levelName);
  const TFilePath thumbsFolder = testsFolder + "Thumbs";
  if (!TFileStatus(folder).doesExist()) {
    const QString question =
        tr("Folder %1 doesn't exist.\nDo you want to create it?").arg(folder.getQString());
    if (RkGui::MsgBox(RkGui::QUESTION, question, {QObject::tr("Yes"), QObject::tr("No")}) != 1)
      return;
    if (!makeFolder(folder)) return;
  }
  if (!TFileStatus(testsFolder).doesExist() && !makeFolder(testsFolder)) return;
  if (!TFileStatus(thumbsFolder).doesExist() && !makeFolder(thumbsFolder)) return;

  // The first number with neither a test image nor a record: counting the
  // images would replace the last test once an earlier one was deleted.
  auto testFile = [&](int n) {
    return testsFolder + (m_levelName + "+" + QString::number(n) + ".jpg");
  };
  const TFilePath testsXml = StopMotion::testsXml(testsFolder, m_levelName);
  QSet<QString> recorded;
  {
    QFile record(testsXml.getQString());
    QDomDocument document;
    if (record.open(QIODevice::ReadOnly) && document.setContent(&record))
      for (QDomElement e = document.documentElement().firstChildElement(); !e.isNull();
           e = e.nextSiblingElement())
        recorded.insert(e.tagName());
  }
  int n = 0;
  while (TFileStatus(testFile(n)).doesExist() || recorded.contains("Test_" + QString::number(n)))
    ++n;
  const TFilePath testsFile  = testFile(n);
  const TFilePath thumbsFile = thumbsFolder + (m_levelName + "+" + QString::number(n) + ".jpg");

  if (!m_newImage || m_newImage->getLx() <= 0 || m_newImage->getLy() <= 0) return;
  if (m_currentCameraType == Web)
    JpgConverter::saveJpg(m_newImage, testsFile);
  else {
    QString rawText = testsFile.getQString();
    rawText.replace(rawText.lastIndexOf("jpg"), 3, "cr2");
    const TFilePath tempFile(m_tempFile), tempRaw(m_tempRaw);
    m_tempRaw = rawText;
    if (!moveCameraFile(tempFile, testsFile)) {
      RkGui::error(tr("The camera's picture could not be stored in %1.")
                       .arg(testsFile.getQString()));
      return;
    }
    if (holdsPicture(tempRaw) && !moveCameraFile(tempRaw, TFilePath(rawText)))
      RkGui::error(tr("The camera's picture could not be stored in %1.").arg(rawText));
  }

  const int w = m_newImage->getLx(), h = m_newImage->getLy();
  const int thumbHeight = int(120 / (double(w) / double(h)));
  if (thumbHeight > 0) {
    cv::Mat original(h, w, CV_8UC4);
    m_newImage->lock();
    for (int y = 0; y < h; ++y) std::memcpy(original.ptr(y), m_newImage->pixels(y), size_t(w) * 4);
    m_newImage->unlock();
    cv::Mat thumb;
    cv::resize(original, thumb, cv::Size(120, thumbHeight), 0, 0, cv::INTER_LINEAR);
    cv::flip(thumb, thumb, 0);
    try {
      cv::imwrite(thumbsFile.getQString().toUtf8().toStdString(), thumb);
    } catch (const cv::Exception &) {
    }
  }
  saveTestXml(testsXml, n);
  emit updateTestShots();
  viewFile(testsFile, -1, -1, -1, -1, nullptr, nullptr, false, false);
}

void StopMotion::saveTestXml(const TFilePath &testsXml, int number) {
  const QString testName = "Test_" + QString::number(number);
  QByteArray bytes;
  if (!TSystem::doesExistFileOrLevel(testsXml)) {
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement("body");
    writer.writeStartElement(testName);
    writeCameraElements(writer);
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
  } else {
    QFile file(testsXml.getQString());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
      qDebug() << "Failed to open file";
      return;
    }
    QDomDocument document;
    if (!document.setContent(&file)) {
      qDebug() << "failed to parse file";
      return;
    }
    file.close();
    QByteArray cameraBytes;
    {
      QXmlStreamWriter writer(&cameraBytes);
      writer.writeStartElement("camera");
      writeCameraElements(writer);
      writer.writeEndElement();
    }
    QDomDocument camera;
    camera.setContent(cameraBytes);
    QDomElement test = document.createElement(testName);
    for (QDomElement e = camera.documentElement().firstChildElement(); !e.isNull();
         e = e.nextSiblingElement()) {
      QDomElement element = document.createElement(e.tagName());
      element.appendChild(document.createTextNode(e.text()));
      test.appendChild(element);
    }
    document.documentElement().appendChild(test);
    QTextStream stream(&bytes);
    document.save(stream, 4, QDomNode::EncodingFromDocument);
    stream.flush();
  }
  try {
    ReplacingFile::writeFile(testsXml, bytes);
  } catch (const TException &) {
  }
}

// ---------------------------------------------------------------------------
// Numpad takeover, time lapse and frame removal

namespace {

// The commands the numpad mode puts on keys, in the order it does.
const std::pair<const char *, const char *> numpadShortcuts[] = {
    {"MI_PrevFrame", "1"},
    {"MI_StopMotionNextFrame", "2"},
    {"MI_StopMotionJumpToCamera", "3"},
    {"MI_Loop", "8"},
    {"MI_Play", "0"},
    {"MI_StopMotionRaiseOpacity", "+"},
    {"MI_StopMotionLowerOpacity", "-"},
    {"MI_StopMotionCapture", "Return"},
    {"MI_StopMotionRemoveFrame", "Backspace"},
    {"MI_StopMotionToggleLiveView", "5"},
    {"MI_StopMotionToggleUseLiveViewImages", "."},
    {"MI_StopMotionToggleZoom", "*"},
    {"MI_StopMotionPickFocusCheck", "/"},
    {"MI_ShortPlay", "6"}};

}  // namespace

void StopMotion::toggleNumpadShortcuts(bool on) {
  CommandManager *cm = CommandManager::instance();
  Preferences *prefs = Preferences::instance();
  if (on && m_useNumpadShortcuts) {
    m_oldActionMap.clear();
    if (m_numpadForStyleSwitching) prefs->setValue(useNumpadForSwitchingStyles, false);
    for (const char *key : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "+", "-", "Enter",
                            "Backspace", "Return", "*", ".", "/"}) {
      if (QAction *action = cm->getActionFromShortcut(key)) {
        m_oldActionMap[key] = action;
        action->setShortcut(QKeySequence());
      }
    }
    m_numpadReplacedShortcuts.clear();
    for (const auto &entry : numpadShortcuts)
      if (QAction *action = cm->getAction(entry.first)) {
        m_numpadReplacedShortcuts[entry.first] = cm->getShortcutFromAction(action);
        action->setShortcut(QKeySequence(entry.second));
      }
    return;
  }
  if (m_oldActionMap.empty()) return;
  for (const char *id : {"MI_PrevFrame", "MI_StopMotionNextFrame", "MI_StopMotionJumpToCamera",
                         "MI_Loop", "MI_Play", "MI_StopMotionCapture", "MI_StopMotionLowerOpacity",
                         "MI_StopMotionRaiseOpacity", "MI_StopMotionToggleLiveView",
                         "MI_StopMotionToggleUseLiveViewImages", "MI_StopMotionToggleZoom",
                         "MI_ShortPlay", "MI_StopMotionPickFocusCheck",
                         "MI_StopMotionRemoveFrame"})
    if (QAction *action = cm->getAction(id)) {
      auto replaced = m_numpadReplacedShortcuts.find(id);
      action->setShortcut(QKeySequence(replaced != m_numpadReplacedShortcuts.end()
                                           ? replaced->second
                                           : cm->getShortcutFromAction(action)));
    }
  for (const auto &entry : m_oldActionMap)
    entry.second->setShortcut(QKeySequence(QString::fromStdString(entry.first)));
  if (m_numpadForStyleSwitching) {
    for (int key = 0; key <= 9; ++key)
      if (QAction *action = cm->getActionFromShortcut(QString::number(key)))
        action->setShortcut(QKeySequence());
    prefs->setValue(useNumpadForSwitchingStyles, true);
  }
}

void StopMotion::toggleNumpadForFocusCheck(bool on) {
  if (!m_useNumpadShortcuts) return;
  CommandManager *cm = CommandManager::instance();
  const std::pair<const char *, const char *> keys[] = {
      {"MI_PrevFrame", "1"},    {"MI_StopMotionNextFrame", "2"},
      {"MI_StopMotionJumpToCamera", "3"}, {"MI_Loop", "8"},
      {"MI_Play", "0"},         {"MI_StopMotionToggleLiveView", "5"},
      {"MI_ShortPlay", "6"},    {"MI_StopMotionCapture", "Return"}};
  for (const auto &entry : keys)
    if (QAction *action = cm->getAction(entry.first))
      action->setShortcut(on ? QKeySequence() : QKeySequence(entry.second));
}

void StopMotion::startInterval() {
  if (m_liveViewStatus > LiveViewStarting) {
    m_intervalTimer->start(m_intervalDSec * 100);
    if (m_intervalDSec != 0) m_countdownTimer->start(100);
    m_intervalStarted = true;
    emit intervalStarted();
  } else {
    RkGui::warning(tr("Please start live view before using time lapse."));
    m_intervalStarted = false;
    emit intervalStopped();
  }
}

void StopMotion::stopInterval() {
  m_intervalTimer->stop();
  m_countdownTimer->stop();
  m_intervalStarted = false;
  emit intervalStopped();
}

void StopMotion::restartInterval() {
  if (!m_isTimeLapse || !m_intervalStarted) return;
  m_intervalTimer->start(m_intervalDSec * 100);
  if (m_intervalDSec != 0) m_countdownTimer->start(100);
}

void StopMotion::onIntervalCaptureTimerTimeout() {
  if (m_liveViewStatus > 0) {
    captureImage();
    return;
  }
  RkGui::warning(tr("Please start live view before using time lapse."));
  m_intervalStarted = false;
  emit intervalStopped();
}

void StopMotion::removeStopMotionFrame() {
  if (m_xSheetFrameNumber <= 1) return;
  TXsheet *xsh = currentXsheet();
  if (!xsh) return;
  const int row = m_xSheetFrameNumber - 2;
  auto holds    = [&](int col) {
    TXshSimpleLevel *sl = xsh->getCell(row, col, false).getSimpleLevel();
    return sl && QString::fromStdWString(sl->getName()) == m_levelName;
  };
  TApp *app = TApp::instance();
  int col   = app->getCurrentColumn()->getColumnIndex();
  if (col < 0 || col >= xsh->getColumnCount() || !holds(col)) {
    col = -1;
    for (int c = 0; c < xsh->getColumnCount() && col < 0; ++c)
      if (holds(c)) col = c;
  }
  if (col < 0) return;
  TXshColumn *column    = xsh->getColumn(col);
  TXshCellColumn *cells = column ? column->getCellColumn() : nullptr;
  if (!cells) return;
  cells->removeCells(row, 1, false);
  xsh->updateFrameCount();
  setXSheetFrameNumber(m_xSheetFrameNumber - 1);
  app->getCurrentFrame()->prevFrame();
  app->getCurrentScene()->notifySceneChanged();
  app->getCurrentXsheet()->notifyXsheetChanged();
}

bool StopMotion::exportImageSequence() {
  KravoScene *scene = currentScene();
  if (!scene) return false;
  if (m_levelName.isEmpty()) {
    RkGui::error(tr("No level name specified: please choose a valid level name"));
    return false;
  }
  TXshLevel *level = scene->getLevelSet()->getLevel(m_levelName.toStdWString());
  if (!level) {
    RkGui::error(tr("No level exists with the current name."));
    return false;
  }
  TXshSimpleLevel *sl = level->getType() == OVL_XSHLEVEL ? level->getSimpleLevel() : nullptr;
  if (!sl) {
    RkGui::error(tr("This is not an image level."));
    return false;
  }
  if (!sl->getProperties()->isStopMotionLevel()) {
    RkGui::error(tr("This is not a stop motion level."));
    return false;
  }
  if (scene->decodeFilePath(sl->getPath()) != scene->decodeFilePath(levelPath())) {
    RkGui::error(tr("The save in path specified does not match with the existing level."));
    return false;
  }
  TXsheet *xsh          = currentXsheet();
  const int col         = TApp::instance()->getCurrentColumn()->getColumnIndex();
  TXshColumn *column    = xsh && col >= 0 ? xsh->getColumn(col) : nullptr;
  TXshCellColumn *cells = column ? column->getCellColumn() : nullptr;
  int r0 = 0, r1 = -1;
  if (!cells || cells->isEmpty() || !cells->getRange(r0, r1) ||
      cells->getCell(r0).getSimpleLevel() != sl) {
    RkGui::error(tr("Could not find an xsheet level with  the current level"));
    return false;
  }
  cells->getLevelRange(r0, r0, r1);

  GenericSaveFilePopup popup(tr("Export Image Sequence"));
  popup.setFileMode(true);
  const TFilePath folder = popup.getPath();
  if (folder.isEmpty()) {
    RkGui::error(tr("No export path given."));
    return false;
  }

  auto rawOf = [](const TFilePath &path) {
    QString text = path.getQString();
    const int at = text.lastIndexOf("jpg");
    if (at >= 0) text.replace(at, 3, "cr2");
    return TFilePath(text);
  };
  const TFilePath fullRes = decoded(TFilePath(m_filePath) + (m_levelName + "_FullRes") +
                                    (m_levelName + "..jpg"));
  const TFilePath ownFrames = scene->decodeFilePath(levelPath());
  int i                     = 1;
  for (int row = r0; row <= r1; ++row) {
    const int n = cells->getCell(row).getFrameId().getNumber();
    TFilePath source = fullRes.withFrame(n);
    if (!TFileStatus(source).doesExist()) source = ownFrames.withFrame(n);
    if (!TFileStatus(source).doesExist()) {
      RkGui::error(tr("Could not find the source file."));
      return false;
    }
    const TFilePath target = folder + (m_levelName + "." + QString::number(i) + ".jpg");
    if (TFileStatus(target).doesExist() &&
        RkGui::MsgBox(RkGui::QUESTION, tr("Overwrite existing files?"),
                      {QObject::tr("Overwrite"), QObject::tr("Cancel")}, 0) != 1)
      return false;
    bool copied = false;
    try {
      TSystem::copyFile(target, source, true);
      copied = true;
      if (TSystem::doesExistFileOrLevel(rawOf(source)))
        TSystem::copyFile(rawOf(target), rawOf(source), true);
    } catch (const TException &) {
    }
    ++i;
    if (!copied || !TFileStatus(target).doesExist()) {
      RkGui::error(tr("An error occurred.  Aborting."));
      return false;
    }
  }
  RkGui::MsgBoxInPopup(RkGui::INFORMATION,
                       tr("Successfully exported ") + QString::number(i - 1) + tr(" images."));
  return true;
}

// ---------------------------------------------------------------------------
// Commands

namespace {

class StopMotionPickFocusCheck final : public MenuItemHandler {
public:
  StopMotionPickFocusCheck() : MenuItemHandler("MI_StopMotionPickFocusCheck") {}
  void execute() override { StopMotion::instance()->toggleZoomPicking(); }
} stopMotionPickFocusCheck;

class StopMotionToggleZoomCommand final : public MenuItemHandler {
public:
  StopMotionToggleZoomCommand() : MenuItemHandler("MI_StopMotionToggleZoom") {}
  void execute() override { StopMotion::instance()->zoomLiveView(); }
} stopMotionToggleZoomCommand;

class StopMotionExportImageSequence final : public MenuItemHandler {
public:
  StopMotionExportImageSequence() : MenuItemHandler("MI_StopMotionExportImageSequence") {}
  void execute() override { StopMotion::instance()->exportImageSequence(); }
} stopMotionExportImageSequence;

class StopMotionCaptureCommand final : public MenuItemHandler {
public:
  StopMotionCaptureCommand() : MenuItemHandler("MI_StopMotionCapture") {}
  void execute() override {
    StopMotion *sm = StopMotion::instance();
    if (sm->m_liveViewStatus > 0) sm->captureImage();
  }
} stopMotionCaptureCommand;

class StopMotionRaiseOpacityCommand final : public MenuItemHandler {
public:
  StopMotionRaiseOpacityCommand() : MenuItemHandler("MI_StopMotionRaiseOpacity") {}
  void execute() override {
    StopMotion *sm = StopMotion::instance();
    if (sm->m_liveViewStatus > 0) sm->raiseOpacity();
  }
} stopMotionRaiseOpacityCommand;

class StopMotionLowerOpacityCommand final : public MenuItemHandler {
public:
  StopMotionLowerOpacityCommand() : MenuItemHandler("MI_StopMotionLowerOpacity") {}
  void execute() override {
    StopMotion *sm = StopMotion::instance();
    if (sm->m_liveViewStatus > 0) sm->lowerOpacity();
  }
} stopMotionLowerOpacityCommand;

class StopMotionToggleLiveViewCommand final : public MenuItemHandler {
public:
  StopMotionToggleLiveViewCommand() : MenuItemHandler("MI_StopMotionToggleLiveView") {}
  void execute() override { StopMotion::instance()->pauseLiveView(); }
} stopMotionToggleLiveViewCommand;

class StopMotionLowerSubsamplingCommand final : public MenuItemHandler {
public:
  StopMotionLowerSubsamplingCommand() : MenuItemHandler("MI_StopMotionLowerSubsampling") {}
  void execute() override {
    StopMotion *sm = StopMotion::instance();
    sm->setSubsamplingValue(std::max(1, sm->getSubsamplingValue() - 1));
    sm->setSubsampling();
  }
} stopMotionLowerSubsamplingCommand;

class StopMotionRaiseSubsamplingCommand final : public MenuItemHandler {
public:
  StopMotionRaiseSubsamplingCommand() : MenuItemHandler("MI_StopMotionRaiseSubsampling") {}
  void execute() override {
    StopMotion *sm = StopMotion::instance();
    sm->setSubsamplingValue(std::min(30, sm->getSubsamplingValue() + 1));
    sm->setSubsampling();
  }
} stopMotionRaiseSubsamplingCommand;

class StopMotionJumpToCameraCommand final : public MenuItemHandler {
public:
  StopMotionJumpToCameraCommand() : MenuItemHandler("MI_StopMotionJumpToCamera") {}
  void execute() override { StopMotion::instance()->jumpToCameraFrame(); }
} stopMotionJumpToCameraCommand;

class StopMotionRemoveFrame final : public MenuItemHandler {
public:
  StopMotionRemoveFrame() : MenuItemHandler("MI_StopMotionRemoveFrame") {}
  void execute() override { StopMotion::instance()->removeStopMotionFrame(); }
} stopMotionRemoveFrame;

class StopMotionNextFrame final : public MenuItemHandler {
public:
  StopMotionNextFrame() : MenuItemHandler("MI_StopMotionNextFrame") {}
  void execute() override {
    StopMotion *sm     = StopMotion::instance();
    TFrameHandle *fh   = TApp::instance()->getCurrentFrame();
    TXsheet *xsh       = currentXsheet();
    const int lastRow  = std::max(sm->m_xSheetFrameNumber - 1, xsh ? xsh->getFrameCount() : 0);
    const int current  = fh->getFrameIndex();
    if (current < lastRow) fh->setFrameIndex(current + 1);
  }
} stopMotionNextFrame;

class StopMotionToggleUseLiveViewImagesCommand final : public MenuItemHandler {
public:
  StopMotionToggleUseLiveViewImagesCommand()
      : MenuItemHandler("MI_StopMotionToggleUseLiveViewImages") {}
  void execute() override { StopMotion::instance()->toggleAlwaysUseLiveViewImages(); }
} stopMotionToggleUseLiveViewImagesCommand;

}  // namespace
