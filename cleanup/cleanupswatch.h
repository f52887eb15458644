#pragma once

// A before/after view of a scan for the cleanup settings: the source on the
// left, the cleanup colours of the same region on the right, one pan and
// zoom for both. Only the part in view goes through the colour stage.

#include "tgeometry.h"
#include "traster.h"

#include <QWidget>

class CleanupSwatch final : public QWidget {
  Q_OBJECT

public:
  class CleanupSwatchArea;

  CleanupSwatch(QWidget *parent, int lx, int ly);
  ~CleanupSwatch() override;

  // Kept only while the swatch is visible; a hidden swatch drops them.
  void setRaster(TRasterP rasLeft, const TAffine &aff, TRasterP ras);
  void updateCleanupped();

  void enable(bool state);
  bool isEnabled() const;

  CleanupSwatchArea *leftArea() const { return m_leftSwatch; }
  CleanupSwatchArea *rightArea() const { return m_rightSwatch; }
  TAffine viewAff() const { return m_viewAff; }

signals:
  void enabled();

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  friend class CleanupSwatchArea;

  double currentZoom() const;
  double fitZoom() const;

  int m_lx, m_ly;
  bool m_enabled = false;
  CleanupSwatchArea *m_leftSwatch;
  CleanupSwatchArea *m_rightSwatch;
  TAffine m_viewAff;
  TAffine m_resampleAff;
  TRasterP m_resampledRaster;
  TRasterP m_origRaster;
};

class CleanupSwatch::CleanupSwatchArea final : public QWidget {
public:
  CleanupSwatchArea(CleanupSwatch *parent, bool isLeft);

  TAffine getFinalAff() const;
  void updateRaster(bool dragging = false);
  void updateCleanupped(bool dragging = false);

  // The image buffer as last drawn; empty before the first draw.
  TRaster32P buffer() const { return m_r; }

protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  bool hasPreview() const;
  void zoomTo(double newZoom, double oldZoom);

  QPoint m_pos;
  bool m_isLeft;
  bool m_panning = false;
  CleanupSwatch *m_sw;
  TRaster32P m_r;
};
