#include "tlevelio.h"

#include "texception.h"
#include "tfiletype.h"

#include <QMutex>
#include <QMutexLocker>

#include <cctype>
#include <map>
#include <set>

namespace {

struct Registry {
  QMutex mutex;
  std::map<std::string, Tiio::LevelReaderFactory> readers;
  std::map<std::string, Tiio::LevelWriterFactory> writers;
  std::map<std::string, Tiio::ImageWriterFactory> imageWriters;
  std::set<std::string> unlistedImageWriters;
};

// Readers are made on worker threads too.
Registry &registry() {
  static Registry r;
  return r;
}

std::string normalizedExtension(std::string ext) {
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  for (char &c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

template <class Factories, class Factory>
void define(Factories &factories, const std::string &extension, Factory factory) {
  const std::string ext = normalizedExtension(extension);
  if (ext.empty()) return;
  QMutexLocker guard(&registry().mutex);
  if (factory)
    factories[ext] = std::move(factory);
  else
    factories.erase(ext);
}

template <class Factories>
typename Factories::mapped_type find(const Factories &factories, const TFilePath &path) {
  const std::string ext = normalizedExtension(path.getType());
  QMutexLocker guard(&registry().mutex);
  auto it = factories.find(ext);
  return it == factories.end() ? typename Factories::mapped_type() : it->second;
}

template <class Factories>
void listFormats(const Factories &factories, std::vector<std::string> &extensions) {
  QMutexLocker guard(&registry().mutex);
  for (const auto &entry : factories) extensions.push_back(entry.first);
}

}  // namespace

TImageReader::~TImageReader() = default;
TImageWriter::~TImageWriter() = default;
TLevelReader::~TLevelReader() = default;
TLevelWriter::~TLevelWriter() = default;

TLevelP TLevelReader::loadInfo() { return TLevelP(); }

TSmartPointerT<TImageReader> TLevelReader::getFrameReader(const TFrameId &) {
  return TSmartPointerT<TImageReader>();
}

TSmartPointerT<TImageWriter> TLevelWriter::getFrameWriter(const TFrameId &) {
  return TSmartPointerT<TImageWriter>();
}

void TLevelWriter::saveLevel(const std::vector<std::pair<TFrameId, TImageP>> &frames) {
  std::vector<TFrameId> fids;
  fids.reserve(frames.size());
  for (const auto &frame : frames) fids.push_back(frame.first);
  size_t next = 0;
  saveLevelFrames(fids, [&frames, &next](const TFrameId &) { return frames[next++].second; });
}

void TLevelWriter::saveLevelFrames(const std::vector<TFrameId> &fids, const FrameSource &source) {
  for (const TFrameId &fid : fids) {
    TSmartPointerT<TImageWriter> writer = getFrameWriter(fid);
    if (!writer)
      throw TException(getFilePath().getWideString() + L": the frame " +
                       QString::fromStdString(fid.expand()).toStdWString() +
                       L" cannot be written");
    writer->save(source(fid));
  }
}

TLevelReaderP::TLevelReaderP(const TFilePath &path, int)
    : TSmartPointerT<TLevelReader>(Tiio::makeLevelReader(path)) {}

TLevelWriterP::TLevelWriterP(const TFilePath &path, TPropertyGroup *properties)
    : TSmartPointerT<TLevelWriter>(Tiio::makeLevelWriter(path, properties)) {}

void Tiio::defineLevelReader(const std::string &extension, LevelReaderFactory factory) {
  define(registry().readers, extension, std::move(factory));
}

void Tiio::defineLevelWriter(const std::string &extension, LevelWriterFactory factory) {
  define(registry().writers, extension, std::move(factory));
}

TLevelReader *Tiio::makeLevelReader(const TFilePath &path) {
  LevelReaderFactory factory = find(registry().readers, path);
  return factory ? factory(path) : nullptr;
}

TLevelWriter *Tiio::makeLevelWriter(const TFilePath &path, TPropertyGroup *properties) {
  LevelWriterFactory factory = find(registry().writers, path);
  return factory ? factory(path, properties) : nullptr;
}

void Tiio::getLevelReaderFormats(std::vector<std::string> &extensions) {
  listFormats(registry().readers, extensions);
}

void Tiio::getLevelWriterFormats(std::vector<std::string> &extensions) {
  listFormats(registry().writers, extensions);
}

void Tiio::defineImageWriter(const std::string &extension, ImageWriterFactory factory,
                             bool listed) {
  define(registry().imageWriters, extension, factory);
  const std::string ext = normalizedExtension(extension);
  QMutexLocker guard(&registry().mutex);
  if (listed || !factory)
    registry().unlistedImageWriters.erase(ext);
  else
    registry().unlistedImageWriters.insert(ext);
}

TImageWriter *Tiio::makeImageWriter(const TFilePath &path) {
  ImageWriterFactory factory = find(registry().imageWriters, path);
  return factory ? factory(path) : nullptr;
}

void Tiio::getImageWriterFormats(std::vector<std::string> &extensions) {
  listFormats(registry().imageWriters, extensions);
}

TImageWriterP::TImageWriterP(const TFilePath &path)
    : TSmartPointerT<TImageWriter>(Tiio::makeImageWriter(path)) {}

namespace {

bool isRenderFormat(const std::string &ext) {
  return (TFileType::getInfoFromExtension(ext) & TFileType::RASTER_IMAGE) != 0;
}

}  // namespace

void TImageWriter::getSupportedFormats(QStringList &formats, bool onlyRenderFormats) {
  QMutexLocker guard(&registry().mutex);
  for (const auto &entry : registry().imageWriters) {
    if (registry().unlistedImageWriters.count(entry.first)) continue;
    if (onlyRenderFormats && !isRenderFormat(entry.first)) continue;
    formats.append(QString::fromStdString(entry.first));
  }
}

void TLevelWriter::getSupportedFormats(QStringList &formats, bool onlyRenderFormats) {
  QMutexLocker guard(&registry().mutex);
  for (const auto &entry : registry().writers) {
    if (registry().imageWriters.count(entry.first)) continue;
    if (onlyRenderFormats && !isRenderFormat(entry.first)) continue;
    formats.append(QString::fromStdString(entry.first));
  }
}
