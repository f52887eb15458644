// The scene viewer's keys, wheel, context menu, file drops and the buttons of
// the playback console under it.

#include "sceneviewer.h"
#include "sceneviewercontextmenu.h"
#include "viewerpane.h"
#include "viewerzoomer.h"

#include "cellselection.h"
#include "commandmanager.h"
#include "dialogs.h"
#include "flipconsole.h"
#include "iocommand.h"
#include "onionskinmask.h"
#include "preferences.h"
#include "previewer.h"
#include "resourcedrop.h"
#include "styleshortcutswitchablepanel.h"
#include "tapp.h"
#include "tframehandle.h"
#include "timage.h"
#include "timagecache.h"
#include "tmouseevent.h"
#include "tobjecthandle.h"
#include "tonionskinmaskhandle.h"
#include "toolcursor.h"
#include "toolhandle.h"
#include "tselectionhandle.h"
#include "ttool.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QUrl>
#include <QWheelEvent>

#include <cmath>
#include <vector>

namespace {

// One context menu of any scene viewer at a time.
bool viewerKeysMenuOpen = false;

TApp *keysApp() { return TApp::instance(); }

bool keysPreference(PreferencesItemId id) { return Preferences::instance()->getBoolValue(id); }

bool keysCommandChecked(const char *id) {
  QAction *action = CommandManager::instance()->getAction(id);
  return action && action->isChecked();
}

// The key with its modifiers as the command shortcuts hold it; keypad keys
// match the shortcuts of their plain twins.
int keysCombination(const QKeyEvent *event) {
  return event->key() | int(event->modifiers() & ~Qt::KeypadModifier);
}

bool keysIsShortcutOf(const QKeyEvent *event, const char *id) {
  const int shortcut = CommandManager::instance()->getKeyFromId(id);
  return shortcut != 0 && shortcut == keysCombination(event);
}

bool keysIsModifierKey(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
         key == Qt::Key_AltGr;
}

bool keysIsGhostKey(int key) { return key == Qt::Key_F1 || key == Qt::Key_F2 || key == Qt::Key_F3; }

// The type tool while it is typing takes every key as text.
bool keysToolIsTyping(TTool *tool, QEvent *event) {
  return tool && tool->isEnabled() && tool->getName() == "T_Type" && tool->isEventAcceptable(event);
}

// The tool is told about the viewer before each call.
void keysBindTool(TTool *tool, SceneViewer *viewer) {
  tool->setViewer(viewer);
  tool->onSetViewer();
}

// The stage point under a window position (device pixels, y down) in the
// tool's own coordinates: through the inverse of its matrix and, for the
// tools working on a level, in the level's dpi.
TPointD keysToolPosition(const SceneViewer *viewer, TTool *tool, const QPointF &pos) {
  TPointD p = tool->getMatrix().inv() * viewer->winToWorld(pos);
  const bool levelTool =
      tool->getToolType() & (TTool::LevelReadTool | TTool::LevelWriteTool);
  if (levelTool && !keysApp()->getCurrentObject()->isSpline()) {
    const TPointD dpi = viewer->getDpiScale();
    if (dpi.x != 0) p.x /= dpi.x;
    if (dpi.y != 0) p.y /= dpi.y;
  }
  return p;
}

// A modifier going down or up reaches the tool as a move at the last pointer
// position, so that the tool can show what the modifier changes.
void keysSendModifierMove(SceneViewer *viewer, TTool *tool, const QKeyEvent *event) {
  const QPointF last = viewer->m_lastMousePos;
  TMouseEvent toolEvent;
  toolEvent.m_pressure = 0;
  toolEvent.setModifiers(event->modifiers());
  toolEvent.m_pos = TPointD(last.x(), viewer->getDevPixHeight() - 1 - last.y());
  tool->mouseMove(keysToolPosition(viewer, tool, last), toolEvent);
  setToolCursor(viewer, tool->getCursorId());
}

// Stores a changed copy of the onion-skin mask and tells the viewers.
void keysStoreOnionSkin(const OnionSkinMask &mask) {
  TOnionSkinMaskHandle *handle = keysApp()->getCurrentOnionSkin();
  handle->setOnionSkinMask(mask);
  handle->notifyOnionSkinMaskChanged();
}

// A selected block of cells follows the current frame, rows only. A block
// that would start above the first row stays where it is.
void keysShiftCellSelection(int rowShift) {
  if (rowShift == 0) return;
  TSelectionHandle *handle = keysApp()->getCurrentSelection();
  auto *selection          = dynamic_cast<TCellSelection *>(handle->getSelection());
  if (!selection || selection->isEmpty()) return;
  int r0, c0, r1, c1;
  selection->getSelectedCells(r0, c0, r1, c1);
  if (std::min(r0, r1) + rowShift < 0) return;
  selection->selectCells(r0 + rowShift, c0, r1 + rowShift, c1);
  handle->notifySelectionChanged();
}

// The previewer the viewer's preview mode shows.
Previewer *keysPreviewer(const SceneViewer *viewer) {
  return Previewer::instance(viewer->getPreviewMode() == SceneViewer::SUBCAMERA_PREVIEW);
}

// The show and hide entries of the viewer panel holding the viewer.
void keysAddPanelEntries(QWidget *panel, QMenu *menu) {
  auto *viewerPanel = dynamic_cast<BaseViewerPanel *>(panel);
  if (!viewerPanel) return;
  menu->addSeparator();
  viewerPanel->addShowHideContextMenu(menu);
}

}  // namespace

