#pragma once

#include "installedparts.h"

class QWidget;

// What the output settings, preview settings, "Tasks" and "BatchServers"
// panels show. Their pages live in a folder above this one, which installs
// their makers at start-up; until then the panels are empty.
class RenderPanelContent {
public:
  virtual ~RenderPanelContent() = default;

  static RenderPanelContent *instance() { return InstalledParts<RenderPanelContent>::get(); }
  static void install(RenderPanelContent *content) {
    InstalledParts<RenderPanelContent>::install(content);
  }

  // A new page with the given parent; null when none is installed.
  virtual QWidget *createOutputSettings(QWidget *parent, bool isPreview) { return nullptr; }
  virtual QWidget *createTasksViewer(QWidget *parent) { return nullptr; }
  virtual QWidget *createBatchServersViewer(QWidget *parent) { return nullptr; }
};
