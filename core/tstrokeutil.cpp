#include "tstrokeutil.h"

#include "tstroke.h"

#include <algorithm>

void transform_thickness(TStroke &stroke, const double *coefficients, int count) {
  for (int i = 0; i < stroke.getControlPointCount(); ++i) {
    TThickPoint p = stroke.getControlPoint(i);
    double t = 0, power = 1;
    for (int k = 0; k < count; ++k, power *= p.thick) t += coefficients[k] * power;
    p.thick = std::max(0.0, t);
    stroke.setControlPoint(i, p);
  }
}
