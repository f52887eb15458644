#include "versioncontrol.h"

#include "dialogs.h"
#include "kravoscene.h"
#include "preferences.h"
#include "tenv.h"
#include "texception.h"
#include "tfilepath.h"
#include "tlevelset.h"
#include "tproject.h"
#include "tsystem.h"
#include "txshsimplelevel.h"
#include "versioncontrolthread.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <QXmlStreamReader>

#include <algorithm>
#include <vector>

#include <pwd.h>
#include <unistd.h>
#include <memory>

namespace {

VersionControl::CredentialQuery &userNameQuery() {
  static VersionControl::CredentialQuery query;
  return query;
}

VersionControl::CredentialQuery &passwordQuery() {
  static VersionControl::CredentialQuery query;
  return query;
}

VersionControl::SceneGetter &sceneGetter() {
  static VersionControl::SceneGetter getter;
  return getter;
}

VersionControl::DialogFactory &dialogFactory() {
  static VersionControl::DialogFactory factory;
  return factory;
}

VersionControl::FolderRefresher &folderRefresher() {
  static VersionControl::FolderRefresher refresher;
  return refresher;
}

QString upToZero(const QByteArray &bytes) {
  const int zero = bytes.indexOf('\0');
  return QString::fromUtf8(zero < 0 ? bytes : bytes.left(zero));
}

QString absoluteClean(const QString &path) {
  if (path.isEmpty()) return QString();
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Whether path lies in folder, compared whole folder names at a time: "/w/A"
// holds "/w/A/x" but not "/w/AB".
bool holds(const QString &folder, const QString &path) {
  const QString root = absoluteClean(folder);
  const QString p    = absoluteClean(path);
  if (root.isEmpty() || p.isEmpty()) return false;
  if (p == root) return true;
  return p.startsWith(root.endsWith('/') ? root : root + '/');
}

// Reads "versioncontrol.xml"; false when it does not exist or cannot be opened.
bool readConfiguration(QList<SVNRepository> &repositories, QString &svnPath) {
  const QString fileName = (TEnv::getConfigDir() + "versioncontrol.xml").getQString();
  QFile file(fileName);
  if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  SVNConfigReader reader(upToZero(file.readAll()));
  repositories = reader.getRepositories();
  for (int i = 0; i < repositories.size(); ++i) {
    if (userNameQuery()) repositories[i].m_username = QString::fromUtf8(userNameQuery()(i));
    if (passwordQuery()) repositories[i].m_password = QString::fromUtf8(passwordQuery()(i));
  }
  svnPath = reader.getSVNPath();
  return true;
}

// The standard output of the client run in folder (when it is one) with
// args (an argument list, no shell); empty when it does not run or fails.
// The prompt-free option goes with the command's own options, before a "--".
QString clientOutput(const QString &clientFolder, const QString &folder, const QStringList &args) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("en_EN"));
  process.setProcessEnvironment(env);
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) process.setWorkingDirectory(folder);
  const QString program = clientFolder.isEmpty() ? QStringLiteral("svn") : clientFolder + "/svn";
  process.start(program,
                VersionControlThread::completeArguments(args, QString(), QString(), false));
  if (!process.waitForStarted(30000) || !process.waitForFinished(30000) ||
      process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return QString();
  return upToZero(process.readAllStandardOutput());
}

// The login name, which the client writes as the author of what is done in
// a repository it reaches through the file system.
QString loginName() {
  if (const passwd *entry = getpwuid(geteuid())) return QString::fromLocal8Bit(entry->pw_name);
  return qEnvironmentVariable("USER");
}

