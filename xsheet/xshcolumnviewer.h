#pragma once

// The column (layer) headers of the xsheet viewer: one header per column with
// its toggles, number, name, pegbar and parent handle, painted by DrawHeader.

#include <QColor>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QSet>
#include <QWidget>

#include "tpixel.h"
#include "tstageobjectid.h"
#include "tundo.h"
#include "txsheet.h"

class Orientation;
class QAction;
class QContextMenuEvent;
class QMouseEvent;
class QPainter;
class QTimer;
class TColumnSelection;
class TApp;
class TXsheet;
class TXshColumn;
class TXsheetHandle;
class TXshLevel;
class XsheetViewer;

// The distinct levels shown in the cells of a column's row range.
QSet<TXshLevel *> getLevels(TXshColumn *column);
// Whether the column at col of the current xsheet can serve as a clipping mask.
bool canUseAsMask(int col);

// Pictures shared by the headers, the camera-column menu and the settings popup.
QIcon createLockIcon(XsheetViewer *viewer);
QIcon getColorChipIcon(TPixelRGBM32 color);

namespace XsheetGUI {

class DragTool;
class ColumnTransparencyPopup;
class SoundColumnPopup;
class RenameColumnField;
class ChangeObjectHandle;

// Whether the selection holds at least one column that is not empty.
bool hasNonEmptyCol(TColumnSelection *selection);

//-- settings popups and parent/handle choosers (xshcolumnviewer_popups.cpp) --

}  // namespace XsheetGUI

#include "txshcolumn.h"

#include <QListWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QHideEvent;
class QPushButton;
class QSlider;
class QWheelEvent;
class TObjectHandle;
class TXsheetHandle;
namespace RkGui {
class IntLineEdit;
}

namespace XsheetGUI {

// Opacity, colour filter, clipping mask and alpha lock of one column, opened
// from its header; only the two mask switches go to the history.
class ColumnTransparencyPopup final : public QWidget {
  Q_OBJECT

  XsheetViewer *m_viewer;
  // Held by count: the popup may outlive the column it last showed.
  TXshColumnP m_column;
  QSlider *m_slider;
  RkGui::IntLineEdit *m_value;
  QComboBox *m_filterColorCombo;
  QGroupBox *m_maskGroupBox;
  QCheckBox *m_invertMask;
  QCheckBox *m_alphaLock;
  QPushButton *m_lockBtn      = nullptr;
  QPushButton *m_lockExtraBtn = nullptr;
  QTimer *m_keepClosedTimer;
  bool m_keepClosed = false;

public:
  ColumnTransparencyPopup(XsheetViewer *viewer, QWidget *parent);

  void setColumn(TXshColumn *column);
  TXshColumn *getColumn() const { return m_column.getPointer(); }
  // Set for 300 ms after each hide, so the click that closed the popup does
  // not open it again.
  bool isKeepClosed() const { return m_keepClosed; }

protected:
  void hideEvent(QHideEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

protected slots:
  void onSliderReleased();
  void onSliderChange(int value);
  void onSliderValueChanged(int value);
  void onValueChanged(const QString &text);
  void onFilterColorChanged();
  void onLockButtonClicked(bool on);
  void onMaskGroupBoxChanged(bool on);
  void onInvertMaskCBChanged(int state);
  void onAlphaLockCBChanged(int state);
  void resetKeepClosed();

private:
  void setValueText(int percent);
  void applyOpacity(int percent);
  void notifyColumnChanged();
};

// The volume of one sound column, opened from its header.
class SoundColumnPopup final : public QWidget {
  Q_OBJECT

  TXshColumnP m_column;
  QSlider *m_slider;
  RkGui::IntLineEdit *m_value;

public:
  explicit SoundColumnPopup(QWidget *parent);

  void setColumn(TXshColumn *column);
  TXshColumn *getColumn() const { return m_column.getPointer(); }

protected slots:
  void onSliderReleased();
  void onSliderChange(int value);
  void onSliderValueChanged(int value);
  void onValueChanged(const QString &text);

private:
  void setValueText(int percent);
  void applyVolume(int percent);
};

// A list dropped below a header to pick something for the current object.
class ChangeObjectWidget : public QListWidget {
  Q_OBJECT

protected:
  TObjectHandle *m_objectHandle = nullptr;
  TXsheetHandle *m_xsheetHandle = nullptr;
  int m_width                   = 40;

public:
  explicit ChangeObjectWidget(QWidget *parent = nullptr);

