#include "tfiletype.h"

#include "tfilepath.h"

#include <QString>

#include <map>
#include <vector>

namespace {

const std::map<std::string, TFileType::Type> &listedTypes() {
  using namespace TFileType;
  static const std::map<std::string, Type> t = {
      // single images, numbered into sequences
      {"png", RASTER_IMAGE},
      {"tif", RASTER_IMAGE},
      {"tiff", RASTER_IMAGE},
      {"tga", RASTER_IMAGE},
      {"jpg", RASTER_IMAGE},
      {"jpeg", RASTER_IMAGE},
      {"bmp", RASTER_IMAGE},
      {"sgi", RASTER_IMAGE},
      {"rgb", RASTER_IMAGE},
      {"exr", RASTER_IMAGE},
      {"kvh", RASTER_IMAGE},
      // layered files: all frames in one file (movies are added below)
      {"psd", RASTER_LEVEL},
      // colour-mapped levels: the current kind and the older ones
      {"wbn", CMAPPED_LEVEL},
      {"kvt", CMAPPED_LEVEL},
      {"kvx", CMAPPED_LEVEL},
      {"kvu", CMAPPED_LEVEL},
      {"pli", VECTOR_LEVEL},
      {"mesh", MESH_LEVEL},
      {"wav", AUDIO_LEVEL},
      {"aiff", AUDIO_LEVEL},
      {"aif", AUDIO_LEVEL},
      {"aifc", AUDIO_LEVEL},
      // compressed sound, decoded by ffmpeg
      {"mp3", AUDIO_LEVEL},
      {"ogg", AUDIO_LEVEL},
      {"oga", AUDIO_LEVEL},
      {"opus", AUDIO_LEVEL},
      {"flac", AUDIO_LEVEL},
      {"m4a", AUDIO_LEVEL},
      {"aac", AUDIO_LEVEL},
      {"qsd", PALETTE_LEVEL},
      {"zmr", KRAVOSCENE},
      {"tab", TABSCENE},
  };
  return t;
}

const std::map<std::string, TFileType::Type> &table() {
  static const std::map<std::string, TFileType::Type> t = [] {
    std::map<std::string, TFileType::Type> all = listedTypes();
    for (const std::string &ext : TFileType::movieExtensions())
      all.emplace(ext, TFileType::RASTER_LEVEL);
    return all;
  }();
  return t;
}

}  // namespace

const std::vector<std::string> &TFileType::movieExtensions() {
  static const std::vector<std::string> list = {"3gp", "apng", "avi", "gif", "mov", "mp4", "webm"};
  return list;
}

std::vector<std::string> TFileType::extensionsOf(Type type) {
  std::vector<std::string> result;
  for (const auto &entry : table())
    if (entry.second == type) result.push_back(entry.first);
  return result;
}

TFileType::Type TFileType::getInfoFromExtension(const std::string &extension) {
  const std::string ext = QString::fromStdString(extension).toLower().toStdString();
  auto it = table().find(ext);
  return it == table().end() ? UNKNOW_FILE : it->second;
}

TFileType::Type TFileType::getInfo(const TFilePath &path) {
  Type type = getInfoFromExtension(path.getUndottedType());
  if (type != UNKNOW_FILE && (type & VIEWABLE) && path.getDots() == "..")
    type = Type(type | LEVEL);
  return type;
}
