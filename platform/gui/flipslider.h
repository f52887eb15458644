#pragma once

// The frame slider of a playback console: a groove with one cell per frame,
// each coloured by the render state of a preview when one is shown, the
// marked part of the range drawn as two flags, and the handle on the
// current frame.

#include <QAbstractSlider>
#include <QColor>

#include <vector>

class FlipSlider : public QAbstractSlider {
  Q_OBJECT

public:
  // The values of a preview's per-frame render state, entry i for frame
  // minimum() + i. Entries past the vector are not started.
  enum FrameStatus : unsigned char {
    eFrameNotStarted = 0,
    eFrameRendering  = 1,
    eFrameReady      = 2,
    eFrameFailed     = 3
  };

  explicit FlipSlider(QWidget *parent = nullptr);

  // The status vector belongs to the caller and is read at each paint;
  // null or disabled shows a plain groove.
  void setProgressBarStatus(const std::vector<unsigned char> *status);
  const std::vector<unsigned char> *getProgressBarStatus() const { return m_status; }
  void setProgressBarEnabled(bool enabled);
  bool isProgressBarEnabled() const { return m_progressEnabled; }

  // The marked frames; from > to shows no markers.
  void setMarkers(int from, int to);

  // The colour a frame's cell is painted in for a status value.
  static QColor statusColor(unsigned char status);
  static QColor markerColor() { return QColor(0, 90, 255); }
  // A row the line between the two marker flags covers.
  static int markerLineY();

  // The horizontal pixel span of frame's cell (inclusive left, exclusive
  // right); tests and the mouse use it.
  int frameToX(int frame) const;
  int xToFrame(int x) const;
  int cellWidth() const;
  // Where the frame cells are painted.
  QRect grooveRect() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;

private:
  const std::vector<unsigned char> *m_status = nullptr;
  bool m_progressEnabled = false;
  int m_markerFrom = 1, m_markerTo = 0;
};
