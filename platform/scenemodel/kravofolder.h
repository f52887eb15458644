#pragma once

// The standard folders of the program, derived from the environment's system
// folders. Templates and other shipped files are read from the stuff folder;
// what the user changes lives in the profile folders. A folder whose base is
// undefined is the empty path, never a path relative to the working folder.

#include "tfilepath.h"

#include <QString>

class KravoFolder {
public:
  KravoFolder() = delete;

  static TFilePath getLibraryFolder();
  static TFilePath getCacheRootFolder();
  static TFilePath getStudioPaletteFolder();
  static TFilePath getFxPresetFolder();
  static TFilePath getPluginsFolder();

  // The profiles folder, holding every user's profile folder.
  static TFilePath getProfileFolder();
  static TFilePath getCrashReportFolder();

  // The current user's profile folder (where "env.ini" lives) and the shared
  // template of its module files.
  static TFilePath getMyModuleDir();
  static TFilePath getTemplateModuleDir();
  // The user's file of that name when it exists, else the template's when
  // that exists, else the user's (where it is to be written). Empty for a
  // name that is absolute or climbs out of the folder.
  static TFilePath getModuleFile(const QString &name);
  static TFilePath getModuleFile(const TFilePath &name);

  // The rooms of the current room choice: the user's and the shipped ones.
  static TFilePath getMyRoomsDir();
  static TFilePath getTemplateRoomsDir();
  // Resolved as getModuleFile, between the two rooms folders.
  static TFilePath getRoomsFile(const QString &name);
  static TFilePath getRoomsFile(const TFilePath &name);

  static TFilePath getMyFavoritesFolder();
  static TFilePath getMyPalettesDir();

  // The camera preset lists: the user's and the shared one it starts from.
  static TFilePath getMyReslistPath(bool forCleanup);
  static TFilePath getReslistPath(bool forCleanup);
};
