#pragma once

// Create Mesh: the three meshing values, a preview of the mesh the current
// cell's drawing would get, and Apply, which makes mesh levels and columns
// for the selected level columns or builds again the meshes of selected
// mesh columns, as one undo step.

#include "meshify.h"

#include "dialogs.h"
#include "planeviewer.h"

#include "timage.h"
#include "tpalette.h"
#include "txshcell.h"
#include "txsheet.h"

class QPushButton;

namespace RkGui {
class DoubleLineEdit;
class IntLineEdit;
class MeasuredDoubleField;
}  // namespace RkGui

class MeshifyPopup final : public RkGui::Dialog {
  Q_OBJECT

public:
  class Swatch final : public PlaneViewer {
  public:
    TImageP m_img;
    TXsheetP m_xsh;
    int m_row = -1;
    TMeshImageP m_meshImg;
    // For colour-mapped drawings whose image holds no palette.
    TPaletteP m_palette;

    explicit Swatch(QWidget *parent = nullptr);
    ~Swatch() override;
    void clear();

  protected:
    void paintGL() override;
  };

  MeshifyPopup();
  ~MeshifyPopup() override;

  Swatch *swatch() const { return m_viewer; }
  MeshifyOptions options() const;

public slots:
  void onCellSwitched();
  void onParamsChanged(bool dragging = false);
  void apply();

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void acquirePreview();
  void updateMeshPreview();

  RkGui::MeasuredDoubleField *m_edgesLength;
  RkGui::DoubleLineEdit *m_rasterizationDpi;
  RkGui::IntLineEdit *m_margin;
  Swatch *m_viewer;
  QPushButton *m_okBtn;
  int m_r = -1, m_c = -1;
  TXshCell m_cell;
};
