// The tracing engine of VectorizerCore, with OpenCV for the pixel work and
// potrace for outlines. It comes with the vectorizer module, loaded the first
// time a drawing is converted to strokes.
#include "vectorizercore.h"

#include "tpalette.h"
#include "tstroke.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <potracelib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

namespace {

// A style (ink, paint or colour) per pixel, 0 for none, with the box each
// style covers.
struct StyleMap {
  int lx = 0, ly = 0;
  std::vector<int> style;
  std::map<int, TRect> boxes;

  void init(int w, int h) {
    lx = w, ly = h;
    style.assign(size_t(w) * size_t(h), 0);
    boxes.clear();
    m_lastStyle = -1, m_lastBox = nullptr;
  }
  void set(int x, int y, int s) {
    style[size_t(y) * size_t(lx) + size_t(x)] = s;
    if (s != m_lastStyle) m_lastStyle = s, m_lastBox = &boxes[s];
    TRect &box = *m_lastBox;
    if (box.isEmpty())
      box = TRect(x, y, x, y);
    else
      box.x0 = std::min(box.x0, x), box.x1 = std::max(box.x1, x), box.y0 = std::min(box.y0, y),
      box.y1 = std::max(box.y1, y);
  }

private:
  int m_lastStyle = -1;
  TRect *m_lastBox = nullptr;
};

// The settings both kinds of tracing share, with the defaults of a plain
// configuration.
struct Settings {
  int despeckling = 0;
  // Centerlines.
  double tolerance      = 0.5;
  double thicknessRatio = 1.0;
  double maxHalfWidth   = 0.0;
  bool makeFrame        = false;
  bool naa              = false;
  // Outlines.
  double alphamax     = 1.0;
  double opttolerance = 0.2;
  bool opticurve      = true;
  int maxColors       = 50;
  TPixel32 transparent = TPixel32::White;
  int toneTol         = 128;
};

Settings settingsOf(const VectorizerConfiguration &config) {
  Settings s;
  if (auto *c = dynamic_cast<const CenterlineConfiguration *>(&config)) {
    s.despeckling    = c->m_despeckling;
    s.tolerance      = 0.5 + 0.25 * std::max(0.0, std::min(c->m_penalty, 9.0));
    s.thicknessRatio = std::max(0.0, c->m_thicknessRatio) / 100.0;
    s.maxHalfWidth   = std::max(0.0, c->m_maxThickness) * 0.5;
    s.makeFrame      = c->m_makeFrame;
    s.naa            = c->m_naaSource;
  }
  NewOutlineConfiguration defaults;
  const NewOutlineConfiguration *o = dynamic_cast<const NewOutlineConfiguration *>(&config);
  if (o) s.despeckling = o->m_despeckling;
  if (!o) o = &defaults;
  auto unit = [](double v) { return std::max(0.0, std::min(v, 1.0)); };
  // Sharper turns than the angle allows keep their corners; a wider curve
  // radius rounds more of them off.
  s.alphamax = std::min(4.0 / 3.0, 4.0 / 3.0 * (1 - unit(o->m_angleTol)) *
                                       (0.5 + 2 * unit(o->m_relativeTol)));
  // Joined curves may stray from the outline less with more adherence and
  // with more accuracy (a smaller merge tolerance).
  const double merge = std::max(0.5, std::min(o->m_mergeTol, 3.0));
  s.opticurve        = o->m_adherenceTol < 1.0;
  s.opttolerance     = (0.05 + 0.75 * (1 - unit(o->m_adherenceTol))) * merge / 1.75;
  s.maxColors        = std::max(1, std::min(o->m_maxColors, 256));
  s.transparent      = o->m_transparentColor;
  s.toneTol          = std::max(0, std::min(o->m_toneTol, 255));
  if (!dynamic_cast<const NewOutlineConfiguration *>(&config)) s.toneTol = config.m_threshold;
  return s;
}

// ---- Masks --------------------------------------------------------------

// The pixels of one style inside its box, with a border of one empty pixel
// all round: mask(r, c) is the raster's pixel (x0 + c, y0 + r).
struct Mask {
  cv::Mat1b m;
  int x0 = 0, y0 = 0;
};

Mask maskOf(const StyleMap &map, int style, const TRect &box) {
  Mask mask;
  mask.x0 = box.x0 - 1, mask.y0 = box.y0 - 1;
  mask.m  = cv::Mat1b::zeros(box.getLy() + 2, box.getLx() + 2);
  for (int y = box.y0; y <= box.y1; ++y) {
    const int *row = &map.style[size_t(y) * size_t(map.lx)];
    uchar *out     = mask.m.ptr<uchar>(y - mask.y0);
    for (int x = box.x0; x <= box.x1; ++x)
      if (row[x] == style) out[x - mask.x0] = 255;
  }
  return mask;
}

// Drops patches no larger than size pixels either way and fills holes of
// that size.
void despeckle(cv::Mat1b &m, int size) {
  if (size <= 0) return;
  cv::Mat labels, stats, centroids;
  for (int pass = 0; pass < 2; ++pass) {
    const bool holes = pass == 1;
    cv::Mat1b source = holes ? cv::Mat1b(255 - m) : m;
    const int n = cv::connectedComponentsWithStats(source, labels, stats, centroids,
                                                   holes ? 4 : 8, CV_32S);
    std::vector<char> drop(size_t(n), 0);
    bool any = false;
    for (int i = 1; i < n; ++i) {
      const int x = stats.at<int>(i, cv::CC_STAT_LEFT), y = stats.at<int>(i, cv::CC_STAT_TOP);
      const int w = stats.at<int>(i, cv::CC_STAT_WIDTH), h = stats.at<int>(i, cv::CC_STAT_HEIGHT);
      // Paper that reaches the mask's border is outside the ink, not a hole.
      if (holes && (x == 0 || y == 0 || x + w == m.cols || y + h == m.rows)) continue;
      if (w <= size && h <= size) drop[size_t(i)] = 1, any = true;
    }
    if (!any) continue;
    for (int r = 0; r < m.rows; ++r) {
      const int *l = labels.ptr<int>(r);
      uchar *p     = m.ptr<uchar>(r);
      for (int c = 0; c < m.cols; ++c)
        if (drop[size_t(l[c])]) p[c] = holes ? 255 : 0;
    }
  }
}

bool isEmpty(const cv::Mat1b &m) { return cv::countNonZero(m) == 0; }

// ---- Outlines -------------------------------------------------------------

struct Tracer {
  const Settings &settings;
  const TAffine &affine;
  bool align;
};

// Appends quadratic pieces (control, end) for the cubic a b c d; the first
// point is already in points.
void addCubic(std::vector<TThickPoint> &points, const TPointD &a, const TPointD &b,
              const TPointD &c, const TPointD &d) {
  // Each piece's control point is where its cubic's tangents at the ends
  // would meet on average; pieces get shorter until both the curve and the
  // control polygon stay within a tenth of a pixel.
  const double tolerance = 0.1;
  const TPointD third    = d - c * 3.0 + b * 3.0 - a;
  const double e1        = std::sqrt(3.0) / 36 * norm(third);
  const TPointD q        = (b + c) * 0.75 - (a + d) * 0.25;
  const double e2        = norm(q * 2.0 - a - d) * 0.25;
  const int k            = std::max(
      {1, int(std::ceil(std::cbrt(e1 / tolerance))), int(std::ceil(std::sqrt(e2 / tolerance)))});
  const int pieces = std::min(k, 32);
  auto at = [&](double t) {
    const double s = 1 - t;
    return a * (s * s * s) + b * (3 * s * s * t) + c * (3 * s * t * t) + d * (t * t * t);
  };
  auto slope = [&](double t) {
    const double s = 1 - t;
    return (b - a) * (3 * s * s) + (c - b) * (6 * s * t) + (d - c) * (3 * t * t);
  };
  for (int i = 0; i < pieces; ++i) {
    const double t0 = double(i) / pieces, t1 = double(i + 1) / pieces, h = (t1 - t0) / 3;
    const TPointD p0 = at(t0), p3 = at(t1);
    const TPointD p1 = p0 + slope(t0) * h, p2 = p3 - slope(t1) * h;
    points.push_back(TThickPoint((p1 + p2) * 0.75 - (p0 + p3) * 0.25, 0));
    points.push_back(TThickPoint(p3, 0));
  }
}

double signedArea(const std::vector<TThickPoint> &points) {
  double area = 0;
  for (size_t k = 0; k + 1 < points.size(); ++k)
    area += points[k].x * points[k + 1].y - points[k + 1].x * points[k].y;
  return area * 0.5;
}

// The area a closed chain of quadratic pieces encloses, signed
// (counter-clockwise positive, y up).
double curveArea(const std::vector<TThickPoint> &points) {
  double area = 0;
  auto cross  = [](const TPointD &a, const TPointD &b) { return a.x * b.y - a.y * b.x; };
  for (size_t k = 0; k + 2 < points.size(); k += 2) {
    const TPointD &p0 = points[k], &p1 = points[k + 1], &p2 = points[k + 2];
    area += (cross(p0, p1) + cross(p1, p2)) / 3 + cross(p0, p2) / 6;
  }
  return area;
}

double polygonLength(const std::vector<TThickPoint> &points) {
  double length = 0;
  for (size_t k = 0; k + 1 < points.size(); ++k) length += norm(points[k + 1] - points[k]);
  return length;
}

// Every point of a closed chain moved by distance along the normal that
// points out of the area it encloses.
void offsetLoop(std::vector<TThickPoint> &points, double distance) {
  const size_t n = points.size() - 1;  // the last point repeats the first
  if (n < 2) return;
  const double side = curveArea(points) > 0 ? 1 : -1;
  std::vector<TThickPoint> moved(points);
  for (size_t k = 0; k < n; ++k) {
    const TPointD d = points[(k + 1) % n] - points[(k + n - 1) % n];
    const double len = norm(d);
    if (len <= 0) continue;
    // Counter-clockwise loops have their inside on the left.
    const TPointD out(side * d.y / len, -side * d.x / len);
    moved[k] = TThickPoint(points[k] + out * distance, 0);
  }
  moved[n] = moved[0];
  points.swap(moved);
}

// The closed stroke along one traced path, in raster pixels (the path
// traced at scale times the raster's size).
std::vector<TThickPoint> loopOf(const potrace_curve_t &curve, int scale, int x0, int y0) {
  std::vector<TThickPoint> points;
  const int n = curve.n;
  if (n <= 0) return points;
  auto pt = [&](const potrace_dpoint_t &p) {
    return TPointD(p.x / scale + x0, p.y / scale + y0);
  };
  TPointD current = pt(curve.c[n - 1][2]);
  points.push_back(TThickPoint(current, 0));
  for (int i = 0; i < n; ++i) {
    const TPointD end = pt(curve.c[i][2]);
    if (curve.tag[i] == POTRACE_CORNER) {
      const TPointD corner = pt(curve.c[i][1]);
      points.push_back(TThickPoint((current + corner) * 0.5, 0));
      points.push_back(TThickPoint(corner, 0));
      points.push_back(TThickPoint((corner + end) * 0.5, 0));
      points.push_back(TThickPoint(end, 0));
    } else {
      addCubic(points, current, pt(curve.c[i][0]), pt(curve.c[i][1]), end);
    }
    current = end;
  }
  // Closed exactly, whatever rounding did.
  points.back() = points.front();
  return points;
}

// Filled shapes of style over the mask: each outer edge starts a fill, the
// edges of its holes join it.
void traceOutlines(const Mask &mask, int style, const Tracer &tracer,
                   std::vector<std::unique_ptr<TStroke>> &out) {
  // Traced at twice the size: lines one pixel wide keep their length and
  // small shapes their corners.
  const int Up       = 2;
  const cv::Mat1b &m = mask.m;
  const int cols = m.cols * Up, rows = m.rows * Up;
  const int bits     = int(sizeof(potrace_word) * 8);
  const int dy       = (cols + bits - 1) / bits;
  std::vector<potrace_word> words(size_t(dy) * size_t(rows), 0);
  for (int r = 0; r < rows; ++r) {
    const uchar *p     = m.ptr<uchar>(r / Up);
    potrace_word *line = &words[size_t(r) * size_t(dy)];
    for (int c = 0; c < cols; ++c)
      if (p[c / Up]) line[c / bits] |= potrace_word(1) << (bits - 1 - c % bits);
  }
  potrace_bitmap_t bitmap;
  bitmap.w   = cols;
  bitmap.h   = rows;
  bitmap.dy  = dy;
  bitmap.map = words.data();
  std::unique_ptr<potrace_param_t, void (*)(potrace_param_t *)> param(potrace_param_default(),
                                                                      potrace_param_free);
  if (!param) return;
  param->turdsize     = 0;
  param->alphamax     = tracer.settings.alphamax;
  param->opticurve    = tracer.settings.opticurve ? 1 : 0;
  param->opttolerance = tracer.settings.opttolerance;
  std::unique_ptr<potrace_state_t, void (*)(potrace_state_t *)> state(
      potrace_trace(param.get(), &bitmap), potrace_state_free);
  if (!state || state->status != POTRACE_STATUS_OK) return;

  auto add = [&](const potrace_path_t *path, bool outer) {
    std::vector<TThickPoint> points = loopOf(path->curve, Up, mask.x0, mask.y0);
    if (points.size() < 3) return;
    // Smoothing cuts into every bulge of the pixels' outline: the loop is
    // moved out (or in) along its normals until it holds the pixels' area.
    const double pixelArea = double(path->area) / (Up * Up);
    for (int round = 0; round < 2; ++round) {
      const double area = std::abs(curveArea(points)), length = polygonLength(points);
      if (length <= 0 || area <= 0) break;
      offsetLoop(points, (pixelArea - area) / length);
    }
    // Outer edges counter-clockwise and holes clockwise (y up), or all
    // clockwise when boundaries are aligned.
    const bool clockwise = tracer.align || !outer;
    if ((signedArea(points) < 0) != clockwise) std::reverse(points.begin(), points.end());
    for (TThickPoint &p : points) p = TThickPoint(tracer.affine * TPointD(p), 0);
    auto stroke = std::make_unique<TStroke>(points);
    stroke->setStyle(style);
    stroke->setFillStyle(style);
    stroke->setJoinsFillBefore(!outer);
    out.push_back(std::move(stroke));
  };
  for (const potrace_path_t *path = state->plist; path; path = path->next) {
    if (path->sign != '+') continue;
    add(path, true);
    for (const potrace_path_t *hole = path->childlist; hole; hole = hole->sibling)
      add(hole, false);
  }
}

// ---- Centerlines ----------------------------------------------------------

// Zhang and Suen's two sub-iterations as tables over the eight neighbours:
// bit 0 north, then clockwise to bit 7 north-west.
struct ThinningTables {
  bool remove[2][256];
  bool redundant[256];
  int branches[256];

