#pragma once

// File-system calls. Destination first, source second; failures throw
// TSystemException naming the path that failed.

#include "tcommon.h"
#include "tfilepath.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace TSystem {

// A level name ("x..png") exists when any of its frame files does; a level of
// a layered document ("doc#12.psd") when the document does.
bool doesExistFileOrLevel(const TFilePath &fp);
// True when a part of the path is longer than any file name can be (255
// bytes, and a character takes at least one): no file has that path, and no
// system call is needed to say so.
bool hasOverlongName(const QString &path);

// The frame files of the level name fp ("x..png") with their frame ids, in
// name order: "x.0001.png" and "x_0001.png" alike; where both name one frame
// the dotted file is that frame and the other is no file of the level. Empty
// when fp is no level name or its folder cannot be read.
std::vector<std::pair<TFrameId, TFilePath>> readLevelFrames(const TFilePath &fp);
// The same rule over the entry names of fp's folder read before.
std::vector<std::pair<TFrameId, TFilePath>> readLevelFrames(const TFilePath &fp,
                                                            const QStringList &entryNames);

// Creates the folder and any missing parent; an existing folder is fine.
void mkDir(const TFilePath &path);
// Removes an empty folder.
void rmDir(const TFilePath &path);
// Removes a folder with everything in it; a missing folder is fine.
void rmDirTree(const TFilePath &path);

void deleteFile(const TFilePath &fp);
// A level name removes every frame file of the sequence.
void removeFileOrLevel_throw(const TFilePath &fp);
// As above; false instead of an exception (also when nothing was there).
bool removeFileOrLevel(const TFilePath &fp);

// An existing destination is replaced only once the copy is complete.
void copyFile(const TFilePath &dst, const TFilePath &src, bool overwrite = true);
// A file as copyFile does (creating dst's folder when missing); a level name
// ("x..png") copies every frame file of the sequence to the same frame of
// dst. Throws TSystemException naming the path that failed; all frames or
// none: frames this call created before a failure are removed again.
void copyFileOrLevel_throw(const TFilePath &dst, const TFilePath &src);
// As above; false instead of an exception.
bool copyFileOrLevel(const TFilePath &dst, const TFilePath &src);
void renameFile(const TFilePath &dst, const TFilePath &src, bool overwrite = true);
// Renames a file, or every frame file of a level name ("x..png") to the same
// frame of dst; with renamePalette also the level's palette companion ("qsd"
// of a "wbn", "plt" of a "kvx" or "kvu"). All or none: what this call renamed
// before a failure is renamed back. Throws TSystemException naming the path
// that failed.
void renameFileOrLevel_throw(const TFilePath &dst, const TFilePath &src,
                             bool renamePalette = false);
// As above; false instead of an exception.
bool renameFileOrLevel(const TFilePath &dst, const TFilePath &src, bool renamePalette = false);
// Moves a file, or every frame file of a level name, to the desktop's trash;
// nothing is deleted for good. Throws TSystemException naming the path that
// could not be moved.
void moveFileOrLevelToRecycleBin(const TFilePath &fp);
// A network path ("//host/share/..." or "\\\\host\\share\\...").
bool isUNC(const TFilePath &fp);

// The permission bits for a file written in place of target: those of the
// file it replaces, or those a plain new file gets under the user's umask.
unsigned int replacementFileMode(const TFilePath &target);
// Gives the open file (a descriptor) the mode replacementFileMode(target)
// names; throws TSystemException naming target on failure.
void setReplacementFileMode(int fd, const TFilePath &target);

// Creates the folders above fp; false on failure.
bool touchParentDir(const TFilePath &fp);

// The entries of folder, sorted by name. With groupFrames each numbered
// sequence appears once as its level name.
void readDirectory(TFilePathSet &dst, const TFilePath &folder, bool groupFrames = true,
                   bool onlyFiles = false, bool getHiddenFiles = false);
// The files of folder twice: levels with each sequence once as its level name
// beside every other file, files with every file as it is.
void readDirectory(TFilePathSet &levels, TFilePathSet &files, const TFilePath &folder);
// The names of folder's sub-folders, sorted; hidden ones left out. Throws
// when folder is no folder.
void readDirectory_DirItems(QStringList &dst, const TFilePath &folder);
// The sub-folders of folder that the user may read and enter, as full paths,
// sorted by name. Throws when folder is no folder.
void readDirectory_Dir_ReadExe(TFilePathSet &dst, const TFilePath &folder);
// The roots a user browses: "/" first, then the disks mounted under /media,
// /run/media and /mnt.
TFilePathSet getDisks();
// As readDirectory, through every sub-folder (linked folders are not entered).
void readDirectoryTree(TFilePathSet &dst, const TFilePath &folder, bool groupFrames = true,
                       bool onlyFiles = false, bool getHiddenFiles = false);

QString getHostName();
QString getUserName();
qint64 getProcessId();
// Kilobytes available now; with onlyPhysicalMemory false free swap counts too.
TINT64 getFreeMemorySize(bool onlyPhysicalMemory);
// Hands the heap's free pages and the rasters' spare big buffers back to the
// system, as after a big document is closed: both are kept otherwise.
void releaseFreedMemory();

}  // namespace TSystem
