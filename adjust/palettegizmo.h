#pragma once

// The palette gizmo's colour operations: scale or shift value, saturation,
// hue or alpha, or fade towards a colour, over the selected styles of the
// current level's palette as one undoable step.

#include "tpalette.h"
#include "tpixel.h"
#include "tstyleselection.h"
#include "tundo.h"

#include <QList>

#include <functional>

namespace PaletteGizmo {

struct LuminanceModifier {
  int m_delta;  // percent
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
struct LuminanceShifter {
  int m_delta;  // points of 0..100
  TPixel32 f(const TPixel32 &c) const;
};
struct SaturationShifter {
  int m_delta;
  TPixel32 f(const TPixel32 &c) const;
};
struct HueShifter {
  int m_delta;  // degrees
  TPixel32 f(const TPixel32 &c) const;
};
struct TransparencyShifter {
  int m_delta;  // units of 0..255
  TPixel32 f(const TPixel32 &c) const;
};
struct FadeModifier {
  TPixel32 m_target;
  int m_delta;  // percent
  TPixel32 f(const TPixel32 &c) const;
};

// The selected styles (ids) of the palette; the first style of the first
// page never takes part.
void getStyles(QList<TColorStyle *> &styles, const TStyleSelection &selection,
               const TPaletteP &palette);
void getStyleIds(QList<int> &styleIds, const TStyleSelection &selection);

// Every colour parameter of the styles, so that undo gives back styles of
// several colours and the keyframe at the palette's frame as they were.
class GizmoUndo final : public TUndo {
public:
  struct StyleState {
    QList<TPixel32> colors;
    bool edited = false;
    bool keyframe = false;  // a keyframe at m_frame, rewritten with the colours
  };

private:
  TStyleSelection m_selection;
  TPaletteP m_palette;
  int m_frame;
  QList<StyleState> m_oldStates;
  QList<StyleState> m_newStates;

  void getStates(QList<StyleState> &states) const;
  void setStates(const QList<StyleState> &states) const;

public:
  explicit GizmoUndo(const TStyleSelection &selection);

  void undo() const override { setStates(m_oldStates); }
  void redo() const override { setStates(m_newStates); }
  void onAdd() override { getStates(m_newStates); }
  int getSize() const override;
  QString getHistoryString() override;
  int getHistoryType() override { return HistoryType::Palette; }
};

// Applies one modifier's f to every colour of the selected styles (the
// current style when no style is selected) of the current level's palette.
void modifyColor(const std::function<TPixel32(const TPixel32 &)> &f);

template <class Modifier>
void modifyColor(const Modifier &modifier) {
  modifyColor([&modifier](const TPixel32 &c) { return modifier.f(c); });
}

}  // namespace PaletteGizmo
