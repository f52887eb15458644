#include "viewerpane.h"

// The title-bar toggles of the viewer panels and the title of their dock panel.

#include "commandmanager.h"
#include "guidetools.h"
#include "iconutils.h"
#include "kravoscene.h"
#include "pane.h"
#include "sceneviewer.h"
#include "tapp.h"
#include "tcolumnhandle.h"
#include "tenv.h"
#include "tfilepath.h"
#include "tframehandle.h"
#include "toolhandle.h"
#include "tscenehandle.h"
#include "ttool.h"
#include "txshcell.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshlevel.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "viewersettings.h"

#include <QAction>
#include <QPoint>

#include <cmath>

namespace {

// The guides' switches; the drawing tools read the same settings.

QAction *titleCommandAction(const char *id) { return CommandManager::instance()->getAction(id); }

// The name of one image of a level: the level's name as a file path with
// the frame number written the way the current numbering format writes it.
QString titleImageName(const TXshLevel *level, const TFrameId &fid) {
  return QString::fromStdWString(TFilePath(level->getName()).withFrame(fid).getWideString());
}

}  // namespace

void BaseViewerPanel::initializeTitleBar(TPanelTitleBar *titleBar) {
  if (!titleBar || m_referenceModeBs) return;
  ThemeManager *theme = ThemeManager::getInstance();
  m_referenceModeBs   = new TPanelTitleBarButtonSet();
  m_referenceModeBs->setParent(titleBar);

  // The guides: a click goes through the command, whose announcement
  // reaches every viewer panel and keeps their buttons in step.
  m_symmetryButton = new TPanelTitleBarButton(titleBar, theme->getIconPath("pane_symmetry"));
  m_symmetryButton->setObjectName("SymmetryButton");
  m_symmetryButton->setToolTip(tr("Show Symmetry Guide"));
  titleBar->add(QPoint(-311, 0), m_symmetryButton);
  if (QAction *action = titleCommandAction("MI_ShowSymmetryGuide")) {
    connect(m_symmetryButton, &TPanelTitleBarButton::toggled, action, &QAction::trigger);
    connect(action, &QAction::triggered, this, &BaseViewerPanel::onSymmetryGuideToggled);
  }
  onSymmetryGuideToggled(int(ShowSymmetryGuide) != 0);

  m_perspectiveButton = new TPanelTitleBarButton(titleBar, theme->getIconPath("pane_perspective"));
  m_perspectiveButton->setObjectName("PerspectiveButton");
  m_perspectiveButton->setToolTip(tr("Show Perspective Grids"));
  titleBar->add(QPoint(-290, 0), m_perspectiveButton);
  if (QAction *action = titleCommandAction("MI_ShowPerspectiveGrids")) {
    connect(m_perspectiveButton, &TPanelTitleBarButton::toggled, action, &QAction::trigger);
    connect(action, &QAction::triggered, this, &BaseViewerPanel::onPerspectiveGuideToggled);
  }
  onPerspectiveGuideToggled(int(ShowPerspectiveGrids) != 0);

  auto *safeAreaButton =
      new TPanelTitleBarButtonForSafeArea(titleBar, theme->getIconPath("pane_safe"));
  safeAreaButton->setObjectName("SafeAreaButton");
  safeAreaButton->setToolTip(tr("Safe Area (Right Click to Select)"));
  titleBar->add(QPoint(-269, 0), safeAreaButton);
  if (QAction *action = titleCommandAction("MI_SafeArea")) {
    connect(safeAreaButton, &TPanelTitleBarButton::toggled, action, &QAction::trigger);
    connect(action, &QAction::triggered, safeAreaButton, &TPanelTitleBarButton::setPressed);
    safeAreaButton->setPressed(action->isChecked());
  }

  auto *fieldGuideButton = new TPanelTitleBarButton(titleBar, theme->getIconPath("pane_grid"));
  fieldGuideButton->setObjectName("FieldGuideButton");
  fieldGuideButton->setToolTip(tr("Grids and Overlays\nRight click to adjust."));
  titleBar->add(QPoint(-248, 0), fieldGuideButton);
  if (QAction *action = titleCommandAction("MI_FieldGuide")) {
    connect(fieldGuideButton, &TPanelTitleBarButton::toggled, action, &QAction::trigger);
    connect(action, &QAction::triggered, fieldGuideButton, &TPanelTitleBarButton::setPressed);
    fieldGuideButton->setPressed(action->isChecked());
  }

  auto *gridsButton = new TPanelTitleBarButtonForGrids(titleBar, theme->getIconPath("pane_more"));
  gridsButton->setObjectName("GridsButton");
  gridsButton->setToolTip(tr("Grids and Overlays Settings"));
  titleBar->add(QPoint(-227, 0), gridsButton);
  connect(gridsButton, &TPanelTitleBarButtonForGrids::updateViewer, m_sceneViewer,
          [this]() { m_sceneViewer->update(); });

  // The view modes: exactly one pressed; the camera stand at start.
  auto *tableButton = new TPanelTitleBarButton(titleBar, theme->getIconPath("pane_table"));
  tableButton->setObjectName("CameraStandViewButton");
  tableButton->setToolTip(tr("Camera Stand View"));
  titleBar->add(QPoint(-197, 0), tableButton);
  tableButton->setButtonSet(m_referenceModeBs, SceneViewer::NORMAL_REFERENCE);
  tableButton->setPressed(true);

  auto *view3dButton = new TPanelTitleBarButton(titleBar, theme->getIconPath("pane_3d"));
  view3dButton->setObjectName("View3DButton");
  view3dButton->setToolTip(tr("3D View"));
  titleBar->add(QPoint(-176, 0), view3dButton);
  view3dButton->setButtonSet(m_referenceModeBs, SceneViewer::CAMERA3D_REFERENCE);

  auto *cameraButton = new TPanelTitleBarButton(titleBar, theme->getIconPath("pane_cam"));
  cameraButton->setObjectName("CameraViewButton");
  cameraButton->setToolTip(tr("Camera View"));
  titleBar->add(QPoint(-155, 0), cameraButton);
  cameraButton->setButtonSet(m_referenceModeBs, SceneViewer::CAMERA_REFERENCE);

  auto *cameraViewButton =
      new TPanelTitleBarButtonForCameraView(titleBar, theme->getIconPath("pane_more"));
  cameraViewButton->setObjectName("CameraViewTransparencyButton");
  cameraViewButton->setToolTip(tr("Change camera view transparency."));
  titleBar->add(QPoint(-134, 0), cameraViewButton);
  connect(cameraViewButton, &TPanelTitleBarButtonForCameraView::updateViewer, m_sceneViewer,
          [this]() { m_sceneViewer->update(); });
  connect(m_referenceModeBs, &TPanelTitleBarButtonSet::selected, m_sceneViewer,
          &SceneViewer::setReferenceMode);

  auto *freezeButton = new TPanelTitleBarButton(titleBar, theme->getIconPath("pane_freeze"));
  freezeButton->setObjectName("FreezeButton");
  freezeButton->setToolTip(tr("Freeze"));
  titleBar->add(QPoint(-104, 0), freezeButton);
  connect(freezeButton, &TPanelTitleBarButton::toggled, m_sceneViewer, &SceneViewer::freeze);

  // The preview toggles are wired to their commands while this viewer is
  // the active one.
  m_previewButton = new TPanelTitleBarButtonForPreview(titleBar, theme->getIconPath("pane_preview"));
  m_previewButton->setObjectName("PreviewButton");
  m_previewButton->setToolTip(tr("Preview"));
  titleBar->add(QPoint(-74, 0), m_previewButton);

  m_subcameraPreviewButton =
      new TPanelTitleBarButtonForPreview(titleBar, theme->getIconPath("pane_subpreview"));
  m_subcameraPreviewButton->setObjectName("SubcameraPreviewButton");
  m_subcameraPreviewButton->setToolTip(tr("Sub-camera Preview"));
  titleBar->add(QPoint(-49, 0), m_subcameraPreviewButton);
}