//-----------------------------------------------------------------------------

void SceneViewer::keyPressEvent(QKeyEvent *event) {
  if (m_freezedStatus != NO_FREEZED) return;
  const int key = event->key();
  TTool *tool   = keysApp()->getCurrentTool()->getTool();

  if (tool) {
    if (!keysToolIsTyping(tool, event)) {
      // The viewer's own shortcuts first.
      ViewerZoomer zoomer(this);
      if (zoomer.exec(event)) {
        invalidateAll();
        return;
      }
      if (keysIsShortcutOf(event, "MI_RegeneratePreview")) {
        regeneratePreview();
        invalidateAll();
        return;
      }
      if (keysIsShortcutOf(event, "MI_RegenerateFramePr")) {
        regeneratePreviewFrame();
        invalidateAll();
        return;
      }
      if (keysIsShortcutOf(event, "MI_SavePreviewedFrames")) {
        keysPreviewer(this)->saveRenderedFrames();
        invalidateAll();
        return;
      }
      const Qt::KeyboardModifiers modifiers = event->modifiers();
      const bool styleModifiers = modifiers == Qt::NoModifier ||
                                  modifiers == Qt::ShiftModifier ||
                                  modifiers == Qt::KeypadModifier;
      const bool styleKey = key == Qt::Key_Tab || key == Qt::Key_Backtab ||
                            (key >= Qt::Key_0 && key <= Qt::Key_9);
      if (m_isStyleShortcutSwitchable && keysPreference(useNumpadForSwitchingStyles) &&
          styleModifiers && styleKey) {
        // Full screen the viewer switches the style itself; in its panel
        // the key goes on to the panel, which does.
        if (parentWidget() && parentWidget()->isFullScreen())
          StyleShortcutSwitchablePanel::onKeyPress(event);
        else
          event->ignore();
        invalidateAll();
        return;
      }
      // The ghost keys of shift and trace: the key pressed last is the last
      // one of the list.
      if (keysCommandChecked("MI_ShiftTrace") && keysIsGhostKey(key)) {
        OnionSkinMask mask = keysApp()->getCurrentOnionSkin()->getOnionSkinMask();
        const QList<int> keys = mask.getGhostFlipKey();
        if (keys.isEmpty() || keys.last() != key) {
          mask.appendGhostFlipKey(key);
          keysStoreOnionSkin(mask);
        }
        invalidateAll();
        return;
      }
    }

    // The tool's keys.
    if (tool->isEnabled()) {
      keysBindTool(tool, this);
      if (keysIsModifierKey(key)) keysSendModifierMove(this, tool, event);
      if (key != Qt::Key_Menu && key != Qt::Key_Meta && tool->keyDown(event)) {
        invalidateAll();
        return;
      }
    }
  }

  // Frame keys.
  if (changeFrameSkippingHolds(event)) return;
  TFrameHandle *frameHandle = keysApp()->getCurrentFrame();
  const int oldRow          = frameHandle->getFrame();
  switch (key) {
  case Qt::Key_Left:
  case Qt::Key_Up:
    frameHandle->prevFrame();
    break;
  case Qt::Key_Right:
  case Qt::Key_Down: {
    // Past the level's last frame the strip may step onto a new one.
    TFrameId afterLast;
    if (keysPreference(downArrowInLevelStripCreatesNewFrame) && frameHandle->isEditingLevel())
      if (TXshSimpleLevel *level = keysApp()->getCurrentLevel()->getSimpleLevel())
        afterLast = level->index2fid(level->getFrameCount());
    frameHandle->nextFrame(afterLast);
    break;
  }
  case Qt::Key_Home:
    frameHandle->firstFrame();
    break;
  case Qt::Key_End:
    frameHandle->lastFrame();
    break;
  default:
    // Not the viewer's: the enclosing widgets may use it.
    event->ignore();
    return;
  }
  if (keysPreference(useArrowKeyToShiftCellSelection) && frameHandle->isEditingScene())
    keysShiftCellSelection(frameHandle->getFrame() - oldRow);
  invalidateAll();
}

