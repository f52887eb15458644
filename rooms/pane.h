#pragma once

// Panels: the dock widgets every room is made of, their title bars with the
// small buttons panel types place on them, and the registry that makes a
// panel from its type name.

#include "tdockwindows.h"

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

#include <string>

class QMenu;
class QMouseEvent;
class QSettings;
class TPanelTitleBarButtonSet;

// A small toggle drawn from an icon in three looks: released, released under
// the pointer, pressed. In a set it behaves as one of a group of exclusive
// choices.
class TPanelTitleBarButton : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QColor OverColor READ getOverColor WRITE setOverColor)
  Q_PROPERTY(QColor PressedColor READ getPressedColor WRITE setPressedColor)
  Q_PROPERTY(QColor FreezeColor READ getFreezeColor WRITE setFreezeColor)
  Q_PROPERTY(QColor PreviewColor READ getPreviewColor WRITE setPreviewColor)

public:
  // standardPixmapName: the path of the icon (ThemeManager::getIconPath).
  TPanelTitleBarButton(QWidget *parent, const QString &standardPixmapName);

  void setButtonSet(TPanelTitleBarButtonSet *buttonSet, int id);
  TPanelTitleBarButtonSet *getButtonSet() const { return m_buttonSet; }
  int getId() const { return m_id; }
  bool isPressed() const { return m_pressed; }
  bool isRollover() const { return m_rollover; }
  QString getStandardPixmapName() const { return m_standardPixmapName; }

  QColor getOverColor() const { return m_overColor; }
  void setOverColor(const QColor &color);
  QColor getPressedColor() const { return m_pressedColor; }
  void setPressedColor(const QColor &color);
  QColor getFreezeColor() const { return m_freezeColor; }
  void setFreezeColor(const QColor &color);
  QColor getPreviewColor() const { return m_previewColor; }
  void setPreviewColor(const QColor &color);

  // The background the pressed look is drawn on: freeze, preview or plain.
  QColor pressedBackground() const;
  // The three looks, drawn when first needed.
  const QPixmap &onPixmap() const;
  const QPixmap &offPixmap() const;
  const QPixmap &overPixmap() const;

signals:
  void toggled(bool pressed);

public slots:
  // Changes the look only; emits nothing.
  void setPressed(bool pressed);

protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;

  // The press of a plain button: the set's choice, or a toggle.
  void togglePressed();
  // Draws the looks if a colour changed since they were drawn, or they never were.
  void updatePixmaps() const;
  // Stores a changed colour; the looks are drawn again when next painted. An
  // equal colour changes nothing.
  void changeColor(QColor &member, const QColor &color);

  QString m_standardPixmapName;
  // The icon's picture, shared by every button of the same icon file.
  QImage m_image;
  mutable QPixmap m_onPixmap, m_offPixmap, m_overPixmap;
  mutable bool m_pixmapsValid = false;
  QColor m_overColor, m_pressedColor, m_freezeColor, m_previewColor;
  bool m_rollover                     = false;
  TPanelTitleBarButtonSet *m_buttonSet = nullptr;
  int m_id                            = 0;
  bool m_pressed                      = false;
};

// The safe-area toggle; its right-click menu chooses the safe-area set.
class TPanelTitleBarButtonForSafeArea final : public TPanelTitleBarButton {
  Q_OBJECT

public:
  TPanelTitleBarButtonForSafeArea(QWidget *parent, const QString &standardPixmapName);

  // The names of the sets of the first "safearea.ini" found, in file order.
  static void getSafeAreaNameList(QList<QString> &nameList);
  // "safearea.ini" of the configuration folder, else of the profile folder;
  // empty when neither has one. No other folder is looked at.
  static QString getSafeAreaFilePath();

  // The menu a right click opens; built anew each time. Owned by the caller.
  QMenu *createSafeAreaMenu();

protected:
  void mousePressEvent(QMouseEvent *event) override;

protected slots:
  void onSetSafeArea();
};

