#include "scenefile.h"

#include "kravoscene.h"
#include "scenefilereader.h"
#include "scenefilewriter.h"
#include "texception.h"

#include <QFile>

namespace {

QFile *openForReading(QFile &file, const TFilePath &path) {
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
    throw TException(path.getWideString() + L": the scene file cannot be opened (" +
                     file.errorString().toStdWString() + L")");
  return &file;
}

}  // namespace

void SceneFile::save(const KravoScene &scene, TXsheet *xsheet, const TFilePath &path,
                     const PathCoder &coder, VersionNumber version) {
  if (path.isEmpty()) throw TSystemException(path, "The scene has no path to be saved to");
  TXsheet *top = xsheet ? xsheet : scene.getTopXsheet();
  SceneFileWriter writer(scene, top, coder ? coder : [](const TFilePath &p) { return p; },
                         version);
  writer.write(path);
}

void SceneFile::load(KravoScene &scene, const TFilePath &path, Info &info) {
  QFile file(path.getQString());
  load(scene, *openForReading(file, path), path, info);
}

void SceneFile::load(KravoScene &scene, QIODevice &device, const TFilePath &name, Info &info) {
  SceneFileReader reader(scene, device, name, info);
  reader.read();
}

int SceneFile::loadFrameCount(const TFilePath &path) {
  QFile file(path.getQString());
  return SceneFileReader::readFrameCount(*openForReading(file, path), path);
}

void SceneFile::setWriteHook(WriteHook hook) { SceneFileWriter::setHook(std::move(hook)); }
