#include "palettecmd.h"

#include "kravoscene.h"
#include "tpalettehandle.h"

#include "texception.h"
#include "tfilepath.h"
#include "timage.h"
#include "tlevelio.h"
#include "tpalette.h"
#include "traster.h"
#include "tundo.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QPointer>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// Two colours at most this far apart (RGBA distance) count as one when
// similar colours are integrated.
const int kSimilarColorDistance = 30;
// A pixel this close to the grid colour in every channel belongs to a line.
const int kGridColorTolerance = 32;

// The palette before or after an edit, restored whole by undo and redo.
class PaletteContentUndo final : public TUndo {
  TPaletteP m_palette;
  QPointer<TPaletteHandle> m_handle;
  TPaletteP m_before, m_after;
  bool m_wasDirty;
  QString m_historyText;

public:
  PaletteContentUndo(TPalette *palette, TPaletteHandle *handle, TPalette *before, bool wasDirty,
                     const QString &historyText)
      : m_palette(palette)
      , m_handle(handle)
      , m_before(before)
      , m_after(palette->clone())
      , m_wasDirty(wasDirty)
      , m_historyText(historyText) {}

  // A palette saved since the edit (clean now) no longer holds m_before in
  // its file.
  void undo() const override { restore(m_before, m_wasDirty || !m_palette->getDirtyFlag()); }
  void redo() const override { restore(m_after, true); }

  int getSize() const override {
    return int(sizeof(*this)) +
           64 * (m_before->getStyleCount() + m_after->getStyleCount());
  }
  QString getHistoryString() override { return m_historyText; }
  int getHistoryType() override { return HistoryType::Palette; }

private:
  void restore(const TPaletteP &content, bool dirty) const {
    m_palette->assign(content.getPointer());
    m_palette->setDirtyFlag(dirty);
    if (m_handle && m_handle->getPalette() == m_palette.getPointer()) {
      // Revalidates the current style, which the restored palette may lack.
      m_handle->setPalette(m_palette.getPointer());
      m_handle->notifyPaletteChanged();
      m_handle->notifyPaletteDirtyFlagChanged();
    }
  }
};

// The colour of a premultiplied pixel without the premultiplication.
TPixel32 straightColor(const TPixel32 &pix) {
  if (pix.m == 0 || pix.m == 255) return pix;
  auto channel = [&](int c) { return std::min(255, (c * 255 + pix.m / 2) / pix.m); };
  return TPixel32(channel(pix.r), channel(pix.g), channel(pix.b), pix.m);
}

// The picture's colours in 8-bit channels, not premultiplied; empty for
// images without colours of their own (colour-mapped, vector).
TRaster32P colorsOfImage(const TImageP &image) {
  TRasterImageP ri(image);
  if (!ri || !ri->getRaster()) return TRaster32P();
  const TRasterP raster = ri->getRaster();
  const int lx = raster->getLx(), ly = raster->getLy();
  TRaster32P out(lx, ly);
  if (TRaster32P r32 = raster) {
    for (int y = 0; y < ly; ++y)
      for (int x = 0; x < lx; ++x) out->pixels(y)[x] = straightColor(r32->pixels(y)[x]);
  } else if (TRaster64P r64 = raster) {
    for (int y = 0; y < ly; ++y)
      for (int x = 0; x < lx; ++x) out->pixels(y)[x] = straightColor(toPixel32(r64->pixels(y)[x]));
  } else if (TRasterGR8P gr8 = raster) {
    for (int y = 0; y < ly; ++y)
      for (int x = 0; x < lx; ++x) {
        const int v         = gr8->pixels(y)[x].value;
        out->pixels(y)[x] = TPixel32(v, v, v);
      }
  } else if (TRasterGR16P gr16 = raster) {
    for (int y = 0; y < ly; ++y)
      for (int x = 0; x < lx; ++x) {
        const int v         = gr16->pixels(y)[x].value >> 8;
        out->pixels(y)[x] = TPixel32(v, v, v);
      }
  } else
    return TRaster32P();
  return out;
}

// Every distinct colour that is not fully transparent, in reading order
// (rows from the top, each from the left), frame after frame.
std::vector<TPixel32> pickEveryColor(const std::vector<TRaster32P> &rasters) {
  std::vector<TPixel32> colors;
  std::unordered_set<TUINT32> seen;
  for (const TRaster32P &ras : rasters)
    for (int y = ras->getLy() - 1; y >= 0; --y)
      for (int x = 0; x < ras->getLx(); ++x) {
        const TPixel32 c = ras->pixels(y)[x];
        if (c.m == 0 || !seen.insert(c.toUInt()).second) continue;
        colors.push_back(c);
        if (int(colors.size()) >= PaletteCmd::kMaxColorModelStyles) return colors;
      }
  return colors;
}

