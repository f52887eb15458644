#pragma once

// The command handlers of the viewer-side panels, registered at program
// start: the viewer previews, the zero-thickness, cursor-outline and
// indicator switches, and the new motion path.

#include <QObject>

// Turns the preview of the active viewer's panel on or off after the
// checked state of its command. The panel (the viewer widget's grandparent)
// takes part through its slots or invokable methods
// enableFullPreview(bool) and enableSubCameraPreview(bool); without an
// active viewer, or with a panel that has none of them, nothing happens.
class ViewerPreviewCommands final : public QObject {
  Q_OBJECT

public slots:
  void onPreview();
  void onSubCameraPreview();
};

extern ViewerPreviewCommands viewerPreviewCommands;

// Makes the motion-path viewer the current object and gives it a new spline,
// which becomes the spline being edited; one undo step.
void createNewSpline();