// The root address and id of the repository a working copy belongs to, read
// from the working copy itself (no server is asked).
void readRepositoryOf(const QString &clientFolder, const QString &workingCopy, QString &root,
                      QString &uuid) {
  const QString xml =
      clientOutput(clientFolder, workingCopy,
                   {"info", "--xml", "--", VersionControlThread::pathArgument(workingCopy)});
  QXmlStreamReader reader(xml);
  while (!reader.atEnd()) {
    reader.readNext();
    if (!reader.isStartElement()) continue;
    if (reader.name() == QLatin1String("root") && root.isEmpty())
      root = reader.readElementText().trimmed();
    else if (reader.name() == QLatin1String("uuid") && uuid.isEmpty())
      uuid = reader.readElementText().trimmed();
  }
}

// How the client's realms of the server at url begin: "<svn://host:3690>";
// empty for a server the client keeps no credentials for.
QString realmPrefixOf(const QUrl &url) {
  const QString scheme = url.scheme().toLower();
  int port             = url.port();
  if (port < 0) {
    if (scheme == QLatin1String("svn")) port = 3690;
    else if (scheme == QLatin1String("http")) port = 80;
    else if (scheme == QLatin1String("https")) port = 443;
  }
  QString host = url.host().toLower();
  if (port < 0 || host.isEmpty()) return QString();
  if (host.contains(':')) host = '[' + host + ']';
  return '<' + scheme + "://" + host + ':' + QString::number(port) + '>';
}

struct KeptCredential {
  QString kind, realm, userName;
};

// The credentials the client keeps ("svn auth" lists them without their
// passwords), in the order it lists them.
QList<KeptCredential> keptCredentials(const QString &clientFolder, const QString &folder) {
  QList<KeptCredential> result;
  for (const QString &line : clientOutput(clientFolder, folder, {"auth"}).split('\n')) {
    const QString text = line.trimmed();
    auto value         = [&text](const char *label) {
      return text.mid(int(qstrlen(label))).trimmed();
    };
    if (text.startsWith(QLatin1String("Credential kind:")))
      result.append({value("Credential kind:"), QString(), QString()});
    else if (result.isEmpty())
      continue;
    else if (text.startsWith(QLatin1String("Authentication realm:")))
      result.last().realm = value("Authentication realm:");
    else if (text.startsWith(QLatin1String("Username:")))
      result.last().userName = value("Username:");
  }
  return result;
}

}  // namespace

// The Subversion user of a repository: the one its settings name
// ("username" in its entry of "versioncontrol.xml"), else the one whose
// credentials the client keeps for the repository's server ("svn auth"; of
// several, the one of the repository's own realm), else, for a repository
// reached through the file system, the login name. Empty when none is known.
QString subversionUserOf(const SVNRepository &repository, const QString &clientFolder) {
  if (!repository.m_username.isEmpty()) return repository.m_username;
  const QString folder = repository.m_localPath;
  QString root, uuid;
  if (!folder.isEmpty() && QFileInfo(folder).isDir())
    readRepositoryOf(clientFolder, folder, root, uuid);
  if (root.isEmpty()) root = repository.m_repoPath;
  const QUrl url(root);
  if (url.scheme() == QLatin1String("file")) return loginName();

  const QString prefix = realmPrefixOf(url);
  if (prefix.isEmpty()) return QString();
  QString sameServer;
  for (const KeptCredential &kept : keptCredentials(clientFolder, folder)) {
    if (kept.userName.isEmpty() || !kept.realm.startsWith(prefix, Qt::CaseInsensitive)) continue;
    if (kept.kind != QLatin1String("svn.simple") && kept.kind != QLatin1String("svn.username"))
      continue;
    // A server without a realm of its own names it by the repository's id.
    if (!uuid.isEmpty() && kept.realm.mid(prefix.size()).trimmed() == uuid) return kept.userName;
    if (sameServer.isEmpty()) sameServer = kept.userName;
  }
  return sameServer;
}

