// A program that crashes on purpose, the way its argument says, with the crash
// handler installed as the application installs it.

#include "crashhandler.h"
#include "dialogs.h"
#include "tapp.h"

#include <QApplication>
#include <QPushButton>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

int *volatile s_nowhere = nullptr;

}  // namespace

// Named so that the tests find it in the backtrace. Left unchecked by the
// sanitizers: the fault must be the processor's, reaching our own handler.
__attribute__((noinline, no_sanitize("address", "undefined"))) void crashProbeFault() {
  *s_nowhere = 1;
  std::puts("survived the fault");
}

namespace {

void print(const QString &text) {
  std::fputs(text.toUtf8().constData(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Runs inside the crash dialog's own event loop: describes the dialog, tries
// to close it the ways that must not work, then presses "Close Application".
void answerDialog() {
  CrashHandler *dialog = qobject_cast<CrashHandler *>(QApplication::activeModalWidget());
  if (!dialog) {
    print("no crash dialog");
    std::fflush(stdout);
    _Exit(3);
  }
  print("title: " + dialog->windowTitle());
  print("parent: " + (dialog->parentWidget() ? dialog->parentWidget()->objectName() : "none"));
  dialog->reject();
  print(QString("open after reject: ") + (dialog->isVisible() ? "yes" : "no"));
  print("report:\n" + dialog->findChild<QTextEdit *>("crashReportText")->toPlainText());
  print("end of report");
  dialog->findChild<QPushButton *>("closeApplicationButton")->click();
}

}  // namespace

int main(int argc, char *argv[]) {
  CrashHandler::install();
  const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
  QApplication app(argc, argv);

  const struct {
    const char *name;
    int sig;
  } raised[] = {{"segv", SIGSEGV}, {"abort", SIGABRT}, {"fpe", SIGFPE},
                {"ill", SIGILL},   {"int", SIGINT},    {"term", SIGTERM}};
  for (const auto &entry : raised)
    if (mode == entry.name) std::raise(entry.sig);

  if (mode == "fault") crashProbeFault();

  if (mode == "project") {
    TApp::instance()->init();
    CrashHandler::reportProjectInfo(true);
    crashProbeFault();
  }

  // A worker can't show widgets: the report must be made without them, even
  // where dialogs would be shown.
  if (mode == "worker") {
    RkGui::ScriptedAnswers::setInteractive(true);
    QThread *worker = QThread::create(crashProbeFault);
    worker->start();
    return app.exec();
  }

  if (mode == "dialog") {
    RkGui::ScriptedAnswers::setInteractive(true);
    QWidget window;
    window.setObjectName("probeWindow");
    window.show();
    CrashHandler::attachParentWindow(&window);
    QTimer::singleShot(0, answerDialog);
    crashProbeFault();
  }

  std::fprintf(stderr, "unknown mode or no crash: %s\n", qPrintable(mode));
  return 2;
}
