#include "resourceimporter.h"

#include "kravoscene.h"
#include "resourceimportstrategy.h"
#include "tfilestatus.h"
#include "tproject.h"
#include "txshpalettelevel.h"
#include "txshsimplelevel.h"
#include "txshsoundlevel.h"

namespace {

// The last element of a path without its type, as written.
std::wstring literalNameOfImported(const TFilePath &path) {
  std::wstring name = path.withoutParentDir().getWideString();
  const std::string type = path.getUndottedType();
  if (!type.empty()) name.resize(name.size() - type.size() - 1);
  return name;
}

// The path with its last element renamed, the type kept.
TFilePath withLiteralNameOfImported(const TFilePath &path, const std::wstring &name) {
  const std::string type = path.getUndottedType();
  const TFilePath file(type.empty() ? name : name + L"." + to_wstring(type));
  return path.getParentDir().isEmpty() ? file : path.getParentDir() + file;
}

// The scene path made free by a number glued to the name (a "_<n>" ending
// would read as a frame number).
TFilePath uniqueScenePathOfImported(const TFilePath &path) {
  if (!TFileStatus(path).doesExist()) return path;
  const std::wstring name = literalNameOfImported(path);
  for (int n = 1;; ++n) {
    const TFilePath candidate = withLiteralNameOfImported(path, name + std::to_wstring(n));
    if (!TFileStatus(candidate).doesExist()) return candidate;
  }
}

}  // namespace

ResourceImporter::ResourceImporter(KravoScene *scene, TProject *dstProject,
                                   ResourceImportStrategy &strategy)
    : m_scene(scene)
    , m_dstProject(dstProject)
    , m_importStrategy(strategy)
    , m_dstScene(new KravoScene()) {
  if (m_dstProject) m_dstScene->setProject(m_dstProject);

  const TFilePath scenePath = m_scene->decodeFilePath(m_scene->getScenePath());
  TFilePath relative;
  if (TProject *srcProject = m_scene->getProject())
    relative = scenePath - srcProject->getScenesPath();
  if (relative.isEmpty() || relative.isAbsolute()) relative = scenePath.withoutParentDir();
  const TFilePath scenesFolder =
      m_dstProject ? m_dstProject->getScenesPath() : scenePath.getParentDir();
  m_dstScene->setScenePath(uniqueScenePathOfImported(scenesFolder + relative));
}

ResourceImporter::~ResourceImporter() = default;

TFilePath ResourceImporter::importPath(const TFilePath &path) {
  if (path.isEmpty()) return path;
  return m_importStrategy.process(m_dstScene.get(), m_scene, path);
}

void ResourceImporter::process(TXshSimpleLevel *sl) {
  TFilePath path           = sl->getPath();
  const std::string suffix = extractPsdSuffix(path);
  TFilePath newPath        = importPath(path);
  if (!suffix.empty()) newPath = buildPsd(newPath, suffix);
  sl->setPath(newPath);
  if (!sl->getScannedPath().isEmpty()) sl->setScannedPath(importPath(sl->getScannedPath()));
}

void ResourceImporter::process(TXshPaletteLevel *pl) { pl->setPath(importPath(pl->getPath())); }

void ResourceImporter::process(TXshSoundLevel *sl) { sl->setPath(importPath(sl->getPath())); }

bool ResourceImporter::aborted() const { return m_importStrategy.aborted(); }

TFilePath ResourceImporter::getImportedScenePath() const { return m_dstScene->getScenePath(); }

std::string ResourceImporter::extractPsdSuffix(TFilePath &path) {
  if (toLower(path.getUndottedType()) != "psd") return std::string();
  const std::wstring name = literalNameOfImported(path);
  const size_t hash       = name.find(L'#');
  if (hash == std::wstring::npos) return std::string();
  path = withLiteralNameOfImported(path, name.substr(0, hash));
  return to_string(name.substr(hash));
}

TFilePath ResourceImporter::buildPsd(const TFilePath &basePath, const std::string &suffix) {
  if (suffix.empty()) return basePath;
  return withLiteralNameOfImported(basePath,
                                   literalNameOfImported(basePath) + to_wstring(suffix));
}
