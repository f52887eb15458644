#pragma once

// Keeps the passive fx render cache in step with the scene: reset when a
// scene is replaced, told of loads and of fx and xsheet changes, and given
// the text that describes an fx tree.

#include "tfx.h"

#include <QObject>

#include <string>

class CacheFxCommand final : public QObject {
  Q_OBJECT

  CacheFxCommand();

public:
  // The first call connects the application's handles and installs the tree
  // description in the cache.
  static CacheFxCommand *instance();

  // Before a new or loaded scene replaces the current one.
  void onNewScene();
  // Once a scene (or a sub-xsheet read from a file) is in place.
  void onSceneLoaded();

public slots:
  void onFxChanged();
  void onXsheetChanged();
  void onObjectChanged();
};

// Appends the description of the tree rooted at the fx: identifiers and
// ";" per node with its inputs in port order, "xsh," and the terminal fxs for
// an xsheet (sub-xsheet columns are described by their sheet's graph), and
// the whole text replaced by "ERROR" for an fx whose xsheet port is empty.
void buildTreeDescription(std::string &desc, const TFxP &root);
