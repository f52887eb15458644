#include "objecttracker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

const float noDistance = 3.40282e38f;

// Locks a raster for the length of one operation.
class FrameLock {
  TRaster32P m_raster;

public:
  explicit FrameLock(const TRaster32P &raster) : m_raster(raster) {
    if (m_raster) m_raster->lock();
  }
  ~FrameLock() {
    if (m_raster) m_raster->unlock();
  }
};

struct Rgb {
  int r, g, b;
};

// A w x h image to (2w-1) x (2h-1) samples at half-pixel steps: source pixels
// at even points, the rest the floor of the mean of their neighbours.
std::vector<Rgb> upsample(const std::vector<Rgb> &src, int w, int h, int &gw, int &gh) {
  gw = 2 * w - 1, gh = 2 * h - 1;
  std::vector<Rgb> grid(size_t(gw) * size_t(gh));
  auto at = [&](int x, int y) -> Rgb & { return grid[size_t(y) * size_t(gw) + size_t(x)]; };
  auto mean2 = [](const Rgb &a, const Rgb &b) { return Rgb{(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2}; };
  for (int k = 0; k < h; ++k)
    for (int j = 0; j < w; ++j) at(2 * j, 2 * k) = src[size_t(k) * size_t(w) + size_t(j)];
  for (int x = 0; x < gw; x += 2)
    for (int y = 1; y < gh; y += 2) at(x, y) = mean2(at(x, y - 1), at(x, y + 1));
  for (int y = 0; y < gh; y += 2)
    for (int x = 1; x < gw; x += 2) at(x, y) = mean2(at(x - 1, y), at(x + 1, y));
  for (int y = 1; y < gh; y += 2)
    for (int x = 1; x < gw; x += 2) {
      const Rgb &a = at(x - 1, y - 1), &b = at(x + 1, y - 1), &c = at(x - 1, y + 1),
                &d = at(x + 1, y + 1);
      at(x, y) = Rgb{(a.r + b.r + c.r + d.r) / 4, (a.g + b.g + c.g + d.g) / 4,
                     (a.b + b.b + c.b + d.b) / 4};
    }
  return grid;
}

}  // namespace

CObjectTracker::CObjectTracker(int imageWidth, int imageHeight, bool colorImage,
                               bool attBackground, bool manOcclusion)
    : m_nImageWidth(imageWidth)
    , m_nImageHeight(imageHeight)
    , colorimage(colorImage)
    , att_background(attBackground)
    , HISTOGRAM_LENGTH(colorImage ? 8192 : 512)
    , man_occlusion(manOcclusion) {
  m_sTrackingObject.initHistogram.assign(size_t(HISTOGRAM_LENGTH), 0.0f);
  if (att_background) m_sTrackingObject.weights_background.assign(size_t(HISTOGRAM_LENGTH), 1.0f);
}

CObjectTracker::~CObjectTracker() = default;

void CObjectTracker::ObjectTrackerInitObjectParameters(short id, short x, short y, short width,
                                                       short height, short dim, short var_dim,
                                                       float dist, float distB) {
  OBJECT_SPECS &o = m_sTrackingObject;
  objID           = id;
  o.X = o.X_old = o.X_temp = x;
  o.Y = o.Y_old = o.Y_temp = y;
  o.W = o.W_old = o.W_temp = width;
  o.H = o.H_old = o.H_temp = height;
  o.dim_temp               = dim;
  o.var_dim                = var_dim;
  o.threshold_distance     = dist;
  o.threshold_distance_B   = distB;
  o.half_pixelx = o.half_pixely = 0;
  o.Status                      = true;
  o.assignedAnObject            = false;
  // A shrinking window loses the pixels it is meant to describe, and below
  // two pixels its kernel has no extent: the size search stops at four.
  m_minW = std::min<short>(width, 4);
  m_minH = std::min<short>(height, 4);
  // Until the driver records a reference, the region's own start serves.
  initial.x = x;
  initial.y = y;
}

void CObjectTracker::ObjeckTrackerHandlerByUser(const TRaster32P &frame) {
  if (!m_sTrackingObject.Status || !frame || frame->getLx() < m_nImageWidth ||
      frame->getLy() < m_nImageHeight)
    return;
  FrameLock lock(frame);
  if (!m_sTrackingObject.assignedAnObject) {
    FindHistogram(frame, m_sTrackingObject.initHistogram.data(), 1.0f);
    m_sTrackingObject.assignedAnObject = true;
  } else
    FindNextLocation(frame);
}

