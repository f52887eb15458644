#include "cellinbetween.h"

#include "cellselection.h"

#include "hookset.h"
#include "icongenerator.h"
#include "tapp.h"
#include "tundo.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcolumn.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QObject>

namespace {

QString algorithmName(TInbetween::TweenAlgorithm algorithm) {
  switch (algorithm) {
  case TInbetween::LinearInterpolation:
    return "Linear Interpolation";
  case TInbetween::EaseInInterpolation:
    return "Ease In Interpolation";
  case TInbetween::EaseOutInterpolation:
    return "Ease Out Interpolation";
  case TInbetween::EaseInOutInterpolation:
    return "Ease In-Out Interpolation";
  }
  return QString();
}

void notifyLevelChange() { TApp::instance()->getCurrentLevel()->notifyLevelChange(); }

// The inbetweens of one column: undo gives the level back the drawings and
// hooks it had, redo tweens again.
class UndoInbetween final : public TUndo {
  TXshSimpleLevelP m_level;
  HookSet m_oldHooks;
  std::vector<TFrameId> m_fids;
  std::vector<TVectorImageP> m_images;
  TInbetween::TweenAlgorithm m_interpolation;

public:
  UndoInbetween(TXshSimpleLevel *level, const std::vector<TFrameId> &fids,
                TInbetween::TweenAlgorithm interpolation)
      : m_level(level), m_fids(fids), m_interpolation(interpolation) {
    // The level gets new drawing objects: the ones kept here stay as they are.
    for (const TFrameId &fid : fids) m_images.push_back(level->getFrame(fid, false));
    m_oldHooks = *level->getHookSet();
  }

  int getSize() const override {
    const int strokes = m_images.empty() || !m_images[0] ? 0 : m_images[0]->getStrokeCount();
    return strokes * int(m_images.size()) * 100;
  }

  void undo() const override {
    for (size_t i = 1; i + 1 < m_fids.size(); ++i) {
      // A frame the level lacked was made by the tween: it goes again.
      if (m_images[i])
        m_level->setFrame(m_fids[i], m_images[i]);
      else if (m_level->isFid(m_fids[i]))
        m_level->eraseFrame(m_fids[i]);
      IconGenerator::instance()->invalidate(m_level.getPointer(), m_fids[i]);
    }
    *m_level->getHookSet() = m_oldHooks;
    notifyLevelChange();
  }

  void redo() const override {
    CellInbetweenCmd::inbetweenWithoutUndo(m_level.getPointer(), m_fids, m_interpolation);
  }

  QString getHistoryString() override {
    return QObject::tr("Inbetween  : Level %1,  ")
               .arg(QString::fromStdWString(m_level->getName())) +
           algorithmName(m_interpolation);
  }
  int getHistoryType() override { return HistoryType::FilmStrip; }
};

// The column's vector level (the one its first cell shows) when every shown
// cell of the rows holds it, with the runs of its drawings there, one id per
// run; null otherwise: ids of another level must never name its drawings.
TXshSimpleLevel *selectedRuns(TXsheet *xsh, int col, int r0, int r1, std::vector<TFrameId> &fids) {
  int first, last;
  if (!xsh->getColumn(col)->getRange(first, last)) return nullptr;
  TXshSimpleLevel *level = xsh->getCell(first, col).getSimpleLevel();
  if (!level || level->getType() != PLI_XSHLEVEL) return nullptr;
  for (int r = r0; r <= r1; ++r) {
    const TXshCell cell = xsh->getCell(r, col);
    if (cell.isEmpty()) continue;
    if (cell.getSimpleLevel() != level) return nullptr;
    if (fids.empty() || fids.back() != cell.getFrameId()) fids.push_back(cell.getFrameId());
  }
  return level;
}

}  // namespace

namespace CellInbetweenCmd {

void inbetween(TCellSelection &selection, TInbetween::TweenAlgorithm algorithm) {
  if (selection.isEmpty()) return;
  TXsheet *xsh = TApp::instance()->getCurrentXsheet()->getXsheet();
  int r0, c0, r1, c1;
  selection.getSelectedCells(r0, c0, r1, c1);
  TUndoScopedBlock block;
  for (int c = c0; c <= c1; ++c) {
    TXshColumn *column = xsh->getColumn(c);
    if (!column || column->isEmpty() || column->isLocked(true) || !column->getLevelColumn())
      continue;
    std::vector<TFrameId> fids;
    TXshSimpleLevel *sl = selectedRuns(xsh, c, r0, r1, fids);
    if (!sl || fids.size() <= 2) continue;
    TUndoManager::manager()->add(new UndoInbetween(sl, fids, algorithm));
    inbetweenWithoutUndo(sl, fids, algorithm);
    sl->setDirtyFlag(true);
    notifyLevelChange();
  }
}

void inbetweenWithoutUndo(TXshSimpleLevel *sl, const std::vector<TFrameId> &fids,
                          TInbetween::TweenAlgorithm algorithm) {
  if (!sl || fids.empty()) return;
  const size_t m       = fids.size();
  const TFrameId fid0  = fids.front(), fid1 = fids.back();
  const TVectorImageP first = sl->getFrame(fid0, false), last = sl->getFrame(fid1, false);
  if (!first || !last) return;
  const TInbetween inbetween(first, last);
  HookSet *hooks = sl->getHookSet();
  for (size_t i = 1; i + 1 < m; ++i) {
    const TFrameId &fid = fids[i];
    // A key shown again between the ends stays a key.
    if (fid == fid0 || fid == fid1) continue;
    const double s = TInbetween::interpolation(double(i) / double(m - 1), algorithm);
    sl->setFrame(fid, inbetween.tween(s));
    IconGenerator::instance()->invalidate(sl, fid);
    for (int h = 0; h < hooks->getHookCount(); ++h) {
      Hook *hook = hooks->getHook(h);
      if (!hook || hook->isEmpty()) continue;
      hook->setAPos(fid, hook->getAPos(fid0) * (1 - s) + hook->getAPos(fid1) * s);
      hook->setBPos(fid, hook->getBPos(fid0) * (1 - s) + hook->getBPos(fid1) * s);
    }
  }
}

}  // namespace CellInbetweenCmd
