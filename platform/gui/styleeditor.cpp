#include "styleeditor.h"

#include "colorfield.h"
#include "palettecontroller.h"
#include "tpalettehandle.h"
#include "tundo.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

class StyleColorUndo final : public TUndo {
  TPaletteP m_palette;
  int m_styleId, m_paramIndex;
  TPixel32 m_oldColor, m_newColor;
  QPointer<TPaletteHandle> m_handle;

public:
  StyleColorUndo(TPalette *palette, int styleId, int paramIndex, const TPixel32 &oldColor,
                 const TPixel32 &newColor, TPaletteHandle *handle)
      : m_palette(palette)
      , m_styleId(styleId)
      , m_paramIndex(paramIndex)
      , m_oldColor(oldColor)
      , m_newColor(newColor)
      , m_handle(handle) {}

  void undo() const override { apply(m_oldColor); }
  void redo() const override { apply(m_newColor); }
  int getSize() const override { return int(sizeof(*this)); }
  QString getHistoryString() override { return QObject::tr("Edit Style  #%1").arg(m_styleId); }
  int getHistoryType() override { return HistoryType::Palette; }

private:
  void apply(const TPixel32 &color) const {
    TColorStyle *style = m_palette->getStyle(m_styleId);
    if (!style) return;
    style->setColorParamValue(m_paramIndex, color);
    m_palette->setDirtyFlag(true);
    if (m_handle && m_handle->getPalette() == m_palette.getPointer())
      m_handle->notifyColorStyleChanged(false);
  }
};

}  // namespace

StyleEditor::StyleEditor(PaletteController *paletteController, QWidget *parent)
    : QFrame(parent), m_paletteController(paletteController) {
  setObjectName("StyleEditor");

  m_styleLabel = new QLabel(this);
  m_styleLabel->setObjectName("StyleNameLabel");
  m_paramCombo = new QComboBox(this);
  m_paramCombo->setObjectName("ColorParamCombo");
  m_colorField = new RkGui::ColorField(this, true, TPixel32::Black, 60, false);
  m_colorField->setObjectName("StyleColorField");

  QVBoxLayout *layout = new QVBoxLayout(this);
  layout->addWidget(m_styleLabel);
  layout->addWidget(m_paramCombo);
  layout->addWidget(m_colorField);
  layout->addStretch(1);

  connect(m_paramCombo, QOverload<int>::of(&QComboBox::activated), this,
          &StyleEditor::setColorParamIndex);
  connect(m_colorField, &RkGui::ColorField::colorChanged, this, &StyleEditor::onColorChanged);
  if (m_paletteController)
    connect(m_paletteController, &PaletteController::currentPaletteChanged, this,
            &StyleEditor::onCurrentPaletteChanged);
  onCurrentPaletteChanged();
}

StyleEditor::~StyleEditor() {}

TPaletteHandle *StyleEditor::getPaletteHandle() const { return m_paletteHandle; }

void StyleEditor::updateColorCalibration() { m_colorField->update(); }

void StyleEditor::onCurrentPaletteChanged() {
  TPaletteHandle *handle = m_paletteController ? m_paletteController->getCurrentPalette() : nullptr;
  if (handle != m_paletteHandle) {
    if (m_paletteHandle) m_paletteHandle->disconnect(this);
    m_paletteHandle = handle;
    m_editing       = false;
    if (handle) {
      connect(handle, &TPaletteHandle::paletteSwitched, this, &StyleEditor::onStyleSwitched);
      connect(handle, &TPaletteHandle::colorStyleSwitched, this, &StyleEditor::onStyleSwitched);
      connect(handle, &TPaletteHandle::broadcastColorStyleSwitched, this,
              &StyleEditor::onStyleSwitched);
      connect(handle, &TPaletteHandle::paletteChanged, this, &StyleEditor::onStyleSwitched);
      connect(handle, &TPaletteHandle::paletteLockChanged, this, &StyleEditor::onStyleSwitched);
      connect(handle, &TPaletteHandle::colorStyleChanged, this, &StyleEditor::onColorStyleChanged);
    }
  }
  onStyleSwitched();
}

void StyleEditor::onStyleSwitched() {
  m_editing                = false;
  const TColorStyle *style = m_paletteHandle ? m_paletteHandle->getStyle() : nullptr;
  if (style)
    m_styleLabel->setText(QString("#%1  %2")
                              .arg(m_paletteHandle->getStyleIndex())
                              .arg(QString::fromStdWString(style->getName())));
  else
    m_styleLabel->setText(tr("No style selected"));
  updateParamChoice();
  onColorStyleChanged();
}

void StyleEditor::onColorStyleChanged() {
  const TColorStyle *style = m_paletteHandle ? m_paletteHandle->getStyle() : nullptr;
  if (style && style->hasMainColor())
    m_colorField->setColor(style->getColorParamValue(m_paramIndex));
  m_colorField->setEnabled(getEditableStyle() != nullptr);
}

void StyleEditor::updateParamChoice() {
  const TColorStyle *style = m_paletteHandle ? m_paletteHandle->getStyle() : nullptr;
  const int count          = style ? style->getColorParamCount() : 0;
  if (m_paramIndex >= count) m_paramIndex = 0;
  QSignalBlocker blocker(m_paramCombo);
  m_paramCombo->clear();
  for (int i = 0; i < count; ++i) m_paramCombo->addItem(tr("Color %1").arg(i + 1));
  m_paramCombo->setCurrentIndex(m_paramIndex);
  m_paramCombo->setVisible(count > 1);
}

void StyleEditor::setColorParamIndex(int index) {
  const TColorStyle *style = m_paletteHandle ? m_paletteHandle->getStyle() : nullptr;
  if (!style || index < 0 || index >= style->getColorParamCount()) return;
  m_paramIndex = index;
  m_editing    = false;
  {
    QSignalBlocker blocker(m_paramCombo);
    m_paramCombo->setCurrentIndex(index);
  }
  onColorStyleChanged();
}

TColorStyle *StyleEditor::getEditableStyle() const {
  if (!m_paletteHandle) return nullptr;
  TPalette *palette  = m_paletteHandle->getPalette();
  TColorStyle *style = m_paletteHandle->getStyle();
  // Style 0 of a level palette is the empty "no style".
  if (!palette || !style || palette->isLocked() || !style->hasMainColor()) return nullptr;
  if (m_paletteHandle->getStyleIndex() == 0 && !palette->isCleanupPalette()) return nullptr;
  return style;
}

void StyleEditor::onColorChanged(const TPixel32 &color, bool isDragging) {
  TColorStyle *style = getEditableStyle();
  if (!style) return;
  TPalette *palette = m_paletteHandle->getPalette();
  const int styleId = m_paletteHandle->getStyleIndex();
  if (!m_editing || m_editedPalette.getPointer() != palette || m_editedStyleId != styleId) {
    m_editing       = true;
    m_editedPalette = palette;
    m_editedStyleId = styleId;
    m_colorBefore   = style->getColorParamValue(m_paramIndex);
  }
  style->setColorParamValue(m_paramIndex, color);
  palette->setDirtyFlag(true);
  m_paletteHandle->notifyColorStyleChanged(isDragging);
  if (isDragging) return;

  m_editing = false;
  if (m_colorBefore != color)
    TUndoManager::manager()->add(
        new StyleColorUndo(palette, styleId, m_paramIndex, m_colorBefore, color, m_paletteHandle));
}
