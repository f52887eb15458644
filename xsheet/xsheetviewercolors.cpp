#include "xsheetviewer.h"

#include "preferences.h"
#include "txsheet.h"
#include "txshcell.h"
#include "txshcolumn.h"
#include "txshleveltypes.h"

namespace {

const QColor xsheetViewerGrey210(210, 210, 210);
const QColor xsheetViewerGrey150(150, 150, 150);

QColor xsheetViewerOpaquePreference(PreferencesItemId id) {
  const QColor c = Preferences::instance()->getColorValue(id);
  return QColor(c.red(), c.green(), c.blue());
}

}  // namespace

void XsheetViewer::getCellTypeAndColors(int &ltype, QColor &cellColor, QColor &sideColor,
                                        const TXshCell &cell, bool isSelected) {
  if (cell.isEmpty()) {
    ltype = NO_XSHLEVEL;
    return;
  }
  ltype = cell.m_level->getType();
  switch (ltype) {
  case KVH_XSHLEVEL:
  case OVL_XSHLEVEL:
    cellColor = isSelected ? getSelectedFullcolorColumnColor() : getFullcolorColumnColor();
    sideColor = getFullcolorColumnBorderColor();
    break;
  case PLI_XSHLEVEL:
    cellColor = isSelected ? getSelectedVectorColumnColor() : getVectorColumnColor();
    sideColor = getVectorColumnBorderColor();
    break;
  case KVX_XSHLEVEL:
    cellColor = isSelected ? getSelectedLevelColumnColor() : getLevelColumnColor();
    sideColor = getLevelColumnBorderColor();
    break;
  case CHILD_XSHLEVEL:
    cellColor = isSelected ? getSelectedChildColumnColor() : getChildColumnColor();
    sideColor = getChildColumnBorderColor();
    break;
  case ZERARYFX_XSHLEVEL:
    cellColor = isSelected ? getSelectedFxColumnColor() : getFxColumnColor();
    sideColor = getFxColumnBorderColor();
    break;
  case PLT_XSHLEVEL:
    cellColor = isSelected ? getSelectedPaletteColumnColor() : getPaletteColumnColor();
    sideColor = getPaletteColumnBorderColor();
    break;
  case SND_XSHLEVEL:
    cellColor = isSelected ? getSelectedSoundColumnColor() : getSoundColumnColor();
    sideColor = getSoundColumnBorderColor();
    break;
  case SND_TXT_XSHLEVEL:
    cellColor = isSelected ? getSelectedSoundTextColumnColor() : getSoundTextColumnColor();
    sideColor = getSoundTextColumnBorderColor();
    break;
  case MESH_XSHLEVEL:
    cellColor = isSelected ? getSelectedMeshColumnColor() : getMeshColumnColor();
    sideColor = getMeshColumnBorderColor();
    break;
  case FOLDER_XSHLEVEL:
    cellColor = isSelected ? getSelectedFolderColumnColor() : getFolderColumnColor();
    sideColor = getFolderColumnBorderColor();
    break;
  default:
    cellColor = xsheetViewerGrey210;
    sideColor = xsheetViewerGrey150;
    break;
  }
}

void XsheetViewer::getColumnColor(QColor &color, QColor &sideColor, int index, TXsheet *xsh) {
  if (index < 0 || !xsh || xsh->isColumnEmpty(index)) return;
  TXshColumn *column = xsh->getColumn(index);
  int r0 = 0, r1 = -1;
  column->getRange(r0, r1);
  if (r0 < 0 || r1 < r0) {
    if (column->getFolderColumn()) {
      color     = getFolderColumnColor();
      sideColor = getFolderColumnBorderColor();
    }
    return;
  }
  if (column->getSoundColumn()) {
    color     = getSoundColumnColor();
    sideColor = getSoundColumnBorderColor();
    return;
  }
  int ltype = NO_XSHLEVEL;
  getCellTypeAndColors(ltype, color, sideColor, xsh->getCell(r0, index), false);
}

void XsheetViewer::getButton(const int &btype, QColor &bgColor, QString &svgIconPath,
                             bool isTimeline) {
  switch (btype) {
  case PREVIEW_ON_XSHBUTTON:
    bgColor     = isTimeline ? getTimelinePreviewButtonBgOnColor() : getXsheetPreviewButtonBgOnColor();
    svgIconPath = isTimeline ? getTimelinePreviewButtonOnImage() : getXsheetPreviewButtonOnImage();
    break;
  case PREVIEW_OFF_XSHBUTTON:
    bgColor     = isTimeline ? getTimelinePreviewButtonBgOffColor() : getXsheetPreviewButtonBgOffColor();
    svgIconPath = isTimeline ? getTimelinePreviewButtonOffImage() : getXsheetPreviewButtonOffImage();
    break;
  case CAMSTAND_ON_XSHBUTTON:
    bgColor     = isTimeline ? getTimelineCamstandButtonBgOnColor() : getXsheetCamstandButtonBgOnColor();
    svgIconPath = isTimeline ? getTimelineCamstandButtonOnImage() : getXsheetCamstandButtonOnImage();
    break;
  case CAMSTAND_OFF_XSHBUTTON:
    bgColor     = isTimeline ? getTimelineCamstandButtonBgOffColor() : getXsheetCamstandButtonBgOffColor();
    svgIconPath = isTimeline ? getTimelineCamstandButtonOffImage() : getXsheetCamstandButtonOffImage();
    break;
  case CAMSTAND_TRANSP_XSHBUTTON:
    bgColor     = isTimeline ? getTimelineCamstandButtonBgOnColor() : getXsheetCamstandButtonBgOnColor();
    svgIconPath = isTimeline ? getTimelineCamstandButtonTranspImage() : getXsheetCamstandButtonTranspImage();
    break;
  case LOCK_ON_XSHBUTTON:
    bgColor     = isTimeline ? getTimelineLockButtonBgOnColor() : getXsheetLockButtonBgOnColor();
    svgIconPath = isTimeline ? getTimelineLockButtonOnImage() : getXsheetLockButtonOnImage();
    break;
  case LOCK_OFF_XSHBUTTON:
    bgColor     = isTimeline ? getTimelineLockButtonBgOffColor() : getXsheetLockButtonBgOffColor();
    svgIconPath = isTimeline ? getTimelineLockButtonOffImage() : getXsheetLockButtonOffImage();
    break;
  case CONFIG_XSHBUTTON:
    bgColor     = isTimeline ? getTimelineConfigButtonBgColor() : getXsheetConfigButtonBgColor();
    svgIconPath = isTimeline ? getTimelineConfigButtonImage() : getXsheetConfigButtonImage();
    break;
  case UNIFIED_TRANSP_XSHBUTTON:
    bgColor     = isTimeline ? getTimelinePreviewButtonBgOnColor() : getXsheetPreviewButtonBgOnColor();
    svgIconPath = isTimeline ? getTimelineUnifiedButtonTranspImage() : getXsheetUnifiedButtonTranspImage();
    break;
  default:
    bgColor = xsheetViewerGrey210;
    svgIconPath.clear();
    break;
  }
}

QColor XsheetViewer::getColumnFocusColor() {
  return xsheetViewerOpaquePreference(currentColumnColor);
}

QColor XsheetViewer::getCellFocusColor() {
  return xsheetViewerOpaquePreference(currentCellColor);
}
