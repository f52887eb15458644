#pragma once

// The passive cache of fx render results, as far as the program drives it:
// it is told when the scene, the current fx or the xsheet change, and it is
// given the function that describes an fx tree as a text, by which it tells
// fx trees apart. Caching itself is left to the renderer; this keeps what it
// was told so that its callers can be checked. GUI thread only.

#include "tfx.h"

#include <string>
#include <vector>

class TPassiveCacheManager {
public:
  // Appends the description of the tree rooted at the fx.
  typedef void (*TreeDescriptor)(std::string &desc, const TFxP &root);

  static TPassiveCacheManager *instance();

  void setTreeDescriptor(TreeDescriptor descriptor) { m_descriptor = descriptor; }
  TreeDescriptor getTreeDescriptor() const { return m_descriptor; }
  // The description of the tree rooted at the fx; empty without a descriptor.
  std::string getTreeDescription(const TFxP &root) const;

  void reset();
  void onSceneLoaded();
  void onFxChanged(const TFxP &fx);
  void onXsheetChanged();

  // What it was told, oldest first: "reset", "sceneLoaded", "xsheetChanged"
  // and "fxChanged <fx id>".
  const std::vector<std::string> &getEvents() const { return m_events; }
  void clearEvents() { m_events.clear(); }

private:
  TPassiveCacheManager() = default;

  TreeDescriptor m_descriptor = nullptr;
  std::vector<std::string> m_events;
};
