#pragma once

// The frame the raster adjustment dialogs share: parameter fields above a
// before/after swatch of the current frame, and Apply, which changes every
// selected raster frame in place with one undo record per drawing.

#include "dialogs.h"
#include "planeviewer.h"

#include "txshsimplelevel.h"

#include "tpalette.h"
#include "tundo.h"

#include <QString>

class QFrame;
class QGridLayout;
class QVBoxLayout;
class QPushButton;
class TRasterImage;

// One changed drawing: its raster before the change, kept in the image cache.
// Addressed by level and frame id, so moving cells or columns afterwards
// cannot make it write into another drawing.
class RasterAdjustUndo : public TUndo {
public:
  RasterAdjustUndo(const QString &idPrefix, const TXshSimpleLevelP &level, const TFrameId &fid,
                   const TRasterP &rasterCopy);
  ~RasterAdjustUndo() override;

  int getSize() const override;
  void undo() const override;
  void redo() const override;

  TXshSimpleLevel *level() const { return m_level.getPointer(); }
  TFrameId frameId() const { return m_fid; }

protected:
  // The operation again, in place, with the record's own parameters.
  virtual void process(const TRasterP &raster) const = 0;
  // Whether the member changes rasters of this kind.
  virtual bool accepts(const TRasterP &raster) const = 0;
  // Whether the member changes the colour-mapped rasters of Kravo frames.
  virtual bool takesKravo() const { return false; }

private:
  // The drawing's raster when it is still the one this record changed: a
  // raster image whose raster has the kept size and pixel kind.
  TRasterP target() const;
  void refresh() const;

  TXshSimpleLevelP m_level;
  TFrameId m_fid;
  QString m_rasId;
  int m_rasSize;
};

// The body the adjustment dialogs share, on a dialog built with a button bar:
// a non-modal window titled title whose vertical splitter holds a scrolling
// parameter frame above the swatch, and okBtn in the button bar. Returns the
// parameter frame; the swatch is 350 high and the dialog 600 x 500.
QFrame *setUpAdjustDialog(RkGui::Dialog *dialog, QVBoxLayout *topLayout, const QString &title,
                          PlaneViewer *swatch, QPushButton *okBtn);

class RasterAdjustPopup : public RkGui::Dialog {
  Q_OBJECT

public:
  class Swatch final : public PlaneViewer {
    TRasterP m_ras;
    TPaletteP m_palette;  // for colour-mapped rasters

  public:
    explicit Swatch(QWidget *parent = nullptr) : PlaneViewer(parent) {}
    ~Swatch() override { m_ras = TRasterP(); }
    TRasterP &raster() { return m_ras; }
    void setPalette(TPalette *palette) { m_palette = palette; }

  protected:
    void paintGL() override;
  };

  Swatch *swatch() const { return m_viewer; }
  // The untouched copy of the sample; empty without one.
  TRasterP startRaster() const { return m_startRas; }

public slots:
  void setCurrentSampleRaster();
  virtual void apply();
  // The swatch shows the operation run once on the untouched sample.
  void updatePreview();

protected:
  RasterAdjustPopup(const QString &name, const QString &title);

  // A row of the parameter pane.
  void addParameter(const QString &label, QWidget *field);
  QGridLayout *parameterLayout() const { return m_paramLayout; }

  virtual bool accepts(const TRasterP &raster) const = 0;
  virtual bool takesKravo() const { return false; }
  // The raster of the current cell (cell selection) or of the current level
  // frame (level-strip selection) when the member changes it; not a copy.
  TRasterP currentFrameRaster(TPalette **palette = nullptr) const;
  // The operation with the fields' values; in and out may be the same.
  virtual void process(const TRasterP &in, const TRasterP &out) const = 0;
  virtual TUndo *createUndo(TXshSimpleLevel *level, const TFrameId &fid,
                            const TRasterP &rasterCopy) const = 0;

  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  // While shown the sample follows the frame, the column and the frame type.
  virtual void connectHandles(bool on);
  virtual void refreshSample() { setCurrentSampleRaster(); }

  QPushButton *m_okBtn;
  TRasterP m_startRas;
  Swatch *m_viewer;

private:
  // The raster of the drawing when the member changes it; else empty.
  TRasterP acceptedRaster(const TImageP &image, TPalette **palette = nullptr) const;
  void changeFrame(TXshSimpleLevel *level, const TFrameId &fid, const TRasterP &raster,
                   bool record);

  QGridLayout *m_paramLayout;
  int m_paramRows = 0;
};
