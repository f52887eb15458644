// Playback and frame-stepping commands: most press a button of the current
// playback console; the others move the current frame of the sheet.

#include "xsheetcommands.h"

#include "cellselection.h"
#include "commandmanager.h"
#include "flipconsole.h"
#include "preferences.h"
#include "activeviewer.h"
#include "stopmotioncapturestate.h"
#include "tapp.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tselectionhandle.h"
#include "txshcell.h"
#include "txshcolumn.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace {

// Moving the frame keeps a cell selection on the current cell, so that the
// cell commands act where the user now looks.
void vcrSelectCurrentCell() {
  TApp *app = TApp::instance();
  TCellSelection *selection = dynamic_cast<TCellSelection *>(app->getCurrentSelection()->getSelection());
  if (!selection) return;
  const int row = app->getCurrentFrame()->getFrame();
  const int col = app->getCurrentColumn()->getColumnIndex();
  selection->selectCells(row, col, row, col);
}

void vcrGoToFrame(int row) {
  TApp::instance()->getCurrentFrame()->setFrame(row);
  vcrSelectCurrentCell();
}

bool vcrIsDrawing(const TXshCell &cell) { return !cell.isEmpty() && !cell.getFrameId().isStopFrame(); }

// The panel whose viewer should step through keys: the first panel above the
// focus (or above the active viewer) that has keys to step through.
QWidget *vcrKeyframePanel() {
  static const QStringList panelNames = {"LevelPalette", "StudioPalette", "FunctionEditor",
                                         "FxSettings",   "ComboViewer",   "SceneViewer"};
  QWidget *activeViewer = TApp::instance()->getActiveViewer();
  QWidget *widget       = QApplication::focusWidget();
  if (!widget) widget = activeViewer;
  bool fromActiveViewer = false;
  while (widget) {
    const Qt::WindowType type = widget->windowType();
    if (type != Qt::SubWindow && type != Qt::Tool) {
      widget = widget->parentWidget();
      continue;
    }
    if (panelNames.contains(widget->objectName())) return widget;
    // The focus sits in a panel without keys: the viewer used last decides.
    if (!activeViewer || fromActiveViewer) return nullptr;
    fromActiveViewer = true;
    widget           = activeViewer->parentWidget();
  }
  return nullptr;
}

// Moves the current frame by delta rows, never before row 0.
void vcrStepBy(int delta) {
  vcrGoToFrame(std::max(0, TApp::instance()->getCurrentFrame()->getFrame() + delta));
}

// Asks the viewer of the panel found to move to its next or previous key.
void vcrAskForKeyframe(void (TFrameHandle::*trigger)(QWidget *)) {
  QWidget *panel = vcrKeyframePanel();
  if (!panel) return;
  (TApp::instance()->getCurrentFrame()->*trigger)(panel);
  vcrSelectCurrentCell();
}

}  // namespace

class VcrCommand final : public MenuItemHandler {
  FlipConsole::EGadget m_buttonId;

public:
  VcrCommand(CommandId id, FlipConsole::EGadget buttonId) : MenuItemHandler(id), m_buttonId(buttonId) {}

  void execute() override {
    FlipConsole *console = FlipConsole::getCurrent();
    if (!console) return;
    console->pressButton(m_buttonId);
    // These buttons move the current frame.
    if (m_buttonId >= FlipConsole::ePrev && m_buttonId <= FlipConsole::eLast) vcrSelectCurrentCell();
  }
};

class LinkToggleCommand final : public MenuItemHandler {
public:
  LinkToggleCommand() : MenuItemHandler("MI_Link") {}
  void execute() override { FlipConsole::toggleLinked(); }
};

class NextDrawingCommand final : public MenuItemHandler {
public:
  NextDrawingCommand() : MenuItemHandler("MI_NextDrawing") {}

  void execute() override {
    TApp *app      = TApp::instance();
    TXsheet *xsh   = app->getCurrentXsheet()->getXsheet();
    const int row  = app->getCurrentFrame()->getFrame();
    const int col  = app->getCurrentColumn()->getColumnIndex();
    if (!xsh) return;
    const TXshCell start = xsh->getCell(row, col, true, true);
    int frameCount       = xsh->getFrameCount();
    TXshColumn *column   = xsh->getColumn(col);
    // On the last frame of a loop, search one loop length into its repetition.
    if (frameCount != 0 && row >= frameCount - 1 && column) {
      std::pair<int, int> loop(-1, -1);
      if (column->isLoopedFrame(row))
        loop = column->getLoopForRow(row);
      else if (column->isInLoopRange(row))
        loop = column->getLoopWithRow(row);
      if (loop.first >= 0) frameCount = row + loop.second - loop.first + 1;
    }
    for (int r = row + 1; r <= frameCount; ++r) {
      const TXshCell cell = xsh->getCell(r, col, true, true);
      if (!vcrIsDrawing(cell) || cell == start) continue;
      vcrGoToFrame(r);
      return;
    }
  }
};

class PrevDrawingCommand final : public MenuItemHandler {
public:
  PrevDrawingCommand() : MenuItemHandler("MI_PrevDrawing") {}

