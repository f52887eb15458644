#include "tsystem.h"

#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "replacingfile.h"
#include "tfoldersync.h"

#include "texception.h"
#include "tfiletype.h"
#include "traster.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QHostInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::wstring wide(const QString &s) { return s.toStdWString(); }

QString nativeFolder(const TFilePath &folder) {
  return folder.isEmpty() ? QStringLiteral(".") : folder.getQString();
}

// Folders whose sync a TSystem::DeferredFolderSync has taken over, with the
// number of such objects for each.
QMutex deferredFoldersMutex;
std::map<QString, int> deferredFolders;

bool syncIsDeferred(const QString &folder) {
  QMutexLocker lock(&deferredFoldersMutex);
  return deferredFolders.count(folder) != 0;
}

void syncFolder(const QString &absoluteFolder, const TFilePath &named) {
  const QByteArray folder = QFile::encodeName(absoluteFolder);
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throw TSystemException(named, errno);
  const int err = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  if (err != 0 && err != EINVAL) throw TSystemException(named, err);
}

// A rename survives a power cut only once the folder holding the new name is
// on disk too. Folders whose file system cannot sync them (EINVAL) pass.
void syncFolderOf(const TFilePath &path) {
  const QString folder = QDir::cleanPath(QFileInfo(path.getQString()).absolutePath());
  if (syncIsDeferred(folder)) return;
  syncFolder(folder, path);
}

QFileInfoList listEntries(const TFilePath &folder, bool onlyFiles, bool hidden) {
  const QFileInfo info(nativeFolder(folder));
  if (!info.isDir()) throw TSystemException(folder, ENOTDIR);
  QDir::Filters filters = QDir::Files | QDir::NoDotAndDotDot;
  if (!onlyFiles) filters |= QDir::Dirs;
  if (hidden) filters |= QDir::Hidden;
  return QDir(nativeFolder(folder)).entryInfoList(filters, QDir::Name);
}

// One frame file of a level with its frame id.
struct LevelFrame {
  TFilePath path;
  TFrameId fid;
};

// Lists only the names that can be frames of the level fp: a folder of
// thousands of pictures is then not parsed name by name for each of its levels.
// The filter ignores case, so it never hides a frame; names with wildcard
// characters go unfiltered.
QStringList levelFrameFilter(const TFilePath &fp) {
  const QString name = QString::fromStdWString(fp.getWideName());
  if (name.contains(QRegularExpression("[*?\\[\\]\\\\]"))) return QStringList();
  return QStringList{name + "*"};
}

QRegularExpression underscoreFramePattern(const TFilePath &fp) {
  const QString name = QString::fromStdWString(fp.getWideName());
  const QString type = QString::fromStdString(fp.getUndottedType());
  return QRegularExpression("^" + QRegularExpression::escape(name) + "_(" +
                            TFilePath::fidRegExpStr() + ")\\." +
                            QRegularExpression::escape(type) + "$");
}

enum class FrameName { None, Dotted, Underscored };

// Whether the file entry of fp's folder is a frame of the level fp, and which
// id it carries.
FrameName readFrameName(const TFilePath &fp, const QString &entry,
                        const QRegularExpression &underscore, LevelFrame &frame) {
  const TFilePath folder = fp.getParentDir();
  try {
    const TFilePath path = folder + TFilePath(entry);
    if (path.getDots() == "." && path.withFrame() == fp) {
      frame = {path, path.getFrame()};
      return path.getSepChar() == QChar('_') ? FrameName::Underscored : FrameName::Dotted;
    }
    const QRegularExpressionMatch m = underscore.match(entry);
    if (!m.hasMatch()) return FrameName::None;
    TFrameId fid = TFilePath(QString::fromStdWString(fp.getWideName()) + "." + m.captured(1) +
                             "." + QString::fromStdString(fp.getUndottedType()))
                       .getFrame();
    if (fid.getNumber() < 0) return FrameName::None;
    fid.setStartSeqInd('_');
    frame = {path, fid};
    return FrameName::Underscored;
  } catch (const TException &) {
    // A number too large for a frame id: not a frame of this level.
    return FrameName::None;
  }
}

const QDir::Filters LevelFrameEntries = QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot;

