// The tracing engine of VectorizerCore, with OpenCV for the pixel work and
// potrace for outlines. It comes with the vectorizer module, loaded the first
// time a drawing is converted to strokes.
#include "vectorizercore.h"

#include "tcores.h"
#include "tpalette.h"
#include "tstroke.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <potracelib.h>


#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>

namespace {

// A style (ink, paint or colour) per pixel, 0 for none.
struct StyleMap {
  int lx = 0, ly = 0;
  std::vector<int> style;

  void init(int w, int h) {
    lx = w, ly = h;
    style.assign(size_t(w) * size_t(h), 0);
  }
  void set(int x, int y, int s) { style[size_t(y) * size_t(lx) + size_t(x)] = s; }
};

// ---- Work on every core -----------------------------------------------------

int threadCount() { return TCores::usableCount(); }

// Threads that stay for the session, for work split finely (a pass over
// rows of pixels), which starting threads each time would cost more than it
// gains. One piece of work at a time: a caller that finds them busy, and a
// child process forked from this one, where they do not run, works alone.
class Pool {
public:
  static Pool &instance() {
    static Pool pool;
    return pool;
  }

  // Runs work(i) for every i below count on the pool and this thread. The
  // first exception thrown stops the others and is thrown again here.
  void run(size_t count, const std::function<void(size_t)> &work) {
    // Work the pool runs that asks for the pool again runs alone.
    std::unique_lock<std::mutex> busy(m_busy, std::defer_lock);
    if (t_working || m_threads.empty() || getpid() != m_pid || count < 2 || !busy.try_lock()) {
      for (size_t i = 0; i < count; ++i) work(i);
      return;
    }
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_work    = &work;
      m_count   = count;
      m_next    = 0;
      m_error   = nullptr;
      m_failed  = false;
      m_running = m_threads.size();
      ++m_generation;
    }
    m_start.notify_all();
    take();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_finished.wait(lock, [this] { return m_running == 0; });
    m_work = nullptr;
    if (m_error) std::rethrow_exception(m_error);
  }

  ~Pool() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_stop = true;
    }
    m_start.notify_all();
    for (std::thread &thread : m_threads) thread.join();
  }

private:
  Pool() : m_pid(getpid()) {
    for (int t = 1; t < threadCount(); ++t) m_threads.emplace_back([this] { serve(); });
  }

  void take() {
    t_working = true;
    for (size_t i; !m_failed && (i = m_next++) < m_count;) try {
        (*m_work)(i);
      } catch (...) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_error) m_error = std::current_exception();
        m_failed = true;
      }
    t_working = false;
  }

  void serve() {
    size_t seen = 0;
    while (true) {
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_start.wait(lock, [&] { return m_stop || m_generation != seen; });
        if (m_stop) return;
        seen = m_generation;
      }
      take();
      std::lock_guard<std::mutex> lock(m_mutex);
      if (--m_running == 0) m_finished.notify_one();
    }
  }

  static thread_local bool t_working;
  const pid_t m_pid;
  std::vector<std::thread> m_threads;
  std::mutex m_busy;  // held by the caller whose work runs
  std::mutex m_mutex;
  std::condition_variable m_start, m_finished;
  const std::function<void(size_t)> *m_work = nullptr;
  size_t m_count = 0, m_running = 0, m_generation = 0;
  std::atomic<size_t> m_next{0};
  std::atomic<bool> m_failed{false};
  std::exception_ptr m_error;
  bool m_stop = false;
};

thread_local bool Pool::t_working = false;

void parallelFor(size_t count, const std::function<void(size_t)> &work) {
  Pool::instance().run(count, work);
}

// Rows 0 to rows - 1 in bands, each band by one core: band(first, end).
void parallelRows(int rows, const std::function<void(int, int)> &band) {
  const int Band = 32;
  parallelFor(size_t((rows + Band - 1) / Band), [&](size_t b) {
    const int first = int(b) * Band;
    band(first, std::min(rows, first + Band));
  });
}

// Runs work(i) for every i below count on all cores while this thread
// reports, in order, how many are done: every step while they are few, each
// hundredth of them when many. Stops taking work once canceled is set.
void runReporting(size_t count, const std::function<void(size_t)> &work,
                  const std::atomic<bool> &canceled,
                  const std::function<void(int, int)> &report) {
  const size_t threads = std::min(count, size_t(threadCount()));
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr error;
  std::mutex mutex;
  std::condition_variable changed;
  size_t done = 0, running = threads;
  auto run = [&] {
    for (size_t i; !canceled && !failed && (i = next++) < count;) {
      try {
        work(i);
      } catch (...) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!error) error = std::current_exception();
        failed = true;
      }
      std::lock_guard<std::mutex> lock(mutex);
      ++done;
      changed.notify_one();
    }
    std::lock_guard<std::mutex> lock(mutex);
    --running;
    changed.notify_one();
  };
  std::vector<std::thread> pool;
  for (size_t t = 0; t < threads; ++t) pool.emplace_back(run);
  size_t reported = 0;
  std::unique_lock<std::mutex> lock(mutex);
  while (true) {
    changed.wait(lock, [&] { return done > reported || running == 0; });
    const size_t now = done;
    const bool finished = running == 0;
    lock.unlock();
    for (size_t k = reported + 1; k <= now && !failed; ++k)
      if (k == count || k * 100 / count != (k - 1) * 100 / count) report(int(k), int(count));
    reported = now;
    lock.lock();
    if (finished && done == reported) break;
  }
  lock.unlock();
  for (std::thread &thread : pool) thread.join();
  if (error) std::rethrow_exception(error);
}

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
  double alphamax = 1.0;
  // How far, in pixels, the outline may be smoothed away from the traced
  // pixels, and how far the curves may stray from the smoothed outline.
  double drift        = 0.9;
  double fitTolerance = 0.25;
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
  // Less accuracy (a larger merge tolerance) smooths the outline further
  // from the pixels' steps; less adherence lets fewer curves stray further
  // from it.
  s.drift        = std::max(0.25, std::min(o->m_mergeTol, 3.0));
  s.fitTolerance = 0.05 + s.drift * std::min(1.0, s.drift) * (1 - unit(o->m_adherenceTol));
  s.maxColors    = std::max(1, std::min(o->m_maxColors, 256));
  s.transparent  = o->m_transparentColor;
  s.toneTol      = std::max(0, std::min(o->m_toneTol, 255));
  if (!dynamic_cast<const NewOutlineConfiguration *>(&config)) s.toneTol = config.m_threshold;
  return s;
}

// ---- Patches ----------------------------------------------------------------

// Pixels of one style that touch, diagonally too.
struct Patch {
  int style = 0;
  TRect box;
};

// Every styled pixel's patch in labels (-1 for none); the patches are
// numbered in the order their first pixels come, row by row.
std::vector<Patch> patchesOf(const StyleMap &map, std::vector<int> &labels) {
  const int lx = map.lx, ly = map.ly;
  labels.assign(map.style.size(), -1);
  std::vector<int> parent;
  auto find = [&parent](int a) {
    while (parent[size_t(a)] != a) a = parent[size_t(a)] = parent[size_t(parent[size_t(a)])];
    return a;
  };
  for (int y = 0; y < ly; ++y) {
    const int *row = &map.style[size_t(y) * size_t(lx)];
    const int *up  = y > 0 ? row - lx : nullptr;
    int *label     = &labels[size_t(y) * size_t(lx)];
    const int *upLabel = y > 0 ? label - lx : nullptr;
    for (int x = 0; x < lx; ++x) {
      const int s = row[x];
      if (!s) continue;
      int l = -1;
      auto join = [&](int other) {
        if (l < 0) {
          l = other;
          return;
        }
        const int a = find(l), b = find(other);
        // The older label stays the root: it came first.
        if (a < b) parent[size_t(b)] = a;
        else if (b < a) parent[size_t(a)] = b;
      };
      if (x > 0 && row[x - 1] == s) join(label[x - 1]);
      if (up) {
        if (x > 0 && up[x - 1] == s) join(upLabel[x - 1]);
        if (up[x] == s) join(upLabel[x]);
        if (x + 1 < lx && up[x + 1] == s) join(upLabel[x + 1]);
      }
      if (l < 0) {
        l = int(parent.size());
        parent.push_back(l);
      }
      label[x] = l;
    }
  }
  std::vector<int> number(parent.size(), -1);
  std::vector<Patch> patches;
  for (size_t i = 0; i < parent.size(); ++i) {
    const int root = find(int(i));
    if (number[size_t(root)] < 0) number[size_t(root)] = int(patches.size()), patches.emplace_back();
    number[i] = number[size_t(root)];
  }
  for (int y = 0; y < ly; ++y)
    for (int x = 0; x < lx; ++x) {
      int &l = labels[size_t(y) * size_t(lx) + size_t(x)];
      if (l < 0) continue;
      l           = number[size_t(l)];
      Patch &p    = patches[size_t(l)];
      if (p.style == 0) {
        p.style = map.style[size_t(y) * size_t(lx) + size_t(x)];
        p.box   = TRect(x, y, x, y);
      } else {
        p.box.x0 = std::min(p.box.x0, x), p.box.x1 = std::max(p.box.x1, x);
        p.box.y1 = y;
      }
    }
  return patches;
}