  void setObjectHandle(TObjectHandle *handle) { m_objectHandle = handle; }
  void setXsheetHandle(TXsheetHandle *handle) { m_xsheetHandle = handle; }

  // Refreshes the list and shows it at pos of the parent widget.
  void show(const QPoint &pos);

protected:
  virtual void refresh() {}
  void addText(const QString &text, const QColor &color);
  void addText(const TStageObjectId &id, const QString &text, const QColor &color);

  void mouseMoveEvent(QMouseEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;

protected slots:
  virtual void onItemSelected(QListWidgetItem *item) = 0;
};

// The objects the current object may hang from: columns first, then the
// pegbars, the table and the cameras.
class ChangeObjectParent final : public ChangeObjectWidget {
  Q_OBJECT

public:
  explicit ChangeObjectParent(QWidget *parent = nullptr);

  // The display name of a stage object id ("Table" translated).
  static QString getNameTr(TStageObjectId id);

protected:
  void refresh() override;

protected slots:
  void onItemSelected(QListWidgetItem *item) override;

private:
  void selectCurrent(const TStageObjectId &id);
};

// The handles of the current object's parent: hook numbers under a column
// parent, then the letters A to Z.
class ChangeObjectHandle final : public ChangeObjectWidget {
  Q_OBJECT

public:
  explicit ChangeObjectHandle(QWidget *parent = nullptr);

protected:
  void refresh() override;

protected slots:
  void onItemSelected(QListWidgetItem *item) override;

private:
  void selectCurrent(const QString &text);
};

//-- end of settings popups and choosers --

//-- rename field (xshcolumnviewer_mouse.cpp) --

// The in-place editor of a column's name, over its header's name box. Return
// or leaving the field renames; an empty field cancels.
class RenameColumnField final : public QLineEdit {
  Q_OBJECT

  int m_col                     = -1;  // negative: the camera column
  TXsheetHandle *m_xsheetHandle = nullptr;
  bool m_contextMenuActive      = false;

public:
  RenameColumnField(QWidget *parent, XsheetViewer *viewer);

  void setXsheetHandle(TXsheetHandle *handle) { m_xsheetHandle = handle; }
  // Opens the field over rect for the column's (camera's) name, all selected.
  void show(const QRect &rect, int col);
  int getColumn() const { return m_col; }

protected:
  void focusOutEvent(QFocusEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;

protected slots:
  void renameColumn();
};

//-- end of rename field --

//-- camera column switch (xshcolumnviewer_menu.cpp) --

// The switch of the camera an xsheet's camera column shows. It keeps the
// sheet it was made on, so undoing it after another sheet was opened still
// changes the right one.
class CameraColumnSwitchUndo final : public TUndo {
  int m_oldCameraIndex, m_newCameraIndex;
  TXsheetHandle *m_xsheetHandle;
  TXsheetP m_xsheet;

public:
  CameraColumnSwitchUndo(int oldIndex, int newIndex, TXsheetHandle *xsheetHandle);

  void undo() const override;
  void redo() const override;
  int getSize() const override { return sizeof(*this); }
  QString getHistoryString() override;
  int getHistoryType() override { return HistoryType::Xsheet; }

private:
  void setCameraIndex(int index) const;
};

//-- end of camera column switch --

class ColumnArea final : public QWidget {
  Q_OBJECT

  // Paints one header of one paint pass.
  class DrawHeader {
    ColumnArea *area;
    QPainter &p;
    int col;
    XsheetViewer *m_viewer;
    const Orientation *o;
    TApp *app;
    TXsheet *xsh;
    bool isEmpty;
    TXshColumn *column;
    QPoint orig;

  public:
    DrawHeader(ColumnArea *nArea, QPainter &nP, int nCol);

    void prepare() const;
    void levelColors(QColor &columnColor, QColor &dragColor) const;
    void paletteColors(QColor &columnColor, QColor &dragColor) const;
    void drawBaseFill(const QColor &columnColor, const QColor &dragColor) const;
    void drawEye() const;
    void drawPreviewToggle(int opacity) const;
    void drawLock() const;
    void drawConfig() const;
    void drawFolderIndicator() const;
    void drawColumnNumber() const;
    void drawColumnName() const;
    void drawPegbarName() const;
    void drawParentHandleName() const;

    // Pictures (xshcolumnviewer_pictures.cpp).
    void drawThumbnail(QPixmap &iconPixmap) const;
    void drawSoundIcon(bool isPlaying) const;
    void drawVolumeControl(double volume) const;
    void drawFolderStatusIcon(bool isOpen) const;
    void drawFilterColor() const;
    void drawClippingMask() const;

