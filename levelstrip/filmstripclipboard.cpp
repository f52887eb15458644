#include "filmstripcommand.h"

#include "drawingdata.h"
#include "filmstripcommandhelpers.h"
#include "hookset.h"
#include "icongenerator.h"
#include "palettecontroller.h"
#include "rkmimedata.h"
#include "tapp.h"
#include "tframehandle.h"
#include "timagecache.h"
#include "tpalette.h"
#include "tpalettehandle.h"
#include "tselection.h"
#include "tundo.h"
#include "txsheethandle.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QObject>

#include <memory>

// Copying, cutting, pasting, merging, clearing and deleting whole frames.
// Images that undo must give back wait in the image cache under keys unique
// to each operation, named by drawing-data records that the undo records own.

namespace {

using ClipboardFrameSet = std::set<TFrameId>;
using ParkedImageSet = std::map<TFrameId, QString>;

DrawingData *clipboardDrawingData() {
  return dynamic_cast<DrawingData *>(
      const_cast<QMimeData *>(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard)));
}

// A clone of the clipboard's drawing data; null when it holds none.
DrawingData *cloneClipboardDrawingData() {
  const DrawingData *data = clipboardDrawingData();
  return data ? data->clone() : nullptr;
}

void putOnFrameClipboard(QMimeData *data) {
  QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

QString clipboardHistoryText(const char *templ, const TXshSimpleLevelP &sl,
                             const ClipboardFrameSet &frames) {
  return QObject::tr(templ).arg(QString::fromStdWString(sl->getName())) +
         FilmstripCmdHelpers::frameNumbers(frames);
}

void announceClipboardLevelPalette() {
  TApp::instance()->getPaletteController()->getCurrentLevelPalette()->notifyPaletteChanged();
}

// Each frame's image parked in the image cache under a key of this operation;
// frames without an image are left out.
ParkedImageSet parkFrameImages(const char *prefix, TXshSimpleLevel *sl,
                               const ClipboardFrameSet &frames) {
  ParkedImageSet imageSet;
  TImageCache *cache = TImageCache::instance();
  for (const TFrameId &fid : frames) {
    const TImageP image = sl->getFrame(fid, false);
    if (!image) continue;
    const QString key = FilmstripCmdHelpers::parkedImageKey(prefix, sl, fid);
    cache->add(key, image, true);
    imageSet[fid] = key;
  }
  return imageSet;
}

// Parks the frames' images under keys of prefix, then erases the frames; the
// current position stays and may show another frame.
ParkedImageSet takeFramesOut(const char *prefix, TXshSimpleLevel *sl,
                             const ClipboardFrameSet &frames, const HookSet *hooksForClipboard) {
  TApp *app            = TApp::instance();
  const int frameIndex = app->getCurrentFrame()->getFrameIndex();
  const ParkedImageSet imageSet = parkFrameImages(prefix, sl, frames);
  for (const TFrameId &fid : frames) IconGenerator::instance()->remove(sl, fid, false);
  sl->setDirtyFlag(true);
  if (hooksForClipboard) {
    DrawingData *data = new DrawingData();
    data->setFrames(imageSet, sl, *hooksForClipboard);
    putOnFrameClipboard(data);
  }
  for (const TFrameId &fid : frames) sl->eraseFrame(fid);
  app->getCurrentFrame()->setFrameIds(sl->getFids());
  app->getCurrentFrame()->setFrameIndex(frameIndex);
  app->getCurrentXsheet()->notifyXsheetChanged();
  sl->setDirtyFlag(true);
  app->getCurrentLevel()->notifyLevelChange();
  return imageSet;
}

void copyFramesWithoutUndo(TXshSimpleLevel *sl, ClipboardFrameSet &frames) {
  DrawingData *data = new DrawingData();
  data->setLevelFrames(sl, frames);
  putOnFrameClipboard(data);
}

void cutFramesWithoutUndo(TXshSimpleLevel *sl, ClipboardFrameSet &frames) {
  // The live hooks: the record takes its copy before the frames go.
  takeFramesOut("cutFrames", sl, frames, sl->getHookSet());
}

ParkedImageSet deleteFramesWithoutUndo(TXshSimpleLevel *sl, ClipboardFrameSet &frames) {
  if (!sl || frames.empty()) return ParkedImageSet();
  return takeFramesOut("deleteFrames", sl, frames, nullptr);
}

ParkedImageSet clearFramesWithoutUndo(const TXshSimpleLevelP &sl, const ClipboardFrameSet &frames) {
  if (!sl || frames.empty()) return ParkedImageSet();
  const ParkedImageSet imageSet = parkFrameImages("clearFrames", sl.getPointer(), frames);
  for (const TFrameId &fid : frames) {
    const TImageP empty = sl->createEmptyFrame();
    if (empty && sl->getPalette()) empty->setPalette(sl->getPalette());
    sl->eraseFrame(fid);
    sl->setFrame(fid, empty);
  }
  for (const TFrameId &fid : frames)
    IconGenerator::instance()->invalidate(sl.getPointer(), fid, false);
  TApp::instance()->getCurrentLevel()->notifyLevelChange();
  sl->setDirtyFlag(true);
  return imageSet;
}

// Writes data's frames back over their own ids, as the undo of a cut,
// delete or clear does. The targets are the held ids themselves, so a frame
// that had no image to keep shifts no other frame's image onto its id.
void putFramesBack(const DrawingData *data, const TXshSimpleLevelP &sl) {
  if (!data) return;
  ClipboardFrameSet frames;
  data->getFrames(frames);
  bool keepOriginalPalette = true;
  FilmstripCmd::pasteFramesWithoutUndo(data, sl.getPointer(), frames, DrawingData::OVER_SELECTION,
                                       true, keepOriginalPalette, false);
}

void releaseRecordData(std::unique_ptr<DrawingData> &data) {
  if (data) data->releaseData();
}

class PasteFramesUndo final : public TUndo {
  TXshSimpleLevelP m_sl;
  ClipboardFrameSet m_frames;
  std::vector<TFrameId> m_oldLevelFrameId;
  TPaletteP m_oldPalette;
  std::unique_ptr<DrawingData> m_oldData;
  std::unique_ptr<DrawingData> m_newData;
  DrawingData::ImageSetType m_setType;
  std::unique_ptr<HookSet> m_oldLevelHooks;
  bool m_updateXSheet;
  bool m_keepOriginalPalette;
  // The frames an INSERT was asked to paste at: redo inserts there again,
  // as the written ids alone may lead the insertion elsewhere.
  ClipboardFrameSet m_targetFrames;

public:
  PasteFramesUndo(TXshSimpleLevel *sl, const ClipboardFrameSet &frames,
                  const std::vector<TFrameId> &oldLevelFrameId, TPaletteP oldPalette,
                  DrawingData::ImageSetType setType, HookSet *oldLevelHooks,
                  bool keepOriginalPalette, DrawingData *oldData = nullptr,
                  const ClipboardFrameSet &targetFrames = ClipboardFrameSet())
      : m_sl(sl)
      , m_frames(frames)
      , m_oldLevelFrameId(oldLevelFrameId)
      , m_oldPalette(oldPalette)
      , m_oldData(oldData)
      , m_newData(cloneClipboardDrawingData())
      , m_setType(setType)
      , m_oldLevelHooks(oldLevelHooks)
      , m_updateXSheet(FilmstripCmdHelpers::renumberSyncsSheet())
      , m_keepOriginalPalette(keepOriginalPalette)
      , m_targetFrames(targetFrames.empty() ? frames : targetFrames) {}

  ~PasteFramesUndo() override {
    releaseRecordData(m_oldData);
    releaseRecordData(m_newData);
  }

  int getSize() const override { return sizeof(*this); }

  void undo() const override {
    FilmstripCmdHelpers::emptyCurrentSelection();
    if (m_setType != DrawingData::OVER_SELECTION)
      FilmstripCmdHelpers::removeFramesWithoutUndo(m_sl, m_frames);
    if (m_setType == DrawingData::INSERT) {
      if (m_updateXSheet)
        FilmstripCmdHelpers::updateXSheet(m_sl.getPointer(), m_sl->getFids(), m_oldLevelFrameId);
      FilmstripCmdHelpers::renumberLevel(m_sl.getPointer(), m_oldLevelFrameId);
      m_sl->setDirtyFlag(true);
      announceClipboardLevelPalette();
      TApp::instance()->getCurrentLevel()->notifyLevelChange();
    } else if (m_oldData) {
      putFramesBack(m_oldData.get(), m_sl);
    }
    if (m_oldPalette && m_sl->getPalette()) {
      m_sl->getPalette()->assign(m_oldPalette.getPointer(), false);
      if (TApp::instance()->getCurrentLevel()->getLevel() == m_sl.getPointer())
        announceClipboardLevelPalette();
    }
    for (const TFrameId &fid : m_sl->getFids())
      IconGenerator::instance()->invalidate(m_sl.getPointer(), fid, false);
    if (m_oldLevelHooks) *m_sl->getHookSet() = *m_oldLevelHooks;
  }

  void redo() const override {
    if (!m_sl || m_frames.empty()) return;
    FilmstripCmdHelpers::SheetSyncScope sync(m_updateXSheet);
    FilmstripCmdHelpers::emptyCurrentSelection();
    ClipboardFrameSet frames = m_setType == DrawingData::INSERT ? m_targetFrames : m_frames;
    bool keepOriginalPalette = m_keepOriginalPalette;
    FilmstripCmd::pasteFramesWithoutUndo(m_newData.get(), m_sl.getPointer(), frames, m_setType,
                                         true, keepOriginalPalette, true);
  }

  QString getHistoryString() override {
    return clipboardHistoryText(QT_TRANSLATE_NOOP("QObject", "Paste  : Level %1 : Frame "), m_sl,
                                m_frames);
  }
  int getHistoryType() override { return HistoryType::FilmStrip; }
};

class CutFramesUndo final : public TUndo {
  TXshSimpleLevelP m_sl;
  ClipboardFrameSet m_framesCutted;
  std::unique_ptr<DrawingData> m_newData;

public:
  CutFramesUndo(TXshSimpleLevel *sl, const ClipboardFrameSet &framesCutted)
      : m_sl(sl), m_framesCutted(framesCutted), m_newData(cloneClipboardDrawingData()) {}
  ~CutFramesUndo() override { releaseRecordData(m_newData); }

  int getSize() const override { return sizeof(*this); }

  void undo() const override {
    putFramesBack(m_newData.get(), m_sl);
    TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
  }

  void redo() const override {
    // The clipboard keeps what it held before the redo.
    QMimeData *before = cloneData(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard));
    ClipboardFrameSet frames   = m_framesCutted;
    cutFramesWithoutUndo(m_sl.getPointer(), frames);
    putOnFrameClipboard(before ? before : new QMimeData);
  }

  QString getHistoryString() override {
    return clipboardHistoryText(QT_TRANSLATE_NOOP("QObject", "Cut Frames  : Level %1 : Frame "),
                                m_sl, m_framesCutted);
  }
  int getHistoryType() override { return HistoryType::FilmStrip; }
};

