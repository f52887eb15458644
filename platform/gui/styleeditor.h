#pragma once

// The style editor: the current style of the palette controller's current
// palette, with its colour (each colour parameter of a style that has
// several) edited channel by channel. Each finished edit is one undo step.

#include "tpalette.h"

#include <QFrame>
#include <QPointer>

class PaletteController;
class QComboBox;
class QLabel;
class TApplication;
class TPaletteHandle;
class TXshLevelHandle;

namespace RkGui {
class ColorField;
}

class StyleEditor : public QFrame {
  Q_OBJECT

public:
  // Follows whichever handle the controller makes current; not owned.
  StyleEditor(PaletteController *paletteController, QWidget *parent = nullptr);
  ~StyleEditor() override;

  void setApplication(TApplication *app) { m_app = app; }
  void setLevelHandle(TXshLevelHandle *levelHandle) { m_levelHandle = levelHandle; }
  // Shows the colours again through the present calibration.
  void updateColorCalibration();

  TPaletteHandle *getPaletteHandle() const;
  // The colour parameter being edited, 0 for the main colour.
  int getColorParamIndex() const { return m_paramIndex; }
  void setColorParamIndex(int index);

private slots:
  void onCurrentPaletteChanged();
  void onStyleSwitched();
  void onColorStyleChanged();
  void onColorChanged(const TPixel32 &color, bool isDragging);

private:
  // The style the editor may change now; null when none can be.
  TColorStyle *getEditableStyle() const;
  void updateParamChoice();

  PaletteController *m_paletteController;
  QPointer<TPaletteHandle> m_paletteHandle;
  TApplication *m_app            = nullptr;
  TXshLevelHandle *m_levelHandle = nullptr;

  QLabel *m_styleLabel;
  QComboBox *m_paramCombo;
  RkGui::ColorField *m_colorField;
  int m_paramIndex = 0;

  // The colour a drag started from, so the whole drag makes one undo step.
  bool m_editing = false;
  TPaletteP m_editedPalette;
  int m_editedStyleId = -1;
  TPixel32 m_colorBefore;
};
