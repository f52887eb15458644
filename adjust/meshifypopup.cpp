#include "meshifypopup.h"

#include "doublelineedit.h"
#include "intlineedit.h"
#include "measureddoublefield.h"
#include "stagepainter.h"
#include "tselection.h"

#include "cellselection.h"
#include "columnselection.h"

#include "commandmanager.h"
#include "imagemanager.h"
#include "meshdraw.h"
#include "stage.h"
#include "tapp.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tscenehandle.h"
#include "tstageobjecttree.h"
#include "txshchildlevel.h"
#include "txshcolumn.h"
#include "txsheethandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include "tundo.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>

#include <GL/gl.h>

#include <cfloat>
#include <climits>
#include <set>

namespace {

class MeshifyCommand final : public MenuItemHandler {
  MeshifyPopup *m_popup = nullptr;

public:
  MeshifyCommand() : MenuItemHandler("A_ToolOption_Meshify") {}
  void execute() override {
    if (!m_popup) m_popup = new MeshifyPopup;
    m_popup->show();
    m_popup->raise();
    m_popup->activateWindow();
  }
} meshifyCommand;

TXsheet *meshifyXsheet() { return TApp::instance()->getCurrentXsheet()->getXsheet(); }

// The cell a mesh cell's mesh is made from: the same row of its source column.
TXshCell meshSourceCell(TXsheet *xsh, int r, int c, const TXshCell &cell) {
  TXshSimpleLevel *sl = cell.getSimpleLevel();
  if (!sl || sl->getType() != MESH_XSHLEVEL) return cell;
  const TStageObjectId source =
      firstChildLevelColumn(*xsh, *xsh->getStageObject(TStageObjectId::ColumnId(c)));
  return source.isNone() ? TXshCell() : xsh->getCell(r, source.getIndex());
}

}  // namespace

// Swatch ---------------------------------------------------------------------

MeshifyPopup::Swatch::Swatch(QWidget *parent) : PlaneViewer(parent) {}

MeshifyPopup::Swatch::~Swatch() { clear(); }

void MeshifyPopup::Swatch::clear() {
  m_img     = TImageP();
  m_xsh     = TXsheetP();
  m_row     = -1;
  m_meshImg = TMeshImageP();
  m_palette = TPaletteP();
}

void MeshifyPopup::Swatch::paintGL() {
  drawBackground();
  if (m_img) {
    pushGLWorldCoordinates();
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    draw(m_img, m_palette.getPointer());
    glDisable(GL_BLEND);
    popGLWorldCoordinates();
  } else if (m_xsh && m_row >= 0) {
    KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
    const TAffine cameraAff =
        m_xsh->getPlacement(m_xsh->getStageObjectTree()->getCurrentCameraId(), m_row);
    const TDimension size(getDevPixWidth(), getDevPixHeight());
    const TTranslation centre(size.lx / 2, size.ly / 2);
    // The painter centres its view itself: the camera's view of the
    // sub-xsheet is centred and follows the swatch's pan and zoom.
    Stage::RasterPainter painter(size, centre.inv() * viewMatrix() * cameraAff.inv(),
                                 TRect(0, 0, size.lx - 1, size.ly - 1),
                                 ImagePainter::VisualSettings(), false);
    Stage::VisitArgs args;
    args.m_scene = scene;
    args.m_xsh   = m_xsh.getPointer();
    args.m_row   = m_row;
    Stage::visit(painter, args);
    painter.flushRasterImages();
  }

  if (m_meshImg) {
    glEnable(GL_BLEND);
    glEnable(GL_LINE_SMOOTH);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    double dpix = 0, dpiy = 0;
    m_meshImg->getDpi(dpix, dpiy);
    if (dpix <= 0 || dpiy <= 0) dpix = dpiy = Stage::inch;
    pushGLWorldCoordinates();
    glScaled(Stage::inch / dpix, Stage::inch / dpiy, 1);
    glColor4d(0, 1, 0, 0.7);
    tglDrawEdges(*m_meshImg);
    popGLWorldCoordinates();
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_BLEND);
  }
}

// MeshifyPopup ---------------------------------------------------------------

