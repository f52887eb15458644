#pragma once

// The window that shows what libgphoto2 and the camera report: events,
// errors and debug lines, filtered by kind, paused, copied and cleared.

#include <QFrame>
#include <QString>

class QCheckBox;
class QPushButton;
class QTextEdit;

enum GPHOTOMSG { GPEvent = 0, GPError, GPDebug };

class GPhotoEventLogPopup : public QFrame {
  Q_OBJECT

public:
  explicit GPhotoEventLogPopup(QWidget *parent = nullptr);

  void addEventMessage(GPHOTOMSG msgType, QString msg);
  QString logText() const;

  QTextEdit *m_eventLog;
  QCheckBox *m_toggleAllOnOff;
  QCheckBox *m_kinds[3];
  QPushButton *m_pauseBtn;
  QString m_lastMsg;
  int m_lastMsgCount = 0;
  bool m_logging     = true;
  int m_msgTypeCount = 2;

public slots:
  void onPauseButtonPressed();
  void onCopyButtonPressed();
  void onClearButtonPressed();
  void onListAllConfigButtonPressed();
  void onToggleAllOnOff();
  void onEventFilterUpdated();

protected:
  void hideEvent(QHideEvent *event) override;
};

// Hands libgphoto2's lines to the window; while there is none they are
// dropped.
class GPhotoEventLogManager {
public:
  static GPhotoEventLogManager *instance();
  void setGPhotoEventLogPopup(GPhotoEventLogPopup *popup) { m_popup = popup; }
  void addEventMessage(GPHOTOMSG msgType, const QString &msg) {
    if (m_popup) m_popup->addEventMessage(msgType, msg);
  }

private:
  GPhotoEventLogPopup *m_popup = nullptr;
};