namespace {

void appendLevelContents(const KravoScene &scene, TXshLevel *level, bool expandSequences,
                         QStringList &contents) {
  TXshSimpleLevel *sl = level ? level->getSimpleLevel() : nullptr;
  if (!sl) return;
  const TFilePath path = scene.decodeFilePath(sl->getPath());
  if (!expandSequences || path.getDots() != "..")
    contents.append(path.getQString());
  else {
    const QString folder = path.getParentDir().getQString();
    for (const QString &name :
         VersionControl::frameFiles(folder, QString::fromStdString(path.getName()),
                                    QString::fromStdString(path.getType())))
      contents.append(QDir(folder).filePath(name));
  }
  TFilePathSet files;
  TXshSimpleLevel::getFiles(path, files);
  for (const TFilePath &file : files) contents.append(scene.decodeFilePath(file).getQString());
}

}  // namespace

VersionControl::VersionControl() {
  // Made on whichever thread asks first; it belongs with the application.
  if (QCoreApplication *app = QCoreApplication::instance()) moveToThread(app->thread());
}

void VersionControl::setPermissionQueries(CredentialQuery userName, CredentialQuery password) {
  userNameQuery() = std::move(userName);
  passwordQuery() = std::move(password);
}

void VersionControl::setCurrentSceneGetter(SceneGetter getter) {
  sceneGetter() = std::move(getter);
}

void VersionControl::setDialogFactory(DialogFactory factory) {
  dialogFactory() = std::move(factory);
}

void VersionControl::setFolderRefresher(FolderRefresher refresher) {
  folderRefresher() = std::move(refresher);
}

void VersionControl::refreshFolder(const QString &folder) {
  if (folderRefresher()) folderRefresher()(folder);
}

VersionControl *VersionControl::instance() {
  static VersionControl theInstance;
  return &theInstance;
}

void VersionControl::init() {
  QList<SVNRepository> repositories;
  QString svnPath;
  if (!readConfiguration(repositories, svnPath)) return;
  QMutexLocker locker(&m_mutex);
  m_repositories   = repositories;
  m_executablePath = svnPath;
}

void VersionControl::initAtStartUp() {
  if (!Preferences::instance()->getBoolValue(SVNEnabled)) return;
  init();
  if (!userNameQuery()) {
    // Nothing else told the user of each repository: it is learned from the
    // settings and the working copies, once, before the program uses it.
    const QList<SVNRepository> repositories = getRepositories();
    const QString client                    = getExecutablePath();
    std::vector<QByteArray> names;
    for (const SVNRepository &repository : repositories)
      names.push_back(subversionUserOf(repository, client).toUtf8());
    setPermissionQueries(
        [names](int i) { return i >= 0 && i < int(names.size()) ? names[size_t(i)] : QByteArray(); },
        [](int) { return QByteArray(); });
    init();
  }
  for (const SVNRepository &repository : getRepositories()) {
    if (repository.m_localPath.isEmpty()) continue;
    const TFilePath folder(repository.m_localPath);
    if (!QFileInfo(folder.getQString()).isDir()) TSystem::mkDir(folder);
    TProjectManager::instance()->addSVNProjectsRoot(folder);
  }
}

bool VersionControl::testSetup() {
  QList<SVNRepository> repositories;
  QString svnPath;
  if (!readConfiguration(repositories, svnPath) || repositories.isEmpty()) {
    RkGui::error(
        tr("The version control configuration file is empty or wrongly defined.\nPlease refer "
           "to the user guide for details."));
    return false;
  }
  if (!svnPath.isEmpty()) {
    if (!QFileInfo::exists(svnPath + "/svn")) {
      RkGui::error(
          tr("The version control client application specified on the configuration file "
             "cannot be found.\nPlease refer to the user guide for details."));
      return false;
    }
    return true;
  }

  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("en_EN"));
  process.setProcessEnvironment(env);
  process.start(QStringLiteral("svn"), QStringList() << QStringLiteral("--version"));
  if (!process.waitForStarted(30000) || !process.waitForFinished(30000)) {
    RkGui::error(
        tr("The version control client application is not installed on your computer.\n"
           "Subversion 1.5 or later is required.\nPlease refer to the user guide for details."));
    return false;
  }
  const QString output    = upToZero(process.readAllStandardOutput());
  const QString firstLine = output.section(QLatin1Char('\n'), 0, 0);
  const QStringList words = firstLine.split(QLatin1Char(' '));
  bool tooOld             = words.size() < 3;
  if (!tooOld) {
    const QStringList numbers = words[2].split(QLatin1Char('.'));
    const int major           = numbers[0].toInt();
    // A version without its second number is taken as too old.
    const int minor = numbers.size() > 1 ? numbers[1].toInt() : 0;
    tooOld          = major == 1 && minor <= 4;
  }
  if (tooOld)
    RkGui::warning(
        tr("The version control client application installed on your computer needs to be "
           "updated, otherwise some features may not be available.\nSubversion 1.5 or later is "
           "required.\nPlease refer to the user guide for details."));
  return true;
}

