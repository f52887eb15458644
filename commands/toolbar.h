#pragma once

#include "saveloadqsettings.h"

#include <QToolBar>

#include <vector>

class QAction;
class QToolButton;
class QWidgetAction;
class TDockWidget;

// The strip of drawing-tool buttons: the tool commands' own actions, grouped
// by separators, greyed out or left out when they cannot work on the level
// under the current cell. The less used tools collapse behind an arrow.
class Toolbar final : public QToolBar, public SaveLoadQSettings {
  Q_OBJECT

public:
  struct ButtonEntry {
    const char *toolName;
    bool isSeparator;
    bool collapsible;
    QAction *action;
  };

  Toolbar(QWidget *parent, bool isViewerToolbar = false);
  ~Toolbar() override;

  void updateOrientation(bool isVertical);
  bool isVertical() const { return m_isVertical; }
  bool isExpanded() const { return m_isExpanded; }
  // Null does nothing.
  bool addAction(QAction *act);
  using QToolBar::addAction;

  void save(QSettings &settings, bool forPopupIni = false) const override;
  void load(QSettings &settings) override;

public slots:
  void updateToolbar();
  void setIsExpanded(bool expand);
  void orientationToggled(bool ignore);
  void onToolChanged();
  void onPreferenceChanged(const QString &prefName);

protected:
  void showEvent(QShowEvent *e) override;
  void hideEvent(QHideEvent *e) override;
  void contextMenuEvent(QContextMenuEvent *e) override;

private:
  // The tool target the tools must work on, and the row and level type behind it.
  int chooseTarget(int &row, int &column);

  QToolButton *m_expandButton   = nullptr;
  QWidgetAction *m_expandAction = nullptr;
  bool m_isExpanded             = true;
  int m_toolbarLevel            = 1;
  bool m_isViewerToolbar        = false;
  TDockWidget *m_panel          = nullptr;
  bool m_isVertical             = true;
  QToolButton *m_moreButton     = nullptr;
  std::vector<ButtonEntry> m_buttonLayout;
};
