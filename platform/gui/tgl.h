#pragma once

// Small immediate-mode GL helpers of the viewers. Each needs a current GL
// context (compatibility profile).

#include "tgeometry.h"

#include <string>
#include <utility>
#include <vector>

// The area of one window pixel in the units of the current model-view
// transform (the square of a pixel's side); the viewport and projection are
// taken into account. A transform that squeezes the plane flat gives a very
// large value, never infinity.
double tglGetPixelSize2();

// Fonts of tglDrawText: the GLUT stroke fonts.
enum TGlStrokeFont { TGL_STROKE_ROMAN = 0, TGL_STROKE_MONO_ROMAN = 1 };

// Draws text (UTF-8; characters outside ASCII are skipped) as lines in the
// current colour, its base line starting at pos, about 7 units high.
// Nothing when GLUT cannot be set up (no X display).
void tglDrawText(const TPointD &pos, const std::string &text,
                 TGlStrokeFont font = TGL_STROKE_ROMAN);
// Draws several texts so, as one primitive.
void tglDrawTexts(const std::vector<std::pair<TPointD, std::string>> &texts,
                  TGlStrokeFont font = TGL_STROKE_ROMAN);
// The advance of the text drawn so, in the same units.
double tglGetTextWidth(const std::string &text, TGlStrokeFont font = TGL_STROKE_ROMAN);

// Multiplies the current matrix by the affine map, as a 4x4 matrix that
// leaves z alone.
void tglMultMatrix(const TAffine &aff);

void tglDrawSegment(const TPointD &p0, const TPointD &p1);
// The outline of the rectangle, a closed line loop through its corners.
void tglDrawRect(const TRectD &rect);
void tglFillRect(const TRectD &rect);
// A filled disk of the radius; its outline has enough sides to look round
// at the current pixel size.
void tglDrawDisk(const TPointD &center, double radius);
