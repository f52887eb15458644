#pragma once

// The levels a PSD document gives, and the "#" parts of PSD paths that say
// which. A PSD path is the document's path with parts inserted before the
// extension:
//   doc#12.psd         layer (or group) 12, named "doc#<layer name>"
//   doc##12.psd        the same layer, named "<layer name>"
//   doc#frames.psd     every layer, as the frames of one level
//   doc#12#group.psd   group 12, its layers as the frames of one level
//   doc.psd            the flattened document
// The parser reads a path of that syntax with the layer part "#1" (doc#1.psd,
// doc#1#frames.psd, doc#1#group.psd) or none, and lists the levels of that mode.

#include "tfilepath.h"

#include <memory>
#include <string>
#include <vector>

class TPSDReader;

// The "#" parts of one PSD path.
struct PsdPathParts {
  TFilePath document;           // the file on disk: the path without its parts
  int layerId        = 0;       // 0: no layer part
  bool layerNameOnly = false;   // "##N": the level is named after the layer alone
  bool frames        = false;   // "#frames"
  bool group         = false;   // "#group"

  bool hasParts() const { return layerId > 0 || frames || group; }

  // A name whose "#" parts do not all read as parts is a plain file name.
  static PsdPathParts parse(const TFilePath &path);
};

class TPSDParser {
public:
  class Level {
  public:
    struct Frame {
      int layerId   = 0;
      bool isFolder = false;  // the frame is itself a group
      Frame(int id = 0, bool folder = false) : layerId(id), isFolder(folder) {}
    };

    std::wstring name;  // the layer's (or group's) name; the document's for one-level modes
    int layerId = 0;    // 0 for the levels of the whole document
    bool folder = false;
    std::vector<Frame> framesId;

    Level(const std::wstring &levelName = std::wstring(), int id = 0, bool isFolder = false)
        : name(levelName), layerId(id), folder(isFolder) {}
  };

  // Reads the document of the path and lists the levels of the path's mode.
  // Throws TImageException for a file that is damaged or not read, and for
  // a path with "#" parts when the document's layers cannot be read.
  explicit TPSDParser(const TFilePath &path);
  ~TPSDParser();

  // The levels, in the order their columns go from left to right (the
  // document's bottom layer first); a group comes before the groups inside it.
  std::vector<Level> m_levels;

  int getLevelsCount() const { return int(m_levels.size()); }
  // The index in m_levels of the level with that layer id; -1 when none.
  int getLevelIndexById(int layerId) const;
  // The frame count of the level with that layer id; 0 when none.
  int getFramesCount(int layerId) const;
  // The document's reader; its pictures may be read from several threads.
  std::shared_ptr<const TPSDReader> getReader() const { return m_reader; }

  // The name a level read from the PSD path gets: "doc#<layer name>",
  // "<layer name>" for "##N", "doc" without a layer part.
  static std::wstring getLevelName(const TFilePath &path);

private:
  std::shared_ptr<const TPSDReader> m_reader;
};