// The pixels of one patch inside its box, with a border of one empty pixel
// all round: mask(r, c) is the raster's pixel (x0 + c, y0 + r).
struct Mask {
  cv::Mat1b m;
  int x0 = 0, y0 = 0;
};

Mask maskOf(const std::vector<int> &labels, int lx, int label, const TRect &box) {
  Mask mask;
  mask.x0 = box.x0 - 1, mask.y0 = box.y0 - 1;
  mask.m  = cv::Mat1b::zeros(box.getLy() + 2, box.getLx() + 2);
  for (int y = box.y0; y <= box.y1; ++y) {
    const int *row = &labels[size_t(y) * size_t(lx)];
    uchar *out     = mask.m.ptr<uchar>(y - mask.y0);
    for (int x = box.x0; x <= box.x1; ++x)
      if (row[x] == label) out[x - mask.x0] = 255;
  }
  return mask;
}

// The mask's paper in 4-connected parts (labels, stats), and what each part
// is: 0 outside the ink, 1 a hole no larger than size either way, 2 a larger
// hole.
enum PaperPart : char { Outside, SmallHole, Hole };
std::vector<char> paperParts(const cv::Mat1b &m, int size, cv::Mat &labels, cv::Mat &stats) {
  cv::Mat centroids;
  const int n = cv::connectedComponentsWithStats(cv::Mat1b(255 - m), labels, stats, centroids, 4,
                                                 CV_32S);
  std::vector<char> part(size_t(n), Outside);
  for (int i = 1; i < n; ++i) {
    const int x = stats.at<int>(i, cv::CC_STAT_LEFT), y = stats.at<int>(i, cv::CC_STAT_TOP);
    const int w = stats.at<int>(i, cv::CC_STAT_WIDTH), h = stats.at<int>(i, cv::CC_STAT_HEIGHT);
    // Paper that reaches the mask's border is outside the ink, not a hole.
    if (x == 0 || y == 0 || x + w == m.cols || y + h == m.rows) continue;
    part[size_t(i)] = w <= size && h <= size ? SmallHole : Hole;
  }
  return part;
}

// Fills the holes of the patch no larger than size pixels either way.
void fillHoles(cv::Mat1b &m, int size) {
  if (size <= 0) return;
  cv::Mat labels, stats;
  const std::vector<char> part = paperParts(m, size, labels, stats);
  if (std::find(part.begin(), part.end(), SmallHole) == part.end()) return;
  for (int r = 0; r < m.rows; ++r) {
    const int *l = labels.ptr<int>(r);
    uchar *p     = m.ptr<uchar>(r);
    for (int c = 0; c < m.cols; ++c)
      if (part[size_t(l[c])] == SmallHole) p[c] = 255;
  }
}

// ---- Outlines -------------------------------------------------------------

struct Tracer {
  const Settings &settings;
  const TAffine &affine;
  bool align;
  // How much looser than the settings' the fit is: a noisy scan's outline
  // is ragged by its noise, which the fit need not follow.
  double looser = 1;
};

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

// A point of a traced outline, and whether the outline keeps a corner there.
struct OutlinePoint {
  TPointD p;
  bool corner;
};

const double OutlineStep = 0.5;
// The points either side of one whose direction is taken: a pixel and a half.
const int TangentSpan = 3;

// The closed outline along one traced path, in raster pixels (the path
// traced at scale times the raster's size), a point every half pixel or so;
// the first point does not come again at the end.
std::vector<OutlinePoint> outlineOf(const potrace_curve_t &curve, int scale, int x0, int y0) {
  std::vector<OutlinePoint> points;
  const int n = curve.n;
  if (n <= 0) return points;
  auto pt = [&](const potrace_dpoint_t &p) {
    return TPointD(p.x / scale + x0, p.y / scale + y0);
  };
  auto line = [&](const TPointD &a, const TPointD &b) {
    const int steps = std::max(1, int(std::ceil(norm(b - a) / OutlineStep)));
    for (int k = 1; k <= steps; ++k) points.push_back({a + (b - a) * (double(k) / steps), false});
  };
  TPointD current = pt(curve.c[n - 1][2]);
  for (int i = 0; i < n; ++i) {
    const TPointD end = pt(curve.c[i][2]);
    if (curve.tag[i] == POTRACE_CORNER) {
      const TPointD corner = pt(curve.c[i][1]);
      line(current, corner);
      points.back().corner = true;
      line(corner, end);
    } else {
      const TPointD a = current, b = pt(curve.c[i][0]), c = pt(curve.c[i][1]), d = end;
      const double length = norm(b - a) + norm(c - b) + norm(d - c);
      const int steps     = std::max(1, int(std::ceil(length / OutlineStep)));
      for (int k = 1; k <= steps; ++k) {
        const double t = double(k) / steps, u = 1 - t;
        points.push_back(
            {a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t), false});
      }
    }
    current = end;
  }
  return points;
}

// Smooths the outline along its length: each point moves to a weighted
// average of the points around it (sigma, in pixels, sets how far around),
// by drift at most. Corners stay, and each side of a corner is smoothed on
// its own.
void smoothOutline(std::vector<OutlinePoint> &loop, double sigma, double drift) {
  const int n     = int(loop.size());
  const int reach = std::min(n / 2, int(std::ceil(2 * sigma / OutlineStep)));
  if (n < 5 || reach < 1) return;
  // A corner of the pixels' steps is none: the outline must still turn by a
  // third of a right angle over twice the length smoothed, and over four
  // pixels at least.
  const int span = std::min(n / 3, std::max(2 * reach, int(std::ceil(4 / OutlineStep))));
  std::vector<char> corner(size_t(n), 0);
  for (int i = 0; i < n; ++i) {
    if (!loop[size_t(i)].corner || span < 1) continue;
    const TPointD u = loop[size_t(i)].p - loop[size_t((i - span + n) % n)].p;
    const TPointD v = loop[size_t((i + span) % n)].p - loop[size_t(i)].p;
    const double lengths = norm(u) * norm(v);
    corner[size_t(i)]    = lengths <= 0 || (u.x * v.x + u.y * v.y) < std::cos(M_PI / 6) * lengths;
  }
  for (int i = 0; i < n; ++i) loop[size_t(i)].corner = corner[size_t(i)];
  // How far, in points, each point lies from the nearest corner.
  std::vector<int> room(size_t(n), reach);
  int last = -1;
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < n; ++i) {
      if (loop[size_t(i)].corner) last = i;
      if (last >= 0) room[size_t(i)] = std::min(room[size_t(i)], (i - last + n) % n);
    }
  last = -1;
  for (int pass = 0; pass < 2; ++pass)
    for (int i = n - 1; i >= 0; --i) {
      if (loop[size_t(i)].corner) last = i;
      if (last >= 0) room[size_t(i)] = std::min(room[size_t(i)], (last - i + n) % n);
    }
  std::vector<double> weight(size_t(reach) + 1);
  const double spread = sigma / OutlineStep;
  for (int j = 0; j <= reach; ++j) weight[size_t(j)] = std::exp(-0.5 * j * j / (spread * spread));
  std::vector<OutlinePoint> smooth(loop);
  for (int i = 0; i < n; ++i) {
    const int r = room[size_t(i)];
    if (r <= 0) continue;
    TPointD sum = loop[size_t(i)].p * weight[0];
    double total = weight[0];
    for (int j = 1; j <= r; ++j) {
      sum += (loop[size_t((i + j) % n)].p + loop[size_t((i - j + n) % n)].p) * weight[size_t(j)];
      total += 2 * weight[size_t(j)];
    }
    TPointD move = sum * (1.0 / total) - loop[size_t(i)].p;
    if (norm(move) > drift) move = move * (drift / norm(move));
    smooth[size_t(i)].p = loop[size_t(i)].p + move;
  }
  loop.swap(smooth);
}

