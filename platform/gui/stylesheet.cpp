#include "stylesheet.h"

#include <QFile>

#include "preferences.h"

// Q_INIT_RESOURCE must be used outside any namespace.
static void initGuiStyleSheetResources() { Q_INIT_RESOURCE(quilbo_gui); }

namespace RkGui {

QString builtInStyleSheet() {
  static const QString text = [] {
    initGuiStyleSheetResources();
    QFile file(":/gui/stylesheet/builtin.qss");
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }();
  return text;
}

QString applicationStyleSheet() {
  const QString user = Preferences::instance()->getCurrentStyleSheet();
  return user.isEmpty() ? builtInStyleSheet() : builtInStyleSheet() + "\n" + user;
}

}  // namespace RkGui
