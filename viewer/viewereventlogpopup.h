#pragma once

// The viewer event log: a window listing the input events that reach the
// scene viewers, one line each, to find out what a pen, touch screen or key
// really sends. Opened by its command; the viewers write to it while it is
// visible.

#include <QDialog>

class QEvent;
class QPlainTextEdit;
class ViewerEventLogPopup;

class ViewerEventLogManager {
public:
  static ViewerEventLogManager *instance();

  // Null until the window is first opened.
  ViewerEventLogPopup *getViewerEventLogPopup() const { return m_popup; }
  void setViewerEventLogPopup(ViewerEventLogPopup *popup) { m_popup = popup; }

  // Appends the event when the window is visible.
  void addEventMessage(QEvent *event);

private:
  ViewerEventLogPopup *m_popup = nullptr;
};

class ViewerEventLogPopup final : public QDialog {
  Q_OBJECT

public:
  ViewerEventLogPopup();
  ~ViewerEventLogPopup() override;

  // Appends a line describing the event: its type and, as it has them, the
  // position, buttons, pressure, key and text.
  void addEventMessage(QEvent *event);
  // The text of one event's line.
  static QString describeEvent(QEvent *event);

  QPlainTextEdit *log() const { return m_log; }

private:
  QPlainTextEdit *m_log;
};
