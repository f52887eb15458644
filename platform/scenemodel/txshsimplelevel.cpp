#include "txshsimplelevel.h"

#include "tmessagerepository.h"

#include "replacingfile.h"

#include "exrimagereader.h"
#include "exrimagewriter.h"
#include "rasterlevelreader.h"
#include "hookset.h"
#include "imagemanager.h"
#include "kravoscene.h"
#include "moviewriter.h"
#include "palettefile.h"
#include "rasterlevelreader.h"
#include "scenefileformat.h"
#include "texception.h"
#include "timagecache.h"
#include "tfilestatus.h"
#include "tpalette.h"
#include "tproperty.h"
#include "traster.h"
#include "tsystem.h"
#include "usertext.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The frame as the reader has it, read with the level's options (linear
// pictures with its gamma); null when the reader has no such frame. Throws as
// the image reader does.
TImageP readFrame(TLevelReader *reader, const TFrameId &fid, const LevelOptions &options) {
  if (!reader) return TImageP();
  TSmartPointerT<TImageReader> frameReader = reader->getFrameReader(fid);
  if (!frameReader) return TImageP();
  if (auto *linear = dynamic_cast<ExrImageReader *>(frameReader.getPointer()))
    linear->setColorSpaceGamma(options.m_colorSpaceGamma);
  return frameReader->load();
}

}  // namespace

namespace {

// Reads the hooks of a hook file into hooks; throws TException for a file
// that cannot be opened or read.
void readHookFile(const TFilePath &hookPath, HookSet &hooks);

// GUI thread only, like every level load.
struct LoadingLevelRange {
  bool m_set = false;
  TFrameId m_from, m_to;
};

LoadingLevelRange &loadingLevelRange() {
  static LoadingLevelRange range;
  return range;
}

}  // namespace

void setLoadingLevelRange(const TFrameId &from, const TFrameId &to) {
  LoadingLevelRange &range = loadingLevelRange();
  range.m_set              = true;
  range.m_from             = from;
  range.m_to               = to;
}

void clearLoadingLevelRange() { loadingLevelRange() = LoadingLevelRange(); }

bool takeLoadingLevelRange(TFrameId &from, TFrameId &to) {
  LoadingLevelRange &range = loadingLevelRange();
  if (!range.m_set) return false;
  from = range.m_from;
  to   = range.m_to;
  clearLoadingLevelRange();
  return true;
}

std::vector<TFrameId> framesOfLoadingRange(const TFrameId &from, const TFrameId &to) {
  std::vector<TFrameId> frames;
  if (from.isEmptyFrame() || to.isEmptyFrame()) return frames;
  const bool fromLettered = !from.getLetter().isEmpty();
  if (fromLettered) frames.push_back(from);
  const int first = fromLettered ? from.getNumber() + 1 : from.getNumber();
  for (long long number = first; number <= to.getNumber(); ++number)
    frames.push_back(TFrameId(int(number)));
  if (!to.getLetter().isEmpty() && (frames.empty() || frames.back() != to)) frames.push_back(to);
  return frames;
}

bool TXshSimpleLevel::m_rasterizePli        = false;
bool TXshSimpleLevel::m_fillFullColorRaster = false;

TXshSimpleLevel::TXshSimpleLevel(const std::wstring &name) : TXshLevel(name) {
  static std::atomic<unsigned long long> serial(0);
  m_imageIdPrefix = "level" + std::to_string(++serial) + ":";
}

TXshSimpleLevel::~TXshSimpleLevel() {
  for (const auto &entry : m_frameStatus)
    if (entry.second & CleanupPreview) unbindPreview(entry.first);
  for (const TFrameId &fid : m_frames) forgetFrameImage(fid);
  for (const TFrameId &fid : heldFrames()) forgetFrameImage(fid);
  if (m_palette) m_palette->release();
}

void TXshSimpleLevel::clonePropertiesFrom(const TXshSimpleLevel *level) {
  if (!level || level == this) return;
  bool dirty   = m_properties.getDirtyFlag();
  m_properties = level->m_properties;
  m_properties.setDirtyFlag(dirty);
}

bool TXshSimpleLevel::is16BitChannelLevel() const {
  return getType() == OVL_XSHLEVEL && m_properties.getBpp() == 64;
}

namespace {

// The permission bits that apply to this user, read even for the superuser,
// whom access() would let write anything.
bool levelFileWritableByBits(const TFilePath &path) {
  struct stat st;
  if (::stat(QFile::encodeName(path.getQString()).constData(), &st) != 0) return true;
  if (st.st_uid == ::geteuid()) return st.st_mode & S_IWUSR;
  if (st.st_gid == ::getegid()) return st.st_mode & S_IWGRP;
  gid_t groups[256];
  const int count = ::getgroups(256, groups);
  for (int i = 0; i < count; ++i)
    if (groups[i] == st.st_gid) return st.st_mode & S_IWGRP;
  return st.st_mode & S_IWOTH;
}

}  // namespace

void TXshSimpleLevel::updateReadOnly() {
  const TFilePath path = decodedPath(m_path);
  if (path.isEmpty()) return;
  bool readOnly = false;
  if (path.getDots() == "..") {
    TFilePathSet all;
    try {
      TSystem::readDirectory(all, path.getParentDir(), false, true);
    } catch (const TException &) {
    }
    for (const TFilePath &file : all)
      if (file.getLevelNameW() == path.getLevelNameW() && !levelFileWritableByBits(file)) {
        readOnly = true;
        break;
      }
  } else if (TFileStatus(path).doesExist())
    readOnly = !levelFileWritableByBits(path);
  m_isReadOnly = readOnly;
}

bool TXshSimpleLevel::isFrameReadOnly(const TFrameId &fid) const {
  if (!m_isReadOnly) return false;
  return m_editableRange.count(fid) == 0;
}

