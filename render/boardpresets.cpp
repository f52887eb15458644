#include "boardpresets.h"

#include "kravofolder.h"
#include "kravoscene.h"
#include "texception.h"
#include "tproject.h"
#include "tstream.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace {

const char *const kBoardPresetTag = "clapperboard";

QString boardPresetMessage(const TException &e) { return QString::fromStdWString(e.getMessage()); }

// A rectangle inside the board, at least a sliver wide and high; NaNs and
// values past the edges of a hand-edited file are brought back.
QRectF boardPresetRect(double x, double y, double w, double h) {
  auto unit = [](double v, double fallback) {
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : fallback;
  };
  const double minSide = 0.01;
  x = std::min(unit(x, 0.1), 1.0 - minSide);
  y = std::min(unit(y, 0.1), 1.0 - minSide);
  w = std::clamp(unit(w, 0.8), minSide, 1.0 - x);
  h = std::clamp(unit(h, 0.8), minSide, 1.0 - y);
  return QRectF(x, y, w, h);
}

BoardItem readBoardPresetItem(TIStream &is) {
  BoardItem item;
  std::string tag;
  while (is.matchTag(tag)) {
    if (tag == "name")
      is >> item.m_name;
    else if (tag == "type") {
      int type = 0;
      is >> type;
      item.m_type = BoardItem::Type(std::clamp(type, 0, BoardItem::TypeCount - 1));
    } else if (tag == "rect") {
      double x, y, w, h;
      is >> x >> y >> w >> h;
      item.m_rect = boardPresetRect(x, y, w, h);
    } else if (tag == "maximumFontSize") {
      int size = 0;
      is >> size;
      item.m_maximumFontSize = std::clamp(size, 1, 10000);
    } else if (tag == "color") {
      int r, g, b, a;
      is >> r >> g >> b >> a;
      auto channel = [](int v) { return std::clamp(v, 0, 255); };
      item.m_color = QColor(channel(r), channel(g), channel(b), channel(a));
    } else if (tag == "font") {
      QString font;
      is >> font;
      if (!font.isEmpty()) item.m_font.fromString(font);
    } else if (tag == "text")
      is >> item.m_text;
    else if (tag == "imagePath")
      is >> item.m_imgPath;
    else if (tag == "imageAspectRatioMode") {
      int mode = 0;
      is >> mode;
      item.m_imgARMode = Qt::AspectRatioMode(std::clamp(mode, 0, 2));
    }
    // Tags of a later version are passed over.
    is.closeChild();
  }
  return item;
}

}  // namespace

namespace BoardPresets {

QString fileType() { return QStringLiteral("zmrboard"); }

TFilePath defaultFolder(KravoScene *scene) {
  TProject *project = scene ? scene->getProject() : nullptr;
  if (project && !project->getProjectPath().isEmpty())
    return project->getProjectFolder() + "clapperboard";
  const TFilePath profile = KravoFolder::getMyModuleDir();
  return profile.isEmpty() ? TFilePath() : profile + "clapperboard";
}

bool save(const TFilePath &path, const BoardSettings &board, QString *error) {
  try {
    TOStream os(path);
    os.openChild(kBoardPresetTag, {{"version", "1"}});
    os.child("duration") << board.m_duration;
    os.openChild("items");
    for (const BoardItem &item : board.m_items) {
      os.openChild("item");
      os.child("name") << item.m_name;
      os.child("type") << int(item.m_type);
      os.child("rect") << item.m_rect.x() << item.m_rect.y() << item.m_rect.width()
                       << item.m_rect.height();
      os.child("maximumFontSize") << item.m_maximumFontSize;
      os.child("color") << item.m_color.red() << item.m_color.green() << item.m_color.blue()
                        << item.m_color.alpha();
      os.child("font") << item.m_font.toString();
      os.child("text") << item.m_text;
      os.child("imagePath") << item.m_imgPath;
      os.child("imageAspectRatioMode") << int(item.m_imgARMode);
      os.closeChild();
    }
    os.closeChild();
    os.closeChild();
    os.close();
    return true;
  } catch (const TException &e) {
    if (error) *error = boardPresetMessage(e);
  }
  return false;
}

bool load(const TFilePath &path, BoardSettings *board, QString *error) {
  try {
    TIStream is(path);
    if (!is) throw TException(L"The file cannot be read: " + path.getWideString());
    std::string tag;
    if (!is.matchTag(tag) || tag != kBoardPresetTag)
      throw TException(L"The file is no clapperboard preset: " + path.getWideString());
    BoardSettings read;
    read.m_active = board->m_active;
    while (is.matchTag(tag)) {
      if (tag == "duration") {
        int duration = 0;
        is >> duration;
        read.m_duration = std::clamp(duration, 0, 100000);
      } else if (tag == "items") {
        while (is.matchTag(tag)) {
          if (tag == "item") read.m_items.append(readBoardPresetItem(is));
          is.closeChild();
        }
      }
      is.closeChild();
    }
    *board = read;
    return true;
  } catch (const TException &e) {
    if (error) *error = boardPresetMessage(e);
  }
  return false;
}

}  // namespace BoardPresets