// The frame files of the level name fp, in name order: "u.0001.tif" and
// "u_0001.tif" alike, also where the underscore rule of file names is off.
// Where both name one frame the dotted file is the frame, so a copy named
// "bg_2.png" never stands in for "bg.0002.png".
std::vector<LevelFrame> levelFramesAmong(const TFilePath &fp, const QStringList &names) {
  std::vector<LevelFrame> frames;
  const QRegularExpression underscore = underscoreFramePattern(fp);
  std::set<TFrameId> dotted;
  bool anyUnderscored = false;
  LevelFrame frame;
  for (const QString &entry : names) {
    switch (readFrameName(fp, entry, underscore, frame)) {
    case FrameName::Dotted:
      dotted.insert(frame.fid);
      frames.push_back(frame);
      break;
    case FrameName::Underscored:
      anyUnderscored = true;
      frames.push_back(frame);
      break;
    case FrameName::None:
      break;
    }
  }
  if (anyUnderscored && !dotted.empty())
    frames.erase(std::remove_if(frames.begin(), frames.end(),
                                [&](const LevelFrame &f) {
                                  return f.fid.getStartSeqInd() == '_' && dotted.count(f.fid);
                                }),
                 frames.end());
  return frames;
}

std::vector<LevelFrame> levelFrameIds(const TFilePath &fp) {
  ReplacingLevel::recover(fp);
  const TFilePath folder = fp.getParentDir();
  const QFileInfo info(nativeFolder(folder));
  if (!info.isDir()) return std::vector<LevelFrame>();
  return levelFramesAmong(fp, QDir(nativeFolder(folder))
                                  .entryList(levelFrameFilter(fp), LevelFrameEntries, QDir::Name));
}

// Whether the level name fp has a frame; stops at the first one found rather
// than listing and sorting the whole folder.
bool hasLevelFrame(const TFilePath &fp) {
  ReplacingLevel::recover(fp);
  const TFilePath folder = fp.getParentDir();
  if (!QFileInfo(nativeFolder(folder)).isDir()) return false;
  const QRegularExpression underscore = underscoreFramePattern(fp);
  LevelFrame frame;
  QDirIterator it(nativeFolder(folder), levelFrameFilter(fp), LevelFrameEntries);
  while (it.hasNext()) {
    it.next();
    if (readFrameName(fp, it.fileName(), underscore, frame) != FrameName::None) return true;
  }
  return false;
}

TFilePathSet levelFrames(const TFilePath &fp) {
  TFilePathSet paths;
  for (const LevelFrame &frame : levelFrameIds(fp)) paths.push_back(frame.path);
  return paths;
}

// Numbered files make one level only where the type holds drawings: "sc.0001.zmr"
// and "ink.0001.qsd" stay files of their own.
bool isSequenceType(const TFilePath &frame) {
  const TFileType::Type type = TFileType::getInfo(frame.withFrame());
  return TFileType::isLevel(type) && !TFileType::isScene(type) && !(type & TFileType::PALETTE);
}

void appendEntries(TFilePathSet &dst, const TFilePath &folder, const QFileInfoList &entries,
                   bool groupFrames) {
  std::set<TFilePath> levels;
  for (const QFileInfo &entry : entries) {
    const TFilePath fp = folder + TFilePath(entry.fileName());
    if (groupFrames && !entry.isDir() && fp.getDots() == "." && isSequenceType(fp)) {
      const TFilePath level = fp.withFrame();
      if (levels.insert(level).second) dst.push_back(level);
    } else {
      dst.push_back(fp);
    }
  }
}

void readTree(TFilePathSet &dst, const TFilePath &folder, bool groupFrames, bool onlyFiles,
              bool hidden) {
  const QFileInfoList entries = listEntries(folder, false, hidden);
  QFileInfoList shown;
  for (const QFileInfo &entry : entries)
    if (!onlyFiles || !entry.isDir()) shown.push_back(entry);
  appendEntries(dst, folder, shown, groupFrames);
  for (const QFileInfo &entry : entries)
    if (entry.isDir() && !entry.isSymLink())
      readTree(dst, folder + TFilePath(entry.fileName()), groupFrames, onlyFiles, hidden);
}

// The type of the file that keeps a level's palette beside it, "" when the
// level keeps none.
std::string paletteTypeOfLevel(const TFilePath &level) {
  const QString type = QString::fromStdString(level.getUndottedType()).toLower();
  if (type == "wbn") return "qsd";
  if (type == "kvx" || type == "kvu") return "plt";
  return std::string();
}

