#include "desktopopen.h"

#include "dialogs.h"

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

}  // namespace RkGui
