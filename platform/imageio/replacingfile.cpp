#include "replacingfile.h"

#include "texception.h"
#include "tsystem.h"

#include <cerrno>

#include <unistd.h>

namespace {

TFilePath tmpPath(const TFilePath &path) { return TFilePath(path.getQString() + ".tmp"); }

}  // namespace

// Failures name the target: the user knows that file, not its ".tmp".
ReplacingFile::ReplacingFile(const TFilePath &path)
    : m_path(path), m_file(tmpPath(path).getQString()) {
  if (path.isEmpty()) throw TSystemException(path, std::wstring(L"No file name was given"));
  if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw TSystemException(path, m_file.errorString().toStdWString());
}

ReplacingFile::~ReplacingFile() {
  if (m_committed) return;
  m_file.close();
  m_file.remove();
}

void ReplacingFile::write(const QByteArray &bytes) {
  if (m_file.write(bytes) != bytes.size())
    throw TSystemException(m_path, m_file.errorString().toStdWString());
}

void ReplacingFile::commit() {
  if (!m_file.flush()) throw TSystemException(m_path, m_file.errorString().toStdWString());
  TSystem::setReplacementFileMode(m_file.handle(), m_path);
  if (::fsync(m_file.handle()) != 0) throw TSystemException(m_path, errno);
  m_file.close();
  if (m_file.error() != QFileDevice::NoError)
    throw TSystemException(m_path, m_file.errorString().toStdWString());
  TSystem::renameFile(m_path, tmpPath(m_path), true);
  m_committed = true;
}

void ReplacingFile::writeFile(const TFilePath &path, const QByteArray &bytes) {
  ReplacingFile file(path);
  file.write(bytes);
  file.commit();
}