// Renames src to dst, never replacing a file at dst: the kernel refuses an
// existing target in the same step where the file system allows it; others
// get the checked rename.
void renameNoReplace(const TFilePath &dst, const TFilePath &src) {
  const QByteArray from = QFile::encodeName(src.getQString());
  const QByteArray to   = QFile::encodeName(dst.getQString());
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
    syncFolderOf(dst);
    return;
  }
  const int err = errno;
  if (err == EEXIST) throw TSystemException(dst, EEXIST);
  if (err == ENOENT && !QFileInfo(src.getQString()).exists() &&
      !QFileInfo(src.getQString()).isSymLink())
    throw TSystemException(src, ENOENT);
  if (err == EINVAL || err == ENOSYS || err == EXDEV) {
    TSystem::renameFile(dst, src, false);
    return;
  }
  throw TSystemException(dst, err);
}

// The longest file name the file systems we run on accept, in bytes.
const int NameMax = 255;
// How many names one trash entry tries before it gives up: the loop ends even
// when someone fills the trash with every candidate.
const int TrashNameTries = 1000;

// The user's own trash folder ("$XDG_DATA_HOME/Trash").
QString homeTrashFolder() {
  QString data = qEnvironmentVariable("XDG_DATA_HOME");
  if (data.isEmpty() || !QDir::isAbsolutePath(data)) data = QDir::homePath() + "/.local/share";
  return QDir::cleanPath(data) + "/Trash";
}

// Creates folder (only for this user) unless it exists as a real folder; with
// ownOnly an existing one must be this user's too.
bool makePrivateFolder(const QString &folder, bool ownOnly) {
  const QByteArray path = QFile::encodeName(folder);
  if (::mkdir(path.constData(), 0700) == 0) return true;
  if (errno != EEXIST) return false;
  struct stat st;
  return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
         (!ownOnly || st.st_uid == ::geteuid());
}

// At most maxBytes of text's UTF-8, never cutting a character in two.
QByteArray utf8Prefix(const QString &text, int maxBytes) {
  QByteArray out;
  for (int i = 0; i < text.size(); ++i) {
    int len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QByteArray ch = text.mid(i, len).toUtf8();
    if (out.size() + ch.size() > maxBytes) break;
    out += ch;
    i += len - 1;
  }
  return out;
}

// The name of the n-th try to store name in a trash: its record
// "<name>.trashinfo" must still fit the file system, so long names are
// shortened before their extension, and tries after the first carry " (n)".
QString trashEntryName(const QString &name, int n) {
  const int budget = NameMax - int(qstrlen(".trashinfo"));
  const int dot    = name.lastIndexOf('.');
  QString ext      = dot > 0 ? name.mid(dot) : QString();
  if (ext.toUtf8().size() > 32) ext.clear();
  const QString stem = ext.isEmpty() ? name : name.left(dot);
  const QString tag  = n > 1 ? QString(" (%1)").arg(n) : QString();
  const QByteArray tail = (tag + ext).toUtf8();
  return QString::fromUtf8(utf8Prefix(stem, budget - tail.size()) + tail);
}

// Moves path into trash ("files" and "info" inside it) with a record of where
// it was; infoPath is the place written into the record. A shared disk's
// trash (ownOnly) must belong to this user. Returns the place in the trash;
// throws naming path.
QString moveIntoTrash(const TFilePath &file, const QString &trash, const QString &infoPath,
                      bool ownOnly) {
  const QString filesFolder = trash + "/files";
  const QString infoFolder  = trash + "/info";
  if (!ownOnly) QDir().mkpath(QFileInfo(trash).path());
  if (!makePrivateFolder(trash, ownOnly) || !makePrivateFolder(filesFolder, ownOnly) ||
      !makePrivateFolder(infoFolder, ownOnly))
    throw TSystemException(file, std::wstring(L"Can't create the trash folder ") +
                                     trash.toStdWString());
  const QString name = QFileInfo(file.getQString()).fileName();
  const QByteArray record =
      "[Trash Info]\nPath=" + QUrl::toPercentEncoding(infoPath, "/") + "\nDeletionDate=" +
      QDateTime::currentDateTime().toString("yyyy-MM-ddThh:mm:ss").toUtf8() + "\n";
  for (int n = 1; n <= TrashNameTries; ++n) {
    const QString entry      = trashEntryName(name, n);
    const QByteArray infoFile = QFile::encodeName(infoFolder + "/" + entry + ".trashinfo");
    // The record is made first and exclusively: it reserves the name.
    const int fd = ::open(infoFile.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      throw TSystemException(file, errno);
    }
    errno = 0;
    const bool written = ::write(fd, record.constData(), size_t(record.size())) == record.size();
    const int writeErr = errno != 0 ? errno : EIO;
    ::close(fd);
    if (!written) {
      ::unlink(infoFile.constData());
      throw TSystemException(file, writeErr);
    }
    const QString inTrash = filesFolder + "/" + entry;
    const QByteArray from = QFile::encodeName(file.getQString());
    const QByteArray to   = QFile::encodeName(inTrash);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
      return inTrash;
    const int err = errno;
    ::unlink(infoFile.constData());
    if (err == EEXIST) continue;  // a stray file without a record holds the name
    throw TSystemException(file, err);
  }
  throw TSystemException(file, std::wstring(L"The trash holds too many files of this name"));
}

