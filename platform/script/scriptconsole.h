#pragma once

// A command line for a script engine of its own: the user types after the
// prompt, Return runs the line, Up and Down walk the history. What the
// engine prints or answers appears below the command, and the next prompt
// follows once every queued command has ended.

#include <QStringList>
#include <QTextEdit>

class QColor;
class QKeyEvent;
class QMimeData;
class ScriptEngine;

class ScriptConsole final : public QTextEdit {
  Q_OBJECT

public:
  explicit ScriptConsole(QWidget *parent = nullptr);
  // Stops the engine before the widget goes.
  ~ScriptConsole() override;

  // Shows cmd at the prompt as if typed and runs it. Commands given while
  // another runs wait their turn.
  void executeCommand(const QString &cmd);
  ScriptEngine *getEngine() const { return m_engine; }

  static QString prompt() { return QStringLiteral(">> "); }
  // The text after the current prompt.
  QString getCommand() const;
  // Replaces the text after the current prompt.
  void setCommand(const QString &cmd);
  // The commands run, oldest first; a command equal to the one before it is
  // kept once.
  QStringList getHistory() const { return m_history; }
  // True between a command and the end of its evaluation.
  bool isBusy() const { return m_busy; }

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void insertFromMimeData(const QMimeData *source) override;

private slots:
  void onOutput(int type, const QString &text);
  void onEvaluationDone();

private:
  void showPrompt();
  void appendLine(const QString &text, const QColor &color);
  // Puts the cursor at the end unless cursor and anchor are both inside the
  // command.
  void keepCursorInCommand();
  void showHistoryEntry(int index);

  ScriptEngine *m_engine;
  QStringList m_history;
  int m_historyIndex = 0;
  int m_commandStart = 0;  // document position just after the prompt
  bool m_busy        = false;
  bool m_promptShown = false;
};
