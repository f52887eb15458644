#include "predict3d.h"

#include "metnum.h"

#include <cmath>
#include <vector>

namespace Predict3D {

bool Predict(int k, const Point initial[], Point current[], const bool visible[]) {
  if (k <= 0) return false;
  int d = 0;
  for (int i = 0; i < k; ++i)
    if (visible[i]) ++d;
  if (d < 4) return false;

  const int m = 9 + d, n = 3 * d + 1;
  double **x = MetNum::AllocMatrix(m, n);
  if (!x) return false;
  for (int i = 0; i < m; ++i)
    for (int e = 0; e < n; ++e) x[i][e] = 0;
  std::vector<double> y(size_t(n), 0.0), c(size_t(m), 0.0);
  int s = 0;
  for (int i = 0; i < k; ++i) {
    if (!visible[i]) continue;
    const double px = initial[i].x, py = initial[i].y;
    const int e = 3 * s;
    x[0][e] = -px, x[1][e] = -py, x[2][e] = -1, x[9 + s][e] = current[i].x;
    x[3][e + 1] = -px, x[4][e + 1] = -py, x[5][e + 1] = -1, x[9 + s][e + 1] = current[i].y;
    x[6][e + 2] = -px, x[7][e + 2] = -py, x[8][e + 2] = -1, x[9 + s][e + 2] = 1;
    ++s;
  }
  // The scale of the solution is fixed by the first point's lambda.
  x[9][3 * d] = 1;
  y[size_t(3 * d)] = 1;
  const int result = MetNum::Approx(n, m, x, y.data(), c.data());
  MetNum::FreeMatrix(m, x);
  if (result != 0) return false;

  // Every lost point must be placeable before any is moved.
  std::vector<Point> predicted(static_cast<size_t>(k));
  for (int i = 0; i < k; ++i) {
    if (visible[i]) continue;
    const double px = initial[i].x, py = initial[i].y;
    const double w = c[6] * px + c[7] * py + c[8];
    if (std::fabs(w) < 1e-12) return false;
    const double X = (c[0] * px + c[1] * py + c[2]) / w;
    const double Y = (c[3] * px + c[4] * py + c[5]) / w;
    if (!std::isfinite(X) || !std::isfinite(Y) || std::fabs(X) > 32767 || std::fabs(Y) > 32767)
      return false;
    predicted[size_t(i)] = {X, Y};
  }
  for (int i = 0; i < k; ++i)
    if (!visible[i]) current[i] = predicted[size_t(i)];
  return true;
}

}  // namespace Predict3D
