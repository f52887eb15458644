#pragma once

// The sub-xsheet path bar above the grid, shown with the preference
// showXsheetBreadcrumbs: "Main", the enclosing sub-xsheets and the current
// one, then the sub-xsheets the current xsheet holds. Clicking an enclosing
// level closes up to it in one undo step; clicking a held one opens it.

#include "commandmanager.h"

#include <QFrame>
#include <QLabel>

#include <vector>

class QHBoxLayout;
class RkScrollWidget;
class XsheetViewer;

// A label that reads as a link and tells when it is pressed.
class BreadcrumbClickableLabel final : public QLabel {
  Q_OBJECT

public:
  explicit BreadcrumbClickableLabel(const QString &labelName, QWidget *parent = nullptr,
                                    Qt::WindowFlags flags = Qt::WindowFlags());

signals:
  void clicked();

protected:
  void mousePressEvent(QMouseEvent *event) override;
};

namespace XsheetGUI {

enum CrumbType { SEPARATOR = 0, CURRENT = 1, ANCESTOR = 2, CHILD = 3 };
enum CrumbWidgetType { LABEL = 0, BUTTON = 1, COMBOBOX = 2 };

class Breadcrumb final : public QWidget {
  Q_OBJECT

public:
  Breadcrumb(CrumbType crumbType, const QString &crumbName, CrumbWidgetType crumbWidgetType,
             QWidget *parent = nullptr);

  void setColumnNumber(int col) { m_col = col; }
  void setColumnNumberList(const std::vector<int> &colList) { m_colList = colList; }
  void setDistanceFromCurrent(int distance) { m_distanceFromCurrent = distance; }
  QWidget *getCrumbWidget() const { return m_crumbWidget; }
  CrumbType getCrumbType() const { return m_crumbType; }

public slots:
  void onButtonClicked();
  void onComboBoxIndexChanged(int index);

private:
  void openChild(int col);

  QWidget *m_crumbWidget;
  CrumbType m_crumbType;
  int m_col = -1;
  std::vector<int> m_colList;
  int m_distanceFromCurrent = 0;
};

class BreadcrumbArea final : public QFrame {
  Q_OBJECT

public:
  explicit BreadcrumbArea(XsheetViewer *parent = nullptr,
                          Qt::WindowFlags flags = Qt::WindowFlags());

  void showBreadcrumbs(bool show);
  // Stores the negated preference and tells the viewers.
  static void toggleBreadcrumbArea();

  // The row shown, "Scene Depth:" first; null before the first rebuild.
  QHBoxLayout *getBreadcrumbLayout() const { return m_breadcrumbLayout; }

public slots:
  void updateBreadcrumbs();

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  XsheetViewer *m_viewer;
  std::vector<Breadcrumb *> m_breadcrumbWidgets;
  QHBoxLayout *m_breadcrumbLayout = nullptr;
  RkScrollWidget *m_scrollWidget  = nullptr;
};

class ToggleXsheetBreadcrumbsCommand final : public MenuItemHandler {
public:
  ToggleXsheetBreadcrumbsCommand() : MenuItemHandler("MI_ToggleXsheetBreadcrumbs") {}
  void execute() override { BreadcrumbArea::toggleBreadcrumbArea(); }
};

}  // namespace XsheetGUI
