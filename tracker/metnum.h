#pragma once

// Small dense linear algebra for the tracker's position prediction: row-pointer
// matrices, a Cholesky factorisation and a least-squares solve through the
// normal equations. The systems are tiny (at most 39 unknowns).

namespace MetNum {

// n rows of m doubles, entries not initialised; null when n or m is not positive.
double **AllocMatrix(int n, int m);
// Lower triangle of order n: row i holds i + 1 entries; null when n is not positive.
double **AllocTriangMatrix(int n);
void FreeMatrix(int n, double **A);

// A = L·Lᵀ in place on the lower triangle. 0, -1 for n <= 0, or i + 1 when
// the pivot of row i is not positive (or below 1e-12 of its diagonal entry).
int Cholesky(int n, double **A);
// L·x = b and Lᵀ·x = b; b and x may be the same array. 0, -1 for n <= 0, or
// i + 1 when |L[i][i]| is not above n machine epsilons.
int CholForw(int n, double **A, const double *b, double *x);
int CholBack(int n, double **A, const double *b, double *x);

// Least squares of n equations in m unknowns: x[i][k] is the coefficient of
// unknown i in equation k, y[k] the right side; the solution goes to c.
// 0, -1 for bad sizes, -2 when memory fails, -3 when the system is singular.
int Approx(int n, int m, double **x, const double *y, double *c);

}  // namespace MetNum
