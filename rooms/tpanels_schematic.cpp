#include "tpanels.h"

#include "dialogs.h"
#include "functionviewer.h"
#include "tapp.h"
#include "tcolumnfx.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tfxhandle.h"
#include "tobjecthandle.h"
#include "toolhandle.h"
#include "tscenehandle.h"
#include "txsheethandle.h"
#include "txshlevelhandle.h"

#include <algorithm>
#include <functional>

SchematicScenePanel::SchematicScenePanel(QWidget *parent) : TPanel(parent) {
  TApp *app         = TApp::instance();
  m_schematicViewer = new SchematicViewer(this);
  setViewType(1);
  m_schematicViewer->setApplication(app);
  m_schematicViewer->setXsheetHandle(app->getCurrentXsheet());
  m_schematicViewer->setObjectHandle(app->getCurrentObject());
  m_schematicViewer->setFxHandle(app->getCurrentFx());
  m_schematicViewer->updateSchematic();
  setFocusProxy(m_schematicViewer);
  setWidget(m_schematicViewer);
  resize(560, 460);
}

int SchematicScenePanel::getViewType() {
  return m_schematicViewer->isStageSchematicViewed() ? 1 : 0;
}

void SchematicScenePanel::setViewType(int viewType) {
  m_schematicViewer->setStageSchematicViewed(viewType != 0);
}

void SchematicScenePanel::disconnectAll() {
  for (const QMetaObject::Connection &connection : m_connections) disconnect(connection);
  m_connections.clear();
}

void SchematicScenePanel::showEvent(QShowEvent *event) {
  TPanel::showEvent(event);
  setWindowTitle(m_schematicViewer->isStageSchematicViewed() ? tr("Stage Schematic")
                                                             : tr("Fx Schematic"));
  // Shown twice without a hide in between, the requests still arrive once.
  disconnectAll();

  TApp *app          = TApp::instance();
  SchematicViewer *v = m_schematicViewer;
  using FxList       = const QList<TFxP> &;
  using ObjectList   = QList<TStageObjectId>;
  using Panel        = SchematicScenePanel;
  m_connections << connect(v, &SchematicViewer::showPreview, this, &Panel::onShowPreview)
                << connect(v, QOverload<FxList>::of(&SchematicViewer::doCollapse), this,
                           QOverload<FxList>::of(&Panel::onCollapse))
                << connect(v, QOverload<ObjectList>::of(&SchematicViewer::doCollapse), this,
                           QOverload<ObjectList>::of(&Panel::onCollapse))
                << connect(v, QOverload<FxList>::of(&SchematicViewer::doExplodeChild), this,
                           QOverload<FxList>::of(&Panel::onExplodeChild))
                << connect(v, &SchematicViewer::doDeleteFxs, this, &Panel::onDeleteFxs)
                << connect(v, QOverload<ObjectList>::of(&SchematicViewer::doExplodeChild), this,
                           QOverload<ObjectList>::of(&Panel::onExplodeChild))
                << connect(v, &SchematicViewer::doDeleteStageObjects, this,
                           &Panel::onDeleteStageObjects)
                << connect(v, &SchematicViewer::editObject, this, &Panel::onEditObject)
                << connect(app->getCurrentLevel(), &TXshLevelHandle::xshLevelChanged, v,
                           &SchematicViewer::updateScenes)
                << connect(app->getCurrentObject(), &TObjectHandle::objectSwitched, v,
                           &SchematicViewer::updateScenes)
                << connect(app->getCurrentXsheet(), &TXsheetHandle::xsheetSwitched, v,
                           &SchematicViewer::updateSchematic)
                << connect(app->getCurrentXsheet(), &TXsheetHandle::xsheetChanged, v,
                           &SchematicViewer::updateSchematic)
                << connect(app->getCurrentScene(), &TSceneHandle::sceneSwitched, v,
                           &SchematicViewer::onSceneSwitched)
                << connect(app->getCurrentScene(), &TSceneHandle::preferenceChanged, this,
                           &Panel::onPreferenceChanged)
                << connect(v, &SchematicViewer::columnPasted, this, &Panel::onColumnPaste);
  m_schematicViewer->updateSchematic();
}

void SchematicScenePanel::hideEvent(QHideEvent *event) {
  TPanel::hideEvent(event);
  disconnectAll();
}

void SchematicScenePanel::onShowPreview(TFxP fx) {
  if (PanelServices::instance().showFxPreview) PanelServices::instance().showFxPreview(fx);
}

void SchematicScenePanel::onCollapse(const QList<TFxP> &fxs) {
  if (PanelServices::instance().collapseFxs) PanelServices::instance().collapseFxs(fxs);
}

void SchematicScenePanel::onCollapse(QList<TStageObjectId> objects) {
  if (PanelServices::instance().collapseObjects) PanelServices::instance().collapseObjects(objects);
}

namespace {

// An explosion puts the child's columns in place of the exploded one, moving
// the later columns: going from the last column back keeps every index valid.
void explodeColumns(QList<int> columns) {
  const auto &explode = PanelServices::instance().explodeColumn;
  if (!explode) return;
  std::sort(columns.begin(), columns.end(), std::greater<int>());
  columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
  for (int column : columns) explode(column);
}

}  // namespace

