#pragma once

// The stop-motion back-end for cameras reached through libgphoto2: finding
// them, taking one, its session and the event tick that notices a camera
// gone bad (libgphoto2 reports that only through its log).

#include <QObject>
#include <QString>

#include <gphoto2/gphoto2.h>

class QTimer;

class GPhotoCam : public QObject {
  Q_OBJECT

public:
  static GPhotoCam *instance();
  ~GPhotoCam() override;

  int getCameraCount();
  QString getCameraName(int index);
  bool getCamera(int index);
  // Takes the camera of that model on that port, as getCamera does for a
  // detected one.
  bool takeCamera(const QString &model, const QString &port);
  bool initializeCamera();
  bool openCameraSession();
  bool closeCameraSession();
  bool releaseCamera();
  void closeAll();
  bool hasCamera() const { return m_camera != nullptr; }

  GPContext *m_gpContext                 = nullptr;
  int m_count                            = 0;
  int m_gphotoIndex                      = -1;
  bool m_sessionOpen                     = false;
  QTimer *m_eventTimer                   = nullptr;
  bool m_exitRequested                   = false;
  QString m_cameraName;
  CameraAbilitiesList *m_cameraListMaster = nullptr;
  GPPortInfoList *m_portInfoList         = nullptr;
  CameraList *m_cameraListDetected       = nullptr;
  Camera *m_camera                       = nullptr;

public slots:
  void onTimeout();

signals:
  void gphotoCameraChanged(QString);

private:
  GPhotoCam();
};

// Set by the log callback when libgphoto2 reports a camera it lost; the
// event tick acts on it.
extern bool gp_crit_error;
extern QString gp_crit_message;