MeshifyPopup::MeshifyPopup()
    : RkGui::Dialog(TApp::instance()->getMainWindow(), true, false, "MeshifyPopup") {
  setWindowTitle(tr("Create Mesh"));
  setLabelWidth(0);
  setModal(false);
  setTopMargin(0);
  setTopSpacing(0);

  auto *splitter = new QSplitter(Qt::Vertical, this);
  splitter->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
  m_topLayout->addWidget(splitter, 1);

  auto *scroll = new QScrollArea(splitter);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidgetResizable(true);
  scroll->setMinimumWidth(450);
  auto *frame = new QFrame(scroll);
  scroll->setWidget(frame);
  splitter->addWidget(scroll);
  splitter->setStretchFactor(0, 1);

  auto *grid = new QGridLayout(frame);
  m_edgesLength = new RkGui::MeasuredDoubleField(frame);
  m_edgesLength->setObjectName("MeshEdgesLength");
  m_edgesLength->setMeasure("length.x");
  m_edgesLength->setRange(0, 1);
  m_edgesLength->setValue(0.2);
  m_rasterizationDpi = new RkGui::DoubleLineEdit(frame, 300, 1, DBL_MAX, 2);
  m_rasterizationDpi->setObjectName("MeshRasterizationDpi");
  m_margin = new RkGui::IntLineEdit(frame, 5, 2, INT_MAX);
  m_margin->setObjectName("MeshMargin");
  const std::pair<QString, QWidget *> rows[] = {{tr("Mesh Edges Length:"), m_edgesLength},
                                                {tr("Rasterization DPI:"), m_rasterizationDpi},
                                                {tr("Mesh Margin (pixels):"), m_margin}};
  int row = 0;
  for (const auto &entry : rows) {
    grid->addWidget(new QLabel(entry.first, frame), row, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(entry.second, row++, 1);
  }
  grid->setRowStretch(row, 1);

  connect(m_edgesLength, &RkGui::MeasuredDoubleField::valueChanged, this,
          &MeshifyPopup::onParamsChanged);
  connect(m_rasterizationDpi, &QLineEdit::editingFinished, this, [this] { onParamsChanged(); });
  connect(m_margin, &QLineEdit::editingFinished, this, [this] { onParamsChanged(); });

  m_viewer = new Swatch(splitter);
  m_viewer->setObjectName("MeshifySwatch");
  m_viewer->setMinimumHeight(150);
  m_viewer->setFocusPolicy(Qt::WheelFocus);
  splitter->addWidget(m_viewer);

  m_okBtn = new QPushButton(tr("Apply"), this);
  m_okBtn->setObjectName("MeshifyApply");
  connect(m_okBtn, &QPushButton::clicked, this, &MeshifyPopup::apply);
  addButtonBarWidget(m_okBtn);

  onCellSwitched();
  m_viewer->resize(600, 350);
  resize(600, 700);
}

MeshifyPopup::~MeshifyPopup() = default;

MeshifyOptions MeshifyPopup::options() const {
  MeshifyOptions options;
  options.m_edgesLength      = m_edgesLength->getValue();
  options.m_rasterizationDpi = m_rasterizationDpi->getValue();
  options.m_margin           = m_margin->getValue();
  return options;
}

void MeshifyPopup::showEvent(QShowEvent *) {
  TApp *app = TApp::instance();
  connect(app->getCurrentFrame(), &TFrameHandle::frameSwitched, this,
          &MeshifyPopup::onCellSwitched);
  connect(app->getCurrentColumn(), &TColumnHandle::columnIndexSwitched, this,
          &MeshifyPopup::onCellSwitched);
  onCellSwitched();
}

void MeshifyPopup::hideEvent(QHideEvent *event) {
  RkGui::Dialog::hideEvent(event);
  TApp *app = TApp::instance();
  disconnect(app->getCurrentFrame(), &TFrameHandle::frameSwitched, this,
             &MeshifyPopup::onCellSwitched);
  disconnect(app->getCurrentColumn(), &TColumnHandle::columnIndexSwitched, this,
             &MeshifyPopup::onCellSwitched);
  m_viewer->clear();
  m_r = m_c = -1;
  m_cell = TXshCell();
}

void MeshifyPopup::onCellSwitched() {
  TApp *app    = TApp::instance();
  TXsheet *xsh = meshifyXsheet();
  const int r = app->getCurrentFrame()->getFrame(), c = app->getCurrentColumn()->getColumnIndex();
  TXshColumn *column = xsh ? xsh->getColumn(c) : nullptr;
  TXshLevel *level   = nullptr;
  if (column) {
    const TXshCell cell = xsh->getCell(r, c);
    level               = meshSourceCell(xsh, r, c, cell).m_level.getPointer();
    if (column->getMeshColumn() && cell.getSimpleLevel() &&
        cell.getSimpleLevel()->getType() != MESH_XSHLEVEL)
      level = nullptr;
  }
  if (level && !(level->getType() & LEVELCOLUMN_XSHLEVEL)) level = nullptr;
  const int type = level ? level->getType() : 0;
  m_rasterizationDpi->setEnabled(type == PLI_XSHLEVEL || type == CHILD_XSHLEVEL);
  acquirePreview();
}

void MeshifyPopup::acquirePreview() {
  TApp *app = TApp::instance();
  TXsheet *xsh = meshifyXsheet();
  m_viewer->clear();
  m_r    = app->getCurrentFrame()->getFrame();
  m_c    = app->getCurrentColumn()->getColumnIndex();
  m_cell = xsh ? meshSourceCell(xsh, m_r, m_c, xsh->getCell(m_r, m_c)) : TXshCell();

  if (TXshSimpleLevel *sl = m_cell.getSimpleLevel();
      sl && (sl->getType() & LEVELCOLUMN_XSHLEVEL)) {
    m_viewer->m_img     = sl->getFullsampledFrame(m_cell.getFrameId(), ImageManager::dontPutInCache);
    m_viewer->m_palette = sl->getPalette();
    m_okBtn->setEnabled(true);
  } else if (TXshChildLevel *child = m_cell.getChildLevel()) {
    m_viewer->m_xsh = child->getXsheet();
    m_viewer->m_row = m_cell.getFrameId().getNumber() - 1;
    m_okBtn->setEnabled(true);
  } else
    m_okBtn->setEnabled(false);
  updateMeshPreview();
}

void MeshifyPopup::updateMeshPreview() {
  m_viewer->m_meshImg = meshify(m_cell, options());
  m_viewer->update();
}

void MeshifyPopup::onParamsChanged(bool dragging) {
  if (!dragging) updateMeshPreview();
}

void MeshifyPopup::apply() {
  const MeshifyOptions opts = options();
  TApp *app                 = TApp::instance();
  TXsheet *xsh              = meshifyXsheet();
  TSelection *selection     = TSelection::getCurrent();

  auto *cells   = dynamic_cast<TCellSelection *>(selection);
  auto *columns = dynamic_cast<TColumnSelection *>(selection);
  std::set<int> indices;
  if (!selection || selection->isEmpty() || (!cells && !columns))
    indices.insert(app->getCurrentColumn()->getColumnIndex());
  else if (cells) {
    int r0, c0, r1, c1;
    cells->getSelectedCells(r0, c0, r1, c1);
    for (int c = c0; c <= c1; ++c) indices.insert(c);
  } else
    indices = columns->getIndices();
  int kinds = 0;
  for (int c : indices) {
    TXshColumn *column = xsh ? xsh->getColumn(c) : nullptr;
    if (!column) continue;
    if (column->getLevelColumn()) kinds |= HAS_LEVEL_COLUMNS;
    if (column->getMeshColumn()) kinds |= HAS_MESH_COLUMNS;
  }

  std::unique_ptr<TUndo> record;
  switch (kinds) {
  case HAS_LEVEL_COLUMNS:
    record = meshifySelection(createMeshifiedColumns, selection, opts);
    break;
  case HAS_MESH_COLUMNS:
    record = meshifySelection(updateMeshifiedColumns, selection, opts);
    break;
  case HAS_LEVEL_COLUMNS | HAS_MESH_COLUMNS:
    RkGui::error(tr("Current selection contains mixed image and mesh level types"));
    return;
  default:
    RkGui::error(tr("Current selection contains no image or mesh level types"));
    return;
  }

  // One step of the history undoes the whole run.
  if (record) TUndoManager::manager()->add(record.release());
  app->getCurrentXsheet()->notifyXsheetChanged();
  app->getCurrentScene()->setDirtyFlag(true);
  app->getCurrentScene()->notifyCastChange();
  close();
}
