#pragma once

// The contents of the "Tasks" panel (the batch task list: start, stop,
// remove, add, load and save, and the selected task's properties, refreshed
// every 3000 ms) and of the "BatchServers" panel (where tasks run: this
// machine or a farm's controller, and its servers).

#include <QWidget>

class QHideEvent;
class QShowEvent;

class TasksViewer final : public QWidget {
  Q_OBJECT

public:
  explicit TasksViewer(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~TasksViewer() override;

  static const int kRefreshMs = 3000;

protected:
  // The states are refreshed only while the panel shows.
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  class Imp;
  Imp *m_imp;
};

class BatchServersViewer final : public QWidget {
  Q_OBJECT

public:
  explicit BatchServersViewer(QWidget *parent = nullptr,
                              Qt::WindowFlags flags = Qt::WindowFlags());
  ~BatchServersViewer() override;

private:
  class Imp;
  Imp *m_imp;
};
