// Linked into every test program that can open with the desktop: an open that
// its test does not catch itself starts no browser or file manager, and the
// test's log says what would have been opened.

#include "desktopopen.h"

#include <QUrl>
#include <QtGlobal>

namespace {

bool openNothing(const QUrl &url) {
  qWarning("Not opened with the desktop in a test: %s", qPrintable(url.toString()));
  return true;
}

const bool desktopOpensCaught = (RkGui::setDesktopOpener(openNothing), true);

}  // namespace