void TXshSimpleLevel::setEditableRange(unsigned int from, unsigned int to,
                                       const std::wstring &user) {
  m_editableRange.clear();
  m_editableRangeUser = user;
  m_editableRangeError.clear();
  for (unsigned int i = from; i <= to && i < m_frames.size(); ++i)
    m_editableRange.insert(m_frames[i]);

  const TFilePath path = decodedPath(m_path);
  if (path.isEmpty() || path.getDots() == ".." || m_editableRange.empty()) return;
  const TFilePath copy = getTemporaryLevelPath(
      path, user, TSystem::getHostName().toStdWString(), from + 1, to + 1);
  if (!TSystem::doesExistFileOrLevel(copy)) return;
  // All or nothing: the copy's drawings are read first, then put in place.
  std::map<TFrameId, TImageP> drawings;
  try {
    TLevelReaderP reader(copy);
    if (!reader) throw TException(copy.getWideString() + L": the copy cannot be read");
    TLevelP info = reader->loadInfo();
    // A copy is made of the range's frames: one without any is damaged.
    if (!info || info->getFrameCount() == 0)
      throw TException(copy.getWideString() + L": the copy holds no frame");
    for (auto it = info->begin(); it != info->end(); ++it) {
      if (!m_editableRange.count(it->first))
        throw TException(copy.getWideString() + L" holds the frame " +
                         QString::fromStdString(it->first.expand()).toStdWString() +
                         L", which is not in the range");
      TImageP image = it->second;
      if (!image)
        if (TSmartPointerT<TImageReader> frameReader = reader->getFrameReader(it->first))
          image = frameReader->load();
      if (!image)
        throw TException(copy.getWideString() + L": the frame " +
                         QString::fromStdString(it->first.expand()).toStdWString() +
                         L" cannot be read");
      drawings[it->first] = image;
    }
    const TFilePath copyHooks = getExistingHookFile(copy);
    if (!copyHooks.isEmpty()) mergeTemporaryHookFile(from, to, copyHooks);
  } catch (const TException &e) {
    m_editableRangeError = e.getMessage();
    return;
  } catch (...) {
    m_editableRangeError = copy.getWideString() + L": the copy cannot be read";
    return;
  }
  for (auto &drawing : drawings) {
    if (m_palette) drawing.second->setPalette(m_palette);
    holdFrame(drawing.first, drawing.second);
    std::lock_guard<std::mutex> lock(m_framesMutex);
    m_blankFrames.erase(drawing.first);
    m_frameInfos.erase(drawing.first);
  }
}

void TXshSimpleLevel::clearEditableRange() {
  m_editableRange.clear();
  m_editableRangeUser.clear();
  m_editableRangeError.clear();
}

TFilePath TXshSimpleLevel::getTemporaryLevelPath(const TFilePath &levelPath,
                                                 const std::wstring &user,
                                                 const std::wstring &host, unsigned int from,
                                                 unsigned int to) {
  // Built as text, as the hook path: a dot in the name is no type.
  return levelPath.getParentDir() +
         TFilePath(levelPath.getWideName() + L"_" + user + L"_" + host + L"_" +
                   std::to_wstring(from) + L"-" + std::to_wstring(to) + L"." +
                   QString::fromStdString(levelPath.getType()).toStdWString());
}

void TXshSimpleLevel::mergeTemporaryHookFile(unsigned int from, unsigned int to,
                                             const TFilePath &hookFile) {
  HookSet copy;
  readHookFile(hookFile, copy);  // throws before anything changes
  HookSet *hooks = getHookSet();
  for (int h = 0; h < copy.getHookCount(); ++h) {
    const Hook *source = copy.getHook(h);
    if (!source || source->isEmpty()) continue;
    while (hooks->getHookCount() <= source->getId()) hooks->addHook();
    Hook *target = hooks->getHook(source->getId());
    if (target->isEmpty()) {
      target->setTrackerRegionSize(source->getTrackerRegionWidth(),
                                   source->getTrackerRegionHeight());
      target->setTrackerObjectId(source->getTrackerObjectId());
    }
    for (unsigned int i = from; i <= to && i < m_frames.size(); ++i) {
      const TFrameId &fid = m_frames[i];
      if (!source->hasFrame(fid)) continue;
      target->setAPos(fid, source->getAPos(fid));
      target->setBPos(fid, source->getBPos(fid));
    }
  }
}

void TXshSimpleLevel::saveHookFile() const { saveHooks(decodedPath(m_path)); }

void TXshSimpleLevel::getFids(std::vector<TFrameId> &fids) const {
  fids.insert(fids.end(), m_frames.begin(), m_frames.end());
}

bool TXshSimpleLevel::isFid(const TFrameId &fid) const {
  // Reader threads ask while the GUI thread adds or erases frames.
  std::lock_guard<std::mutex> lock(m_framesMutex);
  return std::binary_search(m_frames.begin(), m_frames.end(), fid);
}

int TXshSimpleLevel::fid2index(const TFrameId &fid) const {
  auto it = std::lower_bound(m_frames.begin(), m_frames.end(), fid);
  return it != m_frames.end() && *it == fid ? int(it - m_frames.begin()) : -1;
}

TFrameId TXshSimpleLevel::index2fid(int index) const {
  if (index < 0) return TFrameId(TFrameId::NO_FRAME);
  if (index < int(m_frames.size())) return m_frames[size_t(index)];
  // Numbers continue past the end: one frame after the last per extra index.
  int last = m_frames.empty() ? 0 : m_frames.back().getNumber();
  return TFrameId(last + 1 + index - int(m_frames.size()));
}

int TXshSimpleLevel::guessIndex(const TFrameId &fid) const {
  return int(std::lower_bound(m_frames.begin(), m_frames.end(), fid) - m_frames.begin());
}

TFrameId TXshSimpleLevel::getFirstFid() const {
  return m_frames.empty() ? TFrameId(TFrameId::NO_FRAME) : m_frames.front();
}

TFrameId TXshSimpleLevel::getLastFid() const {
  return m_frames.empty() ? TFrameId(TFrameId::NO_FRAME) : m_frames.back();
}