void SceneViewer::keyReleaseEvent(QKeyEvent *event) {
  if (m_freezedStatus != NO_FREEZED) return;
  const int key = event->key();
  TTool *tool   = keysApp()->getCurrentTool()->getTool();
  if (tool && tool->isEnabled()) {
    keysBindTool(tool, this);
    if (keysIsModifierKey(key)) keysSendModifierMove(this, tool, event);
    if (keysCommandChecked("MI_ShiftTrace") && keysIsGhostKey(key)) {
      OnionSkinMask mask = keysApp()->getCurrentOnionSkin()->getOnionSkinMask();
      mask.removeGhostFlipKey(key);
      keysStoreOnionSkin(mask);
    }
  }
  if (tool && tool->getName() == "T_Type")
    event->accept();
  else
    event->ignore();
}

void SceneViewer::wheelEvent(QWheelEvent *event) {
  if (m_freezedStatus != NO_FREEZED) return;

  int delta = 0;
  switch (event->source()) {
  case Qt::MouseEventNotSynthesized:
    delta = (event->modifiers() & Qt::AltModifier) ? event->angleDelta().x()
                                                   : event->angleDelta().y();
    break;
  case Qt::MouseEventSynthesizedBySystem:
    // Touch pads give pixels; without them, whole wheel steps.
    if (!event->pixelDelta().isNull())
      delta = event->pixelDelta().y();
    else
      delta = qRound(qRound(event->angleDelta().y() * 0.125) / 15.0);
    break;
  default:
    qWarning("not supported event: Qt::MouseEventSynthesizedByQt, "
             "Qt::MouseEventSynthesizedByApplication");
    event->accept();
    return;
  }
  if (delta == 0) {
    event->accept();
    return;
  }

  const Qt::KeyboardModifiers modifiers = event->modifiers();
  const bool shift = modifiers & Qt::ShiftModifier;
  const bool alt   = modifiers & Qt::AltModifier;
  const bool ctrl  = modifiers & Qt::ControlModifier;
  CommandManager *commands = CommandManager::instance();
  if (shift && alt && ctrl)
    commands->execute(delta < 0 ? "MI_NextStep" : "MI_PrevStep");
  else if (shift && alt)
    commands->execute(delta < 0 ? "MI_NextDrawing" : "MI_PrevDrawing");
  else if (shift && ctrl)
    commands->execute(delta < 0 ? "MI_NextFrame" : "MI_PrevFrame");
  else if (!(m_gestureActive && m_touchDevice == QTouchDevice::TouchPad)) {
    const QPoint center = event->position().toPoint() * getDevPixRatio();
    zoomQt(center, std::exp(delta * 0.001));
    m_panning = false;
  }
  event->accept();
}

void SceneViewer::contextMenuEvent(QContextMenuEvent *event) {
  if (m_tabletEvent) return;
  // The right press that opened the menu gets its release first.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(event->pos()), Qt::RightButton,
                      Qt::NoButton, event->modifiers());
  mouseReleaseEvent(&release);
  onContextMenu(event->pos(), event->globalPos());
}