// Moves one file to the trash of the file system it lives on: the user's own
// trash, or "<mount point>/.Trash-<uid>" when the file is on another one.
QString moveToTrashFolder(const TFilePath &file) {
  const QString absolute = QFileInfo(file.getQString()).absoluteFilePath();
  try {
    return moveIntoTrash(file, homeTrashFolder(), absolute, false);
  } catch (const TSystemException &e) {
    if (e.getErrorCode() != EXDEV) throw;
  }
  const QString top = QStorageInfo(QFileInfo(absolute).absolutePath()).rootPath();
  if (top.isEmpty()) throw TSystemException(file, EXDEV);
  const QString trash = QDir(top).absoluteFilePath(QString(".Trash-%1").arg(::geteuid()));
  return moveIntoTrash(file, trash, QDir(top).relativeFilePath(absolute), true);
}

// Puts a file moved to the trash back in its place and drops the trash's
// record of it ("<trash>/info/<name>.trashinfo" beside "<trash>/files").
void tsystemRestoreFromTrash(const QString &place, const QString &inTrash) {
  if (inTrash.isEmpty() || !QFile::rename(inTrash, place)) return;
  const QFileInfo trashed(inTrash);
  const QDir filesDir = trashed.dir();
  if (filesDir.dirName() != "files") return;
  QFile::remove(QFileInfo(filesDir.absolutePath()).dir().absoluteFilePath(
      "info/" + trashed.fileName() + ".trashinfo"));
}

// The bytes of src into out, which is not finished.
void copyContents(ReplacingFile &out, const TFilePath &src) {
  QFile in(src.getQString());
  if (!in.open(QIODevice::ReadOnly)) throw TSystemException(src, wide(in.errorString()));
  QByteArray buffer(1 << 20, Qt::Uninitialized);
  for (;;) {
    const qint64 n = in.read(buffer.data(), buffer.size());
    if (n < 0) throw TSystemException(src, wide(in.errorString()));
    if (n == 0) break;
    out.write(buffer.constData(), n);
  }
}

}  // namespace

// A link at the target is replaced, not the file it points at: that file's
// mode is none of the new file's business.
unsigned int TSystem::replacementFileMode(const TFilePath &target) {
  struct stat info;
  if (::lstat(QFile::encodeName(target.getQString()).constData(), &info) == 0 &&
      S_ISREG(info.st_mode))
    return info.st_mode & 07777;
  // Read, not set: umask() would change it for every thread for a moment.
  mode_t mask = 022;
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly)) {
    for (const QByteArray &line : status.readAll().split('\n'))
      if (line.startsWith("Umask:")) {
        bool ok          = false;
        const uint value = line.mid(6).trimmed().toUInt(&ok, 8);
        if (ok) mask = mode_t(value & 0777);
        break;
      }
  }
  return 0666 & ~mask;
}

void TSystem::setReplacementFileMode(int fd, const TFilePath &target) {
  if (::fchmod(fd, mode_t(replacementFileMode(target))) != 0)
    throw TSystemException(target, errno);
}

std::vector<std::pair<TFrameId, TFilePath>> TSystem::readLevelFrames(const TFilePath &fp) {
  std::vector<std::pair<TFrameId, TFilePath>> frames;
  if (!fp.isLevelName()) return frames;
  for (const LevelFrame &frame : levelFrameIds(fp)) frames.emplace_back(frame.fid, frame.path);
  return frames;
}