void TXshSimpleLevel::setFrame(const TFrameId &fid, const TImageP &image) {
  if (getFrameStatus(fid) & CleanupPreview) {
    ImageManager::instance()->bind(getImageId(fid, CleanupPreview), image);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(m_framesMutex);
    auto it = std::lower_bound(m_frames.begin(), m_frames.end(), fid);
    if (it == m_frames.end() || *it != fid) m_frames.insert(it, fid);
    m_frameInfos.erase(fid);
    m_blankFrames.erase(fid);
    // So the file's image does not come back; before the cache lets it go,
    // so that a reader cannot put it back meanwhile.
    if (!image && m_reader) m_nullFrames.insert(fid);
  }
  if (image)
    holdFrame(fid, image);
  else
    forgetFrameImage(fid);
}

void TXshSimpleLevel::setBlankFrame(const TFrameId &fid, const ImageInfo &info) {
  if (getFrameStatus(fid) & CleanupPreview)
    ImageManager::instance()->bind(getImageId(fid, CleanupPreview), TImageP());
  else {
    std::lock_guard<std::mutex> lock(m_framesMutex);
    auto it = std::lower_bound(m_frames.begin(), m_frames.end(), fid);
    if (it == m_frames.end() || *it != fid) m_frames.insert(it, fid);
  }
  // The blank image is made from the record, not read from the file. One step
  // for readers: they find the old image or the blank, never none nor the
  // file's read back meanwhile.
  std::lock_guard<std::mutex> lock(m_framesMutex);
  m_nullFrames.erase(fid);
  m_heldFrames.erase(fid);
  m_frameInfos[fid] = info;
  m_blankFrames.insert(fid);
  TImageCache::instance()->remove(cacheId(fid));
}

TImageP TXshSimpleLevel::makeBlankFrame(const TFrameId &fid, bool &wasBlank) const {
  ImageInfo info;
  {
    std::lock_guard<std::mutex> lock(m_framesMutex);
    wasBlank = m_blankFrames.count(fid) != 0;
    if (!wasBlank) return TImageP();
    auto record = m_frameInfos.find(fid);
    if (record != m_frameInfos.end()) info = record->second;
  }
  const TDimension size(std::max(info.m_lx, 1), std::max(info.m_ly, 1));
  TImageP image;
  switch (getType()) {
  case PLI_XSHLEVEL:
    image = TImageP(new TVectorImage);
    break;
  case KVX_XSHLEVEL: {
    TRasterCM32P raster(size);
    raster->fill(TPixelCM32());
    TKravoImage *ki = new TKravoImage(raster, TRect());
    ki->setDpi(info.m_dpix, info.m_dpiy);
    ki->setSavebox(info.m_savebox);
    image = TImageP(ki);
    break;
  }
  case KVH_XSHLEVEL:
  case OVL_XSHLEVEL: {
    TRasterP raster;
    if (info.m_bpp == 64)
      raster = TRaster64P(size);
    else
      raster = TRaster32P(size);
    raster->clear();
    TRasterImage *ri = new TRasterImage(raster);
    ri->setDpi(info.m_dpix, info.m_dpiy);
    image = TImageP(ri);
    break;
  }
  default:
    break;
  }
  // The frame stays blank until its image is in the cache: another reader
  // finds it there or makes its own, and the first one kept is the frame's.
  std::lock_guard<std::mutex> lock(m_framesMutex);
  if (!m_blankFrames.count(fid)) {
    // An edit came meanwhile; the frame shows what that edit left.
    wasBlank = false;
    return TImageP();
  }
  m_blankFrames.erase(fid);
  if (!image) return image;
  m_nullFrames.erase(fid);
  m_heldFrames.insert(fid);
  return TImageCache::instance()->addReadable(cacheId(fid), image, true);
}

QString TXshSimpleLevel::cacheId(const TFrameId &fid) const {
  return QString::fromStdString(m_imageIdPrefix + fid.expand());
}

void TXshSimpleLevel::holdFrame(const TFrameId &fid, const TImageP &image) const {
  {
    std::lock_guard<std::mutex> lock(m_framesMutex);
    m_nullFrames.erase(fid);
    m_heldFrames.insert(fid);
  }
  TImageCache::instance()->add(cacheId(fid), image, true);
}

TImageP TXshSimpleLevel::keepReadFrame(const TFrameId &fid, const TImageP &image) const {
  // Only pictures can be told unchanged from their file; other kinds are
  // small and stay until the level lets them go. An edit kept meanwhile,
  // by another thread, stays and is what the frame shows.
  const bool picture =
      image->getType() == TImage::RASTER || image->getType() == TImage::KRAVO_RASTER;
  return TImageCache::instance()->addReadable(cacheId(fid), image, !picture);
}

void TXshSimpleLevel::forgetFrameImage(const TFrameId &fid) const {
  {
    std::lock_guard<std::mutex> lock(m_framesMutex);
    m_heldFrames.erase(fid);
  }
  TImageCache::instance()->remove(cacheId(fid));
}

bool TXshSimpleLevel::inFrameSets(const TFrameId &fid, int sets) const {
  std::lock_guard<std::mutex> lock(m_framesMutex);
  return ((sets & HeldFrames) && m_heldFrames.count(fid)) ||
         ((sets & NullFrames) && m_nullFrames.count(fid)) ||
         ((sets & BlankFrames) && m_blankFrames.count(fid));
}

std::set<TFrameId> TXshSimpleLevel::heldFrames() const {
  std::lock_guard<std::mutex> lock(m_framesMutex);
  return m_heldFrames;
}

std::string TXshSimpleLevel::getImageId(const TFrameId &fid, int frameStatus) const {
  if (frameStatus < 0) frameStatus = getFrameStatus(fid);
  std::string id = m_imageIdPrefix + fid.expand();
  if (frameStatus & CleanupPreview) id += "_clnprev";
  return id;
}

TImageP TXshSimpleLevel::previewFrame(const TFrameId &fid) const {
  if (!(getFrameStatus(fid) & CleanupPreview)) return TImageP();
  return ImageManager::instance()->getImage(getImageId(fid, CleanupPreview));
}

void TXshSimpleLevel::unbindPreview(const TFrameId &fid) const {
  ImageManager::instance()->unbind(getImageId(fid, CleanupPreview));
}

TImageP TXshSimpleLevel::getFrame(const TFrameId &fid, bool toBeModified) const {
  if (TImageP preview = previewFrame(fid)) return preview;
  return drawingFrame(fid, toBeModified);
}

