#pragma once

// Commands on palettes that the palette editors and the file dialogs share.
// Each one is a single undoable edit of the palette of a handle.

#include "tpalette.h"
#include "tpixel.h"

#include <vector>

class KravoScene;
class QString;
class TFilePath;
class TPaletteHandle;

namespace PaletteCmd {

// How a colour model's palette meets the destination palette.
enum ColorModelPltBehavior {
  KeepColorModelPlt    = 0,  // the model's styles overwrite the destination's
  ReplaceColorModelPlt = 1,  // the destination stays; only the model is attached
  AddColorModelPlt     = 2   // the model's styles are added as new styles
};

// How colours are taken from a full-colour picture.
enum ColorModelRasterPickType {
  PickEveryColors        = 0,  // each distinct colour becomes a style
  IntegrateSimilarColors = 1,  // colours close to each other become one style
  PickColorChipGrid      = 2   // one style per chip of a grid drawn in gridColor
};

// The order in which the chips of a grid become styles.
enum ColorChipOrder {
  UpperLeft = 0,  // rows from the top, each from the left
  LowerLeft = 1,  // rows from the bottom, each from the left
  LeftUpper = 2   // columns from the left, each from the top
};

struct ColorModelLoadingConfiguration {
  ColorModelPltBehavior behavior          = ReplaceColorModelPlt;
  ColorModelRasterPickType rasterPickType = PickEveryColors;
  TPixel32 gridColor                      = TPixel32::Magenta;
  int gridLineWidth                       = 1;
  ColorChipOrder colorChipOrder           = UpperLeft;
};

// A full-colour picture gives at most this many styles; further colours are
// not taken (a photograph would otherwise give one style per pixel).
const int kMaxColorModelStyles = 1024;

// Makes the file (a level or a picture; a "+alias" path is decoded through
// the scene) the colour model of the handle's palette: its path, coded by
// the scene, becomes the palette's reference image, and its colours combine
// with the palette as config says. A level that carries a palette ("wbn",
// "pli") gives that palette; a full-colour picture gives its colours, picked
// from the frames whose numbers are listed (the first frame when the list is
// empty; a single picture ignores the list). The edit is one undo record;
// the palette becomes dirty and the handle announces the change.
// Returns 0 when done, 2 when the handle has no palette, 1 when the file
// cannot be read as a colour model (nothing changes then; failure, when
// given, gets why, with the system's reason where there is one).
int loadReferenceImage(TPaletteHandle *paletteHandle, const ColorModelLoadingConfiguration &config,
                       const TFilePath &fp, KravoScene *scene,
                       const std::vector<int> &frames = std::vector<int>(),
                       QString *failure = nullptr);

// Detaches the colour model from the handle's palette: no picture, no path,
// no frames. One undo record; the palette becomes dirty.
void removeReferenceImage(TPaletteHandle *paletteHandle);

// Makes frame fid of the level at levelPath the colour model of the
// handle's palette. One undo record when that changed; the palette becomes
// dirty.
void useLevelFrameAsReference(TPaletteHandle *paletteHandle, const TFilePath &levelPath,
                              const TFrameId &fid);

// Every style picked on this frame of the model (0-based) takes the colour
// of the full-colour picture at its picked position again. One undo record
// when a colour changed; other pictures change nothing.
void pickColorByUsingPickedPosition(TPaletteHandle *paletteHandle, const TImageP &image,
                                    int frame);

// Records where the style was picked and moves it on its page just after the
// last style picked before it, so that the page follows the order of
// picking. One undo record.
void organizePaletteStyle(TPaletteHandle *paletteHandle, int styleId,
                          const TColorStyle::PickedPosition &point);

}  // namespace PaletteCmd