bool VersionControl::isFolderUnderVersionControl(const QString &folderPath) {
  QDir dir(folderPath);
  for (;;) {
    const QStringList entries =
        dir.entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (entries.contains(QStringLiteral(".svn"), Qt::CaseSensitive)) return true;
    if (!dir.cdUp()) return false;
  }
}

void VersionControl::setUserName(const QString &userName) {
  QMutexLocker locker(&m_mutex);
  m_userName = userName;
}

QString VersionControl::getUserName() const {
  QMutexLocker locker(&m_mutex);
  return m_userName;
}

void VersionControl::setPassword(const QString &password) {
  QMutexLocker locker(&m_mutex);
  m_password = password;
}

QString VersionControl::getPassword() const {
  QMutexLocker locker(&m_mutex);
  return m_password;
}

QList<SVNRepository> VersionControl::getRepositories() const {
  QMutexLocker locker(&m_mutex);
  return m_repositories;
}

QString VersionControl::getExecutablePath() const {
  QMutexLocker locker(&m_mutex);
  return m_executablePath;
}

void VersionControl::setRepositories(const QList<SVNRepository> &repositories) {
  QMutexLocker locker(&m_mutex);
  m_repositories = repositories;
}

void VersionControl::setExecutablePath(const QString &path) {
  QMutexLocker locker(&m_mutex);
  m_executablePath = path;
}

int VersionControl::repositoryIndexOf(const QString &path) const {
  const QList<SVNRepository> repositories = getRepositories();
  for (int i = 0; i < repositories.size(); ++i)
    if (holds(repositories[i].m_localPath, path)) return i;
  return -1;
}

bool VersionControl::getCredentialsFor(const QString &workingDir, QString &userName,
                                       QString &password) const {
  QMutexLocker locker(&m_mutex);
  userName.clear();
  password.clear();
  if (m_userName.isEmpty() && m_password.isEmpty()) return false;
  const QString folder = workingDir.isEmpty() ? QDir::currentPath() : workingDir;
  const SVNRepository *owner = nullptr;
  for (const SVNRepository &repo : m_repositories)
    if (holds(repo.m_localPath, folder)) {
      owner = &repo;
      break;
    }
  bool allowed;
  if (owner)
    allowed = owner->m_username == m_userName && owner->m_password == m_password;
  else
    // Outside every repository only credentials that are no repository's go.
    allowed = std::none_of(m_repositories.begin(), m_repositories.end(),
                           [this](const SVNRepository &repo) {
                             return !repo.m_password.isEmpty() && repo.m_password == m_password;
                           });
  if (!allowed) return false;
  userName = m_userName;
  password = m_password;
  return true;
}

void VersionControl::setCredentialsFromPath(const QString &currentPath) {
  QMutexLocker locker(&m_mutex);
  for (const SVNRepository &repo : m_repositories)
    if (holds(repo.m_localPath, currentPath)) {
      m_userName = repo.m_username;
      m_password = repo.m_password;
      return;
    }
}

void setVersionControlCredentials(QString currentPath) {
  VersionControl::instance()->setCredentialsFromPath(currentPath);
}

