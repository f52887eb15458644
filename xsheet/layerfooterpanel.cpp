#include "layerfooterpanel.h"

#include "orientation.h"
#include "xsheetviewer.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QWheelEvent>

LayerFooterPanel::LayerFooterPanel(XsheetViewer *viewer, QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_viewer(viewer) {
  setObjectName("layerFooterPanel");
  setMouseTracking(true);
  m_frameZoomSlider = new QSlider(Qt::Vertical, this);
  m_frameZoomSlider->setRange(XsheetGUI::ZOOM_FACTOR_MIN, XsheetGUI::ZOOM_FACTOR_MAX);
  m_frameZoomSlider->setValue(100);
  connect(m_frameZoomSlider, &QSlider::valueChanged, this,
          &LayerFooterPanel::onFrameZoomSliderValueChanged);
}

LayerFooterPanel::~LayerFooterPanel() {}

void LayerFooterPanel::showOrHide(const Orientation *o) {
  setFixedSize(o->rect(PredefinedRect::LAYER_FOOTER_PANEL).size());
  m_frameZoomSlider->setOrientation(o->isVerticalTimeline() ? Qt::Vertical : Qt::Horizontal);
  m_frameZoomSlider->setGeometry(o->rect(PredefinedRect::ZOOM_SLIDER));
  show();
}

void LayerFooterPanel::setZoomSliderValue(int val) {
  QSignalBlocker blocker(m_frameZoomSlider);
  m_frameZoomSlider->setValue(val);
}

int LayerFooterPanel::getZoomSliderValue() const { return m_frameZoomSlider->value(); }

void LayerFooterPanel::onControlPressed(bool pressed) {
  isCtrlPressed = pressed;
  update();
}

void LayerFooterPanel::paintEvent(QPaintEvent *event) { QWidget::paintEvent(event); }
void LayerFooterPanel::mousePressEvent(QMouseEvent *event) { QWidget::mousePressEvent(event); }
void LayerFooterPanel::mouseMoveEvent(QMouseEvent *event) { QWidget::mouseMoveEvent(event); }
void LayerFooterPanel::leaveEvent(QEvent *event) { QWidget::leaveEvent(event); }
void LayerFooterPanel::contextMenuEvent(QContextMenuEvent *event) {
  QWidget::contextMenuEvent(event);
}
bool LayerFooterPanel::event(QEvent *event) { return QWidget::event(event); }
void LayerFooterPanel::keyPressEvent(QKeyEvent *event) { event->ignore(); }
void LayerFooterPanel::wheelEvent(QWheelEvent *event) { event->ignore(); }

void LayerFooterPanel::onFrameZoomSliderValueChanged(int val) {
  m_viewer->zoomOnFrame(m_viewer->getCurrentRow(), val);
}

void LayerFooterPanel::onFramesPerPageSelected() {}
