#include "renderpanels.h"

#include "outputsettingspopup.h"
#include "renderpanelcontent.h"
#include "tasksviewer.h"

namespace {

class RenderPanels final : public RenderPanelContent {
public:
  QWidget *createOutputSettings(QWidget *parent, bool isPreview) override {
    if (isPreview) return new PreviewSettingsPopup(parent);
    return new OutputSettingsPopup(parent, false);
  }
  QWidget *createTasksViewer(QWidget *parent) override { return new TasksViewer(parent); }
  QWidget *createBatchServersViewer(QWidget *parent) override {
    return new BatchServersViewer(parent);
  }
};

}  // namespace

void installRenderPanels() {
  static RenderPanels panels;
  RenderPanelContent::install(&panels);
}