// The preview toggle; its right-click menu chooses what a preview plays.
class TPanelTitleBarButtonForPreview final : public TPanelTitleBarButton {
  Q_OBJECT

public:
  TPanelTitleBarButtonForPreview(QWidget *parent, const QString &standardPixmapName);

  // The menu a right click opens; built anew each time. Owned by the caller.
  QMenu *createPreviewMenu();

protected:
  void mousePressEvent(QMouseEvent *event) override;

protected slots:
  void onSetPreviewBehavior();
};

// Opens a menu with the camera view's opacity slider; never toggles.
class TPanelTitleBarButtonForCameraView final : public TPanelTitleBarButton {
  Q_OBJECT

public:
  TPanelTitleBarButtonForCameraView(QWidget *parent, const QString &standardPixmapName);
  QMenu *getMenu() const { return m_menu; }

signals:
  void updateViewer();

protected:
  void mousePressEvent(QMouseEvent *event) override;

private:
  QMenu *m_menu;
};

// Opens a menu with the composition guides' check boxes; never toggles.
class TPanelTitleBarButtonForGrids final : public TPanelTitleBarButton {
  Q_OBJECT

public:
  TPanelTitleBarButtonForGrids(QWidget *parent, const QString &standardPixmapName);
  QMenu *getMenu() const { return m_menu; }

signals:
  void updateViewer();

protected:
  void mousePressEvent(QMouseEvent *event) override;

private:
  QMenu *m_menu;
};

// Buttons of which exactly the last selected one is pressed.
class TPanelTitleBarButtonSet final : public QObject {
  Q_OBJECT

public:
  TPanelTitleBarButtonSet() = default;

  void add(TPanelTitleBarButton *button);
  void select(TPanelTitleBarButton *button);
  const QList<TPanelTitleBarButton *> &buttons() const { return m_buttons; }

signals:
  void selected(int id);

private:
  QList<TPanelTitleBarButton *> m_buttons;
};

// The grip of a panel: draws its title and, while it floats, its close
// button; holds the panel type's buttons. Presses elsewhere than on the close
// button go on to the docking engine.
class TPanelTitleBar final : public QFrame {
  Q_OBJECT
  Q_PROPERTY(QColor TitleColor READ getTitleColor WRITE setTitleColor)
  Q_PROPERTY(QColor ActiveTitleColor READ getActiveTitleColor WRITE setActiveTitleColor)
  Q_PROPERTY(QColor OverColor READ getOverColor WRITE setOverColor)

public:
  // The orientation is asked of the panel whenever the bar paints.
  TPanelTitleBar(QWidget *parent, TDockWidget::Orientation orientation = TDockWidget::vertical);

  QSize sizeHint() const override { return minimumSizeHint(); }
  QSize minimumSizeHint() const override;

  // Places widget at pos on the next resize; a negative x counts from the
  // right edge.
  void add(const QPoint &pos, QWidget *widget);
  const QList<QPair<QPoint, QWidget *>> &buttons() const { return m_buttons; }

  QColor getTitleColor() const { return m_titleColor; }
  void setTitleColor(const QColor &color) { m_titleColor = color; }
  QColor getActiveTitleColor() const { return m_activeTitleColor; }
  void setActiveTitleColor(const QColor &color) { m_activeTitleColor = color; }
  QColor getOverColor() const { return m_overColor; }
  void setOverColor(const QColor &color);

  bool isCloseButtonHighlighted() const { return m_closeButtonHighlighted; }
  const QPixmap &closeButtonPixmap() const { return m_closeButtonPixmap; }
  const QPixmap &closeButtonOverPixmap() const { return m_closeButtonOverPixmap; }
  // How many times the close-button images were built.
  int closeButtonPixmapGenerations() const { return m_closeButtonGenerations; }

