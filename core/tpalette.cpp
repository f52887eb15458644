#include "tpalette.h"

#include "tstream.h"

#include <algorithm>
#include <cmath>

namespace {

// A palette file of a later major version is refused; a later minor one is
// read, skipping what it does not know.
const int PaletteFileMajor = 1, PaletteFileMinor = 0;

// Style ids go into 12 bits of a colour-mapped pixel.
const int MaxStyleId = 4095;

}  // namespace

TColorStyle::~TColorStyle() = default;

void TColorStyle::assignAttributes(const TColorStyle &src) {
  m_name           = src.m_name;
  m_globalName     = src.m_globalName;
  m_originalName   = src.m_originalName;
  m_pickedPosition = src.m_pickedPosition;
  m_isEdited       = src.m_isEdited;
  m_isAutopaint    = src.m_isAutopaint;
}

TColorStyle *TSolidColorStyle::clone() const {
  TSolidColorStyle *style = new TSolidColorStyle(m_color);
  style->assignAttributes(*this);
  return style;
}

int TPalette::Page::getStyleId(int indexInPage) const {
  if (indexInPage < 0 || indexInPage >= int(m_styleIds.size())) return -1;
  return m_styleIds[indexInPage];
}

TColorStyle *TPalette::Page::getStyle(int indexInPage) const {
  return m_palette->getStyle(getStyleId(indexInPage));
}

int TPalette::Page::search(int styleId) const {
  for (int i = 0; i < int(m_styleIds.size()); ++i)
    if (m_styleIds[i] == styleId) return i;
  return -1;
}

int TPalette::Page::addStyle(int styleId) {
  if (styleId < 0 || styleId >= m_palette->getStyleCount()) return -1;
  auto &entry = m_palette->m_styles[styleId];
  if (entry.first) return -1;
  entry.first = this;
  m_styleIds.push_back(styleId);
  return int(m_styleIds.size()) - 1;
}

bool TPalette::Page::removeStyle(int indexInPage) {
  if (indexInPage < 0 || indexInPage >= int(m_styleIds.size())) return false;
  m_palette->m_styles[m_styleIds[indexInPage]].first = nullptr;
  m_styleIds.erase(m_styleIds.begin() + indexInPage);
  return true;
}

bool TPalette::Page::moveStyle(int from, int to) {
  const int n = int(m_styleIds.size());
  if (from < 0 || from >= n || to < 0 || to >= n) return false;
  const int id = m_styleIds[from];
  m_styleIds.erase(m_styleIds.begin() + from);
  m_styleIds.insert(m_styleIds.begin() + to, id);
  return true;
}

int TPalette::Page::addStyle(TColorStyle *style) {
  return addStyle(m_palette->addStyle(style));
}

int TPalette::Page::addStyle(const TPixel32 &color) {
  return addStyle(new TSolidColorStyle(color));
}

TPalette::TPalette() {
  Page *page = addPage(L"colors");
  page->addStyle(TPixel32::Transparent);
  page->addStyle(TPixel32::Black);
}

TPalette::~TPalette() = default;

TPalette *TPalette::clone() const {
  TPalette *palette = new TPalette;
  palette->assign(this);
  return palette;
}

void TPalette::assign(const TPalette *src, bool isFromStudioPalette) {
  if (!src || src == this) return;
  TPalette copy;
  copy.m_pages.clear();
  copy.m_styles.clear();
  copy.m_paletteName = src->m_paletteName;
  for (const auto &entry : src->m_styles) {
    TColorStyle *style = entry.second->clone();
    const int id       = int(copy.m_styles.size());
    if (isFromStudioPalette && style->getGlobalName().empty())
      if (const TColorStyle *own = getStyle(id)) style->setGlobalName(own->getGlobalName());
    copy.m_styles.emplace_back(nullptr, TColorStyleP(style));
  }
  for (const auto &page : src->m_pages) {
    Page *newPage = copy.addPage(page->getName());
    for (int id : page->m_styleIds) newPage->addStyle(id);
  }
  copy.m_refImgPath = src->m_refImgPath;
  copy.m_refImg     = src->m_refImg;
  copy.m_refLevelFids             = src->m_refLevelFids;
  copy.m_areRefLevelFidsSpecified = src->m_areRefLevelFidsSpecified;
  for (const auto &style : src->m_keyframes)
    for (const auto &key : style.second)
      copy.m_keyframes[style.first][key.first] = TColorStyleP(key.second->clone());
  copy.m_currentFrame     = src->m_currentFrame;
  copy.m_isLocked         = src->m_isLocked;
  copy.m_isCleanupPalette = src->m_isCleanupPalette;
  copy.m_isDefaultPalette   = src->m_isDefaultPalette;
  copy.m_defaultPaletteType = src->m_defaultPaletteType;
  swapContent(copy);
  m_currentFrame = copy.m_currentFrame;
}

