#pragma once

// Background tasks. An Executor runs counted Runnable tasks on worker
// threads, at most a given number at a time, in the order they were added.
// A task's signals are always emitted on the thread that created the
// executor (the GUI thread), never on a worker.

#include "tsmartpointer.h"

#include <QMetaType>
#include <QObject>

#include <memory>

namespace TThread {

// Start-up and exit of the thread machinery. Executors work without init(),
// which also sizes Qt's global pool by the cores this process may use;
// shutdown() drops every queued task and waits for the running ones.
void init();
void shutdown();

class Runnable;
typedef TSmartPointerT<Runnable> RunnableP;

// A task. Owned through RunnableP handles; never give it a QObject parent
// nor deleteLater() it. It belongs to the thread that created it, where its
// slots run.
class Runnable : public QObject, public TSmartObject {
  Q_OBJECT

public:
  Runnable();
  ~Runnable() override;

  // Runs on a worker thread. An exception leaving it emits exception()
  // instead of finished().
  virtual void run() = 0;

  // The worker thread's priority while this task runs, a QThread::Priority
  // value from IdlePriority (0) to TimeCriticalPriority (6).
  virtual int runningPriority();

signals:
  // Queued from the worker when the task starts; run() does not wait for it.
  void started(TThread::RunnableP task);
  void finished(TThread::RunnableP task);
  // Emitted for a task dropped from the queue before it started.
  void canceled(TThread::RunnableP task);
  void exception(TThread::RunnableP task);

public slots:
  // Nothing by default; a task connects its own signals to those it needs.
  virtual void onStarted(TThread::RunnableP task);
  virtual void onFinished(TThread::RunnableP task);
  virtual void onCanceled(TThread::RunnableP task);
  virtual void onException(TThread::RunnableP task);
};

// Create and destroy an executor on the same thread, one with an event
// loop: that loop delivers its tasks' signals. Once the executor is gone its
// queued tasks are canceled and its running tasks end without signals.
class Executor {
public:
  Executor();
  virtual ~Executor();

  Executor(const Executor &)            = delete;
  Executor &operator=(const Executor &) = delete;

  // At least 1; the default is 1. Lowering it lets running tasks end.
  void setMaxActiveTasks(int count);
  int getMaxActiveTasks() const;

  void addTask(RunnableP task);
  // Drops the queued tasks, emitting canceled() for each; running ones go on.
  void cancelAll();

  int getActiveTaskCount() const;
  int getQueuedTaskCount() const;

  // Blocks until no task runs or waits, or msecs pass (-1: no limit); true
  // when idle. Never call it on the executor's thread while a task waits
  // for that thread (a blocking queued connection).
  bool waitForIdle(int msecs = -1);

  struct State;

private:
  std::shared_ptr<State> m_state;
};

}  // namespace TThread

Q_DECLARE_METATYPE(TThread::RunnableP)