ValuePixel CObjectTracker::GetPixelValues(const TRaster32P &frame, int x, int y) const {
  const TPixel32 &p = frame->pixels(frame->getLy() - 1 - y)[x];
  ValuePixel v;
  v.r = p.r, v.g = p.g, v.b = p.b;
  return v;
}

int CObjectTracker::CheckEdgeExistence(const TRaster32P &frame, int x, int y) const {
  auto grey = [&](int px, int py) {
    const ValuePixel v = GetPixelValues(frame, px, py);
    return 3 * v.r + 6 * v.g + v.b;
  };
  const int c        = grey(x, y);
  const int left     = x >= 1 ? grey(x - 1, y) : 0;
  const int right    = x < m_nImageWidth - 1 ? grey(x + 1, y) : 0;
  const int up       = y >= 1 ? grey(x, y - 1) : 0;
  const int down     = y < m_nImageHeight - 1 ? grey(x, y + 1) : 0;
  for (int n : {left, right, up, down})
    if (std::abs((c - n) / 10) > 32) return 1;
  return 0;
}

int CObjectTracker::colorBinOf(const TRaster32P &frame, int x, int y) const {
  const int e        = CheckEdgeExistence(frame, x, y);
  const ValuePixel v = GetPixelValues(frame, x, y);
  return ((e * 16 + v.r / 16) * 16 + v.g / 16) * 16 + v.b / 16;
}

int CObjectTracker::binOf(const TRaster32P &frame, int x, int y) const {
  if (colorimage) return colorBinOf(frame, x, y);
  return CheckEdgeExistence(frame, x, y) * 256 + GetPixelValues(frame, x, y).r;
}

void CObjectTracker::window(int &x0, int &y0, int &x1, int &y1) const {
  const OBJECT_SPECS &o = m_sTrackingObject;
  x0 = std::max(0, o.X - o.W / 2);
  x1 = std::min(m_nImageWidth - 1, o.X + o.W / 2);
  y0 = std::max(0, o.Y - o.H / 2);
  y1 = std::min(m_nImageHeight - 1, o.Y + o.H / 2);
}

void CObjectTracker::FindHistogram(const TRaster32P &frame, float *histogram, float h) {
  std::fill(histogram, histogram + HISTOGRAM_LENGTH, 0.0f);
  const OBJECT_SPECS &o = m_sTrackingObject;
  const bool weighted   = colorimage && att_background;
  // The weights describe the region's surroundings when its model is taken.
  // A later window's own ring holds the target once it has moved, and
  // weighing by it drives the search off the target.
  if (weighted && !o.assignedAnObject) FindWeightsBackground(frame);
  const short normx = short(o.X + o.W / 2), normy = short(o.Y + o.H / 2);
  int x0, y0, x1, y1;
  window(x0, y0, x1, y1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      // A zero divisor (a one-pixel window in column or row 0) has no far edge.
      const int qx = normx ? (o.X - x) / normx : 0;
      const int qy = normy ? (o.Y - y) / normy : 0;
      histogram[binOf(frame, x, y)] += 1.0f - float(qx * qx + qy * qy) / (h * h);
    }
  if (weighted)
    for (int i = 0; i < HISTOGRAM_LENGTH; ++i) histogram[i] *= o.weights_background[size_t(i)];
  // Normalised by its own (weighted) total, so that model and candidates are
  // distributions and their coefficient is comparable.
  double sum = 0;
  for (int i = 0; i < HISTOGRAM_LENGTH; ++i) sum += histogram[i];
  // An empty window (or one of zero weight) stays an empty histogram.
  if (sum == 0) return;
  for (int i = 0; i < HISTOGRAM_LENGTH; ++i) histogram[i] = float(histogram[i] / sum);
}

