#include "filmstripcommand.h"

#include "tapp.h"
#include "tscenehandle.h"
#include "tundo.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"

#include <QObject>

// Copying, cutting, pasting, merging, clearing and deleting frames.

namespace {

void notifyClearedLevel(TXshSimpleLevel *level) {
  TApp *app = TApp::instance();
  level->setDirtyFlag(true);
  app->getCurrentScene()->setDirtyFlag(true);
  app->getCurrentLevel()->notifyLevelChange();
}

class ClearFramesUndo final : public TUndo {
  TXshSimpleLevelP m_level;
  std::map<TFrameId, TImageP> m_oldImages, m_newImages;

  static void setImages(TXshSimpleLevel *level, const std::map<TFrameId, TImageP> &images) {
    for (const auto &entry : images) level->setFrame(entry.first, entry.second);
    notifyClearedLevel(level);
  }

public:
  ClearFramesUndo(TXshSimpleLevel *level, const std::map<TFrameId, TImageP> &oldImages,
                  const std::map<TFrameId, TImageP> &newImages)
      : m_level(level), m_oldImages(oldImages), m_newImages(newImages) {}

  void redo() const override { setImages(m_level.getPointer(), m_newImages); }
  void undo() const override { setImages(m_level.getPointer(), m_oldImages); }
  int getSize() const override { return sizeof(*this) + int(m_oldImages.size()) * 64; }
  QString getHistoryString() override {
    return QObject::tr("Clear Frames  : Level %1").arg(QString::fromStdWString(m_level->getName()));
  }
  int getHistoryType() override { return HistoryType::FilmStrip; }
};

}  // namespace

namespace FilmstripCmd {

void clear(TXshSimpleLevel *level, std::set<TFrameId> &frames) {
  if (!level || frames.empty()) return;
  for (const TFrameId &fid : frames)
    if (level->isFrameReadOnly(fid)) return;
  std::map<TFrameId, TImageP> oldImages, newImages;
  for (const TFrameId &fid : frames) {
    if (!level->isFid(fid)) continue;
    TImageP empty = level->createEmptyFrame();
    if (empty && level->getPalette()) empty->setPalette(level->getPalette());
    oldImages[fid] = level->getFrame(fid);
    newImages[fid] = empty;
  }
  if (oldImages.empty()) return;
  auto *undo = new ClearFramesUndo(level, oldImages, newImages);
  undo->redo();
  TUndoManager::manager()->add(undo);
}

// Not built yet.
void copy(TXshSimpleLevel *, std::set<TFrameId> &) {}
void cut(TXshSimpleLevel *, std::set<TFrameId> &) {}
void paste(TXshSimpleLevel *, std::set<TFrameId> &) {}
void pasteInto(TXshSimpleLevel *, std::set<TFrameId> &) {}
void merge(TXshSimpleLevel *, std::set<TFrameId> &) {}
void deleteFrames(TXshSimpleLevel *, std::set<TFrameId> &) {}

}  // namespace FilmstripCmd
