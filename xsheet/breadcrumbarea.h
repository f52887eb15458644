#pragma once

// The sub-xsheet path bar above the grid, shown with the preference
// showXsheetBreadcrumbs. For now it only takes its place in the layout.

#include <QFrame>

class XsheetViewer;

namespace XsheetGUI {

class BreadcrumbArea final : public QFrame {
  Q_OBJECT

public:
  explicit BreadcrumbArea(XsheetViewer *parent = nullptr,
                          Qt::WindowFlags flags = Qt::WindowFlags());

  void showBreadcrumbs(bool show);
  void updateBreadcrumbs();

private:
  XsheetViewer *m_viewer;
};

}  // namespace XsheetGUI