QString VersionControl::temporaryFolder() {
  static QTemporaryDir folder(QDir::tempPath() + "/quilbo-svn-XXXXXX");
  return folder.isValid() ? folder.path() : QString();
}

namespace {

// The frame files of a level by the rule the level itself is read with
// ("walk.0001.png" and "walk_0001.png" alike), by frame.
QStringList frameFileNames(const std::vector<std::pair<TFrameId, TFilePath>> &frames) {
  std::vector<std::pair<TFrameId, TFilePath>> sorted = frames;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto &a, const auto &b) { return a.first < b.first; });
  QStringList result;
  for (const auto &frame : sorted) result.append(frame.second.withoutParentDir().getQString());
  return result;
}

TFilePath levelNamed(const QString &levelName, const QString &type) {
  const QString undotted = type.startsWith('.') ? type.mid(1) : type;
  return TFilePath(levelName + ".." + undotted);
}

}  // namespace

QStringList VersionControl::frameFiles(const QString &folder, const QString &levelName,
                                       const QString &type) {
  if (levelName.isEmpty() || type.isEmpty()) return QStringList();
  return frameFileNames(
      TSystem::readLevelFrames(TFilePath(folder) + levelNamed(levelName, type)));
}

QStringList VersionControl::frameFiles(const QStringList &names, const QString &levelName,
                                       const QString &type) {
  if (levelName.isEmpty() || type.isEmpty()) return QStringList();
  return frameFileNames(TSystem::readLevelFrames(levelNamed(levelName, type), names));
}

QStringList VersionControl::getSceneContents(const QString &wokingDir,
                                             const QString &sceneFileName) {
  QStringList contents;
  const QString scenePath = QDir(wokingDir).filePath(sceneFileName);
  if (!QFileInfo(scenePath).isFile()) return contents;
  KravoScene scene;
  try {
    scene.load(TFilePath(scenePath), false);
  } catch (...) {
    // What was read before the fault is listed.
  }
  TLevelSet *cast = scene.getLevelSet();
  for (int i = 0; cast && i < cast->getLevelCount(); ++i)
    appendLevelContents(scene, cast->getLevel(i), true, contents);
  // A level's own file is also among its files; each file goes once.
  contents.removeDuplicates();
  return contents;
}

QStringList VersionControl::getCurrentSceneContents() const {
  QStringList contents;
  KravoScene *scene = sceneGetter() ? sceneGetter()() : nullptr;
  if (!scene) return contents;
  TLevelSet *cast = scene->getLevelSet();
  for (int i = 0; cast && i < cast->getLevelCount(); ++i)
    appendLevelContents(*scene, cast->getLevel(i), false, contents);
  contents.removeDuplicates();
  return contents;
}

