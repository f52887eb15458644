#include "layerfooterpanel.h"

#include "iconutils.h"
#include "notearea.h"
#include "orientation.h"
#include "xsheetviewer.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QWheelEvent>

namespace {

// The footer's four pictures, made once for the whole program.
const QPixmap &footerZoomPixmap(bool zoomIn, bool highlighted) {
  static const QPixmap pixmaps[4] = {
      generateIconPixmap("zoom_out"), generateIconPixmap("zoom_out_rollover"),
      generateIconPixmap("zoom_in"), generateIconPixmap("zoom_in_rollover")};
  return pixmaps[(zoomIn ? 2 : 0) + (highlighted ? 1 : 0)];
}

// Direction, tooltip and inversion of the zoom slider for the orientation;
// hidden where the orientation has no room for it.
void orientFooterZoomSlider(QSlider *slider, const Orientation *o) {
  const bool vertical = o->isVerticalTimeline();
  slider->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
  slider->setToolTip(vertical ? LayerFooterPanel::tr("Zoom in/out of xsheet")
                              : LayerFooterPanel::tr("Zoom in/out of timeline"));
  slider->setInvertedAppearance(vertical);
  slider->setInvertedControls(vertical);
  slider->setVisible(!o->rect(PredefinedRect::ZOOM_SLIDER).isEmpty());
}

}  // namespace

LayerFooterPanel::LayerFooterPanel(XsheetViewer *viewer, QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_viewer(viewer) {
  setObjectName("layerFooterPanel");
  setMouseTracking(true);

  m_noteArea        = new XsheetGUI::FooterNoteArea(this, m_viewer);
  m_frameZoomSlider = new QSlider(this);
  m_frameZoomSlider->setObjectName("frameZoomSlider");
  m_frameZoomSlider->setRange(XsheetGUI::ZOOM_FACTOR_MIN, XsheetGUI::ZOOM_FACTOR_MAX);
  m_frameZoomSlider->setValue(m_viewer->getFrameZoomFactor());
  orientFooterZoomSlider(m_frameZoomSlider, m_viewer->orientation());
  connect(m_frameZoomSlider, &QSlider::valueChanged, this,
          &LayerFooterPanel::onFrameZoomSliderValueChanged);
}

void LayerFooterPanel::showOrHide(const Orientation *o) {
  setFixedSize(o->rect(PredefinedRect::LAYER_FOOTER_PANEL).size());
  orientFooterZoomSlider(m_frameZoomSlider, o);
  show();
}

void LayerFooterPanel::paintEvent(QPaintEvent *) {
  const Orientation *o = m_viewer->orientation();
  m_frameZoomSlider->setGeometry(o->rect(PredefinedRect::ZOOM_SLIDER));
  m_noteArea->setFixedSize(o->rect(PredefinedRect::FOOTER_NOTE_AREA).size());
  m_noteArea->move(o->rect(PredefinedRect::FOOTER_NOTE_OBJ_AREA).topLeft());

  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.drawPixmap(o->rect(PredefinedRect::ZOOM_IN), footerZoomPixmap(true, m_zoomInHighlighted));
  const QRect zoomOut = o->rect(PredefinedRect::ZOOM_OUT);
  p.drawPixmap(zoomOut, footerZoomPixmap(false, m_zoomOutHighlighted));

  if (!o->isVerticalTimeline()) {
    p.setPen(m_viewer->getVerticalLineColor());
    p.drawLine(zoomOut.left() - 2, zoomOut.top() + 2, zoomOut.left() - 2, zoomOut.bottom() - 2);
  }
}

void LayerFooterPanel::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return;
  const Orientation *o = m_viewer->orientation();
  // Ctrl as the viewer saw it, or on the click itself when the key went to another widget.
  const bool ctrl = isCtrlPressed || (event->modifiers() & Qt::ControlModifier);
  QSlider *slider = m_frameZoomSlider;
  if (o->rect(PredefinedRect::ZOOM_IN_AREA).contains(event->pos()))
    slider->setValue(ctrl ? slider->maximum() : slider->value() + 10);
  else if (o->rect(PredefinedRect::ZOOM_OUT_AREA).contains(event->pos()))
    slider->setValue(ctrl ? slider->minimum() : slider->value() - 10);
  update();
}

void LayerFooterPanel::mouseMoveEvent(QMouseEvent *event) {
  const Orientation *o = m_viewer->orientation();
  m_zoomInHighlighted  = false;
  m_zoomOutHighlighted = false;
  if (o->rect(PredefinedRect::ZOOM_IN_AREA).contains(event->pos())) {
    m_zoomInHighlighted = true;
    m_tooltip           = tr("Zoom in (Ctrl-click to zoom in all the way)");
  } else if (o->rect(PredefinedRect::ZOOM_OUT_AREA).contains(event->pos())) {
    m_zoomOutHighlighted = true;
    m_tooltip            = tr("Zoom out (Ctrl-click to zoom out all the way)");
  } else {
    m_tooltip.clear();
  }
  m_pos = event->pos();
  update();
}

void LayerFooterPanel::leaveEvent(QEvent *) {
  m_zoomInHighlighted  = false;
  m_zoomOutHighlighted = false;
  update();
}

bool LayerFooterPanel::event(QEvent *event) {
  if (event->type() == QEvent::ToolTip) {
    XsheetGUI::showAreaTooltip(this, m_pos, m_tooltip);
  }
  return QWidget::event(event);
}

void LayerFooterPanel::keyPressEvent(QKeyEvent *event) { event->ignore(); }

void LayerFooterPanel::wheelEvent(QWheelEvent *event) { event->ignore(); }

void LayerFooterPanel::contextMenuEvent(QContextMenuEvent *event) {
  if (!m_viewer->orientation()->isVerticalTimeline()) {
    event->ignore();
    return;
  }
  const QList<int> frames = m_viewer->availableFramesPerPage();
  if (frames.isEmpty()) return;
  QMenu menu(this);
  for (int count : frames) {
    QAction *action = menu.addAction(tr("%1 frames per page").arg(count));
    action->setData(count);
    connect(action, &QAction::triggered, this, &LayerFooterPanel::onFramesPerPageSelected);
  }
  menu.exec(event->globalPos());
}

void LayerFooterPanel::onFramesPerPageSelected() {
  QAction *action = qobject_cast<QAction *>(sender());
  if (action) m_viewer->zoomToFramesPerPage(action->data().toInt());
}

void LayerFooterPanel::onFrameZoomSliderValueChanged(int val) {
  m_viewer->zoomOnFrame(m_viewer->getCurrentRow(), val);
}

LayerFooterPanel::~LayerFooterPanel() {}

void LayerFooterPanel::setZoomSliderValue(int val) {
  const QSignalBlocker blocker(m_frameZoomSlider);
  m_frameZoomSlider->setValue(
      qBound(m_frameZoomSlider->minimum(), val, m_frameZoomSlider->maximum()));
}

int LayerFooterPanel::getZoomSliderValue() const { return m_frameZoomSlider->value(); }

void LayerFooterPanel::onControlPressed(bool pressed) {
  isCtrlPressed = pressed;
  update();
}
