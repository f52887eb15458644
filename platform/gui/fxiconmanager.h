#pragma once

// The pictures of effect types, for headers and lists that show an effect
// by its kind.

#include <QPixmap>

#include <map>
#include <string>

class FxIconPixmapManager {
public:
  static FxIconPixmapManager *instance();

  // The picture of an effect type: the icon "fx_<type>" of the program's
  // icons or the theme when there is one, else the picture shared by every
  // type without its own. Made on first use and kept; null without a GUI
  // application.
  const QPixmap &getFxIconPm(const std::string &type);

private:
  FxIconPixmapManager() = default;
  std::map<std::string, QPixmap> m_pixmaps;
};
