#pragma once

// The small dialog that edits one navigation tag: a label and one of
// fourteen named colours. It only collects the values; the caller stores
// them once the dialog was accepted.

#include "dialogs.h"

#include <QColor>
#include <QString>

class QComboBox;

namespace RkGui {
class LineEdit;
}

class NavTagEditorPopup final : public RkGui::Dialog {
  Q_OBJECT

  RkGui::LineEdit *m_labelFld;
  QComboBox *m_colorCB;
  QString m_label;
  QColor m_color;

public:
  // For the tag of frame (0-based) with its current label and colour.
  NavTagEditorPopup(int frame, QString label, QColor color);

  QString getLabel() const { return m_label; }
  QColor getColor() const { return m_color; }

  // The colours of the list, in its order.
  static const QList<QColor> &tagColors();

  // Asks through the scripted-answer seam under the window title: button 1
  // accepts, with the answer's text (when given) as the label.
  int exec() override;

public slots:
  void accept() override;
  void onLabelChanged();
  void onColorChanged(int index);
};
