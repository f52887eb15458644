#pragma once

// The cleanup palette's styles, one field each, with "+" to add a colour
// style and "-" to remove the selected one; in grey mode only the first.

#include <QWidget>

#include <vector>

class QFrame;
class QPushButton;
class QScrollArea;
class TCleanupStyle;
class TPaletteHandle;

namespace RkGui {
class CleanupColorField;
}

class CleanupPaletteViewer final : public QWidget {
  Q_OBJECT

public:
  explicit CleanupPaletteViewer(QWidget *parent = nullptr);

  void setMode(bool greyMode);
  bool isGreyMode() const { return m_greyMode; }
  void setContrastEnabled(bool enable);
  void updateColors();
  int fieldCount() const { return int(m_colorFields.size()); }

public slots:
  void buildGUI();
  void onColorStyleChanged();
  void onColorStyleSelected(TCleanupStyle *style);
  void onAddClicked(bool);
  void onRemoveClicked(bool);

private:
  TPaletteHandle *m_ph;
  QFrame *m_scrollWidget = nullptr;
  QScrollArea *m_scrollArea;
  std::vector<RkGui::CleanupColorField *> m_colorFields;
  QPushButton *m_remove, *m_add;
  bool m_greyMode        = true;
  bool m_contrastEnabled = true;
};
