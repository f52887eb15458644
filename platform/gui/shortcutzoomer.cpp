#include "shortcutzoomer.h"

#include "commandmanager.h"

#include <QKeyEvent>

namespace ImageUtils {

ShortcutZoomer::ShortcutZoomer(QWidget *zoomingWidget) : m_widget(zoomingWidget) {}

ShortcutZoomer::~ShortcutZoomer() {}

const QStringList &ShortcutZoomer::commandIds() {
  // The catalogue's zoom commands: they carry the shortcuts (the viewer
  // buttons' VB_ commands have none).
  static const QStringList ids{"T_Zoomin",          "T_Zoomout", "T_ViewReset",   "T_ZoomFit",
                               "T_ActualPixelSize", "T_FlipX",   "T_FlipY",       "T_ZoomReset",
                               "T_RotateReset",     "T_PositionReset", "T_ShowHideFullScreen"};
  return ids;
}

int ShortcutZoomer::commandOf(const QKeyEvent *event) {
  if (!event) return -1;
  const int key = event->key();
  if (key == 0 || key == Qt::Key_unknown) return -1;
  // Keypad keys match the shortcuts of their plain twins.
  const int combination = key | int(event->modifiers() & ~Qt::KeypadModifier);
  CommandManager *commands = CommandManager::instance();
  const QStringList &ids   = commandIds();
  for (int i = 0; i < ids.size(); ++i) {
    const std::string id = ids[i].toStdString();
    if (commands->getKeyFromId(id.c_str()) == combination) return i;
  }
  return -1;
}

bool ShortcutZoomer::exec(QKeyEvent *event) {
  if (!event) return false;
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
      toggleFullScreen(true))
    return true;
  const int index = commandOf(event);
  switch (index) {
  case 0:
    return zoom(true, false);
  case 1:
    return zoom(false, false);
  case 2:
    return zoom(false, true);
  case 3:
    return fit();
  case 4:
    return setActualPixelSize();
  case 5:
    return setFlipX();
  case 6:
    return setFlipY();
  case 7:
    return resetZoom();
  case 8:
    return resetRotation();
  case 9:
    return resetPosition();
  case 10:
    return toggleFullScreen(false);
  default:
    return false;
  }
}

}  // namespace ImageUtils
