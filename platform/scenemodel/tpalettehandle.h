#pragma once

#include "tpalette.h"

#include <QObject>

// A palette being shown or edited, with its current style. The handle keeps
// a reference on the palette.
class TPaletteHandle final : public QObject {
  Q_OBJECT

public:
  explicit TPaletteHandle(QObject *parent = nullptr);
  ~TPaletteHandle() override;

  TPalette *getPalette() const { return m_palette.getPointer(); }
  // styleIndex -1 keeps the current style, as long as the new palette has a
  // style with that index; otherwise its style 1 (or 0) becomes current.
  void setPalette(TPalette *palette, int styleIndex = -1);

  int getStyleIndex() const { return m_styleIndex; }
  // With force, colorStyleSwitched is emitted even for the current style.
  void setStyleIndex(int index, bool force = false);
  // Null without a palette or when the palette has no such style.
  TColorStyle *getStyle() const;

  void notifyPaletteSwitched() { emit paletteSwitched(); }
  void notifyPaletteChanged() { emit paletteChanged(); }
  void notifyPaletteTitleChanged() { emit paletteTitleChanged(); }
  void notifyPaletteLockChanged() { emit paletteLockChanged(); }
  void notifyPaletteDirtyFlagChanged() { emit paletteDirtyFlagChanged(); }
  void notifyColorStyleSwitched() { emit colorStyleSwitched(); }
  // A style was edited. While dragging only colorStyleChanged(true) follows;
  // otherwise colorStyleChangedOnMouseRelease too. With setDirtyFlag the
  // palette is marked changed (paletteDirtyFlagChanged when it was clean).
  void notifyColorStyleChanged(bool onDragging = false, bool setDirtyFlag = true);

  // Turns autofill of the current style on or off, as one undo step. False,
  // changing nothing, without a palette, on style 0 (no colour) or on a
  // locked palette.
  bool toggleAutopaint();

signals:
  void paletteSwitched();
  void paletteChanged();
  void paletteTitleChanged();
  void paletteLockChanged();
  void paletteDirtyFlagChanged();
  void colorStyleSwitched();
  void colorStyleChanged(bool onDragging);
  void colorStyleChangedOnMouseRelease();
  // Tells whoever shows a current style to pick it up again.
  void broadcastColorStyleSwitched();

private:
  TPaletteP m_palette;
  int m_styleIndex = 1;
};