struct TXshSimpleLevel::FrameLoad::Read {
  std::once_flag m_once;
  TSmartPointerT<TImageReader> m_reader;  // let go once read
  QString m_cacheId;
  mutable std::mutex m_mutex;
  TImageP m_image;
};

TXshSimpleLevel::FrameLoad TXshSimpleLevel::getFrameLoad(const TFrameId &fid) const {
  FrameLoad frame;
  const bool picture = getType() == OVL_XSHLEVEL || getType() == KVH_XSHLEVEL;
  // Only the common picture formats read a file per frame, safe on any thread.
  if (!picture || !dynamic_cast<RasterLevelReader *>(m_reader.getPointer()) ||
      previewFrame(fid) || inFrameSets(fid, NullFrames | BlankFrames) || !isFid(fid) ||
      TImageCache::instance()->isCached(cacheId(fid))) {
    frame.m_image = getFrame(fid, false);
    return frame;
  }
  TSmartPointerT<TImageReader> reader = m_reader->getFrameReader(fid);
  if (!reader) return frame;
  if (auto *linear = dynamic_cast<ExrImageReader *>(reader.getPointer()))
    linear->setColorSpaceGamma(m_properties.options().m_colorSpaceGamma);
  frame.m_read            = std::make_shared<FrameLoad::Read>();
  frame.m_read->m_reader  = reader;
  frame.m_read->m_cacheId = cacheId(fid);
  return frame;
}

TImageP TXshSimpleLevel::FrameLoad::load() const {
  if (m_image || !m_read) return m_image;
  Read &read = *m_read;
  std::call_once(read.m_once, [&read] {
    TImageP image;
    try {
      image = read.m_reader->load();
    } catch (const TException &) {
      // A damaged frame shows as a frame without an image, as getFrame has it.
    }
    read.m_reader = TSmartPointerT<TImageReader>();
    if (image) TImageCache::instance()->addReadableUnseen(read.m_cacheId, image);
    std::lock_guard<std::mutex> lock(read.m_mutex);
    read.m_image = image;
  });
  return loaded();
}

TImageP TXshSimpleLevel::FrameLoad::loaded() const {
  if (m_image || !m_read) return m_image;
  std::lock_guard<std::mutex> lock(m_read->m_mutex);
  return m_read->m_image;
}

QString TXshSimpleLevel::FrameLoad::cacheId() const {
  return m_read ? m_read->m_cacheId : QString();
}

TImageP TXshSimpleLevel::getFrameToCleanup(const TFrameId &fid, bool lineProcessed) const {
  (void)lineProcessed;
  return drawingFrame(fid, false);
}

TImageP TXshSimpleLevel::drawingFrame(const TFrameId &fid, bool toBeModified) const {
  if (inFrameSets(fid, NullFrames)) return TImageP();
  TImageCache *cache = TImageCache::instance();
  if (TImageP image = cache->get(cacheId(fid), toBeModified)) {
    if (toBeModified) {
      std::lock_guard<std::mutex> lock(m_framesMutex);
      m_heldFrames.insert(fid);
    }
    return image;
  }
  bool wasBlank = false;
  if (TImageP blank = makeBlankFrame(fid, wasBlank)) return blank;
  if (wasBlank) return TImageP();
  // Another reader may have just kept the frame's blank image.
  if (TImageP image = cache->get(cacheId(fid), toBeModified)) {
    if (toBeModified) {
      std::lock_guard<std::mutex> lock(m_framesMutex);
      m_heldFrames.insert(fid);
    }
    return image;
  }
  if (!m_reader || !isFid(fid)) return TImageP();
  TImageP image;
  try {
    image = readFrame(m_reader.getPointer(), fid, m_properties.options());
  } catch (const TException &) {
    // A damaged frame shows as a frame without an image.
    reportLostFrame(fid);
    return TImageP();
  }
  if (image) {
    // An edit made while the file was read is what the frame shows: the
    // file's image is kept only if the frame has none of its own by then.
    std::unique_lock<std::mutex> lock(m_framesMutex);
    if (m_nullFrames.count(fid) || m_blankFrames.count(fid)) {
      lock.unlock();
      return drawingFrame(fid, toBeModified);
    }
    if (toBeModified) {
      m_heldFrames.insert(fid);
      image = cache->addReadable(cacheId(fid), image, true);
    } else
      image = keepReadFrame(fid, image);
  }
  reportLostFrame(fid);
  return image;
}

void TXshSimpleLevel::reportLostFrame(const TFrameId &fid) const {
  // The cache has said which file failed; this names the frame the user knows.
  if (!TImageCache::instance()->takeLoss(cacheId(fid))) return;
  TMessageRepository::instance()->post(
      TMessageRepository::Error,
      QString("The unsaved changes of frame %1 of the level %2 are lost: they could not be "
              "read back from the cache folder. The frame shows its drawing as saved in the "
              "file.")
          .arg(QString::fromStdString(fid.expand()), QString::fromStdWString(getName())));
}

namespace {

TXshSimpleLevel::IconMaker &levelIconMaker() {
  static TXshSimpleLevel::IconMaker maker;
  return maker;
}

}  // namespace

void TXshSimpleLevel::setIconMaker(const IconMaker &maker) { levelIconMaker() = maker; }

void TXshSimpleLevel::loadAllIconsAndPutInCache(bool cacheImagesAsWell) {
  const IconMaker &maker = levelIconMaker();
  // A copy: the maker must not see the table change under the loop.
  const std::vector<TFrameId> frames = m_frames;
  for (const TFrameId &fid : frames) {
    const TImageP image = cacheImagesAsWell ? getFrame(fid, false)
                                            : getFullsampledFrame(fid, ImageManager::dontPutInCache);
    if (image && maker) maker(this, fid, image);
  }
  m_iconsCached = true;
}

