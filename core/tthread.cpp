#include "tthread.h"

#include "tcores.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>

#include <algorithm>
#include <deque>
#include <map>
#include <vector>

namespace TThread {

struct Executor::State {
  mutable QMutex mutex;
  QWaitCondition idle;
  std::deque<RunnableP> queue;
  int maxActive = 1;
  int active    = 0;
  // Lives on the owner's thread and carries the signals there; null once
  // the executor is gone.
  QObject *notifier = nullptr;
  QThread *owner    = nullptr;
};

namespace {

enum SignalKind { Started, Finished, Canceled, Failed };

// One reference to a task that may be moved across threads but is given up
// wherever the holder dies. Tasks are QObjects of the owner's thread, so a
// worker hands its reference over in one of these before posting it there,
// and never drops the last reference itself.
class TaskRef {
  Runnable *m_task = nullptr;

public:
  explicit TaskRef(const RunnableP &task) : m_task(task.getPointer()) {
    if (m_task) m_task->addRef();
  }
  TaskRef(TaskRef &&other) noexcept : m_task(other.m_task) { other.m_task = nullptr; }
  TaskRef(const TaskRef &)            = delete;
  TaskRef &operator=(const TaskRef &) = delete;
  ~TaskRef() {
    if (m_task) m_task->release();
  }
  Runnable *get() const { return m_task; }
};

void emitSignal(Runnable *r, SignalKind kind) {
  const RunnableP task(r);
  switch (kind) {
  case Started: emit r->started(task); break;
  case Finished: emit r->finished(task); break;
  case Canceled: emit r->canceled(task); break;
  case Failed: emit r->exception(task); break;
  }
}

// Emits the signal on the owner's thread; once the executor is gone only
// the reference goes back to the task's own thread.
// The posting thread may hold the call object last, after the owner's thread
// ran it, so the call takes the reference out and drops it as it runs.
void deliver(Executor::State &s, TaskRef &&ref, SignalKind kind) {
  QMutexLocker lock(&s.mutex);
  if (s.notifier) {
    QMetaObject::invokeMethod(
        s.notifier,
        [ref = std::move(ref), kind]() mutable {
          const TaskRef taken(std::move(ref));
          emitSignal(taken.get(), kind);
        },
        Qt::QueuedConnection);
  } else {
    Runnable *r = ref.get();
    QMetaObject::invokeMethod(
        r, [ref = std::move(ref)]() mutable { const TaskRef taken(std::move(ref)); },
        Qt::QueuedConnection);
  }
}

void registerTypes() { qRegisterMetaType<TThread::RunnableP>("TThread::RunnableP"); }

QMutex &globalMutex() {
  static QMutex m;
  return m;
}

QThreadPool *&poolPointer() {
  static QThreadPool *pool = nullptr;
  return pool;
}

QThreadPool *threadPool() {
  QMutexLocker lock(&globalMutex());
  QThreadPool *&pool = poolPointer();
  if (!pool) {
    pool = new QThreadPool;
    // Each executor limits itself; the pool only bounds the total.
    pool->setMaxThreadCount(std::max(64, 4 * TCores::usableCount()));
  }
  return pool;
}

std::map<Executor::State *, std::weak_ptr<Executor::State>> &liveStates() {
  static std::map<Executor::State *, std::weak_ptr<Executor::State>> states;
  return states;
}

// One slot of an executor: runs its first task, then takes queued ones
// while the executor's limit allows.
class Worker final : public QRunnable {
  std::shared_ptr<Executor::State> m_state;
  RunnableP m_first;

public:
  Worker(std::shared_ptr<Executor::State> state, const RunnableP &first)
      : m_state(std::move(state)), m_first(first) {}

