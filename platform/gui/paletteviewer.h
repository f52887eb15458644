#pragma once

// The palette viewer: the styles of the palette of one palette handle, page by
// page, each with its colour, id and name. Picking a style makes it the
// handle's current style; click, Shift-click and Ctrl-click pick several
// styles of one page as a style selection, which the palette commands use.

#include "tstyleselection.h"

#include <QFrame>
#include <QPointer>

class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QToolButton;
class TApplication;
class TFrameHandle;
class TPaletteHandle;
class TXsheetHandle;
class TXshLevelHandle;

// What the viewer runs after the user picked a style, so the program can
// apply it (to the selected strokes, say).
class ChangeStyleCommand {
public:
  ChangeStyleCommand() {}
  virtual ~ChangeStyleCommand() {}
  // True when the style was applied.
  virtual bool onStyleChanged() = 0;
};

class PaletteViewer : public QFrame, public TSelection::View {
  Q_OBJECT

public:
  enum PaletteViewType { LEVEL_PALETTE = 0, CLEANUP_PALETTE = 1, STUDIO_PALETTE = 2 };
  enum ViewMode {
    SmallChips         = 0,
    MediumChips        = 1,
    LargeChips         = 2,
    List               = 3,
    SmallChipsWithName = 4
  };

  // Without the save tool bar the viewer has no save action.
  PaletteViewer(QWidget *parent = nullptr, PaletteViewType viewType = LEVEL_PALETTE,
                bool hasSaveToolBar = true, bool hasPageCommand = true, bool hasPasteColors = true);
  ~PaletteViewer() override;

  PaletteViewType getViewType() const { return m_viewType; }

  // Shows the palette of the handle and follows it; the handle is not owned.
  void setPaletteHandle(TPaletteHandle *paletteHandle);
  TPaletteHandle *getPaletteHandle() const;
  void setFrameHandle(TFrameHandle *frameHandle) { m_frameHandle = frameHandle; }
  void setXsheetHandle(TXsheetHandle *xsheetHandle) { m_xsheetHandle = xsheetHandle; }
  void setLevelHandle(TXshLevelHandle *levelHandle) { m_levelHandle = levelHandle; }
  void setApplication(TApplication *app) { m_app = app; }
  TApplication *getApplication() const { return m_app; }

  // Not owned; null runs nothing when a style is picked.
  void setChangeStyleCommand(ChangeStyleCommand *command) { m_changeStyleCommand = command; }
  ChangeStyleCommand *getChangeStyleCommand() const { return m_changeStyleCommand; }

  // Sets the freeze button; emits nothing.
  void setIsFrozen(bool frozen);
  bool isFrozen() const;
  void enableSaveAction(bool enable);

  int getViewMode() const { return m_viewMode; }
  void setViewMode(int mode);

  // The styles picked here; current from the first pick until another
  // selection takes over (which empties it).
  const TStyleSelection &getStyleSelection() const { return m_styleSelection; }
  // Shows the selection again when it changed or stopped being current.
  void onSelectionChanged() override;

public slots:
  // Rebuilds the style list from the palette.
  void updateView();

signals:
  // The user pressed or released the freeze button.
  void frozenChanged(bool frozen);

protected:
  bool eventFilter(QObject *object, QEvent *event) override;
  // The palette's commands; the colour ones act on the level palette only.
  void contextMenuEvent(QContextMenuEvent *event) override;

private slots:
  void onStyleSwitched();
  void onPaletteSwitched();
  void onPaletteChanged();

private:
  void pickStyle(QListWidgetItem *item, Qt::KeyboardModifiers modifiers);
  // The list shows the style selection, or the current style without one.
  void showSelection();

  PaletteViewType m_viewType;
  QPointer<TPaletteHandle> m_paletteHandle;
  TFrameHandle *m_frameHandle              = nullptr;
  TXsheetHandle *m_xsheetHandle            = nullptr;
  TXshLevelHandle *m_levelHandle           = nullptr;
  TApplication *m_app                      = nullptr;
  ChangeStyleCommand *m_changeStyleCommand = nullptr;

  QLabel *m_nameLabel;
  QToolButton *m_freezeButton;
  QAction *m_saveAction = nullptr;
  QListWidget *m_styleList;
  int m_viewMode;
  TStyleSelection m_styleSelection;
  // Where a Shift-click range starts: the row of the last plain or Ctrl click.
  int m_anchorRow = -1;
};
