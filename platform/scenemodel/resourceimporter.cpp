#include "resourceimporter.h"

#include "kravoscene.h"
#include "resourceimportstrategy.h"

ResourceImporter::ResourceImporter(KravoScene *scene, TProject *dstProject,
                                   ResourceImportStrategy &strategy)
    : m_scene(scene), m_dstProject(dstProject), m_importStrategy(strategy) {}
ResourceImporter::~ResourceImporter() = default;

void ResourceImporter::process(TXshSimpleLevel *) {}
void ResourceImporter::process(TXshPaletteLevel *) {}
void ResourceImporter::process(TXshSoundLevel *) {}
bool ResourceImporter::aborted() const { return m_importStrategy.aborted(); }

TFilePath ResourceImporter::getImportedScenePath() const { return m_scene->getScenePath(); }

std::string ResourceImporter::extractPsdSuffix(TFilePath &) { return std::string(); }
TFilePath ResourceImporter::buildPsd(const TFilePath &basePath, const std::string &) {
  return basePath;
}
