#pragma once

// The OpenGL image view of the flipbook, also used bare by the cleanup
// dialog and, in colour-model mode, by the colour model viewer: shows one
// image with zoom and pan, the compare split with a snapshot, the load box,
// safe areas and, on demand, the histogram of the shown image.

#include "glwidgetforhighdpi.h"
#include "imagepainter.h"
#include "tgeometry.h"
#include "timage.h"
#include "traster.h"

class FlipBook;
class HistogramPopup;

class ImageViewer : public GLWidgetForHighDpi {
  Q_OBJECT

public:
  ImageViewer(QWidget *parent, FlipBook *flipbook, bool showHistogram);
  ~ImageViewer() override;

  // Shows image (null: nothing; orgImage is the unprocessed source for the
  // histogram and may be empty; two empty images clear the view) and paints
  // it at once. The first image shown fits the view.
  void setImage(TImageP image, TImageP orgImage = TImageP());
  TImageP getImage() const { return m_image; }

  // Image coordinates (origin at the image's centre) to view coordinates in
  // device pixels, origin at the view's centre, y up.
  TAffine getViewAff() const { return m_viewAff; }
  void setViewAff(TAffine aff);
  void setVisual(const ImagePainter::VisualSettings &settings);
  const ImagePainter::VisualSettings &getVisual() const { return m_visualSettings; }
  ImagePainter::CompareSettings &getCompareSettings() { return m_compareSettings; }

  // Colour-model mode: checkerboard under transparency, no safe area, the
  // cursor left alone, left presses and drags passed to the parent.
  void setIsColorModel(bool isColorModel) { m_isColorModel = isColorModel; }
  bool isColorModel() const { return m_isColorModel; }

  // The picture compared with the shown one (split line); null for none.
  void setCompareImage(TImageP image);

  // The histogram window of the shown image; none when built without one.
  void showHistogram();
  HistogramPopup *getHistogramPopup() const { return m_histogramPopup; }
  bool hasHistogram() const { return m_hasHistogram; }

  // Safe areas over the image, in percent of its size; on while the safe
  // area command is checked. Never drawn in colour-model mode.
  void setShowSafeArea(bool show);
  bool isSafeAreaShown() const { return m_showSafeArea; }

  // The view's picture as paintGL draws it, device pixels, bottom row first:
  // backgrounds, the image and its compare split, load box, safe areas.
  TRaster32P composeView(const TDimension &viewSize);

public slots:
  void resetView();
  void fitView();
  void zoomIn();
  void zoomOut();

protected:
  void initializeGL() override;
  void resizeGL(int width, int height) override;
  void paintGL() override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;

  // A widget point in view coordinates: device pixels from the centre, y up.
  TPointD toView(const QPointF &pos) const;
  // The shown image's bounds in image coordinates; empty without an image.
  static TRectD imageBounds(const TImageP &image);
  bool isComparing() const;
  // The split line under a widget point: 1 the vertical one, 2 the
  // horizontal one, 0 none.
  int compareLineAt(const QPointF &pos) const;
  void zoomAt(const TPointD &center, bool forward);
  TRect getLoadbox() const;
  // Repaints now when shown, never running the event loop.
  void paintNow();

  FlipBook *m_flipbook = nullptr;
  TImageP m_image;
  TImageP m_orgImage;
  TImageP m_compareImage;
  TAffine m_viewAff;
  ImagePainter::VisualSettings m_visualSettings;
  ImagePainter::CompareSettings m_compareSettings;
  HistogramPopup *m_histogramPopup = nullptr;
  bool m_isColorModel = false;
  bool m_firstImage   = true;
  bool m_hasHistogram = false;
  // The first image arrived while the view had no size: fit at first paint.
  bool m_fitPending   = false;
  bool m_showSafeArea = false;
  bool m_spaceDown    = false;
  enum Drag { NoDrag, PanDrag, CompareXDrag, CompareYDrag, LoadboxDrag };
  Drag m_drag = NoDrag;
  QPointF m_lastPos;
  TPointD m_loadboxStart;  // image pixels, while a load box is drawn
};
