#pragma once

// The column (layer) headers of the xsheet viewer: one header per column with
// its toggles, number, name, pegbar and parent handle, painted by DrawHeader.

#include <QColor>
#include <QIcon>
#include <QPoint>
#include <QSet>
#include <QWidget>

#include "tpixel.h"
#include "tstageobjectid.h"

class Orientation;
class QPainter;
class TApp;
class TXsheet;
class TXshColumn;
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

class ChangeObjectParent {
public:
  // The display name of a stage object id ("Table" translated).
  static QString getNameTr(TStageObjectId id);
};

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

  private:
    int folderDepth() const;
    int bodyOffset() const;
    // The shared steps of the four toggle buttons.
    void drawToggle(int kind, QRect area, QRect picture, bool borderFlag, bool borderOnly,
                    bool noPicture, bool faded, bool classicLockOff = false) const;
  };

public:
  ColumnArea(XsheetViewer *parent, Qt::WindowFlags flags = Qt::WindowFlags());

  // One Ctrl state for every column header area.
  void onControlPressed(bool pressed);
  static bool isControlPressed();
  void toggleFolderStatus(TXshColumn *column);
  int getMenuColumnTarget() const { return m_menuColumnTarget; }

  DragTool *getDragTool() const;
  void setDragTool(DragTool *tool);

  void drawLevelColumnHead(QPainter &p, int col);
  void drawFolderColumnHead(QPainter &p, int col);
  void drawSoundColumnHead(QPainter &p, int col);
  void drawPaletteColumnHead(QPainter &p, int col);
  void drawSoundTextColumnHead(QPainter &p, int col);
  void drawFoldedColumnHead(QPainter &p, int col);
  void drawCurrentColumnFocus(QPainter &p, int col);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  XsheetViewer *m_viewer;
  int m_menuColumnTarget = -1;
  // Last mouse point: drag bars and name boxes under it are highlighted.
  QPoint m_pos = QPoint(-1, -1);
};

}  // namespace XsheetGUI