class DeleteFramesUndo final : public TUndo {
  TXshSimpleLevelP m_sl;
  ClipboardFrameSet m_framesDeleted;
  std::unique_ptr<DrawingData> m_oldData;

public:
  DeleteFramesUndo(TXshSimpleLevel *sl, const ClipboardFrameSet &framesDeleted,
                   DrawingData *oldData)
      : m_sl(sl), m_framesDeleted(framesDeleted), m_oldData(oldData) {}
  ~DeleteFramesUndo() override { releaseRecordData(m_oldData); }

  int getSize() const override { return sizeof(*this); }

  void undo() const override {
    putFramesBack(m_oldData.get(), m_sl);
    TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
  }

  void redo() const override {
    ClipboardFrameSet frames = m_framesDeleted;
    // The images parked again are named by no record: take them back out.
    const ParkedImageSet parked = deleteFramesWithoutUndo(m_sl.getPointer(), frames);
    for (const auto &entry : parked) TImageCache::instance()->remove(entry.second);
  }

  QString getHistoryString() override {
    return clipboardHistoryText(QT_TRANSLATE_NOOP("QObject", "Delete Frames  : Level %1 : Frame "),
                                m_sl, m_framesDeleted);
  }
  int getHistoryType() override { return HistoryType::FilmStrip; }
};