void CObjectTracker::FindHistogramBackground(const TRaster32P &frame, float *background) {
  std::fill(background, background + 8192, 0.0f);
  const OBJECT_SPECS &o = m_sTrackingObject;
  const int r0 = std::max(0, int(o.Y - 1.73 * o.H * 0.5));
  const double r1 = std::min(double(m_nImageHeight - 1), 1.73 * o.H * 0.5 + o.Y);
  const int c0 = std::max(0, int(o.X - 1.73 * o.W * 0.5));
  const double c1 = std::min(double(m_nImageWidth - 1), 1.73 * o.W * 0.5 + o.X);
  long count = 0;
  for (int y = r0; y <= r1; ++y)
    for (int x = c0; x <= c1; ++x) {
      if (o.Y - o.H / 2 <= y && y <= o.Y + o.H / 2 && o.X - o.W / 2 <= x && x <= o.X + o.W / 2)
        continue;
      background[colorBinOf(frame, x, y)] += 1.0f;
      ++count;
    }
  // Without a ring (a window as large as the frame) the bins stay empty.
  if (count == 0) return;
  for (int i = 0; i < 8192; ++i) background[i] /= float(count);
}

void CObjectTracker::FindWeightsBackground(const TRaster32P &frame) {
  std::vector<float> background(8192);
  FindHistogramBackground(frame, background.data());
  float smallest = 0;
  for (float v : background)
    if (v > 0 && (smallest == 0 || v < smallest)) smallest = v;
  std::vector<float> &weights = m_sTrackingObject.weights_background;
  weights.resize(size_t(HISTOGRAM_LENGTH));
  // An empty ring weighs every bin alike.
  for (int i = 0; i < HISTOGRAM_LENGTH; ++i)
    weights[size_t(i)] = background[size_t(i)] > 0 ? smallest / background[size_t(i)] : 1.0f;
}

void CObjectTracker::FindWightsAndCOM(const TRaster32P &frame, const float *histogram) {
  OBJECT_SPECS &o      = m_sTrackingObject;
  const float *model   = o.initHistogram.data();
  double sumW = 0, sumX = 0, sumY = 0;
  int x0, y0, x1, y1;
  window(x0, y0, x1, y1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const int bin  = binOf(frame, x, y);
      const double w = histogram[bin] > 0 ? std::sqrt(model[bin] / histogram[bin]) : 0.0;
      sumW += w;
      sumX += w * x;
      sumY += w * y;
    }
  if (sumW > 0) {
    o.X = short(int(sumX / sumW + 0.5));
    o.Y = short(int(sumY / sumW + 0.5));
  }
}

double CObjectTracker::bhattacharyya(const float *histogram) const {
  const float *model = m_sTrackingObject.initHistogram.data();
  double rho         = 0;
  for (int i = 0; i < HISTOGRAM_LENGTH; ++i) rho += std::sqrt(model[i] * histogram[i]);
  return rho;
}

void CObjectTracker::UpdateInitialHistogram(const float *histogram) {
  std::vector<float> &model = m_sTrackingObject.initHistogram;
  for (int i = 0; i < HISTOGRAM_LENGTH; ++i)
    model[size_t(i)] = float(0.98 * model[size_t(i)] + (1 - 0.98) * histogram[i]);
}

void CObjectTracker::FindNextLocation(const TRaster32P &frame) {
  if (!frame || frame->getLx() < m_nImageWidth || frame->getLy() < m_nImageHeight) return;
  FrameLock lock(frame);
  OBJECT_SPECS &o = m_sTrackingObject;
  o.X_old = o.X, o.Y_old = o.Y, o.W_old = o.W, o.H_old = o.H;
  short X0 = o.X, Y0 = o.Y;
  float height = o.H, width = o.W;
  float h      = 1.0f;
  std::vector<float> histogram(static_cast<size_t>(HISTOGRAM_LENGTH));
  auto bounded = [](float size, short least) { return short(std::max(int(size), int(least))); };
  auto candidate = [&](short hh, short ww, float bandwidth) {
    o.X = X0, o.Y = Y0, o.H = hh, o.W = ww;
    FindHistogram(frame, histogram.data(), bandwidth);
    FindWightsAndCOM(frame, histogram.data());
    FindHistogram(frame, histogram.data(), bandwidth);
    return bhattacharyya(histogram.data());
  };
  for (int iteration = 0; iteration < 15; ++iteration) {
    const float l   = float(0.1 * h);
    const float h1  = h - l, h2 = h + l;
    const double rho0 = candidate(bounded(height, m_minH), bounded(width, m_minW), h);
    const double rho1 = candidate(bounded(height - o.var_dim, m_minH),
                                  bounded(width - o.var_dim, m_minW), h1);
    const double rho2 = candidate(bounded(height + o.var_dim, m_minH),
                                  bounded(width + o.var_dim, m_minW), h2);
    float hNew;
    if (rho0 >= rho1 && rho0 >= rho2)
      hNew = h;
    else if (rho1 > rho2) {
      height = std::max<float>(height - o.var_dim, m_minH);
      width  = std::max<float>(width - o.var_dim, m_minW);
      hNew   = h1;
    } else {
      height += o.var_dim;
      width += o.var_dim;
      hNew = h2;
    }
    o.X = X0, o.Y = Y0, o.H = short(height), o.W = short(width);
    h = float(0.9 * h + 0.1 * hNew);
    FindHistogram(frame, histogram.data(), h);
    FindWightsAndCOM(frame, histogram.data());
    const double move = std::hypot(double(o.X - X0), double(o.Y - Y0));
    X0 = o.X, Y0 = o.Y;
    if (move <= 0.4) break;
  }
  FindHistogram(frame, histogram.data(), h);
  UpdateInitialHistogram(histogram.data());
}

