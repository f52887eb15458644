#include "tsoundtrackwriter.h"

#include "soundformatregistry.h"
#include "replacingfile.h"
#include "texception.h"

#include <QString>

namespace {

SoundFormatRegistry<TSoundTrackWriter> &writerRegistry() {
  static SoundFormatRegistry<TSoundTrackWriter> formats;
  return formats;
}

}  // namespace

TSoundTrackWriter::~TSoundTrackWriter() = default;

void TSoundTrackWriter::define(const std::string &extension, Factory factory) {
  writerRegistry().define(extension, std::move(factory));
}

TSoundTrackWriter *TSoundTrackWriter::create(const TFilePath &path) {
  return writerRegistry().create(path);
}

void TSoundTrackWriter::save(const TFilePath &path, const TSoundTrackP &track) {
  TSmartPointerT<TSoundTrackWriter> writer(create(path));
  if (!writer) throw TException(path.getWideString() + L": unsupported sound file type");
  writer->save(track);
}

void TSoundTrackWriter::save(const TSoundTrackP &track) {
  const std::wstring name = m_path.getWideString();
  if (!track) throw TException(name + L": no sound to write");
  try {
    ReplacingFile file(m_path);
    write(*file.device(), *track);
    file.commit();
  } catch (const TSystemException &) {
    throw;  // names the file and the system's reason
  } catch (const TException &e) {
    throw TException(name + L": " + e.getMessage());
  }
}
