#include "tpanels.h"

#include "cellrangeselection.h"
#include "palettecontroller.h"
#include "strokeselection.h"
#include "studiopaletteviewer.h"
#include "styleeditor.h"
#include "tapp.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tpalettehandle.h"
#include "tscenehandle.h"
#include "tselectionhandle.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"

#include <set>

namespace {

// The levels of the xsheet that use the palette, and the first cell (column
// by column, row by row) that shows one of them; row and column are -1 when
// none does.
void findPaletteLevels(std::set<TXshSimpleLevel *> &levels, int &row, int &column,
                       TPalette *palette, TXsheet *xsh) {
  row = column = -1;
  for (int c = 0; c < xsh->getColumnCount(); ++c) {
    int r0, r1;
    if (!xsh->getCellRange(c, r0, r1)) continue;
    for (int r = r0; r <= r1; ++r) {
      TXshSimpleLevel *level = xsh->getCell(r, c, false, false).getSimpleLevel();
      if (!level || level->getPalette() != palette) continue;
      levels.insert(level);
      if (row < 0) {
        row    = r;
        column = c;
      }
    }
  }
}

}  // namespace

bool CurrentStyleChangeCommand::onStyleChanged() {
  TApp *app            = TApp::instance();
  const int styleIndex = app->getPaletteController()->getCurrentLevelPalette()->getStyleIndex();
  StrokeSelection *selection =
      dynamic_cast<StrokeSelection *>(app->getCurrentSelection()->getSelection());
  if (!selection || selection->isEmpty()) return false;
  if (PanelServices::instance().changeStrokesStyle)
    PanelServices::instance().changeStrokesStyle(selection, styleIndex);
  return true;
}

//-----------------------------------------------------------------------------

PaletteViewerPanel::PaletteViewerPanel(QWidget *parent)
    : StyleShortcutSwitchablePanel(parent), m_paletteHandle(new TPaletteHandle(this)) {
  connect(m_paletteHandle, &TPaletteHandle::colorStyleSwitched, this,
          &PaletteViewerPanel::onColorStyleSwitched);
  connect(m_paletteHandle, &TPaletteHandle::paletteSwitched, this,
          &PaletteViewerPanel::onPaletteSwitched);

  TApp *app       = TApp::instance();
  m_paletteViewer = new PaletteViewer(this, PaletteViewer::LEVEL_PALETTE, true, true, true);
  m_paletteViewer->setPaletteHandle(app->getPaletteController()->getCurrentLevelPalette());
  m_paletteViewer->setFrameHandle(app->getCurrentFrame());
  m_paletteViewer->setXsheetHandle(app->getCurrentXsheet());
  m_paletteViewer->setLevelHandle(app->getCurrentLevel());
  m_paletteViewer->setApplication(app);

  connect(app->getCurrentScene(), &TSceneHandle::sceneSwitched, this,
          &PaletteViewerPanel::onSceneSwitched, Qt::UniqueConnection);

  m_changeStyleCommand.reset(new CurrentStyleChangeCommand);
  m_paletteViewer->setChangeStyleCommand(m_changeStyleCommand.get());
  setWidget(m_paletteViewer);
  initializeTitleBar();
}

PaletteViewerPanel::~PaletteViewerPanel() {
  // The viewer must not run the command while the panel goes.
  m_paletteViewer->setChangeStyleCommand(nullptr);
}

void PaletteViewerPanel::initializeTitleBar() {
  m_paletteViewer->setIsFrozen(m_isFrozen);
  connect(m_paletteViewer, &PaletteViewer::frozenChanged, this,
          &PaletteViewerPanel::onFreezeButtonToggled);
}

void PaletteViewerPanel::reset() {
  m_paletteViewer->setPaletteHandle(
      TApp::instance()->getPaletteController()->getCurrentLevelPalette());
  m_paletteViewer->setIsFrozen(false);
  m_paletteViewer->enableSaveAction(true);
  m_isFrozen = false;
}

int PaletteViewerPanel::getViewType() { return m_paletteViewer->getViewMode(); }

void PaletteViewerPanel::setViewType(int viewType) { m_paletteViewer->setViewMode(viewType); }

void PaletteViewerPanel::onColorStyleSwitched() {
  TApp::instance()->getPaletteController()->setCurrentPalette(m_paletteHandle);
}

void PaletteViewerPanel::onPaletteSwitched() {
  TApp::instance()->getPaletteController()->setCurrentPalette(m_paletteHandle);
}

void PaletteViewerPanel::onFreezeButtonToggled(bool isFrozen) {
  m_paletteViewer->setIsFrozen(isFrozen);
  if (isFrozen == m_isFrozen) return;

  TApp *app          = TApp::instance();
  TPaletteHandle *ph = app->getPaletteController()->getCurrentLevelPalette();
  if (isFrozen && !ph->getPalette()) {
    m_paletteViewer->setIsFrozen(false);
    return;
  }
  m_isFrozen = isFrozen;
  m_paletteViewer->enableSaveAction(!isFrozen);

  if (isFrozen) {
    m_frozenPalette = ph->getPalette();
    m_paletteHandle->setPalette(m_frozenPalette.getPointer(), -1);
    m_paletteViewer->setPaletteHandle(m_paletteHandle);
    update();
    return;
  }

  m_frozenPalette = TPaletteP();
  std::set<TXshSimpleLevel *> levels;
  int row, column;
  TXsheet *xsh = app->getCurrentXsheet()->getXsheet();
  if (xsh) findPaletteLevels(levels, row, column, m_paletteHandle->getPalette(), xsh);
  if (levels.empty()) {
    m_paletteViewer->setPaletteHandle(ph);
    update();
    return;
  }
  TXshSimpleLevel *level    = *levels.begin();
  TFrameHandle *frameHandle = app->getCurrentFrame();
  if (frameHandle->isEditingScene()) {
    TColumnHandle *columnHandle = app->getCurrentColumn();
    if (columnHandle->getColumnIndex() != column) columnHandle->setColumnIndex(column);
    const TXshCell cell = xsh->getCell(frameHandle->getFrame(), column, true, true);
    if (cell.isEmpty() || cell.getSimpleLevel() != level) frameHandle->setFrameIndex(row);
    if (CellRangeSelection *cellSelection =
            dynamic_cast<CellRangeSelection *>(app->getCurrentSelection()->getSelection()))
      cellSelection->selectNone();
  }
  app->getCurrentLevel()->setLevel(level);
  m_paletteViewer->setPaletteHandle(ph);
  update();
}