void SchematicScenePanel::onExplodeChild(const QList<TFxP> &fxs) {
  QList<int> columns;
  for (const TFxP &fx : fxs)
    if (TLevelColumnFx *columnFx = dynamic_cast<TLevelColumnFx *>(fx.getPointer()))
      columns.append(columnFx->getColumnIndex());
  explodeColumns(columns);
}

void SchematicScenePanel::onExplodeChild(QList<TStageObjectId> objects) {
  QList<int> columns;
  for (const TStageObjectId &id : objects)
    if (id.isColumn()) columns.append(id.getIndex());
  explodeColumns(columns);
}

void SchematicScenePanel::onEditObject() { TApp::instance()->getCurrentTool()->setTool("T_Edit"); }

void SchematicScenePanel::onDeleteFxs(const FxSelection *selection) {
  if (!selection || selection->isEmpty()) return;
  const PanelServices &services = PanelServices::instance();

  std::set<int> indexes(selection->getColumnIndexes().begin(), selection->getColumnIndexes().end());
  std::set<TFx *> fxs;
  for (const TFxP &fx : selection->getFxs()) fxs.insert(fx.getPointer());
  if (services.checkFxDeletion && !services.checkFxDeletion(indexes, fxs)) return;

  if (services.deleteFxs)
    services.deleteFxs(selection->getFxs(), selection->getLinks(), selection->getColumnIndexes());
}

void SchematicScenePanel::onDeleteStageObjects(const StageObjectSelection *selection) {
  if (!selection) return;
  const PanelServices &services = PanelServices::instance();
  if (services.checkObjectDeletion && !services.checkObjectDeletion(selection->getObjects()))
    return;
  const std::vector<TStageObjectId> objects(selection->getObjects().begin(),
                                            selection->getObjects().end());
  if (services.deleteStageObjects)
    services.deleteStageObjects(objects, selection->getLinks(), selection->getSplines());
}

void SchematicScenePanel::onColumnPaste(const QList<TXshColumnP> &columns) {
  if (PanelServices::instance().addMissingLevelsToCast)
    PanelServices::instance().addMissingLevelsToCast(columns);
}

void SchematicScenePanel::onPreferenceChanged(const QString &prefName) {
  if (prefName == "unifyColumnVisibilityToggles") m_schematicViewer->updateSchematic();
}

//-----------------------------------------------------------------------------

FunctionViewerPanel::FunctionViewerPanel(QWidget *parent) : TPanel(parent) {
  m_functionViewer = new FunctionViewer(this);
  setWidget(m_functionViewer);
  attachHandles();
  if (connect(m_functionViewer, &FunctionViewer::curveIo, this, &FunctionViewerPanel::onIoCurve))
    connect(m_functionViewer, &FunctionViewer::editObject, this,
            &FunctionViewerPanel::onEditObject);
}

void FunctionViewerPanel::attachHandles() {
  TApp *app = TApp::instance();
  m_functionViewer->setXsheetHandle(app->getCurrentXsheet());
  m_functionViewer->setFrameHandle(app->getCurrentFrame());
  m_functionViewer->setObjectHandle(app->getCurrentObject());
  m_functionViewer->setFxHandle(app->getCurrentFx());
  m_functionViewer->setColumnHandle(app->getCurrentColumn());
  m_functionViewer->setSceneHandle(app->getCurrentScene());
}

void FunctionViewerPanel::reset() {
  attachHandles();
  m_functionViewer->rebuildModel();
}

bool FunctionViewerPanel::widgetInThisPanelIsFocused() {
  return m_functionViewer->columnsOrGraphHasFocus();
}

void FunctionViewerPanel::widgetFocusOnEnter() {
  if (!m_functionViewer->isExpressionPageActive()) m_functionViewer->setFocusColumnsOrGraph();
}

void FunctionViewerPanel::widgetClearFocusOnLeave() {
  m_functionViewer->clearFocusColumnsAndGraph();
}

void FunctionViewerPanel::onIoCurve(int type, TDoubleParam *curve, const std::string &name) {
  const PanelServices &services = PanelServices::instance();
  switch (type) {
    case FunctionViewer::SaveCurve:
      if (services.saveCurve) services.saveCurve(curve);
      break;
    case FunctionViewer::LoadCurve:
      if (services.loadCurve) services.loadCurve(curve);
      break;
    case FunctionViewer::ExportCurve:
      if (services.exportCurve) services.exportCurve(curve, name);
      break;
    default: break;
  }
}

void FunctionViewerPanel::onEditObject() { TApp::instance()->getCurrentTool()->setTool("T_Edit"); }

//-----------------------------------------------------------------------------

void FxPreviewCommand::onPreviewFx() {
  TFx *fx = TApp::instance()->getCurrentFx()->getFx();
  if (!fx) {
    RkGui::warning("Preview Fx : No Current Fx !");
    return;
  }
  if (dynamic_cast<TPaletteColumnFx *>(fx) || dynamic_cast<TOutputFx *>(fx)) {
    RkGui::warning("Preview Fx command is not available on Palette or Output node !");
    return;
  }
  if (PanelServices::instance().showFxPreview) PanelServices::instance().showFxPreview(fx);
}
