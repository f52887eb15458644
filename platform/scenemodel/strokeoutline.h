#pragma once

// The filled shape of a vector stroke: the outline of its thick centre line
// with round ends, as the viewers and the renderer both fill it.

#include "tgeometry.h"
#include "traster.h"

#include <QPainterPath>

#include <vector>

class TPalette;
class TStroke;
class TVectorImage;

// toPicture maps the drawing into picture pixels and thickScale turns the
// stroke's thickness into them; the centre line is sampled every
// sampleSpacing pixels, at most maxSamples times.
QPainterPath strokeOutline(const TStroke &stroke, const TAffine &toPicture, double thickScale,
                           double sampleSpacing, int maxSamples);

// A filled shape of a vector drawing: the strokes first to last (inclusive)
// are its loops (see TStroke::getFillStyle).
struct VectorFill {
  int firstStroke = 0;
  int lastStroke  = 0;
  int styleId     = 0;
};

// Whether a loop of a filled shape is only that shape's edge: without
// thickness it draws nothing of its own, since a line of even the thinnest
// width would spread the shape past its edge.
bool isBareFillEdge(const TStroke &loop);

// The filled shapes of the drawing in stroke order.
std::vector<VectorFill> vectorFills(const TVectorImage &vi);

// The shape's area in picture pixels under the even-odd rule, each loop
// following its stroke's centre line sampled every sampleSpacing pixels.
QPainterPath vectorFillPath(const TVectorImage &vi, const VectorFill &fill,
                            const TAffine &toPicture, double sampleSpacing);

// The strokes of a vector drawing, antialiased, each in its style's colour
// (black without a palette), each filled shape just under its first stroke
// and without its bare edges, over a premultiplied picture; toPicture maps
// the drawing into the picture's pixels.
void drawVectorStrokes(const TRaster32P &picture, const TVectorImage &vi, const TPalette *palette,
                       const TAffine &toPicture);
