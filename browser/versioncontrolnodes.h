#pragma once

// Folder-tree nodes of Subversion working copies. Besides being folders they
// keep what the last status queries said about their entries, whether the
// folder itself is versioned and in sync, and which entries the repository
// has that the disk lacks. They never run a command themselves: the folder
// tree runs the client and feeds its answers in.

#include "filebrowsermodel.h"
#include "versioncontrolxmlreader.h"

#include <QList>
#include <QHash>
#include <QMap>
#include <QPixmap>
#include <QRegExp>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

class RkDirVersionControlNode : public RkDirModelFileFolderNode {
public:
  RkDirVersionControlNode(RkDirModelNode *parent, std::wstring name, const TFilePath &path);

  QPixmap getPixmap(bool isOpen) const override;
  // The parent's root; null for a node without a parent.
  RkDirVersionControlRootNode *getVersionControlRootNode() override;
  // The sub-folders on disk, then the folders only the repository has.
  void getChildrenNames(std::vector<std::wstring> &names) const override;
  // A project node for a project folder, else a version-control folder node.
  RkDirModelNode *makeChild(std::wstring name) override;

  // A versioned folder keeps its name: renaming is allowed only when not.
  void setIsUnderVersionControl(bool value);
  bool isUnderVersionControl() const { return m_isUnderVersionControl; }
  void setIsSynched(bool value) { m_isSynched = value; }
  bool isSynched() const { return m_isSynched; }
  void setIsUnversioned(bool value) { m_isUnversioned = value; }
  bool isUnversioned() const { return m_isUnversioned; }

  // Stores the record under fileName, replacing an earlier one.
  void insertVersionControlStatus(const QString &fileName, SVNStatus status);
  // The stored record, or an empty one (empty m_path) when there is none.
  SVNStatus getVersionControlStatus(const QString &fileName) const;
  // Stores one status answer and updates the sync flags of this node and of
  // the child nodes it names. Gives the entries ("wbn", "pli" files) whose
  // frame-range locks are to be read next.
  QStringList refreshVersionControl(const QList<SVNStatus> &status);

  // The files the repository has and the disk lacks, full paths; the missing
  // frames of a sequence give the sequence's level name once.
  QList<TFilePath> getMissingFiles() const;
  // The missing entries whose names match filter, as the status wrote them
  // (relative), one per frame file.
  QStringList getMissingFiles(const QRegExp &filter) const;
  // The folders the repository has and the disk lacks, full paths.
  QList<TFilePath> getMissingFolders() const;

  // The records, keyed as the status wrote the entries' paths.
  const QMap<QString, SVNStatus> &getStatusMap() const { return m_statusMap; }

  // What the browser works out once per status answer: the status of each
  // numbered sequence shown in this folder, and the folder's file names
  // those are judged from (on disk, then those only the repository has).
  // Every stored record clears both.
  bool getSequenceStatus(const QString &levelName, int &status) const;
  void setSequenceStatus(const QString &levelName, int status);
  const QStringList &getFolderFileNames();

protected:
  bool m_isSynched             = false;
  bool m_isUnversioned         = false;
  bool m_isUnderVersionControl = false;
  QMap<QString, SVNStatus> m_statusMap;

private:
  void forgetSequenceStatuses();
  QHash<QString, int> m_sequenceStatus;
  QStringList m_folderFileNames;
  bool m_folderFileNamesRead = false;
};

// The top entry of one configured working copy, with the repository's
// address and the credentials handed to the client before each command.
class RkDirVersionControlRootNode : public RkDirVersionControlNode {
public:
  RkDirVersionControlRootNode(RkDirModelNode *parent, std::wstring name, const TFilePath &path);

  QPixmap getPixmap(bool isOpen) const override { return m_pixmap; }
  void refreshChildren() override;
  RkDirVersionControlRootNode *getVersionControlRootNode() override { return this; }

  void setPixmap(const QPixmap &pixmap) { m_pixmap = pixmap; }
  void setLocalPath(const std::wstring &path) { m_localPath = path; }
  std::wstring getLocalPath() const { return m_localPath; }
  void setRepositoryPath(const std::wstring &path) { m_repositoryPath = path; }
  std::wstring getRepositoryPath() const { return m_repositoryPath; }
  void setUserName(const std::wstring &userName) { m_userName = userName; }
  std::wstring getUserName() const { return m_userName; }
  // Held in memory only; never shown or written.
  void setPassword(const std::wstring &password) { m_password = password; }
  std::wstring getPassword() const { return m_password; }

protected:
  QPixmap m_pixmap;
  std::wstring m_repositoryPath;
  std::wstring m_localPath;
  std::wstring m_userName;
  std::wstring m_password;
};

// A project folder inside a working copy: the project behaviour of the plain
// project node (current-project marker, make current, project-folder marks,
// folder aliases) on a version-control folder.
class RkDirVersionControlProjectNode : public RkDirVersionControlNode {
public:
  RkDirVersionControlProjectNode(RkDirModelNode *parent, std::wstring name, const TFilePath &path);

  QPixmap getPixmap(bool isOpen) const override;
  void refreshChildren() override;
  // The version-control listing, then "+name" for each constant project
  // folder placed at an absolute path.
  void getChildrenNames(std::vector<std::wstring> &names) const override;
  // A "+name" alias becomes a node of the project folder it names.
  RkDirModelNode *makeChild(std::wstring name) override;

  TFilePath getProjectPath() const;
  bool isCurrent() const;
  // Asks to save the scene, then switches project and starts a new scene.
  void makeCurrent();
};