TImageP TXshSimpleLevel::getFullsampledFrame(const TFrameId &fid, int flags) const {
  if (TImageP preview = previewFrame(fid)) return preview;
  if (!(flags & ImageManager::dontPutInCache) ||
      inFrameSets(fid, HeldFrames | NullFrames | BlankFrames) ||
      TImageCache::instance()->isCached(cacheId(fid)))
    return getFrame(fid, false);
  if (!m_reader || !isFid(fid)) return TImageP();
  try {
    return readFrame(m_reader.getPointer(), fid, m_properties.options());
  } catch (const TException &) {
    // A damaged frame reads as a frame without an image, as in getFrame.
  }
  return TImageP();
}

TFilePath TXshSimpleLevel::getUnchangedFramePath(const TFrameId &fid) const {
  if (!m_reader || !isFid(fid) || inFrameSets(fid, HeldFrames | NullFrames | BlankFrames))
    return TFilePath();
  // A level with unsaved changes may hold images changed in place.
  if (getDirtyFlag() && TImageCache::instance()->isCached(cacheId(fid))) return TFilePath();
  return m_reader->getFilePath();
}

void TXshSimpleLevel::eraseFrame(const TFrameId &fid) {
  {
    std::lock_guard<std::mutex> lock(m_framesMutex);
    auto it = std::lower_bound(m_frames.begin(), m_frames.end(), fid);
    if (it != m_frames.end() && *it == fid) m_frames.erase(it);
  }
  if (getFrameStatus(fid) & CleanupPreview) unbindPreview(fid);
  forgetFrameImage(fid);
  std::lock_guard<std::mutex> lock(m_framesMutex);
  m_frameStatus.erase(fid);
  m_nullFrames.erase(fid);
  m_frameInfos.erase(fid);
  m_blankFrames.erase(fid);
}

void TXshSimpleLevel::clearFrames() {
  for (const auto &entry : m_frameStatus)
    if (entry.second & CleanupPreview) unbindPreview(entry.first);
  m_reader = TLevelReaderP();
  for (const TFrameId &fid : m_frames) forgetFrameImage(fid);
  for (const TFrameId &fid : heldFrames()) forgetFrameImage(fid);
  std::lock_guard<std::mutex> lock(m_framesMutex);
  m_frames.clear();
  m_frameStatus.clear();
  m_nullFrames.clear();
  m_frameInfos.clear();
  m_blankFrames.clear();
}

void TXshSimpleLevel::invalidateFrames() {
  // A level with unsaved changes may hold images changed in place.
  if (!m_reader || getDirtyFlag()) return;
  for (const TFrameId &fid : m_frames)
    if (!inFrameSets(fid, HeldFrames | NullFrames)) TImageCache::instance()->remove(cacheId(fid));
}

TImageP TXshSimpleLevel::createEmptyFrame() const {
  TDimension res = m_properties.getImageRes();
  if (res.lx <= 0 || res.ly <= 0) res = TDimension(1920, 1080);
  TPointD dpi = getDpi();
  switch (getType()) {
  case PLI_XSHLEVEL:
    return TImageP(new TVectorImage);
  case MESH_XSHLEVEL:
    return TImageP(new TMeshImage);
  case KVX_XSHLEVEL: {
    TRasterCM32P raster(res);
    raster->clear();
    TKravoImage *image = new TKravoImage(raster, TRect());
    image->setDpi(dpi.x, dpi.y);
    return TImageP(image);
  }
  case KVH_XSHLEVEL:
  case OVL_XSHLEVEL: {
    TRaster32P raster(res);
    raster->clear();
    TRasterImage *image = new TRasterImage(raster);
    image->setDpi(dpi.x, dpi.y);
    return TImageP(image);
  }
  default:
    return TImageP();
  }
}

bool TXshSimpleLevel::renumber(const std::vector<TFrameId> &fids) {
  if (fids.size() != m_frames.size()) return false;
  std::vector<TFrameId> sorted = fids;
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return false;

  // Images still in the file are known there by their old ids: read them now.
  // The cache keeps them (spilling what its budget cannot hold).
  if (m_reader) {
    for (const TFrameId &fid : m_frames)
      if (!inFrameSets(fid, BlankFrames | NullFrames)) drawingFrame(fid, true);
    m_reader = TLevelReaderP();
  }
  {
    std::lock_guard<std::mutex> lock(m_framesMutex);
    m_nullFrames.clear();
  }
  std::map<TFrameId, TFrameId> table;
  for (size_t k = 0; k < m_frames.size(); ++k) table[m_frames[k]] = fids[k];
  // Through ids of their own, so that no frame's new id meets another's old one.
  TImageCache *cache = TImageCache::instance();
  std::set<TFrameId> held;
  const std::set<TFrameId> oldHeld = heldFrames();
  for (const TFrameId &fid : oldHeld)
    cache->rename(cacheId(fid), cacheId(fid) + "~renumbered");
  for (const TFrameId &fid : oldHeld) {
    auto to = table.find(fid);
    if (to == table.end()) {
      cache->remove(cacheId(fid) + "~renumbered");
      continue;
    }
    cache->rename(cacheId(fid) + "~renumbered", cacheId(to->second));
    held.insert(to->second);
  }
  std::map<TFrameId, int> status;
  // A preview shown on a frame goes on showing on the frame's new id.
  std::map<TFrameId, TImageP> previews;
  for (const auto &entry : m_frameStatus) {
    status[table[entry.first]] = entry.second;
    if (!(entry.second & CleanupPreview)) continue;
    previews[table[entry.first]] = previewFrame(entry.first);
    unbindPreview(entry.first);
  }
  std::map<TFrameId, ImageInfo> infos;
  for (const auto &entry : m_frameInfos) infos[table[entry.first]] = entry.second;
  std::set<TFrameId> editable;
  for (const TFrameId &fid : m_editableRange) editable.insert(table[fid]);
  std::set<TFrameId> blank;
  {
    std::lock_guard<std::mutex> lock(m_framesMutex);
    for (const TFrameId &fid : m_blankFrames) blank.insert(table[fid]);
  }

  m_editableRange.swap(editable);
  {
    std::lock_guard<std::mutex> lock(m_framesMutex);
    m_frames.swap(sorted);
    m_frameStatus.swap(status);
    m_heldFrames.swap(held);
    m_frameInfos.swap(infos);
    m_blankFrames.swap(blank);
  }
  for (const auto &entry : previews)
    ImageManager::instance()->bind(getImageId(entry.first, CleanupPreview), entry.second);
  getHookSet()->renumber(table);
  return true;
}