TColorStyle *TPalette::getStyle(int styleId) const {
  if (styleId < 0 || styleId >= int(m_styles.size())) return nullptr;
  return m_styles[styleId].second.getPointer();
}

int TPalette::addStyle(TColorStyle *style) {
  if (!style) return -1;
  m_styles.emplace_back(nullptr, TColorStyleP(style));
  return int(m_styles.size()) - 1;
}

int TPalette::addStyle(const TPixel32 &color) { return addStyle(new TSolidColorStyle(color)); }

void TPalette::setStyle(int styleId, TColorStyle *style) {
  TColorStyleP held(style);  // released here when refused
  if (!style || styleId < 0 || styleId >= int(m_styles.size())) return;
  m_styles[styleId].second = held;
}

TPalette::Page *TPalette::getStylePage(int styleId) const {
  if (styleId < 0 || styleId >= int(m_styles.size())) return nullptr;
  return m_styles[styleId].first;
}

TPalette::Page *TPalette::getPage(int index) const {
  if (index < 0 || index >= int(m_pages.size())) return nullptr;
  return m_pages[index].get();
}

TPalette::Page *TPalette::addPage(const std::wstring &name) {
  std::unique_ptr<Page> page(new Page(name));
  page->m_palette = this;
  page->m_index   = int(m_pages.size());
  m_pages.push_back(std::move(page));
  return m_pages.back().get();
}

bool TPalette::hasPickedPosStyle() const {
  for (const auto &entry : m_styles)
    if (entry.second->getPickedPosition().isSet()) return true;
  return false;
}

bool TPalette::isKeyframe(int styleId, int frame) const {
  return getKeyframeStyle(styleId, frame) != nullptr;
}

int TPalette::getKeyframeCount(int styleId) const {
  auto it = m_keyframes.find(styleId);
  return it == m_keyframes.end() ? 0 : int(it->second.size());
}

int TPalette::getKeyframe(int styleId, int index) const {
  auto it = m_keyframes.find(styleId);
  if (it == m_keyframes.end() || index < 0 || index >= int(it->second.size())) return -1;
  return std::next(it->second.begin(), index)->first;
}

TColorStyle *TPalette::getKeyframeStyle(int styleId, int frame) const {
  auto it = m_keyframes.find(styleId);
  if (it == m_keyframes.end()) return nullptr;
  auto key = it->second.find(frame);
  return key == it->second.end() ? nullptr : key->second.getPointer();
}

void TPalette::setKeyframe(int styleId, int frame) {
  const TColorStyle *style = getStyle(styleId);
  if (!style) return;
  m_keyframes[styleId][frame] = TColorStyleP(style->clone());
}

void TPalette::clearKeyframe(int styleId, int frame) {
  auto it = m_keyframes.find(styleId);
  if (it == m_keyframes.end()) return;
  it->second.erase(frame);
  if (it->second.empty()) m_keyframes.erase(it);
}

