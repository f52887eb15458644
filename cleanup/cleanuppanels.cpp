#include "cleanuppanels.h"

#include "cleanupsettingspane.h"

#include "cleanuppanelcontent.h"

namespace {

class CleanupPanels final : public CleanupPanelContent {
public:
  QWidget *createCleanupSettings(QWidget *parent) override {
    return new CleanupSettingsPane(parent);
  }
};

}  // namespace

void installCleanupPanels() {
  static CleanupPanels panels;
  CleanupPanelContent::install(&panels);
}
