#include "tpalettehandle.h"

#include "tundo.h"

#include <QObject>
#include <QPointer>

namespace {

// Autofill of one style turned over; undo and redo turn it over again.
class AutopaintToggleUndo final : public TUndo {
  TPaletteP m_palette;
  int m_styleIndex;
  QPointer<TPaletteHandle> m_handle;

public:
  AutopaintToggleUndo(TPalette *palette, int styleIndex, TPaletteHandle *handle)
      : m_palette(palette), m_styleIndex(styleIndex), m_handle(handle) {}

  void toggle() const {
    TColorStyle *style = m_palette->getStyle(m_styleIndex);
    if (!style) return;
    style->setAutopaint(!style->isAutopaint());
    m_palette->setDirtyFlag(true);
    if (m_handle && m_handle->getPalette() == m_palette.getPointer())
      m_handle->notifyColorStyleChanged(false);
  }
  void undo() const override { toggle(); }
  void redo() const override { toggle(); }
  int getSize() const override { return sizeof(*this); }
  QString getHistoryString() override {
    return QObject::tr("Toggle Autofill  Style#%1").arg(m_styleIndex);
  }
  int getHistoryType() override { return HistoryType::Palette; }
};

}  // namespace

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
  // Save All and the save guard go by the palette's flag: an edit that left
  // it clean was skipped by both.
  if (setDirtyFlag && m_palette && !m_palette->getDirtyFlag()) {
    m_palette->setDirtyFlag(true);
    emit paletteDirtyFlagChanged();
  }
  emit colorStyleChanged(onDragging);
  if (!onDragging) emit colorStyleChangedOnMouseRelease();
}

bool TPaletteHandle::toggleAutopaint() {
  if (!m_palette || m_styleIndex <= 0 || m_palette->isLocked() || !getStyle()) return false;
  auto *undo = new AutopaintToggleUndo(m_palette.getPointer(), m_styleIndex, this);
  undo->toggle();
  TUndoManager::manager()->add(undo);
  return true;
}
