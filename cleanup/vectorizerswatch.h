#pragma once

// The preview under the Convert-to-Vector settings: the drawing of the
// current cell on the left, the same drawing traced with the scene's current
// settings on the right, computed in the background one at a time.

#include "planeviewer.h"

#include "tgeometry.h"
#include "timage.h"

#include <QFrame>

class VectorizerSwatchArea final : public QFrame {
  Q_OBJECT

public:
  class Swatch;

  explicit VectorizerSwatchArea(QWidget *parent = nullptr);
  ~VectorizerSwatchArea() override;

  void updateView(const TAffine &aff);
  void resetView();

  Swatch *leftSwatch() const { return m_leftSwatch; }
  Swatch *rightSwatch() const { return m_rightSwatch; }

  void connectUpdates();
  void disconnectUpdates();

public slots:
  void updateContents();
  void invalidateContents();
  void enablePreview(bool enable);
  void enableDrawCenterlines(bool enable);

signals:
  // A computation for the current cell has read its drawing and settings.
  void computationStarted();

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  Swatch *m_leftSwatch;
  Swatch *m_rightSwatch;
};

class VectorizerSwatchArea::Swatch final : public PlaneViewer {
  Q_OBJECT

public:
  explicit Swatch(VectorizerSwatchArea *area);

  const TImageP &image() const { return m_img; }
  TImageP &image() { return m_img; }
  bool drawsInProgress() const { return m_drawInProgress; }
  void setDrawVectors(bool draw) { m_drawVectors = draw; }
  void setDrawInProgress(bool draw) { m_drawInProgress = draw; }

  TAffine viewAff() const { return viewMatrix(); }
  void setViewAff(const TAffine &aff);

protected:
  bool event(QEvent *e) override;
  void paintGL() override;

private:
  void drawVectors();
  void drawInProgress();

  TImageP m_img;
  VectorizerSwatchArea *m_area;
  bool m_drawVectors    = false;
  bool m_drawInProgress = false;
};
