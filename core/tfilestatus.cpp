#include "tfilestatus.h"

#include "tfilepath.h"

TFileStatus::TFileStatus(const TFilePath &path) : m_info(path.getQString()) {
  // An empty path would otherwise describe the current folder.
  if (path.isEmpty()) m_info = QFileInfo();
}

bool TFileStatus::doesExist() const { return !m_info.filePath().isEmpty() && m_info.exists(); }

bool TFileStatus::isDirectory() const { return doesExist() && m_info.isDir(); }

bool TFileStatus::isLink() const { return !m_info.filePath().isEmpty() && m_info.isSymLink(); }

bool TFileStatus::isWritable() const { return doesExist() && m_info.isWritable(); }

TINT64 TFileStatus::getSize() const { return doesExist() ? m_info.size() : 0; }

QDateTime TFileStatus::getLastModificationTime() const {
  return doesExist() ? m_info.lastModified() : QDateTime();
}

QDateTime TFileStatus::getCreationTime() const {
  if (!doesExist()) return QDateTime();
  const QDateTime birth = m_info.birthTime();
  return birth.isValid() ? birth : m_info.metadataChangeTime();
}

QFileDevice::Permissions TFileStatus::getPermissions() const {
  return doesExist() ? m_info.permissions() : QFileDevice::Permissions();
}
