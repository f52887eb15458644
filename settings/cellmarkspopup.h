#pragma once

// The names and colours of the current scene's cell marks, each edit an
// undo record ("Edit Cell Mark #<id>").

#include "dialogs.h"
#include "tpixel.h"

#include <QList>

class QLineEdit;

namespace RkGui {
class ColorField;
}

class CellMarksPopup final : public RkGui::Dialog {
  Q_OBJECT

public:
  explicit CellMarksPopup(QWidget *parent);

  // Shows the current scene's marks in the rows.
  void update();

private slots:
  void onColorChanged(const TPixel32 &color, bool isDragging);
  void onNameChanged();

private:
  struct MarkerField {
    int id;
    RkGui::ColorField *colorField;
    QLineEdit *nameField;
  };
  QList<MarkerField> m_fields;
};
