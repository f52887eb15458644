#pragma once

// Turning full-colour drawings into colour-mapped rasters: line colours
// become inks and filled areas paints, each colour a style of the palette.
// Pictures are seen over white paper; white is paper, never a style.

#include "tpalette.h"
#include "traster.h"

#include <set>

namespace WbnBuild {

struct Options {
  // Largest difference of a channel between two colours that share a style.
  int tolerance = 0;
  // The source has hard edges: every pixel that is not paper is full ink.
  bool hardEdges = false;
  // 0 keeps the soft edges, 1 adds soft edges with antialiasValue (0-100) as
  // the intensity, 2 removes them with antialiasValue as darkness threshold.
  int antialiasMode  = 0;
  int antialiasValue = 0;
  // Gaps of up to four pixels in the lines close when areas are painted.
  bool autoclose = false;
};

// The lines of a full-colour or grey raster as ink over no paint. Each line
// colour takes the palette style within tolerance of it, or a new one; a
// soft edge pixel is taken as its line colour mixed with paper, the mix
// giving the tone. used receives the styles laid.
TRasterCM32P inkRaster(const TRasterP &lines, TPalette *palette, const Options &options,
                       std::set<int> &used);

// Paints the areas that cm's lines enclose with the colour most of each
// area shows in painted (same size as cm), and the lines with the paint of
// the nearest area. used receives the styles laid. Throws nothing.
void paintAreas(const TRasterCM32P &cm, const TRasterP &painted, TPalette *palette,
                const Options &options, std::set<int> &used);

// A hard-edged picture of lines and filled areas. A patch of one colour
// with no pixel whose 5 x 5 neighbourhood is all of that colour is a line
// (ink); any other patch is paint. Lines take the paint of the nearest area.
// Colours take the palette style of exactly that colour, or a new one.
TRasterCM32P naaRaster(const TRasterP &image, TPalette *palette, std::set<int> &used);

// The box of the pixels that hold ink or paint; empty when none.
TRect inkedBox(const TRasterCM32P &cm);

// Adds every style of extra (but "no style", id 0) to palette, on new pages
// named as extra's pages.
void appendPalette(TPalette *palette, const TPalette *extra);

// Takes the styles not in used off their pages; style 0 stays.
void removeUnusedStyles(TPalette *palette, const std::set<int> &used);

}  // namespace WbnBuild
