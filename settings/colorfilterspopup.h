#pragma once

// The names and colours of the current scene's column colour filters but the
// first, each with a button that clears it; each edit an undo record
// ("Edit Color Filter #<id>").

#include "dialogs.h"
#include "tpixel.h"

#include <QMap>

class QLineEdit;
class QPushButton;

namespace RkGui {
class ColorField;
}

class ColorFiltersPopup final : public RkGui::Dialog {
  Q_OBJECT

public:
  explicit ColorFiltersPopup(QWidget *parent);

  // Shows the current scene's filters in the rows.
  void updateContents();

private slots:
  void onColorChanged(const TPixel32 &color, bool isDragging);
  void onNameChanged();
  void onClearButtonClicked();

private:
  struct FilterField {
    RkGui::ColorField *colorField;
    QLineEdit *nameField;
    QPushButton *clearBtn;
  };
  // The id of the row that holds the sender; 0 when none does.
  int findId(QObject *sender) const;

  QMap<int, FilterField> m_fields;
};