int colorDistance2(const TPixel32 &a, const TPixel32 &b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, dm = a.m - b.m;
  return dr * dr + dg * dg + db * db + dm * dm;
}

// Colours close to each other merged into their mean, weighted by how many
// pixels hold them. The most used colours seed the groups; the groups come
// out in the reading order of their seeds.
std::vector<TPixel32> integrateSimilarColors(const std::vector<TRaster32P> &rasters) {
  struct Use {
    TPixel32 color;
    qint64 count = 0;
    int order    = 0;
  };
  std::unordered_map<TUINT32, Use> uses;
  int order = 0;
  for (const TRaster32P &ras : rasters)
    for (int y = ras->getLy() - 1; y >= 0; --y)
      for (int x = 0; x < ras->getLx(); ++x) {
        const TPixel32 c = ras->pixels(y)[x];
        if (c.m == 0) continue;
        Use &use = uses[c.toUInt()];
        if (use.count++ == 0) {
          use.color = c;
          use.order = order++;
        }
      }
  std::vector<Use> sorted;
  sorted.reserve(uses.size());
  for (const auto &entry : uses) sorted.push_back(entry.second);
  std::sort(sorted.begin(), sorted.end(), [](const Use &a, const Use &b) {
    return a.count != b.count ? a.count > b.count : a.order < b.order;
  });

  struct Group {
    TPixel32 seed;
    int order = 0;
    qint64 count = 0, r = 0, g = 0, b = 0, m = 0;
  };
  std::vector<Group> groups;
  const int limit2 = kSimilarColorDistance * kSimilarColorDistance;
  for (const Use &use : sorted) {
    Group *nearest = nullptr;
    int best       = limit2 + 1;
    for (Group &group : groups) {
      const int d = colorDistance2(group.seed, use.color);
      if (d < best) {
        best    = d;
        nearest = &group;
      }
    }
    if (!nearest) {
      if (int(groups.size()) >= PaletteCmd::kMaxColorModelStyles) continue;
      groups.push_back(Group());
      nearest        = &groups.back();
      nearest->seed  = use.color;
      nearest->order = use.order;
    }
    nearest->count += use.count;
    nearest->r += use.count * use.color.r;
    nearest->g += use.count * use.color.g;
    nearest->b += use.count * use.color.b;
    nearest->m += use.count * use.color.m;
  }
  std::sort(groups.begin(), groups.end(),
            [](const Group &a, const Group &b) { return a.order < b.order; });
  std::vector<TPixel32> colors;
  for (const Group &g : groups) {
    auto mean = [&](qint64 sum) { return int((sum + g.count / 2) / g.count); };
    colors.push_back(TPixel32(mean(g.r), mean(g.g), mean(g.b), mean(g.m)));
  }
  return colors;
}

struct ColorChip {
  TRect box;
  TPixel32 color;
};

// The chips of a grid drawn in the grid colour: the areas the lines close
// on every side, each with its most frequent colour.
std::vector<ColorChip> findColorChips(const TRaster32P &ras, const TPixel32 &gridColor,
                                 int gridLineWidth) {
  const int lx = ras->getLx(), ly = ras->getLy();
  auto isLine  = [&](const TPixel32 &c) {
    return std::abs(c.r - gridColor.r) <= kGridColorTolerance &&
           std::abs(c.g - gridColor.g) <= kGridColorTolerance &&
           std::abs(c.b - gridColor.b) <= kGridColorTolerance && c.m > 0;
  };
  std::vector<char> visited(size_t(lx) * size_t(ly), 0);
  std::vector<ColorChip> chips;
  std::vector<std::pair<int, int>> stack;
  std::unordered_map<TUINT32, int> counts;
  for (int y0 = 0; y0 < ly; ++y0)
    for (int x0 = 0; x0 < lx; ++x0) {
      if (visited[size_t(y0) * lx + x0] || isLine(ras->pixels(y0)[x0])) continue;
      // One area, filled without recursion.
      TRect box(x0, y0, x0, y0);
      bool touchesBorder = false;
      counts.clear();
      stack.assign(1, {x0, y0});
      visited[size_t(y0) * lx + x0] = 1;
      while (!stack.empty()) {
        const int x = stack.back().first, y = stack.back().second;
        stack.pop_back();
        ++counts[ras->pixels(y)[x].toUInt()];
        box.x0 = std::min(box.x0, x), box.x1 = std::max(box.x1, x);
        box.y0 = std::min(box.y0, y), box.y1 = std::max(box.y1, y);
        if (x == 0 || y == 0 || x == lx - 1 || y == ly - 1) touchesBorder = true;
        const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
        for (int i = 0; i < 4; ++i) {
          if (nx[i] < 0 || ny[i] < 0 || nx[i] >= lx || ny[i] >= ly) continue;
          char &seen = visited[size_t(ny[i]) * lx + nx[i]];
          if (seen || isLine(ras->pixels(ny[i])[nx[i]])) continue;
          seen = 1;
          stack.push_back({nx[i], ny[i]});
        }
      }
      // Outside the grid, or a speck inside a line.
      if (touchesBorder || box.getLx() <= gridLineWidth || box.getLy() <= gridLineWidth) continue;
      TUINT32 best = 0;
      int bestCount = -1;
      for (const auto &entry : counts)
        if (entry.second > bestCount || (entry.second == bestCount && entry.first < best)) {
          best      = entry.first;
          bestCount = entry.second;
        }
      ColorChip chip;
      chip.box   = box;
      chip.color = TPixel32((best >> 16) & 0xff, (best >> 8) & 0xff, best & 0xff, best >> 24);
      if (chip.color.m == 0) continue;
      chips.push_back(chip);
    }
  return chips;
}