// Quadratic pieces along the points first to last of the loop (indices
// taken round it), leaving first along direction from and reaching last
// along direction to, each within tolerance of the points; appends
// (control, end) pairs.
void fitOutline(const std::vector<OutlinePoint> &loop, int first, int last, TPointD from,
                TPointD to, double tolerance, std::vector<TThickPoint> &out, int depth = 0) {
  const int n = int(loop.size());
  auto at     = [&](int i) { return loop[size_t(((i % n) + n) % n)].p; };
  const int count = last - first;
  const TPointD p0 = at(first), p2 = at(last);
  auto cross       = [](const TPointD &a, const TPointD &b) { return a.x * b.y - a.y * b.x; };
  // Where the two directions meet, when they meet ahead of both ends.
  const TPointD chord = p2 - p0;
  const double chordLength = norm(chord);
  const double det = cross(from, to);
  // Otherwise a straight piece, checked like any other below.
  TPointD control = (p0 + p2) * 0.5;
  if (std::abs(det) > 1e-9) {
    const double a = cross(chord, to) / det, b = cross(from, chord) / det;
    if (a > 0 && b > 0 && a < chordLength && b < chordLength) control = p0 + from * a;
  }
  // The points against the piece, placed by their length along the points.
  std::vector<double> t(size_t(count) + 1, 0.0);
  for (int k = 1; k <= count; ++k) t[size_t(k)] = t[size_t(k - 1)] + norm(at(first + k) - at(first + k - 1));
  const double total = t.back();
  double worst       = 0;
  int worstAt        = first + count / 2;
  for (int k = 1; k < count; ++k) {
    const double u = total > 0 ? t[size_t(k)] / total : 0.5, v = 1 - u;
    const TPointD q = p0 * (v * v) + control * (2 * u * v) + p2 * (u * u);
    const double e  = norm(q - at(first + k));
    if (e > worst) worst = e, worstAt = first + k;
  }
  if (worst > tolerance && count >= 4 && depth < 40) {
    worstAt = std::max(first + 2, std::min(worstAt, last - 2));
    TPointD dir = at(worstAt + TangentSpan) - at(worstAt - TangentSpan);
    if (norm(dir) <= 0) dir = chord;
    dir = dir * (1.0 / norm(dir));
    fitOutline(loop, first, worstAt, from, dir, tolerance, out, depth + 1);
    fitOutline(loop, worstAt, last, dir, to, tolerance, out, depth + 1);
    return;
  }
  out.push_back(TThickPoint(control, 0));
  out.push_back(TThickPoint(p2, 0));
}

// The closed chain of quadratic pieces along the loop, its first point again
// at the end.
std::vector<TThickPoint> fittedLoop(const std::vector<OutlinePoint> &loop, double tolerance) {
  const int n = int(loop.size());
  std::vector<TThickPoint> out;
  if (n < 3) return out;
  std::vector<int> anchors;
  for (int i = 0; i < n; ++i)
    if (loop[size_t(i)].corner) anchors.push_back(i);
  if (anchors.empty()) anchors = {0, n / 3, 2 * n / 3};
  auto at = [&](int i) { return loop[size_t(((i % n) + n) % n)].p; };
  auto unit = [](TPointD d) { return norm(d) > 0 ? d * (1.0 / norm(d)) : d; };
  out.push_back(TThickPoint(at(anchors[0]), 0));
  for (size_t k = 0; k < anchors.size(); ++k) {
    const int first = anchors[k];
    const int last  = k + 1 < anchors.size() ? anchors[k + 1] : anchors[0] + n;
    const bool cornerFirst = loop[size_t(first)].corner, cornerLast = loop[size_t(last % n)].corner;
    if (last - first < 2) {
      out.push_back(TThickPoint((at(first) + at(last)) * 0.5, 0));
      out.push_back(TThickPoint(at(last), 0));
      continue;
    }
    // Corners leave and arrive along their own side; elsewhere the pieces
    // join without a kink.
    const int span     = std::min(TangentSpan, (last - first) / 2);
    const TPointD from = unit(cornerFirst ? at(first + span) - at(first)
                                          : at(first + span) - at(first - span));
    const TPointD to   = unit(cornerLast ? at(last) - at(last - span)
                                         : at(last + span) - at(last - span));
    fitOutline(loop, first, last, from, to, tolerance, out);
  }
  out.back() = out.front();
  return out;
}

using PotraceState = std::unique_ptr<potrace_state_t, void (*)(potrace_state_t *)>;

// Traced at twice the size: lines one pixel wide keep their length and small
// shapes their corners.
const int TraceScale = 2;

// Potrace's paths around the mask's pixels, traced at TraceScale; pixels
// that touch at corners only are joined when join is set, kept apart when
// not.
PotraceState potraceOf(const cv::Mat1b &m, const Settings &settings, bool join) {
  PotraceState none(nullptr, potrace_state_free);
  const int Up   = TraceScale;
  const int cols = m.cols * Up, rows = m.rows * Up;
  const int bits = int(sizeof(potrace_word) * 8);
  const int dy   = (cols + bits - 1) / bits;
  std::vector<potrace_word> words(size_t(dy) * size_t(rows), 0);
  for (int r = 0; r < m.rows; ++r) {
    const uchar *p     = m.ptr<uchar>(r);
    potrace_word *line = &words[size_t(r) * Up * size_t(dy)];
    for (int c = 0; c < m.cols; ++c)
      if (p[c])
        for (int u = 0; u < Up; ++u) {
          const int bit = c * Up + u;
          line[bit / bits] |= potrace_word(1) << (bits - 1 - bit % bits);
        }
    for (int u = 1; u < Up; ++u)
      std::copy(line, line + dy, line + size_t(u) * size_t(dy));
  }
  potrace_bitmap_t bitmap;
  bitmap.w   = cols;
  bitmap.h   = rows;
  bitmap.dy  = dy;
  bitmap.map = words.data();
  std::unique_ptr<potrace_param_t, void (*)(potrace_param_t *)> param(potrace_param_default(),
                                                                      potrace_param_free);
  if (!param) return none;
  param->turdsize   = 0;
  param->turnpolicy = join ? POTRACE_TURNPOLICY_BLACK : POTRACE_TURNPOLICY_WHITE;
  param->alphamax   = settings.alphamax;
  // The curves are joined here, after smoothing (fittedLoop).
  param->opticurve = 0;
  PotraceState state(potrace_trace(param.get(), &bitmap), potrace_state_free);
  if (!state || state->status != POTRACE_STATUS_OK) return none;
  return state;
}

// Whether p lies inside the closed loop (even-odd).
bool inside(const std::vector<OutlinePoint> &loop, const TPointD &p) {
  bool in = false;
  for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
    const TPointD &a = loop[i].p, &b = loop[j].p;
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      in = !in;
  }
  return in;
}

