#pragma once

// The scene file ("zmr"): UTF-8 XML of our own.
//
//   <quilboScene version="71.1">
//     <header frameCount="120" .../>       always the first child: read alone
//     <project path="..."/>                the project file the scene belonged to
//     <properties> ... </properties>       cameras, output, marks, filters, cleanup...
//     <cast default="Cast"> folders and levels, each level with an id </cast>
//     <xsheet> the top xsheet </xsheet>
//     <xsheet level="3"> the sub-xsheet of child level 3 </xsheet>
//   </quilboScene>
//
// A sheet's effects are "node" elements of its "fx" element, each after the
// nodes it takes as input, so that a link names only a node read before it
// ("fx:2", the third node; "column:0"; "xsheet"). A macro holds its inner
// nodes the same way, its links naming only those.
//
// Columns keep their cells as runs: "count level frame" per line, "count ."
// for empty rows, so holds cost one line whatever their length. Strings use
// backslash escapes (\\, \uHHHH) for the characters XML cannot carry.
//
// A save writes aside (ReplacingFile) and renames that over the path only when
// complete; a save interrupted by an exception leaves the previous file as it
// was and what it wrote as "<path>.tmp", the mark of an interrupted save.

#include "tfilepath.h"
#include "tstream.h"

#include <functional>
#include <string>

class KravoScene;
class QIODevice;
class TFx;
class TXsheet;

class SceneFile {
public:
  // What the reader learnt from the file, filled in as it reads (so that a
  // file that breaks off still reports what came before the fault).
  struct Info {
    VersionNumber version{0, 0};
    int frameCount = -1;   // -1 until the header was read
    TFilePath projectPath;  // empty when the file names no project
  };

  // Turns a level path kept by the scene into the form written in the file.
  typedef std::function<TFilePath(const TFilePath &)> PathCoder;

  static VersionNumber currentVersion() { return VersionNumber(71, 1); }

  // Writes the xsheet as the scene's top xsheet, with the sub-xsheets and the
  // levels it uses (all of the cast when it is the scene's top xsheet).
  // Throws TSystemException naming the path when the file cannot be written,
  // TException for anything else; the previous file is then untouched.
  static void save(const KravoScene &scene, TXsheet *xsheet, const TFilePath &path,
                   const PathCoder &coder, VersionNumber version = currentVersion());

  // Reads into an emptied scene (the caller clears it and sets its path).
  // Throws TException naming the file and the line at the first fault; what
  // was read before it stays in the scene.
  static void load(KravoScene &scene, const TFilePath &path, Info &info);
  // The same from a device; name is used in messages only.
  static void load(KravoScene &scene, QIODevice &device, const TFilePath &name, Info &info);

  // Whether a save can write the effect so that a load gives it back, with
  // its inputs, parameters and inner effects; when not, why (for messages).
  static bool canSaveFx(const TFx *fx, std::wstring *why = nullptr);

  // Reads the header only. Throws TException when the file is not a
  // readable scene. Safe on any thread.
  static int loadFrameCount(const TFilePath &path);

  // Test seam: called between the parts of every save with the part's name
  // ("header", "properties", "cast", "column", "xsheet"); whatever it throws
  // interrupts the save. An empty function removes it.
  typedef std::function<void(const char *part)> WriteHook;
  static void setWriteHook(WriteHook hook);
};
