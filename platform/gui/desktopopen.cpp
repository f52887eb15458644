#include "desktopopen.h"

#include "dialogs.h"
#include "tfilepath.h"
#include "tsystem.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace RkGui {

namespace {

QString shownAs(const QUrl &url) { return url.isLocalFile() ? url.toLocalFile() : url.toString(); }

void tellNothingOpens(const QUrl &url) {
  warning(QCoreApplication::translate("RkGui",
                                      "No program on this system could open\n%1\n"
                                      "Please open it with a web browser or file manager.")
              .arg(shownAs(url)));
}

// What xdg-open is given: a local file as its absolute path, anything else as
// its address. Empty for what it would take for one of its options.
QString xdgOpenArgument(const QUrl &url) {
  const QString argument = url.isLocalFile() ? QFileInfo(url.toLocalFile()).absoluteFilePath()
                                             : QString::fromLatin1(url.toEncoded());
  return argument.startsWith('-') ? QString() : argument;
}

// xdg-open tells by its exit status whether a program took the address;
// starting it only says that it exists. It may run the program it found
// until that ends, so it is waited for without blocking.
bool openWithXdgOpen(const QString &program, const QUrl &url) {
  const QString argument = xdgOpenArgument(url);
  if (argument.isEmpty()) {
    tellNothingOpens(url);
    return false;
  }
  QProcess *process = new QProcess(QCoreApplication::instance());
  process->setObjectName("desktopOpen");
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  process->setStandardInputFile(QProcess::nullDevice());
  QObject::connect(process, &QProcess::errorOccurred, process,
                   [process, url](QProcess::ProcessError error) {
                     if (error != QProcess::FailedToStart) return;
                     tellNothingOpens(url);
                     process->deleteLater();
                   });
  QObject::connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), process,
                   [process, url](int code, QProcess::ExitStatus status) {
                     if (status != QProcess::NormalExit || code != 0) tellNothingOpens(url);
                     process->deleteLater();
                   });
  process->start(program, {argument});
  return true;
}

// Read and set on the GUI thread only, as every open is.
DesktopOpener &currentOpener() {
  static DesktopOpener opener;
  return opener;
}

}  // namespace

DesktopOpener setDesktopOpener(DesktopOpener opener) {
  DesktopOpener previous = std::move(currentOpener());
  currentOpener()        = std::move(opener);
  return previous;
}

bool openWithDesktop(const QUrl &url) {
  // A copy: the opener may replace itself while it runs.
  const DesktopOpener opener = currentOpener();
  return opener ? opener(url) : openWithDesktopPrograms(url);
}

bool openWithDesktopPrograms(const QUrl &url) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  const QString xdgOpen = QStandardPaths::findExecutable("xdg-open");
  if (!xdgOpen.isEmpty()) return openWithXdgOpen(xdgOpen, url);
#endif
  // Without xdg-open the desktop services try the browser variables and the
  // desktop's own tools; failing to start one is all they can tell.
  if (QDesktopServices::openUrl(url)) return true;
  tellNothingOpens(url);
  return false;
}

bool openWithDesktop(const TFilePath &path) {
  if (path.isEmpty()) return false;
  const QString text = path.getQString();
  return openWithDesktop(TSystem::isUNC(path) ? QUrl(text, QUrl::TolerantMode)
                                              : QUrl::fromLocalFile(text));
}

}  // namespace RkGui