  ThinningTables() {
    for (int code = 0; code < 256; ++code) {
      auto n        = [code](int i) { return (code >> (i & 7)) & 1; };
      int count     = 0, rises = 0;
      for (int i = 0; i < 8; ++i) count += n(i), rises += !n(i) && n(i + 1);
      const bool base = count >= 2 && count <= 6 && rises == 1;
      remove[0][code] = base && !(n(0) && n(2) && n(4)) && !(n(2) && n(4) && n(6));
      remove[1][code] = base && !(n(0) && n(2) && n(6)) && !(n(0) && n(4) && n(6));
      // Groups of neighbours that touch each other without the centre:
      // ring neighbours touch, and so do two sides around a corner.
      int parent[8];
      for (int i = 0; i < 8; ++i) parent[i] = i;
      std::function<int(int)> find = [&](int i) { return parent[i] == i ? i : parent[i] = find(parent[i]); };
      for (int i = 0; i < 8; ++i) {
        if (!n(i)) continue;
        if (n(i + 1)) parent[find(i)] = find((i + 1) & 7);
        if (i % 2 == 0 && n(i + 2)) parent[find(i)] = find((i + 2) & 7);
      }
      int groups = 0;
      for (int i = 0; i < 8; ++i)
        if (n(i) && find(i) == i) ++groups;
      branches[code]  = groups;
      redundant[code] = count >= 2 && groups == 1;
    }
  }
};

const ThinningTables &thinningTables() {
  static const ThinningTables tables;
  return tables;
}

// The mask (0 or 1, empty border) thinned in place to lines one pixel wide
// that keep its connections; returns the pixels left.
std::vector<int> thin(cv::Mat1b &m) {
  const ThinningTables &tables = thinningTables();
  const int w                  = m.cols;
  uchar *d                     = m.ptr<uchar>(0);
  const int offsets[8]         = {-w, -w + 1, 1, w + 1, w, w - 1, -1, -w - 1};
  auto code                    = [&](int p) {
    int c = 0;
    for (int i = 0; i < 8; ++i) c |= (d[p + offsets[i]] ? 1 : 0) << i;
    return c;
  };
  std::vector<int> candidates, removed, next;
  std::vector<int> mark(m.total(), 0);
  int stamp = 0;
  for (int r = 1; r + 1 < m.rows; ++r)
    for (int c = 1; c + 1 < w; ++c) {
      const int p = r * w + c;
      if (d[p] && code(p) != 255) candidates.push_back(p);
    }
  // Only pixels on the edge can go, and a pixel joins the edge when a
  // neighbour goes.
  bool changed = true;
  while (changed) {
    changed = false;
    for (int pass = 0; pass < 2; ++pass) {
      removed.clear();
      for (int p : candidates)
        if (d[p] && tables.remove[pass][code(p)]) removed.push_back(p);
      if (removed.empty()) continue;
      changed = true;
      for (int p : removed) d[p] = 0;
      ++stamp;
      next.clear();
      for (int p : candidates)
        if (d[p] && mark[size_t(p)] != stamp) mark[size_t(p)] = stamp, next.push_back(p);
      for (int p : removed)
        for (int i = 0; i < 8; ++i) {
          const int q = p + offsets[i];
          if (d[q] && mark[size_t(q)] != stamp) mark[size_t(q)] = stamp, next.push_back(q);
        }
      candidates.swap(next);
    }
  }
  // Steps of a staircase whose neighbours touch without them.
  std::sort(candidates.begin(), candidates.end());
  std::vector<int> left;
  for (int p : candidates) {
    if (!d[p]) continue;
    if (tables.redundant[code(p)])
      d[p] = 0;
    else
      left.push_back(p);
  }
  return left;
}

struct Edge {
  std::vector<int> pixels;
  int from = -1, to = -1;  // nodes; -1: none
  bool closed = false, alive = true;
};

// Walks the skeleton into edges between nodes (ends and junctions), drops
// short spurs and joins the edges at junctions left with two.
std::vector<Edge> walkSkeleton(const cv::Mat1b &m, const std::vector<int> &pixels,
                               const cv::Mat1f &distance, std::vector<TPointD> &nodeCentres) {
  const ThinningTables &tables = thinningTables();
  const int w                  = m.cols;
  const uchar *d               = m.ptr<uchar>(0);
  const int offsets[8]         = {-w, -w + 1, 1, w + 1, w, w - 1, -1, -w - 1};
  auto code                    = [&](int p) {
    int c = 0;
    for (int i = 0; i < 8; ++i) c |= (d[p + offsets[i]] ? 1 : 0) << i;
    return c;
  };
  std::unordered_map<int, int> node;  // pixel -> node
  std::vector<std::vector<int>> nodePixels;
  std::vector<char> isJunction;
  for (int p : pixels) {
    if (node.count(p)) continue;
    const int b = tables.branches[code(p)];
    if (b == 2) continue;
    const int id = int(nodePixels.size());
    nodePixels.push_back({p});
    isJunction.push_back(b >= 3);
    node[p] = id;
    if (b < 3) continue;
    // Touching junction pixels make one junction.
    for (size_t k = 0; k < nodePixels.back().size(); ++k) {
      const int q = nodePixels.back()[k];
      for (int i = 0; i < 8; ++i) {
        const int r = q + offsets[i];
        if (!d[r] || node.count(r) || tables.branches[code(r)] < 3) continue;
        node[r] = id;
        nodePixels.back().push_back(r);
      }
    }
  }
  nodeCentres.clear();
  for (const std::vector<int> &ps : nodePixels) {
    TPointD c;
    for (int p : ps) c += TPointD(p % w, p / w);
    nodeCentres.push_back(c * (1.0 / ps.size()));
  }
  auto nodeOf = [&](int p) {
    auto it = node.find(p);
    return it == node.end() ? -1 : it->second;
  };

  std::vector<char> visited(m.total(), 0);
  std::vector<Edge> edges;
  std::set<std::pair<int, int>> direct;
  auto step = [&](int from, int prev, int startNode, size_t length, bool nodes) {
    // Sides before corners, so that staircases are walked step by step.
    for (int pass = 0; pass < 2; ++pass)
      for (int i = pass; i < 8; i += 2) {
        const int r = from + offsets[i];
        if (!d[r] || r == prev) continue;
        const int n = nodeOf(r);
        if (nodes) {
          if (n >= 0 && !(n == startNode && length < 4)) return r;
        } else if (n < 0 && !visited[size_t(r)]) {
          return r;
        }
      }
    return -1;
  };
  auto walk = [&](int start, int first, int startNode) {
    Edge e;
    e.from   = startNode;
    e.pixels = {start, first};
    visited[size_t(first)] = 1;
    int prev = start, cur = first;
    while (true) {
      int r = step(cur, prev, startNode, e.pixels.size(), true);
      if (r >= 0) {
        e.pixels.push_back(r);
        e.to = nodeOf(r);
        break;
      }
      r = step(cur, prev, startNode, e.pixels.size(), false);
      if (r < 0) break;
      visited[size_t(r)] = 1;
      e.pixels.push_back(r);
      prev = cur, cur = r;
    }
    return e;
  };
  for (size_t n = 0; n < nodePixels.size(); ++n)
    for (int p : nodePixels[n])
      for (int i = 0; i < 8; ++i) {
        const int q = p + offsets[i];
        if (!d[q]) continue;
        const int other = nodeOf(q);
        if (other >= 0) {
          if (other != int(n) && direct.insert({std::min(int(n), other), std::max(int(n), other)}).second) {
            Edge e;
            e.pixels = {p, q};
            e.from = int(n), e.to = other;
            edges.push_back(e);
          }
        } else if (!visited[size_t(q)]) {
          edges.push_back(walk(p, q, int(n)));
        }
      }
  // Loops without ends or junctions.
  for (int p : pixels) {
    if (visited[size_t(p)] || nodeOf(p) >= 0) continue;
    visited[size_t(p)] = 1;
    Edge e = walk(p, p, -1);
    e.pixels.erase(e.pixels.begin());
    e.closed = true;
    edges.push_back(e);
  }
  // Isolated pixels: dots.
  for (size_t n = 0; n < nodePixels.size(); ++n)
    if (!isJunction[n] && nodePixels[n].size() == 1 && tables.branches[code(nodePixels[n][0])] == 0) {
      Edge e;
      e.pixels = {nodePixels[n][0]};
      e.from = e.to = int(n);
      edges.push_back(e);
    }

  // Spurs: short edges from a junction to a free end, shorter than the ink
  // around the junction is wide.
  std::vector<std::vector<int>> ends(nodePixels.size());
  auto countEnds = [&]() {
    for (auto &list : ends) list.clear();
    for (size_t i = 0; i < edges.size(); ++i) {
      if (!edges[i].alive || edges[i].closed) continue;
      if (edges[i].from >= 0) ends[size_t(edges[i].from)].push_back(int(i));
      if (edges[i].to >= 0) ends[size_t(edges[i].to)].push_back(int(i));
    }
  };
  countEnds();
  auto widthAt = [&](int n) {
    float best = 0;
    for (int p : nodePixels[size_t(n)]) best = std::max(best, distance(p / w, p % w));
    return double(best);
  };
  // The longest spur dropped at each junction, from the junction out: where
  // two lines meet at a sharp corner, it points into the corner.
  std::vector<std::vector<int>> spurs(nodePixels.size());
  auto freeEnd = [&](int n) {
    return n < 0 || (!isJunction[size_t(n)] && ends[size_t(n)].size() == 1);
  };
  for (Edge &e : edges) {
    if (!e.alive || e.closed || e.pixels.size() < 2) continue;
    // A few pixels that leave a junction and come back to it.
    if (e.from >= 0 && e.from == e.to && isJunction[size_t(e.from)] &&
        double(e.pixels.size()) <= 2 * widthAt(e.from) + 4) {
      e.alive    = false;
      auto &list = ends[size_t(e.from)];
      list.erase(std::remove(list.begin(), list.end(), int(&e - &edges[0])), list.end());
      continue;
    }
    const bool aEnd = freeEnd(e.from), bEnd = freeEnd(e.to);
    if (aEnd == bEnd) continue;
    const int junction = aEnd ? e.to : e.from;
    if (ends[size_t(junction)].size() < 3) continue;
    if (double(e.pixels.size()) <= std::max(3.0, 1.5 * widthAt(junction) + 1)) {
      e.alive = false;
      std::vector<int> spur = e.pixels;
      if (aEnd) std::reverse(spur.begin(), spur.end());
      if (spur.size() > spurs[size_t(junction)].size()) spurs[size_t(junction)] = spur;
      auto &list = ends[size_t(junction)];
      list.erase(std::find(list.begin(), list.end(), int(&e - &edges[0])));
    }
  }
  countEnds();
  // Junctions left with two edges join them.
  for (size_t n = 0; n < ends.size(); ++n) {
    if (!isJunction[n] || ends[n].size() != 2) continue;
    const int i = ends[n][0], j = ends[n][1];
    ends[n].clear();
    if (i == j) {
      edges[size_t(i)].closed = true;
      continue;
    }
    Edge &a = edges[size_t(i)], &b = edges[size_t(j)];
    if (a.to != int(n)) {
      std::reverse(a.pixels.begin(), a.pixels.end());
      std::swap(a.from, a.to);
    }
    if (b.from != int(n)) {
      std::reverse(b.pixels.begin(), b.pixels.end());
      std::swap(b.from, b.to);
    }
    const std::vector<int> &spur = spurs[n];
    if (spur.size() >= 2 && a.pixels.size() >= 3 && b.pixels.size() >= 3) {
      // A sharp corner: the lines are led on to where the middle of the ink
      // turns, the spur's tip less the lines' half width, instead of
      // cutting across at the junction.
      auto at = [w](int p) { return TPointD(p % w, p / w); };
      const int probe  = a.pixels[a.pixels.size() - 1 - std::min<size_t>(a.pixels.size() - 1, 10)];
      const double half = std::max(0.5, double(distance(probe / w, probe % w)) - 0.5);
      const int k = std::max(0, int(spur.size()) - 1 - int(std::lround(half)));
      const int corner = spur[size_t(k)];
      const double reach = norm(at(corner) - at(spur[0]));
      while (a.pixels.size() > 2 && norm(at(a.pixels.back()) - at(spur[0])) < reach)
        a.pixels.pop_back();
      size_t skip = 0;
      while (b.pixels.size() - skip > 2 && norm(at(b.pixels[skip]) - at(spur[0])) < reach) ++skip;
      a.pixels.push_back(corner);
      a.pixels.insert(a.pixels.end(), b.pixels.begin() + long(skip), b.pixels.end());
    } else {
      a.pixels.insert(a.pixels.end(), b.pixels.begin(), b.pixels.end());
    }
    a.to    = b.to;
    b.alive = false;
    if (a.to >= 0) {
      auto &list = ends[size_t(a.to)];
      auto it    = std::find(list.begin(), list.end(), j);
      if (it != list.end()) *it = i;
    }
  }
  std::vector<Edge> alive;
  for (Edge &e : edges)
    if (e.alive) alive.push_back(std::move(e));
  return alive;
}

// A sample of a centre line: where it runs and how far the ink reaches
// either side.
struct Sample {
  TPointD p;
  double half;
};

// Quadratic pieces through the samples first to last, each straying at most
// tolerance from them; appends (control, end) pairs.
void fitPieces(const std::vector<Sample> &s, size_t first, size_t last, double tolerance,
               std::vector<TThickPoint> &out, int depth = 0) {
  const TPointD p0 = s[first].p, p2 = s[last].p;
  // Parameters by length along the samples.
  std::vector<double> t(last - first + 1, 0.0);
  for (size_t k = first + 1; k <= last; ++k)
    t[k - first] = t[k - first - 1] + norm(s[k].p - s[k - 1].p);
  const double total = t.back();
  TPointD p1         = (p0 + p2) * 0.5;
  double h1          = 0.5 * (s[first].half + s[last].half);
  if (total > 0 && last > first + 1) {
    TPointD num;
    double den = 0, hnum = 0;
    for (size_t k = first + 1; k < last; ++k) {
      const double u = t[k - first] / total, a = (1 - u) * (1 - u), b = 2 * u * (1 - u),
                   c = u * u;
      num += (s[k].p - p0 * a - p2 * c) * b;
      hnum += (s[k].half - s[first].half * a - s[last].half * c) * b;
      den += b * b;
    }
    if (den > 1e-9) p1 = num * (1.0 / den), h1 = hnum / den;
  }
  double worst = 0;
  size_t at    = first;
  for (size_t k = first + 1; k < last; ++k) {
    const double u = total > 0 ? t[k - first] / total : 0.5, a = (1 - u) * (1 - u),
                 b = 2 * u * (1 - u), c = u * u;
    const double e = norm(p0 * a + p1 * b + p2 * c - s[k].p);
    if (e > worst) worst = e, at = k;
  }
  if (worst > tolerance && last > first + 2 && depth < 40) {
    at = std::max(first + 1, std::min(at, last - 1));
    fitPieces(s, first, at, tolerance, out, depth + 1);
    fitPieces(s, at, last, tolerance, out, depth + 1);
    return;
  }
  // The middle thickness stays within what the samples hold, so that no
  // stroke grows wider than its ink (or the widest line allowed).
  double thickest = 0;
  for (size_t k = first; k <= last; ++k) thickest = std::max(thickest, s[k].half);
  out.push_back(TThickPoint(p1, std::max(0.0, std::min(h1, thickest))));
  out.push_back(TThickPoint(p2, s[last].half));
}

// Strokes along the skeleton of the mask, as thick as the ink is wide.
void traceCenterlines(Mask &mask, int style, const Settings &settings,
                      const VectorizerConfiguration &config,
                      std::vector<std::unique_ptr<TStroke>> &out,
                      const std::atomic<bool> &canceled) {
  cv::Mat1f distance;
  cv::distanceTransform(mask.m, distance, cv::DIST_L2, cv::DIST_MASK_PRECISE);
  cv::Mat1b skeleton = mask.m / 255;
  const std::vector<int> pixels = thin(skeleton);
  if (canceled) return;
  std::vector<TPointD> nodeCentres;
  const std::vector<Edge> edges = walkSkeleton(skeleton, pixels, distance, nodeCentres);
  const int w = skeleton.cols;
  auto halfWidth = [&](int p) {
    double half = std::max(0.5, double(distance(p / w, p % w)) - 0.5) * settings.thicknessRatio;
    if (settings.maxHalfWidth > 0) half = std::min(half, settings.maxHalfWidth);
    return half;
  };
  const bool align = config.m_alignBoundaryStrokesDirection;
  // Where two or more strokes meet, none of them is extended.
  std::vector<int> meeting(nodeCentres.size(), 0);
  for (const Edge &e : edges)
    if (!e.closed) {
      if (e.from >= 0) ++meeting[size_t(e.from)];
      if (e.to >= 0) ++meeting[size_t(e.to)];
    }
  auto isJunctionEnd = [&](int n) { return meeting[size_t(n)] >= 2; };
  for (const Edge &e : edges) {
    if (canceled) return;
    std::vector<Sample> samples;
    for (int p : e.pixels) {
      const Sample s{TPointD(p % w + 0.5, p / w + 0.5), halfWidth(p)};
      if (samples.empty() || norm(samples.back().p - s.p) > 1e-9) samples.push_back(s);
    }
    // Ends at junctions go to the junction's middle, so that the strokes meet.
    if (!e.closed && samples.size() > 1) {
      if (e.from >= 0) samples.front().p = nodeCentres[size_t(e.from)] + TPointD(0.5, 0.5);
      if (e.to >= 0) samples.back().p = nodeCentres[size_t(e.to)] + TPointD(0.5, 0.5);
    }
    // Thinning wears lines away at their free ends: they go on, along their
    // last direction, to half their width short of where the ink stops.
    if (!e.closed && samples.size() > 2) {
      auto extend = [&](Sample &end, const Sample &before) {
        TPointD u = end.p - before.p;
        if (norm(u) <= 0) return;
        u = u * (1.0 / norm(u));
        double reach = 0;
        for (double t = 0.5; t < 4 * end.half + 8; t += 0.5) {
          const TPointD q = end.p + u * t;
          const int c = int(std::floor(q.x)), r = int(std::floor(q.y));
          if (c < 0 || r < 0 || c >= mask.m.cols || r >= mask.m.rows || !mask.m(r, c)) break;
          reach = t;
        }
        end.p = end.p + u * std::max(0.0, reach + 0.5 - end.half);
      };
      const size_t back = std::min<size_t>(3, samples.size() - 1);
      if (e.from < 0 || !isJunctionEnd(e.from)) extend(samples.front(), samples[back]);
      if (e.to < 0 || !isJunctionEnd(e.to))
        extend(samples.back(), samples[samples.size() - 1 - back]);
    }
    if (e.closed && samples.size() > 2) samples.push_back(samples.front());
    // The pixel steps smoothed out, the ends kept.
    std::vector<Sample> smooth = samples;
    const int n = int(samples.size());
    for (int k = 1; k + 1 < n; ++k) {
      TPointD sum;
      double half = 0;
      int count   = 0;
      for (int j = k - 2; j <= k + 2; ++j) {
        int i = j;
        if (e.closed)
          i = ((j % (n - 1)) + (n - 1)) % (n - 1);
        else if (j < 0 || j >= n)
          continue;
        sum += samples[size_t(i)].p, half += samples[size_t(i)].half, ++count;
      }
      smooth[size_t(k)] = Sample{sum * (1.0 / count), half / count};
    }
    std::vector<TThickPoint> points{TThickPoint(smooth.front().p, smooth.front().half)};
    if (smooth.size() == 1)
      points.push_back(points.front()), points.push_back(points.front());
    else
      fitPieces(smooth, 0, smooth.size() - 1, settings.tolerance, points);
    if (e.closed && align) {
      std::vector<TThickPoint> flat = points;
      if (signedArea(flat) > 0) std::reverse(points.begin(), points.end());
    }
    for (TThickPoint &p : points)
      p = TThickPoint(config.m_affine * TPointD(p.x + mask.x0, p.y + mask.y0),
                      p.thick * config.m_thickScale);
    auto stroke = std::make_unique<TStroke>(points);
    stroke->setStyle(style);
    out.push_back(std::move(stroke));
  }
}

// ---- Reading the image ----------------------------------------------------

// Ink of colour-mapped pixels whose tone is below threshold.
void inkOf(const TRasterCM32P &ras, int threshold, StyleMap &map) {
  map.init(ras->getLx(), ras->getLy());
  for (int y = 0; y < map.ly; ++y) {
    const TPixelCM32 *row = ras->pixels(y);
    for (int x = 0; x < map.lx; ++x)
      if (row[x].getTone() < threshold && row[x].getInk() > 0) map.set(x, y, row[x].getInk());
  }
}

void paintOf(const TRasterCM32P &ras, StyleMap &map) {
  map.init(ras->getLx(), ras->getLy());
  for (int y = 0; y < map.ly; ++y) {
    const TPixelCM32 *row = ras->pixels(y);
    for (int x = 0; x < map.lx; ++x)
      if (row[x].getPaint() > 0) map.set(x, y, row[x].getPaint());
  }
}

// Dark opaque pixels of a full-colour picture, or with naa any clearly
// coloured one too, as style 1.
void inkOf(const TRaster32P &ras, int threshold, bool naa, StyleMap &map) {
  map.init(ras->getLx(), ras->getLy());
  for (int y = 0; y < map.ly; ++y) {
    const TPixel32 *row = ras->pixels(y);
    for (int x = 0; x < map.lx; ++x) {
      const TPixel32 &p = row[x];
      if (p.m < 128) continue;
      const int hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
      if (hi * 255 < threshold * p.m || (naa && (hi - lo) * 255 >= 64 * p.m)) map.set(x, y, 1);
    }
  }
}

int colourDistance(const TPixel32 &a, const TPixel32 &b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// The opaque pixels of a full-colour picture in at most maxColors colours,
// those near the transparent colour left out; styles number the colours
// from 1 in the order of colours.
void coloursOf(const TRaster32P &ras, const Settings &settings, StyleMap &map,
               std::vector<TPixel32> &colours) {
  map.init(ras->getLx(), ras->getLy());
  const int nearTransparent = 24;
  auto key = [](const TPixel32 &p) { return (quint32(p.r) << 16) | (quint32(p.g) << 8) | p.b; };
  auto traced = [&](const TPixel32 &p) {
    return p.m >= 128 && colourDistance(p, settings.transparent) > nearTransparent;
  };
  std::unordered_map<quint32, int> distinct;
  bool many = false;
  for (int y = 0; y < map.ly && !many; ++y)
    for (int x = 0; x < map.lx; ++x) {
      const TPixel32 &p = ras->pixels(y)[x];
      if (!traced(p)) continue;
      if (distinct.emplace(key(p), int(distinct.size())).second &&
          int(distinct.size()) > settings.maxColors) {
        many = true;
        break;
      }
    }
  std::unordered_map<quint32, int> classOf;
  if (!many) {
    colours.assign(distinct.size(), TPixel32());
    for (const auto &d : distinct) {
      colours[size_t(d.second)] = TPixel32((d.first >> 16) & 255, (d.first >> 8) & 255, d.first & 255);
      classOf[d.first] = d.second;
    }
  } else {
    // k-means over a sample of the pixels, started from classes by
    // brightness, so that the same picture always gives the same colours.
    std::vector<cv::Vec3f> sample;
    const size_t total = size_t(map.lx) * size_t(map.ly);
    const size_t stride = std::max<size_t>(1, total / 20000);
    for (size_t i = 0; i < total; i += stride) {
      const TPixel32 &p = ras->pixels(int(i / map.lx))[i % map.lx];
      if (traced(p)) sample.push_back(cv::Vec3f(p.r, p.g, p.b));
    }
    const int k = std::min<int>(settings.maxColors, int(sample.size()));
    if (k <= 0) return;
    std::vector<int> order(sample.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    auto bright = [&](int i) { return sample[size_t(i)][0] + sample[size_t(i)][1] + sample[size_t(i)][2]; };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return bright(a) < bright(b); });
    cv::Mat labels(int(sample.size()), 1, CV_32S);
    for (size_t r = 0; r < order.size(); ++r) labels.at<int>(order[r]) = int(r * size_t(k) / order.size());
    cv::Mat data(int(sample.size()), 3, CV_32F, sample.data());
    cv::Mat centres;
    cv::kmeans(data, k, labels, cv::TermCriteria(cv::TermCriteria::EPS + cv::TermCriteria::COUNT, 10, 1.0),
               1, cv::KMEANS_USE_INITIAL_LABELS, centres);
    for (int i = 0; i < centres.rows; ++i)
      colours.push_back(TPixel32(cv::saturate_cast<uchar>(centres.at<float>(i, 0)),
                                 cv::saturate_cast<uchar>(centres.at<float>(i, 1)),
                                 cv::saturate_cast<uchar>(centres.at<float>(i, 2))));
  }
  for (int y = 0; y < map.ly; ++y)
    for (int x = 0; x < map.lx; ++x) {
      const TPixel32 &p = ras->pixels(y)[x];
      if (!traced(p)) continue;
      auto it = classOf.find(key(p));
      if (it == classOf.end()) {
        int best = 0, bestDistance = INT_MAX;
        for (size_t c = 0; c < colours.size(); ++c) {
          const int dr = p.r - colours[c].r, dg = p.g - colours[c].g, db = p.b - colours[c].b;
          const int dist = dr * dr + dg * dg + db * db;
          if (dist < bestDistance) bestDistance = dist, best = int(c);
        }
        it = classOf.emplace(key(p), best).first;
      }
      if (colourDistance(colours[size_t(it->second)], settings.transparent) > nearTransparent)
        map.set(x, y, it->second + 1);
    }
}

TVectorImageP traceImage(const TImageP &image, const VectorizerConfiguration &configuration,
                         TPalette *palette, const std::atomic<bool> &canceled,
                         const std::function<void(int, int)> &partialDone) {
  const TKravoImageP cm = image;
  const TRasterImageP ri = image;
  if (!cm && !ri) return TVectorImageP();
  TVectorImageP result(new TVectorImage);
  result->setPalette(palette);
  const TRasterCM32P cmRaster = cm ? cm->getRaster() : TRasterCM32P();
  const TRaster32P fullRaster = ri ? TRaster32P(ri->getRaster()) : TRaster32P();
  if (!cmRaster && !fullRaster) return result;
  const Settings settings = settingsOf(configuration);
  const bool outline      = configuration.m_outline;
  const Tracer tracer{settings, configuration.m_affine, configuration.m_alignBoundaryStrokesDirection};

  // Filled areas first (paint under ink, large colours under small ones),
  // then the lines.
  struct Layer {
    StyleMap map;
    bool filled;
    std::vector<int> order;
  };
  std::vector<Layer> layers;
  std::vector<TPixel32> colours;
  if (cmRaster) {
    if (!configuration.m_leaveUnpainted) {
      layers.push_back(Layer{StyleMap(), true, {}});
      paintOf(cmRaster, layers.back().map);
    }
    layers.push_back(Layer{StyleMap(), outline, {}});
    inkOf(cmRaster, outline ? settings.toneTol : configuration.m_threshold, layers.back().map);
  } else if (outline) {
    layers.push_back(Layer{StyleMap(), true, {}});
    coloursOf(fullRaster, settings, layers.back().map, colours);
  } else {
    layers.push_back(Layer{StyleMap(), false, {}});
    inkOf(fullRaster, configuration.m_threshold, settings.naa, layers.back().map);
  }
  int total = 0;
  for (Layer &layer : layers) {
    for (const auto &box : layer.map.boxes) layer.order.push_back(box.first);
    if (!colours.empty()) {
      std::vector<long long> area(colours.size() + 1, 0);
      for (int s : layer.map.style) ++area[size_t(s)];
      std::stable_sort(layer.order.begin(), layer.order.end(),
                       [&](int a, int b) { return area[size_t(a)] > area[size_t(b)]; });
    }
    total += int(layer.order.size());
  }

  std::vector<std::unique_ptr<TStroke>> strokes;
  int done = 0;
  for (const Layer &layer : layers)
    for (int style : layer.order) {
      if (canceled) break;
      Mask mask = maskOf(layer.map, style, layer.map.boxes.at(style));
      despeckle(mask.m, settings.despeckling);
      if (!isEmpty(mask.m)) {
        int styleId = style;
        if (!colours.empty())
          styleId = palette ? palette->addStyle(colours[size_t(style - 1)]) : style;
        if (layer.filled)
          traceOutlines(mask, styleId, tracer, strokes);
        else
          traceCenterlines(mask, styleId, settings, configuration, strokes, canceled);
      }
      partialDone(++done, total);
    }
  if (!outline && settings.makeFrame && !canceled) {
    const double lx = cmRaster ? cmRaster->getLx() : fullRaster->getLx();
    const double ly = cmRaster ? cmRaster->getLy() : fullRaster->getLy();
    const TPointD corners[4] = {TPointD(0, 0), TPointD(0, ly), TPointD(lx, ly), TPointD(lx, 0)};
    std::vector<TThickPoint> points;
    for (int k = 0; k < 4; ++k) {
      const TPointD a = configuration.m_affine * corners[k];
      const TPointD b = configuration.m_affine * corners[(k + 1) % 4];
      points.push_back(TThickPoint(a, 0.5 * configuration.m_thickScale));
      points.push_back(TThickPoint((a + b) * 0.5, 0.5 * configuration.m_thickScale));
    }
    points.push_back(points.front());
    auto frame = std::make_unique<TStroke>(points);
    frame->setStyle(1);
    strokes.push_back(std::move(frame));
  }
  for (auto &stroke : strokes) result->addStroke(stroke.release());
  return result;
}

// Installed as the module loads (or as a program that links this folder starts).
const struct TracingEngineInstaller {
  TracingEngineInstaller() { VectorizerCore::installEngine(traceImage); }
} tracingEngineInstaller;

}  // namespace