void SceneViewer::onContextMenu(const QPoint &pos, const QPoint &globalPos) {
  if (m_freezedStatus != NO_FREEZED || m_isLocator || viewerKeysMenuOpen) return;
  viewerKeysMenuOpen = true;

  std::vector<int> columnIndexes;
  if (TXsheet *xsh = keysApp()->getCurrentXsheet()->getXsheet())
    for (int col = 0; col < xsh->getColumnCount(); ++col) columnIndexes.push_back(col);

  if (TXshSimpleLevel *level = keysApp()->getCurrentLevel()->getSimpleLevel())
    if (!level->getProperties()->getVanishingPoints().empty()) m_canShowPerspectiveGrids = true;

  QPointer<SceneViewerContextMenu> menu = new SceneViewerContextMenu(this);
  TTool *tool          = keysApp()->getCurrentTool()->getTool();
  const TAffine toTool = tool ? tool->getMatrix().inv() : TAffine();
  menu->addEnterGroupCommands(toTool * winToWorld(QPointF(pos) * getDevPixRatio()));
  menu->addLevelCommands(columnIndexes);
  keysAddPanelEntries(parentWidget() ? parentWidget()->parentWidget() : nullptr, menu);

  menu->exec(globalPos);
  // The viewer may have gone with its menu while the menu ran.
  delete menu.data();
  viewerKeysMenuOpen = false;
}

void SceneViewer::dragEnterEvent(QDragEnterEvent *event) {
  if (m_freezedStatus != NO_FREEZED) return;
  if (acceptResourceOrFolderDrop(event->mimeData()->urls())) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else
    event->ignore();
}

void SceneViewer::dropEvent(QDropEvent *event) {
  if (m_freezedStatus != NO_FREEZED) return;
  const QMimeData *data = event->mimeData();
  if (data->hasUrls()) {
    // Every file in one load, so one undo step, at the current cell.
    IoCmd::LoadResourceArguments args;
    for (const QUrl &url : data->urls()) {
      const QString path = url.toLocalFile();
      if (!path.isEmpty()) args.resourceDatas.emplace_back(TFilePath(path));
    }
    if (!args.resourceDatas.empty()) IoCmd::loadResources(args, true, nullptr);
    if (acceptResourceOrFolderDrop(data->urls())) {
      event->setDropAction(Qt::CopyAction);
      event->accept();
      return;
    }
  }
  event->acceptProposedAction();
}

void SceneViewer::onButtonPressed(FlipConsole::EGadget button) {
  if (m_freezedStatus != NO_FREEZED) return;
  CommandManager *commands = CommandManager::instance();
  switch (button) {
  case FlipConsole::eHisto:
    commands->execute("MI_ViewerHistogram");
    break;
  case FlipConsole::eSaveImg: {
    if (!isPreviewEnabled()) {
      RkGui::warning(QObject::tr("It is not possible to save images in camera stand view."));
      break;
    }
    Previewer *previewer = keysPreviewer(this);
    const int frame      = keysApp()->getCurrentFrame()->getFrame();
    TRaster32P raster =
        previewer->isFrameReady(frame) ? previewer->getRaster(frame, false) : TRaster32P();
    if (!raster) {
      RkGui::warning(QObject::tr("The preview images are not ready yet."));
      break;
    }
    // The reference image of the compare mode.
    TRasterImageP image(new TRasterImage(raster->clone()));
    TImageCache::instance()->add("ZmrCompareImg", TImageP(image), true);
    break;
  }
  case FlipConsole::eSave:
    keysPreviewer(this)->saveRenderedFrames();
    break;
  case FlipConsole::eDefineSubCamera:
    m_editPreviewSubCamera = !m_editPreviewSubCamera;
    invalidateAll();
    break;
  case FlipConsole::eLocator:
    commands->execute("MI_OpenLocator");
    break;
  case FlipConsole::eZoomIn:
    zoomIn();
    break;
  case FlipConsole::eZoomOut:
    zoomOut();
    break;
  case FlipConsole::eFlipHorizontal:
    flipX();
    break;
  case FlipConsole::eFlipVertical:
    flipY();
    break;
  case FlipConsole::eResetView:
    resetSceneViewer();
    break;
  default:
    break;
  }
}