QString BaseViewerPanel::makeWindowTitle() const {
  TApp *app         = TApp::instance();
  KravoScene *scene = app->getCurrentScene()->getScene();
  if (!scene) return QString();

  TFrameHandle *frameHandle = app->getCurrentFrame();
  const int frame           = frameHandle->getFrame();
  const bool rasterized     = [] {
    QAction *action = titleCommandAction("MI_RasterizePli");
    return action && action->isChecked();
  }();

  bool vector = false;
  // Which matrix the zoom is read from; null once the title is complete.
  enum { NoZoom, SceneZoom, ViewZoom } zoomFrom = NoZoom;
  bool markRasterized                           = false;
  QString title;

  if (frameHandle->isEditingLevel()) {
    if (TXshLevel *level = app->getCurrentLevel()->getLevel()) {
      title  = tr("Level: ") + titleImageName(level, frameHandle->getFid());
      vector = level->getType() == PLI_XSHLEVEL;
    }
    zoomFrom       = SceneZoom;
    markRasterized = true;
  } else {
    QString sceneName = QString::fromStdWString(scene->getScenePath().getWideName());
    if (sceneName.isEmpty()) sceneName = tr("Untitled");
    if (app->getCurrentScene()->getDirtyFlag()) sceneName += "*";
    title = tr("Scene: ") + sceneName;
    if (frame >= 0) title += tr("   ::   Frame: ") + QString::number(frame + 1);

    const int column = app->getCurrentColumn()->getColumnIndex();
    if (column < 0) return title;

    TXsheet *xsheet = app->getCurrentXsheet()->getXsheet();
    const TXshCell cell = xsheet ? xsheet->getCell(frame, column, true, true) : TXshCell();
    if (cell.isEmpty()) {
      zoomFrom = ViewZoom;
    } else {
      TXshLevel *level = cell.m_level.getPointer();
      QString imageName;
      const int type = level->getType();
      if (type == SND_XSHLEVEL)
        imageName = QString::fromStdWString(level->getName());
      else if (type != SND_TXT_XSHLEVEL && type != ZERARYFX_XSHLEVEL) {
        imageName = titleImageName(level, cell.getFrameId());
        vector    = type == PLI_XSHLEVEL;
      }
      title += tr("   ::   Level: ") + imageName;
      zoomFrom       = SceneZoom;
      markRasterized = true;
    }
  }

  // The zoom, then the markers; the 3D view has neither.
  if (m_sceneViewer->is3DView()) return title;
  const bool flippedX = m_sceneViewer->getIsFlippedX();
  const bool flippedY = m_sceneViewer->getIsFlippedY();
  TAffine aff = zoomFrom == SceneZoom ? m_sceneViewer->getSceneMatrix()
                                      : m_sceneViewer->getViewMatrix();
  aff = aff * m_sceneViewer->getNormalZoomScale().inv();
  // The view matrix holds the flips: undoing them leaves a positive determinant.
  if (flippedX) aff = aff * TScale(-1, 1);
  if (flippedY) aff = aff * TScale(1, -1);
  const long zoom = std::lround(std::sqrt(std::abs(aff.det())) * 100);
  title += tr("  ::  Zoom : ") + QString::number(zoom) + "%";

  if (markRasterized && vector && rasterized) title += tr(" (Rasterized Vector View)");
  if (flippedX || flippedY) title += tr(" (Flipped)");
  return title;
}