namespace {

void saveStyle(TOStream &os, const TColorStyle &style) {
  // Solid colours are the only kind so far; any style keeps its main colour.
  os.child("color") << style.getMainColor();
  if (!style.getName().empty()) os.child("name") << style.getName();
  if (!style.getGlobalName().empty()) os.child("globalName") << style.getGlobalName();
  if (!style.getOriginalName().empty()) os.child("originalName") << style.getOriginalName();
  if (style.getIsEditedFlag()) os.child("edited") << 1;
  if (style.isAutopaint()) os.child("autopaint") << 1;
  const TColorStyle::PickedPosition &picked = style.getPickedPosition();
  if (picked.isSet()) os.child("pickedPos") << picked.pos.x << picked.pos.y << picked.frame;
}

// Reads the content of a "style" or "key" element; an unknown kind keeps its
// colour as a solid style.
TColorStyleP loadStyle(TIStream &is) {
  TColorStyleP style(new TSolidColorStyle(TPixel32::Black));
  std::string tag;
  while (is.matchTag(tag)) {
    if (tag == "color") {
      TPixel32 color;
      is >> color;
      style->setMainColor(color);
    } else if (tag == "name") {
      std::wstring name;
      is >> name;
      style->setName(name);
    } else if (tag == "globalName") {
      std::wstring name;
      is >> name;
      style->setGlobalName(name);
    } else if (tag == "originalName") {
      std::wstring name;
      is >> name;
      style->setOriginalName(name);
    } else if (tag == "edited") {
      int flag;
      is >> flag;
      style->setIsEditedFlag(flag != 0);
    } else if (tag == "autopaint") {
      int flag;
      is >> flag;
      style->setAutopaint(flag != 0);
    } else if (tag == "pickedPos") {
      TColorStyle::PickedPosition picked;
      is >> picked.pos.x >> picked.pos.y >> picked.frame;
      style->setPickedPosition(picked);
    }
    is.closeChild();
  }
  return style;
}

// More frames than any colour model shows.
const size_t MaxRefLevelFids = 10000;

// "12" or "12a": a frame number of at most nine digits and a suffix of letters.
bool readRefLevelFid(const QString &text, TFrameId &fid) {
  int digits = 0;
  while (digits < text.size() && text[digits] >= QLatin1Char('0') &&
         text[digits] <= QLatin1Char('9'))
    ++digits;
  if (digits == 0 || digits > 9) return false;
  const QString letter = text.mid(digits);
  for (const QChar c : letter)
    if (!c.isLetter()) return false;
  fid = TFrameId(text.left(digits).toInt(), letter);
  return true;
}

int readIntAttribute(TIStream &is, const char *name, const std::string &element) {
  int value = 0;
  if (!is.getTagParam(name, value))
    is.throwError("the " + element + " element has no valid \"" + name + "\" attribute");
  return value;
}

}  // namespace

std::string TPalette::whyNotSaved() const {
  if (getStyleCount() > MaxStyleId + 1)
    return "the palette has " + std::to_string(getStyleCount()) + " styles, more than the " +
           std::to_string(MaxStyleId + 1) + " a palette file holds";
  if (m_refLevelFids.size() > MaxRefLevelFids)
    return "the palette's colour model shows " + std::to_string(m_refLevelFids.size()) +
           " frames, more than the " + std::to_string(MaxRefLevelFids) + " a palette file holds";
  return std::string();
}

void TPalette::saveData(TOStream &os) const {
  os.child("version") << PaletteFileMajor << PaletteFileMinor;
  os.child("name") << m_paletteName;
  if (!m_refImgPath.isEmpty()) {
    os.child("refImgPath") << m_refImgPath;
    // The frames of the model's level that the model shows ("12", "12a").
    if (!m_refLevelFids.empty()) {
      os.openChild("refLevelFids", {{"specified", m_areRefLevelFidsSpecified ? "1" : "0"}});
      for (const TFrameId &fid : m_refLevelFids)
        os << QString::number(fid.getNumber()) + fid.getLetter();
      os.closeChild();
    }
  }
  if (m_isLocked) os.child("lock") << 1;
  if (m_isCleanupPalette) os.child("cleanupPalette") << 1;
  if (m_isDefaultPalette) os.child("defaultPalette") << m_defaultPaletteType;

  os.openChild("styles");
  for (int id = 0; id < int(m_styles.size()); ++id) {
    os.openChild("style", {{"id", std::to_string(id)}, {"kind", "solid"}});
    saveStyle(os, *m_styles[id].second);
    os.closeChild();
  }
  os.closeChild();

  os.openChild("pages");
  for (const auto &page : m_pages) {
    os.openChild("page");
    os.child("name") << page->m_name;
    os.openChild("indices");
    for (int id : page->m_styleIds) os << id;
    os.closeChild();
    os.closeChild();
  }
  os.closeChild();

  if (!m_keyframes.empty()) {
    os.openChild("animation");
    for (const auto &styleKeys : m_keyframes) {
      os.openChild("keyframes", {{"style", std::to_string(styleKeys.first)}});
      for (const auto &key : styleKeys.second) {
        os.openChild("key", {{"frame", std::to_string(key.first)}, {"kind", "solid"}});
        saveStyle(os, *key.second);
        os.closeChild();
      }
      os.closeChild();
    }
    os.closeChild();
  }
}

