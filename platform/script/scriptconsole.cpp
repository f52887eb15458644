#include "scriptconsole.h"

#include "scriptengine.h"

#include <QColor>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>

namespace {

QTextCharFormat formatOf(const QColor &color) {
  QTextCharFormat format;
  if (color.isValid()) format.setForeground(color);
  return format;
}

QColor colorOf(int type) {
  switch (type) {
  case ScriptEngine::Warning:
    return QColor(190, 120, 0);
  case ScriptEngine::ExecutionError:
  case ScriptEngine::SyntaxError:
    return QColor(200, 0, 0);
  case ScriptEngine::EvaluationResult:
    return QColor(0, 90, 180);
  default:
    return QColor();  // the palette's text colour
  }
}

}  // namespace

ScriptConsole::ScriptConsole(QWidget *parent)
    : QTextEdit(parent), m_engine(new ScriptEngine(this)) {
  setObjectName("ScriptConsoleEdit");
  setAcceptRichText(false);
  // Undo would take back output and prompts as well.
  setUndoRedoEnabled(false);
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  connect(m_engine, &ScriptEngine::output, this, &ScriptConsole::onOutput);
  connect(m_engine, &ScriptEngine::evaluationDone, this, &ScriptConsole::onEvaluationDone);
  showPrompt();
}

ScriptConsole::~ScriptConsole() {
  // The evaluating thread must not report to a half-destroyed widget.
  delete m_engine;
}

void ScriptConsole::showPrompt() {
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  if (!document()->isEmpty()) cursor.insertBlock();
  cursor.insertText(prompt(), formatOf(QColor()));
  m_commandStart = cursor.position();
  m_promptShown  = true;
  setTextCursor(cursor);
  setCurrentCharFormat(formatOf(QColor()));
  ensureCursorVisible();
}

QString ScriptConsole::getCommand() const {
  if (!m_promptShown) return QString();
  QTextCursor cursor(document());
  cursor.setPosition(m_commandStart);
  cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  return cursor.selectedText().replace(QChar::ParagraphSeparator, '\n');
}

void ScriptConsole::setCommand(const QString &cmd) {
  if (!m_promptShown) showPrompt();
  QTextCursor cursor(document());
  cursor.setPosition(m_commandStart);
  cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  cursor.insertText(cmd, formatOf(QColor()));
  setTextCursor(cursor);
}

void ScriptConsole::executeCommand(const QString &cmd) {
  setCommand(cmd);
  m_promptShown = false;
  if (cmd.trimmed().isEmpty()) {
    if (!m_busy) showPrompt();
    return;
  }
  if (m_history.isEmpty() || m_history.last() != cmd) m_history.append(cmd);
  m_historyIndex = m_history.size();
  m_busy         = true;
  m_engine->evaluate(cmd);
}

void ScriptConsole::appendLine(const QString &text, const QColor &color) {
  QTextCursor cursor(document());
  if (m_promptShown) {
    // Late output goes above the prompt, leaving what is typed alone.
    cursor.setPosition(m_commandStart);
    cursor.movePosition(QTextCursor::StartOfBlock);
    const int before = document()->characterCount();
    cursor.insertText(text, formatOf(color));
    cursor.insertBlock();
    m_commandStart += document()->characterCount() - before;
  } else {
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();
    cursor.insertText(text, formatOf(color));
  }
  ensureCursorVisible();
}

void ScriptConsole::onOutput(int type, const QString &text) {
  if (type == ScriptEngine::UndefinedEvaluationResult) return;
  appendLine(text, colorOf(type));
}

void ScriptConsole::onEvaluationDone() {
  if (!m_busy) return;
  m_busy = false;
  if (!m_promptShown) showPrompt();
}

void ScriptConsole::keepCursorInCommand() {
  QTextCursor cursor = textCursor();
  if (cursor.position() >= m_commandStart && cursor.anchor() >= m_commandStart) return;
  cursor.movePosition(QTextCursor::End);
  setTextCursor(cursor);
}

void ScriptConsole::showHistoryEntry(int index) {
  if (index < 0 || index > m_history.size()) return;
  m_historyIndex = index;
  setCommand(m_history.value(index));
}

void ScriptConsole::keyPressEvent(QKeyEvent *event) {
  if (event == QKeySequence::Copy || event == QKeySequence::SelectAll) {
    QTextEdit::keyPressEvent(event);
    return;
  }
  // Nothing is typed while a command runs: there is no prompt to type at.
  if (m_busy || !m_promptShown) return;

  const bool shift = event->modifiers() & Qt::ShiftModifier;
  switch (event->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
    executeCommand(getCommand());
    return;
  case Qt::Key_Up:
    showHistoryEntry(m_historyIndex - 1);
    return;
  case Qt::Key_Down:
    showHistoryEntry(m_historyIndex + 1);
    return;
  case Qt::Key_Home: {
    QTextCursor cursor = textCursor();
    cursor.setPosition(m_commandStart, shift ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    setTextCursor(cursor);
    return;
  }
  case Qt::Key_Backspace:
  case Qt::Key_Left: {
    keepCursorInCommand();
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection() && cursor.position() <= m_commandStart) return;
    break;
  }
  default:
    if (!event->text().isEmpty() || event->key() == Qt::Key_Delete ||
        event == QKeySequence::Paste || event == QKeySequence::Cut)
      keepCursorInCommand();
  }
  QTextEdit::keyPressEvent(event);
}

void ScriptConsole::insertFromMimeData(const QMimeData *source) {
  if (m_busy || !m_promptShown || !source->hasText()) return;
  keepCursorInCommand();
  textCursor().insertText(source->text(), formatOf(QColor()));
}
