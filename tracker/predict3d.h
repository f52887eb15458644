#pragma once

// Where lost tracker regions are: one planar homography fitted from the
// reference to the current positions of the found regions.

namespace Predict3D {

struct Point {
  double x = 0, y = 0;
};

// k points; fills current[i] of every point with visible[i] false from the
// homography fitted on the visible ones. False (nothing changed) with fewer
// than 4 visible points, a singular fit, or a lost point the fit cannot place
// (on the homography's line at infinity, or beyond 16-bit coordinates).
bool Predict(int k, const Point initial[], Point current[], const bool visible[]);

}  // namespace Predict3D
