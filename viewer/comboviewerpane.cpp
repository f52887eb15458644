#include "comboviewerpane.h"

#include "commandmanager.h"
#include "fullscreenwidget.h"
#include "ruler.h"
#include "sceneviewer.h"
#include "toolbar.h"
#include "tooloptions.h"

#include <QAction>
#include <QActionGroup>
#include <QGridLayout>
#include <QMenu>
#include <QSettings>
#include <QVBoxLayout>

ComboViewerPanel::ComboViewerPanel(QWidget *parent, Qt::WindowFlags flags)
    : BaseViewerPanel(parent, flags) {
  setObjectName("ComboViewerPanel");

  m_toolbar     = new Toolbar(this, true);
  m_toolOptions = new ToolOptions(this);
  m_toolOptions->setObjectName("ComboViewerToolOptions");

  QGridLayout *viewerLayout = makeRulerGrid();

  // Tool bar and options above the viewer, the console stays last.
  m_mainLayout->insertWidget(0, m_toolbar);
  m_mainLayout->insertWidget(1, m_toolOptions);
  m_mainLayout->insertLayout(2, viewerLayout, 1);
  setLayout(m_mainLayout);

  connect(m_sceneViewer, &SceneViewer::previewToggled, this,
          &BaseViewerPanel::changeWindowTitle);

  m_visiblePartsFlag = VPPARTS_COMBO_ALL;
  updateShowHide();
}

ComboViewerPanel::~ComboViewerPanel() {}

void ComboViewerPanel::updateShowHide() {
  m_toolbar->setVisible(m_visiblePartsFlag & VPPARTS_TOOLBAR);
  m_toolOptions->setVisible(m_visiblePartsFlag & VPPARTS_TOOLOPTIONS);
  BaseViewerPanel::updateShowHide();
}

void ComboViewerPanel::addShowHideContextMenu(QMenu *menu) {
  addShowHideMenu(menu, {{QT_TR_NOOP("Toolbar"), VPPARTS_TOOLBAR},
                         {QT_TR_NOOP("Tool Options Bar"), VPPARTS_TOOLOPTIONS},
                         {QT_TR_NOOP("Playback Toolbar"), VPPARTS_PLAYBAR},
                         {QT_TR_NOOP("Frame Slider"), VPPARTS_FRAMESLIDER}});
}

unsigned ComboViewerPanel::convertOldVisibleParts(unsigned oldParts) {
  unsigned parts = VPPARTS_None;
  if (oldParts & CVPARTS_TOOLBAR) parts |= VPPARTS_TOOLBAR;
  if (oldParts & CVPARTS_TOOLOPTIONS) parts |= VPPARTS_TOOLOPTIONS;
  if (oldParts & CVPARTS_FLIPCONSOLE) parts |= VPPARTS_PLAYBAR | VPPARTS_FRAMESLIDER;
  return parts;
}

// Rooms saved before the panel kept "viewerVisibleParts" hold "visibleParts"
// with other bits; the converted value stands until the room is saved again.
void ComboViewerPanel::checkOldVersionVisblePartsFlags(QSettings &settings) {
  if (settings.contains("viewerVisibleParts") || !settings.contains("visibleParts")) return;
  const unsigned oldParts = settings.value("visibleParts", unsigned(CVPARTS_ALL)).toUInt();
  m_visiblePartsFlag      = convertOldVisibleParts(oldParts);
}
