#include "shortcutzoomer.h"

namespace ImageUtils {

ShortcutZoomer::ShortcutZoomer(QWidget *zoomingWidget) : m_widget(zoomingWidget) {}

ShortcutZoomer::~ShortcutZoomer() {}

}  // namespace ImageUtils
