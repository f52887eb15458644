#pragma once

// The script engine: a Qt Script engine whose evaluations run one at a time,
// in the order asked, on a thread of their own, so a long script never stalls
// the GUI. Functions that must touch the GUI reach it through
// evaluateOnMainThread. Built-in global functions: print(...), warning(...)
// and run(path), which evaluates a script file; the constructors Image and
// Level (tscriptbinding.h).

#include <QObject>
#include <QScriptValue>
#include <QString>
#include <QVariantList>

#include <climits>
#include <memory>

class QScriptEngine;

class ScriptEngine final : public QObject {
  Q_OBJECT

public:
  enum OutputType {
    SimpleText                = 0,
    Warning                   = 1,
    ExecutionError            = 2,
    SyntaxError               = 3,
    EvaluationResult          = 4,
    UndefinedEvaluationResult = 5
  };

  // Create it on the GUI thread.
  explicit ScriptEngine(QObject *parent = nullptr);
  // Aborts a running evaluation, drops the queued ones and waits for the
  // thread to end.
  ~ScriptEngine() override;

  // Shared with the evaluating thread: add functions and values only while
  // nothing is evaluated.
  QScriptEngine *getQScriptEngine() const;

  // Queues the program text. Its result is reported through output(): a
  // value as EvaluationResult, an undefined value as
  // UndefinedEvaluationResult, an exception as ExecutionError or SyntaxError.
  void evaluate(const QString &program);
  // Queues a call of a global function with the values as its arguments, so
  // that no value ever has to be written into program text. Only errors are
  // reported, and a result other than undefined.
  void call(const QString &functionName, const QVariantList &arguments);

  // True while an evaluation runs or waits.
  bool isEvaluating() const;
  // Waits, processing this thread's events, until no evaluation runs or
  // waits, or msecs have passed. True when idle.
  bool wait(unsigned long msecs = ULONG_MAX);

  // Calls function with the arguments object on the GUI thread and returns
  // its result. From the evaluating thread it blocks until the GUI thread has
  // run the call; on the GUI thread it calls at once.
  QScriptValue evaluateOnMainThread(const QScriptValue &function, const QScriptValue &arguments);

signals:
  // Emitted on the thread that produced the text: the evaluating thread for
  // everything a script prints or raises.
  void output(int type, const QString &text);
  // Every queued evaluation has ended.
  void evaluationDone();

private slots:
  void runPendingMainThreadCall();

private:
  struct Private;
  class Worker;
  std::unique_ptr<Private> m_d;
};