  // True when the title is drawn in the active colour.
  bool isActive() const;

signals:
  void closeButtonPressed();
  void doubleClick(QMouseEvent *me);

public slots:
  void showTitleBar(bool on);

protected:
  void resizeEvent(QResizeEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override {}
  void paintEvent(QPaintEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
  void generateCloseButtonPixmaps();
  QWidget *panel() const { return parentWidget(); }
  bool isPanelFloating() const;

  bool m_closeButtonHighlighted = false;
  QList<QPair<QPoint, QWidget *>> m_buttons;
  QColor m_titleColor, m_activeTitleColor, m_overColor;
  QPixmap m_closeButtonPixmap, m_closeButtonOverPixmap;
  int m_closeButtonGenerations = 0;
};

// A panel of a room: a dock widget with a type name, a title bar and one
// content widget owned by the subsystem of that content.
class TPanel : public TDockWidget {
  Q_OBJECT
  Q_PROPERTY(QColor BGColor READ getBGColor WRITE setBGColor)

public:
  TPanel(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags(),
         TDockWidget::Orientation orientation = TDockWidget::vertical);
  // A floating panel writes its geometry and content settings to "popups.ini".
  ~TPanel() override;

  QColor getBGColor() const { return m_bgcolor; }
  void setBGColor(const QColor &color) { m_bgcolor = color; }

  std::string getPanelType() const { return m_panelType; }
  void setPanelType(const std::string &panelType) { m_panelType = panelType; }

  void setIsMaximizable(bool on) { m_isMaximizable = on; }
  bool isMaximizable() const { return m_isMaximizable; }
  void allowMultipleInstances(bool on) { m_multipleInstancesAllowed = on; }
  bool areMultipleInstancesAllowed() const { return m_multipleInstancesAllowed; }

  TPanelTitleBar *getTitleBar() const { return m_panelTitleBar; }

  virtual void reset() {}
  // -1: no view type.
  virtual int getViewType() { return -1; }
  virtual void setViewType(int viewType) {}
  virtual bool widgetInThisPanelIsFocused();
  virtual void restoreFloatingPanelState();
  virtual void zoomContentsAndFitGeometry(bool forward);
  virtual bool isActivatableOnEnter() { return false; }

  // "popups.ini" of the user's profile folder.
  static QString popupsIniPath();
  // Writes the floating state now, as the destructor does.
  void saveFloatingPanelState();

signals:
  void doubleClick(QMouseEvent *me);
  void closeButtonPressed();

public slots:
  void onCloseButtonPressed();
  virtual void widgetFocusOnEnter();
  virtual void widgetClearFocusOnLeave();

protected:
  void enterEvent(QEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  QColor m_bgcolor;
  std::string m_panelType;
  bool m_isMaximizable            = true;
  bool m_multipleInstancesAllowed = true;
  TPanelTitleBar *m_panelTitleBar = nullptr;
};

// Makes panels of one type; the registry finds the factory by type name.
class TPanelFactory : public QObject {
  Q_OBJECT

public:
  // Registers the factory under panelType, replacing any earlier one.
  explicit TPanelFactory(const QString &panelType);
  // Unregisters panelType, whichever factory it maps to now.
  ~TPanelFactory() override;

  QString getPanelType() const { return m_panelType; }

  // Fills a new panel: content widget, title, title-bar buttons.
  virtual void initialize(TPanel *panel) = 0;
  virtual TPanel *createPanel(QWidget *parent);

  // A panel of the type. A name without factory gives an empty panel of that
  // name; "Custom_<name>" builds the custom panel of that name.
  static TPanel *createPanel(QWidget *parent, QString panelType);

  // Registered type names, sorted.
  static QStringList registeredTypes();

  // Builds "Custom_" panels; installed by the custom panel manager. Null
  // result: the empty panel of the name is made instead.
  using CustomPanelCreator = TPanel *(*)(const QString &name, QWidget *parent);
  static void setCustomPanelCreator(CustomPanelCreator creator);

private:
  static QMap<QString, TPanelFactory *> &tableInstance();

  QString m_panelType;
};
