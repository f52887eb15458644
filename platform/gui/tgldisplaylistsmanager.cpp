#include "tgldisplaylistsmanager.h"

#include <QOpenGLContext>

TGlContext tglGetCurrentContext() { return QOpenGLContext::currentContext(); }

TGLDisplayListsManager *TGLDisplayListsManager::instance() {
  // Viewers release their contexts while the program ends: the manager
  // outlives them all.
  static TGLDisplayListsManager *manager = new TGLDisplayListsManager;
  return manager;
}

int TGLDisplayListsManager::storeProxy(TGLDisplayListsProxy *proxy) {
  const int id             = m_nextId++;
  m_spaces[id].m_proxy.reset(proxy);
  return id;
}

bool TGLDisplayListsManager::attachContext(int spaceId, TGlContext context) {
  if (!context) return false;
  auto space = m_spaces.find(spaceId);
  if (space == m_spaces.end()) return false;
  auto it = m_contextSpaces.find(context);
  if (it != m_contextSpaces.end()) {
    if (it->second == spaceId) return true;
    releaseContext(context);
  }
  m_contextSpaces[context] = spaceId;
  ++space->second.m_contexts;
  return true;
}

void TGLDisplayListsManager::releaseContext(TGlContext context) {
  auto it = m_contextSpaces.find(context);
  if (it == m_contextSpaces.end()) return;
  const int spaceId = it->second;
  m_contextSpaces.erase(it);
  auto space = m_spaces.find(spaceId);
  if (space != m_spaces.end() && --space->second.m_contexts <= 0) m_spaces.erase(space);
}

int TGLDisplayListsManager::displayListsSpaceId(TGlContext context) const {
  auto it = m_contextSpaces.find(context);
  return it == m_contextSpaces.end() ? -1 : it->second;
}

TGLDisplayListsProxy *TGLDisplayListsManager::dlProxy(int spaceId) const {
  auto it = m_spaces.find(spaceId);
  return it == m_spaces.end() ? nullptr : it->second.m_proxy.get();
}

int TGLDisplayListsManager::contextCount(int spaceId) const {
  auto it = m_spaces.find(spaceId);
  return it == m_spaces.end() ? 0 : it->second.m_contexts;
}
