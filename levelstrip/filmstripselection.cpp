#include "filmstripselection.h"

#include "addfilmstripframespopup.h"
#include "dialogs.h"
#include "filmstripcommand.h"
#include "menuitemhandlers.h"
#include "renumberpopup.h"
#include "tapp.h"
#include "tframehandle.h"
#include "timage.h"
#include "toolhandle.h"
#include "ttool.h"
#include "txshleveltypes.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"

#include <QObject>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

TXshSimpleLevel *selectionCurrentLevel() {
  return TApp::instance()->getCurrentLevel()->getSimpleLevel();
}

// The empty cell after the last frame stands for the frame numbered one
// above the last: a click there selects it before it exists.
bool isCellAfterLastFrame(const TXshSimpleLevel *sl, const TFrameId &fid) {
  if (sl->isEmpty()) return false;
  const int last = sl->getLastFid().getNumber();
  if (last < 0 || last == (std::numeric_limits<int>::max)()) return false;
  return fid == TFrameId(last + 1);
}

// What the frame commands may do to a level.
enum class FramesAccess { Neither, CopyOnly, Full };

// A raster level kept in one file, and a scanned black-and-white one, only
// give their frames away; the editable kinds take every command.
FramesAccess framesAccessOf(TXshSimpleLevel *sl) {
  const int type       = sl->getType();
  const TFilePath path = sl->getPath();
  const TRasterImageP ri = sl->getFrame(sl->getFirstFid(), false);
  const bool scanBW      = ri && ri->isScanBW();
  const bool editable = type == PLI_XSHLEVEL || type == KVX_XSHLEVEL || type == MESH_XSHLEVEL ||
                        (type == OVL_XSHLEVEL && !path.isUneditable());
  if (type == OVL_XSHLEVEL) {
    bool singleFile;
    try {
      singleFile = path.getFrame() == TFrameId(TFrameId::NO_FRAME);
    } catch (...) {
      // A frame number too large for an int: the name is read as a plain file.
      singleFile = true;
    }
    if (singleFile) return FramesAccess::CopyOnly;
  }
  if (scanBW) return FramesAccess::CopyOnly;
  return editable ? FramesAccess::Full : FramesAccess::Neither;
}

}  // namespace

TFilmstripSelection::TFilmstripSelection() : m_inbetweenRange(TFrameId(1), TFrameId(0)) {}

TFilmstripSelection::~TFilmstripSelection() = default;

bool TFilmstripSelection::isEmpty() const { return m_selectedFrames.empty(); }

void TFilmstripSelection::selectNone() {
  m_selectedFrames.clear();
  updateInbetweenRange();
}

void TFilmstripSelection::select(const TFrameId &fid, bool selected) {
  if (selected) {
    if (TXshSimpleLevel *sl = selectionCurrentLevel()) {
      const bool hasImage = sl->isFid(fid) && sl->getFrame(fid, false);
      if (!hasImage && !isCellAfterLastFrame(sl, fid)) return;
    }
    m_selectedFrames.insert(fid);
  } else
    m_selectedFrames.erase(fid);
  updateInbetweenRange();
  tellCurrentTool();
}

void TFilmstripSelection::selectAll() {
  TXshSimpleLevel *sl = selectionCurrentLevel();
  if (!sl) return;
  const std::vector<TFrameId> fids = sl->getFids();
  m_selectedFrames = std::set<TFrameId>(fids.begin(), fids.end());
  updateInbetweenRange();
  tellCurrentTool();
  notifyView();
}

void TFilmstripSelection::invertSelection() {
  TXshSimpleLevel *sl = selectionCurrentLevel();
  if (!sl) return;
  std::set<TFrameId> inverted;
  for (const TFrameId &fid : sl->getFids())
    if (!isSelected(fid)) inverted.insert(fid);
  m_selectedFrames.swap(inverted);
  updateInbetweenRange();
  tellCurrentTool();
  notifyView();
}

