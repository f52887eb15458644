#pragma once

// "Tracking Settings": the parameters of a tracking run and its Track button.
// A run tracks the selected frames one step per worker-thread run, the GUI
// thread deciding after each step whether another follows.

#include "dialogs.h"

#include <QThread>

#include <memory>

class QPushButton;
class Tracker;

namespace RkGui {
class CheckBox;
class DoubleField;
class ProgressDialog;
}  // namespace RkGui

// Steps the driver once per start.
class MyThread final : public QThread {
  Q_OBJECT
  Tracker *m_tracker;

public:
  explicit MyThread(Tracker *tracker) : m_tracker(tracker) {}
  void run() override;
};

class TrackerPopup final : public RkGui::Dialog {
  Q_OBJECT

  RkGui::DoubleField *m_threshold;
  RkGui::DoubleField *m_sensitivity;
  RkGui::CheckBox *m_activeBackground;
  RkGui::CheckBox *m_variationWindow;
  QPushButton *m_trackBtn;
  std::unique_ptr<RkGui::ProgressDialog> m_progress;
  std::unique_ptr<MyThread> m_myThread;
  std::unique_ptr<Tracker> m_tracker;
  int m_progressBarIndex = 0;
  bool m_stoppedProcess  = false;
  int m_run              = 0;

public:
  explicit TrackerPopup(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~TrackerPopup() override;

  // Starts a run over the selected frames; true when the worker started.
  bool apply();
  bool isRunning() const;
  RkGui::ProgressDialog *progress() const { return m_progress.get(); }

public slots:
  void onTrack() { apply(); }
  void startNewThread();
  void stopProcessing();

private:
  // The run is over: its positions become one undo step and Track is back.
  void finishRun();
};
