#include "replacingfile.h"

#include "texception.h"
#include "tfoldersync.h"
#include "tsystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The longest file name the file systems we run on accept, in bytes.
const int NameMax = 255;
// Names a save tries before it gives up: the loop ends even when someone
// fills the folder with candidates.
const int SideNameTries = 100;

QByteArray encoded(const QString &path) { return QFile::encodeName(path); }

// A name beside target: prefix, the target's file name, a dot, six random
// letters and suffix. A long file name is cut, so the side name fits too.
QString sideName(const QString &target, const QString &prefix, const QString &suffix) {
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  QString tail = QStringLiteral(".");
  for (int i = 0; i < 6; ++i)
    tail += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
  tail += suffix;
  const int slash = target.lastIndexOf(QLatin1Char('/'));
  QString name    = target.mid(slash + 1);
  const int room  = NameMax - encoded(prefix + tail).size();
  while (!name.isEmpty() && encoded(name).size() > room)
    name.chop(name.size() > 1 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
  return target.left(slash + 1) + prefix + name + tail;
}

bool isOwnPlainFile(const TFilePath &path) {
  struct stat st;
  return ::lstat(encoded(path.getQString()).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
         st.st_uid == ::geteuid();
}

// Moves what an interrupted save wrote to the mark's name without ever
// replacing a link there: only an empty name or an older mark (a plain
// file) takes it.
void markInterruptedSave(const QString &partial, const QString &mark) {
  const QByteArray from = encoded(partial);
  const QByteArray to   = encoded(mark);
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
    return;
  if ((errno == EINVAL || errno == ENOSYS) && ::link(from.constData(), to.constData()) == 0) {
    ::unlink(from.constData());
    return;
  }
  // Another user's file at that name is theirs, not an older mark.
  struct stat st;
  const bool free = ::lstat(to.constData(), &st) == 0
                        ? S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
                        : errno == ENOENT;
  if (free) ::rename(from.constData(), to.constData());
}

}  // namespace

ReplacingFile::Device::Device(int fd) : m_fd(fd) {
  QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

ReplacingFile::Device::~Device() {
  if (m_fd >= 0) ::close(m_fd);
}

void ReplacingFile::Device::setError(int err) {
  if (m_error != 0) return;
  m_error = err;
  setErrorString(QString::fromLocal8Bit(std::strerror(err)));
}

bool ReplacingFile::Device::seek(qint64 pos) {
  if (m_fd < 0 || ::lseek(m_fd, off_t(pos), SEEK_SET) < 0) return false;
  return QIODevice::seek(pos);
}

qint64 ReplacingFile::Device::size() const {
  struct stat st;
  return m_fd >= 0 && ::fstat(m_fd, &st) == 0 ? qint64(st.st_size) : 0;
}

// A short write is followed by one more: its failure carries the reason (a
// full disk) that a short count alone would lose.
qint64 ReplacingFile::Device::writeData(const char *data, qint64 len) {
  if (m_error != 0 || m_fd < 0) return -1;
  qint64 done = 0;
  while (done < len) {
    const ssize_t n = ::write(m_fd, data + done, size_t(len - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      setError(errno);
      return -1;
    }
    if (n == 0) {
      setError(ENOSPC);
      return -1;
    }
    done += n;
  }
  return done;
}

bool ReplacingFile::Device::syncAndClose() {
  if (m_fd < 0) return m_error == 0;
  if (m_error == 0 && ::fsync(m_fd) != 0) setError(errno);
  // close() can report a delayed write error (network file systems).
  if (::close(m_fd) != 0 && errno != EINTR) setError(errno);
  m_fd = -1;
  QIODevice::close();
  return m_error == 0;
}

// Failures name the target: the user knows that file, not the one aside.
// Only this user may read the file until finish() gives it its mode.
ReplacingFile::ReplacingFile(const TFilePath &path) : m_path(path) {
  if (path.isEmpty()) throw TSystemException(path, std::wstring(L"No file name was given"));
  int err = EEXIST;
  for (int i = 0; i < SideNameTries && err == EEXIST; ++i) {
    m_tmpName    = sideName(path.getQString(), QString(), QStringLiteral(".tmp"));
    const int fd = ::open(encoded(m_tmpName).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      m_device.reset(new Device(fd));
      return;
    }
    err = errno;
  }
  throw TSystemException(path, err);
}

ReplacingFile::~ReplacingFile() {
  if (m_committed) return;
  m_device.reset();
  if (m_keepTmp)
    markInterruptedSave(m_tmpName, partialSavePath(m_path).getQString());
  else
    ::unlink(encoded(m_tmpName).constData());
}

TFilePath ReplacingFile::partialSavePath(const TFilePath &path) {
  return TFilePath(path.getQString() + QStringLiteral(".tmp"));
}

bool ReplacingFile::hasPartialSave(const TFilePath &path) {
  return !path.isEmpty() && isOwnPlainFile(partialSavePath(path));
}

// The mark of an earlier interrupted save says nothing true once the save
// went through; a link or another user's file at that name is not ours to
// remove.
static void removeStaleMark(const TFilePath &path) {
  const TFilePath mark = ReplacingFile::partialSavePath(path);
  if (isOwnPlainFile(mark)) ::unlink(encoded(mark.getQString()).constData());
}

void ReplacingFile::fail(int err) { throw TSystemException(m_path, err); }

QString ReplacingFile::reason() const {
  return m_device->error() != 0 ? m_device->errorString() : QString();
}

void ReplacingFile::check() {
  if (m_device->error() != 0) fail(m_device->error());
}

void ReplacingFile::write(const char *data, qint64 size) {
  if (m_finished) throw TSystemException(m_path, std::wstring(L"The file was already closed"));
  if (m_device->write(data, size) != size) fail(m_device->error() ? m_device->error() : EIO);
}

void ReplacingFile::write(const QByteArray &bytes) { write(bytes.constData(), bytes.size()); }

void ReplacingFile::finish() {
  if (m_finished) return;
  check();
  TSystem::setReplacementFileMode(m_device->handle(), m_path);
  if (!m_device->syncAndClose()) throw TSystemException(m_path, m_device->error());
  m_finished = true;
}

void ReplacingFile::replace() {
  if (m_committed) return;
  finish();
  TSystem::renameFile(m_path, TFilePath(m_tmpName), true);
  m_committed = true;
  removeStaleMark(m_path);
}

void ReplacingFile::commit() {
  finish();
  replace();
}

void ReplacingFile::leaveBehind() { m_keepTmp = true; }

void ReplacingFile::writeFile(const TFilePath &path, const QByteArray &bytes) {
  ReplacingFile file(path);
  file.write(bytes);
  file.commit();
}

void ReplacingFile::commitAll(const std::vector<ReplacingFile *> &files) {
  for (ReplacingFile *file : files) file->finish();
  // A rollback leaves the new files under their temporary names, which the
  // destructors then remove.
  ReplacingSet set;
  for (ReplacingFile *file : files) set.replace(file->path(), file->tmpPath());
  set.keep();
  for (ReplacingFile *file : files) {
    file->m_committed = true;
    removeStaleMark(file->path());
  }
}

// ---- ReplacingSet

ReplacingSet::~ReplacingSet() {
  if (!m_kept) rollBack();
}

void ReplacingSet::replace(const TFilePath &target, const TFilePath &source) {
  const QByteArray name = QFile::encodeName(target.getQString());
  Moved moved{target, source, TFilePath()};
  int err = 0;
  struct stat st;
  if (::lstat(name.constData(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) err = EISDIR;
    else {
      // A second link keeps the old file in place until the new one takes it;
      // without links it is moved aside for that moment. Neither replaces
      // anything at the new name.
      err = EEXIST;
      for (int i = 0; i < SideNameTries && err == EEXIST; ++i) {
        const QString kept  = sideName(target.getQString(), QString(), QStringLiteral(".old.tmp"));
        const QByteArray to = encoded(kept);
        err = ::link(name.constData(), to.constData()) == 0 ? 0 : errno;
        if (err == EPERM || err == EXDEV || err == ENOTSUP || err == EMLINK || err == ENOSYS) {
          err = ::renameat2(AT_FDCWD, name.constData(), AT_FDCWD, to.constData(),
                            RENAME_NOREPLACE) == 0 ? 0 : errno;
          if (err == EINVAL || err == ENOSYS)
            err = ::rename(name.constData(), to.constData()) == 0 ? 0 : errno;
        }
        if (err == 0) moved.kept = TFilePath(kept);
      }
    }
  } else if (errno != ENOENT)
    err = errno;
  if (err != 0) {
    rollBack();
    throw TSystemException(target, err);
  }
  try {
    TSystem::renameFile(target, source, true);
  } catch (const TException &) {
    // The target may have been moved aside: it comes back with the others.
    if (!moved.kept.isEmpty() && !QFileInfo::exists(target.getQString()))
      std::rename(QFile::encodeName(moved.kept.getQString()).constData(), name.constData());
    else if (!moved.kept.isEmpty())
      QFile::remove(moved.kept.getQString());
    rollBack();
    throw;
  }
  m_moved.push_back(moved);
}

void ReplacingSet::rollBack() {
  for (auto it = m_moved.rbegin(); it != m_moved.rend(); ++it) {
    try {
      if (!it->kept.isEmpty())
        TSystem::renameFile(it->target, it->kept, true);
      else
        TSystem::renameFile(it->source, it->target, true);
    } catch (const TException &e) {
      qWarning("%s", qPrintable(QString::fromStdWString(e.getMessage())));
    }
  }
  m_moved.clear();
}

void ReplacingSet::keep() {
  m_kept = true;
  for (const Moved &moved : m_moved)
    if (!moved.kept.isEmpty()) QFile::remove(moved.kept.getQString());
  m_moved.clear();
}

// ---- SideFolder

namespace {

// Makes "<folder>/.<name>.<six letters>.saving" beside target, new and
// private; throws TSystemException naming target when it cannot.
TFilePath makeSideFolder(const QString &target, const TFilePath &named) {
  int err = EEXIST;
  for (int i = 0; i < SideNameTries && err == EEXIST; ++i) {
    const QString name = sideName(target, QStringLiteral("."), QStringLiteral(".saving"));
    if (::mkdir(encoded(name).constData(), 0700) == 0) return TFilePath(name);
    err = errno;
  }
  throw TSystemException(named, err);
}

}  // namespace

SideFolder::SideFolder(const TFilePath &target)
    : m_path(makeSideFolder(target.getQString(), target)) {}

SideFolder::~SideFolder() {
  try {
    TSystem::rmDirTree(m_path);
  } catch (const TException &e) {
    qWarning("%s", qPrintable(QString::fromStdWString(e.getMessage())));
  }
}

// ---- ReplacingLevel

namespace {

void (*levelSaveStepHook)(const char *) = nullptr;

void levelSaveStep(const char *name) {
  if (levelSaveStepHook) levelSaveStepHook(name);
}

const char *const levelJournalName = "journal";

// An exclusive lock on the folder of a save, held while the save or a
// recovery works in it; -1 when another holds it, the folder is gone, or
// what has its name is no folder of this user's own (a link, another user's
// folder).
int lockSaveFolder(const TFilePath &folder) {
  const QByteArray name = QFile::encodeName(folder.getQString());
  const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// A name the list of a save may give: a file of the level's own folder.
bool isPlainName(const QString &name) {
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !name.contains(QLatin1Char('/'));
}

QString fileNameOf(const TFilePath &path) { return QFileInfo(path.getQString()).fileName(); }

// Moves the listed frames from the staging folder over the level's files and
// removes the level's other frames. Safe to repeat after an interruption.
void rollLevelForward(const TFilePath &level, const TFilePath &staging, const QStringList &names) {
  const TFilePath folder = level.getParentDir();
  {
    TSystem::DeferredFolderSync folderSync(folder);
    for (const QString &name : names) {
      if (!isPlainName(name)) continue;
      const TFilePath staged = staging + TFilePath(name);
      // Gone when it was moved already; anything but a plain file of this
      // user's stays out.
      if (!isOwnPlainFile(staged)) continue;
      TSystem::renameFile(folder + TFilePath(name), staged, true);
      levelSaveStep("rename");
    }
    const QSet<QString> kept(names.begin(), names.end());
    for (const auto &frame : TSystem::readLevelFrames(level))
      if (!kept.contains(fileNameOf(frame.second))) {
        TSystem::deleteFile(frame.second);
        levelSaveStep("remove");
      }
    folderSync.finish();
  }
  QFile::remove((staging + TFilePath(levelJournalName)).getQString());
  levelSaveStep("done");
  TSystem::rmDirTree(staging);
}

}  // namespace

struct ReplacingLevel::Sync {
  TSystem::DeferredFolderSync sync;
  explicit Sync(const TFilePath &folder) : sync(folder) {}
};

TFilePath ReplacingLevel::legacyStagingFolder(const TFilePath &level) {
  return level.getParentDir() + TFilePath(L"." + level.getLevelNameW() + L".saving");
}

namespace {

// What the staging folders of the level's saves are named after.
QString stagingTarget(const TFilePath &level) {
  return level.getParentDir().getQString() + QLatin1Char('/') +
         QString::fromStdWString(level.getLevelNameW());
}

// The level's name as the staging folders of its saves begin with it,
// ".<level>" (cut as sideName cuts a long one).
QByteArray stagingStem(const TFilePath &level) {
  const QString name =
      QFileInfo(sideName(stagingTarget(level), QStringLiteral("."), QStringLiteral(".saving"))).fileName();
  return encoded(name.left(name.size() - int(sizeof ".abcdef.saving") + 1));
}

bool isStagingName(const char *name, const QByteArray &stem, const QByteArray &legacy) {
  const size_t length = std::strlen(name);
  if (legacy == name) return true;
  static const char suffix[] = ".saving";
  const size_t stemSize = size_t(stem.size()), tail = 1 + 6 + sizeof suffix - 1;
  if (length != stemSize + tail || std::memcmp(name, stem.constData(), stemSize) != 0 ||
      name[stemSize] != '.' || std::strcmp(name + stemSize + 7, suffix) != 0)
    return false;
  for (size_t i = stemSize + 1; i < stemSize + 7; ++i)
    if (!std::isalpha(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

// Whether a program holds the folder's lock: a save of it is running.
bool isLockedSaveFolder(const TFilePath &folder) {
  const int fd = ::open(encoded(folder.getQString()).constData(),
                        O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return locked;
}

}  // namespace

std::vector<TFilePath> ReplacingLevel::stagingFolders(const TFilePath &level) {
  std::vector<TFilePath> folders;
  if (!level.isLevelName()) return folders;
  const TFilePath parent = level.getParentDir();
  DIR *dir = ::opendir(encoded(parent.getQString()).constData());
  if (!dir) return folders;
  const QByteArray stem   = stagingStem(level);
  const QByteArray legacy = encoded(fileNameOf(legacyStagingFolder(level)));
  std::vector<std::pair<timespec, TFilePath>> found;
  while (const dirent *entry = ::readdir(dir)) {
    if (entry->d_name[0] != '.' || !isStagingName(entry->d_name, stem, legacy)) continue;
    struct stat st;
    // Only a real folder of the user's own is one of their saves.
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
      continue;
    found.emplace_back(st.st_mtim, parent + TFilePath(QFile::decodeName(entry->d_name)));
  }
  ::closedir(dir);
  // Oldest first: of two interrupted saves the later one is finished last.
  std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) {
    return a.first.tv_sec != b.first.tv_sec ? a.first.tv_sec < b.first.tv_sec
                                            : a.first.tv_nsec < b.first.tv_nsec;
  });
  for (auto &f : found) folders.push_back(f.second);
  return folders;
}

void ReplacingLevel::setStepHook(void (*hook)(const char *)) { levelSaveStepHook = hook; }

void ReplacingLevel::recover(const TFilePath &level) {
  if (!level.isLevelName()) return;
  const TFilePath legacy = legacyStagingFolder(level);
  for (const TFilePath &staging : stagingFolders(level)) {
    const int lock = lockSaveFolder(staging);
    if (lock < 0) continue;
    try {
      const TFilePath journalPath = staging + TFilePath(levelJournalName);
      QFile journal(journalPath.getQString());
      if (isOwnPlainFile(journalPath) && journal.open(QIODevice::ReadOnly)) {
        QStringList names =
            QString::fromUtf8(journal.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        journal.close();
        // A folder of its own names its level first (a long name may be cut
        // in the folder's); the older fixed-name folders do not.
        if (staging == legacy)
          rollLevelForward(level, staging, names);
        else if (!names.isEmpty() && names.front() == QString::fromStdWString(level.getLevelNameW()))
          rollLevelForward(level, staging, names.mid(1));
      } else
        TSystem::rmDirTree(staging);
    } catch (const TException &e) {
      qWarning("%s", qPrintable(QString::fromStdWString(e.getMessage())));
    }
    ::close(lock);
  }
}

ReplacingLevel::ReplacingLevel(const TFilePath &level) : m_level(level) {
  recover(level);
  // Only folders of the user's own count: nothing another user plants there
  // stops a save.
  for (const TFilePath &staging : stagingFolders(level))
    if (isLockedSaveFolder(staging))
      throw TSystemException(level, std::wstring(L"The level is being saved by another program"));
  // New and private: no one else can put a file or a link among the new frames.
  m_staging = makeSideFolder(stagingTarget(level), level);
  m_lock    = lockSaveFolder(m_staging);
  if (m_lock < 0) {
    // Taken away before it was locked, by a recovery of another program.
    QDir().rmdir(m_staging.getQString());
    throw TSystemException(level, std::wstring(L"The level is being saved by another program"));
  }
  m_sync.reset(new Sync(m_staging));
}

ReplacingLevel::~ReplacingLevel() {
  m_sync.reset();
  if (!m_committed) {
    try {
      TSystem::rmDirTree(m_staging);
    } catch (const TException &) {
    }
  }
  if (m_lock >= 0) ::close(m_lock);
}

TFilePath ReplacingLevel::stagedPath(const TFilePath &frameFile) const {
  levelSaveStep("stage");
  return m_staging + TFilePath(fileNameOf(frameFile));
}

void ReplacingLevel::commit() {
  // Every new frame is on the disk before the list that makes them the level.
  m_sync->sync.finish();
  m_sync.reset();
  QStringList names = QDir(m_staging.getQString()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  names.removeAll(QString::fromLatin1(levelJournalName));
  names.erase(std::remove_if(names.begin(), names.end(),
                             [](const QString &n) { return n.endsWith(QLatin1String(".tmp")); }),
              names.end());
  ReplacingFile::writeFile(m_staging + TFilePath(levelJournalName),
                           (QStringList(QString::fromStdWString(m_level.getLevelNameW())) + names)
                               .join(QLatin1Char('\n'))
                               .toUtf8());
  levelSaveStep("journal");
  m_committed = true;
  rollLevelForward(m_level, m_staging, names);
}
