#include "ruler.h"

#include "sceneviewer.h"

Ruler::Ruler(QWidget *parent, SceneViewer *viewer, bool vertical)
    : QWidget(parent), m_viewer(viewer), m_vertical(vertical) {}

Ruler::Guides &Ruler::getGuides() const {
  static Guides none;
  return none;
}

int Ruler::getGuideCount() const { return int(getGuides().size()); }

double Ruler::getGuide(int index) const { return getGuides()[index]; }