std::vector<std::pair<TFrameId, TFilePath>> TSystem::readLevelFrames(
    const TFilePath &fp, const QStringList &entryNames) {
  std::vector<std::pair<TFrameId, TFilePath>> frames;
  if (!fp.isLevelName()) return frames;
  QStringList names = entryNames;
  std::sort(names.begin(), names.end());
  for (const LevelFrame &frame : levelFramesAmong(fp, names))
    frames.emplace_back(frame.fid, frame.path);
  return frames;
}

bool TSystem::hasOverlongName(const QString &path) {
  const int kNameMax = 255;
  int from = 0;
  for (int slash; (slash = path.indexOf(QLatin1Char('/'), from)) >= 0; from = slash + 1)
    if (slash - from > kNameMax) return true;
  return path.size() - from > kNameMax;
}

bool TSystem::doesExistFileOrLevel(const TFilePath &fp) {
  if (fp.isEmpty()) return false;
  // A board or a scene may name such a file; each check of it would encode
  // and look up kilobytes for nothing.
  const QString path   = fp.getQString();
  const bool overlong = hasOverlongName(path);
  if (!overlong && QFileInfo::exists(path)) return true;
  // A level read from a layered document ("doc#12.psd", "doc#frames.psd")
  // exists when the document does.
  if (QString::fromStdString(fp.getUndottedType()).toLower() == "psd") {
    const std::wstring name = fp.getWideName();
    const size_t hash       = name.find(L'#');
    if (hash != std::wstring::npos && hash > 0)
      return QFileInfo(fp.withName(name.substr(0, hash)).getQString()).isFile();
  }
  return !overlong && fp.isLevelName() && hasLevelFrame(fp);
}

