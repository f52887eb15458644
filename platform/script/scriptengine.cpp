#include "scriptengine.h"

#include "tscriptbinding.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QScriptContext>
#include <QScriptEngine>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>

#include <deque>

namespace {

struct Job {
  bool isCall = false;
  QString text;  // the program, or the function's name
  QVariantList arguments;
};

ScriptEngine *engineOf(QScriptContext *context) {
  return qobject_cast<ScriptEngine *>(context->callee().data().toQObject());
}

QString joinedArguments(QScriptContext *context) {
  QStringList parts;
  for (int i = 0; i < context->argumentCount(); ++i) parts << context->argument(i).toString();
  return parts.join(' ');
}

QScriptValue printFunction(QScriptContext *context, QScriptEngine *engine) {
  if (ScriptEngine *e = engineOf(context))
    emit e->output(ScriptEngine::SimpleText, joinedArguments(context));
  return engine->undefinedValue();
}

QScriptValue warningFunction(QScriptContext *context, QScriptEngine *engine) {
  if (ScriptEngine *e = engineOf(context))
    emit e->output(ScriptEngine::Warning, joinedArguments(context));
  return engine->undefinedValue();
}

// The file's text is evaluated as it is; its path never becomes program text.
QScriptValue runFunction(QScriptContext *context, QScriptEngine *engine) {
  if (context->argumentCount() != 1 || !context->argument(0).isString())
    return context->throwError(QScriptContext::TypeError, "expected one argument : a file path");
  const QString path = context->argument(0).toString();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return context->throwError(QStringLiteral("Can't read the script file %1").arg(path));
  const QString program = QString::fromUtf8(file.readAll());

  const QScriptSyntaxCheckResult check = QScriptEngine::checkSyntax(program);
  if (check.state() != QScriptSyntaxCheckResult::Valid)
    return context->throwError(QScriptContext::SyntaxError, QStringLiteral("%1:%2: %3")
                                                                .arg(path)
                                                                .arg(check.errorLineNumber())
                                                                .arg(check.errorMessage()));

  QScriptValue result = engine->evaluate(program, path, 1);
  if (engine->hasUncaughtException()) {
    const QScriptValue exception = engine->uncaughtException();
    engine->clearExceptions();
    return context->throwValue(exception);
  }
  return result;
}

}  // namespace

struct ScriptEngine::Private {
  QScriptEngine *engine = nullptr;
  Worker *worker        = nullptr;

  mutable QMutex mutex;
  QWaitCondition jobAdded;
  QWaitCondition mainCallDone;
  std::deque<Job> jobs;
  bool busy     = false;
  bool stopping = false;

  // The one call handed to the GUI thread at a time.
  bool mainCallPending = false;
  QScriptValue mainFunction, mainArguments, mainResult;
};

class ScriptEngine::Worker final : public QThread {
public:
  explicit Worker(ScriptEngine *owner) : m_owner(owner) {}

protected:
  void run() override {
    Private *d = m_owner->m_d.get();
    for (;;) {
      Job job;
      {
        QMutexLocker lock(&d->mutex);
        while (d->jobs.empty() && !d->stopping) d->jobAdded.wait(&d->mutex);
        if (d->stopping) return;
        job = d->jobs.front();
        d->jobs.pop_front();
      }
      execute(job);
      bool idle;
      {
        QMutexLocker lock(&d->mutex);
        idle = d->jobs.empty();
        if (idle) d->busy = false;
      }
      if (idle) emit m_owner->evaluationDone();
    }
  }

private:
  void report(QScriptEngine *engine) {
    const QScriptValue exception = engine->uncaughtException();
    const int line               = engine->uncaughtExceptionLineNumber();
    engine->clearExceptions();
    const bool syntax =
        exception.isError() && exception.property("name").toString() == "SyntaxError";
    QString text       = exception.toString();
    const QString file = exception.property("fileName").toString();
    if (!file.isEmpty() && !text.contains(file))
      text = QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(text);
    else if (file.isEmpty() && line > 0)
      text = QStringLiteral("line %1: %2").arg(line).arg(text);
    emit m_owner->output(syntax ? SyntaxError : ExecutionError, text);
  }

  void execute(const Job &job) {
    QScriptEngine *engine = m_owner->m_d->engine;
    QScriptValue result;
    if (job.isCall) {
      QScriptValue function = engine->globalObject().property(job.text);
      if (!function.isFunction()) {
        emit m_owner->output(ExecutionError, QStringLiteral("%1 is not a function").arg(job.text));
        return;
      }
      QScriptValueList arguments;
      for (const QVariant &v : job.arguments) arguments << engine->toScriptValue(v);
      result = function.call(QScriptValue(), arguments);
    } else {
      const QScriptSyntaxCheckResult check = QScriptEngine::checkSyntax(job.text);
      if (check.state() == QScriptSyntaxCheckResult::Error) {
        emit m_owner->output(
            SyntaxError,
            QStringLiteral("line %1: %2").arg(check.errorLineNumber()).arg(check.errorMessage()));
        return;
      }
      result = engine->evaluate(job.text);
    }
    if (engine->hasUncaughtException())
      report(engine);
    else if (result.isUndefined()) {
      if (!job.isCall) emit m_owner->output(UndefinedEvaluationResult, "undefined");
    } else
      emit m_owner->output(EvaluationResult, result.toString());
  }