ImageInfo *TXshSimpleLevel::getFrameInfo(const TFrameId &fid, bool create) {
  auto it = m_frameInfos.find(fid);
  if (it != m_frameInfos.end()) return &it->second;
  if (!create || !isFid(fid)) return nullptr;
  std::lock_guard<std::mutex> lock(m_framesMutex);
  return &m_frameInfos[fid];
}

const ImageInfo *TXshSimpleLevel::getFrameInfo(const TFrameId &fid) const {
  auto it = m_frameInfos.find(fid);
  return it != m_frameInfos.end() ? &it->second : nullptr;
}

int TXshSimpleLevel::getFrameStatus(const TFrameId &fid) const {
  // Reached from getFrame on reader threads.
  std::lock_guard<std::mutex> lock(m_framesMutex);
  auto it = m_frameStatus.find(fid);
  return it == m_frameStatus.end() ? Normal : it->second;
}

void TXshSimpleLevel::setFrameStatus(const TFrameId &fid, int status) {
  std::lock_guard<std::mutex> lock(m_framesMutex);
  if (status == Normal)
    m_frameStatus.erase(fid);
  else
    m_frameStatus[fid] = status;
}

TFrameId TXshSimpleLevel::formatFId(const TFrameId &fid, const TFrameId &templateFid) {
  TFrameId result(fid);
  result.setZeroPadding(templateFid.getZeroPadding());
  result.setStartSeqInd(templateFid.getStartSeqInd());
  return result;
}

void TXshSimpleLevel::setPalette(TPalette *palette) {
  if (palette == m_palette) return;
  if (palette) palette->addRef();
  if (m_palette) m_palette->release();
  m_palette = palette;
}

TPointD TXshSimpleLevel::getDpi(const TFrameId &fid, int frameStatus) const {
  if (frameStatus < 0 && fid.getNumber() != TFrameId::NO_FRAME) frameStatus = getFrameStatus(fid);
  if (frameStatus > 0 && (frameStatus & CleanupPreview)) {
    const TImageP preview = ImageManager::instance()->getImage(getImageId(fid, CleanupPreview));
    double dx = 0, dy = 0;
    if (TRasterImageP ri = preview)
      ri->getDpi(dx, dy);
    else if (TKravoImageP ki = preview)
      ki->getDpi(dx, dy);
    if (dx > 0 && dy > 0) return TPointD(dx, dy);
  }
  if (m_properties.getDpiPolicy() == LevelOptions::DP_CustomDpi) return m_properties.getDpi();
  TPointD dpi = m_properties.getImageDpi();
  return dpi.x > 0 && dpi.y > 0 ? dpi : m_properties.getDpi();
}

TPointD TXshSimpleLevel::getImageDpi(const TFrameId &fid, int frameStatus) const {
  return m_properties.getImageDpi();
}

// Files ----------------------------------------------------------------

TFilePath TXshSimpleLevel::decodedPath(const TFilePath &path) const {
  KravoScene *scene = getScene();
  return scene ? scene->decodeFilePath(path) : path;
}

void TXshSimpleLevel::load() {
  const TFilePath path = decodedPath(m_path);
  clearFrames();
  getHookSet()->clearHooks();
  if (path.isEmpty() || !TSystem::doesExistFileOrLevel(path)) return;
  TLevelReaderP reader(path);
  if (!reader) return;  // no format of that type: a level without frames

  TLevelP info = reader->loadInfo();
  if (auto *raster = dynamic_cast<RasterLevelReader *>(reader.getPointer()))
    raster->tellWhatIsLoaded();
  std::vector<TFrameId> frames;
  for (auto it = info->begin(); it != info->end(); ++it) {
    frames.push_back(it->first);
    if (it->second) keepReadFrame(it->first, it->second);
  }
  std::sort(frames.begin(), frames.end());
  frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
  {
    std::lock_guard<std::mutex> lock(m_framesMutex);
    m_frames.swap(frames);
  }
  if (TPalette *palette = reader->getPalette()) setPalette(palette);
  m_reader = reader;
  setDirtyFlag(false);
  loadHooks(path);
}

void TXshSimpleLevel::readPictureFormat() {
  if (!(getType() & RASTER_TYPE) || m_frames.empty() || !m_reader) return;
  // A movie's frame costs a run of its decoder, and movies carry no dpi.
  if (m_reader->getFilePath().isFfmpegType()) return;
  // The pictures carry their size and dpi; the first frame speaks for the
  // level. Read apart, so the frame itself still loads when it is shown.
  TImageP image;
  try {
    if (TSmartPointerT<TImageReader> frame = m_reader->getFrameReader(m_frames.front()))
      image = frame->load();
  } catch (const TException &e) {
    // A picture that cannot be read would be one blank cell: it is refused.
    // A damaged first frame of many only costs the level its format.
    if (m_frames.size() == 1) throw;
    TMessageRepository::instance()->post(TMessageRepository::Warning,
                                         QString::fromStdWString(e.getMessage()));
    return;
  }
  double dpix = 0, dpiy = 0;
  TDimension res;
  if (TRasterImageP ri = image) {
    ri->getDpi(dpix, dpiy);
    if (ri->getRaster()) res = ri->getRaster()->getSize();
  } else if (TKravoImageP ki = image) {
    ki->getDpi(dpix, dpiy);
    if (ki->getRaster()) res = ki->getRaster()->getSize();
  }
  if (res.lx > 0 && res.ly > 0) m_properties.setImageRes(res);
  if (dpix > 0 && dpiy > 0) m_properties.setImageDpi(TPointD(dpix, dpiy));
}

void TXshSimpleLevel::save() {
  // The range's copy was not taken: writing now would drop its work.
  if (!m_editableRangeError.empty()) throw TException(m_editableRangeError);
  const TFilePath path = decodedPath(m_path);
  save(path, path, true);
}

