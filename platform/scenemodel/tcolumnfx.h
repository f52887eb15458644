#pragma once

// The nodes of the fx graph that stand for xsheet columns, for the xsheet
// itself and for the outputs.

#include "trasterfx.h"

class FxDag;
class TXshColumn;
class TXshLevelColumn;
class TXshPaletteColumn;
class TXshZeraryFxColumn;

// An fx that renders a column. It knows its column (not counted: the column
// owns the fx).
class TColumnFx : public TRasterFx {
public:
  TColumnFx();
  ~TColumnFx() override;

  virtual TXshColumn *getXshColumn() const = 0;
  // The column's index in its xsheet; -1 when it has none.
  int getColumnIndex() const;
};

class TLevelColumnFx final : public TColumnFx {
  TXshLevelColumn *m_levelColumn = nullptr;

public:
  TLevelColumnFx();
  ~TLevelColumnFx() override;

  void setColumn(TXshLevelColumn *column) { m_levelColumn = column; }
  TXshLevelColumn *getColumn() const { return m_levelColumn; }
  TXshColumn *getXshColumn() const override;
  // The rows of the column's cells, in frames: (r0, r1 + 1); empty when none.
  bool getTimeRegion(int &r0, int &r1) const;

protected:
  // The column's cell at frame (a row), placed through the camera: settings
  // whose m_affine maps the stage to render space (getCameraRenderAffine).
  // Computed on the scene's thread; workers compute buildSceneFx's copy.
  void doCompute(TTile &tile, double frame, const TRenderSettings &info) override;
  bool doGetBBox(double frame, TRectD &bbox, const TRenderSettings &info) override;
};

class TPaletteColumnFx final : public TColumnFx {
  TXshPaletteColumn *m_paletteColumn = nullptr;

public:
  TPaletteColumnFx();
  ~TPaletteColumnFx() override;

  void setColumn(TXshPaletteColumn *column) { m_paletteColumn = column; }
  TXshPaletteColumn *getColumn() const { return m_paletteColumn; }
  TXshColumn *getXshColumn() const override;
};

// The column node of a zerary fx (an fx with no image input): it holds the
// zerary fx with one reference; a TZeraryFx held knows its column fx.
class TZeraryColumnFx final : public TColumnFx {
  TXshZeraryFxColumn *m_zeraryFxColumn = nullptr;
  TFx *m_zeraryFx                      = nullptr;

public:
  TZeraryColumnFx();
  ~TZeraryColumnFx() override;

  void setColumn(TXshZeraryFxColumn *column) { m_zeraryFxColumn = column; }
  TXshZeraryFxColumn *getColumn() const { return m_zeraryFxColumn; }
  TXshColumn *getXshColumn() const override;

  TFx *getZeraryFx() const { return m_zeraryFx; }
  void setZeraryFx(TFx *fx);
};

// The xsheet node: composes its terminal fxs in column order.
class TXsheetFx final : public TRasterFx {
  FxDag *m_fxDag = nullptr;  // the graph it belongs to (not owned)

public:
  TXsheetFx();
  ~TXsheetFx() override;

  FxDag *getFxDag() const { return m_fxDag; }
  void setFxDag(FxDag *dag) { m_fxDag = dag; }

protected:
  // The terminal fxs over each other in the stage's order, as the column
  // node above; on the scene's thread only.
  void doCompute(TTile &tile, double frame, const TRenderSettings &info) override;
  bool doGetBBox(double frame, TRectD &bbox, const TRenderSettings &info) override;
};

// An output node: what is connected to its one input is what is rendered.
class TOutputFx final : public TRasterFx {
  TRasterFxPort m_input;

public:
  TOutputFx();
  ~TOutputFx() override;

  TRasterFxPort &getInputPort() { return m_input; }

protected:
  TFx *create() const override { return new TOutputFx(); }
};
