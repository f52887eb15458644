#pragma once

// Adjust Levels: per channel (colour, red, green, blue, alpha) an input range
// mapped onto an output range, set with marks under the current frame's
// histograms; Clamp and Auto fit the shown channel's input range to the
// values in use.

#include "rasteradjustpopup.h"

#include <QFrame>

class Histogram;
class MarksBar;

namespace RkGui {
class IntLineEdit;
}

// Two marks and their values as numbers: the upper mark sits one past the
// last value included, so the marks (0, 256) stand for 0 to 255.
class EditableMarksBar final : public QFrame {
  Q_OBJECT

  MarksBar *m_marksBar;
  RkGui::IntLineEdit *m_fields[2];

public:
  explicit EditableMarksBar(QWidget *parent = nullptr);
  ~EditableMarksBar() override;

  void getValues(int values[2]) const;
  MarksBar *marksBar() const { return m_marksBar; }
  RkGui::IntLineEdit *field(int i) const { return m_fields[i]; }

signals:
  void paramsChanged();

public slots:
  void onFieldEdited();
  void updateFields();
};

class AdjustLevelsPopup final : public RasterAdjustPopup {
  Q_OBJECT

  Histogram *m_histogram;
  EditableMarksBar *m_marksBar[10];
  TRasterP m_inputRas;
  double m_thresholdD = 0.005;
  int m_threshold     = 0;

public:
  AdjustLevelsPopup();
  ~AdjustLevelsPopup() override;

  void getParameters(int *in0, int *in1, int *out0, int *out1) const;
  void setThreshold(double t);
  int threshold() const { return m_threshold; }

  Histogram *histogram() const { return m_histogram; }
  // Entry 2c is channel c's input bar, 2c + 1 its output bar.
  EditableMarksBar *marksBar(int i) const { return m_marksBar[i]; }
  TRasterP inputRaster() const { return m_inputRas; }

  void acquireRaster();
  void updateProcessedImage();

public slots:
  void clampRange();
  void autoAdjust();
  void reset();
  void onSelectionChanged();
  void onParamsChanged();

protected:
  bool accepts(const TRasterP &raster) const override;
  void process(const TRasterP &in, const TRasterP &out) const override;
  TUndo *createUndo(TXshSimpleLevel *level, const TFrameId &fid,
                    const TRasterP &rasterCopy) const override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  int shownChannel() const;
  void setInputMarks(int channel, int m0, int m1);
};

class AdjustLevelsUndo final : public RasterAdjustUndo {
  int m_in0[5], m_in1[5], m_out0[5], m_out1[5];

public:
  AdjustLevelsUndo(const int *in0, const int *in1, const int *out0, const int *out1,
                   TXshSimpleLevel *level, const TFrameId &fid, const TRasterP &rasterCopy);

protected:
  void process(const TRasterP &raster) const override;
  bool accepts(const TRasterP &raster) const override;
};
