#pragma once

// An OpenGL view of a plane: a chessboard background and pictures laid in
// world coordinates, with zoom (wheel, about the pointer) and pan (middle or
// left drag). The world origin sits at the view's centre at zoom 1.

#include "glwidgetforhighdpi.h"

#include "tgeometry.h"
#include "timage.h"
#include "tpixel.h"
#include "traster.h"

class TPalette;

class PlaneViewer : public GLWidgetForHighDpi {
  Q_OBJECT

public:
  explicit PlaneViewer(QWidget *parent = nullptr);

  // The two colours of the background's chessboard.
  void setBgColor(const TPixel32 &color1, const TPixel32 &color2);
  void setChessSize(double size) { m_chessSize = size; }

  double zoom() const { return m_zoom; }
  TPointD pan() const { return m_pan; }
  // Zoom factor about a point in device pixels, bottom-up.
  void zoomView(double factor, const TPointD &center);
  void panView(const TPointD &delta);
  void resetView();

  // World to device pixels (origin bottom-left, as OpenGL counts).
  TAffine viewMatrix() const;

protected:
  void drawBackground();
  void pushGLWorldCoordinates();
  void popGLWorldCoordinates();
  // The raster centred on the world origin, one world unit per pixel;
  // colour-mapped rasters are not drawn. Pixels are premultiplied: blend with
  // (one, one minus source alpha).
  void draw(const TRasterP &raster, const TPalette *palette = nullptr);
  // A drawing in stage units (as the stage places it, centred on the world
  // origin): rasters scaled by their dpi, colour-mapped ones through their
  // palette (the image's, else the one given), vector drawings filled at the
  // view's zoom. Blend as for rasters.
  void draw(const TImageP &image, const TPalette *levelPalette = nullptr);

  void resizeGL(int width, int height) override;
  void wheelEvent(QWheelEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  TPixel32 m_bgColor1 = TPixel32(235, 235, 235), m_bgColor2 = TPixel32(190, 190, 190);
  double m_chessSize = 40;
  double m_zoom      = 1;
  TPointD m_pan;
  QPoint m_lastPos;
  bool m_panning = false;
};

// A 32-bit premultiplied copy of a raster of any full-colour or grey kind, or
// of a colour-mapped one through its palette, for showing it; else empty.
TRaster32P toDisplayRaster(const TRasterP &raster, const TPalette *palette = nullptr);