// Folder by folder from the top, so that a failure names the system's reason.
void TSystem::mkDir(const TFilePath &path) {
  if (path.isEmpty()) throw TSystemException(path, ENOENT);
  const QString folder = QDir::cleanPath(QFileInfo(path.getQString()).absoluteFilePath());
  for (int at = folder.indexOf('/', 1);; at = folder.indexOf('/', at + 1)) {
    const QByteArray name = QFile::encodeName(at < 0 ? folder : folder.left(at));
    if (::mkdir(name.constData(), 0777) != 0) {
      const int err = errno;
      struct stat st;
      if (err != EEXIST) throw TSystemException(path, err);
      if (::stat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw TSystemException(path, ENOTDIR);
    }
    if (at < 0) return;
  }
}

void TSystem::rmDir(const TFilePath &path) {
  const QFileInfo info(path.getQString());
  if (path.isEmpty() || !info.exists()) throw TSystemException(path, ENOENT);
  if (!info.isDir() || info.isSymLink()) throw TSystemException(path, ENOTDIR);
  if (!QDir().rmdir(path.getQString()))
    throw TSystemException(path, std::wstring(L"Can't remove the folder"));
}

void TSystem::rmDirTree(const TFilePath &path) {
  if (path.isEmpty()) throw TSystemException(path, ENOENT);
  const QFileInfo info(path.getQString());
  if (!info.exists() && !info.isSymLink()) return;
  if (!info.isDir() || info.isSymLink()) throw TSystemException(path, ENOTDIR);
  if (!QDir(path.getQString()).removeRecursively())
    throw TSystemException(path, std::wstring(L"Can't remove the folder"));
}

void TSystem::deleteFile(const TFilePath &fp) {
  if (fp.isEmpty()) throw TSystemException(fp, ENOENT);
  QFile file(fp.getQString());
  if (!file.remove()) throw TSystemException(fp, wide(file.errorString()));
}

void TSystem::removeFileOrLevel_throw(const TFilePath &fp) {
  const QFileInfo info(fp.getQString());
  if (fp.isLevelName() && !info.exists()) {
    const TFilePathSet frames = levelFrames(fp);
    if (frames.empty()) throw TSystemException(fp, ENOENT);
    for (const TFilePath &frame : frames) deleteFile(frame);
    return;
  }
  deleteFile(fp);
}

bool TSystem::removeFileOrLevel(const TFilePath &fp) {
  try {
    removeFileOrLevel_throw(fp);
    return true;
  } catch (const TException &) {
    return false;
  }
}

void TSystem::copyFileOrLevel_throw(const TFilePath &dst, const TFilePath &src) {
  if (src.isEmpty() || dst.isEmpty()) throw TSystemException(src.isEmpty() ? src : dst, ENOENT);
  if (!touchParentDir(dst))
    throw TSystemException(dst.getParentDir(), std::wstring(L"Can't create the folder"));
  if (src.isLevelName() && !QFileInfo::exists(src.getQString())) {
    const std::vector<LevelFrame> frames = levelFrameIds(src);
    if (frames.empty()) throw TSystemException(src, ENOENT);
    // All frames or none: every frame is copied aside first, and only then
    // do they replace the target's frames, as one set. A failure at any point
    // leaves the target's frames as they were, never a mix of two levels.
    std::vector<std::unique_ptr<ReplacingFile>> copies;
    std::vector<QFileDevice::Permissions> permissions;
    for (const LevelFrame &frame : frames) {
      const TFilePath target = dst.withFrame(frame.fid);
      const QFileInfo sourceInfo(frame.path.getQString());
      if (!sourceInfo.exists()) throw TSystemException(frame.path, ENOENT);
      if (sourceInfo.isDir()) throw TSystemException(frame.path, EISDIR);
      const QFileInfo targetInfo(target.getQString());
      if (targetInfo.isDir()) throw TSystemException(target, EISDIR);
      // A frame copied onto itself stays as it is.
      if (targetInfo.exists() && targetInfo.canonicalFilePath() == sourceInfo.canonicalFilePath())
        continue;
      copies.push_back(std::make_unique<ReplacingFile>(target));
      copyContents(*copies.back(), frame.path);
      copies.back()->finish();
      permissions.push_back(sourceInfo.permissions());
    }
    std::vector<ReplacingFile *> set;
    for (const auto &copy : copies) set.push_back(copy.get());
    ReplacingFile::commitAll(set);
    for (size_t i = 0; i < copies.size(); ++i)
      QFile::setPermissions(copies[i]->path().getQString(), permissions[i]);
    return;
  }
  copyFile(dst, src);
}

bool TSystem::copyFileOrLevel(const TFilePath &dst, const TFilePath &src) {
  try {
    copyFileOrLevel_throw(dst, src);
    return true;
  } catch (const TException &) {
    return false;
  }
}

void TSystem::copyFile(const TFilePath &dst, const TFilePath &src, bool overwrite) {
  const QFileInfo srcInfo(src.getQString());
  if (src.isEmpty() || !srcInfo.exists()) throw TSystemException(src, ENOENT);
  if (srcInfo.isDir()) throw TSystemException(src, EISDIR);
  if (dst.isEmpty()) throw TSystemException(dst, ENOENT);
  const QFileInfo dstInfo(dst.getQString());
  if (dstInfo.exists() || dstInfo.isSymLink()) {
    if (!overwrite) throw TSystemException(dst, EEXIST);
    if (dstInfo.isDir()) throw TSystemException(dst, EISDIR);
    // Copying a file onto itself would truncate it first.
    if (dstInfo.canonicalFilePath() == srcInfo.canonicalFilePath()) return;
  }

  // Written aside and renamed over the target, so a failure keeps the old file.
  ReplacingFile out(dst);
  copyContents(out, src);
  out.commit();
  QFile::setPermissions(dst.getQString(), srcInfo.permissions());
}

// The new name reaches the disk with its folder before this returns; a file
// renamed over another must have been synced by its writer first.
void TSystem::renameFile(const TFilePath &dst, const TFilePath &src, bool overwrite) {
  const QFileInfo srcInfo(src.getQString());
  if (src.isEmpty() || (!srcInfo.exists() && !srcInfo.isSymLink()))
    throw TSystemException(src, ENOENT);
  if (dst.isEmpty()) throw TSystemException(dst, ENOENT);
  if (dst == src) return;
  const QFileInfo dstInfo(dst.getQString());
  if (!overwrite && (dstInfo.exists() || dstInfo.isSymLink())) throw TSystemException(dst, EEXIST);

  // rename() replaces an existing destination in one step.
  if (std::rename(QFile::encodeName(src.getQString()).constData(),
                  QFile::encodeName(dst.getQString()).constData()) == 0) {
    syncFolderOf(dst);
    return;
  }
  const int err = errno;
  if (err == EXDEV && srcInfo.isFile() && !srcInfo.isSymLink()) {
    copyFile(dst, src, true);
    syncFolderOf(dst);
    deleteFile(src);
    return;
  }
  throw TSystemException(dst, err);
}

TSystem::DeferredFolderSync::DeferredFolderSync(const TFilePath &folder)
    : m_folder(QDir::cleanPath(QFileInfo(folder.getQString()).absoluteFilePath())) {
  QMutexLocker lock(&deferredFoldersMutex);
  ++deferredFolders[m_folder];
}

TSystem::DeferredFolderSync::~DeferredFolderSync() {
  if (m_finished) return;
  try {
    finish();
  } catch (const TException &e) {
    qWarning("%s", qPrintable(QString::fromStdWString(e.getMessage())));
  }
}

void TSystem::DeferredFolderSync::finish() {
  if (m_finished) return;
  m_finished = true;
  {
    QMutexLocker lock(&deferredFoldersMutex);
    auto it = deferredFolders.find(m_folder);
    if (it != deferredFolders.end() && --it->second == 0) deferredFolders.erase(it);
  }
  syncFolder(m_folder, TFilePath(m_folder));
}

void TSystem::renameFileOrLevel_throw(const TFilePath &dst, const TFilePath &src,
                                      bool renamePalette) {
  if (src.isEmpty() || dst.isEmpty()) throw TSystemException(src.isEmpty() ? src : dst, ENOENT);
  if (dst == src) return;

  // Every (target, source) pair first; nothing moves until all of them are
  // known to be free, so a refused rename leaves the disk as it was.
  std::vector<std::pair<TFilePath, TFilePath>> moves;
  const QFileInfo srcInfo(src.getQString());
  if (src.isLevelName() && !srcInfo.exists() && !srcInfo.isSymLink()) {
    const std::vector<LevelFrame> frames = levelFrameIds(src);
    if (frames.empty()) throw TSystemException(src, ENOENT);
    for (const LevelFrame &frame : frames) moves.emplace_back(dst.withFrame(frame.fid), frame.path);
  } else {
    if (!srcInfo.exists() && !srcInfo.isSymLink()) throw TSystemException(src, ENOENT);
    moves.emplace_back(dst, src);
  }
  if (renamePalette) {
    const std::string paletteType = paletteTypeOfLevel(src);
    if (!paletteType.empty()) {
      const TFilePath palette = src.withNoFrame().withType(paletteType);
      const QFileInfo paletteInfo(palette.getQString());
      if (paletteInfo.isFile())
        moves.emplace_back(dst.withNoFrame().withType(paletteType), palette);
    }
  }
  for (const auto &move : moves) {
    const QFileInfo target(move.first.getQString());
    if (target.exists() || target.isSymLink()) throw TSystemException(move.first, EEXIST);
  }

  // All or none: a failure half-way renames back what this call moved.
  std::vector<std::pair<TFilePath, TFilePath>> done;
  try {
    for (const auto &move : moves) {
      renameNoReplace(move.first, move.second);
      done.push_back(move);
    }
  } catch (...) {
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
      try {
        renameNoReplace(it->second, it->first);
      } catch (...) {
        // The name was taken meanwhile; the file stays under its new name.
      }
    }
    throw;
  }
}