float CObjectTracker::Matching(const TRaster32P &frame, const TRaster32P &templateFrame) {
  if (!frame || !templateFrame || frame->getLx() < m_nImageWidth ||
      frame->getLy() < m_nImageHeight || templateFrame->getLx() < m_nImageWidth ||
      templateFrame->getLy() < m_nImageHeight)
    return noDistance;
  FrameLock lock(frame), templateLock(templateFrame);
  OBJECT_SPECS &o   = m_sTrackingObject;
  const int width   = m_nImageWidth, height = m_nImageHeight;
  if (!track) {
    if (o.X == -1)
      o.X = o.X_old, o.Y = o.Y_old;
    else
      o.X_old = o.X, o.Y_old = o.Y;
  }

  const int tx0 = std::max(0, o.X_temp - o.W_temp / 2);
  const int tx1 = std::min(width - 1, o.X_temp + o.W_temp / 2);
  const int ty0 = std::max(0, o.Y_temp - o.H_temp / 2);
  const int ty1 = std::min(height - 1, o.Y_temp + o.H_temp / 2);
  const int dimx = tx1 - tx0 + 1, dimy = ty1 - ty0 + 1;
  if (dimx <= 0 || dimy <= 0) return noDistance;

  int uMin = 1, uMax = 0, vMin = 1, vMax = 0;
  for (int u = -o.dim_temp; u <= o.dim_temp; ++u)
    if (o.X + u >= dimx / 2 && o.X + u + dimx / 2 < width) {
      if (uMin > uMax) uMin = u;
      uMax = u;
    }
  for (int v = -o.dim_temp; v <= o.dim_temp; ++v)
    if (o.Y + v >= dimy / 2 && o.Y + v + dimy / 2 < height) {
      if (vMin > vMax) vMin = v;
      vMax = v;
    }
  if (uMin > uMax || vMin > vMax) return noDistance;
  const int nu = uMax - uMin + 1, nv = vMax - vMin + 1;

  auto cut = [&](const TRaster32P &raster, int x0, int y0, int w, int h) {
    std::vector<Rgb> pixels(size_t(w) * size_t(h));
    for (int k = 0; k < h; ++k)
      for (int j = 0; j < w; ++j) {
        const ValuePixel p = GetPixelValues(raster, x0 + j, y0 + k);
        pixels[size_t(k) * size_t(w) + size_t(j)] = Rgb{p.r, p.g, p.b};
      }
    return pixels;
  };
  int tw, th, sw, sh;
  const std::vector<Rgb> templ = upsample(cut(templateFrame, tx0, ty0, dimx, dimy), dimx, dimy, tw, th);
  const int sx0 = o.X + uMin - dimx / 2, sy0 = o.Y + vMin - dimy / 2;
  const std::vector<Rgb> search =
      upsample(cut(frame, sx0, sy0, dimx + nu - 1, dimy + nv - 1), dimx + nu - 1, dimy + nv - 1, sw, sh);

  const int suCount = 2 * nu - 1, svCount = 2 * nv - 1;
  std::vector<float> distances(size_t(suCount) * size_t(svCount));
  auto distanceAt = [&](int su, int sv) -> float & {
    return distances[size_t(su - 2 * uMin) * size_t(svCount) + size_t(sv - 2 * vMin)];
  };
  const double F     = double(tw) * double(th);
  const double scale = std::sqrt(F * 195075.0);
  float best = noDistance;
  int bestSu = 0, bestSv = 0;
  for (int su = 2 * uMin; su <= 2 * uMax; ++su)
    for (int sv = 2 * vMin; sv <= 2 * vMax; ++sv) {
      const int bx = su - 2 * uMin, by = sv - 2 * vMin;
      // Integer sums keep equal matches exactly equal, so ties go by distance.
      std::int64_t sum = 0;
      for (int k = 0; k < th; ++k) {
        const Rgb *t = &templ[size_t(k) * size_t(tw)];
        const Rgb *s = &search[size_t(k + by) * size_t(sw) + size_t(bx)];
        for (int j = 0; j < tw; ++j) {
          const int dr = t[j].r - s[j].r, dg = t[j].g - s[j].g, db = t[j].b - s[j].b;
          sum += dr * dr + dg * dg + db * db;
        }
      }
      const float d   = float(std::sqrt(double(sum)) / scale);
      distanceAt(su, sv) = d;
      if (d < best ||
          (d == best && std::hypot(double(su), double(sv)) < std::hypot(double(bestSu), double(bestSv)))) {
        best = d, bestSu = su, bestSv = sv;
      }
    }

  if (!man_occlusion) {
    if (best > o.threshold_distance) {
      track = false;
      o.X = o.X_old, o.Y = o.Y_old;
      m_visible = "INVISIBLE";
    } else {
      track = true;
      if (best > o.threshold_distance_B) {
        m_visible = "WARNING";
        m_K_dist  = int(std::floor((best - o.threshold_distance_B) /
                                  (o.threshold_distance - o.threshold_distance_B)));
      } else
        m_visible = "VISIBLE";
    }
  }

  if (track) {
    o.half_pixelx = o.half_pixely = 0;
    int su = bestSu, sv = bestSv;
    const bool oddU = su % 2 != 0, oddV = sv % 2 != 0;
    if (oddU && !oddV) {
      if (distanceAt(su + 1, sv) > distanceAt(su - 1, sv))
        su -= 1, o.half_pixelx = -1;
      else
        su += 1, o.half_pixelx = 1;
    } else if (!oddU && oddV) {
      if (distanceAt(su, sv + 1) > distanceAt(su, sv - 1))
        sv -= 1, o.half_pixely = -1;
      else
        sv += 1, o.half_pixely = 1;
    } else if (oddU && oddV) {
      const int steps[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
      float smallest        = noDistance;
      int pick              = 0;
      for (int i = 0; i < 4; ++i) {
        const float d = distanceAt(su + steps[i][0], sv + steps[i][1]);
        if (d <= smallest) smallest = d, pick = i;
      }
      su += steps[pick][0], sv += steps[pick][1];
      o.half_pixelx = short(steps[pick][0]), o.half_pixely = short(steps[pick][1]);
    }
    o.X = short(o.X + su / 2);
    o.Y = short(o.Y + sv / 2);
  }
  return best;
}

void CObjectTracker::updateTemp() {
  OBJECT_SPECS &o = m_sTrackingObject;
  o.X_temp = o.X, o.Y_temp = o.Y, o.W_temp = o.W, o.H_temp = o.H;
}

NEIGHBOUR CObjectTracker::GetPosition() const {
  NEIGHBOUR n;
  n.X     = m_sTrackingObject.X;
  n.Y     = m_sTrackingObject.Y;
  n.dist2 = noDistance;
  n.X_old = m_sTrackingObject.X_old;
  n.Y_old = m_sTrackingObject.Y_old;
  return n;
}

void CObjectTracker::SetPosition(short x, short y) {
  if (x < 0 || x >= m_nImageWidth || y < 0 || y >= m_nImageHeight) m_visible = "INVISIBLE";
  m_sTrackingObject.X = x, m_sTrackingObject.Y = y;
  m_sTrackingObject.half_pixelx = m_sTrackingObject.half_pixely = 0;
}

void CObjectTracker::SetInitials(const NEIGHBOUR &position) {
  initial.x = position.X;
  initial.y = position.Y;
}