// The chips in the asked order. Rows (columns) gather the chips whose centre
// lies within the span of the row's first chip. Raster row 0 is the bottom.
std::vector<TPixel32> orderChips(std::vector<ColorChip> chips, PaletteCmd::ColorChipOrder order) {
  const bool byColumns = order == PaletteCmd::LeftUpper;
  // The key that chooses the first line, and the span a line covers.
  auto lineStart = [&](const ColorChip &c) {
    if (byColumns) return c.box.x0;
    return order == PaletteCmd::UpperLeft ? -c.box.y1 : c.box.y0;
  };
  auto along = [&](const ColorChip &c) { return byColumns ? -c.box.y1 : c.box.x0; };
  auto centre2 = [&](const ColorChip &c) {
    return byColumns ? c.box.x0 + c.box.x1 : c.box.y0 + c.box.y1;
  };
  auto spanLow  = [&](const ColorChip &c) { return byColumns ? c.box.x0 : c.box.y0; };
  auto spanHigh = [&](const ColorChip &c) { return byColumns ? c.box.x1 : c.box.y1; };

  std::sort(chips.begin(), chips.end(),
            [&](const ColorChip &a, const ColorChip &b) { return lineStart(a) < lineStart(b); });
  std::vector<TPixel32> colors;
  std::vector<bool> taken(chips.size(), false);
  for (size_t i = 0; i < chips.size(); ++i) {
    if (taken[i]) continue;
    const ColorChip &first = chips[i];
    std::vector<const ColorChip *> line;
    for (size_t j = i; j < chips.size(); ++j) {
      if (taken[j]) continue;
      const int c = centre2(chips[j]);
      if (c >= 2 * spanLow(first) && c <= 2 * spanHigh(first)) {
        taken[j] = true;
        line.push_back(&chips[j]);
      }
    }
    std::sort(line.begin(), line.end(),
              [&](const ColorChip *a, const ColorChip *b) { return along(*a) < along(*b); });
    for (const ColorChip *chip : line) {
      colors.push_back(chip->color);
      if (int(colors.size()) >= PaletteCmd::kMaxColorModelStyles) return colors;
    }
  }
  return colors;
}

// What a colour model brings: the styles for ids 1, 2, ... of the destination.
struct ColorModelStyles {
  std::vector<TColorStyleP> styles;
};

std::vector<TColorStyleP> stylesOfPalette(const TPalette *palette) {
  std::vector<TColorStyleP> styles;
  for (int id = 1; id < palette->getStyleCount(); ++id)
    if (const TColorStyle *style = palette->getStyle(id)) styles.push_back(style->clone());
  return styles;
}

std::vector<TColorStyleP> stylesOfColors(const std::vector<TPixel32> &colors) {
  std::vector<TColorStyleP> styles;
  for (const TPixel32 &c : colors) styles.push_back(new TSolidColorStyle(c));
  return styles;
}

