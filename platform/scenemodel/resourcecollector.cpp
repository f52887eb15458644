#include "resourcecollector.h"

#include "kravoscene.h"
#include "resourceimporter.h"
#include "texception.h"
#include "tfilestatus.h"
#include "tsystem.h"
#include "txshpalettelevel.h"
#include "txshsimplelevel.h"
#include "txshsoundlevel.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <string>

namespace {

// Where a file of the source level goes: its name with the source level's
// name replaced by the destination's, in the destination's folder
// ("a.0001.png" of a..png becomes "a1.0001.png" for a1..png; the companions
// "a.qsd" and "a_hooks.xml" follow the same way).
TFilePath collectedFileOf(const TFilePath &file, const TFilePath &actualSrc,
                          const TFilePath &actualDst) {
  const std::wstring fileName = file.withoutParentDir().getWideString();
  const std::wstring srcName  = actualSrc.getWideName();
  const std::wstring dstName  = actualDst.getWideName();
  std::wstring newName        = fileName;
  if (fileName.compare(0, srcName.size(), srcName) == 0)
    newName = dstName + fileName.substr(srcName.size());
  return actualDst.getParentDir() + TFilePath(newName);
}

// Whether two files hold the same bytes.
bool sameCollectedContent(const TFilePath &a, const TFilePath &b) {
  QFile fa(a.getQString()), fb(b.getQString());
  if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) return false;
  if (fa.size() != fb.size()) return false;
  while (!fa.atEnd()) {
    if (fa.read(1 << 16) != fb.read(1 << 16)) return false;
  }
  return true;
}

// Whether the level at actualDst is already a copy of the one at actualSrc:
// the same files, byte for byte (a scene collected before shares it).
bool isCopyOfCollected(const TFilePath &actualDst, const TFilePath &actualSrc) {
  TFilePathSet srcFiles, dstFiles;
  TXshSimpleLevel::getFiles(actualSrc, srcFiles);
  TXshSimpleLevel::getFiles(actualDst, dstFiles);
  if (srcFiles.empty() || srcFiles.size() != dstFiles.size()) return false;
  for (const TFilePath &src : srcFiles)
    if (!sameCollectedContent(collectedFileOf(src, actualSrc, actualDst), src)) return false;
  return true;
}

// Whether nothing of the copy would land on a file already there.
bool isCollectedPlaceFree(const TFilePath &actualDst, const TFilePath &actualSrc) {
  if (TSystem::doesExistFileOrLevel(actualDst)) return false;
  TFilePathSet srcFiles;
  TXshSimpleLevel::getFiles(actualSrc, srcFiles);
  for (const TFilePath &src : srcFiles)
    if (TFileStatus(collectedFileOf(src, actualSrc, actualDst)).doesExist()) return false;
  return true;
}

}  // namespace

ResourceCollector::ResourceCollector(KravoScene *scene) : m_scene(scene) {}

ResourceCollector::~ResourceCollector() = default;

TFilePath ResourceCollector::destinationOf(const TFilePath &actualSrc) const {
  const TFilePath coded  = m_scene->getImportedLevelPath(actualSrc);
  const TFilePath actual = m_scene->decodeFilePath(coded);
  // A project without that folder leaves the alias as it is.
  if (!actual.isAbsolute()) return TFilePath();
  const TFilePath cleaned(QDir::cleanPath(actual.getQString()));
  if (cleaned != actual || m_scene->isExternPath(cleaned)) return TFilePath();
  return cleaned;
}

void ResourceCollector::copyResourceFiles(const TFilePath &actualDst,
                                          const TFilePath &actualSrc) {
  TFilePathSet srcFiles;
  TXshSimpleLevel::getFiles(actualSrc, srcFiles);
  std::vector<TFilePath> created;
  try {
    TSystem::mkDir(actualDst.getParentDir());
    for (const TFilePath &src : srcFiles) {
      const TFilePath dst = collectedFileOf(src, actualSrc, actualDst);
      TSystem::copyFile(dst, src, false);
      created.push_back(dst);
    }
  } catch (...) {
    for (const TFilePath &file : created) QFile::remove(file.getQString());
    throw;
  }
  m_createdFiles.insert(m_createdFiles.end(), created.begin(), created.end());
}

TFilePath ResourceCollector::collect(const TFilePath &path) {
  if (path.isEmpty()) return path;
  const TFilePath actualSrc = m_scene->decodeFilePath(path);
  if (!actualSrc.isAbsolute() || !m_scene->isExternPath(actualSrc)) return path;
  // A missing file has nothing to gather; the scene keeps naming it.
  if (!TSystem::doesExistFileOrLevel(actualSrc)) return path;

  auto done = m_collected.find(actualSrc);
  if (done != m_collected.end()) return done->second;

  TFilePath actualDst = destinationOf(actualSrc);
  if (actualDst.isEmpty()) return path;

  // A different file of that name stays as it is: the copy takes a free
  // name (a number glued to the name; "_1" would read as a frame). A copy
  // gathered before, by this or another scene, is used again.
  const std::wstring name = actualDst.getWideName();
  const TFilePath first   = actualDst;
  for (int n = 1;; ++n) {
    if (isCopyOfCollected(actualDst, actualSrc)) break;
    if (isCollectedPlaceFree(actualDst, actualSrc)) {
      copyResourceFiles(actualDst, actualSrc);
      break;
    }
    actualDst = first.withName(name + std::to_wstring(n));
  }

  const TFilePath coded    = m_scene->codeFilePath(actualDst);
  m_collected[actualSrc] = coded;
  return coded;
}

void ResourceCollector::process(TXshSimpleLevel *sl) {
  TFilePath path           = sl->getPath();
  const std::string suffix = ResourceImporter::extractPsdSuffix(path);
  const TFilePath newPath  = collect(path);
  if (newPath != path) sl->setPath(ResourceImporter::buildPsd(newPath, suffix));
  if (!sl->getScannedPath().isEmpty()) sl->setScannedPath(collect(sl->getScannedPath()));
}

void ResourceCollector::process(TXshPaletteLevel *pl) { pl->setPath(collect(pl->getPath())); }

void ResourceCollector::process(TXshSoundLevel *sl) { sl->setPath(collect(sl->getPath())); }

void ResourceCollector::removeCollectedFiles() {
  for (auto it = m_createdFiles.rbegin(); it != m_createdFiles.rend(); ++it)
    QFile::remove(it->getQString());
  m_createdFiles.clear();
  m_collected.clear();
}
