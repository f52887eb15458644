#pragma once

// The one door to Subversion: the configured repositories, the client's
// folder, the credentials of the next command, the checks of the setup and
// the opening of the version-control dialogs.

#include "versioncontrolxmlreader.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class KravoScene;
class QDialog;
class QWidget;

class VersionControl final : public QObject {
  Q_OBJECT

  QString m_userName;
  QString m_password;
  QList<SVNRepository> m_repositories;
  QString m_executablePath;
  mutable QMutex m_mutex;  // the members above: runners read them on their threads

  VersionControl();

public:
  // What the front end needs from outside: the credentials of each configured
  // repository by its position in the file, the application's current scene
  // and the builder of the dialogs. Installed once at start-up.
  using CredentialQuery = std::function<QByteArray(int repositoryIndex)>;
  using SceneGetter     = std::function<KravoScene *()>;
  // Builds the named dialog (its class name) with parent, workingDir and the
  // further arguments in their order; null when it cannot. The dialog
  // deletes itself when closed.
  using DialogFactory = std::function<QDialog *(const QString &className, QWidget *parent,
                                                const QString &workingDir,
                                                const QVariantList &args)>;

  static void setPermissionQueries(CredentialQuery userName, CredentialQuery password);
  static void setCurrentSceneGetter(SceneGetter getter);
  static void setDialogFactory(DialogFactory factory);
  // Re-lists a folder in the file browser and clears its file selection;
  // installed by the browser.
  using FolderRefresher = std::function<void(const QString &folder)>;
  static void setFolderRefresher(FolderRefresher refresher);
  static void refreshFolder(const QString &folder);

  static VersionControl *instance();

  void init();
  // Start-up: with Subversion enabled in the preferences, reads the settings
  // (init), learns the user of each repository (subversionUserOf) when no
  // permission queries were installed, and makes each configured working
  // copy's folder, created when missing, a root of projects. Throws
  // TException when a folder cannot be made.
  void initAtStartUp();
  bool testSetup();

  static bool isFolderUnderVersionControl(const QString &folderPath);

  void setUserName(const QString &userName);
  QString getUserName() const;
  void setPassword(const QString &password);
  QString getPassword() const;
  QList<SVNRepository> getRepositories() const;
  QString getExecutablePath() const;
  // For tests and for the setup of the application: replaces what init read.
  void setRepositories(const QList<SVNRepository> &repositories);
  void setExecutablePath(const QString &path);

  // The credentials that may go with a command run in workingDir: the current
  // ones when they are those of the repository that holds the folder, or,
  // outside every repository, when they are no repository's; else none
  // (false).
  bool getCredentialsFor(const QString &workingDir, QString &userName, QString &password) const;
  // Sets the current credentials from the first repository, in file order,
  // whose local folder holds the path (compared folder by folder).
  void setCredentialsFromPath(const QString &currentPath);
  // The first configured repository whose local folder holds the path; -1 for none.
  int repositoryIndexOf(const QString &path) const;

  // A folder only this user can read, made once per run and removed at exit:
  // the place for target lists and exported revisions.
  static QString temporaryFolder();

  QStringList getSceneContents(const QString &wokingDir, const QString &sceneFileName);
  QStringList getCurrentSceneContents() const;

  // The frame files of a sequence in folder ("<level>.<number>.<type>" and
  // "<level>_<number>.<type>", as the level is read), by frame number.
  static QStringList frameFiles(const QString &folder, const QString &levelName,
                                const QString &type);
  // The same, picked from the file names of one folder read before.
  static QStringList frameFiles(const QStringList &fileNames, const QString &levelName,
                                const QString &type);

  void commit(QWidget *parent, const QString &workingDir, const QStringList &filesToCommit,
              bool folderOnly, int sceneIconAdded);
  void revert(QWidget *parent, const QString &workingDir, const QStringList &files,
              bool folderOnly, int sceneIconAdded);
  void update(QWidget *parent, const QString &workingDir, const QStringList &filesToUpdate,
              int sceneIconsCounts, bool folderOnly, bool updateToRevision, bool nonRecursive);
  void updateAndLock(QWidget *parent, const QString &workingDir, const QStringList &files,
                     int workingRevision, int sceneIconAdded);
  void lock(QWidget *parent, const QString &workingDir, const QStringList &filesToLock,
            int sceneIconAdded);
  void unlock(QWidget *parent, const QString &workingDir, const QStringList &filesToUnlock,
              int sceneIconAdded);
  void lockFrameRange(QWidget *parent, const QString &workingDir, const QString &file,
                      int frameCount);
  void lockFrameRange(QWidget *parent, const QString &workingDir, const QStringList &files);
  void unlockFrameRange(QWidget *parent, const QString &workingDir, const QString &file);
  void unlockFrameRange(QWidget *parent, const QString &workingDir, const QStringList &files);
  void showFrameRangeLockInfo(QWidget *parent, const QString &workingDir, const QString &file);
  void showFrameRangeLockInfo(QWidget *parent, const QString &workingDir,
                              const QStringList &files);
  void commitFrameRange(QWidget *parent, const QString &workingDir, const QString &file);
  void revertFrameRange(QWidget *parent, const QString &workingDir, const QString &file,
                        const QString &tempFileName);
  void deleteFiles(QWidget *parent, const QString &workingDir, const QStringList &filesToDelete,
                   int sceneIconAdded);
  void deleteFolder(QWidget *parent, const QString &workingDir, const QString &folderName);
  void cleanupFolder(QWidget *parent, const QString &workingDir);
  void purgeFolder(QWidget *parent, const QString &workingDir);

  // Files changed in the working copy by a command that then failed: the
  // browser refreshes them without a success being reported.
  void notifyFilesChanged(const QStringList &files) { emit filesChanged(files); }

signals:
  void commandDone(const QStringList &files);
  void filesChanged(const QStringList &files);

private:
  void openDialog(const QString &className, QWidget *parent, const QString &workingDir,
                  const QVariantList &args, bool bindDone);
};

// The Subversion user of a repository: the one its settings name, else the
// one whose credentials the client keeps for the repository's server (an
// svn:// or http(s):// one; of several, the one of the repository's realm),
// else, for a repository reached through the file system, the login name.
// Empty when none is known. The client is clientFolder's "svn" (or the one
// on the path), run in the working copy with argument lists.
QString subversionUserOf(const SVNRepository &repository, const QString &clientFolder);

// The credentials of the repository that holds the path become the current
// ones; a path in no repository leaves them as they are.
void setVersionControlCredentials(QString currentPath);
