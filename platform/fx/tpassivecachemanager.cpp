#include "tpassivecachemanager.h"

TPassiveCacheManager *TPassiveCacheManager::instance() {
  static TPassiveCacheManager manager;
  return &manager;
}

std::string TPassiveCacheManager::getTreeDescription(const TFxP &root) const {
  std::string desc;
  if (m_descriptor) m_descriptor(desc, root);
  return desc;
}

void TPassiveCacheManager::reset() { m_events.push_back("reset"); }

void TPassiveCacheManager::onSceneLoaded() { m_events.push_back("sceneLoaded"); }

void TPassiveCacheManager::onFxChanged(const TFxP &fx) {
  const std::wstring id = fx ? fx->getFxId() : std::wstring();
  m_events.push_back("fxChanged " + std::string(id.begin(), id.end()));
}

void TPassiveCacheManager::onXsheetChanged() { m_events.push_back("xsheetChanged"); }
