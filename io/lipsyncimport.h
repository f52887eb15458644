#pragma once

// io's way to the lip-sync import dialog, which lives in a folder above this
// one and installs itself here at start-up (LipSyncImportParts::install).

#include "installedparts.h"
#include "tfilepath.h"

class LipSyncImport {
public:
  virtual ~LipSyncImport() = default;
  // Shows the one import dialog, made on the first call, non-modally with
  // the lip-sync data file at path. False when there is no dialog to show
  // (nothing installed).
  virtual bool open(const TFilePath &path) { return false; }
};

using LipSyncImportParts = InstalledParts<LipSyncImport>;
