#pragma once

// Named output presets: the file format with its options and frame-number
// template, and the render settings of the output page (resampling, channel
// width, dedicated CPUs, render tile, frame rate, multiple rendering). Where
// the frames go (folder, name, range, step, shrink) is the scene's and stays
// out. Each preset is one file "<name>.opreset" in the "outputpresets"
// folder of the user's profile, so presets survive a restart and follow the
// user across projects.

#include "tfilepath.h"

#include <QString>
#include <QStringList>

#include <string>

class TOutputProperties;

class OutputSettingsPresets {
public:
  OutputSettingsPresets() = delete;

  // "<profile>/outputpresets"; empty while the profile folder is unknown.
  static TFilePath folder();
  // The presets on disk, sorted without regard to case.
  static QStringList names();
  static bool exists(const QString &name);
  // Whether name can name a preset file: a plain file name, no folder part.
  static bool isValidName(const QString &name);

  // Writes (or replaces) the preset from op's current format and settings.
  // The former file stays whole when writing fails; false with *error set.
  static bool save(const QString &name, const TOutputProperties &op, QString *error);
  // Puts the preset's format and settings into op; false with *error set
  // (op untouched) when the preset is missing or cannot be read.
  static bool apply(const QString &name, TOutputProperties &op, QString *error);
  static bool remove(const QString &name, QString *error);
};

// path with its format changed to ext, keeping folder and name; a path
// without a name ("+outputs/.png") keeps having none.
TFilePath outputPathWithFormat(const TFilePath &path, const std::string &ext);
// path with its name changed, keeping folder and format; an empty name
// leaves the name to the scene.
TFilePath outputPathWithName(const TFilePath &path, const std::wstring &name);
// path moved into folder, keeping name and format.
TFilePath outputPathWithFolder(const TFilePath &path, const TFilePath &folder);
// The folder part of an output path; empty for a bare file name.
TFilePath outputPathFolder(const TFilePath &path);
// The format of an output path, lower case, even of one without a name
// (".png").
std::string outputPathFormat(const TFilePath &path);
// The name part of an output path, without frame number or format.
std::wstring outputPathName(const TFilePath &path);
