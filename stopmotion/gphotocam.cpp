#include "gphotocam.h"

#include "dialogs.h"
#include "gphotoeventlogpopup.h"
#include "stopmotion.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

bool gp_crit_error = false;
QString gp_crit_message;

namespace {

void logdump(GPLogLevel level, const char *domain, const char *str, void *data) {
  QString text = QString::fromUtf8(str);
  GPHOTOMSG kind = GPDebug;
  if (level == GP_LOG_ERROR) {
    kind = GPError;
    if (text.contains("PTP No Device") || text.contains("No such device") ||
        text.contains("Could not claim interface")) {
      gp_crit_error   = true;
      gp_crit_message = text;
      text            = "CRITICAL! " + QString(" encountered: ") + text;
    }
  }
  GPhotoEventLogManager::instance()->addEventMessage(kind, text);
}

}  // namespace

GPhotoCam *GPhotoCam::instance() {
  static GPhotoCam camera;
  return &camera;
}

GPhotoCam::GPhotoCam() {
  m_eventTimer = new QTimer(this);
  m_gpContext  = gp_context_new();
  gp_log_add_func(GP_LOG_DEBUG, logdump, nullptr);
  connect(m_eventTimer, &QTimer::timeout, this, &GPhotoCam::onTimeout);
}

GPhotoCam::~GPhotoCam() {
  closeAll();
  if (m_cameraListDetected) gp_list_free(m_cameraListDetected);
  if (m_portInfoList) gp_port_info_list_free(m_portInfoList);
  if (m_cameraListMaster) gp_abilities_list_free(m_cameraListMaster);
  if (m_gpContext) gp_context_unref(m_gpContext);
}

int GPhotoCam::getCameraCount() {
  if (m_cameraListDetected)
    gp_list_reset(m_cameraListDetected);
  else if (gp_list_new(&m_cameraListDetected) < 0) {
    m_cameraListDetected = nullptr;
    m_count              = 0;
    return 0;
  }
  const int count = gp_camera_autodetect(m_cameraListDetected, m_gpContext);
  m_count         = count < 0 ? 0 : count;
  return m_count;
}

QString GPhotoCam::getCameraName(int index) {
  const char *name = nullptr;
  if (m_count == 0 || !m_cameraListDetected || index < 0 || index >= m_count ||
      gp_list_get_name(m_cameraListDetected, index, &name) < 0 || !name)
    return QString();
  m_cameraName = QString::fromUtf8(name);
  return m_cameraName;
}

bool GPhotoCam::getCamera(int index) {
  if (m_count == 0 || index < 0 || index >= m_count) return false;
  const char *model = nullptr, *port = nullptr;
  if (gp_list_get_name(m_cameraListDetected, index, &model) < 0 ||
      gp_list_get_value(m_cameraListDetected, index, &port) < 0)
    return false;
  return takeCamera(QString::fromUtf8(model), QString::fromUtf8(port));
}

bool GPhotoCam::takeCamera(const QString &model, const QString &port) {
  if (m_camera) releaseCamera();
  if (gp_camera_new(&m_camera) < 0) {
    m_camera = nullptr;
    return false;
  }
  auto fail = [this]() {
    gp_camera_unref(m_camera);
    m_camera = nullptr;
    return false;
  };
  // The driver list is loaded when a camera is first taken: the engine
  // exists from the first viewer on, and most sessions never take one.
  if (!m_cameraListMaster && gp_abilities_list_new(&m_cameraListMaster) >= 0)
    gp_abilities_list_load(m_cameraListMaster, m_gpContext);
  CameraAbilities abilities;
  const int modelIndex =
      m_cameraListMaster ? gp_abilities_list_lookup_model(m_cameraListMaster, model.toUtf8())
                         : -1;
  if (modelIndex < 0 ||
      gp_abilities_list_get_abilities(m_cameraListMaster, modelIndex, &abilities) < 0 ||
      gp_camera_set_abilities(m_camera, abilities) < 0)
    return fail();
  if (m_portInfoList) gp_port_info_list_free(m_portInfoList);
  m_portInfoList = nullptr;
  if (gp_port_info_list_new(&m_portInfoList) < 0) {
    m_portInfoList = nullptr;
    return fail();
  }
  gp_port_info_list_load(m_portInfoList);
  const int portIndex = gp_port_info_list_lookup_path(m_portInfoList, port.toUtf8());
  GPPortInfo info;
  if (portIndex < 0 || gp_port_info_list_get_info(m_portInfoList, portIndex, &info) < 0 ||
      gp_camera_set_port_info(m_camera, info) < 0)
    return fail();
  return true;
}

bool GPhotoCam::initializeCamera() {
  if (!m_camera) return false;
  gp_crit_error = false;
  return gp_camera_init(m_camera, m_gpContext) >= 0;
}

bool GPhotoCam::openCameraSession() {
  if (!m_camera) return false;
  m_sessionOpen = true;
  m_eventTimer->start(40);
  return true;
}

bool GPhotoCam::closeCameraSession() {
  m_sessionOpen = false;
  if (!m_camera) return true;
  m_eventTimer->stop();
  return true;
}

bool GPhotoCam::releaseCamera() {
  if (!m_camera) return false;
  if (m_eventTimer->isActive()) {
    m_exitRequested = true;
    QThread::msleep(100);
    m_eventTimer->stop();
  }
  const bool ok   = gp_camera_exit(m_camera, m_gpContext) >= 0;
  m_exitRequested = false;
  gp_camera_unref(m_camera);
  m_camera      = nullptr;
  m_gphotoIndex = -1;
  return ok;
}

void GPhotoCam::closeAll() {
  if (m_camera) releaseCamera();
}

void GPhotoCam::onTimeout() {
  if (!m_gpContext || !m_camera || m_exitRequested) return;
  // Events are drained a bounded number of times per tick: a camera that
  // never stops talking cannot hold the program in one tick.
  for (int pass = 0; pass < 64; ++pass) {
    if (!m_gpContext || !m_camera || m_exitRequested) return;
    if (gp_crit_error) {
      m_sessionOpen = false;
      gp_crit_error = false;
      releaseCamera();
      StopMotion::instance()->stopLiveView();
      emit gphotoCameraChanged(QString());
      RkGui::error(QCoreApplication::translate(
                       "GPhotoCam",
                       "A CRITICAL error was encountered with the camera:\n\n'%1'\n\nCamera has "
                       "been disconnected and may need to be restarted.")
                       .arg(gp_crit_message));
      gp_crit_message.clear();
      return;
    }
    CameraEventType type = GP_EVENT_TIMEOUT;
    void *data           = nullptr;
    if (gp_camera_wait_for_event(m_camera, 1, &type, &data, m_gpContext) < 0) return;
    const bool more = type != GP_EVENT_TIMEOUT;
    if (type == GP_EVENT_UNKNOWN)
      GPhotoEventLogManager::instance()->addEventMessage(
          GPEvent, data ? "UNKNOWN EVENT: " + QString::fromUtf8(static_cast<const char *>(data))
                        : QString("UNKNOWN EVENT (no data)"));
    if (type == GP_EVENT_FILE_ADDED || type == GP_EVENT_FOLDER_ADDED ||
        type == GP_EVENT_FILE_CHANGED || type == GP_EVENT_UNKNOWN)
      free(data);
    if (!more || m_exitRequested) return;
  }
}