// Reads the model's styles; false, with why in failure, when the file cannot
// serve as a model. withStyles false reads the file all the same, to be sure
// it is one, but picks no colours.
bool readColorModel(const TFilePath &path, const PaletteCmd::ColorModelLoadingConfiguration &config,
                    const std::vector<int> &frames, bool withStyles, ColorModelStyles &model,
                    QString &failure) {
  const QString unreadable = QObject::tr("The file cannot be read.");
  // The system's reason first: a reader would only find no picture in it.
  if (QFileInfo(path.getQString()).isFile()) {
    QFile file(path.getQString());
    if (!file.open(QIODevice::ReadOnly)) {
      failure = file.errorString();
      return false;
    }
  }
  try {
    TLevelReaderP reader(path);
    if (!reader) {
      failure = unreadable;
      return false;
    }
    TLevelP info = reader->loadInfo();
    if (!info || info->getFrameCount() == 0) {
      // A palette file has no frames and is a model all the same.
      if (!reader->getPalette()) {
        failure = QObject::tr("The file holds no picture.");
        return false;
      }
    }
    if (const TPalette *palette = reader->getPalette()) {
      if (withStyles) model.styles = stylesOfPalette(palette);
      return true;
    }

    std::vector<TFrameId> fids;
    for (const auto &frame : *info) fids.push_back(frame.first);
    std::vector<TFrameId> chosen;
    if (fids.size() == 1 && fids.front().isNoFrame())
      chosen = fids;
    else if (frames.empty())
      chosen.push_back(fids.front());
    else {
      const std::set<int> wanted(frames.begin(), frames.end());
      for (const TFrameId &fid : fids)
        if (wanted.count(fid.getNumber())) chosen.push_back(fid);
    }
    if (chosen.empty()) {
      failure = QObject::tr("The file has none of the frames asked for.");
      return false;
    }

    std::vector<TRaster32P> rasters;
    for (const TFrameId &fid : chosen) {
      TSmartPointerT<TImageReader> frameReader = reader->getFrameReader(fid);
      TRaster32P colors = frameReader ? colorsOfImage(frameReader->load()) : TRaster32P();
      if (!colors) {
        failure = fid.isNoFrame() ? unreadable
                                  : QObject::tr("The frame %1 cannot be read.")
                                        .arg(QString::fromStdString(fid.expand(TFrameId::NO_PAD)));
        return false;
      }
      rasters.push_back(colors);
    }
    if (!withStyles) return true;
    std::vector<TPixel32> picked;
    switch (config.rasterPickType) {
    case PaletteCmd::IntegrateSimilarColors:
      picked = integrateSimilarColors(rasters);
      break;
    case PaletteCmd::PickColorChipGrid:
      for (const TRaster32P &ras : rasters) {
        const std::vector<TPixel32> chips =
            orderChips(findColorChips(ras, config.gridColor, std::max(1, config.gridLineWidth)),
                       config.colorChipOrder);
        picked.insert(picked.end(), chips.begin(), chips.end());
      }
      if (int(picked.size()) > PaletteCmd::kMaxColorModelStyles)
        picked.resize(PaletteCmd::kMaxColorModelStyles);
      break;
    default:
      picked = pickEveryColor(rasters);
      break;
    }
    model.styles = stylesOfColors(picked);
    return true;
  } catch (const TImageException &e) {
    // The file is named by the caller; another one (a frame's) is named here.
    failure = QString::fromStdWString(e.getPath() == path ? e.TException::getMessage()
                                                          : e.getMessage());
    return false;
  } catch (const TException &e) {
    failure = QString::fromStdWString(e.getMessage());
    return false;
  } catch (...) {
    failure = unreadable;
    return false;
  }
}

TPalette::Page *firstPageOfPalette(TPalette *palette) {
  if (TPalette::Page *page = palette->getPage(0)) return page;
  return palette->addPage(L"colors");
}

}  // namespace

int PaletteCmd::loadReferenceImage(TPaletteHandle *paletteHandle,
                                   const ColorModelLoadingConfiguration &config,
                                   const TFilePath &fp, KravoScene *scene,
                                   const std::vector<int> &frames, QString *failure) {
  TPalette *palette = paletteHandle ? paletteHandle->getPalette() : nullptr;
  if (!palette) return 2;

  const TFilePath path = scene ? scene->decodeFilePath(fp) : fp;
  ColorModelStyles model;
  QString why;
  if (!readColorModel(path, config, frames, config.behavior != ReplaceColorModelPlt, model, why)) {
    if (failure) *failure = why;
    return 1;
  }

  TPalette *before    = palette->clone();
  const bool wasDirty = palette->getDirtyFlag();

  switch (config.behavior) {
  case KeepColorModelPlt:
    // Style by style, so the destination's styles beyond the model's stay
    // and the drawings that use them keep their colours.
    for (size_t i = 0; i < model.styles.size(); ++i) {
      const int id = int(i) + 1;
      if (id < palette->getStyleCount())
        palette->setStyle(id, model.styles[i]->clone());
      else
        firstPageOfPalette(palette)->addStyle(model.styles[i]->clone());
    }
    break;
  case AddColorModelPlt:
    if (!model.styles.empty()) {
      TPalette::Page *page = palette->addPage(path.getWideName());
      for (const TColorStyleP &style : model.styles) page->addStyle(style->clone());
    }
    break;
  default:
    break;
  }
  palette->setRefImgPath(scene ? scene->codeFilePath(path) : path);
  palette->setDirtyFlag(true);

  TUndoManager::manager()->add(new PaletteContentUndo(
      palette, paletteHandle, before, wasDirty,
      QObject::tr("Load Color Model  %1").arg(QString::fromStdWString(path.getWideName()))));
  paletteHandle->setPalette(palette);
  paletteHandle->notifyPaletteChanged();
  paletteHandle->notifyPaletteDirtyFlagChanged();
  return 0;
}

