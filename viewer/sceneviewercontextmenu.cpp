#include "sceneviewercontextmenu.h"

#include "sceneviewer.h"

// The menu starts with no entries of its own: the panel holding the viewer
// appends its show and hide entries, and the group and level entries come
// from the add functions.
SceneViewerContextMenu::SceneViewerContextMenu(SceneViewer *viewer)
    : QMenu(viewer), m_viewer(viewer) {
  setObjectName("SceneViewerContextMenu");
}

SceneViewerContextMenu::~SceneViewerContextMenu() {}

void SceneViewerContextMenu::addEnterGroupCommands(const TPointD &pos) { Q_UNUSED(pos); }

void SceneViewerContextMenu::addLevelCommands(std::vector<int> &columnIndexes) {
  Q_UNUSED(columnIndexes);
}
