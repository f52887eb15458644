#pragma once

// Everything a colour separation job needs besides its sources: the
// separation parameters and what is written where. Kept beside the drawings
// in "sep" files and, between runs of the program, in settings variables.

#include "colorseparation.h"

#include <QString>
#include <QStringList>

class TFilePath;

struct SeparationSettings {
  SeparationParameters params;
  // Indexed main, sub 1, sub 2, sub 3. The sub 3 output also selects the
  // four-colour separation.
  bool outputs[4]     = {true, true, true, false};
  QString suffixes[4] = {"_m", "_s1", "_s2", "_s3"};
  QString fileFormat = "png";
  QString saveIn;     // as typed: folder aliases not decoded
  QString frameFrom;  // the texts of the frame range fields
  QString frameTo;
};

namespace SeparationSettingsIO {

// The group a settings file must hold.
QString groupName();

// A suffix is appended to a level name: it must not leave the folder the
// level is written into, nor name the folder itself.
bool isValidSuffix(const QString &suffix);

// Writes every key of the group; other groups and keys of the file stay. On
// failure *error says why.
bool save(const TFilePath &fp, const SeparationSettings &settings, QString *error = nullptr);

struct LoadOptions {
  bool loadAll = false;  // also the save-in folder and the frame range
  int frameCount = 0;    // the frame range is limited to 1 .. frameCount
  bool frameFromEnabled = true, frameToEnabled = true;
  QStringList formats = {"png", "tif"};  // a format not listed is not taken
};

// Reads the file into settings; a key that is missing leaves its field as it
// was. Without the group nothing changes and *error is "Failed to load
// <name>.". A suffix that could leave the output folder is not taken: its key
// goes to *refusedKeys.
bool load(const TFilePath &fp, SeparationSettings &settings, const LoadOptions &options,
          QString *error = nullptr, QStringList *refusedKeys = nullptr);

// The settings variables that keep the last values between runs; neither
// save-in folder nor frame range are among them. A stored suffix that could
// leave the output folder gives the default one.
SeparationSettings loadPersistent(const QStringList &formats = {"png", "tif"});
void savePersistent(const SeparationSettings &settings);

}  // namespace SeparationSettingsIO
