#pragma once

// The ruler along one side of a scene viewer: ticks in the stage's units and
// the guides of that side, added, moved and removed with the mouse.

#include <vector>

#include <QWidget>

class SceneViewer;

class Ruler final : public QWidget {
  Q_OBJECT

public:
  typedef std::vector<double> Guides;

  Ruler(QWidget *parent, SceneViewer *viewer, bool vertical);

  Guides &getGuides() const;
  int getGuideCount() const;
  double getGuide(int index) const;

private:
  SceneViewer *m_viewer;
  bool m_vertical;
};
