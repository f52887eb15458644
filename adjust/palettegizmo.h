#pragma once

// Colour operations on many palette styles at once: scale or shift value,
// saturation, hue or alpha, or fade towards a colour. One operation is one
// undo record.

#include "tstyleselection.h"

#include "tpalette.h"
#include "tundo.h"

#include <functional>
#include <vector>

namespace PaletteGizmo {

// Percent scales, at HSV maximum 65535.
struct LuminanceModifier {
  int m_delta;
  TPixel32 f(const TPixel32 &c) const;
};
struct SaturationModifier {
  int m_delta;
  TPixel32 f(const TPixel32 &c) const;
};
struct HueModifier {
  int m_delta;
  TPixel32 f(const TPixel32 &c) const;
};
struct TransparencyModifier {
  int m_delta;
  TPixel32 f(const TPixel32 &c) const;
};
// Shifts: value and saturation in points of 0..100, hue in degrees, alpha in
// units of 0..255.
struct LuminanceShifter {
  int m_delta;
  TPixel32 f(const TPixel32 &c) const;
};
struct SaturationShifter {
  int m_delta;
  TPixel32 f(const TPixel32 &c) const;
};
struct HueShifter {
  int m_delta;
  TPixel32 f(const TPixel32 &c) const;
};
struct TransparencyShifter {
  int m_delta;
  TPixel32 f(const TPixel32 &c) const;
};
// Moves all four channels m_delta percent of the way to the target.
struct FadeModifier {
  TPixel32 m_target;
  int m_delta;
  TPixel32 f(const TPixel32 &c) const;
};

// The selected styles of the palette in page order; index 0 of page 0 (the
// "no style" entry) never takes part.
void getStyles(std::vector<TColorStyle *> &styles, const TStyleSelection &selection,
               const TPaletteP &palette);
// Ids looked up in palette, or in the selection's own palette when null.
void getStyleIds(std::vector<int> &styleIds, const TStyleSelection &selection,
                 const TPalette *palette = nullptr);

// Marks the palette changed and tells the handles that show it.
void notifyStylesChanged(const TPaletteP &palette);

// Applies the colour function to every colour of the selected styles of the
// current level palette (the current style when no style is selected).
void modifyColorWith(const std::function<TPixel32(const TPixel32 &)> &modify);

template <class Modifier>
void modifyColor(const Modifier &modifier) {
  modifyColorWith([&modifier](const TPixel32 &c) { return modifier.f(c); });
}

// The colour place/steps of the way from a to b, every channel rounded.
TPixel32 blend(const TPixel32 &a, const TPixel32 &b, int place, int steps);
// Gives the styles selected between the first and the last selected style
// of the current level palette the even steps from the first's colours to
// the last's, colour by colour, in one undo record. Fewer than three
// selected styles: nothing changes, and the user is told what it needs.
void blendColors();

}  // namespace PaletteGizmo

// Every colour of the selected styles, their edited flags and their keyframe
// at the palette's frame, before and after one gizmo operation.
class GizmoUndo final : public TUndo {
public:
  struct StyleState {
    std::vector<TPixel32> colors;
    bool edited      = false;
    bool hasKeyframe = false;
    std::vector<TPixel32> keyframeColors;
  };

  explicit GizmoUndo(const TStyleSelection &selection);
  ~GizmoUndo() override;

  void getColors(std::vector<StyleState> &states) const;
  void setColors(const std::vector<StyleState> &states) const;

  int getSize() const override;
  void undo() const override;
  void redo() const override;
  void onAdd() override;
  QString getHistoryString() override;
  int getHistoryType() override { return HistoryType::Palette; }

private:
  TStyleSelection m_selection;
  std::vector<StyleState> m_oldStates, m_newStates;
  TPaletteP m_palette;
  int m_frame;
};
