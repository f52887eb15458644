#pragma once

// The menu a right click in the scene viewer opens. The viewer makes a new
// one for every click, fills it through the two add functions and deletes it
// once it is closed. Everything the menu creates is its child and dies with
// it.

#include "tgeometry.h"

#include <QMenu>
#include <QObject>

#include <string>
#include <vector>

class QAction;
class SceneViewer;
class TStageObject;
class TStageObjectId;

class SceneViewerContextMenu final : public QMenu {
  Q_OBJECT

public:
  explicit SceneViewerContextMenu(SceneViewer *viewer);
  ~SceneViewerContextMenu() override;

  SceneViewer *getViewer() const { return m_viewer; }

  // The exit entry when the current vector image is inside a group, and the
  // enter entry for the first selected stroke whose group can be entered.
  // The entries do not depend on pos (in the current tool's coordinates).
  void addEnterGroupCommands(const TPointD &pos);
  // Show/hide entries for the non-empty columns given, and the submenus that
  // make a camera, pegbar or column (or the table) the current object.
  void addLevelCommands(std::vector<int> &columnIndexes);

  // One entry each on menu (this menu or one of its submenus).
  void addShowHideCommand(QMenu *menu, int columnIndex);
  void addSelectCommand(QMenu *menu, const TStageObjectId &id);

  // The index of the stroke whose group the enter entry enters; -1 for none.
  int groupIndexToBeEntered() const { return m_groupIndexToBeEntered; }

public slots:
  void onShowHide();
  void onSetCurrent();
  void setGuidedDrawingType(QAction *action);
  void setGuidedAutoInbetween();
  void setGuidedInterpolationState(QAction *action);
  void savePreviewedFrames();
  void enterVectorImageGroup();
  void exitVectorImageGroup();

private:
  SceneViewer *m_viewer;  // not owned
  int m_groupIndexToBeEntered = -1;
};

// The label of a stage object in the menu: its full name.
QString getName(TStageObject *object);

// The show/hide items of three display preferences. Each item reads the
// preference and offers the opposite; its handler writes the preference.
namespace ZeroThickToggleGui {
void addZeroThickCommand(QMenu *menu);

class ZeroThickToggleHandler final : public QObject {
  Q_OBJECT
public slots:
  void activate();
  void deactivate();
};
}  // namespace ZeroThickToggleGui

namespace CursorOutlineToggleGui {
void addCursorOutlineCommand(QMenu *menu);

class CursorOutlineToggleHandler final : public QObject {
  Q_OBJECT
public slots:
  void activate();
  void deactivate();
};
}  // namespace CursorOutlineToggleGui

namespace ViewerIndicatorToggleGui {
void addViewerIndicatorCommand(QMenu *menu);

class ViewerIndicatorToggleHandler final : public QObject {
  Q_OBJECT
public slots:
  void activate();
  void deactivate();
};
}  // namespace ViewerIndicatorToggleGui

// Writing show0ThickLines changes how the scene draws: the scene handle
// announces a change and the scene becomes dirty.
void notifyZeroThickChanged();
