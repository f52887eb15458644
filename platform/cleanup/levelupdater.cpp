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
  m_images.clear();
  m_encoded.clear();
  m_failed.clear();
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

void LevelUpdater::forget(const TFrameId &fid) {
  if (m_images.erase(fid)) m_out->setFrame(fid, TImageP());
  m_updated.erase(fid);
  m_encoded.erase(fid);
  m_failed.erase(fid);
}

void LevelUpdater::update(const TFrameId &fid, const TImageP &image) {
  updateOwned(fid, image);
  if (m_out && image) m_updated.insert(fid);
}

void LevelUpdater::updateOwned(const TFrameId &fid, const TImageP &image) {
  if (!m_out || !image) return;
  forget(fid);
  m_out->setFrame(fid, image);
  m_images.insert(fid);
}

void LevelUpdater::updateEncoded(const TFrameId &fid, const WbnIo::EncodedFrame &frame) {
  if (!m_out) return;
  forget(fid);
  WbnIo::EncodedFrame &kept = m_encoded[fid] = frame;
  kept.entry.fid            = fid;
}

void LevelUpdater::updateFailed(const TFrameId &fid, std::exception_ptr error) {
  if (!m_out || !error) return;
  forget(fid);
  m_failed[fid] = error;
}

void LevelUpdater::close() { detach()(); }

namespace {

// What the job of detach writes, handed to it whole.
struct Detached {
  TXshSimpleLevelP level;
  std::set<TFrameId> images;
  std::map<TFrameId, WbnIo::EncodedFrame> encoded;
  std::map<TFrameId, std::exception_ptr> failed;
};

// A wbn level with frames given encoded: the frames given as images are
// encoded here, the file's other frames copied as stored, and what a save
// writes beside the frames written as the save writes it.
void writeEncoded(Detached &d, const TFilePath &path, bool overwritePalette) {
  if (toLower(path.getUndottedType()) != "wbn")
    throw TException(L"Encoded frames cannot be written to " + path.getWideString());
  for (const TFrameId &fid : d.images) {
    try {
      d.encoded[fid] = WbnIo::encode(path, fid, d.level->getFrame(fid, false));
    } catch (...) {
      d.failed.emplace(fid, std::current_exception());
    }
  }
  // Nothing is written for a level with a frame that cannot be: the
  // previous file stays whole.
  if (!d.failed.empty()) std::rethrow_exception(d.failed.begin()->second);
  WbnIo::writeFrames(path, d.encoded, true);
  d.level->saveCompanions(path, overwritePalette);
}

}  // namespace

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
  auto held = std::make_shared<Detached>();
  held->level = out;
  held->images.swap(m_images);
  held->encoded.swap(m_encoded);
  held->failed.swap(m_failed);
  out = TXshSimpleLevelP();
  return [held, path, overwritePalette] {
    Detached d;
    std::swap(d, *held);
    if (!d.level) return;
    if (d.encoded.empty() && d.failed.empty())
      d.level->save(path, TFilePath(), overwritePalette);
    else
      writeEncoded(d, path, overwritePalette);
  };
}
