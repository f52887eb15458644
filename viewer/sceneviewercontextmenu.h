#pragma once

// The menu a right click in the scene viewer opens. The viewer makes a new
// one for every click, fills it through the two add functions and deletes it
// once it is closed.

#include "tgeometry.h"

#include <QMenu>

#include <vector>

class SceneViewer;

class SceneViewerContextMenu final : public QMenu {
  Q_OBJECT

public:
  explicit SceneViewerContextMenu(SceneViewer *viewer);
  ~SceneViewerContextMenu() override;

  SceneViewer *getViewer() const { return m_viewer; }

  // Entries that enter the groups under the stage point pos (in the current
  // tool's coordinates).
  void addEnterGroupCommands(const TPointD &pos);
  // Level entries for the columns given.
  void addLevelCommands(std::vector<int> &columnIndexes);

private:
  SceneViewer *m_viewer;  // not owned
};
