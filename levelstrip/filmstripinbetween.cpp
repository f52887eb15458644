#include "filmstripcommand.h"

// Filling the frames between two vector key drawings with drawings
// interpolated between them, the level's hooks moving along.

#include "hookset.h"
#include "icongenerator.h"
#include "tapp.h"
#include "timage.h"
#include "tinbetween.h"
#include "tscenehandle.h"
#include "tundo.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"

#include <QObject>
#include <QString>

#include <algorithm>
#include <vector>

namespace {

QString inbetweenKindName(FilmstripCmd::InbetweenInterpolation interpolation) {
  switch (interpolation) {
  case FilmstripCmd::II_EaseIn:
    return "Ease In Interpolation";
  case FilmstripCmd::II_EaseOut:
    return "Ease Out Interpolation";
  case FilmstripCmd::II_EaseInOut:
    return "Ease In-Out Interpolation";
  case FilmstripCmd::II_Linear:
  default:
    return "Linear Interpolation";
  }
}

// The position of fid in the level's ids, number and letter both matching;
// -1 when the level has no such frame.
int inbetweenKeyIndex(const std::vector<TFrameId> &fids, const TFrameId &fid) {
  auto it = std::find(fids.begin(), fids.end(), fid);
  return it == fids.end() ? -1 : int(it - fids.begin());
}

// The frames between two keys before the tweens replaced them. The images
// are kept as they are, of whatever kind: undoing a refused fill in a raster
// level must set its drawings back, not empty frames. It keeps the two keys
// themselves (not only the span of numbers the kept frames cover):
// with keys 3a and 6 and a frame 3 in the level, redo must tween from 3a
// again, not from 3 over the key 3a.
class UndoInbetween final : public TUndo {
  TXshSimpleLevelP m_level;
  HookSet m_oldHooks;
  std::vector<TFrameId> m_fids;
  std::vector<TImageP> m_images;
  FilmstripCmd::InbetweenInterpolation m_interpolation;
  TFrameId m_fid0, m_fid1;

public:
  UndoInbetween(TXshSimpleLevel *level, const std::vector<TFrameId> &fids, const TFrameId &fid0,
                const TFrameId &fid1, FilmstripCmd::InbetweenInterpolation interpolation)
      : m_level(level)
      , m_oldHooks(*level->getHookSet())
      , m_fids(fids)
      , m_interpolation(interpolation)
      , m_fid0(fid0)
      , m_fid1(fid1) {
    m_images.reserve(m_fids.size());
    for (const TFrameId &fid : m_fids) m_images.push_back(level->getFrame(fid, false));
  }

  void undo() const override {
    // Only the frames strictly between the keys were overwritten (none when
    // a key is missing: then every kept image goes back unchanged).
    const int found0 = inbetweenKeyIndex(m_fids, m_fid0);
    const int found1 = inbetweenKeyIndex(m_fids, m_fid1);
    const int lo     = found0 >= 0 ? found0 : 0;
    const int hi     = found1 >= 0 ? found1 : int(m_fids.size()) - 1;
    for (int i = lo + 1; i < hi; ++i) {
      m_level->setFrame(m_fids[size_t(i)], m_images[size_t(i)]);
      IconGenerator::instance()->invalidate(m_level.getPointer(), m_fids[size_t(i)], false);
    }
    if (HookSet *hooks = m_level->getHookSet()) *hooks = m_oldHooks;
    TApp::instance()->getCurrentLevel()->notifyLevelChange();
  }

  void redo() const override {
    FilmstripCmd::inbetweenWithoutUndo(m_level.getPointer(), m_fid0, m_fid1, m_interpolation);
  }

  int getSize() const override {
    const TVectorImageP first = m_images.empty() ? TVectorImageP() : TVectorImageP(m_images.front());
    if (!first) return 0;
    return 100 * int(m_images.size()) * first->getStrokeCount();
  }

  QString getHistoryString() override {
    return QObject::tr("Inbetween  : Level %1,  ")
               .arg(QString::fromStdWString(m_level->getName())) +
           inbetweenKindName(m_interpolation);
  }
  int getHistoryType() override { return HistoryType::FilmStrip; }
};

}  // namespace

namespace FilmstripCmd {

void inbetweenWithoutUndo(TXshSimpleLevel *sl, const TFrameId &fid0, const TFrameId &fid1,
                          InbetweenInterpolation interpolation) {
  if (!sl) return;
  const std::vector<TFrameId> fids = sl->getFids();
  const int ia = inbetweenKeyIndex(fids, fid0);
  const int ib = inbetweenKeyIndex(fids, fid1);
  if (ia < 0 || ib < 0) return;
  const int m = ib - ia;
  if (m < 2) return;

  const TVectorImageP first = sl->getFrame(fid0, false);
  const TVectorImageP last  = sl->getFrame(fid1, false);
  if (!first || !last) return;

  HookSet *hooks = sl->getHookSet();
  const TInbetween engine(first, last);
  for (int j = 1; j < m; ++j) {
    const TFrameId &fid = fids[size_t(ia + j)];
    const double t      = double(j) / double(m);
    const double s =
        TInbetween::interpolation(t, TInbetween::TweenAlgorithm(int(interpolation)));
    sl->setFrame(fid, TImageP(engine.tween(s).getPointer()));
    IconGenerator::instance()->invalidate(sl, fid, false);
    if (!hooks) continue;
    for (int h = 0; h < hooks->getHookCount(); ++h) {
      Hook *hook = hooks->getHook(h);
      if (!hook || hook->isEmpty()) continue;
      hook->setAPos(fid, (1 - s) * hook->getAPos(fid0) + s * hook->getAPos(fid1));
      hook->setBPos(fid, (1 - s) * hook->getBPos(fid0) + s * hook->getBPos(fid1));
    }
  }
  sl->setDirtyFlag(true);
  TApp::instance()->getCurrentLevel()->notifyLevelChange();
}

void inbetween(TXshSimpleLevel *sl, const TFrameId &fid0, const TFrameId &fid1,
               InbetweenInterpolation interpolation) {
  // Like every frame command: a read-only level or a sub-sequence is left as it is.
  if (!sl || sl->isSubsequence() || sl->isReadOnly()) return;
  // Letters are not compared: with a key 3a a frame 3 is kept too.
  std::vector<TFrameId> fids;
  for (const TFrameId &fid : sl->getFids())
    if (fid.getNumber() >= fid0.getNumber() && fid.getNumber() <= fid1.getNumber())
      fids.push_back(fid);
  TUndoManager::manager()->add(new UndoInbetween(sl, fids, fid0, fid1, interpolation));
  inbetweenWithoutUndo(sl, fid0, fid1, interpolation);
  TApp::instance()->getCurrentScene()->setDirtyFlag(true);
}

}  // namespace FilmstripCmd
