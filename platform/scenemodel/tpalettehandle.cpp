#include "tpalettehandle.h"

TPaletteHandle::TPaletteHandle(QObject *parent) : QObject(parent) {}

TPaletteHandle::~TPaletteHandle() {}

void TPaletteHandle::setPalette(TPalette *palette, int styleIndex) {
  if (styleIndex < 0) {
    styleIndex = m_styleIndex;
    // A kept index the new palette lacks would leave the tools without a style.
    if (palette && !palette->getStyle(styleIndex)) styleIndex = palette->getStyle(1) ? 1 : 0;
  }
  if (m_palette.getPointer() == palette) {
    setStyleIndex(styleIndex);
    return;
  }
  m_palette    = palette;
  m_styleIndex = styleIndex;
  emit paletteSwitched();
  emit broadcastColorStyleSwitched();
}

void TPaletteHandle::setStyleIndex(int index, bool force) {
  if (m_styleIndex == index && !force) return;
  m_styleIndex = index;
  emit colorStyleSwitched();
}

TColorStyle *TPaletteHandle::getStyle() const {
  return m_palette ? m_palette->getStyle(m_styleIndex) : nullptr;
}

void TPaletteHandle::notifyColorStyleChanged(bool onDragging, bool setDirtyFlag) {
  emit colorStyleChanged(onDragging);
  if (!onDragging) emit colorStyleChangedOnMouseRelease();
}
