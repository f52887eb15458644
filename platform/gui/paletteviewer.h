#pragma once

// The palette viewer: the styles of the palette of one palette handle, page by
// page, each with its colour, id and name. Picking a style makes it the
// handle's current style.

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

class PaletteViewer : public QFrame {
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

public slots:
  // Rebuilds the style list from the palette.
  void updateView();

signals:
  // The user pressed or released the freeze button.
  void frozenChanged(bool frozen);

private slots:
  void onItemClicked(QListWidgetItem *item);
  void onStyleSwitched();

private:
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
};
