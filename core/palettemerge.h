#pragma once

// Bringing the styles of one palette into another, for drawings pasted
// between levels.

class TPalette;

// Makes dst hold the styles of both palettes, style ids kept. Where both
// define a style id, dst's style stays when keepOriginalPalette, src's takes
// its place otherwise. Styles only one side has are added to dst (on a page
// of the same name as in src). True when the prevailing palette had to be
// completed with styles of the other one: src's added to dst when
// keepOriginalPalette, dst's own kept beside src's otherwise.
bool mergePalette_Overlap(TPalette *dst, const TPalette *src, bool keepOriginalPalette);
