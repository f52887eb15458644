#include "fxiconmanager.h"

#include "iconutils.h"

#include <QCoreApplication>
#include <QGuiApplication>

FxIconPixmapManager *FxIconPixmapManager::instance() {
  static FxIconPixmapManager manager;
  return &manager;
}

const QPixmap &FxIconPixmapManager::getFxIconPm(const std::string &type) {
  auto it = m_pixmaps.find(type);
  if (it != m_pixmaps.end()) return it->second;
  QPixmap pixmap;
  // Without a GUI application nothing is kept, so a later call can still
  // make the picture.
  if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
    static const QPixmap none;
    return none;
  }
  if (!type.empty())
    pixmap = generateIconPixmap(("fx_" + type).c_str(), 1.0, QSize(), Qt::KeepAspectRatio, true);
  if (pixmap.isNull())
    pixmap = generateIconPixmap("fx_unknown", 1.0, QSize(), Qt::KeepAspectRatio, true);
  return m_pixmaps.emplace(type, pixmap).first->second;
}
