#pragma once

// The dockable panel of the script console, the functions it adds to the
// console's engine, and the command that runs a script file in it.

#include "commandmanager.h"
#include "pane.h"
#include "timage.h"

#include <QPointer>
#include <QString>

#include <functional>

class QFileDialog;
class ScriptConsole;
class TXshSimpleLevel;

class ScriptConsolePanel final : public TPanel {
  Q_OBJECT

public:
  explicit ScriptConsolePanel(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~ScriptConsolePanel() override;

  void executeCommand(const QString &cmd);
  ScriptConsole *getConsole() const { return m_scriptConsole; }

  // Where the script function view() shows an image or a level. The
  // flipbook pool installs both; without them view() checks its argument
  // and shows nothing.
  using ImageShower = std::function<void(const TImageP &image)>;
  using LevelShower = std::function<void(TXshSimpleLevel *level)>;
  static void setFlipbookShowers(ImageShower showImage, LevelShower showLevel);

public slots:
  void selectNone();

private:
  ScriptConsole *m_scriptConsole;
};

// The command MI_RunScript: asks for a script file and runs it in the script
// console, opening the console when needed.
class RunScriptCommand final : public MenuItemHandler {
  Q_OBJECT

public:
  RunScriptCommand();
  void execute() override;

  // Runs the dialog and gives the chosen path; empty when cancelled. Tests
  // install their own; by default the dialog runs modally.
  using PathChooser = std::function<QString(QFileDialog *dialog)>;
  static void setPathChooser(PathChooser chooser);

  // The console command that runs the file at path.
  static QString runCommandFor(const QString &path);

private:
  // Made on first use, then reused as the user left it.
  QPointer<QFileDialog> m_dialog;
};