// Filled shapes of style over the mask: each outer edge starts a fill, the
// edges of its holes join it. Holes no larger than despeckling either way
// are filled. The outer edges are traced with every hole filled and each
// hole on its own, so that the ink, whose pixels join at corners, keeps its
// holes apart where they touch at corners only.
void traceOutlines(Mask &mask, int style, const Tracer &tracer, int despeckling,
                   std::vector<std::unique_ptr<TStroke>> &out) {
  cv::Mat1b &m = mask.m;
  cv::Mat labels, stats;
  const std::vector<char> part = paperParts(m, despeckling, labels, stats);
  std::vector<int> holes;
  for (size_t i = 0; i < part.size(); ++i)
    if (part[i] == Hole) holes.push_back(int(i));
  cv::Mat1b filled = m.clone();
  for (int r = 0; r < m.rows; ++r) {
    const int *l = labels.ptr<int>(r);
    uchar *p = m.ptr<uchar>(r), *f = filled.ptr<uchar>(r);
    for (int c = 0; c < m.cols; ++c)
      if (part[size_t(l[c])] != Outside) {
        f[c] = 255;
        if (part[size_t(l[c])] == SmallHole) p[c] = 255;
      }
  }

  // The traces: the outer edges first, then each hole.
  const bool big = m.total() >= (size_t(1) << 18);
  std::vector<PotraceState> traces;
  traces.emplace_back(nullptr, potrace_state_free);
  for (size_t h = 0; h < holes.size(); ++h) traces.emplace_back(nullptr, potrace_state_free);
  std::vector<int> x0s(traces.size(), mask.x0), y0s(traces.size(), mask.y0);
  auto trace = [&](size_t t) {
    if (t == 0) {
      traces[0] = potraceOf(filled, tracer.settings, true);
      return;
    }
    const int i = holes[t - 1];
    const int x = stats.at<int>(i, cv::CC_STAT_LEFT), y = stats.at<int>(i, cv::CC_STAT_TOP);
    const int w = stats.at<int>(i, cv::CC_STAT_WIDTH), h = stats.at<int>(i, cv::CC_STAT_HEIGHT);
    // This hole alone: another may reach into its box.
    cv::Mat1b hole = cv::Mat1b::zeros(h + 2, w + 2);
    for (int r = 0; r < h; ++r) {
      const int *l = labels.ptr<int>(y + r) + x;
      uchar *o     = hole.ptr<uchar>(r + 1) + 1;
      for (int c = 0; c < w; ++c) o[c] = l[c] == i ? 255 : 0;
    }
    traces[t] = potraceOf(hole, tracer.settings, false);
    x0s[t]    = mask.x0 + x - 1;
    y0s[t]    = mask.y0 + y - 1;
  };
  if (big)
    parallelFor(traces.size(), trace);
  else
    for (size_t t = 0; t < traces.size(); ++t) trace(t);

  // The loops: each outer edge, and each hole's edge with the outer edge it
  // lies in.
  struct Loop {
    const potrace_path_t *path;
    size_t trace;
    bool outer;
    std::vector<OutlinePoint> points;
    std::vector<TThickPoint> fitted;
    int owner = -1;
  };
  std::vector<Loop> loops;
  for (size_t t = 0; t < traces.size(); ++t) {
    if (!traces[t]) continue;
    for (const potrace_path_t *path = traces[t]->plist; path; path = path->next)
      if (path->sign == '+') {
        const int outer = int(loops.size());
        loops.push_back(Loop{path, t, t == 0, {}, {}, -1});
        // Holes the outer edges' trace finds itself.
        if (t == 0)
          for (const potrace_path_t *hole = path->childlist; hole; hole = hole->sibling)
            loops.push_back(Loop{hole, t, false, {}, {}, outer});
      }
  }
  auto shape = [&](size_t k) {
    Loop &loop  = loops[k];
    loop.points = outlineOf(loop.path->curve, TraceScale, x0s[loop.trace], y0s[loop.trace]);
    smoothOutline(loop.points, std::min(3.0, 2 * tracer.settings.drift), tracer.settings.drift);
    std::vector<TThickPoint> points = fittedLoop(loop.points, tracer.settings.fitTolerance * tracer.looser);
    if (points.size() < 3) return;
    // Smoothing cuts into every bulge of the pixels' outline: the loop is
    // moved out (or in) along its normals until it holds the pixels' area.
    const double pixelArea = double(loop.path->area) / (TraceScale * TraceScale);
    for (int round = 0; round < 2; ++round) {
      const double area = std::abs(curveArea(points)), length = polygonLength(points);
      if (length <= 0 || area <= 0) break;
      offsetLoop(points, (pixelArea - area) / length);
    }
    // Outer edges counter-clockwise and holes clockwise (y up), or all
    // clockwise when boundaries are aligned.
    const bool clockwise = tracer.align || !loop.outer;
    if ((signedArea(points) < 0) != clockwise) std::reverse(points.begin(), points.end());
    for (TThickPoint &p : points) p = TThickPoint(tracer.affine * TPointD(p), 0);
    loop.fitted.swap(points);
  };
  if (big)
    parallelFor(loops.size(), shape);
  else
    for (size_t k = 0; k < loops.size(); ++k) shape(k);

  std::vector<size_t> outers;
  for (size_t k = 0; k < loops.size(); ++k)
    if (loops[k].outer) outers.push_back(k);
  for (Loop &loop : loops) {
    if (loop.outer || loop.owner >= 0 || outers.empty() || loop.points.empty()) continue;
    loop.owner = int(outers.front());
    if (outers.size() > 1)
      for (size_t k : outers)
        if (inside(loops[k].points, loop.points.front().p)) loop.owner = int(k);
  }
  auto add = [&](Loop &loop) {
    if (loop.fitted.size() < 3) return;
    auto stroke = std::make_unique<TStroke>(loop.fitted);
    stroke->setStyle(style);
    stroke->setFillStyle(style);
    stroke->setJoinsFillBefore(!loop.outer);
    out.push_back(std::move(stroke));
  };
  for (size_t k : outers) {
    const size_t before = out.size();
    add(loops[k]);
    if (out.size() == before) continue;
    for (Loop &loop : loops)
      if (!loop.outer && loop.owner == int(k)) add(loop);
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
  const int w = m.cols, rows = m.rows;
  std::vector<int> left;
  if (rows < 3 || w < 3) return left;
  uchar *d             = m.ptr<uchar>(0);
  const int offsets[8] = {-w, -w + 1, 1, w + 1, w, w - 1, -1, -w - 1};
  auto code            = [&](int p) {
    int c = 0;
    for (int i = 0; i < 8; ++i) c |= (d[p + offsets[i]] ? 1 : 0) << i;
    return c;
  };
  // Each sub-iteration decides on the picture as it was before it, so bands
  // of rows decide at once; a band is looked at again only when it or a
  // neighbour changed since the last sub-iteration of the same kind.
  const int Band  = 16;
  const int bands = (rows - 2 + Band - 1) / Band;
  std::vector<std::vector<int>> removed(static_cast<size_t>(bands));
  std::vector<char> changedLast(size_t(bands), 1), changedBefore(size_t(bands), 1);
  const bool parallel = m.total() >= (size_t(1) << 18);
  int quiet           = 0;
  for (int pass = 0; quiet < 2; pass ^= 1) {
    auto look = [&](size_t b) {
      std::vector<int> &out = removed[b];
      out.clear();
      bool active = false;
      for (int k = std::max(0, int(b) - 1); k <= std::min(bands - 1, int(b) + 1); ++k)
        active = active || changedLast[size_t(k)] || changedBefore[size_t(k)];
      if (!active) return;
      const int r0 = 1 + int(b) * Band, r1 = std::min(rows - 1, r0 + Band);
      for (int r = r0; r < r1; ++r)
        for (int p = r * w + 1, end = r * w + w - 1; p < end; ++p)
          if (d[p] && tables.remove[pass][code(p)]) out.push_back(p);
    };
    if (parallel)
      parallelFor(size_t(bands), look);
    else
      for (size_t b = 0; b < size_t(bands); ++b) look(b);
    bool changed = false;
    for (size_t b = 0; b < size_t(bands); ++b) {
      changedBefore[b] = changedLast[b];
      changedLast[b]   = !removed[b].empty();
      changed          = changed || changedLast[b];
      for (int p : removed[b]) d[p] = 0;
    }
    quiet = changed ? 0 : quiet + 1;
  }
  // Steps of a staircase whose neighbours touch without them, row by row.
  for (int r = 1; r + 1 < rows; ++r)
    for (int p = r * w + 1, end = r * w + w - 1; p < end; ++p) {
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
    e.pixels = std::vector<int>{start, first};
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
            e.pixels = std::vector<int>{p, q};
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
      e.pixels = std::vector<int>{nodePixels[n][0]};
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
  // Turns a and b so that a ends and b begins at node n, to be joined there.
  auto meetAt = [](Edge &a, Edge &b, int n) {
    if (a.to != n) {
      std::reverse(a.pixels.begin(), a.pixels.end());
      std::swap(a.from, a.to);
    }
    if (b.from != n) {
      std::reverse(b.pixels.begin(), b.pixels.end());
      std::swap(b.from, b.to);
    }
  };
  // Edge i, its pixels joined with j's, takes j's far end over.
  auto handOver = [&](int i, int j) {
    Edge &a = edges[size_t(i)], &b = edges[size_t(j)];
    a.to    = b.to;
    b.alive = false;
    if (a.to >= 0) {
      auto &list = ends[size_t(a.to)];
      auto it    = std::find(list.begin(), list.end(), j);
      if (it != list.end()) *it = i;
    }
  };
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
    meetAt(a, b, int(n));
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
    handOver(i, j);
  }
  // Thinning splits a crossing into two junctions of three a few pixels
  // apart: they make one junction of four.
  for (Edge &e : edges) {
    if (!e.alive || e.closed || e.from < 0 || e.to < 0 || e.from == e.to) continue;
    const size_t a = size_t(e.from), b = size_t(e.to);
    if (!isJunction[a] || !isJunction[b] || ends[a].size() != 3 || ends[b].size() != 3) continue;
    if (double(e.pixels.size()) > 2 * std::max(widthAt(int(a)), widthAt(int(b))) + 2) continue;
    bool apart = true;
    for (int i : ends[a])
      if (i != int(&e - &edges[0]) && std::find(ends[b].begin(), ends[b].end(), i) != ends[b].end()) apart = false;
    if (!apart) continue;
    e.alive = false;
    for (int i : ends[b]) {
      Edge &other = edges[size_t(i)];
      if (other.from == int(b)) other.from = int(a);
      if (other.to == int(b)) other.to = int(a);
    }
    nodeCentres[a] = (nodeCentres[a] + nodeCentres[b]) * 0.5;
    nodePixels[a].insert(nodePixels[a].end(), nodePixels[b].begin(), nodePixels[b].end());
    nodePixels[b].clear();
    isJunction[b] = 0;
    countEnds();
  }
  // Junctions of four edges where two lines cross: each line goes on
  // through as one edge, the pairs that run on straightest joined.
  auto leaving = [&](const Edge &e, int n) {
    const size_t count = e.pixels.size();
    const size_t k     = std::min<size_t>(count - 1, size_t(2 * widthAt(n) + 4));
    const int p = e.from == n ? e.pixels[0] : e.pixels[count - 1];
    const int q = e.from == n ? e.pixels[k] : e.pixels[count - 1 - k];
    TPointD d(q % w - p % w, q / w - p / w);
    return norm(d) > 0 ? d * (1.0 / norm(d)) : d;
  };
  for (size_t n = 0; n < ends.size(); ++n) {
    if (!isJunction[n] || ends[n].size() != 4) continue;
    std::vector<int> four = ends[n];
    bool plain = true;
    for (int i : four)
      plain = plain && std::count(four.begin(), four.end(), i) == 1 && edges[size_t(i)].from != edges[size_t(i)].to &&
              edges[size_t(i)].pixels.size() >= 3;
    if (!plain) continue;
    TPointD d[4];
    for (int k = 0; k < 4; ++k) d[k] = leaving(edges[size_t(four[size_t(k)])], int(n));
    // Of the three ways to pair them, the one whose pairs point most
    // nearly opposite ways; each pair must turn by less than 60 degrees.
    const int pairings[3][4] = {{0, 1, 2, 3}, {0, 2, 1, 3}, {0, 3, 1, 2}};
    int best = -1;
    double bestScore = 0;
    for (int k = 0; k < 3; ++k) {
      auto dot = [&](int u, int v) { return d[u].x * d[v].x + d[u].y * d[v].y; };
      const double a = dot(pairings[k][0], pairings[k][1]), b = dot(pairings[k][2], pairings[k][3]);
      if (a > -0.5 || b > -0.5) continue;
      if (best < 0 || a + b < bestScore) best = k, bestScore = a + b;
    }
    if (best < 0) continue;
    ends[n].clear();
    for (int pair = 0; pair < 2; ++pair) {
      const int i = four[size_t(pairings[best][2 * pair])], j = four[size_t(pairings[best][2 * pair + 1])];
      Edge &a = edges[size_t(i)], &b = edges[size_t(j)];
      meetAt(a, b, int(n));
      a.pixels.insert(a.pixels.end(), b.pixels.begin(), b.pixels.end());
      handOver(i, j);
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

// How dark the picture is at each pixel, 0 on the paper: what the width of
// a line is measured on.
struct Darkness {
  int lx = 0, ly = 0;
  std::vector<uchar> value;
  // The darkness beyond which the threshold takes a pixel as ink.
  double inkLevel = 0;

  // Between pixel centres, which lie at (x + 0.5, y + 0.5); 0 off the picture.
  double at(const TPointD &p) const {
    const double fx = p.x - 0.5, fy = p.y - 0.5;
    const int x = int(std::floor(fx)), y = int(std::floor(fy));
    const double u = fx - x, v = fy - y;
    auto get = [&](int xx, int yy) {
      return xx < 0 || yy < 0 || xx >= lx || yy >= ly ? 0.0 : double(value[size_t(yy) * lx + xx]);
    };
    return (get(x, y) * (1 - u) + get(x + 1, y) * u) * (1 - v) +
           (get(x, y + 1) * (1 - u) + get(x + 1, y + 1) * u) * v;
  }
};

// The width of the line through p (picture pixels) across direction, where
// it is darker than half its darkest: a soft or blurred line is as wide as
// it shows, however far out into its blur the threshold reaches, and a
// faint one, of which the threshold takes the middle only. 0 when there is
// no line, or when the darkness does not fall to half within reach either
// side (a crossing or a blot, whose width says nothing of the line's).
// With a threshold, the width of what the threshold takes instead, between
// pixels; since the threshold's level reaches the further out into the
// scanner's blur the darker the line, the width is taken a third of the
// way from it to the line's darkest.
double measuredWidth(const Darkness &darkness, const TPointD &p, TPointD direction, double reach,
                     double threshold = -1) {
  if (norm(direction) <= 0) return 0;
  direction = direction * (1.0 / norm(direction));
  const TPointD normal(-direction.y, direction.x);
  const double Step = 0.25;
  double peak = 0;
  for (double t = -1; t <= 1; t += Step) peak = std::max(peak, darkness.at(p + normal * t));
  if (peak <= 0) return 0;
  const double half = threshold >= 0 ? threshold + (peak - threshold) / 3 : peak * 0.5;
  if (peak <= half) return 0;
  auto side = [&](double sign) {
    double before = darkness.at(p);
    for (double t = Step; t <= reach; t += Step) {
      const double now = darkness.at(p + normal * (sign * t));
      if (now < half && before >= half) return t - Step + Step * (before - half) / (before - now);
      before = now;
    }
    return -1.0;
  };
  const double a = side(1), b = side(-1);
  return a < 0 || b < 0 ? 0 : a + b;
}

// Strokes along the skeleton of the mask, as thick as the ink is wide: the
// line's width measured on darkness when given, within what the mask holds.
void traceCenterlines(Mask &mask, int style, const Settings &settings,
                      const VectorizerConfiguration &config, const Darkness *darkness,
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
  // How far the ink reaches around each node.
  std::vector<double> nodeHalf(nodeCentres.size(), 0.0);
  for (size_t k = 0; k < nodeCentres.size(); ++k) {
    const int c = int(nodeCentres[k].x + 0.5), r = int(nodeCentres[k].y + 0.5);
    if (r >= 0 && c >= 0 && r < distance.rows && c < distance.cols) nodeHalf[k] = distance(r, c);
  }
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
    // last direction, to half their width short of where the ink stops, or
    // where the line fades below half its darkness, as its width is taken:
    // on a soft scan the threshold reaches on into the blur past the end.
    if (!e.closed && samples.size() > 2) {
      const bool measured = darkness && !darkness->value.empty();
      const TPointD offset(mask.x0, mask.y0);
      auto extend = [&](Sample &end, const Sample &before) {
        TPointD u = end.p - before.p;
        if (norm(u) <= 0) return;
        u = u * (1.0 / norm(u));
        const double half =
            measured ? 0.5 * std::max(darkness->at(end.p + offset), darkness->at(before.p + offset)) : 0;
        double reach = 0;
        for (double t = 0.5; t < 4 * end.half + 8; t += 0.5) {
          const TPointD q = end.p + u * t;
          const int c = int(std::floor(q.x)), r = int(std::floor(q.y));
          if (c < 0 || r < 0 || c >= mask.m.cols || r >= mask.m.rows || !mask.m(r, c)) break;
          if (measured && darkness->at(q + offset) < half) break;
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
    if (darkness && !darkness->value.empty() && n > 1) {
      const double ratio = settings.thicknessRatio;
      std::vector<double> measured(static_cast<size_t>(n)), shown(static_cast<size_t>(n)), middles;
      std::vector<char> known(static_cast<size_t>(n), 0);
      for (int k = 0; k < n; ++k) {
        const Sample &here  = smooth[size_t(k)];
        const TPointD along = smooth[size_t(std::min(n - 1, k + 2))].p - smooth[size_t(std::max(0, k - 2))].p;
        const double reach  = 2 * here.half / std::max(0.01, ratio) + 3;
        const TPointD at    = here.p + TPointD(mask.x0, mask.y0);
        const double width  = measuredWidth(*darkness, at, along, reach);
        // Never wider than the ink the threshold takes, measured between
        // pixels, but on a faint line (below).
        const double inked = darkness->inkLevel > 0 ? measuredWidth(*darkness, at, along, reach, darkness->inkLevel) : 0;
        const double taken = inked > 0 ? 0.5 * inked * ratio : here.half;
        double half = width > 0 ? std::max(0.5, 0.5 * width) * ratio : here.half;
        if (settings.maxHalfWidth > 0) half = std::min(half, settings.maxHalfWidth);
        shown[size_t(k)]    = half;
        measured[size_t(k)] = width > 0 ? std::min(taken, half) : half;
        known[size_t(k)]    = width > 0;
        if (width > 0) middles.push_back(darkness->at(at));
      }
      // A line less than twice as dark as the threshold's level is darker
      // than half its darkness beyond the ink the threshold takes: it keeps
      // its width at half its darkness, which the grain makes waver there,
      // as the median of five steps along it. Its darkness is the median of
      // the darkness under its middle (the darkest across it is the grain's).
      if (middles.size() >= 3 && darkness->inkLevel > 0) {
        std::nth_element(middles.begin(), middles.begin() + long(middles.size() / 2), middles.end());
        if (middles[middles.size() / 2] < 2 * darkness->inkLevel) {
          std::vector<double> around;
          for (int k = 0; k < n; ++k) {
            around.clear();
            for (int j = std::max(0, k - 2); j <= std::min(n - 1, k + 2); ++j)
              if (known[size_t(j)]) around.push_back(shown[size_t(j)]);
            if (around.empty()) {
              measured[size_t(k)] = shown[size_t(k)];
              continue;
            }
            std::nth_element(around.begin(), around.begin() + long(around.size() / 2), around.end());
            measured[size_t(k)] = around[around.size() / 2];
            known[size_t(k)]    = 1;
          }
        }
      }
      // Where lines cross or meet, or a line gone over twice merges into one
      // wide band, the ink is wider than either line: the samples within the
      // junction's reach, those much wider than the line's median, and those
      // where the line's width could not be told, keep the line's own width.
      const double MergedWidth = 1.15;
      std::vector<double> sorted;
      for (int k = 0; k < n; ++k)
        if (known[size_t(k)]) sorted.push_back(measured[size_t(k)]);
      if (sorted.size() >= 3) {
        std::nth_element(sorted.begin(), sorted.begin() + long(sorted.size() / 2), sorted.end());
        const double typical = sorted[sorted.size() / 2];
        for (int k = 0; k < n; ++k)
          if (!known[size_t(k)] || measured[size_t(k)] > MergedWidth * typical)
            measured[size_t(k)] = std::min(measured[size_t(k)], typical);
        auto calm = [&](int node, bool fromFront) {
          if (node < 0 || !isJunctionEnd(node)) return;
          const TPointD centre = nodeCentres[size_t(node)] + TPointD(0.5, 0.5);
          const double zone = nodeHalf[size_t(node)] + 2 * typical + 1;
          for (int j = 0; j < n; ++j) {
            const int k = fromFront ? j : n - 1 - j;
            if (norm(smooth[size_t(k)].p - centre) > zone) break;
            measured[size_t(k)] = std::min(measured[size_t(k)], typical);
          }
        };
        if (!e.closed) calm(e.from, true), calm(e.to, false);
      }
      for (int k = 0; k < n; ++k) {
        double sum = 0;
        int count  = 0;
        for (int j = std::max(0, k - 2); j <= std::min(n - 1, k + 2); ++j)
          sum += measured[size_t(j)], ++count;
        smooth[size_t(k)].half = sum / count;
      }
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
  parallelRows(map.ly, [&](int first, int end) {
    for (int y = first; y < end; ++y) {
      const TPixelCM32 *row = ras->pixels(y);
      for (int x = 0; x < map.lx; ++x)
        if (row[x].getTone() < threshold && row[x].getInk() > 0) map.set(x, y, row[x].getInk());
    }
  });
}

void paintOf(const TRasterCM32P &ras, StyleMap &map) {
  map.init(ras->getLx(), ras->getLy());
  parallelRows(map.ly, [&](int first, int end) {
    for (int y = first; y < end; ++y) {
      const TPixelCM32 *row = ras->pixels(y);
      for (int x = 0; x < map.lx; ++x)
        if (row[x].getPaint() > 0) map.set(x, y, row[x].getPaint());
    }
  });
}

// Dark opaque pixels of a full-colour picture, or with naa any clearly
// coloured one too, as style 1.
void inkOf(const TRaster32P &ras, int threshold, bool naa, StyleMap &map) {
  map.init(ras->getLx(), ras->getLy());
  parallelRows(map.ly, [&](int first, int end) {
    for (int y = first; y < end; ++y) {
      const TPixel32 *row = ras->pixels(y);
      for (int x = 0; x < map.lx; ++x) {
        const TPixel32 &p = row[x];
        if (p.m < 128) continue;
        const int hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
        if (hi * 255 < threshold * p.m || (naa && (hi - lo) * 255 >= 64 * p.m)) map.set(x, y, 1);
      }
    }
  });
}

int colourDistance(const TPixel32 &a, const TPixel32 &b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

int distance2(const TPixel32 &a, const TPixel32 &b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

quint32 colourKey(const TPixel32 &p) { return (quint32(p.r) << 16) | (quint32(p.g) << 8) | p.b; }

TPixel32 keyColour(quint32 key) { return TPixel32((key >> 16) & 255, (key >> 8) & 255, key & 255); }

// The paper a full-colour picture is drawn on: the colour most of it has,
// when that is near the transparent colour (a scan of cream or grey paper
// whose colour is left as white), else the transparent colour itself.
TPixel32 paperOf(const TRaster32P &ras, const TPixel32 &transparent) {
  const int lx = ras->getLx(), ly = ras->getLy();
  // Colours by their four high bits, over every third row and column.
  std::vector<int> count(4096, 0);
  int total = 0;
  for (int y = 1; y < ly; y += 3) {
    const TPixel32 *row = ras->pixels(y);
    for (int x = 1; x < lx; x += 3)
      if (row[x].m >= 128) ++count[size_t((row[x].r >> 4) << 8 | (row[x].g >> 4) << 4 | row[x].b >> 4)], ++total;
  }
  if (total == 0) return transparent;
  const size_t most = size_t(std::max_element(count.begin(), count.end()) - count.begin());
  // The mean of the pixels in that colour and the colours around it.
  auto near = [most](const TPixel32 &p) {
    return std::abs((p.r >> 4) - int(most >> 8)) <= 1 && std::abs((p.g >> 4) - int((most >> 4) & 15)) <= 1 &&
           std::abs((p.b >> 4) - int(most & 15)) <= 1;
  };
  double r = 0, g = 0, b = 0;
  int n = 0;
  for (int y = 1; y < ly; y += 3) {
    const TPixel32 *row = ras->pixels(y);
    for (int x = 1; x < lx; x += 3)
      if (row[x].m >= 128 && near(row[x])) r += row[x].r, g += row[x].g, b += row[x].b, ++n;
  }
  const TPixel32 mean(int(std::lround(r / n)), int(std::lround(g / n)), int(std::lround(b / n)));
  // Paper covers at least a third of a page; a colour further off than this
  // from the transparent one is part of the picture.
  if (n * 3 < total || colourDistance(mean, transparent) > 64) return transparent;
  return mean;
}

// How much the paper's pixels differ from their neighbours on the row, on
// average (0 on a clean drawing): the scanner's noise and the paper's grain.
double paperNoise(const TRaster32P &ras, const TPixel32 &paper) {
  const int lx = ras->getLx(), ly = ras->getLy();
  const int paperHi = std::max({paper.r, paper.g, paper.b});
  auto onPaper = [&](const TPixel32 &p) {
    return p.m >= 128 && std::abs(std::max({p.r, p.g, p.b}) - paperHi) <= 48;
  };
  double sum = 0;
  long long n = 0;
  for (int y = 1; y < ly; y += 3) {
    const TPixel32 *row = ras->pixels(y);
    for (int x = 0; x + 1 < lx; x += 3)
      if (onPaper(row[x]) && onPaper(row[x + 1]))
        sum += std::abs(std::max({row[x].r, row[x].g, row[x].b}) - std::max({row[x + 1].r, row[x + 1].g, row[x + 1].b})), ++n;
  }
  return n ? sum / double(n) : 0;
}

// How a pixel of a full-colour picture is traced.
enum PixelKind : uchar {
  Untraced,
  // A colour of its own, where the picture is flat: the colours are made of these.
  Flat,
  // A colour of its own, further from the paper than its neighbours: the
  // middle of a thin line, which makes a colour where no flat pixel does.
  Ridge,
  // A colour of its own between others: it takes the nearest colour.
  Between,
  // The antialiased edge of a line or an area on the paper: the paper
  // blended with the colour of the nearby pixel it fades from; traced in that
  // colour when that colour covers enough of it.
  Edge,
};

// The opaque pixels of a full-colour picture in at most maxColors colours,
// those near the transparent colour (the paper) left out; styles number the
// colours from 1 in the order of colours. A pixel where a colour fades into
// the paper is traced in that colour when the colour covers it more than
// the threshold leaves to the paper, as a colour-mapped pixel is when its
// tone is below the threshold; such pixels never make colours of their own.
void coloursOf(const TRaster32P &ras, const Settings &settings, int threshold, StyleMap &map,
               std::vector<TPixel32> &colours) {
  const int lx = ras->getLx(), ly = ras->getLy();
  map.init(lx, ly);
  const TPixel32 paper = paperOf(ras, settings.transparent);
  const int nearPaper  = 24;
  const size_t total   = size_t(lx) * size_t(ly);
  std::vector<uchar> kind(total, Untraced);
  // The colour each traced pixel is traced in, before it is matched to one
  // of the colours.
  std::vector<quint32> colourOf(total, 0);
  auto opaque = [](const TPixel32 &p) { return p.m >= 128; };
  // Squared distance from the paper; transparent pixels count as paper.
  std::vector<int> fromPaper(total, 0);
  parallelRows(ly, [&](int first, int end) {
    for (int y = first; y < end; ++y) {
      const TPixel32 *row = ras->pixels(y);
      for (int x = 0; x < lx; ++x)
        fromPaper[size_t(y) * lx + x] = opaque(row[x]) ? distance2(row[x], paper) : 0;
    }
  });
  parallelRows(ly, [&](int first, int end) {
    for (int y = first; y < end; ++y) {
      const TPixel32 *row = ras->pixels(y);
      for (int x = 0; x < lx; ++x) {
        const TPixel32 &p = row[x];
        const size_t i    = size_t(y) * lx + x;
        // The paper's own grain is paper, never the edge of a line.
        if (!opaque(p) || colourDistance(p, paper) <= nearPaper) continue;
        // The furthest pixel from the paper two pixels around, whether the
        // paper is there, and whether the pixel lies on a slope between them.
        int best = -1, bestX = x, bestY = y;
        bool paperNear = false, lower = false, higher = false, flat = true;
        for (int dy = -2; dy <= 2; ++dy) {
          const int yy = y + dy;
          if (yy < 0 || yy >= ly) {
            paperNear = true;
            continue;
          }
          const TPixel32 *r = ras->pixels(yy);
          for (int dx = -2; dx <= 2; ++dx) {
            const int xx = x + dx;
            if (xx < 0 || xx >= lx) {
              paperNear = true;
              continue;
            }
            const TPixel32 &q = r[xx];
            const int d       = fromPaper[size_t(yy) * lx + xx];
            if (!opaque(q) || colourDistance(q, paper) <= nearPaper) paperNear = true;
            if (d > best) best = d, bestX = xx, bestY = yy;
            if (std::abs(dx) <= 1 && std::abs(dy) <= 1 && (dx || dy)) {
              if (d < fromPaper[i]) lower = true;
              if (d > fromPaper[i]) higher = true;
              if (!opaque(q) || colourDistance(q, p) > 16) flat = false;
            }
          }
        }
        if (paperNear && lower && higher) {
          const TPixel32 &s = ras->pixels(bestY)[bestX];
          const double sr = s.r - paper.r, sg = s.g - paper.g, sb = s.b - paper.b;
          const double pr = p.r - paper.r, pg = p.g - paper.g, pb = p.b - paper.b;
          const double along = (pr * sr + pg * sg + pb * sb) / double(best);
          const double alpha = std::max(0.0, std::min(1.0, along));
          const double er = pr - alpha * sr, eg = pg - alpha * sg, eb = pb - alpha * sb;
          const double off = er * er + eg * eg + eb * eb;
          // On the line from the paper to that colour, within a fifth of
          // the way: a blend of the two.
          if (off <= std::max(144.0, 0.04 * best)) {
            if (255 * (1 - alpha) < threshold) {
              kind[i]     = Edge;
              colourOf[i] = colourKey(s);
            }
            continue;
          }
        }
        colourOf[i] = colourKey(p);
        kind[i]     = flat ? Flat : best <= fromPaper[i] ? Ridge : Between;
      }
    }
  });

  // The colours: those of the flat areas, as they are or, when there are
  // more than allowed, gathered by k-means; then the colours of thin lines
  // that none of those is near, most used first.
  std::unordered_map<quint32, int> flatCount, ridgeCount;
  for (size_t i = 0; i < total; ++i)
    if (kind[i] == Flat) ++flatCount[colourOf[i]];
    else if (kind[i] == Ridge) ++ridgeCount[colourOf[i]];
  if (flatCount.empty() && ridgeCount.empty())
    for (size_t i = 0; i < total; ++i)
      if (kind[i] != Untraced) ++ridgeCount[colourOf[i]];
  if (flatCount.empty() && ridgeCount.empty()) return;
  const int maxColors = settings.maxColors;
  auto byUse = [](const std::unordered_map<quint32, int> &counts) {
    std::vector<std::pair<int, quint32>> list;
    for (const auto &c : counts) list.push_back({-c.second, c.first});
    std::sort(list.begin(), list.end());
    return list;
  };
  if (int(flatCount.size()) <= maxColors) {
    for (const auto &c : byUse(flatCount)) colours.push_back(keyColour(c.second));
  } else {
    // k-means over a sample of the flat pixels, started from classes by
    // brightness, so that the same picture always gives the same colours.
    std::vector<cv::Vec3f> sample;
    size_t flatTotal = 0;
    for (const auto &c : flatCount) flatTotal += size_t(c.second);
    const size_t stride = std::max<size_t>(1, flatTotal / 20000);
    size_t seen         = 0;
    for (size_t i = 0; i < total; ++i)
      if (kind[i] == Flat && seen++ % stride == 0) {
        const TPixel32 p = keyColour(colourOf[i]);
        sample.push_back(cv::Vec3f(p.r, p.g, p.b));
      }
    const int k = std::min<int>(maxColors, int(sample.size()));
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
  // The scanner's noise splits one colour into many: a colour within this
  // of one more used is that one.
  const int sameFlat = 32;
  {
    std::vector<long long> use(colours.size(), 0);
    for (const auto &flat : flatCount) {
      const TPixel32 p = keyColour(flat.first);
      int best = 0, bestDistance = INT_MAX;
      for (size_t c = 0; c < colours.size(); ++c) {
        const int dist = distance2(p, colours[c]);
        if (dist < bestDistance) bestDistance = dist, best = int(c);
      }
      use[size_t(best)] += flat.second;
    }
    std::vector<size_t> order(colours.size());
    for (size_t c = 0; c < order.size(); ++c) order[c] = c;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return use[a] > use[b]; });
    std::vector<TPixel32> kept;
    for (size_t c : order) {
      bool near = false;
      for (const TPixel32 &q : kept) near = near || colourDistance(colours[c], q) <= sameFlat;
      if (!near) kept.push_back(colours[c]);
    }
    colours.swap(kept);
  }
  // A thin line's middle is rarely one exact colour: those within this of a
  // colour are that colour.
  const int sameLine = 64;
  for (const auto &c : byUse(ridgeCount)) {
    if (int(colours.size()) >= maxColors) break;
    const TPixel32 p = keyColour(c.second);
    bool near        = false;
    for (const TPixel32 &q : colours) near = near || colourDistance(p, q) <= sameLine;
    if (!near) colours.push_back(p);
  }

  parallelRows(ly, [&](int first, int end) {
    std::unordered_map<quint32, int> nearest;
    for (size_t i = size_t(first) * lx, last = size_t(end) * lx; i < last; ++i) {
      if (kind[i] == Untraced) continue;
      auto it = nearest.find(colourOf[i]);
      if (it == nearest.end()) {
        const TPixel32 p = keyColour(colourOf[i]);
        int best = 0, bestDistance = INT_MAX;
        for (size_t c = 0; c < colours.size(); ++c) {
          const int dist = distance2(p, colours[c]);
          if (dist < bestDistance) bestDistance = dist, best = int(c);
        }
        it = nearest.emplace(colourOf[i], best).first;
      }
      if (colourDistance(colours[size_t(it->second)], paper) > nearPaper)
        map.style[i] = it->second + 1;
    }
  });
}

// Patches no larger than size either way that touch a larger patch of
// another style join it (the one they touch most): a line whose shade
// wavers between two colours stays whole instead of losing the pieces that
// despeckling drops. A patch that joins another is left empty.
void absorbSpecks(StyleMap &map, std::vector<int> &labels, std::vector<Patch> &patches, int size) {
  const int lx = map.lx, ly = map.ly;
  auto small = [&](int l) {
    const TRect &box = patches[size_t(l)].box;
    return box.getLx() <= size && box.getLy() <= size;
  };
  std::vector<char> large(patches.size());
  for (size_t l = 0; l < patches.size(); ++l) large[l] = !small(int(l));
  std::map<int, int> touches;
  for (size_t l = 0; l < patches.size(); ++l) {
    if (large[l]) continue;
    const TRect box = patches[l].box;
    touches.clear();
    for (int y = box.y0; y <= box.y1; ++y)
      for (int x = box.x0; x <= box.x1; ++x) {
        if (labels[size_t(y) * lx + x] != int(l)) continue;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int xx = x + dx, yy = y + dy;
            if (xx < 0 || yy < 0 || xx >= lx || yy >= ly) continue;
            const int other = labels[size_t(yy) * lx + xx];
            if (other >= 0 && large[size_t(other)]) ++touches[other];
          }
      }
    if (touches.empty()) continue;
    const int into = std::max_element(touches.begin(), touches.end(), [](const auto &a, const auto &b) {
                       return a.second < b.second;
                     })->first;
    Patch &target = patches[size_t(into)];
    for (int y = box.y0; y <= box.y1; ++y)
      for (int x = box.x0; x <= box.x1; ++x) {
        int &label = labels[size_t(y) * lx + x];
        if (label != int(l)) continue;
        label = into;
        map.set(x, y, target.style);
      }
    target.box  = target.box + box;
    patches[l].box = TRect();
  }
}

// The mask grown by a pixel into the colours drawn over it (those of a
// later rank), so that where two colours meet the lower one reaches under
// the upper one and no paper shows between them.
void reachUnder(Mask &mask, const StyleMap &map, const std::vector<int> &rank, int style) {
  const cv::Mat1b own = mask.m.clone();
  for (int r = 0; r < own.rows; ++r) {
    const int y = mask.y0 + r;
    if (y < 0 || y >= map.ly) continue;
    for (int c = 0; c < own.cols; ++c) {
      const int x = mask.x0 + c;
      if (x < 0 || x >= map.lx || own(r, c)) continue;
      const int there = map.style[size_t(y) * map.lx + x];
      if (there == 0 || rank[size_t(there)] <= rank[size_t(style)]) continue;
      if ((c > 0 && own(r, c - 1)) || (c + 1 < own.cols && own(r, c + 1)) || (r > 0 && own(r - 1, c)) ||
          (r + 1 < own.rows && own(r + 1, c)))
        mask.m(r, c) = 255;
    }
  }
}

// Tracing one patch.
struct Item {
  int layer = 0;
  int patch = 0;
};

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
  Tracer tracer{settings, configuration.m_affine, configuration.m_alignBoundaryStrokesDirection};
  // Clean drawings and the usual scanner noise keep the settings' fit;
  // beyond that, the fit loosens with the paper's noise.
  if (outline && fullRaster) {
    const double noise = paperNoise(fullRaster, paperOf(fullRaster, TPixel32::White));
    tracer.looser      = std::min(1.6, 1 + std::max(0.0, noise - 4) / 6);
  }

  // Filled areas first (paint under ink, large colours under small ones),
  // then the lines.
  struct Layer {
    StyleMap map;
    bool filled = false;
    std::vector<int> labels;
    std::vector<Patch> patches;
  };
  std::vector<Layer> layers;
  std::vector<TPixel32> colours;
  if (cmRaster) {
    if (!configuration.m_leaveUnpainted) {
      layers.emplace_back();
      layers.back().filled = true;
      paintOf(cmRaster, layers.back().map);
    }
    layers.emplace_back();
    layers.back().filled = outline;
    inkOf(cmRaster, outline ? settings.toneTol : configuration.m_threshold, layers.back().map);
  } else if (outline) {
    layers.emplace_back();
    layers.back().filled = true;
    coloursOf(fullRaster, settings, settings.toneTol, layers.back().map, colours);
  } else {
    layers.emplace_back();
    inkOf(fullRaster, configuration.m_threshold, settings.naa, layers.back().map);
  }
  if (canceled) return result;

  Darkness darkness;
  if (!outline) {
    darkness.lx = cmRaster ? cmRaster->getLx() : fullRaster->getLx();
    darkness.ly = cmRaster ? cmRaster->getLy() : fullRaster->getLy();
    darkness.value.assign(size_t(darkness.lx) * size_t(darkness.ly), 0);
    const TPixel32 paper = fullRaster ? paperOf(fullRaster, TPixel32::White) : TPixel32::White;
    const int paperHi    = std::max({paper.r, paper.g, paper.b});
    darkness.inkLevel    = double(cmRaster ? 255 - configuration.m_threshold : paperHi - configuration.m_threshold);
    parallelRows(darkness.ly, [&](int first, int end) {
      for (int y = first; y < end; ++y) {
        uchar *out = &darkness.value[size_t(y) * darkness.lx];
        if (cmRaster) {
          const TPixelCM32 *row = cmRaster->pixels(y);
          for (int x = 0; x < darkness.lx; ++x) out[x] = uchar(255 - row[x].getTone());
        } else {
          const TPixel32 *row = fullRaster->pixels(y);
          for (int x = 0; x < darkness.lx; ++x)
            out[x] = row[x].m < 128 ? 0 : uchar(std::max(0, paperHi - std::max({row[x].r, row[x].g, row[x].b})));
        }
      }
    });
  }

  // Full-colour styles (one layer), the largest area first, and each one's
  // place in that order.
  std::vector<int> byArea, rank;
  if (!colours.empty()) {
    std::vector<long long> area(colours.size() + 1, 0);
    for (int s : layers.front().map.style) ++area[size_t(s)];
    byArea.resize(colours.size());
    for (size_t c = 0; c < byArea.size(); ++c) byArea[c] = int(c) + 1;
    std::stable_sort(byArea.begin(), byArea.end(),
                     [&](int a, int b) { return area[size_t(a)] > area[size_t(b)]; });
    rank.assign(colours.size() + 1, 0);
    for (size_t r = 0; r < byArea.size(); ++r) rank[size_t(byArea[r])] = int(r);
  }

  // One item per patch, style by style; despeckling drops the small ones.
  std::vector<Item> items;
  for (size_t l = 0; l < layers.size(); ++l) {
    Layer &layer  = layers[l];
    layer.patches = patchesOf(layer.map, layer.labels);
    if (!colours.empty()) absorbSpecks(layer.map, layer.labels, layer.patches, settings.despeckling);
    std::vector<Item> own;
    for (size_t p = 0; p < layer.patches.size(); ++p) {
      const TRect &box = layer.patches[p].box;
      if (box.getLx() <= settings.despeckling && box.getLy() <= settings.despeckling) continue;
      own.push_back(Item{int(l), int(p)});
    }
    auto styleRank = [&](const Item &item) {
      const int style = layer.patches[size_t(item.patch)].style;
      return rank.empty() ? style : rank[size_t(style)];
    };
    std::stable_sort(own.begin(), own.end(),
                     [&](const Item &a, const Item &b) { return styleRank(a) < styleRank(b); });
    items.insert(items.end(), own.begin(), own.end());
  }

  // The largest patches start first, so that no core is left with one at
  // the end.
  std::vector<size_t> schedule(items.size());
  for (size_t i = 0; i < schedule.size(); ++i) schedule[i] = i;
  auto size = [&](size_t i) {
    const TRect &box = layers[size_t(items[i].layer)].patches[size_t(items[i].patch)].box;
    return double(box.getLx()) * box.getLy();
  };
  std::stable_sort(schedule.begin(), schedule.end(),
                   [&](size_t a, size_t b) { return size(a) > size(b); });
  std::vector<std::vector<std::unique_ptr<TStroke>>> traced(items.size());
  runReporting(
      items.size(),
      [&](size_t k) {
        const size_t i     = schedule[k];
        const Layer &layer = layers[size_t(items[i].layer)];
        const Patch &patch = layer.patches[size_t(items[i].patch)];
        Mask mask          = maskOf(layer.labels, layer.map.lx, items[i].patch, patch.box);
        if (layer.filled && !rank.empty()) reachUnder(mask, layer.map, rank, patch.style);
        if (layer.filled) {
          traceOutlines(mask, patch.style, tracer, settings.despeckling, traced[i]);
        } else {
          fillHoles(mask.m, settings.despeckling);
          traceCenterlines(mask, patch.style, settings, configuration, &darkness, traced[i], canceled);
        }
      },
      canceled, partialDone);

  // Full-colour styles join the palette the largest area first, those
  // traced only.
  std::map<int, int> styleOfColour;
  if (!colours.empty()) {
    for (size_t i = 0; i < items.size(); ++i)
      if (!traced[i].empty())
        styleOfColour[layers[size_t(items[i].layer)].patches[size_t(items[i].patch)].style] = 0;
    for (int c : byArea) {
      const auto used = styleOfColour.find(c);
      if (used != styleOfColour.end())
        used->second = palette ? palette->addStyle(colours[size_t(c - 1)]) : c;
    }
  }
  std::vector<std::unique_ptr<TStroke>> strokes;
  for (auto &list : traced)
    for (auto &stroke : list) {
      if (!colours.empty()) {
        const int style = styleOfColour[stroke->getStyle()];
        stroke->setStyle(style);
        if (stroke->getFillStyle()) stroke->setFillStyle(style);
      }
      strokes.push_back(std::move(stroke));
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