bool TFilmstripSelection::isInInbetweenRange(const TFrameId &fid) const {
  return m_inbetweenRange.first < fid && fid < m_inbetweenRange.second;
}

void TFilmstripSelection::resetInbetweenRange() {
  m_inbetweenRange = InbetweenRange(TFrameId(1), TFrameId(0));
}

void TFilmstripSelection::updateInbetweenRange() {
  resetInbetweenRange();
  if (m_selectedFrames.size() < 3) return;
  TXshSimpleLevel *sl = selectionCurrentLevel();
  if (!sl) return;
  const std::vector<TFrameId> fids = sl->getFids();
  const int count                  = int(fids.size());
  int j                            = -1;  // where the open run of selected frames began
  for (int i = 0; i < count; ++i) {
    if (isSelected(fids[i])) {
      if (j < 0) j = i;
    } else if (j >= 0) {
      if (i - j > 2) {
        m_inbetweenRange = InbetweenRange(fids[j], fids[i - 1]);
        return;
      }
      j = -1;
    }
  }
  if (j >= 0 && count - j > 2) m_inbetweenRange = InbetweenRange(fids[j], fids[count - 1]);
}

void TFilmstripSelection::tellCurrentTool() {
  if (TTool *tool = TApp::instance()->getCurrentTool()->getTool())
    tool->setSelectedFrames(m_selectedFrames);
}

void TFilmstripSelection::enableCommands() {
  TXshSimpleLevel *sl = selectionCurrentLevel();
  if (!sl) return;
  typedef TFilmstripSelection S;
  auto bind = [this](CommandId id, void (S::*method)()) {
    enableCommand(id, new CommandHandlerHelper<S>(this, method));
  };
  auto bindWith = [this](CommandId id, void (S::*method)(int), int value) {
    enableCommand(id, new CommandHandlerHelper2<S, int>(this, method, value));
  };

  bind("MI_SelectAll", &S::selectAll);
  bind("MI_InvertSelection", &S::invertSelection);

  const FramesAccess access = framesAccessOf(sl);
  const bool full           = access == FramesAccess::Full;
  const bool mesh           = sl->getType() == MESH_XSHLEVEL;
  if (full) bind("MI_Cut", &S::cutFrames);
  if (access != FramesAccess::Neither) bind("MI_Copy", &S::copyFrames);
  if (full) {
    bind("MI_Paste", &S::pasteFrames);
    bind("MI_PasteInto", &S::pasteInto);
    bind("MI_Clear", &S::deleteFrames);
    bind("MI_ClearFrames", &S::clearFrames);
    bind("MI_Reverse", &S::reverseFrames);
    bind("MI_Swing", &S::swingFrames);
    bindWith("MI_Step2", &S::stepFrames, 2);
    bindWith("MI_Step3", &S::stepFrames, 3);
    bindWith("MI_Step4", &S::stepFrames, 4);
    bindWith("MI_Each2", &S::eachFrames, 2);
    bindWith("MI_Each3", &S::eachFrames, 3);
    bindWith("MI_Each4", &S::eachFrames, 4);
    bind("MI_Duplicate", &S::duplicateFrames);
    if (!mesh) {
      bind("MI_Insert", &S::insertEmptyFrames);
      bind("MI_MergeFrames", &S::mergeFrames);
      bind("MI_AddFrames", &S::addFrames);
    }
  }
  bind("MI_ExposeResource", &S::exposeFrames);
  if (full) bind("MI_Renumber", &S::renumberFrames);
  if (sl->getType() == PLI_XSHLEVEL) {
    bind("MI_InbetweenLinear", &S::inbetweenLinear);
    bind("MI_InbetweenEaseIn", &S::inbetweenEaseIn);
    bind("MI_InbetweenEaseOut", &S::inbetweenEaseOut);
    bind("MI_InbetweenEaseInOut", &S::inbetweenEaseInOut);
  }
}

void TFilmstripSelection::copyFrames() {
  if (TXshSimpleLevel *sl = selectionCurrentLevel()) FilmstripCmd::copy(sl, m_selectedFrames);
}

