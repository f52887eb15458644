#pragma once

// The viewer event log: a window listing, one line each, the input events
// that reach the scene viewers, to find out what a pen, touch screen or key
// really sends. Opened by its command; the viewers hand every input event to
// the registry, which passes it on to the registered window.

#include <QList>
#include <QPair>
#include <QSplitter>
#include <QString>

class QCheckBox;
class QEvent;
class QHideEvent;
class QPushButton;
class QTextEdit;
class ViewerEventLogPopup;

class ViewerEventLogManager {
public:
  static ViewerEventLogManager *instance();

  // Null until a window registers.
  ViewerEventLogPopup *getViewerEventLogPopup() const { return m_popup; }
  void setViewerEventLogPopup(ViewerEventLogPopup *popup) { m_popup = popup; }

  // Passes the event on to the registered window; nothing without one.
  void addEventMessage(QEvent *event);

private:
  ViewerEventLogPopup *m_popup = nullptr;
};

class ViewerEventLogPopup final : public QSplitter {
  Q_OBJECT

public:
  // The event kinds, in the order of their check boxes.
  enum EventKind {
    Enter = 0,
    Leave,
    StylusPress,
    StylusMove,
    StylusRelease,
    TouchBegin,
    TouchUpdate,
    TouchEnd,
    TouchCancel,
    Gesture,
    MouseButtonPress,
    MouseMove,
    MouseButtonRelease,
    MouseButtonDoubleClick,
    KeyPress,
    KeyRelease,
    EventKindCount
  };

  explicit ViewerEventLogPopup(QWidget *parent = nullptr);
  ~ViewerEventLogPopup() override;

  // Appends the event's line when logging and the event's kind is checked;
  // an identical line in a row is folded into one counted line.
  void addEventMessage(QEvent *event);

  // The line of an event and the kind (check box) it belongs to; an empty
  // line and -1 for events that are not logged.
  static QString eventMessage(QEvent *event, int *kind = nullptr);

  // The gesture list of a gesture event: each gesture's type and state
  // ("pan-updated"), joined by "," without a space.
  static QString gestureListText(const QList<QPair<Qt::GestureType, Qt::GestureState>> &gestures);

  QTextEdit *log() const { return m_eventLog; }
  QCheckBox *captureAllBox() const { return m_toggleAllOnOff; }
  QCheckBox *eventBox(int kind) const { return m_eventCheckBox[kind]; }
  QPushButton *pauseButton() const { return m_pauseBtn; }
  bool isLogging() const { return m_logging; }

public slots:
  void onToggleAllOnOff();
  void onEventFilterUpdated();
  void onPauseButtonPressed();
  void onCopyButtonPressed();
  void onClearButtonPressed();

protected:
  void hideEvent(QHideEvent *event) override;

private:
  void appendLine(const QString &line);

  QTextEdit *m_eventLog;
  QCheckBox *m_toggleAllOnOff;
  QCheckBox *m_eventCheckBox[EventKindCount];
  QPushButton *m_pauseBtn;
  QString m_lastMsg;
  int m_lastMsgCount = 0;
  bool m_logging     = true;
  int m_eventCount   = EventKindCount;
};
