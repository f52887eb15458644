#include "replacingfile.h"

#include "texception.h"
#include "tfoldersync.h"
#include "tsystem.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Failures name the target: the user knows that file, not its ".tmp".
ReplacingFile::ReplacingFile(const TFilePath &path) : ReplacingFile(path, QStringLiteral(".tmp")) {}

ReplacingFile::ReplacingFile(const TFilePath &path, const QString &tmpSuffix)
    : m_path(path), m_tmpName(path.getQString() + tmpSuffix) {
  if (path.isEmpty()) throw TSystemException(path, std::wstring(L"No file name was given"));
  const QByteArray name = QFile::encodeName(m_tmpName);
  const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw TSystemException(path, errno);
  m_device.reset(new Device(fd));
}

ReplacingFile::~ReplacingFile() {
  if (m_committed) return;
  m_device.reset();
  if (!m_keepTmp) QFile::remove(m_tmpName);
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
  for (ReplacingFile *file : files) file->m_committed = true;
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
      moved.kept = TFilePath(target.getQString() + QStringLiteral(".old.tmp"));
      const QByteArray kept = QFile::encodeName(moved.kept.getQString());
      ::unlink(kept.constData());
      // A second link keeps the old file in place until the new one takes it;
      // without links it is moved aside for that moment.
      if (::link(name.constData(), kept.constData()) != 0) {
        err = errno;
        if (err == EPERM || err == EXDEV || err == ENOTSUP || err == EMLINK || err == ENOSYS)
          err = ::rename(name.constData(), kept.constData()) == 0 ? 0 : errno;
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

// ---- ReplacingLevel

namespace {

void (*levelSaveStepHook)(const char *) = nullptr;

void levelSaveStep(const char *name) {
  if (levelSaveStepHook) levelSaveStepHook(name);
}

const char *const levelJournalName = "journal";

// An exclusive lock on the folder of a save, held while the save or a
// recovery works in it; -1 when another holds it or the folder is gone.
int lockSaveFolder(const TFilePath &folder) {
  const QByteArray name = QFile::encodeName(folder.getQString());
  const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

QString fileNameOf(const TFilePath &path) { return QFileInfo(path.getQString()).fileName(); }

// Moves the listed frames from the staging folder over the level's files and
// removes the level's other frames. Safe to repeat after an interruption.
void rollLevelForward(const TFilePath &level, const TFilePath &staging, const QStringList &names) {
  const TFilePath folder = level.getParentDir();
  {
    TSystem::DeferredFolderSync folderSync(folder);
    for (const QString &name : names) {
      const TFilePath staged = staging + TFilePath(name);
      if (!QFileInfo::exists(staged.getQString())) continue;  // moved already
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

TFilePath ReplacingLevel::stagingFolder(const TFilePath &level) {
  return level.getParentDir() + TFilePath(L"." + level.getLevelNameW() + L".saving");
}

void ReplacingLevel::setStepHook(void (*hook)(const char *)) { levelSaveStepHook = hook; }

void ReplacingLevel::recover(const TFilePath &level) {
  if (!level.isLevelName()) return;
  const TFilePath staging = stagingFolder(level);
  if (!QFileInfo(staging.getQString()).isDir()) return;
  const int lock = lockSaveFolder(staging);
  if (lock < 0) return;
  try {
    QFile journal((staging + TFilePath(levelJournalName)).getQString());
    if (journal.open(QIODevice::ReadOnly)) {
      const QStringList names =
          QString::fromUtf8(journal.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
      journal.close();
      rollLevelForward(level, staging, names);
    } else
      TSystem::rmDirTree(staging);
  } catch (const TException &e) {
    qWarning("%s", qPrintable(QString::fromStdWString(e.getMessage())));
  }
  ::close(lock);
}

ReplacingLevel::ReplacingLevel(const TFilePath &level)
    : m_level(level), m_staging(stagingFolder(level)) {
  recover(level);
  const QString staging = m_staging.getQString();
  if (QFileInfo(staging).isDir())
    throw TSystemException(level, std::wstring(L"The level is being saved by another program"));
  if (::mkdir(QFile::encodeName(staging).constData(), 0777) != 0) throw TSystemException(level, errno);
  m_lock = lockSaveFolder(m_staging);
  if (m_lock < 0) throw TSystemException(level, std::wstring(L"The level is being saved by another program"));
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
  ReplacingFile::writeFile(m_staging + TFilePath(levelJournalName), names.join(QLatin1Char('\n')).toUtf8());
  levelSaveStep("journal");
  m_committed = true;
  rollLevelForward(m_level, m_staging, names);
}
