#pragma once

#include "tfilepath.h"

#include <QDialog>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

class QWidget;
struct dl_phdr_info;

// Writes a crash report when the process receives a fatal signal, then shows
// it in a modal dialog whose only way out ends the process.
class CrashHandler final : public QDialog {
  Q_OBJECT

public:
  // Without reportSaved the dialog says that the report could not be saved
  // where crashFile names, instead of that it was generated.
  CrashHandler(QWidget *parent, TFilePath crashFile, QString crashReport,
               bool reportSaved = true);

  // Installs the handler for SIGABRT, SIGFPE, SIGILL and SIGSEGV; SIGINT and
  // SIGTERM end the process as the system does by default.
  static void install();
  // Makes the crash-report folder with its parents, once the folders are
  // known, so that a crash has somewhere to write. False when it can't.
  static bool createReportFolder();
  // Whether the report names the current project and scene.
  static void reportProjectInfo(bool enableReport);
  static void attachParentWindow(QWidget *parent);

  // Writes the report file, then shows the dialog when asked and possible.
  // The dialog appears only on the GUI thread of a widget application; a
  // scripted answer (button 4, "Close Application", accepts) stands in for
  // it, and without a screen it is not shown. True when the dialog was
  // accepted or not shown.
  static bool trigger(const QString reason, bool showDialog);

  // Escape and the window's close request leave the dialog open.
  void reject() override;

public slots:
  void copyClipboard();
  void openWebpage();
  void openFolder();

private:
  TFilePath m_crashFile;
  QString m_crashReport;
};

// The sections of the report, each appended to out.
void printSysInfo(std::string &out);
// The callback of dl_iterate_phdr; data is the report text (std::string).
int printModuleInfo(dl_phdr_info *info, size_t size, void *data);
void printModules(std::string &out);
// The calling thread's stack without its three innermost frames.
void printBacktrace(std::string &out);
// The section for frames already captured; the first three are skipped.
void printBacktrace(std::string &out, void *const *frames, int count);

// Runs addr2line on the module (its path cut to 400 characters) and the
// offset, collecting standard output and standard error; false when the tool
// can't be started.
bool addr2lineOutput(const std::string &modulePath, std::uintptr_t offset, std::string &output);

// The path with every folder named exactly like the user replaced by "USER".
QString obfuscateUsername(QString path);
