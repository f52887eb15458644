#include "replacingfile.h"

#include "texception.h"
#include "tsystem.h"

#include <unistd.h>

namespace {

TFilePath tmpPath(const TFilePath &path) { return TFilePath(path.getQString() + ".tmp"); }

}  // namespace

ReplacingFile::ReplacingFile(const TFilePath &path)
    : m_path(path), m_file(tmpPath(path).getQString()) {
  if (path.isEmpty()) throw TSystemException(path, std::wstring(L"No file name was given"));
  if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw TSystemException(tmpPath(path), m_file.errorString().toStdWString());
}

ReplacingFile::~ReplacingFile() {
  if (m_committed) return;
  m_file.close();
  m_file.remove();
}

void ReplacingFile::write(const QByteArray &bytes) {
  if (m_file.write(bytes) != bytes.size())
    throw TSystemException(tmpPath(m_path), m_file.errorString().toStdWString());
}

void ReplacingFile::commit() {
  const TFilePath tmp = tmpPath(m_path);
  if (!m_file.flush() || ::fsync(m_file.handle()) != 0)
    throw TSystemException(tmp, m_file.errorString().toStdWString());
  m_file.close();
  if (m_file.error() != QFileDevice::NoError)
    throw TSystemException(tmp, m_file.errorString().toStdWString());
  TSystem::renameFile(m_path, tmp, true);
  m_committed = true;
}

void ReplacingFile::writeFile(const TFilePath &path, const QByteArray &bytes) {
  ReplacingFile file(path);
  file.write(bytes);
  file.commit();
}