bool TSystem::renameFileOrLevel(const TFilePath &dst, const TFilePath &src, bool renamePalette) {
  try {
    renameFileOrLevel_throw(dst, src, renamePalette);
    return true;
  } catch (...) {
    return false;
  }
}

void TSystem::moveFileOrLevelToRecycleBin(const TFilePath &fp) {
  if (fp.isEmpty()) throw TSystemException(fp, ENOENT);
  TFilePathSet files;
  const QFileInfo info(fp.getQString());
  if (info.exists() || info.isSymLink())
    files.push_back(fp);
  else if (fp.isLevelName())
    files = levelFrames(fp);
  if (files.empty()) throw TSystemException(fp, ENOENT);
  // All or none: when a frame cannot go, the frames already in the trash
  // come back to their place, so a level is never left in part.
  std::vector<std::pair<QString, QString>> moved;  // (place, place in the trash)
  for (const TFilePath &file : files) {
    try {
      moved.emplace_back(file.getQString(), moveToTrashFolder(file));
    } catch (const TSystemException &) {
      for (auto it = moved.rbegin(); it != moved.rend(); ++it)
        tsystemRestoreFromTrash(it->first, it->second);
      throw;
    }
  }
}

bool TSystem::isUNC(const TFilePath &fp) {
  const QString text = fp.getQString();
  return text.startsWith("//") || text.startsWith("\\\\");
}

