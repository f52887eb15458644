#pragma once

// Adjust Thickness: the strokes of vector drawings over a range of frames get
// thicker or thinner, the start setting at the first frame and the end
// setting at the last, blended in between; one undo record keeps the
// drawings as they were.

#include "dialogs.h"
#include "planeviewer.h"

#include "timage.h"
#include "tundo.h"
#include "txshsimplelevel.h"

#include <set>
#include <vector>

class QComboBox;
class TSelection;

namespace RkGui {
class DoubleField;
}

class AdjustThicknessPopup final : public RkGui::Dialog {
  Q_OBJECT

public:
  struct FrameData {
    TXshSimpleLevelP m_sl;
    int m_frameIdx = -1;

    // The current cell's frame, or the current level frame while a level is
    // being edited.
    static FrameData getCurrent();
    bool operator==(const FrameData &other) const {
      return m_sl == other.m_sl && m_frameIdx == other.m_frameIdx;
    }
    bool operator!=(const FrameData &other) const { return !(*this == other); }
    TVectorImageP image() const;
  };

  struct SelectionData {
    enum ContentType { NONE = 0, IMAGE, STYLES, BOUNDARIES, STROKES };
    enum FramesType { ALL_FRAMES = 0, SELECTED_FRAMES };

    ContentType m_contentType = NONE;
    FramesType m_framesType   = SELECTED_FRAMES;
    TXshSimpleLevelP m_sl;
    std::set<int> m_frameIdxs;
    std::vector<int> m_idxs;

    SelectionData() = default;
    explicit SelectionData(const TSelection *selection);
    explicit SelectionData(const FrameData &frame);

    explicit operator bool() const { return m_contentType != NONE; }
    void getRange(int &startIdx, int &endIdx) const;

  private:
    void setCells(int r0, int c0, int r1, int c1);
    // Drops frames the level does not have; nothing usable leaves NONE.
    void check();
  };

  class Swatch final : public PlaneViewer {
    TVectorImageP m_vi;

  public:
    explicit Swatch(QWidget *parent = nullptr) : PlaneViewer(parent) {}
    ~Swatch() override { m_vi = TVectorImageP(); }
    TVectorImageP &image() { return m_vi; }

  protected:
    void paintGL() override;
  };

  AdjustThicknessPopup();
  ~AdjustThicknessPopup() override;

  void getTransformParameters(double (&fromTransform)[2], double (&toTransform)[2]) const;

  QComboBox *modeCombo() const { return m_thicknessMode; }
  RkGui::DoubleField *fromScale() const { return m_fromScale; }
  RkGui::DoubleField *toScale() const { return m_toScale; }
  RkGui::DoubleField *fromDisplacement() const { return m_fromDisplacement; }
  RkGui::DoubleField *toDisplacement() const { return m_toDisplacement; }
  Swatch *swatch() const { return m_viewer; }
  const SelectionData &selectionData() const { return m_selectionData; }

public slots:
  void onXsheetChanged();
  void onSelectionChanged();
  void onFrameChanged();
  void onModeChanged();
  void onParamsChanged();
  void updatePreview();
  void apply();

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void updateSelectionData();
  void updateCurrentFrameData();
  void updateSelectionGui();
  void schedulePreviewUpdate();

  QComboBox *m_thicknessMode;
  RkGui::DoubleField *m_fromScale, *m_fromDisplacement, *m_toScale, *m_toDisplacement;
  Swatch *m_viewer;
  QPushButton *m_okBtn;
  SelectionData m_selectionData;
  FrameData m_currentFrameData, m_previewedFrameData;
  bool m_validPreview = false;
};

// The frame at slFrameIndex of the selection's level with its strokes
// changed; null when there is nothing to change.
TVectorImageP processFrame(const AdjustThicknessPopup::SelectionData &selData, int slFrameIndex,
                           const double (&fromTransform)[2], const double (&toTransform)[2]);

class AdjustThicknessUndo final : public TUndo {
  struct ImageBackup {
    TFrameId m_fid;
    TVectorImageP m_vi;
  };

  AdjustThicknessPopup::SelectionData m_selData;
  double m_fromTransform[2], m_toTransform[2];
  mutable std::vector<ImageBackup> m_originalImages;

public:
  AdjustThicknessUndo(const AdjustThicknessPopup::SelectionData &selData,
                      const double (&fromTransform)[2], const double (&toTransform)[2]);

  int getSize() const override { return 10 << 20; }
  void undo() const override;
  void redo() const override;
};
