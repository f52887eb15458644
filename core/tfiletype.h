#pragma once

// What kind of file a path names, from its extension. A kind is a set of
// bits: LEVEL for files holding a sequence of frames, one bit per image kind,
// and bits for sounds, palettes and scenes.

#include <string>
#include <vector>

class TFilePath;

namespace TFileType {

enum Type {
  UNKNOW_FILE = 0,

  LEVEL         = 0x1,
  RASTER_IMAGE  = 0x2,
  VECTOR_IMAGE  = 0x4,
  CMAPPED_IMAGE = 0x8,
  MESH_IMAGE    = 0x10,
  AUDIO         = 0x20,
  PALETTE       = 0x40,
  SCENE         = 0x1000,

  VIEWABLE = RASTER_IMAGE | VECTOR_IMAGE | CMAPPED_IMAGE,

  RASTER_LEVEL  = LEVEL | RASTER_IMAGE,
  VECTOR_LEVEL  = LEVEL | VECTOR_IMAGE,
  CMAPPED_LEVEL = LEVEL | CMAPPED_IMAGE,
  MESH_LEVEL    = LEVEL | MESH_IMAGE,
  AUDIO_LEVEL   = LEVEL | AUDIO,
  PALETTE_LEVEL = LEVEL | PALETTE,

  KRAVOSCENE = SCENE | 0x100,
  TABSCENE   = SCENE | 0x200
};

// The kind of the path's type; a sequence given by its level name
// ("A..png") of a single-image type is a level of that image kind.
Type getInfo(const TFilePath &path);
// The kind of an extension, without its dot, in any letter case.
Type getInfoFromExtension(const std::string &extension);

// The extensions of exactly that kind (lower case, without the dot, in
// alphabetical order): extensionsOf(AUDIO_LEVEL) are the sounds Load Level takes.
std::vector<std::string> extensionsOf(Type type);

// The movies, read as raster levels by the image library's movie reader,
// which registers exactly these: lower case, without the dot.
const std::vector<std::string> &movieExtensions();

inline bool isViewable(Type type) { return (type & VIEWABLE) != 0; }
inline bool isLevel(Type type) { return (type & LEVEL) != 0; }
inline bool isScene(Type type) { return (type & SCENE) != 0; }

}  // namespace TFileType
