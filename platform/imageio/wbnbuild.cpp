#include "wbnbuild.h"

#include "tropantialias.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <unordered_map>
#include <vector>

namespace {

// Opaque colours as they show on white paper, row by row from the bottom.
struct Picture {
  int lx = 0, ly = 0;
  std::vector<TPixel32> px;
};

// Frames are premultiplied: the paper shows through by what the matte leaves.
template <class Pixel, class Convert>
void readRows(const TRasterPT<Pixel> &ras, Picture &pic, Convert convert) {
  for (int y = 0; y < pic.ly; ++y) {
    const Pixel *row = ras->pixels(y);
    for (int x = 0; x < pic.lx; ++x) pic.px[size_t(y) * pic.lx + x] = convert(row[x]);
  }
}

Picture overWhite(const TRasterP &raster) {
  Picture pic;
  if (!raster) return pic;
  pic.lx = raster->getLx();
  pic.ly = raster->getLy();
  pic.px.resize(size_t(pic.lx) * pic.ly);
  auto clampByte = [](int v) { return std::min(255, std::max(0, v)); };
  if (TRaster32P r32 = raster) {
    readRows(r32, pic, [&](const TPixel32 &p) {
      const int paper = 255 - p.m;
      return TPixel32(clampByte(p.r + paper), clampByte(p.g + paper), clampByte(p.b + paper));
    });
  } else if (TRaster64P r64 = raster) {
    readRows(r64, pic, [&](const TPixel64 &p) {
      const int paper = 65535 - p.m;
      auto c = [&](int v) { return clampByte((v + paper + 128) / 257); };
      return TPixel32(c(p.r), c(p.g), c(p.b));
    });
  } else if (TRasterGR8P gr8 = raster) {
    readRows(gr8, pic, [](const TPixelGR8 &p) { return TPixel32(p.value, p.value, p.value); });
  } else if (TRasterGR16P gr16 = raster) {
    readRows(gr16, pic, [](const TPixelGR16 &p) {
      const int v = (p.value + 128) / 257;
      return TPixel32(v, v, v);
    });
  } else {
    pic.lx = pic.ly = 0;
    pic.px.clear();
  }
  return pic;
}

int colorDistance(const TPixel32 &a, const TPixel32 &b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

bool isPaper(const TPixel32 &c, int tolerance) {
  return colorDistance(c, TPixel32::White) <= tolerance;
}

// The largest ink or paint a colour-mapped pixel can hold.
const int kMaxStyleId = 4095;

int luminance(const TPixel32 &c) { return 299 * c.r + 587 * c.g + 114 * c.b; }

// Finds or makes the style of a colour. Only styles on pages are offered:
// a style taken off its page is no longer the user's choice.
class StyleMatcher {
  TPalette *m_palette;
  int m_tolerance;
  std::vector<std::pair<int, TPixel32>> m_styles;

public:
  StyleMatcher(TPalette *palette, int tolerance) : m_palette(palette), m_tolerance(tolerance) {
    for (int p = 0; p < palette->getPageCount(); ++p) {
      const TPalette::Page *page = palette->getPage(p);
      for (int i = 0; i < page->getStyleCount(); ++i) {
        const int id           = page->getStyleId(i);
        const TColorStyle *style = page->getStyle(i);
        if (id > 0 && id <= kMaxStyleId && style && style->hasMainColor()) {
          const TPixel32 c = style->getMainColor();
          m_styles.emplace_back(id, TPixel32(c.r, c.g, c.b));
        }
      }
    }
  }

  const std::vector<std::pair<int, TPixel32>> &styles() const { return m_styles; }

  // The nearest style within tolerance, else a new one of that colour. A
  // pixel holds style ids up to 4095: past that the nearest style serves.
  int match(const TPixel32 &c) {
    int best = -1, bestDistance = 256;
    for (const auto &style : m_styles) {
      const int d = colorDistance(c, style.second);
      if (d < bestDistance) best = style.first, bestDistance = d;
    }
    if (best >= 0 && bestDistance <= m_tolerance) return best;
    if (m_palette->getStyleCount() > kMaxStyleId) return std::max(best, 0);
    return add(c);
  }

  int add(const TPixel32 &c) {
    TPalette::Page *page =
        m_palette->getPageCount() > 0 ? m_palette->getPage(0) : m_palette->addPage(L"colors");
    const int id = page->getStyleId(page->addStyle(TPixel32(c.r, c.g, c.b)));
    m_styles.emplace_back(id, c);
    return id;
  }
};

// A soft edge pixel lies between its line's colour and the paper. Of the
// styles it lies beside it takes the one it is least mixed with; rounding
// of the mix is allowed two steps beside the tolerance.
bool matchMix(const StyleMatcher &matcher, const TPixel32 &c, int tolerance, int &ink,
              int &tone) {
  double bestT = 2;
  int bestDistance = 256;
  for (const auto &style : matcher.styles()) {
    const TPixel32 &s = style.second;
    const double dr = 255 - s.r, dg = 255 - s.g, db = 255 - s.b;
    const double len2 = dr * dr + dg * dg + db * db;
    double t = 0;
    if (len2 > 0)
      t = std::min(1.0, std::max(0.0, ((c.r - s.r) * dr + (c.g - s.g) * dg + (c.b - s.b) * db) /
                                          len2));
    auto at = [t](int from, double d) { return from + t * d; };
    const int distance = int(std::max({std::abs(c.r - at(s.r, dr)), std::abs(c.g - at(s.g, dg)),
                                       std::abs(c.b - at(s.b, db))}) +
                             0.5);
    const int allowed = tolerance + (t * 255 >= 0.5 ? 2 : 0);
    if (distance > allowed) continue;
    if (t < bestT || (t == bestT && distance < bestDistance)) {
      bestT        = t;
      bestDistance = distance;
      ink          = style.first;
    }
  }
  if (bestT > 1) return false;
  tone = std::min(254, int(bestT * 255 + 0.5));
  return true;
}

void dilate(std::vector<char> &mask, int lx, int ly, int radius) {
  std::vector<char> pass(mask.size(), 0);
  for (int y = 0; y < ly; ++y)
    for (int x = 0; x < lx; ++x) {
      bool on = false;
      for (int dx = -radius; dx <= radius && !on; ++dx) {
        const int nx = x + dx;
        on = nx >= 0 && nx < lx && mask[size_t(y) * lx + nx];
      }
      pass[size_t(y) * lx + x] = on;
    }
  for (int y = 0; y < ly; ++y)
    for (int x = 0; x < lx; ++x) {
      bool on = false;
      for (int dy = -radius; dy <= radius && !on; ++dy) {
        const int ny = y + dy;
        on = ny >= 0 && ny < ly && pass[size_t(ny) * lx + x];
      }
      mask[size_t(y) * lx + x] = on;
    }
}

template <class Visit>
void forNeighbours(int i, int lx, int ly, Visit visit) {
  const int x = i % lx, y = i / lx;
  if (x > 0) visit(i - 1);
  if (x + 1 < lx) visit(i + 1);
  if (y > 0) visit(i - lx);
  if (y + 1 < ly) visit(i + lx);
}

// Labels the 4-connected patches of pixels that belong(i) and join(i, j);
// the other pixels get -1. Returns the number of patches.
template <class Belongs, class Join>
int labelPatches(int lx, int ly, std::vector<int> &label, Belongs belongs, Join join) {
  const int n = lx * ly;
  label.assign(size_t(n), -1);
  int count = 0;
  std::vector<int> stack;
  for (int start = 0; start < n; ++start) {
    if (label[start] >= 0 || !belongs(start)) continue;
    label[start] = count;
    stack.push_back(start);
    while (!stack.empty()) {
      const int i = stack.back();
      stack.pop_back();
      forNeighbours(i, lx, ly, [&](int j) {
        if (label[j] < 0 && belongs(j) && join(i, j)) {
          label[j] = count;
          stack.push_back(j);
        }
      });
    }
    ++count;
  }
  return count;
}

// Unlabelled pixels take the label of the nearest labelled one (4-steps).
void spreadLabels(int lx, int ly, std::vector<int> &label) {
  std::deque<int> queue;
  for (int i = 0; i < lx * ly; ++i)
    if (label[i] >= 0) queue.push_back(i);
  while (!queue.empty()) {
    const int i = queue.front();
    queue.pop_front();
    forNeighbours(i, lx, ly, [&](int j) {
      if (label[j] < 0) {
        label[j] = label[i];
        queue.push_back(j);
      }
    });
  }
}

}  // namespace

namespace WbnBuild {

TRasterCM32P inkRaster(const TRasterP &lines, TPalette *palette, const Options &options,
                       std::set<int> &used) {
  const Picture pic = overWhite(lines);
  TRasterCM32P cm(pic.lx, pic.ly);
  if (pic.px.empty()) return cm;
  const int tolerance = std::min(255, std::max(0, options.tolerance));
  StyleMatcher matcher(palette, tolerance);

  // Darkest first, so a line's own colour is a style before its soft edges
  // are looked at.
  std::unordered_map<TUINT32, TPixelCM32> mapped;
  for (const TPixel32 &c : pic.px) mapped.emplace(c.toUInt(), TPixelCM32());
  std::vector<TPixel32> colours;
  colours.reserve(mapped.size());
  for (const auto &item : mapped)
    colours.push_back(TPixel32((item.first >> 16) & 0xff, (item.first >> 8) & 0xff,
                               item.first & 0xff));
  std::sort(colours.begin(), colours.end(), [](const TPixel32 &a, const TPixel32 &b) {
    const int la = luminance(a), lb = luminance(b);
    return la != lb ? la < lb : a.toUInt() < b.toUInt();
  });
  for (const TPixel32 &c : colours) {
    TPixelCM32 out;
    if (!isPaper(c, tolerance)) {
      int ink = 0, tone = 0;
      if (options.hardEdges || !matchMix(matcher, c, tolerance, ink, tone))
        ink = matcher.match(c), tone = 0;
      out = TPixelCM32(ink, 0, tone);
    }
    mapped[c.toUInt()] = out;
  }
  for (int y = 0; y < pic.ly; ++y) {
    TPixelCM32 *row = cm->pixels(y);
    for (int x = 0; x < pic.lx; ++x) row[x] = mapped[pic.px[size_t(y) * pic.lx + x].toUInt()];
  }

  const int value = std::min(100, std::max(0, options.antialiasValue));
  if (options.antialiasMode == 2) {
    // Darker than the threshold is full ink, the rest paper.
    const int threshold = std::max(1, value * 255 / 100);
    for (int y = 0; y < pic.ly; ++y) {
      TPixelCM32 *row = cm->pixels(y);
      for (int x = 0; x < pic.lx; ++x) {
        if (row[x].getTone() == 255) continue;
        if (255 - row[x].getTone() >= threshold)
          row[x].setTone(0);
        else
          row[x] = TPixelCM32();
      }
    }
  } else if (options.antialiasMode == 1 && value > 0) {
    TRasterCM32P soft(pic.lx, pic.ly);
    TRop::antialias(cm, soft, 0, value);
    cm = soft;
  }
  for (int y = 0; y < pic.ly; ++y) {
    const TPixelCM32 *row = cm->pixels(y);
    for (int x = 0; x < pic.lx; ++x)
      if (row[x].getTone() < 255) used.insert(row[x].getInk());
  }
  return cm;
}

void paintAreas(const TRasterCM32P &cm, const TRasterP &painted, TPalette *palette,
                const Options &options, std::set<int> &used) {
  const Picture pic = overWhite(painted);
  if (!cm || pic.lx != cm->getLx() || pic.ly != cm->getLy() || pic.px.empty()) return;
  const int lx = pic.lx, ly = pic.ly;
  const int tolerance = std::min(255, std::max(0, options.tolerance));

  std::vector<char> line(size_t(lx) * ly);
  for (int y = 0; y < ly; ++y)
    for (int x = 0; x < lx; ++x) line[size_t(y) * lx + x] = cm->pixels(y)[x].getTone() < 255;
  if (options.autoclose) dilate(line, lx, ly, 2);

  std::vector<int> label;
  const int areas = labelPatches(
      lx, ly, label, [&](int i) { return !line[i]; }, [](int, int) { return true; });

  // Each area takes the colour most of its pixels show.
  std::vector<std::unordered_map<TUINT32, int>> counts(static_cast<size_t>(areas));
  std::vector<TPixel32> colour(static_cast<size_t>(areas));
  std::vector<int> best(static_cast<size_t>(areas), 0);
  for (int i = 0; i < lx * ly; ++i) {
    if (label[i] < 0) continue;
    const int n = ++counts[label[i]][pic.px[i].toUInt()];
    if (n > best[label[i]]) best[label[i]] = n, colour[label[i]] = pic.px[i];
  }
  counts.clear();
  StyleMatcher matcher(palette, tolerance);
  std::vector<int> paint(static_cast<size_t>(areas), 0);
  for (int a = 0; a < areas; ++a)
    if (!isPaper(colour[a], tolerance)) used.insert(paint[a] = matcher.match(colour[a]));

  spreadLabels(lx, ly, label);
  for (int y = 0; y < ly; ++y) {
    TPixelCM32 *row = cm->pixels(y);
    for (int x = 0; x < lx; ++x) {
      const int l = label[size_t(y) * lx + x];
      if (l >= 0) row[x].setPaint(paint[l]);
    }
  }
}

TRasterCM32P naaRaster(const TRasterP &image, TPalette *palette, std::set<int> &used) {
  const Picture pic = overWhite(image);
  TRasterCM32P cm(pic.lx, pic.ly);
  if (pic.px.empty()) return cm;
  const int lx = pic.lx, ly = pic.ly;
  auto at = [&](int x, int y) { return pic.px[size_t(y) * lx + x]; };

  // Rows of five equal pixels, then five such rows of the same colour.
  std::vector<char> row5(size_t(lx) * ly, 0), inside(size_t(lx) * ly, 0);
  for (int y = 0; y < ly; ++y)
    for (int x = 2; x + 2 < lx; ++x) {
      const TPixel32 c = at(x, y);
      row5[size_t(y) * lx + x] = at(x - 2, y) == c && at(x - 1, y) == c && at(x + 1, y) == c &&
                                 at(x + 2, y) == c;
    }
  for (int y = 2; y + 2 < ly; ++y)
    for (int x = 0; x < lx; ++x) {
      bool all = true;
      for (int dy = -2; dy <= 2 && all; ++dy)
        all = row5[size_t(y + dy) * lx + x] && at(x, y + dy) == at(x, y);
      inside[size_t(y) * lx + x] = all;
    }

  std::vector<int> patch;
  const int patches = labelPatches(
      lx, ly, patch, [](int) { return true; },
      [&](int i, int j) { return pic.px[i] == pic.px[j]; });
  std::vector<char> isArea(static_cast<size_t>(patches), 0);
  std::vector<TPixel32> colour(static_cast<size_t>(patches));
  for (int i = 0; i < lx * ly; ++i) {
    colour[patch[i]] = pic.px[i];
    if (inside[i]) isArea[patch[i]] = 1;
  }

  StyleMatcher matcher(palette, 0);
  std::vector<int> style(static_cast<size_t>(patches), 0);
  std::unordered_map<TUINT32, int> styleOf;
  for (int p = 0; p < patches; ++p) {
    if (isPaper(colour[p], 0)) {
      isArea[p] = 1;  // paper is never a line
      continue;
    }
    auto found = styleOf.find(colour[p].toUInt());
    style[p]   = found != styleOf.end() ? found->second
                                        : (styleOf[colour[p].toUInt()] = matcher.match(colour[p]));
    used.insert(style[p]);
  }

  // Lines take the paint of the nearest area.
  std::vector<int> area(size_t(lx) * ly, -1);
  for (int i = 0; i < lx * ly; ++i)
    if (isArea[patch[i]]) area[i] = patch[i];
  spreadLabels(lx, ly, area);
  for (int y = 0; y < ly; ++y) {
    TPixelCM32 *row = cm->pixels(y);
    for (int x = 0; x < lx; ++x) {
      const size_t i  = size_t(y) * lx + x;
      const int paint = area[i] >= 0 ? style[area[i]] : 0;
      row[x] = isArea[patch[i]] ? TPixelCM32(0, paint, 255) : TPixelCM32(style[patch[i]], paint, 0);
    }
  }
  return cm;
}

TRect inkedBox(const TRasterCM32P &cm) {
  TRect box;
  if (!cm) return box;
  for (int y = 0; y < cm->getLy(); ++y) {
    const TPixelCM32 *row = cm->pixels(y);
    for (int x = 0; x < cm->getLx(); ++x) {
      if (row[x].getTone() == 255 && row[x].getPaint() == 0) continue;
      box = box.isEmpty() ? TRect(x, y, x, y) : box + TRect(x, y, x, y);
    }
  }
  return box;
}

void appendPalette(TPalette *palette, const TPalette *extra) {
  if (!palette || !extra) return;
  for (int p = 0; p < extra->getPageCount(); ++p) {
    const TPalette::Page *from = extra->getPage(p);
    TPalette::Page *to         = palette->addPage(from->getName());
    for (int i = 0; i < from->getStyleCount(); ++i)
      if (from->getStyleId(i) != 0 && from->getStyle(i)) to->addStyle(from->getStyle(i)->clone());
  }
}

void removeUnusedStyles(TPalette *palette, const std::set<int> &used) {
  if (!palette) return;
  for (int p = 0; p < palette->getPageCount(); ++p) {
    TPalette::Page *page = palette->getPage(p);
    for (int i = page->getStyleCount() - 1; i >= 0; --i) {
      const int id = page->getStyleId(i);
      if (id != 0 && !used.count(id)) page->removeStyle(i);
    }
  }
}

}  // namespace WbnBuild
