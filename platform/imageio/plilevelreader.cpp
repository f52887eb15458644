#include "plilevelreader.h"

#include "texception.h"

#include <QFile>
#include <QMutexLocker>

#include <algorithm>

namespace {

void openPliFile(QFile &file, const TFilePath &path) {
  if (!file.open(QIODevice::ReadOnly))
    throw TImageException(path, "cannot open the file: " + file.errorString().toStdString());
}

class PliFrameReader final : public TImageReader {
  TSmartPointerT<PliLevelReader> m_level;
  PliFormat::FrameEntry m_entry;

public:
  PliFrameReader(PliLevelReader *level, const PliFormat::FrameEntry &entry)
      : TImageReader(level->getFilePath()), m_level(level), m_entry(entry) {}

  TImageP load() override { return m_level->loadFrame(m_entry); }
};

}  // namespace

PliLevelReader::PliLevelReader(const TFilePath &path) : TLevelReader(path) {}

void PliLevelReader::ensureIndex() {
  // Called with the mutex held.
  if (m_indexRead) return;
  QFile file(getFilePath().getQString());
  openPliFile(file, getFilePath());
  PliFormat::Index index  = PliFormat::readIndex(file, getFilePath());
  const TPaletteP palette = PliFormat::readPalette(file, index, getFilePath());
  m_index                 = std::move(index);
  m_palette               = palette;
  m_indexRead             = true;
}

TLevelP PliLevelReader::loadInfo() {
  QMutexLocker guard(&m_mutex);
  ensureIndex();
  TLevelP level;
  level->setName(getFilePath().getName());
  level->setPalette(m_palette.getPointer());
  for (const PliFormat::FrameEntry &entry : m_index.frames) level->setFrame(entry.fid, TImageP());
  return level;
}

TSmartPointerT<TImageReader> PliLevelReader::getFrameReader(const TFrameId &fid) {
  QMutexLocker guard(&m_mutex);
  ensureIndex();
  const auto &frames = m_index.frames;
  auto before = [](const PliFormat::FrameEntry &entry, const TFrameId &f) { return entry.fid < f; };
  auto it     = std::lower_bound(frames.begin(), frames.end(), fid, before);
  if (it == frames.end() || it->fid != fid) return TSmartPointerT<TImageReader>();
  return TSmartPointerT<TImageReader>(new PliFrameReader(this, *it));
}

TPalette *PliLevelReader::getPalette() {
  QMutexLocker guard(&m_mutex);
  ensureIndex();
  return m_palette.getPointer();
}

TVectorImageP PliLevelReader::loadFrame(const PliFormat::FrameEntry &entry) {
  QFile file(getFilePath().getQString());
  openPliFile(file, getFilePath());
  TVectorImageP image = PliFormat::readFrame(file, entry, getFilePath());
  QMutexLocker guard(&m_mutex);
  image->setPalette(m_palette.getPointer());
  return image;
}

int PliLevelReader::readFrameCount(const TFilePath &path) {
  QFile file(path.getQString());
  openPliFile(file, path);
  return PliFormat::readFrameCount(file, path);
}
