#include "tscenehandle.h"

#include "kravoscene.h"
#include "tfilepath.h"

TSceneHandle::TSceneHandle(QObject *parent) : QObject(parent) {}

TSceneHandle::~TSceneHandle() { delete m_scene; }

void TSceneHandle::setScene(KravoScene *scene) {
  if (m_scene == scene) return;
  KravoScene *old = m_scene;
  m_scene         = scene;
  if (m_scene) emit sceneSwitched();
  delete old;
}

void TSceneHandle::setDirtyFlag(bool dirty) {
  if (m_dirtyFlag == dirty) return;
  m_dirtyFlag = dirty;
  emit nameSceneChanged();
}

void TSceneHandle::notifySceneChanged(bool setDirty) {
  emit sceneChanged();
  if (setDirty) setDirtyFlag(true);
}

void TSceneHandle::notifySceneSwitched() {
  emit sceneSwitched();
  setDirtyFlag(false);
}
