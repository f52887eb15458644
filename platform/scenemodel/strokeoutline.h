#pragma once

// The filled shape of a vector stroke: the outline of its thick centre line
// with round ends, as the viewers and the renderer both fill it.

#include "tgeometry.h"

#include <QPainterPath>

class TStroke;

// toPicture maps the drawing into picture pixels and thickScale turns the
// stroke's thickness into them; the centre line is sampled every
// sampleSpacing pixels, at most maxSamples times.
QPainterPath strokeOutline(const TStroke &stroke, const TAffine &toPicture, double thickScale,
                           double sampleSpacing, int maxSamples);