  private:
    int folderDepth() const;
    int bodyOffset() const;
    // The shared steps of the four toggle buttons.
    void drawToggle(int kind, QRect area, QRect picture, bool borderFlag, bool borderOnly,
                    bool noPicture, bool faded, bool classicLockOff = false) const;
  };

public:
  // What a release does after a press on a toggle or settings box.
  enum {
    ToggleTransparency = 1,
    ToggleAllTransparency,
    TogglePreviewVisible,
    ToggleAllPreviewVisible,
    ToggleLock,
    ToggleAllLock,
    OpenSettings
  };

  ColumnArea(XsheetViewer *parent, Qt::WindowFlags flags = Qt::WindowFlags());

  // One Ctrl state for every column header area.
  void onControlPressed(bool pressed);
  static bool isControlPressed();
  void toggleFolderStatus(TXshColumn *column);
  // The column whose context menu is open or closed less than 300 ms ago.
  int getMenuColumnTarget() const { return m_menuCol; }
  void setMenuColumnTarget(int col) { m_menuCol = col; }

  DragTool *getDragTool() const;
  void setDragTool(DragTool *tool);

  void drawLevelColumnHead(QPainter &p, int col);
  void drawFolderColumnHead(QPainter &p, int col);
  void drawSoundColumnHead(QPainter &p, int col);
  void drawPaletteColumnHead(QPainter &p, int col);
  void drawSoundTextColumnHead(QPainter &p, int col);
  void drawFoldedColumnHead(QPainter &p, int col);
  void drawCurrentColumnFocus(QPainter &p, int col);

  // The thumbnail of a column; null when there is nothing to show.
  QPixmap getColumnIcon(int columnIndex);
  // Header pictures that never change, made on first use and kept.
  class Pixmaps {
  public:
    static const QPixmap &sound();
    static const QPixmap &soundPlaying();
    static const QPixmap &folder_arrow_left();
    static const QPixmap &folder_arrow_right();
    static const QPixmap &folder_arrow_up();
    static const QPixmap &folder_arrow_down();
  };

  void startTransparencyPopupTimer(QMouseEvent *event);
  void openCameraColumnPopup(QPoint globalPos);

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  bool event(QEvent *event) override;

protected slots:
  void onSubSampling(QAction *action);
  void openTransparencyPopup();
  void openSoundColumnPopup();
  void autoOpenCloseFolder();
  void onCameraColumnChangedTriggered();
  void onCameraColumnLockToggled(bool lock);
  void onXsheetCameraChange(int newIndex);
  void onMenuAboutToHide();
  void onResetContextMenuTarget();

private:
  // Children made by the constructor, one function per file that uses them.
  void createChoosers();     // xshcolumnviewer_popups.cpp
  void createRenameField();  // xshcolumnviewer_mouse.cpp
  void createMenuActions();  // xshcolumnviewer_menu.cpp

  // Opens the settings popup of column col at its settings box on release;
  // globalOffset maps widget points to global ones (xshcolumnviewer_popups.cpp).
  void openSettingsPopup(int col, const QPoint &globalOffset);
  // Drop the parent or handle list below the header of col (xshcolumnviewer_popups.cpp).
  void openParentChooser(int col);
  void openHandleChooser(int col);

  ColumnTransparencyPopup *m_columnTransparencyPopup = nullptr;
  SoundColumnPopup *m_soundColumnPopup               = nullptr;
  QTimer *m_transparencyPopupTimer                   = nullptr;
  QTimer *m_openCloseFolderTimer                     = nullptr;
  int m_doOnRelease                                  = 0;
  XsheetViewer *m_viewer;
  int m_col = -1;
  QRect m_indexBox, m_tabBox, m_nameBox, m_linkBox;
  bool m_isPanning = false;
  // Last mouse point: drag bars and name boxes under it are highlighted.
  QPoint m_pos = QPoint(-1, -1);
  QString m_tooltip;
  bool m_resizingHeader                      = false;
  RenameColumnField *m_renameColumnField     = nullptr;
  ChangeObjectParent *m_changeObjectParent   = nullptr;
  ChangeObjectHandle *m_changeObjectHandle   = nullptr;
  QAction *m_subsampling1 = nullptr, *m_subsampling2 = nullptr, *m_subsampling3 = nullptr,
          *m_subsampling4 = nullptr;
  int m_menuCol           = -999;
  QTimer *m_menuTimer     = nullptr;
};

}  // namespace XsheetGUI
