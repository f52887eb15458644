#include "tinbetween.h"

#include <algorithm>

namespace {

// The stroke's shape as count points spread evenly over its parameter.
std::vector<TThickPoint> resampled(const TStroke &stroke, int count) {
  std::vector<TThickPoint> points;
  points.reserve(size_t(count));
  for (int i = 0; i < count; ++i)
    points.push_back(stroke.getThickPoint(count > 1 ? double(i) / (count - 1) : 0.0));
  return points;
}

TThickPoint blend(const TThickPoint &a, const TThickPoint &b, double t) {
  return TThickPoint(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                     a.thick + (b.thick - a.thick) * t);
}

TStroke *tweenStroke(const TStroke &first, const TStroke &last, double t) {
  std::vector<TThickPoint> a = first.getControlPoints();
  std::vector<TThickPoint> b = last.getControlPoints();
  if (a.size() < b.size())
    a = resampled(first, int(b.size()));
  else if (b.size() < a.size())
    b = resampled(last, int(a.size()));
  std::vector<TThickPoint> points(a.size());
  for (size_t i = 0; i < a.size(); ++i) points[i] = blend(a[i], b[i], t);
  TStroke *stroke = new TStroke(points);
  stroke->setStyle(t < 0.5 ? first.getStyle() : last.getStyle());
  return stroke;
}

}  // namespace

TInbetween::TInbetween(const TVectorImageP &firstImage, const TVectorImageP &lastImage)
    : m_firstImage(firstImage ? TVectorImageP(firstImage->cloneImage()) : TVectorImageP())
    , m_lastImage(lastImage ? TVectorImageP(lastImage->cloneImage()) : TVectorImageP()) {}

TInbetween::~TInbetween() {}

TVectorImageP TInbetween::tween(double t) const {
  TVectorImageP out(new TVectorImage);
  if (!m_firstImage || !m_lastImage) return out;
  t = std::min(1.0, std::max(0.0, t));
  out->setPalette(m_firstImage->getPalette());
  const int count0 = m_firstImage->getStrokeCount(), count1 = m_lastImage->getStrokeCount();
  const int paired = std::min(count0, count1);
  for (int i = 0; i < paired; ++i)
    out->addStroke(tweenStroke(*m_firstImage->getStroke(i), *m_lastImage->getStroke(i), t));
  const TVectorImageP &extra = t < 0.5 ? m_firstImage : m_lastImage;
  for (int i = paired; i < extra->getStrokeCount(); ++i)
    out->addStroke(new TStroke(*extra->getStroke(i)));
  return out;
}

double TInbetween::interpolation(double t, TweenAlgorithm algorithm) {
  t = std::min(1.0, std::max(0.0, t));
  switch (algorithm) {
  case EaseInInterpolation:
    return t * t;
  case EaseOutInterpolation:
    return 1.0 - (1.0 - t) * (1.0 - t);
  case EaseInOutInterpolation:
    return t * t * (3.0 - 2.0 * t);
  case LinearInterpolation:
  default:
    return t;
  }
}
