#include "meshio.h"

#include "rasterlevelreader.h"
#include "replacingfile.h"
#include "sequencelevelwriter.h"
#include "texception.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {

const char meshTag[4]  = {'Q', 'M', 'S', 'H'};
const quint32 meshVersion = 1;
const qint64 headerBytes  = 4 + 4 + 8 + 8 + 4 + 4;
const qint64 vertexBytes  = 16;
const qint64 faceBytes    = 12;

bool meshIsLevelPath(const TFilePath &path) { return path.getDots() == ".."; }

}  // namespace

QByteArray MeshIo::encode(const TMeshImage &mesh) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out.setByteOrder(QDataStream::LittleEndian);
  out.setFloatingPointPrecision(QDataStream::DoublePrecision);
  out.writeRawData(meshTag, 4);
  double dpix = 0, dpiy = 0;
  mesh.getDpi(dpix, dpiy);
  out << meshVersion << dpix << dpiy << quint32(mesh.vertices().size())
      << quint32(mesh.faces().size());
  for (const TPointD &p : mesh.vertices()) out << p.x << p.y;
  for (const TMeshImage::Face &f : mesh.faces()) out << qint32(f.v[0]) << qint32(f.v[1]) << qint32(f.v[2]);
  return bytes;
}

TMeshImageP MeshIo::decode(const QByteArray &bytes, std::string *error) {
  auto fail = [error](const char *why) {
    if (error) *error = why;
    return TMeshImageP();
  };
  if (bytes.size() < headerBytes || !bytes.startsWith(QByteArray(meshTag, 4)))
    return fail("the file is not a mesh");
  QDataStream in(bytes);
  in.setByteOrder(QDataStream::LittleEndian);
  in.setFloatingPointPrecision(QDataStream::DoublePrecision);
  in.skipRawData(4);
  quint32 version = 0, vertexCount = 0, faceCount = 0;
  double dpix = 0, dpiy = 0;
  in >> version >> dpix >> dpiy >> vertexCount >> faceCount;
  if (version != meshVersion) return fail("the mesh was written by a newer version");
  if (!std::isfinite(dpix) || !std::isfinite(dpiy) || dpix < 0 || dpiy < 0)
    return fail("the mesh's dpi is damaged");
  if (qint64(vertexCount) * vertexBytes + qint64(faceCount) * faceBytes !=
      bytes.size() - headerBytes)
    return fail("the mesh's size does not match its counts");

  TMeshImageP mesh(new TMeshImage);
  mesh->setDpi(dpix, dpiy);
  mesh->vertices().resize(vertexCount);
  for (TPointD &p : mesh->vertices()) {
    in >> p.x >> p.y;
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return fail("a vertex of the mesh is damaged");
  }
  mesh->faces().resize(faceCount);
  for (TMeshImage::Face &f : mesh->faces())
    for (int &v : f.v) {
      qint32 index = 0;
      in >> index;
      if (index < 0 || quint32(index) >= vertexCount)
        return fail("a triangle of the mesh names a vertex it does not have");
      v = index;
    }
  if (in.status() != QDataStream::Ok) return fail("the mesh is cut short");
  return mesh;
}

void MeshImageWriter::save(const TImageP &image) {
  TMeshImageP mesh = image;
  if (!mesh) throw TImageException(getFilePath(), "only meshes can be written as mesh files");
  ReplacingFile::writeFile(getFilePath(), MeshIo::encode(*mesh));
}

TImageP MeshImageReader::load() {
  QFile file(getFilePath().getQString());
  if (!file.open(QIODevice::ReadOnly))
    throw TImageException(getFilePath(), file.errorString().toStdWString());
  std::string error;
  TMeshImageP mesh = MeshIo::decode(file.readAll(), &error);
  if (!mesh) throw TImageException(getFilePath(), error);
  return mesh;
}

MeshLevelReader::MeshLevelReader(const TFilePath &path) : TLevelReader(path) {}

TLevelP MeshLevelReader::loadInfo() {
  const TFilePath &path = getFilePath();
  TLevelP level;
  level->setName(path.getName());
  m_files.clear();
  if (meshIsLevelPath(path))
    m_files = RasterLevelReader::listFrames(path);
  else if (QFileInfo(path.getQString()).isFile())
    m_files[TFrameId(TFrameId::NO_FRAME)] = path;
  else
    throw TImageException(path, "the file does not exist");
  for (const auto &frame : m_files) level->setFrame(frame.first, TImageP());
  return level;
}

TSmartPointerT<TImageReader> MeshLevelReader::getFrameReader(const TFrameId &fid) {
  if (m_files.empty()) {
    try {
      loadInfo();
    } catch (const TException &) {
      return TSmartPointerT<TImageReader>();
    }
  }
  auto it = m_files.find(fid);
  if (it == m_files.end()) return TSmartPointerT<TImageReader>();
  return TSmartPointerT<TImageReader>(new MeshImageReader(it->second));
}

void registerMeshFormat() {
  Tiio::defineLevelReader("mesh", [](const TFilePath &path) { return new MeshLevelReader(path); });
  Tiio::defineLevelWriter("mesh", [](const TFilePath &path, TPropertyGroup *properties) {
    return new SequenceLevelWriter(path, properties,
                                   [](const TFilePath &p) { return new MeshImageWriter(p); });
  });
}
