#pragma once

// What the file system says about one path, read once at construction.

#include "tcommon.h"

#include <QDateTime>
#include <QFileDevice>
#include <QFileInfo>

class TFilePath;

class TFileStatus {
  QFileInfo m_info;

public:
  explicit TFileStatus(const TFilePath &path);

  bool doesExist() const;
  bool isDirectory() const;
  // True for a symbolic link, even one whose target is gone.
  bool isLink() const;
  bool isWritable() const;
  TINT64 getSize() const;
  QDateTime getLastModificationTime() const;
  // The birth time where the file system keeps one, else the last status change.
  QDateTime getCreationTime() const;
  QFileDevice::Permissions getPermissions() const;
};
