#pragma once

// The onion-skin band along the level strip's cells: dots for the fixed and
// relative marks of the current mask, half discs next to the current frame
// that drag out relative marks. Also the MI_OnionSkin command, which
// switches the mask on and off without touching its marks.

#include <QColor>
#include <QObject>
#include <QSize>

class QPainter;
class QWidget;
class TXshSimpleLevel;

// What the gadget needs of the level strip that shows it: the strip's
// widget, the level shown, the icon size and the strip's direction.
class FrameHeadStrip {
public:
  virtual ~FrameHeadStrip() = default;
  virtual QWidget *frameHeadWidget() const = 0;
  // Null when the strip shows no level.
  virtual TXshSimpleLevel *getLevel() const = 0;
  virtual QSize getIconSize() const = 0;
  // Cells stacked downwards (true) or side by side.
  virtual bool isVerticalStrip() const = 0;
};

class FrameHeadGadget : public QObject {
  Q_OBJECT

protected:
  bool m_dragging             = false;
  int m_action                = 0;  // what a left drag does: 0 nothing, 2/3 set/clear fixed, 4/5 set/clear relative
  int m_highlightedFosFrame   = -1;
  int m_buttonPressCellIndex  = -1;
  int m_highlightedMosFrame   = -1;

public:
  ~FrameHeadGadget() override;
  bool eventFilter(QObject *obj, QEvent *event) override;

  virtual void drawOnionSkinSelection(QPainter &p, const QColor &lightColor, const QColor &darkColor);
  virtual void drawShiftTraceMarker(QPainter &) {}
  virtual int getY() const               = 0;
  virtual int index2y(int index) const   = 0;
  virtual int y2index(int y) const       = 0;
  virtual void setCurrentFrame(int index) const = 0;
  virtual int getCurrentFrame() const    = 0;

  // Shift and trace draws its markers, else onion skin its marks when the
  // preference allows it.
  void draw(QPainter &p, const QColor &lightColor, const QColor &darkColor);
  bool isFos(int index) const;
  bool isMos(int index) const;
  // Stores the changed mask (enabling it when a mark is set) and dirties the scene.
  void setFos(int index, bool on);
  void setMos(int index, bool on);
};

class FilmstripFrameHeadGadget final : public FrameHeadGadget {
  Q_OBJECT

  FrameHeadStrip *m_filmstrip;
  int m_dy;  // cell pitch of a vertical strip
  int m_dx;  // cell pitch of a horizontal strip
  int m_highlightedghostFrame = -1;

public:
  explicit FilmstripFrameHeadGadget(FrameHeadStrip *filmstrip);

  int getY() const override { return 50; }
  int index2y(int index) const override { return index * m_dy; }
  int y2index(int y) const override { return y / m_dy; }
  int index2x(int index) const { return index * m_dx; }
  int x2index(int x) const { return x / m_dx; }

  void setCurrentFrame(int index) const override;
  int getCurrentFrame() const override;

  bool eventFilter(QObject *obj, QEvent *event) override;
  // With shift and trace on: the ghost squares move, hide and reset the ghosts.
  bool shiftTraceEventFilter(QObject *obj, QEvent *event);
  void drawOnionSkinSelection(QPainter &p, const QColor &lightColor, const QColor &darkColor) override;
  void drawShiftTraceMarker(QPainter &p) override;

  int getHighlightedFosFrame() const { return m_highlightedFosFrame; }
  int getHighlightedMosFrame() const { return m_highlightedMosFrame; }
  int getHighlightedGhostFrame() const { return m_highlightedghostFrame; }

private:
  bool isVertical() const { return m_filmstrip->isVerticalStrip(); }
  int eventIndex(const QPoint &pos) const;
  QPoint cellPos(const QPoint &pos, int index) const;
  bool inFosArea(const QPoint &p) const;
  bool inMosArea(const QPoint &p) const;
  // Next to the current frame, over the half disc that drags out marks.
  bool inExtensionArea(int index, const QPoint &p) const;
  void clearHighlights();
  void repaint();
};

namespace XsheetGUI {
// The mask is on and has a fixed mark or a relative mark of its current mode.
bool isOnionSkinEnabled();
// Switches the current mask on or off, marks untouched, and says so.
void enableOnionSkin(bool on);
void installOnionSkinToggle();  // MI_OnionSkin
}  // namespace XsheetGUI
