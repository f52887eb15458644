#include "sceneresources.h"

struct SceneResources::Data {};

SceneResources::SceneResources(KravoScene *, TXsheet *) : m_data(new Data) {}
SceneResources::~SceneResources() = default;

void SceneResources::getDirtyResources(QStringList &) const {}
bool SceneResources::save(const TFilePath &) { return true; }
void SceneResources::updatePaths() {}
void SceneResources::accept(ResourceProcessor *, bool) {}
