#include "filmstripcommandhelpers.h"

#include "icongenerator.h"
#include "kravoscene.h"
#include "onionskinmask.h"
#include "preferences.h"
#include "tapp.h"
#include "tframehandle.h"
#include "timagecache.h"
#include "tonionskinmaskhandle.h"
#include "toolutils.h"
#include "tscenehandle.h"
#include "tselection.h"
#include "txsheethandle.h"
#include "txshchildlevel.h"
#include "txshlevelhandle.h"

#include <QStringList>

#include <algorithm>

TFrameId operator+(const TFrameId &fid, int d) {
  return TFrameId(fid.getNumber() + d, fid.getLetter(), fid.getZeroPadding(),
                  fid.getStartSeqInd());
}

namespace FilmstripCmdHelpers {

QString getNextLetter(const QString &letter) {
  if (letter.isEmpty()) return QString("a");
  if (letter.size() == 1 && (letter[0] == 'z' || letter[0] == 'Z')) return QString();
  QByteArray bytes = letter.toUtf8();
  bytes.back()     = char(bytes.back() + 1);
  return QString::fromUtf8(bytes);
}

void makeSpaceForFids(TXshSimpleLevel *sl, const std::set<TFrameId> &framesToInsert,
                      std::map<TFrameId, TFrameId> *moved) {
  if (moved) moved->clear();
  if (!sl) return;
  std::vector<TFrameId> fids = sl->getFids();
  const std::vector<TFrameId> oldFids = fids;
  bool somethingMoved = false;
  for (TFrameId fid : framesToInsert) {
    // The run of ids from fid up to its first gap moves up by one.
    auto from = fids.begin();
    for (;;) {
      auto it = std::find(from, fids.end(), fid);
      if (it == fids.end()) break;
      somethingMoved = true;
      fid            = fid + 1;
      *it            = fid;
      from           = it + 1;
    }
  }
  if (!somethingMoved) return;
  if (moved)
    for (size_t k = 0; k < fids.size(); ++k)
      if (fids[k] != oldFids[k]) (*moved)[oldFids[k]] = fids[k];
  if (renumberSyncsSheet()) updateXSheet(sl, oldFids, fids);
  renumberLevel(sl, fids);
  sl->setDirtyFlag(true);
}

void updateXSheet(TXshSimpleLevel *sl, std::vector<TFrameId> oldFids,
                  std::vector<TFrameId> newFids, bool announce) {
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  if (!sl || !scene) return;
  std::vector<TXshChildLevel *> childLevels;
  if (ToolUtils::doUpdateXSheet(sl, oldFids, newFids, scene->getTopXsheet(), childLevels) &&
      announce)
    announceXsheetChange();
}

void insertNotEmptyframes(const TXshSimpleLevelP &sl,
                          const std::map<TFrameId, QString> &framesToInsert) {
  if (framesToInsert.empty() || !sl) return;
  std::set<TFrameId> fids;
  for (const auto &entry : framesToInsert) fids.insert(entry.first);
  makeSpaceForFids(sl.getPointer(), fids);
  TImageCache *cache = TImageCache::instance();
  for (const auto &entry : framesToInsert) {
    TImageP image = cache->get(entry.second, false);
    cache->remove(entry.second);
    sl->setFrame(entry.first, image);
  }
  refreshIcons(sl.getPointer(), fids);
  sl->setDirtyFlag(true);
  announceLevelChange();
}

void removeFramesWithoutUndo(const TXshSimpleLevelP &sl, const std::set<TFrameId> &frames) {
  if (!sl || frames.empty()) return;
  for (const TFrameId &fid : frames) sl->eraseFrame(fid);
  for (const TFrameId &fid : frames) IconGenerator::instance()->remove(sl.getPointer(), fid, false);
  sl->setDirtyFlag(true);
  announceLevelChange();
}

void restoreMovedFrames(const TXshSimpleLevelP &sl, const std::set<TFrameId> &added,
                        const std::map<TFrameId, TFrameId> &moved, bool updateSheet,
                        bool announce) {
  if (!sl) return;
  if (!added.empty()) removeFramesWithoutUndo(sl, added);
  std::map<TFrameId, TFrameId> back;  // new id -> old id
  for (const auto &move : moved) back[move.second] = move.first;
  const std::vector<TFrameId> present = sl->getFids();
  std::vector<TFrameId> restored      = present;
  for (TFrameId &fid : restored) {
    auto it = back.find(fid);
    if (it != back.end()) fid = it->second;
  }
  if (restored == present) return;
  if (updateSheet) updateXSheet(sl.getPointer(), present, restored, announce);
  renumberLevel(sl.getPointer(), restored);
}

QString parkedImageKey(const QString &prefix, const TXshSimpleLevel *sl, const TFrameId &fid) {
  // The running number keeps two operations on the same frame apart: a
  // newer record never takes over (or drops) an older record's image.
  static quint64 serial = 0;
  return prefix + QString::number(quintptr(sl)) + "-" + QString::number(fid.getNumber()) +
         fid.getLetter() + "-" + QString::number(++serial);
}

bool levelGuard(const TXshSimpleLevel *sl) {
  return sl && !sl->isSubsequence() && !sl->isReadOnly();
}

namespace {
int s_sheetSyncOverride = -1;  // -1: the preference decides
}  // namespace

bool renumberSyncsSheet() {
  if (s_sheetSyncOverride >= 0) return s_sheetSyncOverride == 1;
  return Preferences::instance()->isSyncLevelRenumberWithXsheetEnabled();
}

SheetSyncScope::SheetSyncScope(bool sync) : m_previous(s_sheetSyncOverride) {
  s_sheetSyncOverride = sync ? 1 : 0;
}

SheetSyncScope::~SheetSyncScope() { s_sheetSyncOverride = m_previous; }

void announceLevelChange() { TApp::instance()->getCurrentLevel()->notifyLevelChange(); }

void markSceneDirty() { TApp::instance()->getCurrentScene()->setDirtyFlag(true); }

void announceXsheetChange() { TApp::instance()->getCurrentXsheet()->notifyXsheetChanged(); }

void emptyCurrentSelection() {
  if (TSelection *selection = TSelection::getCurrent()) selection->selectNone();
}

void refreshIcons(TXshSimpleLevel *sl, const std::set<TFrameId> &fids) {
  for (const TFrameId &fid : fids) IconGenerator::instance()->invalidate(sl, fid, false);
}

bool renumberLevel(TXshSimpleLevel *sl, const std::vector<TFrameId> &fids) {
  if (!sl) return false;
  const std::vector<TFrameId> before = sl->getFids();
  if (!sl->renumber(fids)) return false;
  // Icons are kept by id: an id that now shows another drawing, or none,
  // must not show the old one.
  std::set<TFrameId> changed;
  for (size_t k = 0; k < before.size() || k < fids.size(); ++k) {
    const bool hasBefore = k < before.size(), hasAfter = k < fids.size();
    if (hasBefore && hasAfter && before[k] == fids[k]) continue;
    if (hasBefore) changed.insert(before[k]);
    if (hasAfter) changed.insert(fids[k]);
  }
  for (const TFrameId &fid : changed) {
    if (sl->isFid(fid))
      IconGenerator::instance()->invalidate(sl, fid, false);
    else
      IconGenerator::instance()->remove(sl, fid, false);
  }
  return true;
}

void renumberFollowingDrawings(TXshSimpleLevel *sl, const std::vector<TFrameId> &fids) {
  if (!sl) return;
  const std::vector<TFrameId> before = sl->getFids();
  if (!renumberLevel(sl, fids)) return;
  TApp *app           = TApp::instance();
  TFrameHandle *frame = app->getCurrentFrame();
  if (!frame->isEditingLevel() || app->getCurrentLevel()->getSimpleLevel() != sl) return;

  // Fixed marks name places in the level's order: each moves to the place its
  // drawing has now. Marks past the last frame name no drawing and stay.
  TOnionSkinMaskHandle *onionSkin = app->getCurrentOnionSkin();
  const OnionSkinMask mask         = onionSkin->getOnionSkinMask();
  OnionSkinMask moved              = mask;
  const int count                  = int(before.size());
  std::vector<std::pair<int, double>> marks;
  for (int i = 0; i < mask.getFosCount(); ++i) {
    const int place = mask.getFos(i);
    if (place < 0 || place >= count) continue;
    marks.emplace_back(place, mask.getFosOpacity(place));
    moved.setFos(place, false);
  }
  bool marksMoved = false;
  for (const auto &mark : marks) {
    const int place = sl->fid2index(fids[size_t(mark.first)]);
    marksMoved      = marksMoved || place != mark.first;
    moved.setFos(place, true);
    moved.setFosOpacity(place, mark.second);
  }
  if (marksMoved) {
    onionSkin->setOnionSkinMask(moved);
    onionSkin->notifyOnionSkinMaskChanged();
  }

  // The relative marks are counted from the current frame, so they follow it.
  const auto current = std::find(before.begin(), before.end(), frame->getFid());
  if (current != before.end()) frame->setFid(fids[size_t(current - before.begin())]);
}

QString frameNumbers(const std::set<TFrameId> &fids) {
  QStringList numbers;
  for (const TFrameId &fid : fids) numbers << QString::number(fid.getNumber());
  return numbers.join(", ");
}

}  // namespace FilmstripCmdHelpers
