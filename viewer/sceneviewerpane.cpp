#include "viewerpane.h"

#include "fullscreenwidget.h"
#include "ruler.h"
#include "sceneviewer.h"

#include <QGridLayout>
#include <QSettings>
#include <QVBoxLayout>

SceneViewerPanel::SceneViewerPanel(QWidget *parent, Qt::WindowFlags flags)
    : BaseViewerPanel(parent, flags) {
  setObjectName("ViewerPanel");
  setMinimumHeight(200);

  QGridLayout *viewerLayout = makeRulerGrid();
  m_mainLayout->insertLayout(0, viewerLayout, 1);
  setLayout(m_mainLayout);

  m_visiblePartsFlag = VPPARTS_ALL;
  updateShowHide();
}

unsigned SceneViewerPanel::convertOldVisibleParts(unsigned oldParts) {
  unsigned parts = VPPARTS_None;
  if (oldParts & OldVPARTS_PLAYBAR) parts |= VPPARTS_PLAYBAR;
  if (oldParts & OldVPARTS_FRAMESLIDER) parts |= VPPARTS_FRAMESLIDER;
  return parts;
}

// Rooms saved before the panel kept "viewerVisibleParts" hold "visibleParts"
// with other bits; the converted value stands until the room is saved again.
void SceneViewerPanel::checkOldVersionVisblePartsFlags(QSettings &settings) {
  if (settings.contains("viewerVisibleParts") || !settings.contains("visibleParts")) return;
  const unsigned oldParts = settings.value("visibleParts", unsigned(OldVPARTS_ALL)).toUInt();
  m_visiblePartsFlag      = convertOldVisibleParts(oldParts);
}
