#pragma once

// The one way a file of the user's is written: aside, synced, renamed over the
// target and the folder synced, so a failed or interrupted save leaves the
// previous file as it was. The file aside is made new for each save under a
// name of its own beside the target ("<name>.<six letters>.tmp", created
// exclusively), so nothing another user planted in a shared folder, a link
// above all, is ever written through; the rename replaces the target's own
// directory entry, a link there included, never the file a link points at.
// Every failure (open, write, short write, sync, close, rename) throws
// TSystemException naming the target and the system's own reason ("No space
// left on device", "Read-only file system"): the descriptor is written
// directly, so errno is never lost.

#include "tfilepath.h"

#include <QIODevice>

#include <memory>
#include <vector>

class ReplacingFile {
public:
  // A device over the descriptor that keeps the system's reason of a failed
  // write as its errorString() and error().
  class Device final : public QIODevice {
    int m_fd    = -1;
    int m_error = 0;

  public:
    explicit Device(int fd);
    ~Device() override;
    // Random access, for writers that fill in a header at the end.
    bool seek(qint64 pos) override;
    qint64 size() const override;
    // errno of the first failed write or sync, 0 while none failed.
    int error() const { return m_error; }
    int handle() const { return m_fd; }
    // Syncs and closes the descriptor; false with error() set on failure.
    bool syncAndClose();
    void setError(int err);

  protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override;
  };

private:
  TFilePath m_path;
  QString m_tmpName;
  std::unique_ptr<Device> m_device;
  bool m_finished  = false;
  bool m_committed = false;
  bool m_keepTmp   = false;

  [[noreturn]] void fail(int err);

public:
  // Throws TSystemException naming the path when the file aside cannot be
  // created.
  explicit ReplacingFile(const TFilePath &path);
  // Without a commit the file aside is removed and the target stays
  // untouched, unless leaveBehind() asked to keep it.
  ~ReplacingFile();

  ReplacingFile(const ReplacingFile &)            = delete;
  ReplacingFile &operator=(const ReplacingFile &) = delete;

  const TFilePath &path() const { return m_path; }
  TFilePath tmpPath() const { return TFilePath(m_tmpName); }
  QIODevice *device() { return m_device.get(); }
  // The system's reason of the first failed write, empty while none failed.
  QString reason() const;
  // Throws when the device failed: for writers that wrote through device().
  void check();
  void write(const QByteArray &bytes);
  void write(const char *data, qint64 size);
  // Flushes, syncs and closes the file aside; the target is not touched yet.
  void finish();
  // Renames the finished file over the target (and syncs the folder). A mark
  // of an earlier interrupted save of the target goes with it.
  void replace();
  // finish() and replace().
  void commit();
  // The destructor then keeps what was written as the mark of an interrupted
  // save, partialSavePath(): an older mark of the user's there is replaced,
  // anything else at that name (a link, another user's file) is left alone
  // and the file keeps its own name.
  void leaveBehind();

  // "<path>.tmp", where an interrupted save of path leaves what it wrote.
  static TFilePath partialSavePath(const TFilePath &path);
  // Whether a plain file of the user's own is there: a link or another
  // user's file at that name is no mark.
  static bool hasPartialSave(const TFilePath &path);

  // The whole content at once.
  static void writeFile(const TFilePath &path, const QByteArray &bytes);
  // Replaces a set of targets only when every file of it is written: all are
  // finished first, then renamed in their order (put the document that
  // refers to the others last). A failure at any point, a rename halfway
  // included, leaves every old file as it was.
  static void commitAll(const std::vector<ReplacingFile *> &files);
};

// Moves finished files over their targets as one set: the replaced files are
// kept aside (under a new name of their own beside the target, a second link
// where the file system has them) until keep(), so a rename failing halfway,
// or the caller giving up later, puts every old file back. Without keep() the
// destructor rolls back.
class ReplacingSet {
  struct Moved {
    TFilePath target;
    TFilePath source;
    TFilePath kept;  // empty when there was no old file
  };
  std::vector<Moved> m_moved;
  bool m_kept = false;

public:
  ReplacingSet() = default;
  ~ReplacingSet();
  ReplacingSet(const ReplacingSet &)            = delete;
  ReplacingSet &operator=(const ReplacingSet &) = delete;

  // Renames source over target; throws TSystemException naming the target
  // after putting back what this set replaced so far.
  void replace(const TFilePath &target, const TFilePath &source);
  // The old files come back; a new file that replaced none returns to its
  // source.
  void rollBack();
  // The set stays: the old files kept aside are removed.
  void keep();
  size_t size() const { return m_moved.size(); }
};

// A folder of its own beside a target, for files written there before they
// replace theirs: made new and private to the user under a name no one can
// have planted ("<folder>/.<name>.<six letters>.saving"), removed with what it
// holds when the object dies.
class SideFolder {
  TFilePath m_path;

public:
  // Throws TSystemException naming target when the folder cannot be made.
  explicit SideFolder(const TFilePath &target);
  ~SideFolder();
  SideFolder(const SideFolder &)            = delete;
  SideFolder &operator=(const SideFolder &) = delete;

  const TFilePath &path() const { return m_path; }
};

// Replaces every frame file of a level ("A..png") at once, so a save killed
// at any moment reads back as the old frames or the new ones, never a mix.
// The new frames are written, under their own names, into a hidden folder
// beside the level, new for each save (".A..png.<six letters>.saving"), so
// nothing planted at a fixed name blocks or steers it; commit() then writes
// the list of them there ("journal", the level's name first), moves them over
// the old ones, removes the old frames that are not in the list and removes
// the folder. A save interrupted before
// the list exists is thrown away, one interrupted after it is completed:
// recover() does either, and every listing of a level's frames
// (TSystem::readLevelFrames, TSystem::doesExistFileOrLevel) calls it first.
// The folder is private to its user; only a real folder of the user's own is
// one of their saves, and only plain files named plainly in the list move.
class ReplacingLevel {
  TFilePath m_level;
  TFilePath m_staging;
  int m_lock = -1;
  bool m_committed = false;
  struct Sync;
  std::unique_ptr<Sync> m_sync;

public:
  // Completes or throws away an earlier interrupted save, then creates the
  // folder for the new frames. Throws TSystemException naming the level.
  explicit ReplacingLevel(const TFilePath &level);
  // Without a commit the new frames are thrown away; the old ones stay.
  ~ReplacingLevel();
  ReplacingLevel(const ReplacingLevel &)            = delete;
  ReplacingLevel &operator=(const ReplacingLevel &) = delete;

  // Where the frame file frameFile of the level is written before commit().
  TFilePath stagedPath(const TFilePath &frameFile) const;
  void commit();

  // The hidden folders of the user's saves of the level in progress or
  // interrupted, oldest first: each save makes its own, and the fixed name
  // of earlier versions (legacyStagingFolder) is still finished.
  static std::vector<TFilePath> stagingFolders(const TFilePath &level);
  static TFilePath legacyStagingFolder(const TFilePath &level);
  // Nothing to do (one stat) unless a save of the level was interrupted;
  // a save still running (in any process) is left alone.
  static void recover(const TFilePath &level);
  // Called with the name of each step of a save ("stage", "journal",
  // "rename", "remove", "done"): for tests that end the process there.
  static void setStepHook(void (*hook)(const char *step));
};
