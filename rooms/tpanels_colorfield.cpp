#include "tpanels.h"

#include "palettecontroller.h"
#include "tapp.h"
#include "tcleanupstyle.h"
#include "tpalettehandle.h"

ColorFieldEditorController::ColorFieldEditorController()
    : m_palette(new TPalette()), m_colorFieldHandle(new TPaletteHandle(this)) {
  m_palette->setPaletteName(L"EmptyColorFieldPalette");
  m_colorFieldHandle->setPalette(m_palette.getPointer(), 1);
  RkGui::ColorField::setEditorController(this);
}

ColorFieldEditorController::~ColorFieldEditorController() {
  if (RkGui::ColorField::getEditorController() == this)
    RkGui::ColorField::setEditorController(nullptr);
}

void ColorFieldEditorController::edit(RkGui::ColorField *colorField) {
  if (m_currentColorField) {
    if (m_currentColorField->isEditing()) m_currentColorField->setIsEditing(false);
    disconnect(m_currentColorField, &RkGui::ColorField::colorChanged, this,
               &ColorFieldEditorController::onColorChanged);
  }
  m_currentColorField = colorField;
  if (!colorField) return;
  colorField->setIsEditing(true);
  m_palette->getStyle(1)->setMainColor(colorField->getColor());

  PaletteController *controller = TApp::instance()->getPaletteController();
  const bool wasCurrent         = controller->getCurrentPalette() == m_colorFieldHandle;
  controller->setCurrentPalette(m_colorFieldHandle);
  if (!wasCurrent) emit m_colorFieldHandle->broadcastColorStyleSwitched();

  // Unique: a field edited twice in a row must not send each change twice.
  connect(colorField, &RkGui::ColorField::colorChanged, this,
          &ColorFieldEditorController::onColorChanged, Qt::UniqueConnection);
  connect(m_colorFieldHandle, &TPaletteHandle::colorStyleChanged, this,
          &ColorFieldEditorController::onColorStyleChanged, Qt::UniqueConnection);
}

void ColorFieldEditorController::hide() {
  disconnect(m_colorFieldHandle, &TPaletteHandle::colorStyleChanged, this,
             &ColorFieldEditorController::onColorStyleChanged);
}

void ColorFieldEditorController::onColorChanged(const TPixel32 &color, bool isDragging) {
  if (!m_currentColorField) return;
  TColorStyle *style = m_palette->getStyle(1);
  if (style->getMainColor() == color) return;
  style->setMainColor(color);
  TApp::instance()->getPaletteController()->getCurrentPalette()->notifyColorStyleChanged(isDragging,
                                                                                         true);
}

void ColorFieldEditorController::onColorStyleChanged(bool isDragging) {
  if (!m_currentColorField) return;
  const TPixel32 color = m_palette->getStyle(1)->getMainColor();
  if (m_currentColorField->getColor() == color && isDragging) return;
  m_currentColorField->setColor(color);
  m_currentColorField->notifyColorChanged(color, isDragging);
}

//-----------------------------------------------------------------------------

CleanupColorFieldEditorController::CleanupColorFieldEditorController()
    : m_palette(new TPalette()), m_colorFieldHandle(new TPaletteHandle(this)) {
  m_palette->setIsCleanupPalette(true);
  m_colorFieldHandle->setPalette(m_palette.getPointer(), 1);
  RkGui::CleanupColorField::setEditorController(this);
}

CleanupColorFieldEditorController::~CleanupColorFieldEditorController() {
  if (RkGui::CleanupColorField::getEditorController() == this)
    RkGui::CleanupColorField::setEditorController(nullptr);
}

void CleanupColorFieldEditorController::edit(RkGui::CleanupColorField *colorField) {
  if (m_currentColorField && m_currentColorField->isEditing())
    m_currentColorField->setIsEditing(false);
  m_currentColorField = colorField;
  if (!colorField) return;
  colorField->setIsEditing(true);

  TCleanupStyle *fieldStyle = colorField->getStyle();
  if (dynamic_cast<TBlackCleanupStyle *>(fieldStyle)) {
    m_blackColor = true;
    m_palette->setStyle(1, new TBlackCleanupStyle(TPixel32::Black));
    TColorStyle *style = m_palette->getStyle(1);
    for (int i = 0; i < 2; ++i) style->setColorParamValue(i, fieldStyle->getColorParamValue(i));
  } else {
    m_blackColor = false;
    m_palette->setStyle(1, new TColorCleanupStyle(TPixel32::Black));
    TColorStyle *style = m_palette->getStyle(1);
    style->setMainColor(fieldStyle->getMainColor());
    style->setColorParamValue(1, fieldStyle->getColorParamValue(1));
  }

  TApp::instance()->getPaletteController()->setCurrentPalette(m_colorFieldHandle);
  connect(m_colorFieldHandle, &TPaletteHandle::colorStyleChanged, this,
          &CleanupColorFieldEditorController::onColorStyleChanged, Qt::UniqueConnection);
}

void CleanupColorFieldEditorController::hide() {
  disconnect(m_colorFieldHandle, &TPaletteHandle::colorStyleChanged, this,
             &CleanupColorFieldEditorController::onColorStyleChanged);
}

void CleanupColorFieldEditorController::onColorStyleChanged() {
  if (!m_currentColorField) return;
  TColorStyle *style = m_palette->getStyle(1);
  if (m_blackColor) {
    const TPixel32 color = style->getColorParamValue(0), output = style->getColorParamValue(1);
    if (color == m_currentColorField->getColor() && output == m_currentColorField->getOutputColor())
      return;
    m_currentColorField->setColor(color);
    m_currentColorField->setOutputColor(output);
  } else {
    if (style->getMainColor() == m_currentColorField->getColor() &&
        style->getColorParamValue(1) == m_currentColorField->getOutputColor())
      return;
    m_currentColorField->setStyle(style);
  }
}