class ClearFramesUndo final : public TUndo {
  TXshSimpleLevelP m_sl;
  ClipboardFrameSet m_frames;
  std::unique_ptr<DrawingData> m_oldData, m_newData;

public:
  ClearFramesUndo(const TXshSimpleLevelP &sl, const ClipboardFrameSet &frames, DrawingData *oldData,
                  DrawingData *newData)
      : m_sl(sl), m_frames(frames), m_oldData(oldData), m_newData(newData) {}
  ~ClearFramesUndo() override {
    releaseRecordData(m_oldData);
    releaseRecordData(m_newData);
  }

  int getSize() const override { return sizeof(*this); }

  void undo() const override { putFramesBack(m_oldData.get(), m_sl); }
  void redo() const override { putFramesBack(m_newData.get(), m_sl); }

  QString getHistoryString() override {
    return clipboardHistoryText(QT_TRANSLATE_NOOP("QObject", "Clear Frames  : Level %1 : Frame "),
                                m_sl, m_frames);
  }
  int getHistoryType() override { return HistoryType::FilmStrip; }
};

// pasteInto and merge: the clipboard's drawing data written over frames,
// their previous content kept for undo.
void pasteClipboardOver(TXshSimpleLevel *sl, ClipboardFrameSet &frames,
                        DrawingData::ImageSetType setType) {
  const std::vector<TFrameId> oldLevelFrameId = sl->getFids();
  TPaletteP oldPalette(sl->getPalette() ? sl->getPalette()->clone() : nullptr);
  const DrawingData *data = clipboardDrawingData();
  if (!data) return;

  auto oldData = std::make_unique<DrawingData>();
  if (setType == DrawingData::OVER_FRAMEID) {
    ClipboardFrameSet held;
    data->getFrames(held);
    oldData->setLevelFrames(sl, held);
  } else {
    oldData->setLevelFrames(sl, frames);
  }
  auto oldHooks = std::make_unique<HookSet>(*sl->getHookSet());

  bool keepOriginalPalette = true;
  if (!FilmstripCmd::pasteFramesWithoutUndo(data, sl, frames, setType, true, keepOriginalPalette,
                                            false))
    return;
  TUndoManager::manager()->add(new PasteFramesUndo(sl, frames, oldLevelFrameId, oldPalette,
                                                   setType, oldHooks.release(),
                                                   keepOriginalPalette, oldData.release()));
}

}  // namespace

