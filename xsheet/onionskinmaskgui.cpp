#include "onionskinmaskgui.h"

#include "commandmanager.h"
#include "tapp.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tonionskinmaskhandle.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcell.h"
#include "txshcolumn.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

namespace OnioniSkinMaskGUI {

OnionSkinMask OnionSkinSwitcher::getMask() const {
  return TApp::instance()->getCurrentOnionSkin()->getOnionSkinMask();
}

void OnionSkinSwitcher::setMask(const OnionSkinMask &mask) {
  TOnionSkinMaskHandle *handle = TApp::instance()->getCurrentOnionSkin();
  handle->setOnionSkinMask(mask);
  handle->notifyOnionSkinMaskChanged();
}

bool OnionSkinSwitcher::isActive() const { return getMask().isEnabled(); }
bool OnionSkinSwitcher::isWholeScene() const { return getMask().isWholeScene(); }
bool OnionSkinSwitcher::isEveryFrame() const { return getMask().isEveryFrame(); }
bool OnionSkinSwitcher::isRelativeFrameMode() const { return getMask().isRelativeFrameMode(); }

void OnionSkinSwitcher::enableCommands() {
  QAction *action = CommandManager::instance()->getAction("MI_ClearAllOnionSkinMarkers");
  // The command is bound once; after that it stays enabled.
  if (!action || action->property("onionSkinSwitcherBound").toBool()) return;
  action->setProperty("onionSkinSwitcherBound", true);
  action->setEnabled(true);
  connect(action, &QAction::triggered, this, &OnionSkinSwitcher::clearOS);
}

void OnionSkinSwitcher::activate() {
  OnionSkinMask mask = getMask();
  if (mask.isEnabled() && !mask.isEmpty()) return;
  if (mask.isEmpty()) {
    mask.setMos(-1, true);
    mask.setMos(-2, true);
    mask.setMos(-3, true);
    mask.setDos(-1, true);
    mask.setDos(1, true);
  }
  mask.enable(true);
  setMask(mask);
}

void OnionSkinSwitcher::deactivate() {
  OnionSkinMask mask = getMask();
  if (!mask.isEnabled()) return;
  mask.enable(false);
  setMask(mask);
}

void OnionSkinSwitcher::setWholeScene() {
  OnionSkinMask mask = getMask();
  mask.setIsWholeScene(true);
  setMask(mask);
}

void OnionSkinSwitcher::setSingleLevel() {
  OnionSkinMask mask = getMask();
  mask.setIsWholeScene(false);
  setMask(mask);
}

void OnionSkinSwitcher::setEveryFrame() {
  OnionSkinMask mask = getMask();
  mask.setIsEveryFrame(true);
  setMask(mask);
}

void OnionSkinSwitcher::setNewExposure() {
  OnionSkinMask mask = getMask();
  mask.setIsEveryFrame(false);
  setMask(mask);
}

void OnionSkinSwitcher::enableRelativeFrameMode() {
  OnionSkinMask mask = getMask();
  mask.setRelativeFrameMode(true);
  setMask(mask);
}

void OnionSkinSwitcher::enableRelativeDrawingMode() {
  OnionSkinMask mask = getMask();
  mask.setRelativeFrameMode(false);
  setMask(mask);
}

void OnionSkinSwitcher::clearFOS() {
  OnionSkinMask mask = getMask();
  for (int i = mask.getFosCount() - 1; i >= 0; --i) mask.setFos(mask.getFos(i), false);
  setMask(mask);
}

void OnionSkinSwitcher::clearMOS() {
  OnionSkinMask mask = getMask();
  for (int i = mask.getMosCount() - 1; i >= 0; --i) mask.setMos(mask.getMos(i), false);
  setMask(mask);
}

void OnionSkinSwitcher::clearDOS() {
  OnionSkinMask mask = getMask();
  for (int i = mask.getDosCount() - 1; i >= 0; --i) mask.setDos(mask.getDos(i), false);
  setMask(mask);
}

void OnionSkinSwitcher::clearOS() {
  if (!isActive()) return;
  clearFOS();
  clearMOS();
  clearDOS();
}

OnionSkinSwitcher *switcher() {
  static OnionSkinSwitcher theSwitcher;
  return &theSwitcher;
}

void addOnionSkinCommand(QMenu *menu, bool isFilmStrip) {
  Q_UNUSED(isFilmStrip);
  OnionSkinSwitcher *sw = switcher();
  OnionSkinMask mask    = sw->getMask();
  auto add = [menu, sw](const char *text, void (OnionSkinSwitcher::*slot)()) {
    QAction *action = menu->addAction(QObject::tr(text));
    QObject::connect(action, &QAction::triggered, sw, slot);
  };
  auto addModeSwitch = [&]() {
    if (mask.isRelativeFrameMode())
      add("Switch To Relative Drawing Onion Skin", &OnionSkinSwitcher::enableRelativeDrawingMode);
    else
      add("Switch To Relative Frame Onion Skin", &OnionSkinSwitcher::enableRelativeFrameMode);
  };
  if (!mask.isEnabled()) {
    add("Activate Onion Skin", &OnionSkinSwitcher::activate);
    addModeSwitch();
    return;
  }
  add("Deactivate Onion Skin", &OnionSkinSwitcher::deactivate);
  addModeSwitch();
  if (mask.isWholeScene())
    add("Limit Onion Skin To Level", &OnionSkinSwitcher::setSingleLevel);
  else
    add("Extend Onion Skin To Scene", &OnionSkinSwitcher::setWholeScene);
  if (mask.isEveryFrame())
    add("Onion Skin On Drawings", &OnionSkinSwitcher::setNewExposure);
  else
    add("Onion Skin On All Frames", &OnionSkinSwitcher::setEveryFrame);
  bool hasFixed    = mask.getFosCount() > 0;
  bool hasRelative = mask.getRosCount() > 0;
  if (hasFixed || mask.getMosCount() > 0 || mask.getDosCount() > 0) {
    if (QAction *clearAll =
            CommandManager::instance()->getAction("MI_ClearAllOnionSkinMarkers"))
      menu->addAction(clearAll);
    if (hasFixed && hasRelative) {
      add("Clear All Fixed Onion Skin Markers", &OnionSkinSwitcher::clearFOS);
      if (mask.isRelativeFrameMode())
        add("Clear All Relative Onion Skin Markers", &OnionSkinSwitcher::clearMOS);
      else
        add("Clear All Relative Onion Skin Markers", &OnionSkinSwitcher::clearDOS);
    }
  }
}

void resetShiftTraceFrameOffset() {
  TApp *app          = TApp::instance();
  TFrameHandle *fh   = app->getCurrentFrame();
  OnionSkinMask mask = app->getCurrentOnionSkin()->getOnionSkinMask();
  int back = 0, forward = 0;
  if (fh->isEditingLevel()) {
    TXshSimpleLevel *level = app->getCurrentLevel()->getSimpleLevel();
    if (level) {
      TFrameId fid = fh->getFid();
      back         = level->getFirstFid() < fid ? -1 : 0;
      forward      = fid < level->getLastFid() ? 1 : 0;
    }
  } else {
    TXsheet *xsh       = app->getCurrentXsheet()->getXsheet();
    int col            = app->getCurrentColumn()->getColumnIndex();
    TXshColumn *column = xsh ? xsh->getColumn(col) : nullptr;
    if (column && !column->isEmpty()) {
      int r0 = 0, r1 = -1;
      column->getRange(r0, r1);
      int row         = fh->getFrame();
      TXshCell current = xsh->getCell(row, col);
      for (int r = row - 1; r >= r0; --r) {
        TXshCell cell = xsh->getCell(r, col);
        if (!cell.isEmpty() && cell != current) {
          back = r - row;
          break;
        }
      }
      for (int r = row + 1; r <= r1; ++r) {
        TXshCell cell = xsh->getCell(r, col);
        if (!cell.isEmpty() && cell != current) {
          forward = r - row;
          break;
        }
      }
    }
  }
  mask.setShiftTraceGhostFrameOffset(0, back);
  mask.setShiftTraceGhostFrameOffset(1, forward);
  app->getCurrentOnionSkin()->setOnionSkinMask(mask);
}

void moveShiftTraceGhost(int row, int currentRow) {
  TOnionSkinMaskHandle *handle = TApp::instance()->getCurrentOnionSkin();
  OnionSkinMask mask           = handle->getOnionSkinMask();
  const int back = mask.getShiftTraceGhostFrameOffset(0);
  const int forward = mask.getShiftTraceGhostFrameOffset(1);
  if (row == currentRow + back)
    mask.setShiftTraceGhostFrameOffset(0, 0);
  else if (row == currentRow + forward)
    mask.setShiftTraceGhostFrameOffset(1, 0);
  else if (row < currentRow)
    mask.setShiftTraceGhostFrameOffset(0, row - currentRow);
  else
    mask.setShiftTraceGhostFrameOffset(1, row - currentRow);
  handle->setOnionSkinMask(mask);
}

QString shiftTraceGhostTooltip(int row, int currentRow) {
  const OnionSkinMask mask = TApp::instance()->getCurrentOnionSkin()->getOnionSkinMask();
  const char *text = QT_TRANSLATE_NOOP("OnioniSkinMaskGUI", "Click to Move Shift & Trace Marker");
  if (row == currentRow)
    text = QT_TRANSLATE_NOOP("OnioniSkinMaskGUI",
                             "Click to Reset Shift & Trace Markers to Neighbor Frames\nHold F2 "
                             "Key on the Viewer to Show This Frame Only");
  else if (row == currentRow + mask.getShiftTraceGhostFrameOffset(0))
    text = QT_TRANSLATE_NOOP("OnioniSkinMaskGUI",
                             "Click to Hide This Frame from Shift & Trace\nHold F1 Key on the "
                             "Viewer to Show This Frame Only");
  else if (row == currentRow + mask.getShiftTraceGhostFrameOffset(1))
    text = QT_TRANSLATE_NOOP("OnioniSkinMaskGUI",
                             "Click to Hide This Frame from Shift & Trace\nHold F3 Key on the "
                             "Viewer to Show This Frame Only");
  return QCoreApplication::translate("OnioniSkinMaskGUI", text);
}

}  // namespace OnioniSkinMaskGUI
