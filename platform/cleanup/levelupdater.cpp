#include "levelupdater.h"

#include "kravoscene.h"
#include "tpalette.h"
#include "tsystem.h"

#include "texception.h"

#include <memory>
#include <utility>

LevelUpdater::~LevelUpdater() {
  // Dropping an open updater writes nothing: close is where failures are told.
  m_out    = TXshSimpleLevelP();
  m_source = TXshSimpleLevelP();
}

void LevelUpdater::open(TXshSimpleLevel *sl) {
  m_out    = TXshSimpleLevelP();
  m_source = TXshSimpleLevelP();
  m_updated.clear();
  if (!sl || sl->getPath().isEmpty()) throw TException(L"The level has no path");
  KravoScene *scene = sl->getScene();
  const TFilePath path = scene ? scene->decodeFilePath(sl->getPath()) : sl->getPath();
  TXshSimpleLevelP out(new TXshSimpleLevel(sl->getName()));
  out->setType(sl->getType());
  out->setPath(path);
  // The frames cleaned before stay in the file.
  if (TSystem::doesExistFileOrLevel(path)) out->load();
  m_source           = sl;
  m_out              = out;
  m_path             = path;
  m_overwritePalette = true;
}

void LevelUpdater::update(const TFrameId &fid, const TImageP &image) {
  if (!m_out || !image) return;
  m_out->setFrame(fid, image);
  m_updated.insert(fid);
}

void LevelUpdater::updateOwned(const TFrameId &fid, const TImageP &image) {
  if (!m_out || !image) return;
  m_out->setFrame(fid, image);
  m_updated.erase(fid);
}

void LevelUpdater::close() { detach()(); }

std::function<void()> LevelUpdater::detach() {
  if (!m_out) return [] {};
  TXshSimpleLevelP out = m_out, source = m_source;
  m_out = m_source = TXshSimpleLevelP();
  // The updated frames are the caller's too, who may change them while the
  // file is written: the job writes copies.
  for (const TFrameId &fid : m_updated)
    if (TImageP image = out->getFrame(fid, false)) out->setFrame(fid, TImageP(image->cloneImage()));
  m_updated.clear();
  // The palette as the run left it, with the default styles merged in; a
  // copy, since the level's own stays in use while the file is written.
  if (TPalette *palette = source->getPalette()) out->setPalette(palette->clone());
  const TFilePath path        = m_path;
  const bool overwritePalette = m_overwritePalette;
  // The job holds the only reference, so that the frames are freed where
  // the file is written, not on this thread.
  auto held = std::make_shared<TXshSimpleLevelP>(out);
  out       = TXshSimpleLevelP();
  return [held, path, overwritePalette] {
    TXshSimpleLevelP level;
    std::swap(level, *held);
    if (level) level->save(path, TFilePath(), overwritePalette);
  };
}