namespace {

// Runs an edit of the handle's palette as one undo record of the whole
// palette; the edit returns false when it changed nothing.
void editPalette(TPaletteHandle *paletteHandle, const QString &historyText,
                 const std::function<bool(TPalette *)> &edit) {
  TPalette *palette = paletteHandle ? paletteHandle->getPalette() : nullptr;
  if (!palette) return;
  const bool wasDirty = palette->getDirtyFlag();
  TPalette *before    = palette->clone();
  if (!edit(palette)) {
    delete before;
    return;
  }
  palette->setDirtyFlag(true);
  TUndoManager::manager()->add(
      new PaletteContentUndo(palette, paletteHandle, before, wasDirty, historyText));
  paletteHandle->notifyPaletteChanged();
  paletteHandle->notifyPaletteDirtyFlagChanged();
}

}  // namespace

void PaletteCmd::removeReferenceImage(TPaletteHandle *paletteHandle) {
  editPalette(paletteHandle, QObject::tr("Remove Color Model"), [](TPalette *palette) {
    palette->setRefImg(TImageP());
    palette->setRefImgPath(TFilePath());
    palette->setRefLevelFids(std::vector<TFrameId>(), false);
    return true;
  });
}

void PaletteCmd::useLevelFrameAsReference(TPaletteHandle *paletteHandle,
                                          const TFilePath &levelPath, const TFrameId &fid) {
  editPalette(paletteHandle, QObject::tr("Use Current Frame as Color Model"),
              [&](TPalette *palette) {
                const std::vector<TFrameId> fids{fid};
                if (palette->getRefImgPath() == levelPath && palette->getRefLevelFids() == fids)
                  return false;
                palette->setRefImg(TImageP());
                palette->setRefImgPath(levelPath);
                palette->setRefLevelFids(fids, false);
                return true;
              });
}

void PaletteCmd::pickColorByUsingPickedPosition(TPaletteHandle *paletteHandle,
                                                const TImageP &image, int frame) {
  const StylePicker picker(nullptr, image);
  editPalette(paletteHandle, QObject::tr("Update Colors by Using Picked Positions"),
              [&](TPalette *palette) {
                bool changed = false;
                for (int id = 0; id < palette->getStyleCount(); ++id) {
                  TColorStyle *style = palette->getStyle(id);
                  if (!style || !style->hasMainColor()) continue;
                  const TColorStyle::PickedPosition &picked = style->getPickedPosition();
                  TPixel32 color;
                  if (!picked.isSet() || picked.frame != frame ||
                      !picker.pickColor(picked.pos, color) || color == style->getMainColor())
                    continue;
                  style->setMainColor(color);
                  changed = true;
                }
                return changed;
              });
}

void PaletteCmd::organizePaletteStyle(TPaletteHandle *paletteHandle, int styleId,
                                      const TColorStyle::PickedPosition &point) {
  editPalette(paletteHandle, QObject::tr("Organize Palette"), [&](TPalette *palette) {
    TColorStyle *style   = palette->getStyle(styleId);
    TPalette::Page *page = palette->getStylePage(styleId);
    if (!style || !page) return false;
    const int from = page->search(styleId);
    // After the last style of the page picked before this one; page 0 keeps
    // its "no style" entry first.
    int to = page->getIndex() == 0 ? 1 : 0;
    for (int i = 0; i < page->getStyleCount(); ++i) {
      const TColorStyle *other = page->getStyle(i);
      if (i != from && other && other->getPickedPosition().isSet())
        to = std::max(to, i < from ? i + 1 : i);
    }
    style->setPickedPosition(point);
    page->moveStyle(from, std::min(to, page->getStyleCount() - 1));
    return true;
  });
}