bool TSystem::touchParentDir(const TFilePath &fp) {
  const TFilePath parent = fp.getParentDir();
  if (parent.isEmpty()) return true;
  return QDir().mkpath(parent.getQString());
}

void TSystem::readDirectory(TFilePathSet &dst, const TFilePath &folder, bool groupFrames,
                            bool onlyFiles, bool getHiddenFiles) {
  appendEntries(dst, folder, listEntries(folder, onlyFiles, getHiddenFiles), groupFrames);
}

void TSystem::readDirectory(TFilePathSet &levels, TFilePathSet &files, const TFilePath &folder) {
  const QFileInfoList entries = listEntries(folder, true, false);
  appendEntries(levels, folder, entries, true);
  appendEntries(files, folder, entries, false);
}

void TSystem::readDirectory_DirItems(QStringList &dst, const TFilePath &folder) {
  const QFileInfo info(nativeFolder(folder));
  if (!info.isDir()) throw TSystemException(folder, ENOTDIR);
  dst += QDir(nativeFolder(folder))
             .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::LocaleAware);
}

void TSystem::readDirectory_Dir_ReadExe(TFilePathSet &dst, const TFilePath &folder) {
  const QFileInfo info(nativeFolder(folder));
  if (!info.isDir()) throw TSystemException(folder, ENOTDIR);
  const QFileInfoList entries =
      QDir(nativeFolder(folder))
          .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable | QDir::Executable,
                         QDir::Name | QDir::LocaleAware);
  for (const QFileInfo &entry : entries) dst.push_back(folder + TFilePath(entry.fileName()));
}

TFilePathSet TSystem::getDisks() {
  TFilePathSet disks{TFilePath("/")};
  // Removable and extra disks are mounted under these folders; system mounts
  // (/proc, /sys, snaps...) are no places a user browses.
  static const char *const userMounts[] = {"/media/", "/run/media/", "/mnt/"};
  for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
    if (!volume.isValid() || !volume.isReady()) continue;
    const QString root = volume.rootPath();
    for (const char *prefix : userMounts)
      if (root.startsWith(QLatin1String(prefix))) {
        disks.push_back(TFilePath(root));
        break;
      }
  }
  return disks;
}

void TSystem::readDirectoryTree(TFilePathSet &dst, const TFilePath &folder, bool groupFrames,
                                bool onlyFiles, bool getHiddenFiles) {
  readTree(dst, folder, groupFrames, onlyFiles, getHiddenFiles);
}

QString TSystem::getHostName() { return QHostInfo::localHostName(); }

QString TSystem::getUserName() {
  for (const char *var : {"USER", "LOGNAME"}) {
    const QString name = qEnvironmentVariable(var);
    if (!name.isEmpty()) return name;
  }
  if (const passwd *pw = getpwuid(getuid())) return QString::fromLocal8Bit(pw->pw_name);
  return QString();
}

qint64 TSystem::getProcessId() { return QCoreApplication::applicationPid(); }

TINT64 TSystem::getFreeMemorySize(bool onlyPhysicalMemory) {
  QFile meminfo(QStringLiteral("/proc/meminfo"));
  if (!meminfo.open(QIODevice::ReadOnly | QIODevice::Text)) return -1;
  TINT64 available = -1, memFree = 0, cached = 0, swapFree = 0;
  // Read line by line: the /proc file reports no size.
  for (QByteArray line = meminfo.readLine(); !line.isEmpty(); line = meminfo.readLine()) {
    const int colon = line.indexOf(':');
    if (colon < 0) continue;
    const QByteArray key = line.left(colon);
    const TINT64 kb      = line.mid(colon + 1).trimmed().split(' ').value(0).toLongLong();
    if (key == "MemAvailable")
      available = kb;
    else if (key == "MemFree")
      memFree = kb;
    else if (key == "Cached")
      cached = kb;
    else if (key == "SwapFree")
      swapFree = kb;
  }
  if (available < 0) available = memFree + cached;
  return onlyPhysicalMemory ? available : available + swapFree;
}

void TSystem::releaseFreedMemory() {
  TRaster::releaseFreeBuffers();
#ifdef __GLIBC__
  ::malloc_trim(0);
#endif
}