void TFilmstripSelection::cutFrames() {
  TXshSimpleLevel *sl = selectionCurrentLevel();
  if (!sl) return;
  if (m_selectedFrames.empty()) {
    selectNone();
    return;
  }
  const int k = sl->fid2index(*m_selectedFrames.begin());
  if (k < 0 || k > sl->getFrameCount()) {
    selectNone();
    return;
  }
  FilmstripCmd::cut(sl, m_selectedFrames);
  selectNone();
  // The frame that preceded the first cut one, or the new first frame.
  const TFrameId shown = k == 0 ? sl->getFirstFid() : sl->getFrameId(k - 1);
  TApp::instance()->getCurrentFrame()->setFid(shown);
  select(shown, true);
}

void TFilmstripSelection::pasteFrames() {
  TXshSimpleLevel *sl = selectionCurrentLevel();
  if (!sl) return;
  std::set<TFrameId> frames = m_selectedFrames;
  if (frames.empty()) {
    if (sl->isSubsequence()) return;
    frames.insert(TApp::instance()->getCurrentFrame()->getFid());
  }
  FilmstripCmd::paste(sl, frames);
}

void TFilmstripSelection::pasteInto() {
  if (TXshSimpleLevel *sl = selectionCurrentLevel()) FilmstripCmd::pasteInto(sl, m_selectedFrames);
}

void TFilmstripSelection::mergeFrames() {
  if (TXshSimpleLevel *sl = selectionCurrentLevel()) FilmstripCmd::merge(sl, m_selectedFrames);
}

void TFilmstripSelection::deleteFrames() {
  TXshSimpleLevel *sl = selectionCurrentLevel();
  if (!sl) return;
  const int count = sl->getFrameCount();
  if (count < 2) {
    RkGui::warning(QObject::tr("Can't delete the last drawing in a level."));
    return;
  }
  if (m_selectedFrames.empty()) return;
  int highest = -1;
  for (const TFrameId &fid : m_selectedFrames) highest = std::max(highest, sl->fid2index(fid));
  // The frame after the last deleted one, taken before the deletion.
  const bool nextSurvives = highest >= 0 && highest + 1 < count;
  const TFrameId next     = nextSurvives ? sl->index2fid(highest + 1) : TFrameId();
  FilmstripCmd::deleteFrames(sl, m_selectedFrames);
  selectNone();
  const TFrameId shown = nextSurvives ? next : sl->getLastFid();
  TApp::instance()->getCurrentFrame()->setFid(shown);
  select(shown, true);
}

void TFilmstripSelection::clearFrames() {
  if (TXshSimpleLevel *sl = selectionCurrentLevel()) FilmstripCmd::clear(sl, m_selectedFrames);
  updateInbetweenRange();
}

void TFilmstripSelection::insertEmptyFrames() {
  TXshSimpleLevel *sl = selectionCurrentLevel();
  if (!sl) return;
  if (m_selectedFrames.empty() && sl->getFrameCount() > 0) {
    const int last = sl->getLastFid().getNumber();
    if (last == (std::numeric_limits<int>::max)()) return;  // no number above it
    m_selectedFrames.insert(TFrameId(last + 1));
  }
  FilmstripCmd::insert(sl, m_selectedFrames, true);
}

namespace {

// Held while the dialog runs, so the level outlives anything done meanwhile.
void addFramesThroughDialog(TXshSimpleLevelP sl) {
  AddFilmstripFramesPopup popup;
  if (popup.exec() == 0) return;
  int start = 1, end = 1, step = 1;
  popup.getParameters(start, end, step);
  FilmstripCmd::addFrames(sl.getPointer(), start, end, step);
}

// Add Frames works on the current level wherever it was chosen from: cells
// selected in the sheet, or nothing selected at all. The level strip's frame
// selection binds the command itself.
class AddFramesCommand final : public MenuItemHandler {
public:
  AddFramesCommand() : MenuItemHandler("MI_AddFrames") {}

