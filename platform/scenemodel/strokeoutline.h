#pragma once

// The filled shape of a vector stroke: the outline of its thick centre line
// with round ends, as the viewers and the renderer both fill it.

#include "tgeometry.h"
#include "traster.h"

#include <QPainterPath>

class TPalette;
class TStroke;
class TVectorImage;

// toPicture maps the drawing into picture pixels and thickScale turns the
// stroke's thickness into them; the centre line is sampled every
// sampleSpacing pixels, at most maxSamples times.
QPainterPath strokeOutline(const TStroke &stroke, const TAffine &toPicture, double thickScale,
                           double sampleSpacing, int maxSamples);

// The strokes of a vector drawing, antialiased, each in its style's colour
// (black without a palette), over a premultiplied picture; toPicture maps
// the drawing into the picture's pixels.
void drawVectorStrokes(const TRaster32P &picture, const TVectorImage &vi, const TPalette *palette,
                       const TAffine &toPicture);
