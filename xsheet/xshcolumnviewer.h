#pragma once

// The column (layer) headers of the xsheet viewer, in their least form:
// sized and scrolled by the viewer, each header showing its column's name.

#include <QWidget>

class TXshColumn;
class XsheetViewer;

namespace XsheetGUI {

class ColumnArea final : public QWidget {
  Q_OBJECT

public:
  ColumnArea(XsheetViewer *parent, Qt::WindowFlags flags = Qt::WindowFlags());

  // One Ctrl state for every column header area.
  void onControlPressed(bool pressed);
  static bool isControlPressed();
  void toggleFolderStatus(TXshColumn *column);
  int getMenuColumnTarget() const { return m_menuColumnTarget; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  XsheetViewer *m_viewer;
  int m_menuColumnTarget = -1;
};

}  // namespace XsheetGUI