  void execute() override {
    TXshSimpleLevel *sl = selectionCurrentLevel();
    if (!sl) {
      TApp::instance()->showCommandNeeds("MI_AddFrames", QObject::tr("Add Frames"));
      return;
    }
    if (framesAccessOf(sl) != FramesAccess::Full || sl->getType() == MESH_XSHLEVEL) {
      RkGui::warning(QObject::tr("The level %1 cannot take new frames.")
                         .arg(QString::fromStdWString(sl->getName())));
      return;
    }
    addFramesThroughDialog(sl);
  }
} addFramesCommand;

}  // namespace

void TFilmstripSelection::addFrames() {
  if (TXshSimpleLevel *sl = selectionCurrentLevel()) addFramesThroughDialog(sl);
}

void TFilmstripSelection::reverseFrames() {
  if (TXshSimpleLevel *sl = selectionCurrentLevel()) FilmstripCmd::reverse(sl, m_selectedFrames);
}

void TFilmstripSelection::swingFrames() {
  if (TXshSimpleLevel *sl = selectionCurrentLevel()) FilmstripCmd::swing(sl, m_selectedFrames);
}

void TFilmstripSelection::stepFrames(int step) {
  if (step <= 1) return;
  if (TXshSimpleLevel *sl = selectionCurrentLevel()) FilmstripCmd::step(sl, m_selectedFrames, step);
  updateInbetweenRange();
}

void TFilmstripSelection::eachFrames(int each) {
  if (each <= 1) return;
  if (TXshSimpleLevel *sl = selectionCurrentLevel()) FilmstripCmd::each(sl, m_selectedFrames, each);
  updateInbetweenRange();
}

void TFilmstripSelection::duplicateFrames() {
  if (TXshSimpleLevel *sl = selectionCurrentLevel())
    FilmstripCmd::duplicate(sl, m_selectedFrames, true);
}

void TFilmstripSelection::exposeFrames() {
  if (TXshSimpleLevel *sl = selectionCurrentLevel())
    FilmstripCmd::moveToScene(static_cast<TXshLevel *>(sl), m_selectedFrames);
}

void TFilmstripSelection::renumberFrames() {
  TXshSimpleLevelP sl = selectionCurrentLevel();
  if (!sl || m_selectedFrames.empty()) return;
  RenumberPopup popup;
  popup.setValues(m_selectedFrames.begin()->getNumber(), 1);
  if (popup.exec() != QDialog::Accepted) return;
  int start = 0, step = 0;
  popup.getValues(start, step);
  // The last new number must stay a frame number too: past the int range
  // it would wrap to a negative one.
  const qint64 last = qint64(start) + qint64(step) * qint64(m_selectedFrames.size() - 1);
  if (start < 1 || step < 1 || last > (std::numeric_limits<int>::max)()) {
    RkGui::error("Bad renumber values");
    return;
  }
  FilmstripCmd::renumber(sl.getPointer(), m_selectedFrames, start, step);
  updateInbetweenRange();
}

void TFilmstripSelection::inbetweenWith(int interpolation) {
  TXshSimpleLevel *sl = selectionCurrentLevel();
  if (!sl || m_selectedFrames.size() <= 2) return;
  // The keys are the ends of the whole selection, not of the inbetween range.
  FilmstripCmd::inbetween(sl, *m_selectedFrames.begin(), *m_selectedFrames.rbegin(),
                          FilmstripCmd::InbetweenInterpolation(interpolation));
}

void TFilmstripSelection::inbetweenLinear() { inbetweenWith(FilmstripCmd::II_Linear); }
void TFilmstripSelection::inbetweenEaseIn() { inbetweenWith(FilmstripCmd::II_EaseIn); }
void TFilmstripSelection::inbetweenEaseOut() { inbetweenWith(FilmstripCmd::II_EaseOut); }
void TFilmstripSelection::inbetweenEaseInOut() { inbetweenWith(FilmstripCmd::II_EaseInOut); }