void PaletteViewerPanel::onSceneSwitched() {
  if (!m_isFrozen) return;
  m_paletteHandle->setPalette(nullptr, -1);
  if (m_isFrozen) {
    TPaletteHandle *ph = TApp::instance()->getPaletteController()->getCurrentLevelPalette();
    m_isFrozen         = false;
    m_frozenPalette    = TPaletteP();
    m_paletteViewer->setIsFrozen(false);
    m_paletteViewer->enableSaveAction(true);
    m_paletteViewer->setPaletteHandle(ph);
    // Emptying the own handle made it current; the style editor goes back to
    // the level palette rather than show nothing.
    PaletteController *controller = TApp::instance()->getPaletteController();
    if (controller->getCurrentPalette() == m_paletteHandle) controller->editLevelPalette();
  }
  m_paletteViewer->updateView();
}

void PaletteViewerPanel::showEvent(QShowEvent *event) {
  TPanel::showEvent(event);
  TSceneHandle *sceneHandle = TApp::instance()->getCurrentScene();
  connect(sceneHandle, &TSceneHandle::preferenceChanged, this,
          &PaletteViewerPanel::onPreferenceChanged, Qt::UniqueConnection);
  connect(sceneHandle, &TSceneHandle::sceneSwitched, this, &PaletteViewerPanel::onSceneSwitched,
          Qt::UniqueConnection);
}

void PaletteViewerPanel::hideEvent(QHideEvent *event) {
  TPanel::hideEvent(event);
  if (TSceneHandle *sceneHandle = TApp::instance()->getCurrentScene())
    sceneHandle->disconnect(this);
}

void PaletteViewerPanel::onPreferenceChanged(const QString &prefName) {
  if (prefName == "ColorCalibration") update();
}

//-----------------------------------------------------------------------------

StudioPaletteViewerPanel::StudioPaletteViewerPanel(QWidget *parent)
    : TPanel(parent), m_studioPaletteHandle(new TPaletteHandle(this)) {
  connect(m_studioPaletteHandle, &TPaletteHandle::colorStyleSwitched, this,
          &StudioPaletteViewerPanel::onColorStyleSwitched);
  connect(m_studioPaletteHandle, &TPaletteHandle::paletteSwitched, this,
          &StudioPaletteViewerPanel::onPaletteSwitched);
  connect(m_studioPaletteHandle, &TPaletteHandle::paletteLockChanged, this,
          &StudioPaletteViewerPanel::onPaletteSwitched);

  TApp *app             = TApp::instance();
  m_studioPaletteViewer = new StudioPaletteViewer(
      this, m_studioPaletteHandle, app->getPaletteController()->getCurrentLevelPalette(),
      app->getCurrentFrame(), app->getCurrentXsheet(), app->getCurrentLevel());
  m_studioPaletteViewer->setApplication(app);
  setWidget(m_studioPaletteViewer);
}

int StudioPaletteViewerPanel::getViewType() { return m_studioPaletteViewer->getViewMode(); }

void StudioPaletteViewerPanel::setViewType(int viewType) {
  m_studioPaletteViewer->setViewMode(viewType);
}

void StudioPaletteViewerPanel::onColorStyleSwitched() {
  TApp::instance()->getPaletteController()->setCurrentPalette(m_studioPaletteHandle);
}

void StudioPaletteViewerPanel::onPaletteSwitched() {
  TApp::instance()->getPaletteController()->setCurrentPalette(m_studioPaletteHandle);
}

//-----------------------------------------------------------------------------

StyleEditorPanel::StyleEditorPanel(QWidget *parent) : TPanel(parent) {
  TApp *app     = TApp::instance();
  m_styleEditor = new StyleEditor(app->getPaletteController(), this);
  setWidget(m_styleEditor);
  m_styleEditor->setApplication(app);
  m_styleEditor->setLevelHandle(app->getCurrentLevel());
  setMinimumWidth(200);
  resize(340, 630);
}

void StyleEditorPanel::showEvent(QShowEvent *event) {
  TPanel::showEvent(event);
  connect(TApp::instance()->getCurrentScene(), &TSceneHandle::preferenceChanged, this,
          &StyleEditorPanel::onPreferenceChanged, Qt::UniqueConnection);
  onPreferenceChanged("ColorCalibration");
}

void StyleEditorPanel::hideEvent(QHideEvent *event) {
  TPanel::hideEvent(event);
  if (TSceneHandle *sceneHandle = TApp::instance()->getCurrentScene())
    sceneHandle->disconnect(this);
}

void StyleEditorPanel::onPreferenceChanged(const QString &prefName) {
  if (prefName == "ColorCalibration") m_styleEditor->updateColorCalibration();
}
