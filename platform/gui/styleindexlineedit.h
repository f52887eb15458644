#pragma once

// A field for one style index of a palette, showing the style's colour
// beside the number it holds.

#include "lineedit.h"

class TPaletteHandle;
class TColorStyle;

namespace RkGui {

class StyleIndexLineEdit final : public LineEdit {
  Q_OBJECT

public:
  explicit StyleIndexLineEdit(QWidget *parent = nullptr);

  // The palette the index refers to; null shows no colour.
  void setPaletteHandle(TPaletteHandle *handle) { m_pltHandle = handle; }
  TPaletteHandle *getPaletteHandle() const { return m_pltHandle; }

  // The style the text names in the handle's palette: a number, or any part
  // of the word "current" for the handle's current style. Null otherwise.
  TColorStyle *getStyle() const;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  TPaletteHandle *m_pltHandle = nullptr;
};

}  // namespace RkGui