void TXshSimpleLevel::save(const TFilePath &path, const TFilePath &oldPath,
                           bool overwritePalette) {
  if (path.isEmpty()) throw TException(L"The level " + getName() + L" has no path");

  // The frames are read one at a time as the writer asks for them: the
  // writers put a level's new files in place only once all are written, so
  // the file the images come from is still there to read them from.
  TLevelReaderP source = m_reader;
  if (!oldPath.isEmpty() && (!source || source->getFilePath() != oldPath) &&
      TSystem::doesExistFileOrLevel(oldPath)) {
    source = TLevelReaderP(oldPath);
    if (source) source->loadInfo();
  }
  std::vector<TFrameId> fids = m_frames;
  const std::set<TFrameId> own(m_frames.begin(), m_frames.end());
  // A level loaded as a part of its file leaves the file's other frames in
  // it: a save over that file writes them back as they are.
  if (m_isSubsequence && source && source->getFilePath() == path) {
    if (TLevelP info = source->loadInfo())
      for (const auto &item : *info)
        if (!own.count(item.first)) fids.push_back(item.first);
    std::sort(fids.begin(), fids.end());
  }
  const auto frameOf = [&](const TFrameId &fid) -> TImageP {
    TImageP image;
    if (!own.count(fid)) {
      image = readFrame(source.getPointer(), fid, m_properties.options());
      if (!image)
        throw TException(L"The level " + getName() + L" cannot keep the frames of " +
                         path.getWideString() + L" that it does not hold");
      return image;
    }
    if (inFrameSets(fid, NullFrames))
      ;
    else if (source == m_reader || inFrameSets(fid, HeldFrames | BlankFrames) ||
             TImageCache::instance()->isCached(cacheId(fid)))
      image = drawingFrame(fid, false);
    else if (source)
      image = readFrame(source.getPointer(), fid, m_properties.options());
    // A frame known by its id only is saved as an empty drawing.
    if (!image) image = createEmptyFrame();
    if (!image)
      throw TException(L"The level " + getName() + L" has frames of a kind that cannot be saved");
    return image;
  };

  if (!TSystem::touchParentDir(path))
    throw TSystemException(path, L"The folder " + path.getParentDir().getWideString() +
                                     L" cannot be created");
  {
    // Linear pictures are written back with the gamma they were read with.
    TPropertyGroup options;
    const bool linear = toLower(path.getUndottedType()) == "exr";
    if (linear)
      options.add(new TDoubleProperty(ExrImageWriter::gammaOptionName(), 0.1, 10.0,
                                      qBound(0.1, m_properties.options().m_colorSpaceGamma, 10.0)));
    TLevelWriterP writer(path, linear ? &options : nullptr);
    if (!writer)
      throw TException(L"No format can write " + path.getWideString());
    writer->setOverwritePaletteFlag(overwritePalette);
    // Once per save: a level kept in one file then holds exactly these
    // frames, so erased or renumbered ones do not come back.
    writer->saveLevelFrames(fids, frameOf);
    // A movie is complete, and in place, only once closed.
    if (auto *movie = dynamic_cast<MovieLevelWriter *>(writer.getPointer())) movie->close();
  }
  saveCompanions(path, overwritePalette);

  if (path == decodedPath(m_path)) {
    // The file just written replaced the one the reader knew: it gives the
    // frames back from now on, so the cache may let them go.
    TLevelReaderP written;
    try {
      written = TLevelReaderP(path);
      if (written && !written->loadInfo()) written = TLevelReaderP();
    } catch (...) {
      written = TLevelReaderP();
    }
    // Frames in the cache stay there, now readable from the file; the others
    // are read from it when asked for. A file that cannot be read back
    // leaves every frame held in the cache instead.
    for (const TFrameId &fid : m_frames) {
      if (!isFid(fid)) continue;
      if (written) {
        std::lock_guard<std::mutex> lock(m_framesMutex);
        m_heldFrames.erase(fid);
      } else
        holdFrame(fid, frameOf(fid));
    }
    m_reader = written;
    {
      std::lock_guard<std::mutex> lock(m_framesMutex);
      m_nullFrames.clear();
      m_blankFrames.clear();
    }
    setDirtyFlag(false);
  }
}

void TXshSimpleLevel::saveCompanions(const TFilePath &path, bool overwritePalette) const {
  // Levels that keep their palette beside them: the palette file is written
  // when asked for, and always for a level saved for the first time there.
  if (m_palette && toLower(path.getUndottedType()) == "wbn") {
    const TFilePath palettePath = path.withNoFrame().withType("qsd");
    if (overwritePalette || !TFileStatus(palettePath).doesExist())
      PaletteFile::save(palettePath, m_palette);
  }
  saveHooks(path);
}

void TXshSimpleLevel::copyFiles(const TFilePath &dst, const TFilePath &src) {
  if (dst == src) return;
  if (!TSystem::doesExistFileOrLevel(src))
    throw TException(toUserText(src).toStdWString() + L": the level does not exist");
  TSystem::copyFileOrLevel_throw(dst, src);
  std::vector<std::pair<TFilePath, TFilePath>> companions;
  const std::string type = toLower(src.getUndottedType());
  if (type == "wbn") {
    companions.emplace_back(dst.withType("qsd"), src.withType("qsd"));
    companions.emplace_back(dst.withType("hst"), src.withType("hst"));
  } else if (type == "kvx" || type == "kvu")
    companions.emplace_back(dst.withType("plt"), src.withType("plt"));
  companions.emplace_back(getHookPath(dst), getHookPath(src));
  for (const auto &companion : companions)
    if (TFileStatus(companion.second).doesExist())
      TSystem::copyFile(companion.first, companion.second);
}

TFilePath TXshSimpleLevel::getHookPath(const TFilePath &levelPath) {
  // Built as text: withType would take a dot in the name for the type.
  return levelPath.getParentDir() + TFilePath(levelPath.getWideName() + L"_hooks.xml");
}

TFilePath TXshSimpleLevel::getExistingHookFile(const TFilePath &levelPath) {
  const TFilePath hookPath = getHookPath(levelPath);
  return TFileStatus(hookPath).doesExist() ? hookPath : TFilePath();
}