void TPalette::loadData(TIStream &is) {
  TPalette loaded;
  loaded.m_pages.clear();
  loaded.m_styles.clear();

  std::map<int, TColorStyleP> styles;
  struct PageData {
    std::wstring name;
    std::vector<int> ids;
  };
  std::vector<PageData> pages;
  std::map<int, std::map<int, TColorStyleP>> keyframes;
  bool versionRead = false;

  std::string tag;
  while (is.matchTag(tag)) {
    if (tag == "version") {
      int major = 0, minor = 0;
      is >> major >> minor;
      if (major > PaletteFileMajor)
        is.throwError("the palette was written by a newer version (" + std::to_string(major) +
                      "." + std::to_string(minor) + ")");
      versionRead = true;
    } else if (tag == "name") {
      is >> loaded.m_paletteName;
    } else if (tag == "refImgPath") {
      is >> loaded.m_refImgPath;
    } else if (tag == "refLevelFids") {
      int specified = 0;
      is.getTagParam("specified", specified);
      loaded.m_areRefLevelFidsSpecified = specified != 0;
      loaded.m_refLevelFids.clear();
      while (!is.eos()) {
        QString text;
        is >> text;
        // A damaged list keeps what reads as frame ids, and a bounded number of them.
        TFrameId fid;
        if (readRefLevelFid(text, fid) && loaded.m_refLevelFids.size() < MaxRefLevelFids)
          loaded.m_refLevelFids.push_back(fid);
      }
    } else if (tag == "lock") {
      int flag;
      is >> flag;
      loaded.m_isLocked = flag != 0;
    } else if (tag == "cleanupPalette") {
      int flag;
      is >> flag;
      loaded.m_isCleanupPalette = flag != 0;
    } else if (tag == "defaultPalette") {
      int type = 0;
      is >> type;
      loaded.m_isDefaultPalette   = true;
      loaded.m_defaultPaletteType = type;
    } else if (tag == "styles") {
      while (is.matchTag(tag)) {
        if (tag == "style") {
          const int id = readIntAttribute(is, "id", "style");
          if (id < 0 || id > MaxStyleId)
            is.throwError("style id " + std::to_string(id) + " is out of range");
          if (styles.count(id)) is.throwError("style id " + std::to_string(id) + " appears twice");
          styles[id] = loadStyle(is);
        }
        is.closeChild();
      }
    } else if (tag == "pages") {
      while (is.matchTag(tag)) {
        if (tag == "page") {
          PageData page;
          while (is.matchTag(tag)) {
            if (tag == "name") {
              is >> page.name;
            } else if (tag == "indices") {
              while (!is.eos()) {
                int id;
                is >> id;
                page.ids.push_back(id);
              }
            }
            is.closeChild();
          }
          pages.push_back(std::move(page));
        }
        is.closeChild();
      }
    } else if (tag == "animation") {
      while (is.matchTag(tag)) {
        if (tag == "keyframes") {
          const int id = readIntAttribute(is, "style", "keyframes");
          while (is.matchTag(tag)) {
            if (tag == "key") {
              const int frame      = readIntAttribute(is, "frame", "key");
              keyframes[id][frame] = loadStyle(is);
            }
            is.closeChild();
          }
        }
        is.closeChild();
      }
    }
    is.closeChild();
  }

  if (!versionRead) is.throwError("the palette has no version");
  if (styles.empty()) is.throwError("the palette has no styles");

  // Ids missing in between become transparent styles on no page.
  const int count = styles.rbegin()->first + 1;
  for (int id = 0; id < count; ++id) {
    auto it = styles.find(id);
    loaded.addStyle(it != styles.end() ? it->second.getPointer()
                                       : new TSolidColorStyle(TPixel32::Transparent));
  }
  for (const PageData &data : pages) {
    Page *page = loaded.addPage(data.name);
    for (int id : data.ids) {
      if (id < 0 || id >= count)
        is.throwError("page \"" + QString::fromStdWString(data.name).toStdString() +
                      "\" names the unknown style " + std::to_string(id));
      if (page->addStyle(id) < 0)
        is.throwError("style " + std::to_string(id) + " is on more than one page");
    }
  }
  for (const auto &styleKeys : keyframes)
    if (styleKeys.first < 0 || styleKeys.first >= count)
      is.throwError("keyframes of the unknown style " + std::to_string(styleKeys.first));
  loaded.m_keyframes = std::move(keyframes);

  swapContent(loaded);
}

