#include "desktopopen.h"

#include "dialogs.h"
#include "tfilepath.h"
#include "tsystem.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

namespace RkGui {

bool openWithDesktop(const QUrl &url) {
  if (QDesktopServices::openUrl(url)) return true;
  const QString where = url.isLocalFile() ? url.toLocalFile() : url.toString();
  warning(QCoreApplication::translate("RkGui",
                                      "No program on this system could open\n%1\n"
                                      "Please open it with a web browser or file manager.")
              .arg(where));
  return false;
}

bool openWithDesktop(const TFilePath &path) {
  if (path.isEmpty()) return false;
  const QString text = path.getQString();
  return openWithDesktop(TSystem::isUNC(path) ? QUrl(text, QUrl::TolerantMode)
                                              : QUrl::fromLocalFile(text));
}

}  // namespace RkGui