namespace FilmstripCmd {

bool pasteFramesWithoutUndo(const DrawingData *data, TXshSimpleLevel *sl,
                            std::set<TFrameId> &frames, DrawingData::ImageSetType setType,
                            bool cloneImages, bool &keepOriginalPalette, bool isRedo) {
  if (!data || (frames.empty() && setType != DrawingData::OVER_FRAMEID)) return false;
  if (!data->getLevelFrames(sl, frames, setType, cloneImages, keepOriginalPalette, isRedo))
    return false;
  if (keepOriginalPalette) {
    for (const TFrameId &fid : frames) IconGenerator::instance()->invalidate(sl, fid, false);
  } else {
    for (const TFrameId &fid : sl->getFids()) IconGenerator::instance()->invalidate(sl, fid, false);
  }
  sl->setDirtyFlag(true);
  TApp::instance()->getCurrentLevel()->notifyLevelChange();
  announceClipboardLevelPalette();
  return true;
}

void copy(TXshSimpleLevel *sl, std::set<TFrameId> &frames) {
  if (!sl || frames.empty()) return;
  copyFramesWithoutUndo(sl, frames);
}

void cut(TXshSimpleLevel *sl, std::set<TFrameId> &frames) {
  if (!FilmstripCmdHelpers::levelGuard(sl) || frames.empty()) return;
  ClipboardFrameSet framesToCut = frames;
  cutFramesWithoutUndo(sl, framesToCut);
  TUndoManager::manager()->add(new CutFramesUndo(sl, frames));
}

void paste(TXshSimpleLevel *sl, std::set<TFrameId> &frames) {
  if (!sl || sl->isReadOnly() || frames.empty()) return;
  const std::vector<TFrameId> oldLevelFrameId = sl->getFids();
  TPaletteP oldPalette(sl->getPalette() ? sl->getPalette()->clone() : nullptr);
  QMimeData *copy = cloneData(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard));
  std::unique_ptr<DrawingData> data(dynamic_cast<DrawingData *>(copy));
  if (!data) {
    pasteAreas(sl, frames, copy);
    return;
  }
  if (sl->isSubsequence()) return;
  auto oldHooks                = std::make_unique<HookSet>(*sl->getHookSet());
  const ClipboardFrameSet targetFrames  = frames;
  bool keepOriginalPalette     = true;
  if (!pasteFramesWithoutUndo(data.get(), sl, frames, DrawingData::INSERT, true,
                              keepOriginalPalette, false))
    return;
  TUndoManager::manager()->add(new PasteFramesUndo(sl, frames, oldLevelFrameId, oldPalette,
                                                   DrawingData::INSERT, oldHooks.release(),
                                                   keepOriginalPalette, nullptr, targetFrames));
}

