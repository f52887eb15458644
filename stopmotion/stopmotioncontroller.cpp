#include "stopmotioncontroller.h"

#include "stopmotion.h"
#include "stopmotionpanels.h"
#include "stopmotionpanelcontent.h"

namespace {

class StopMotionPanels final : public StopMotionPanelContent {
public:
  QWidget *createStopMotionController(QWidget *parent) override {
    return new StopMotionController(parent);
  }
};

}  // namespace

void installStopMotionPanels() {
  static StopMotionPanels panels;
  StopMotionPanelContent::install(&panels);
}

StopMotionController::StopMotionController(QWidget *parent) : QWidget(parent) {
  m_stopMotion = StopMotion::instance();
}

StopMotionController::~StopMotionController() {}

bool StopMotionController::eventFilter(QObject *object, QEvent *event) {
  return QWidget::eventFilter(object, event);
}
void StopMotionController::keyPressEvent(QKeyEvent *event) { QWidget::keyPressEvent(event); }
void StopMotionController::resizeEvent(QResizeEvent *event) { QWidget::resizeEvent(event); }
void StopMotionController::showEvent(QShowEvent *event) { QWidget::showEvent(event); }
void StopMotionController::hideEvent(QHideEvent *event) { QWidget::hideEvent(event); }
void StopMotionController::setPage(int) {}
void StopMotionController::updateDimensions() {}
void StopMotionController::onSceneSwitched() {}
void StopMotionController::onCalibrationSwitchToggled(bool) {}
