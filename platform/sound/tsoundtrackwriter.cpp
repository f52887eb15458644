#include "tsoundtrackwriter.h"

#include "soundformatregistry.h"
#include "texception.h"
#include "tsystem.h"

#include <QFile>
#include <QString>

#include <unistd.h>

namespace {

SoundFormatRegistry<TSoundTrackWriter> &writerRegistry() {
  static SoundFormatRegistry<TSoundTrackWriter> formats;
  return formats;
}

std::wstring describe(const QString &text) { return text.toStdWString(); }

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

  const QString tmpName = m_path.getQString() + ".tmp";
  QFile tmp(tmpName);
  if (!tmp.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw TException(name + L": can't write the file (" + describe(tmp.errorString()) + L")");
  try {
    write(tmp, *track);
    if (!tmp.flush() || ::fsync(tmp.handle()) != 0 || tmp.error() != QFileDevice::NoError)
      throw TException(L"can't write the file (" + describe(tmp.errorString()) + L")");
    tmp.close();
    TSystem::renameFile(m_path, TFilePath(tmpName));
  } catch (const TException &e) {
    tmp.close();
    QFile::remove(tmpName);
    throw TException(name + L": " + e.getMessage());
  }
}
