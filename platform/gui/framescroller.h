#pragma once

// Keeps the frame axes of several frame-based views in step: when one
// registered view scrolls along its frames, the others scroll to the same
// frame, whatever their orientation and zoom.

#include <QObject>
#include <QPointF>

class QAbstractScrollArea;
class Orientation;

namespace Spreadsheet {

class FrameScroller final : public QObject {
  Q_OBJECT

public:
  FrameScroller();
  ~FrameScroller() override;

  void setFrameScrollArea(QAbstractScrollArea *scrollArea);
  QAbstractScrollArea *getFrameScrollArea() const { return m_scrollArea; }
  void setOrientation(const Orientation *orientation) { m_orientation = orientation; }
  const Orientation *orientation() const { return m_orientation; }

  // Only registered scrollers follow each other.
  void registerFrameScroller();
  void unregisterFrameScroller();
  bool isRegistered() const;

  // Scrolls this view to the unzoomed frame-axis offset of another one.
  void prepareToScroll(double unzoomedFrameOffset);

signals:
  // Before a scroll by offset (in this view's pixels), so the view can grow.
  void prepareToScrollOffset(const QPointF &offset);
  // Converts offset between zoomed (toZoom true) and unzoomed pixels.
  void zoomScrollAdjust(QPointF &offset, bool toZoom);

private slots:
  void onFrameBarChanged(int value);

private:
  void connectFrameBar(bool on);
  int frameBarValue() const;

  QAbstractScrollArea *m_scrollArea = nullptr;
  const Orientation *m_orientation  = nullptr;
  bool m_syncing                    = false;
};

}  // namespace Spreadsheet