void pasteInto(TXshSimpleLevel *sl, std::set<TFrameId> &frames) {
  if (!sl || sl->isReadOnly() || sl->isSubsequence()) return;
  pasteClipboardOver(sl, frames, DrawingData::OVER_SELECTION);
}

void merge(TXshSimpleLevel *sl, std::set<TFrameId> &frames) {
  if (!sl || sl->isReadOnly() || sl->isSubsequence() || frames.empty()) return;
  pasteClipboardOver(sl, frames, DrawingData::OVER_FRAMEID);
}

void clear(TXshSimpleLevel *level, std::set<TFrameId> &frames) {
  if (!level || frames.empty()) return;
  if (level->isReadOnly()) {
    const std::set<TFrameId> editable = level->getEditableRange();
    if (editable.empty()) return;
    for (const TFrameId &fid : frames)
      if (!editable.count(fid)) return;
  }
  // Clearing a frame the level does not have would make it one.
  ClipboardFrameSet present;
  for (const TFrameId &fid : frames)
    if (level->isFid(fid)) present.insert(fid);
  if (present.empty()) return;

  TXshSimpleLevelP sl(level);
  const HookSet hooks = *sl->getHookSet();
  const ParkedImageSet imageSet = clearFramesWithoutUndo(sl, present);
  DrawingData *oldData    = new DrawingData();
  oldData->setFrames(imageSet, level, hooks);
  DrawingData *newData = new DrawingData();
  newData->setLevelFrames(level, present);
  frames.clear();
  TUndoManager::manager()->add(new ClearFramesUndo(sl, present, oldData, newData));
}

void deleteFrames(TXshSimpleLevel *sl, std::set<TFrameId> &frames) {
  if (!FilmstripCmdHelpers::levelGuard(sl) || frames.empty()) return;
  const ClipboardFrameSet framesToDelete = frames;
  ClipboardFrameSet working              = frames;
  const ParkedImageSet imageSet       = deleteFramesWithoutUndo(sl, working);
  DrawingData *oldData          = new DrawingData();
  oldData->setFrames(imageSet, sl, *sl->getHookSet());
  TUndoManager::manager()->add(new DeleteFramesUndo(sl, framesToDelete, oldData));
}

}  // namespace FilmstripCmd
