#include "crashhandler.h"

#include "desktopopen.h"

#include "kravofolder.h"
#include "kravoscene.h"
#include "tapp.h"
#include "tenv.h"
#include "tproject.h"
#include "tscenehandle.h"
#include "tsystem.h"

#include "dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QSysInfo>
#include <QTextEdit>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

const char *const kIssuePageUrl = "https://quilbo.org/issues/";
const char *const kUnresolvedFrame = "??? at ??:?";
const size_t kMaxModulePath        = 400;
const int kMaxFrames               = 256;
// printBacktrace, trigger and signalHandler.
const int kHandlerFrames = 3;

// A widget held here may be gone by the time of a crash (late in exit).
QPointer<QWidget> s_parentWindow;
std::atomic<bool> s_reportProjInfo{false};

std::string toUtf8(const QString &text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), size_t(bytes.size()));
}

std::string masked(const QString &path) { return toUtf8(obfuscateUsername(path)); }

std::string masked(const std::string &text) {
  return masked(QString::fromUtf8(text.data(), int(text.size())));
}

bool startsWith(const std::string &text, const char *prefix) {
  return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// The build date as "Mmm dd yyyy", the day padded with a blank.
std::string buildDate() { return __DATE__; }

const char *reasonText(int sig) {
  switch (sig) {
  case SIGILL:
    return "(SIGILL) Illegal instruction";
  case SIGABRT:
    return "(SIGABRT) Usually caused by an abort() or assert()";
  case SIGFPE:
    return "(SIGFPE) Arithmetic exception, such as divide by zero";
  case SIGSEGV:
    return "(SIGSEGV) Segmentation Fault";
  default:
    return "Unknown";
  }
}

// Returning from one of these would run the faulting instruction again.
bool isSynchronous(int sig) { return sig == SIGSEGV || sig == SIGILL || sig == SIGFPE; }

void printGPUInfo(std::string &out) {
  QOpenGLContext *context = QOpenGLContext::currentContext();
  if (!context) return;
  QOpenGLFunctions *gl = context->functions();
  const struct {
    GLenum name;
    const char *label;
  } queries[] = {{GL_VENDOR, "GPU Vendor: "}, {GL_RENDERER, "GPU Model: "},
                 {GL_VERSION, "GPU Version: "}};
  for (const auto &query : queries) {
    const GLubyte *text = gl->glGetString(query.name);
    if (!text) continue;
    out += query.label;
    out += reinterpret_cast<const char *>(text);
    out += '\n';
  }
}

void printProjectInfo(std::string &out) {
  out += "\nApplication Dir: " + masked(QCoreApplication::applicationDirPath()) + '\n';
  out += "Stuff Dir: " + masked(TEnv::getStuffDir().getQString()) + '\n';

  const std::shared_ptr<TProject> project = TProjectManager::instance()->getCurrentProject();
  const TSceneHandle *sceneHandle         = TApp::instance()->getCurrentScene();
  const KravoScene *scene                 = sceneHandle ? sceneHandle->getScene() : nullptr;
  const TFilePath scenePath               = scene ? scene->getScenePath() : TFilePath();

  out += "\nProject Name: " + (project ? toUtf8(project->getName()) : std::string()) + '\n';
  out += "Scene Name: " + toUtf8(QString::fromStdWString(scenePath.getWideName())) + '\n';
  out += "Project Path: " + (project ? masked(project->getProjectPath().getQString()) : "") + '\n';
  out += "Scene Path: " + masked(scenePath.getQString()) + '\n';
}

std::string resolveFrame(void *address) {
  const std::string fallback = std::string(kUnresolvedFrame) + '\n';
  Dl_info info;
  if (!dladdr(address, &info) || !info.dli_fname) return fallback;
  Dl_info mapInfo;
  link_map *map = nullptr;
  if (!dladdr1(address, &mapInfo, reinterpret_cast<void **>(&map), RTLD_DL_LINKMAP) || !map)
    return fallback;
  const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(address) - map->l_addr;

  std::string output;
  if (!addr2lineOutput(info.dli_fname, offset, output)) return fallback;
  if (output.empty() || startsWith(output, "??") || startsWith(output, "cannot load symbol") ||
      startsWith(output, "command not found"))
    return fallback;
  if (output.back() != '\n') output += '\n';
  return masked(output);
}

// Writes what the report gained since the last call, so that a report cut
// short by a second fault still holds everything gathered before it. False
// when the bytes could not all be written.
bool flushReport(int fd, const std::string &report, size_t &written) {
  if (fd < 0) return false;
  while (written < report.size()) {
    const ssize_t n = ::write(fd, report.data() + written, report.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    written += size_t(n);
  }
  return true;
}

// mkdir -p with plain system calls only, so that it may run inside the
// signal handler. The path is restored before returning.
bool makeFolders(char *path) {
  if (!path[0]) return false;
  for (char *p = path + 1; *p; ++p) {
    if (*p != '/') continue;
    *p = '\0';
    const bool made = ::mkdir(path, 0777) == 0 || errno == EEXIST;
    *p              = '/';
    if (!made) return false;
  }
  struct stat status;
  if (::mkdir(path, 0777) == 0) return true;
  return errno == EEXIST && ::stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

// Appends text to the NUL-terminated buffer; false when it does not fit.
bool appendText(char *buffer, size_t size, size_t &length, const char *text) {
  for (; *text; ++text) {
    if (length + 1 >= size) return false;
    buffer[length++] = *text;
  }
  buffer[length] = '\0';
  return true;
}

// Creates the report file new, never through a link nor over another file:
// when the second's name is taken (an earlier report of that second, or
// something planted there) a numbered neighbour "<stem>-2.log" is used.
// Plain system calls only, as inside the signal handler. fileName receives
// the name made; -1 when none could be.
int createReportFile(const char *folder, const char *stem, char *fileName, size_t size) {
  for (int n = 1; n <= 100; ++n) {
    char name[96], number[8] = {0};
    if (n > 1) {
      // n is at most three digits.
      size_t digits = 0;
      for (int rest = n; rest > 0; rest /= 10) ++digits;
      for (int rest = n, i = int(digits) - 1; i >= 0; rest /= 10, --i)
        number[i] = char('0' + rest % 10);
    }
    size_t nameLength = 0, pathLength = 0;
    char path[4096];
    if (!appendText(name, sizeof name, nameLength, stem) ||
        (n > 1 && (!appendText(name, sizeof name, nameLength, "-") ||
                   !appendText(name, sizeof name, nameLength, number))) ||
        !appendText(name, sizeof name, nameLength, ".log") ||
        !appendText(path, sizeof path, pathLength, folder) ||
        !appendText(path, sizeof path, pathLength, "/") ||
        !appendText(path, sizeof path, pathLength, name))
      return -1;
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
      size_t length = 0;
      fileName[0]   = '\0';
      if (!appendText(fileName, size, length, name)) {
        ::close(fd);
        ::unlink(path);
        return -1;
      }
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

// The main program's own path: the loader gives it no name.
std::string programPath() {
  char path[4096];
  const ssize_t size = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return size > 0 ? std::string(path, size_t(size)) : std::string();
}

bool canShowDialog() {
  QCoreApplication *app = QCoreApplication::instance();
  return qobject_cast<QApplication *>(app) && QThread::currentThread() == app->thread();
}

void signalHandler(int sig) {
  static std::atomic<bool> handling{false};
  static std::atomic<pthread_t> reporter{};

  const char *reason = reasonText(sig);
  bool expected      = false;
  while (!handling.compare_exchange_strong(expected, true)) {
    expected = false;
    if (!isSynchronous(sig)) return;
    // A fault inside the report itself: it has got as far as it can.
    if (pthread_equal(reporter.load(), pthread_self())) _Exit(1);
    // Another thread is reporting and ends the process when done; returning
    // would only repeat this fault.
    const timespec pause = {0, 50 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  reporter.store(pthread_self());

  if (CrashHandler::trigger(QString::fromLatin1(reason), true)) _Exit(1);
  reporter.store(pthread_t{});
  handling.store(false);
}

}  // namespace

bool addr2lineOutput(const std::string &modulePath, std::uintptr_t offset, std::string &output) {
  std::string module = modulePath.substr(0, kMaxModulePath);
  char offsetText[32];
  std::snprintf(offsetText, sizeof offsetText, "0x%" PRIxPTR, offset);
  char program[] = "addr2line", options[] = "-fpCis", file[] = "-e";
  char *argv[]   = {program, options, file, &module[0], offsetText, nullptr};

  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  pid_t pid       = 0;
  const int error = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (error != 0) {
    ::close(fds[0]);
    return false;
  }

  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    output.append(buffer, size_t(n));
  }
  ::close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

QString obfuscateUsername(QString path) {
  const QString user = TSystem::getUserName();
  path.replace("/" + user + "/", "/USER/", Qt::CaseSensitive);
  path.replace("\\" + user + "\\", "\\USER\\", Qt::CaseSensitive);
  return path;
}

void printSysInfo(std::string &out) {
  out += "Build ABI: " + toUtf8(QSysInfo::buildAbi()) + '\n';
  out += "Operating System: " + toUtf8(QSysInfo::prettyProductName()) + '\n';
  out += "OS Kernel: " + toUtf8(QSysInfo::kernelVersion()) + '\n';
  out += "CPU Threads: " + std::to_string(QThread::idealThreadCount()) + '\n';
}

int printModuleInfo(dl_phdr_info *info, size_t size, void *data) {
  std::string &out = *static_cast<std::string *>(data);
  // Nothing may be thrown back through the C library.
  try {
    char address[32];
    std::snprintf(address, sizeof address, "%p", reinterpret_cast<void *>(info->dlpi_addr));
    out += address;
    out += " - ";
    std::string name = info->dlpi_name ? info->dlpi_name : "";
    if (name.empty()) name = programPath();
    out += masked(name);
    out += '\n';
  } catch (...) {
    return 1;
  }
  return 0;
}

void printModules(std::string &out) {
  out += "\n==== Modules ====\n";
  if (dl_iterate_phdr(printModuleInfo, &out) != 0)
    throw std::runtime_error("module list cut short");
  out += "==== End ====\n";
}

__attribute__((noinline)) void printBacktrace(std::string &out) {
  void *frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);
  printBacktrace(out, frames, count);
}

void printBacktrace(std::string &out, void *const *frames, int count) {
  out += "\n==== Backtrace ====\n";
  for (int i = kHandlerFrames; i < count; ++i) {
    char number[16];
    std::snprintf(number, sizeof number, "%3i> ", i - 2);
    out += number;
    out += resolveFrame(frames[i]);
  }
  out += "==== End ====\n";
}

void CrashHandler::install() {
  // The first backtrace loads the unwinder; better now than inside a crash.
  void *frame = nullptr;
  backtrace(&frame, 1);

  signal(SIGABRT, signalHandler);
  signal(SIGFPE, signalHandler);
  signal(SIGILL, signalHandler);
  signal(SIGSEGV, signalHandler);
  // A termination request (a logout, a shutdown, kill, Ctrl+C) is no crash:
  // the process ends at once as the system asks, with no report, no dialog
  // and no file written.
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
}

bool CrashHandler::createReportFolder() {
  const TFilePath folder = KravoFolder::getCrashReportFolder();
  return !folder.isEmpty() && QDir().mkpath(folder.getQString());
}

void CrashHandler::reportProjectInfo(bool enableReport) { s_reportProjInfo = enableReport; }

void CrashHandler::attachParentWindow(QWidget *parent) { s_parentWindow = parent; }

// Not inlined: the backtrace skips a fixed number of the handler's frames.
__attribute__((noinline)) bool CrashHandler::trigger(const QString reason, bool showDialog) {
  const time_t now = std::time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  char reportDate[64], stem[64], fileName[96];
  std::strftime(reportDate, sizeof reportDate, "%Y-%m-%d %H:%M:%S", &local);
  std::strftime(stem, sizeof stem, "Crash-%Y%m%d-%H%M%S", &local);
  std::strftime(fileName, sizeof fileName, "Crash-%Y%m%d-%H%M%S.log", &local);

  // Without a folder the name alone would land wherever the process happens to be.
  const TFilePath folder = KravoFolder::getCrashReportFolder();
  int fd                 = -1;
  if (!folder.isEmpty()) {
    // Made at start-up, but it may have gone since.
    QByteArray folderName = QFile::encodeName(folder.getQString());
    makeFolders(folderName.data());
    fd = createReportFile(folderName.constData(), stem, fileName, sizeof fileName);
  }
  const TFilePath crashFile = folder.isEmpty() ? TFilePath(fileName) : folder + fileName;
  bool saved                = fd >= 0;

  std::string report;
  size_t written = 0;
  try {
    report += TEnv::getApplicationFullName() + "  (Build " + buildDate() + ")\n";
    report += std::string("\nReport Date: ") + reportDate + '\n';
    report += "Crash Reason: " + toUtf8(reason) + '\n';
    report += '\n';
    printSysInfo(report);
    report += '\n';
    printGPUInfo(report);
    report += "\nCrash File: " + masked(crashFile.getQString()) + '\n';
  } catch (...) {
  }
  saved = flushReport(fd, report, written) && saved;

  if (s_reportProjInfo) {
    try {
      printProjectInfo(report);
    } catch (...) {
    }
    saved = flushReport(fd, report, written) && saved;
  }

  try {
    printBacktrace(report);
  } catch (...) {
  }
  saved = flushReport(fd, report, written) && saved;

  try {
    printModules(report);
  } catch (...) {
  }
  saved = flushReport(fd, report, written) && saved;
  if (fd >= 0 && ::close(fd) != 0) saved = false;

  if (!showDialog || !canShowDialog()) return true;
  const QString text = QString::fromUtf8(report.data(), int(report.size()));
  RkGui::ScriptedAnswers::Answer answer;
  if (RkGui::ScriptedAnswers::take(text, &answer)) return answer.button == 4;
  if (!RkGui::ScriptedAnswers::isInteractive()) return true;

  CrashHandler dialog(s_parentWindow.data(), crashFile, text, saved);
  return dialog.exec() == QDialog::Accepted;
}

CrashHandler::CrashHandler(QWidget *parent, TFilePath crashFile, QString crashReport,
                           bool reportSaved)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
    , m_crashFile(crashFile)
    , m_crashReport(crashReport) {
  setObjectName("CrashHandler");
  setWindowTitle(tr("Quilbo crashed!"));

  const QStringList lines = {
      tr("<b>Quilbo crashed unexpectedly.</b>"),
      QString(),
      reportSaved ? tr("A crash report has been generated.")
                  : tr("The crash report could not be saved.") + "<br>" +
                        m_crashFile.getQString().toHtmlEscaped(),
      tr("To report, click 'Open Issue Webpage' to access Quilbo's public issue page on the "
         "web."),
      tr("Click on the 'New issue' button and fill out the form."),
      QString(),
      tr("System Configuration and Problem Details:")};
  QLabel *description = new QLabel(lines.join("<br>"), this);
  description->setObjectName("crashDescription");
  description->setTextFormat(Qt::RichText);

  QTextEdit *reportBox = new QTextEdit(this);
  reportBox->setObjectName("crashReportText");
  reportBox->setReadOnly(true);
  reportBox->setLineWrapMode(QTextEdit::NoWrap);
  reportBox->setStyleSheet("background:white;\ncolor:black;\nborder:1 solid black;");
  reportBox->setPlainText(m_crashReport);

  QPushButton *copyButton   = new QPushButton(tr("Copy to Clipboard"), this);
  QPushButton *webButton    = new QPushButton(tr("Open Issue Webpage"), this);
  QPushButton *folderButton = new QPushButton(tr("Open Reports Folder"), this);
  QPushButton *closeButton  = new QPushButton(tr("Close Application"), this);
  copyButton->setObjectName("copyClipboardButton");
  webButton->setObjectName("openWebpageButton");
  folderButton->setObjectName("openFolderButton");
  closeButton->setObjectName("closeApplicationButton");
  connect(copyButton, &QPushButton::clicked, this, &CrashHandler::copyClipboard);
  connect(webButton, &QPushButton::clicked, this, &CrashHandler::openWebpage);
  connect(folderButton, &QPushButton::clicked, this, &CrashHandler::openFolder);
  connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

  QHBoxLayout *buttons = new QHBoxLayout;
  buttons->addWidget(copyButton);
  buttons->addWidget(webButton);
  buttons->addWidget(folderButton);
  buttons->addWidget(closeButton);

  QVBoxLayout *layout = new QVBoxLayout(this);
  layout->addWidget(description);
  layout->addWidget(reportBox);
  layout->addLayout(buttons);
}

void CrashHandler::reject() {}

void CrashHandler::copyClipboard() {
  QApplication::clipboard()->setText(m_crashReport, QClipboard::Clipboard);
}

void CrashHandler::openWebpage() {
  RkGui::openWithDesktop(QUrl(QString::fromLatin1(kIssuePageUrl)));
}

// A file URL made from the path, so blanks, '#' and '%' in folder names stay
// part of the path.
void CrashHandler::openFolder() {
  const TFilePath folder = KravoFolder::getCrashReportFolder();
  if (folder.isEmpty()) return;
  RkGui::openWithDesktop(folder);
}