  ScriptEngine *m_owner;
};

ScriptEngine::ScriptEngine(QObject *parent) : QObject(parent), m_d(new Private) {
  m_d->engine         = new QScriptEngine(this);
  QScriptValue self   = m_d->engine->newQObject(this);
  QScriptValue global = m_d->engine->globalObject();
  const struct {
    const char *name;
    QScriptEngine::FunctionSignature function;
  } builtins[] = {{"print", printFunction}, {"warning", warningFunction}, {"run", runFunction}};
  for (const auto &b : builtins) {
    QScriptValue f = m_d->engine->newFunction(b.function);
    f.setData(self);
    global.setProperty(b.name, f);
  }
  TScriptBinding::defineBindings(m_d->engine);
  m_d->worker = new Worker(this);
  m_d->worker->start();
}

ScriptEngine::~ScriptEngine() {
  {
    QMutexLocker lock(&m_d->mutex);
    m_d->stopping = true;
    m_d->jobs.clear();
    m_d->jobAdded.wakeAll();
    m_d->mainCallDone.wakeAll();
  }
  m_d->engine->abortEvaluation();
  m_d->worker->wait();
  delete m_d->worker;
}

QScriptEngine *ScriptEngine::getQScriptEngine() const { return m_d->engine; }

void ScriptEngine::evaluate(const QString &program) {
  QMutexLocker lock(&m_d->mutex);
  Job job;
  job.text = program;
  m_d->jobs.push_back(job);
  m_d->busy = true;
  m_d->jobAdded.wakeAll();
}

void ScriptEngine::call(const QString &functionName, const QVariantList &arguments) {
  QMutexLocker lock(&m_d->mutex);
  Job job;
  job.isCall    = true;
  job.text      = functionName;
  job.arguments = arguments;
  m_d->jobs.push_back(job);
  m_d->busy = true;
  m_d->jobAdded.wakeAll();
}

bool ScriptEngine::isEvaluating() const {
  QMutexLocker lock(&m_d->mutex);
  return m_d->busy;
}

bool ScriptEngine::wait(unsigned long msecs) {
  QElapsedTimer clock;
  clock.start();
  // An event loop, not a blocking wait: the script may need this thread for
  // evaluateOnMainThread.
  for (;;) {
    QEventLoop loop;
    connect(this, &ScriptEngine::evaluationDone, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    if (!isEvaluating()) return true;
    QTimer timer;
    if (msecs != ULONG_MAX) {
      const qint64 left = qint64(msecs) - clock.elapsed();
      if (left <= 0) return false;
      timer.setSingleShot(true);
      connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
      timer.start(int(qMin<qint64>(left, INT_MAX)));
    }
    loop.exec();
  }
}

QScriptValue ScriptEngine::evaluateOnMainThread(const QScriptValue &function,
                                                const QScriptValue &arguments) {
  if (QThread::currentThread() == thread())
    return QScriptValue(function).call(QScriptValue(), arguments);

  QMutexLocker lock(&m_d->mutex);
  if (m_d->stopping) return QScriptValue();
  m_d->mainFunction    = function;
  m_d->mainArguments   = arguments;
  m_d->mainCallPending = true;
  QMetaObject::invokeMethod(this, "runPendingMainThreadCall", Qt::QueuedConnection);
  while (m_d->mainCallPending && !m_d->stopping) m_d->mainCallDone.wait(&m_d->mutex);
  QScriptValue result = m_d->mainCallPending ? QScriptValue() : m_d->mainResult;
  m_d->mainFunction = m_d->mainArguments = m_d->mainResult = QScriptValue();
  m_d->mainCallPending                                     = false;
  return result;
}

void ScriptEngine::runPendingMainThreadCall() {
  QScriptValue function, arguments;
  {
    QMutexLocker lock(&m_d->mutex);
    if (!m_d->mainCallPending) return;
    function  = m_d->mainFunction;
    arguments = m_d->mainArguments;
  }
  // The evaluating thread is blocked meanwhile, so the engine is ours.
  QScriptValue result = function.call(QScriptValue(), arguments);
  QMutexLocker lock(&m_d->mutex);
  m_d->mainResult      = result;
  m_d->mainCallPending = false;
  m_d->mainCallDone.wakeAll();
}
