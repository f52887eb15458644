#pragma once

#include <QList>
#include <QString>

// The documents the user worked with lately, newest first: scenes (with the
// name of each scene's project), levels, images opened in flipbooks and
// project folders. Kept in the user's "RecentFiles.ini" and rewritten after
// every change; the four "recent" submenus of the menu bar show the lists.
class RecentFiles {
public:
  enum FileType { Scene = 0, Level = 1, Flip = 2, Project = 3, None = 4 };

  static RecentFiles *instance();

  // Appends what the file holds to the lists, then refreshes the submenus.
  void loadRecentFiles();
  void saveRecentFiles();

  // Puts path first in its list; a list that then holds more than 10
  // entries loses its eleventh. projectName goes beside a scene only.
  void addFilePath(const QString &path, FileType fileType, const QString &projectName = QString());

  // While one lives, added paths are written and shown once, when the last
  // hold ends: a load of many levels rewrites the file once, not per level.
  class SaveHold {
  public:
    SaveHold();
    ~SaveHold();
    SaveHold(const SaveHold &)            = delete;
    SaveHold &operator=(const SaveHold &) = delete;
  };
  // Moves an entry within its list (a scene takes its project name along)
  // and saves; indices outside the list change nothing.
  void moveFilePath(int fromIndex, int toIndex, FileType fileType);
  // Removes an entry (a scene takes its project name along) and saves; an
  // index outside the list changes nothing.
  void removeFilePath(int index, FileType fileType);

  // Empty for an index outside the list.
  QString getFilePath(int index, FileType fileType) const;
  // "-" when the scene's project is not known.
  QString getFileProject(int index) const;
  QString getFileProject(const QString &fileName) const;

  // The entries as shown: "<position>. <path>", the bare path for projects.
  QList<QString> getFilesNameList(FileType fileType) const;
  void refreshRecentFilesMenu(FileType fileType);

  // Empties the list (scenes with their project names), refreshes its
  // submenu and saves.
  void clearRecentFilesList(FileType fileType);
  // Empties every list but the projects; refreshes nothing.
  void clearAllRecentFilesList(bool saveNow = true);
  // Rewrites the scene, level and flipbook entries that contain oldPath;
  // neither saves nor refreshes.
  void updateStuffPath(const QString &oldPath, const QString &newPath);

private:
  RecentFiles()                               = default;
  ~RecentFiles()                              = default;
  RecentFiles(const RecentFiles &)            = delete;
  RecentFiles &operator=(const RecentFiles &) = delete;

  QList<QString> *list(FileType fileType);
  const QList<QString> *list(FileType fileType) const;
  QString settingsPath() const;

  QList<QString> m_recentScenes;
  QList<QString> m_recentSceneProjects;
  QList<QString> m_recentLevels;
  QList<QString> m_recentFlipbookImages;
  QList<QString> m_recentProjects;

  int m_saveHolds = 0;
  // The lists changed while held, by FileType.
  bool m_pending[None] = {};
};
