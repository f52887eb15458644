#pragma once

// The command bar in the corner of the xsheet viewer: its own file
// "quicktoolbar.xml", shown or hidden by the preference showQuickToolbar.

#include "commandbar.h"
#include "commandmanager.h"

class QContextMenuEvent;
class QShowEvent;

namespace XsheetGUI {

class QuickToolbar final : public CommandBar {
  Q_OBJECT

public:
  // viewer: the xsheet viewer that owns the bar.
  QuickToolbar(QWidget *viewer, Qt::WindowFlags flags = Qt::WindowFlags(),
               bool isCollapsible = false);

  // A bar that is not collapsible stays as it is.
  void showToolbar(bool show);
  static void toggleQuickToolbar();

public slots:
  void doCustomizeCommandBar() override;

protected:
  void showEvent(QShowEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;

private:
  QWidget *m_viewer;
};

class ToggleQuickToolbarCommand final : public MenuItemHandler {
public:
  ToggleQuickToolbarCommand() : MenuItemHandler("MI_ToggleQuickToolbar") {}
  void execute() override;
};

}  // namespace XsheetGUI