void TPalette::swapContent(TPalette &other) {
  std::swap(m_paletteName, other.m_paletteName);
  std::swap(m_styles, other.m_styles);
  std::swap(m_pages, other.m_pages);
  std::swap(m_refImgPath, other.m_refImgPath);
  std::swap(m_refImg, other.m_refImg);
  std::swap(m_refLevelFids, other.m_refLevelFids);
  std::swap(m_areRefLevelFidsSpecified, other.m_areRefLevelFidsSpecified);
  std::swap(m_keyframes, other.m_keyframes);
  std::swap(m_isLocked, other.m_isLocked);
  std::swap(m_isCleanupPalette, other.m_isCleanupPalette);
  std::swap(m_isDefaultPalette, other.m_isDefaultPalette);
  std::swap(m_defaultPaletteType, other.m_defaultPaletteType);
  for (auto &page : m_pages) page->m_palette = this;
  for (auto &page : other.m_pages) page->m_palette = &other;
}

StylePicker::StylePicker(const QWidget *widget, const TImageP &image)
    : m_image(image)
    , m_palette(image ? image->getPalette() : nullptr)
    , m_widget(widget) {}

StylePicker::StylePicker(const QWidget *widget, const TImageP &image, const TPaletteP &palette)
    : m_image(image), m_palette(palette), m_widget(widget) {}

StylePicker::~StylePicker() {
  // The palette goes first, then the image.
  m_palette = TPaletteP();
  m_image   = TImageP();
}

TPoint StylePicker::getRasterPoint(const TPointD &point) const {
  TRasterP raster;
  if (const TRasterImage *ri = dynamic_cast<const TRasterImage *>(m_image.getPointer()))
    raster = ri->getRaster();
  else if (const TKravoImage *ki = dynamic_cast<const TKravoImage *>(m_image.getPointer()))
    raster = ki->getCMapped();
  if (!raster) return TPoint(int(std::floor(point.x)), int(std::floor(point.y)));
  return TPoint(int(std::floor(point.x + raster->getLx() / 2)),
                int(std::floor(point.y + raster->getLy() / 2)));
}

bool StylePicker::pickColor(const TPoint &p, TPixel32 &color) const {
  const TRasterImage *ri = dynamic_cast<const TRasterImage *>(m_image.getPointer());
  const TRasterP raster  = ri ? ri->getRaster() : TRasterP();
  if (!raster || !raster->getBounds().contains(p)) return false;
  if (TRaster32P r32 = raster)
    color = r32->pixels(p.y)[p.x];
  else if (TRasterGR8P gr = raster)
    color = TPixel32(gr->pixels(p.y)[p.x].value, gr->pixels(p.y)[p.x].value,
                     gr->pixels(p.y)[p.x].value);
  else if (TRaster64P r64 = raster) {
    const TPixel64 &w = r64->pixels(p.y)[p.x];
    color = TPixel32(w.r >> 8, w.g >> 8, w.b >> 8, w.m >> 8);
  } else
    return false;
  return true;
}

int StylePicker::pickTone(const TPointD &point) const {
  const TKravoImage *ki = dynamic_cast<const TKravoImage *>(m_image.getPointer());
  if (!ki || !ki->getCMapped()) return -1;
  const TPoint p = getRasterPoint(point);
  if (!ki->getCMapped()->getBounds().contains(p)) return -1;
  return ki->getCMapped()->pixels(p.y)[p.x].getTone();
}

int StylePicker::pickStyleId(const TPointD &point, double, double, int mode) const {
  const TPoint p = getRasterPoint(point);
  if (const TKravoImage *ki = dynamic_cast<const TKravoImage *>(m_image.getPointer())) {
    const TRasterCM32P cm = ki->getCMapped();
    if (!cm || !cm->getBounds().contains(p)) return -1;
    const TPixelCM32 &pix = cm->pixels(p.y)[p.x];
    if (mode == 0) return pix.getPaint();
    if (mode == 1) return pix.getInk();
    return pix.getTone() < 128 ? pix.getInk() : pix.getPaint();
  }
  TPixel32 color;
  if (!m_palette || !pickColor(p, color)) return -1;
  for (int i = 0; i < m_palette->getPageCount(); ++i) {
    const TPalette::Page *page = m_palette->getPage(i);
    for (int j = 0; j < page->getStyleCount(); ++j) {
      const TColorStyle *style = page->getStyle(j);
      if (style && style->hasMainColor() && style->getMainColor() == color)
        return page->getStyleId(j);
    }
  }
  return -1;
}