  void run() override {
    Executor::State &s = *m_state;
    RunnableP task     = m_first;
    m_first            = RunnableP();
    QThread *thread    = QThread::currentThread();
    for (;;) {
      deliver(s, TaskRef(task), Started);
      thread->setPriority(QThread::Priority(std::clamp(task->runningPriority(), 0, 6)));
      bool failed = false;
      try {
        task->run();
      } catch (...) {
        failed = true;
      }
      thread->setPriority(QThread::NormalPriority);
      TaskRef done(task);
      task = RunnableP();
      deliver(s, std::move(done), failed ? Failed : Finished);

      QMutexLocker lock(&s.mutex);
      --s.active;
      if (!s.queue.empty() && s.active < s.maxActive) {
        task = s.queue.front();
        s.queue.pop_front();
        ++s.active;
        continue;
      }
      if (s.active == 0 && s.queue.empty()) s.idle.wakeAll();
      return;
    }
  }
};

// Starts slots for queued tasks up to the limit; called with the lock held.
void pump(const std::shared_ptr<Executor::State> &state) {
  Executor::State &s = *state;
  while (s.active < s.maxActive && !s.queue.empty()) {
    RunnableP task = s.queue.front();
    s.queue.pop_front();
    ++s.active;
    threadPool()->start(new Worker(state, task));
  }
}

// The queued tasks leave as references that may be posted to other threads.
std::vector<TaskRef> takeQueue(Executor::State &s) {
  std::vector<TaskRef> refs;
  for (const RunnableP &t : s.queue) refs.emplace_back(t);
  s.queue.clear();
  if (s.active == 0) s.idle.wakeAll();
  return refs;
}

void emitCanceled(Executor::State &s, std::vector<TaskRef> &refs) {
  if (QThread::currentThread() == s.owner) {
    for (const TaskRef &r : refs) emitSignal(r.get(), Canceled);
    refs.clear();
  } else {
    for (TaskRef &r : refs) deliver(s, std::move(r), Canceled);
  }
}

}  // namespace

void init() {
  registerTypes();
  threadPool();
  // Qt's own pool (QtConcurrent's) would take the machine's core count.
  QThreadPool::globalInstance()->setMaxThreadCount(TCores::usableCount());
}

void shutdown() {
  std::vector<std::shared_ptr<Executor::State>> states;
  {
    QMutexLocker lock(&globalMutex());
    for (auto &entry : liveStates())
      if (auto s = entry.second.lock()) states.push_back(s);
  }
  for (auto &s : states) {
    QMutexLocker lock(&s->mutex);
    std::vector<TaskRef> dropped = takeQueue(*s);
  }
  states.clear();

  QThreadPool *pool;
  {
    QMutexLocker lock(&globalMutex());
    pool = poolPointer();
    poolPointer() = nullptr;
  }
  if (!pool) return;
  // A running task may wait for this thread through a blocking queued
  // connection, so the main thread keeps serving events while it waits.
  const bool serve = QCoreApplication::instance() &&
                     QThread::currentThread() == QCoreApplication::instance()->thread();
  while (!pool->waitForDone(20))
    if (serve) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  delete pool;
}

// ---- Runnable

Runnable::Runnable() {}
Runnable::~Runnable() {}

int Runnable::runningPriority() { return QThread::NormalPriority; }

void Runnable::onStarted(TThread::RunnableP) {}
void Runnable::onFinished(TThread::RunnableP) {}
void Runnable::onCanceled(TThread::RunnableP) {}
void Runnable::onException(TThread::RunnableP) {}

// ---- Executor

Executor::Executor() : m_state(std::make_shared<State>()) {
  registerTypes();
  m_state->owner    = QThread::currentThread();
  m_state->notifier = new QObject;
  QMutexLocker lock(&globalMutex());
  liveStates()[m_state.get()] = m_state;
}

Executor::~Executor() {
  {
    QMutexLocker lock(&globalMutex());
    liveStates().erase(m_state.get());
  }
  QObject *notifier;
  std::vector<TaskRef> queued;
  {
    QMutexLocker lock(&m_state->mutex);
    notifier           = m_state->notifier;
    m_state->notifier  = nullptr;
    queued             = takeQueue(*m_state);
  }
  // Deleting the notifier drops the signals still waiting to be delivered.
  if (QThread::currentThread() == notifier->thread())
    delete notifier;
  else
    notifier->deleteLater();
  emitCanceled(*m_state, queued);
}

void Executor::setMaxActiveTasks(int count) {
  QMutexLocker lock(&m_state->mutex);
  m_state->maxActive = std::max(1, count);
  pump(m_state);
}

int Executor::getMaxActiveTasks() const {
  QMutexLocker lock(&m_state->mutex);
  return m_state->maxActive;
}

void Executor::addTask(RunnableP task) {
  if (!task) return;
  QMutexLocker lock(&m_state->mutex);
  m_state->queue.push_back(task);
  pump(m_state);
}

void Executor::cancelAll() {
  std::vector<TaskRef> queued;
  {
    QMutexLocker lock(&m_state->mutex);
    queued = takeQueue(*m_state);
  }
  emitCanceled(*m_state, queued);
}

int Executor::getActiveTaskCount() const {
  QMutexLocker lock(&m_state->mutex);
  return m_state->active;
}

int Executor::getQueuedTaskCount() const {
  QMutexLocker lock(&m_state->mutex);
  return int(m_state->queue.size());
}

bool Executor::waitForIdle(int msecs) {
  QDeadlineTimer deadline(msecs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                    : QDeadlineTimer(msecs));
  QMutexLocker lock(&m_state->mutex);
  while (m_state->active > 0 || !m_state->queue.empty())
    if (!m_state->idle.wait(&m_state->mutex, deadline)) return false;
  return true;
}

}  // namespace TThread
