#pragma once

// "mesh" levels: one file per frame ("A..mesh" for A.0001.mesh, ...; a
// single "a.mesh" is one frame without a number), each holding one mesh
// image: the tag "QMSH", a version, the dpi, then the vertices and the
// triangles, little-endian.

#include "tlevelio.h"

#include <QByteArray>

#include <map>

namespace MeshIo {
QByteArray encode(const TMeshImage &mesh);
// Empty, with the reason in error, for bytes that are not a whole mesh:
// counts are checked against the bytes there are and faces against the
// vertices, so a damaged file costs no more than its size.
TMeshImageP decode(const QByteArray &bytes, std::string *error = nullptr);
}  // namespace MeshIo

// Writes through a file beside the target renamed over it: a failed write
// leaves the previous frame as it was and throws TSystemException saying why.
class MeshImageWriter final : public TImageWriter {
public:
  explicit MeshImageWriter(const TFilePath &path) : TImageWriter(path) {}
  // Throws TImageException for an image that is not a mesh.
  void save(const TImageP &image) override;
};

class MeshImageReader final : public TImageReader {
public:
  explicit MeshImageReader(const TFilePath &path) : TImageReader(path) {}
  // Throws TImageException naming what is wrong with the file.
  TImageP load() override;
};

class MeshLevelReader final : public TLevelReader {
  std::map<TFrameId, TFilePath> m_files;

public:
  explicit MeshLevelReader(const TFilePath &path);

  // Frame ids only; throws TImageException for a single file that does not exist.
  TLevelP loadInfo() override;
  // Null when the frame has no file.
  TSmartPointerT<TImageReader> getFrameReader(const TFrameId &fid) override;
};

// Registers the reader and the writer for "mesh".
void registerMeshFormat();