void VersionControl::openDialog(const QString &className, QWidget *parent,
                                const QString &workingDir, const QVariantList &args,
                                bool bindDone) {
  if (!dialogFactory()) {
    qWarning("No version-control dialogs are installed: %s not opened", qPrintable(className));
    return;
  }
  // The dialog names the user of the working copy it works in (comments,
  // claims, whose locks are whose).
  if (!workingDir.isEmpty()) setCredentialsFromPath(workingDir);
  QDialog *dialog = dialogFactory()(className, parent, workingDir, args);
  if (!dialog) return;
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  if (bindDone) connect(dialog, SIGNAL(done(const QStringList &)), this,
                        SIGNAL(commandDone(const QStringList &)));
  dialog->setModal(false);
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

void VersionControl::commit(QWidget *parent, const QString &workingDir,
                            const QStringList &filesToCommit, bool folderOnly,
                            int sceneIconAdded) {
  openDialog("SVNCommitDialog", parent, workingDir,
             {filesToCommit, folderOnly, sceneIconAdded}, true);
}

void VersionControl::revert(QWidget *parent, const QString &workingDir, const QStringList &files,
                            bool folderOnly, int sceneIconAdded) {
  openDialog("SVNRevertDialog", parent, workingDir, {files, folderOnly, sceneIconAdded}, true);
}

void VersionControl::update(QWidget *parent, const QString &workingDir,
                            const QStringList &filesToUpdate, int sceneIconsCounts,
                            bool folderOnly, bool updateToRevision, bool nonRecursive) {
  openDialog("SVNUpdateDialog", parent, workingDir,
             {filesToUpdate, sceneIconsCounts, folderOnly, updateToRevision, nonRecursive}, true);
}

void VersionControl::updateAndLock(QWidget *parent, const QString &workingDir,
                                   const QStringList &files, int workingRevision,
                                   int sceneIconAdded) {
  openDialog("SVNUpdateAndLockDialog", parent, workingDir,
             {files, workingRevision, sceneIconAdded}, true);
}

void VersionControl::lock(QWidget *parent, const QString &workingDir,
                          const QStringList &filesToLock, int sceneIconAdded) {
  openDialog("SVNLockDialog", parent, workingDir, {filesToLock, true, sceneIconAdded}, true);
}

void VersionControl::unlock(QWidget *parent, const QString &workingDir,
                            const QStringList &filesToUnlock, int sceneIconAdded) {
  openDialog("SVNLockDialog", parent, workingDir, {filesToUnlock, false, sceneIconAdded}, true);
}

void VersionControl::lockFrameRange(QWidget *parent, const QString &workingDir,
                                    const QString &file, int frameCount) {
  openDialog("SVNLockFrameRangeDialog", parent, workingDir, {file, frameCount}, true);
}

void VersionControl::lockFrameRange(QWidget *parent, const QString &workingDir,
                                    const QStringList &files) {
  openDialog("SVNLockMultiFrameRangeDialog", parent, workingDir, {files}, true);
}

void VersionControl::unlockFrameRange(QWidget *parent, const QString &workingDir,
                                      const QString &file) {
  openDialog("SVNUnlockFrameRangeDialog", parent, workingDir, {file}, true);
}

void VersionControl::unlockFrameRange(QWidget *parent, const QString &workingDir,
                                      const QStringList &files) {
  openDialog("SVNUnlockMultiFrameRangeDialog", parent, workingDir, {files}, true);
}

void VersionControl::showFrameRangeLockInfo(QWidget *parent, const QString &workingDir,
                                            const QString &file) {
  openDialog("SVNFrameRangeLockInfoDialog", parent, workingDir, {file}, false);
}

void VersionControl::showFrameRangeLockInfo(QWidget *parent, const QString &workingDir,
                                            const QStringList &files) {
  openDialog("SVNMultiFrameRangeLockInfoDialog", parent, workingDir, {files}, false);
}

void VersionControl::commitFrameRange(QWidget *parent, const QString &workingDir,
                                      const QString &file) {
  openDialog("SVNCommitFrameRangeDialog", parent, workingDir, {file}, true);
}

void VersionControl::revertFrameRange(QWidget *parent, const QString &workingDir,
                                      const QString &file, const QString &tempFileName) {
  openDialog("SVNRevertFrameRangeDialog", parent, workingDir, {file, tempFileName}, true);
}

void VersionControl::deleteFiles(QWidget *parent, const QString &workingDir,
                                 const QStringList &filesToDelete, int sceneIconAdded) {
  openDialog("SVNDeleteDialog", parent, workingDir, {filesToDelete, false, sceneIconAdded}, true);
}

void VersionControl::deleteFolder(QWidget *parent, const QString &workingDir,
                                  const QString &folderName) {
  openDialog("SVNDeleteDialog", parent, workingDir, {QStringList(folderName), true, 0}, true);
}

void VersionControl::cleanupFolder(QWidget *parent, const QString &workingDir) {
  openDialog("SVNCleanupDialog", parent, workingDir, {}, false);
}

void VersionControl::purgeFolder(QWidget *parent, const QString &workingDir) {
  openDialog("SVNPurgeDialog", parent, workingDir, {}, false);
}