  void execute() override {
    TApp *app     = TApp::instance();
    TXsheet *xsh  = app->getCurrentXsheet()->getXsheet();
    const int row = app->getCurrentFrame()->getFrame();
    const int col = app->getCurrentColumn()->getColumnIndex();
    if (!xsh) return;
    const TXshCell cell = xsh->getCell(row, col, true, true);
    for (int r = row - 1; r >= 0; --r) {
      const TXshCell other = xsh->getCell(r, col, true, true);
      if (!vcrIsDrawing(other) || other == cell) continue;
      // The first row of that drawing's run.
      while (r > 0 && xsh->getCell(r - 1, col, true, true) == other) --r;
      vcrGoToFrame(r);
      return;
    }
  }
};

class NextStepCommand final : public MenuItemHandler {
public:
  NextStepCommand() : MenuItemHandler("MI_NextStep") {}
  void execute() override { vcrStepBy(Preferences::instance()->getIntValue(xsheetStep)); }
};

class PrevStepCommand final : public MenuItemHandler {
public:
  PrevStepCommand() : MenuItemHandler("MI_PrevStep") {}
  void execute() override { vcrStepBy(-Preferences::instance()->getIntValue(xsheetStep)); }
};

// Plays the last few frames up to the current one, or up to the row the next
// stop-motion capture goes to while capturing into the sheet.
class ShortPlayCommand final : public MenuItemHandler {
public:
  ShortPlayCommand() : MenuItemHandler("MI_ShortPlay") {}

  void execute() override {
    TApp *app            = TApp::instance();
    const int current    = app->getCurrentFrame()->getFrame();
    const int frameCount = Preferences::instance()->getIntValue(shortPlayFrameCount);
    TXsheet *xsh         = app->getCurrentXsheet()->getXsheet();
    int stopFrame        = xsh ? std::min(current, xsh->getFrameCount()) : current;
    StopMotionCaptureState *capture = StopMotionCaptureState::current();
    if (capture && capture->getPlaceOnXSheet() && capture->getLiveViewStatus() > 0)
      stopFrame = capture->getXSheetFrameNumber() - 1;
    app->getCurrentFrame()->setFrame(std::max(0, stopFrame - frameCount));
    if (FlipConsole *console = FlipConsole::getCurrent()) console->setStopAt(stopFrame + 1);
    CommandManager::instance()->execute("MI_Play");
  }
};

class NextKeyframeCommand final : public MenuItemHandler {
public:
  NextKeyframeCommand() : MenuItemHandler("MI_NextKeyframe") {}
  void execute() override { vcrAskForKeyframe(&TFrameHandle::triggerNextKeyframe); }
};

class PrevKeyframeCommand final : public MenuItemHandler {
public:
  PrevKeyframeCommand() : MenuItemHandler("MI_PrevKeyframe") {}
  void execute() override { vcrAskForKeyframe(&TFrameHandle::triggerPrevKeyframe); }
};

class InbetweenFlipCommand final : public MenuItemHandler {
public:
  InbetweenFlipCommand() : MenuItemHandler("MI_InbetweenFlip") {}
  void execute() override {
    if (FlipConsole *console = FlipConsole::getCurrent()) console->triggerInbetweenFlip();
  }
};

void XsheetGUI::installVcrCommands() {
  // Made once: later calls find them registered.
  static LinkToggleCommand link;
  static VcrCommand play("MI_Play", FlipConsole::ePlay);
  static VcrCommand pause("MI_Pause", FlipConsole::ePause);
  static VcrCommand loop("MI_Loop", FlipConsole::eLoop);
  static VcrCommand pingPong("MI_PingPong", FlipConsole::ePingPong);
  static VcrCommand firstFrame("MI_FirstFrame", FlipConsole::eFirst);
  static VcrCommand lastFrame("MI_LastFrame", FlipConsole::eLast);
  static VcrCommand nextFrame("MI_NextFrame", FlipConsole::eNext);
  static VcrCommand prevFrame("MI_PrevFrame", FlipConsole::ePrev);
  static VcrCommand red("MI_RedChannel", FlipConsole::eRed);
  static VcrCommand green("MI_GreenChannel", FlipConsole::eGreen);
  static VcrCommand blue("MI_BlueChannel", FlipConsole::eBlue);
  static VcrCommand matte("MI_MatteChannel", FlipConsole::eMatte);
  static VcrCommand greyRed("MI_RedChannelGreyscale", FlipConsole::eGRed);
  static VcrCommand greyGreen("MI_GreenChannelGreyscale", FlipConsole::eGGreen);
  static VcrCommand greyBlue("MI_BlueChannelGreyscale", FlipConsole::eGBlue);
  static VcrCommand compare("MI_CompareToSnapshot", FlipConsole::eCompare);
  static VcrCommand blankFrames("MI_ToggleBlankFrames", FlipConsole::eBlankFrames);
  static VcrCommand histogram("MI_Histogram", FlipConsole::eHisto);
  static NextDrawingCommand nextDrawing;
  static PrevDrawingCommand prevDrawing;
  static NextStepCommand nextStep;
  static PrevStepCommand prevStep;
  static ShortPlayCommand shortPlay;
  static NextKeyframeCommand nextKeyframe;
  static PrevKeyframeCommand prevKeyframe;
  static InbetweenFlipCommand inbetweenFlip;
}
