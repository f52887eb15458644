#include "palettemerge.h"

#include "tpalette.h"

namespace {

// The page of dst named like the page src has the style on; made when dst
// has none of that name. Null when src has the style on no page.
TPalette::Page *pageForStyle(TPalette *dst, const TPalette *src, int styleId) {
  const TPalette::Page *srcPage = src->getStylePage(styleId);
  if (!srcPage) return nullptr;
  for (int i = 0; i < dst->getPageCount(); ++i)
    if (dst->getPage(i)->getName() == srcPage->getName()) return dst->getPage(i);
  return dst->addPage(srcPage->getName());
}

}  // namespace

bool mergePalette_Overlap(TPalette *dst, const TPalette *src, bool keepOriginalPalette) {
  if (!dst || !src || dst == src) return false;
  const int dstCount = dst->getStyleCount();
  const int srcCount = src->getStyleCount();
  bool added = false;

  if (!keepOriginalPalette) {
    for (int id = 0; id < dstCount && id < srcCount; ++id)
      if (const TColorStyle *style = src->getStyle(id)) dst->setStyle(id, style->clone());
    // dst's styles beyond src's stay: they complete the copied palette.
    added = dstCount > srcCount;
  }
  // Ids are positions: appending in order keeps every id of src.
  for (int id = dstCount; id < srcCount; ++id) {
    const TColorStyle *style = src->getStyle(id);
    if (!style) continue;
    const int newId = dst->addStyle(style->clone());
    if (TPalette::Page *page = pageForStyle(dst, src, id)) page->addStyle(newId);
    if (keepOriginalPalette) added = true;
  }
  // The level's palette now differs from its file.
  if (!keepOriginalPalette || srcCount > dstCount) dst->setDirtyFlag(true);
  return added;
}
