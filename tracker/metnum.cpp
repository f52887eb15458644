#include "metnum.h"

#include <cmath>
#include <limits>
#include <new>

namespace MetNum {

double **AllocMatrix(int n, int m) {
  if (n <= 0 || m <= 0) return nullptr;
  double **A = new (std::nothrow) double *[n];
  if (!A) return nullptr;
  for (int i = 0; i < n; ++i) {
    A[i] = new (std::nothrow) double[m];
    if (!A[i]) {
      FreeMatrix(i, A);
      return nullptr;
    }
  }
  return A;
}

double **AllocTriangMatrix(int n) {
  if (n <= 0) return nullptr;
  double **A = new (std::nothrow) double *[n];
  if (!A) return nullptr;
  for (int i = 0; i < n; ++i) {
    A[i] = new (std::nothrow) double[i + 1];
    if (!A[i]) {
      FreeMatrix(i, A);
      return nullptr;
    }
  }
  return A;
}

void FreeMatrix(int n, double **A) {
  if (!A) return;
  for (int i = 0; i < n; ++i) delete[] A[i];
  delete[] A;
}

int Cholesky(int n, double **A) {
  if (n <= 0) return -1;
  for (int i = 0; i < n; ++i) {
    const double diagonal = A[i][i];
    double pivot          = diagonal;
    for (int k = 0; k < i; ++k) pivot -= A[i][k] * A[i][k];
    // A singular matrix leaves rounding noise instead of a zero pivot (points
    // on one line would get a homography of noise): a pivot that keeps almost
    // nothing of its diagonal counts as zero. The negated test stops on NaN.
    if (!(pivot > 1e-12 * diagonal)) return i + 1;
    A[i][i] = std::sqrt(pivot);
    if (i == n - 1) return 0;
    for (int j = i + 1; j < n; ++j) {
      double sum = A[j][i];
      for (int k = 0; k < i; ++k) sum -= A[j][k] * A[i][k];
      A[j][i] = sum / A[i][i];
    }
  }
  return 0;
}

static bool badPivot(int n, double pivot) {
  return !(std::fabs(pivot) > n * std::numeric_limits<double>::epsilon());
}

int CholForw(int n, double **A, const double *b, double *x) {
  if (n <= 0) return -1;
  for (int i = 0; i < n; ++i) {
    if (badPivot(n, A[i][i])) return i + 1;
    double sum = b[i];
    for (int j = 0; j < i; ++j) sum -= A[i][j] * x[j];
    x[i] = sum / A[i][i];
  }
  return 0;
}

int CholBack(int n, double **A, const double *b, double *x) {
  if (n <= 0) return -1;
  for (int i = n - 1; i >= 0; --i) {
    if (badPivot(n, A[i][i])) return i + 1;
    double sum = b[i];
    for (int j = i + 1; j < n; ++j) sum -= A[j][i] * x[j];
    x[i] = sum / A[i][i];
  }
  return 0;
}

int Approx(int n, int m, double **x, const double *y, double *c) {
  if (n <= 0 || m <= 0) return -1;
  double **N = AllocTriangMatrix(m);
  if (!N) return -2;
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j <= i; ++j) {
      double sum = 0;
      for (int k = 0; k < n; ++k) sum += x[i][k] * x[j][k];
      N[i][j] = sum;
    }
    double sum = 0;
    for (int k = 0; k < n; ++k) sum += x[i][k] * y[k];
    c[i] = sum;
  }
  int result = 0;
  if (Cholesky(m, N) != 0 || CholForw(m, N, c, c) != 0 || CholBack(m, N, c, c) != 0) result = -3;
  FreeMatrix(m, N);
  return result;
}

}  // namespace MetNum