void TXshSimpleLevel::getFiles(const TFilePath &levelPath, TFilePathSet &files) {
  if (levelPath.isEmpty()) return;
  if (levelPath.getDots() == "..") {
    TFilePathSet all;
    try {
      TSystem::readDirectory(all, levelPath.getParentDir(), false, true);
    } catch (const TException &) {
    }
    for (const TFilePath &file : all)
      if (file.getLevelNameW() == levelPath.getLevelNameW()) files.push_back(file);
  } else if (TFileStatus(levelPath).doesExist())
    files.push_back(levelPath);

  std::vector<TFilePath> companions;
  const std::string type = toLower(levelPath.getUndottedType());
  if (type == "wbn") {
    companions.push_back(levelPath.withType("qsd"));
    companions.push_back(levelPath.withType("hst"));
  } else if (type == "kvx" || type == "kvu")
    companions.push_back(levelPath.withType("plt"));
  companions.push_back(getHookPath(levelPath));
  for (const TFilePath &companion : companions)
    if (TFileStatus(companion).doesExist()) files.push_back(companion);
}

// The hook file: <hooks><hook id="0" trackerRegion="w h" [trackerObject="n"]><frame fid="1"
// a="x y" b="x y"/>...</hook></hooks>, one frame entry per level frame.
void TXshSimpleLevel::saveHooks(const TFilePath &levelPath) const {
  const TFilePath hookPath = getHookPath(levelPath);
  const HookSet *hooks     = getHookSet();
  bool any                 = false;
  for (int i = 0; i < hooks->getHookCount(); ++i) any = any || !hooks->getHook(i)->isEmpty();
  if (!any) {
    // A stale file would bring back hooks that are gone.
    if (TFileStatus(hookPath).doesExist()) TSystem::deleteFile(hookPath);
    return;
  }

  ReplacingFile file(hookPath);
  QXmlStreamWriter xml(file.device());
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeStartElement("hooks");
  auto point = [](const TPointD &p) { return QString("%1 %2").arg(p.x, 0, 'g', 17).arg(p.y, 0, 'g', 17); };
  for (int i = 0; i < hooks->getHookCount(); ++i) {
    const Hook *hook = hooks->getHook(i);
    xml.writeStartElement("hook");
    xml.writeAttribute("id", QString::number(hook->getId()));
    xml.writeAttribute("trackerRegion", QString("%1 %2")
                                            .arg(hook->getTrackerRegionWidth(), 0, 'g', 17)
                                            .arg(hook->getTrackerRegionHeight(), 0, 'g', 17));
    if (hook->getTrackerObjectId() >= 0)
      xml.writeAttribute("trackerObject", QString::number(hook->getTrackerObjectId()));
    if (!hook->isEmpty())
      for (const TFrameId &fid : m_frames) {
        xml.writeEmptyElement("frame");
        std::string token;
        SceneFileFormat::appendFrameId(token, fid);
        xml.writeAttribute("fid", QString::fromStdString(token));
        xml.writeAttribute("a", point(hook->getAPos(fid)));
        xml.writeAttribute("b", point(hook->getBPos(fid)));
      }
    xml.writeEndElement();
  }
  xml.writeEndElement();
  xml.writeEndDocument();
  try {
    if (xml.hasError()) file.check();
    file.finish();
  } catch (const TSystemException &e) {
    throw TSystemException(hookPath, L"The hook file could not be written: " + e.getReason());
  }
  file.replace();
}

void TXshSimpleLevel::loadHooks(const TFilePath &levelPath) {
  const TFilePath hookPath = getExistingHookFile(levelPath);
  if (hookPath.isEmpty()) return;
  HookSet hooks;
  readHookFile(hookPath, hooks);
  *getHookSet() = hooks;
}

namespace {

void readHookFile(const TFilePath &hookPath, HookSet &hooks) {
  QFile file(hookPath.getQString());
  if (!file.open(QIODevice::ReadOnly))
    throw TException(hookPath.getWideString() + L": the hook file cannot be opened");

  QXmlStreamReader xml(&file);
  auto fail = [&](const QString &message) {
    throw TException(hookPath.getWideString() + L", line " +
                     std::to_wstring(xml.lineNumber()) + L": " + message.toStdWString());
  };
  auto point = [&](const QStringRef &text) {
    const QVector<QStringRef> parts = text.split(' ', Qt::SkipEmptyParts);
    bool okx = false, oky = false;
    TPointD p;
    if (parts.size() == 2) p = TPointD(parts[0].toDouble(&okx), parts[1].toDouble(&oky));
    if (!okx || !oky) fail("a point was expected");
    return p;
  };
  if (!xml.readNextStartElement() || xml.name() != QLatin1String("hooks"))
    fail(xml.hasError() ? xml.errorString() : QString("not a hook file"));
  while (xml.readNextStartElement()) {
    if (xml.name() != QLatin1String("hook")) {
      xml.skipCurrentElement();
      continue;
    }
    bool ok;
    const int id = xml.attributes().value("id").toInt(&ok);
    if (!ok || id < 0 || id > 10000) fail("a hook needs an id from 0 to 10000");
    while (hooks.getHookCount() <= id) hooks.addHook();
    Hook *hook = hooks.getHook(id);
    if (xml.attributes().hasAttribute("trackerRegion")) {
      const TPointD size = point(xml.attributes().value("trackerRegion"));
      hook->setTrackerRegionSize(size.x, size.y);
    }
    if (xml.attributes().hasAttribute("trackerObject")) {
      const int object = xml.attributes().value("trackerObject").toInt(&ok);
      if (!ok || object < 0 || object > 10000) fail("a tracker object needs an id from 0 to 10000");
      hook->setTrackerObjectId(object);
    }
    while (xml.readNextStartElement()) {
      if (xml.name() == QLatin1String("frame")) {
        const QXmlStreamAttributes a = xml.attributes();
        TFrameId fid;
        if (!SceneFileFormat::parseFrameId(a.value("fid"), fid)) fail("a frame id was expected");
        hook->setAPos(fid, point(a.value("a")));
        hook->setBPos(fid, point(a.value("b")));
      }
      xml.skipCurrentElement();
    }
  }
  if (xml.hasError()) fail(xml.errorString());
}

}  // namespace
