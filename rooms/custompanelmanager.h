#pragma once

// Custom panels: Designer forms of the user's "custompanels" folder whose
// buttons and scroll strips run commands, named after the commands' ids.

#include "commandmanager.h"
#include "tfilepath.h"

#include <QAction>
#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

class QUiLoader;
class TPanel;

// The relative folder of the user's custom panels in the module folder.
extern const char *const CustomPanelFolderName;

// A strip that runs one command for each few pixels dragged toward its start
// and another toward its end.
class MyScroller final : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QColor ScrollerBorderColor READ getScrollerBorderColor WRITE setScrollerBorderColor)
  Q_PROPERTY(QColor ScrollerBGColor READ getScrollerBGColor WRITE setScrollerBGColor)

public:
  // command1 runs toward the start (left, up), command2 toward the end.
  MyScroller(Qt::Orientation orientation, const char *command1, const char *command2,
             QWidget *parent = nullptr);

  Qt::Orientation orientation() const { return m_orientation; }
  QAction *action(int index) const { return m_actions[index]; }

  QColor getScrollerBorderColor() const { return m_scrollerBorderColor; }
  void setScrollerBorderColor(const QColor &color) { m_scrollerBorderColor = color; }
  QColor getScrollerBGColor() const { return m_scrollerBGColor; }
  void setScrollerBGColor(const QColor &color) { m_scrollerBGColor = color; }

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override {}

private:
  int coordinate(const QPointF &pos) const;

  Qt::Orientation m_orientation;
  QPointer<QAction> m_actions[2];
  int m_anchorPos = 0;
  QColor m_scrollerBorderColor;
  QColor m_scrollerBGColor;
};

class CustomPanelManager final {
public:
  static CustomPanelManager *instance();

  // The user's custom panel folder.
  static TFilePath customPanelFolder();
  // A custom panel name becomes a file name: it must be a plain name with no
  // separators, no "..", no control characters and no leading dot.
  static bool isValidPanelName(const QString &name);
  // The form file of a panel; empty for a name that is no plain name.
  static TFilePath panelFilePath(const QString &name);
  // A loader that reads only our own widgets: no plugin is ever loaded.
  static void prepareLoader(QUiLoader &loader);

  // Rebuilds the "&Custom Panels" submenu from the folder.
  void loadCustomPanelEntries();
  // The panel "Custom_"+name; without a readable form it has only its title.
  TPanel *createCustomPanel(const QString &name, QWidget *parent);
  // Binds buttons and strip placeholders below customWidget to commands by
  // their object names.
  void initializeControl(QWidget *customWidget);

private:
  CustomPanelManager() = default;
};

// Runs an entry of the "&Custom Panels" submenu.
class OpenCustomPanelCommandHandler final : public MenuItemHandler {
  Q_OBJECT

public:
  OpenCustomPanelCommandHandler() : MenuItemHandler("MI_OpenCustomPanels") {}
  void execute() override;
};
