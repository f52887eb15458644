#include "tpalette.h"

TColorStyle::~TColorStyle() = default;

TColorStyle *TSolidColorStyle::clone() const {
  TSolidColorStyle *style = new TSolidColorStyle(m_color);
  style->setName(getName());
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
