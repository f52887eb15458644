#include "tsoundtrackreader.h"

#include "soundformatregistry.h"
#include "texception.h"
#include "tsoundcodec.h"

#include <QFile>
#include <QString>

#include <climits>

namespace {

SoundFormatRegistry<TSoundTrackReader> &readerRegistry() {
  static SoundFormatRegistry<TSoundTrackReader> formats;
  return formats;
}

}  // namespace

TSoundTrackReader::~TSoundTrackReader() = default;

void TSoundTrackReader::define(const std::string &extension, Factory factory) {
  readerRegistry().define(extension, std::move(factory));
}

TSoundTrackReader *TSoundTrackReader::create(const TFilePath &path) {
  return readerRegistry().create(path);
}

TSoundTrackP TSoundTrackReader::load(const TFilePath &path) {
  TSmartPointerT<TSoundTrackReader> reader(create(path));
  if (!reader) TSoundCodec::fail(path, "unsupported sound file type");
  return reader->load();
}

QByteArray TSoundTrackReader::readFile() const {
  QFile file(m_path.getQString());
  if (!file.open(QIODevice::ReadOnly))
    TSoundCodec::fail(m_path, "can't open the file (" + file.errorString() + ")");
  // One byte array holds the file, so it can't pass 2 GB.
  if (file.size() > qint64(INT_MAX) - 64) TSoundCodec::fail(m_path, "the file is too large");
  QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError)
    TSoundCodec::fail(m_path, "can't read the file (" + file.errorString() + ")");
  return data;
}