void BaseViewerPanel::changeWindowTitle() {
  QWidget *panel = parentWidget();
  if (!panel || !TApp::instance()->getCurrentScene()->getScene()) return;
  panel->setWindowTitle(makeWindowTitle());
}

void BaseViewerPanel::onSymmetryGuideToggled(bool value) {
  ShowSymmetryGuide = value ? 1 : 0;
  const bool on          = int(ShowSymmetryGuide) != 0;
  if (auto *tool =
          dynamic_cast<SymmetryTool *>(TTool::getTool("T_Symmetry", ToolHandle::RasterImage)))
    tool->setGuideEnabled(on);
  if (m_symmetryButton) m_symmetryButton->setPressed(on);
  // The command's check follows a setting left on by the last run, so that
  // its next trigger turns the guide off.
  if (QAction *action = titleCommandAction("MI_ShowSymmetryGuide"))
    if (action->isChecked() != on) action->setChecked(on);
  m_sceneViewer->update();
}

void BaseViewerPanel::onPerspectiveGuideToggled(bool value) {
  ShowPerspectiveGrids = value ? 1 : 0;
  const bool on             = int(ShowPerspectiveGrids) != 0;
  if (auto *tool = dynamic_cast<PerspectiveTool *>(
          TTool::getTool("T_PerspectiveGrid", ToolHandle::RasterImage)))
    tool->setGuideEnabled(on);
  if (m_perspectiveButton) m_perspectiveButton->setPressed(on);
  if (QAction *action = titleCommandAction("MI_ShowPerspectiveGrids"))
    if (action->isChecked() != on) action->setChecked(on);
  m_sceneViewer->update();
}

void BaseViewerPanel::onToolSwitched() {
  const QString name = TApp::instance()->getCurrentTool()->getToolName();
  TPanelTitleBarButton *button = nullptr;
  if (name == "T_Symmetry" && int(ShowSymmetryGuide) == 0)
    button = m_symmetryButton;
  else if (name == "T_PerspectiveGrid" && int(ShowPerspectiveGrids) == 0)
    button = m_perspectiveButton;
  if (!button) return;
  button->setPressed(true);
  emit button->toggled(true);
}
