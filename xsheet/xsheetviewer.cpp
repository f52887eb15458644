#include "xsheetviewer.h"

#include "breadcrumbarea.h"
#include "cellarea.h"
#include "cellkeyframeselection.h"
#include "cellselection.h"
#include "xshcolumnviewer.h"
#include "columnfan.h"
#include "columnselection.h"
#include "commandmanager.h"
#include "icongenerator.h"
#include "keyframedata.h"
#include "keyframeselection.h"
#include "kravoscene.h"
#include "layerfooterpanel.h"
#include "navigationtags.h"
#include "notearea.h"
#include "preferences.h"
#include "quicktoolbar.h"
#include "xshrowviewer.h"
#include "activeviewer.h"
#include "tapp.h"
#include "tcolumnhandle.h"
#include "tenv.h"
#include "tframehandle.h"
#include "tfxhandle.h"
#include "tobjecthandle.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "toutputproperties.h"
#include "tselectionhandle.h"
#include "tstageobjectid.h"
#include "txshcell.h"
#include "txshcolumn.h"
#include "txshlevel.h"
#include "txshlevelhandle.h"
#include "txshnoteset.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "xsheetdragtool.h"
#include "childstack.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSettings>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>
#include <stdexcept>

namespace {

TEnv::IntVar &xsheetViewerFrameDisplayStyleVar() {
  static TEnv::IntVar var("FrameDisplayStyleInXsheetRowArea", 0);
  return var;
}

bool xsheetViewerPref(PreferencesItemId id) { return Preferences::instance()->getBoolValue(id); }

bool xsheetViewerCameraColumnShown() {
  return xsheetViewerPref(showXsheetCameraColumn) &&
         xsheetViewerPref(showKeyframesOnXsheetCellArea);
}

// A target t on an axis whose visible span is a..b: how far to scroll.
int xsheetViewerScrollToward(int t, int a, int b) { return t < a ? t - a : t - b; }

}  // namespace

//-----------------------------------------------------------------------------

void XsheetScrollArea::keyPressEvent(QKeyEvent *event) { event->ignore(); }

void XsheetScrollArea::wheelEvent(QWheelEvent *event) { event->ignore(); }

//-----------------------------------------------------------------------------

XsheetViewer::XsheetViewer(QWidget *parent, Qt::WindowFlags flags) : XsheetStyle(parent, flags) {
  m_columnSelection = new TColumnSelection();
  m_cellKeyframeSelection =
      new TCellKeyframeSelection(new TCellSelection(), new TKeyframeSelection());
  m_cellKeyframeSelection->setXsheetHandle(TApp::instance()->getCurrentXsheet());

  m_frameDisplayStyle = to_enum(xsheetViewerFrameDisplayStyleVar());
  m_panningArmed      = false;
  m_xsheetLayout      = Preferences::instance()->getStringValue(xsheetLayoutPreference);

  setFocusPolicy(Qt::StrongFocus);
  setFrameStyle(QFrame::StyledPanel);
  setObjectName("XsheetViewer");
  m_orientation = Orientations::topToBottom();

  auto makeArea = [this](const char *name, Qt::ScrollBarPolicy policy) {
    XsheetScrollArea *area = new XsheetScrollArea(this);
    area->setObjectName(name);
    area->setFrameStyle(QFrame::StyledPanel);
    area->setHorizontalScrollBarPolicy(policy);
    area->setVerticalScrollBarPolicy(policy);
    return area;
  };

  m_toolbarScrollArea = makeArea("xsheetScrollArea", Qt::ScrollBarAlwaysOff);
  m_toolbar           = new XsheetGUI::QuickToolbar(this, Qt::WindowFlags(), true);
  m_toolbarScrollArea->setWidget(m_toolbar);

  m_breadcrumbScrollArea = makeArea("xsheetScrollArea", Qt::ScrollBarAlwaysOff);
  m_breadcrumbArea       = new XsheetGUI::BreadcrumbArea(this);
  m_breadcrumbScrollArea->setWidget(m_breadcrumbArea);

  m_noteScrollArea = makeArea("xsheetArea", Qt::ScrollBarAlwaysOff);
  m_noteArea       = new XsheetGUI::NoteArea(this);
  m_noteScrollArea->setWidget(m_noteArea);

  m_cellScrollArea = makeArea("xsheetArea", Qt::ScrollBarAlwaysOn);
  m_cellArea       = new XsheetGUI::CellArea(this);
  m_cellScrollArea->setWidget(m_cellArea);

  m_columnScrollArea = makeArea("xsheetArea", Qt::ScrollBarAlwaysOff);
  m_columnArea       = new XsheetGUI::ColumnArea(this);
  m_columnScrollArea->setWidget(m_columnArea);

  m_rowScrollArea = makeArea("xsheetArea", Qt::ScrollBarAlwaysOff);
  m_rowArea       = new XsheetGUI::RowArea(this);
  m_rowScrollArea->setWidget(m_rowArea);

  m_layerFooterPanel = new LayerFooterPanel(this, this);

  m_frameScroller.setFrameScrollArea(m_cellScrollArea);
  connect(&m_frameScroller, &Spreadsheet::FrameScroller::prepareToScrollOffset, this,
          &XsheetViewer::onPrepareToScrollOffset);
  connect(&m_frameScroller, &Spreadsheet::FrameScroller::zoomScrollAdjust, this,
          &XsheetViewer::onZoomScrollAdjust);

  connectScrollBars();

  connect(this, &XsheetViewer::orientationChanged, this, &XsheetViewer::onOrientationChanged);
  connect(m_toolbar, &XsheetGUI::QuickToolbar::updateVisibility, this,
          &XsheetViewer::positionSections);

  emit orientationChanged(orientation());
  onPreferenceChanged("XsheetCamera");
}

XsheetViewer::~XsheetViewer() {
  // The application must not keep pointing at a viewer that is gone.
  if (TApp::instance()->getCurrentXsheetViewer() == this)
    TApp::instance()->setCurrentXsheetViewer(nullptr);
  // A current selection dying below says so; this viewer is half gone by then.
  disconnect(TApp::instance()->getCurrentSelection(), nullptr, this, nullptr);
  delete m_cellKeyframeSelection;
  delete m_columnSelection;
  delete m_dragTool;
}

//-----------------------------------------------------------------------------
// Geometry

const Orientation *XsheetViewer::orientation() const {
  if (!m_orientation) throw std::runtime_error("!m_orientation");
  return m_orientation;
}

void XsheetViewer::flipOrientation() {
  m_orientation = orientation()->isVerticalTimeline() ? Orientations::leftToRight()
                                                      : Orientations::topToBottom();
  TApp::instance()->getCurrentXsheet()->notifyZoomScaleChanged(
      m_orientation->isVerticalTimeline() ? m_frameZoomFactor : 100);
  emit orientationChanged(orientation());
}

void XsheetViewer::onOrientationChanged(const Orientation *newOrientation) {
  disconnectScrollBars();
  positionSections();
  m_frameScroller.setOrientation(newOrientation);
  refreshContentSize(0, 0);
  connectScrollBars();
  update();
}

void XsheetViewer::connectScrollBars() { connectOrDisconnectScrollBars(true); }

void XsheetViewer::disconnectScrollBars() { connectOrDisconnectScrollBars(false); }

void XsheetViewer::connectOrDisconnectScrollBars(bool toConnect) {
  const Orientation *o = orientation();
  QScrollBar *cellV    = m_cellScrollArea->verticalScrollBar();
  QScrollBar *cellH    = m_cellScrollArea->horizontalScrollBar();
  QScrollBar *frameBar = o->isVerticalTimeline() ? m_rowScrollArea->verticalScrollBar()
                                                 : m_rowScrollArea->horizontalScrollBar();
  QScrollBar *layerBar = o->isVerticalTimeline() ? m_columnScrollArea->horizontalScrollBar()
                                                 : m_columnScrollArea->verticalScrollBar();
  QScrollBar *cellFrame = o->isVerticalTimeline() ? cellV : cellH;
  QScrollBar *cellLayer = o->isVerticalTimeline() ? cellH : cellV;
  auto link = [toConnect](QScrollBar *a, QScrollBar *b) {
    if (toConnect) {
      connect(a, &QScrollBar::valueChanged, b, &QScrollBar::setValue);
      connect(b, &QScrollBar::valueChanged, a, &QScrollBar::setValue);
    } else {
      disconnect(a, &QScrollBar::valueChanged, b, &QScrollBar::setValue);
      disconnect(b, &QScrollBar::valueChanged, a, &QScrollBar::setValue);
    }
  };
  link(frameBar, cellFrame);
  link(layerBar, cellLayer);
  if (toConnect) {
    connect(cellFrame, &QScrollBar::valueChanged, this, &XsheetViewer::updateCellRowAree);
    connect(cellLayer, &QScrollBar::valueChanged, this, &XsheetViewer::updateCellColumnAree);
  } else {
    disconnect(cellFrame, &QScrollBar::valueChanged, this, &XsheetViewer::updateCellRowAree);
    disconnect(cellLayer, &QScrollBar::valueChanged, this, &XsheetViewer::updateCellColumnAree);
  }
}

void XsheetViewer::positionSections() {
  if (!isVisible()) return;
  const Orientation *o = orientation();
  QRect rect(0, 0, width(), height());
  NumberRange layerSide   = o->layerSide(rect);
  NumberRange frameSide   = o->frameSide(rect);
  NumberRange headerLayer = o->range(PredefinedRange::HEADER_LAYER);
  NumberRange headerFrame = o->range(PredefinedRange::HEADER_FRAME);
  if (o->isVerticalTimeline()) {
    headerFrame = headerFrame.adjusted(0, m_xsheetBodyOffset);
    m_columnArea->setFixedHeight(headerFrame.to());
  } else {
    headerFrame = headerFrame.adjusted(0, m_timelineBodyOffset);
    m_columnArea->setFixedWidth(headerFrame.to());
  }
  NumberRange bodyLayer(headerLayer.to(), layerSide.to());
  NumberRange bodyFrame(headerFrame.to(), frameSide.to());

  auto shiftForStrip = [&]() {
    int h = XsheetGUI::TOOLBAR_HEIGHT;
    if (o->isVerticalTimeline()) {
      headerFrame = headerFrame.adjusted(h, h);
      bodyFrame   = bodyFrame.adjusted(h, 0);
    } else {
      headerLayer = headerLayer.adjusted(h, h);
      bodyLayer   = bodyLayer.adjusted(h, 0);
    }
  };

  if (xsheetViewerPref(showQuickToolbar)) {
    m_toolbar->showToolbar(true);
    m_toolbarScrollArea->setGeometry(0, 0, width(), XsheetGUI::TOOLBAR_HEIGHT);
    m_toolbar->setFixedWidth(width());
    shiftForStrip();
  } else {
    m_toolbar->showToolbar(false);
    m_toolbarScrollArea->setGeometry(QRect());
  }

  if (xsheetViewerPref(showXsheetBreadcrumbs)) {
    m_breadcrumbArea->showBreadcrumbs(true);
    int y = o->isVerticalTimeline() ? headerFrame.from() : headerLayer.from();
    m_breadcrumbScrollArea->setGeometry(0, y, width(), XsheetGUI::BREADCRUMB_HEIGHT);
    m_breadcrumbArea->setFixedWidth(width());
    shiftForStrip();
    m_breadcrumbArea->updateBreadcrumbs();
  } else {
    m_breadcrumbArea->showBreadcrumbs(false);
    m_breadcrumbScrollArea->setGeometry(QRect());
  }

  m_noteScrollArea->setGeometry(o->frameLayerRect(headerFrame, headerLayer));
  m_cellScrollArea->setGeometry(o->frameLayerRect(bodyFrame, bodyLayer));
  m_columnScrollArea->setGeometry(o->frameLayerRect(
      headerFrame.adjusted(-1, -1), bodyLayer.adjusted(0, -XsheetGUI::SCROLLBAR_WIDTH)));
  m_rowScrollArea->setGeometry(
      o->frameLayerRect(bodyFrame.adjusted(0, -XsheetGUI::SCROLLBAR_WIDTH), headerLayer));

  QRect c = m_columnScrollArea->geometry();
  if (o->isVerticalTimeline())
    m_layerFooterPanel->setGeometry(QRect(QPoint(c.right() + 1, c.top()),
                                          QPoint(c.right() + 14, c.bottom())));
  else
    m_layerFooterPanel->setGeometry(QRect(QPoint(0, c.bottom() + 1),
                                          QPoint(c.right() - c.left(), c.bottom() + 14)));
  m_layerFooterPanel->showOrHide(o);
}

QSize XsheetViewer::contentSize(const QSize &minimum) const {
  const Orientation *o = orientation();
  TXsheet *xsh         = getXsheet();
  int frames           = xsh ? xsh->getFrameCount() + 1 : 1;
  int cols             = xsh ? xsh->getColumnCount() : 0;
  if (o->isVerticalTimeline()) {
    QPoint xy = positionToXY(CellPosition(frames, cols + 1));
    return QSize(std::max(minimum.width(), xy.x()), std::max(xy.y(), minimum.height()));
  }
  int firstCol   = firstShownColumn();
  QPoint xy      = positionToXY(CellPosition(frames, firstCol));
  ColumnFan *fan = xsh ? xsh->getColumnFan(o) : nullptr;
  int lowest = (!fan || fan->isActive(firstCol)) ? o->cellHeight() : o->foldedCellSize();
  return QSize(std::max(minimum.width(), xy.x()), xy.y() + 1 + lowest);
}

void XsheetViewer::setContentSize(const QSize &size, bool withNoteArea) {
  const Orientation *o = orientation();
  QRect all(QPoint(0, 0), size);
  NumberRange headerLayer = o->range(PredefinedRange::HEADER_LAYER);
  NumberRange headerFrame = o->range(PredefinedRange::HEADER_FRAME).adjusted(
      0, o->isVerticalTimeline() ? m_xsheetBodyOffset : m_timelineBodyOffset);
  m_isComputingSize = true;
  if (withNoteArea) m_noteArea->setFixedSize(o->rect(PredefinedRect::NOTE_AREA).size());
  m_cellArea->setFixedSize(size);
  m_rowArea->setFixedSize(o->frameLayerRect(o->frameSide(all), headerLayer).size());
  m_columnArea->setFixedSize(o->frameLayerRect(headerFrame, o->layerSide(all)).size());
  m_isComputingSize = false;
}

bool XsheetViewer::refreshContentSize(int dx, int dy) {
  QRect vp   = m_cellScrollArea->viewport()->geometry();
  QPoint pos = m_cellArea->pos();
  int ox = std::min(0, pos.x() - dx), oy = std::min(0, pos.y() - dy);
  QSize size = contentSize(QSize(vp.width() - ox, vp.height() - oy));
  if (size == m_cellArea->size()) return false;
  setContentSize(size, true);
  return true;
}

void XsheetViewer::updateAreeSize() {
  QSize area = getXsheet() ? m_cellScrollArea->size() -
                                 QSize(XsheetGUI::SCROLLBAR_WIDTH, XsheetGUI::SCROLLBAR_WIDTH)
                           : QSize(0, 0);
  setContentSize(contentSize(area), false);
}

QPoint XsheetViewer::positionToXY(const CellPosition &pos) const {
  TXsheet *xsh = getXsheet();
  if (!xsh) return QPoint(0, 0);
  const Orientation *o = orientation();
  ColumnFan *fan       = xsh->getColumnFan(o);
  QPoint xy            = o->positionToXY(pos, fan);
  int z                = getFrameZoomFactor();
  if (o->isVerticalTimeline()) {
    xy.setY(xy.y() * z / 100);
    return xy;
  }
  xy.setX(xy.x() * z / 100);
  int colsHeight = o->colToLayerAxis(std::max(1, xsh->getColumnCount()), fan);
  if (colsHeight == 0) {
    xy.setY(0);
    return xy;
  }
  int size = fan->isActive(pos.layer()) ? o->cellHeight() : o->foldedCellSize();
  xy.setY(colsHeight - xy.y() - size);
  return xy;
}

namespace {

// The row whose zoomed stretch of the frame axis holds the coordinate: the
// exact inverse of rowToFrameAxis, which truncates.
int xsheetViewerRowAt(const XsheetViewer *viewer, int frameAxis) {
  int size = std::max(1, viewer->rowToFrameAxis(1000) / 1000);
  int row  = frameAxis >= 0 ? frameAxis / size : -((-frameAxis + size - 1) / size);
  while (viewer->rowToFrameAxis(row + 1) <= frameAxis) ++row;
  while (viewer->rowToFrameAxis(row) > frameAxis) --row;
  return row;
}

}  // namespace

CellPosition XsheetViewer::xyToPosition(const QPoint &point) const {
  TXsheet *xsh = getXsheet();
  if (!xsh) return CellPosition(0, 0);
  const Orientation *o = orientation();
  ColumnFan *fan       = xsh->getColumnFan(o);
  int row              = xsheetViewerRowAt(this, o->frameAxis(point));
  if (o->isVerticalTimeline())
    return CellPosition(row, o->xyToPosition(point, fan).layer());
  int colAreaHeight = o->colToLayerAxis(std::max(1, xsh->getColumnCount()), fan);
  // The flipped layer axis counts from the last pixel of the column stack,
  // so a cell's own pixels map back to it.
  int layer = o->xyToPosition(QPoint(0, colAreaHeight - 1 - point.y()), fan).layer();
  if (point.y() >= colAreaHeight) layer = -1 - (point.y() - colAreaHeight) / o->cellHeight();
  return CellPosition(row, layer);
}

CellPosition XsheetViewer::xyToPosition(const TPointT<int> &point) const {
  return xyToPosition(QPoint(point.x, point.y));
}

CellPosition XsheetViewer::xyToPosition(const TPointT<double> &point) const {
  return xyToPosition(QPoint(int(point.x), int(point.y)));
}

CellRange XsheetViewer::xyRectToRange(const QRect &rect) const {
  return CellRange(xyToPosition(rect.topLeft()), xyToPosition(rect.bottomRight()));
}

QRect XsheetViewer::rangeToXYRect(const CellRange &range) const {
  QPoint a = positionToXY(range.from()), b = positionToXY(range.to());
  return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
               QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

int XsheetViewer::rowToFrameAxis(int frame) const {
  return orientation()->rowToFrameAxis(frame) * getFrameZoomFactor() / 100;
}

int XsheetViewer::columnToLayerAxis(int layer) const {
  TXsheet *xsh = getXsheet();
  if (!xsh) return 0;
  const Orientation *o = orientation();
  if (o->isVerticalTimeline()) return o->colToLayerAxis(layer, xsh->getColumnFan(o));
  return colToTimelineLayerAxis(layer);
}

int XsheetViewer::colToTimelineLayerAxis(int layer) const {
  TXsheet *xsh = getXsheet();
  if (!xsh) return 0;
  const Orientation *o = orientation();
  ColumnFan *fan       = xsh->getColumnFan(o);
  int size = fan->isActive(layer) ? o->cellHeight() : o->foldedCellSize();
  return (m_columnArea->height() - 1) - o->colToLayerAxis(layer, fan) - size;
}

void XsheetViewer::drawPredefinedPath(QPainter &p, PredefinedPath which, const QPoint &xy,
                                      const QColor *fill, const QColor *outline,
                                      int lineWidth) const {
  QPainterPath path = orientation()->path(which).translated(xy);
  if (fill) p.fillPath(path, QBrush(*fill));
  if (outline) {
    QPen oldPen = p.pen();
    QPen pen    = oldPen;
    pen.setColor(*outline);
    pen.setWidth(lineWidth);
    p.setPen(pen);
    p.drawPath(path);
    p.setPen(oldPen);
  }
}

void XsheetViewer::drawPredefinedPath(QPainter &p, PredefinedPath which,
                                      const CellPosition &cellPosition, const QColor *fill,
                                      const QColor *outline, int lineWidth) const {
  drawPredefinedPath(p, which, positionToXY(cellPosition), fill, outline, lineWidth);
}

//-----------------------------------------------------------------------------
// Zoom

int XsheetViewer::getFrameZoomFactor() const {
  if (!orientation()->isVerticalTimeline()) return m_frameZoomFactor;
  return (5 * m_frameZoomFactor - 100) / 8 + 50;
}

QPoint XsheetViewer::getFrameZoomAdjustment() const {
  const Orientation *o = orientation();
  QRect r              = o->rect(PredefinedRect::FRAME_HEADER);
  int z                = getFrameZoomFactor();
  if (o->isVerticalTimeline())
    return QPoint(0, std::max(0, r.height() - 1 - z * r.height() / 100));
  return QPoint(std::max(0, r.width() - 1 - z * r.width() / 100), 0);
}

void XsheetViewer::zoomOnFrame(int frame, int factor) {
  QPoint p0         = positionToXY(CellPosition(frame, -1));
  m_frameZoomFactor = factor;
  m_layerFooterPanel->setZoomSliderValue(factor);
  QPoint p1 = positionToXY(CellPosition(frame, -1));
  scroll(p1 - p0);
  TXsheetHandle *xsheetHandle = TApp::instance()->getCurrentXsheet();
  xsheetHandle->notifyXsheetChanged();
  if (orientation()->isVerticalTimeline()) xsheetHandle->notifyZoomScaleChanged(factor);
  m_rowArea->update();
}

void XsheetViewer::zoomToFramesPerPage(int frames) {
  const Orientation *o = orientation();
  bool vertical        = o->isVerticalTimeline();
  QSize vp             = m_cellScrollArea->viewport()->size();
  int size             = vertical ? vp.height() : vp.width();
  int fs               = o->dimension(PredefinedDimension::FRAME);
  if (frames <= 0 || fs <= 0) return;
  double h   = double(size) / double(fs * frames);
  int factor = vertical ? int(std::lround(((h - 0.5) * 8.0 / 5.0 + 0.2) * 100.0))
                        : int(std::lround(h * 100.0));
  zoomOnFrame(getCurrentRow(), factor);
}

QList<int> XsheetViewer::availableFramesPerPage() const {
  QList<int> result;
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  if (!scene) return result;
  int fps = int(scene->getProperties()->getOutputProperties()->getFrameRate());
  if (fps <= 0) return result;
  QList<int> candidates{fps};
  if (fps % 2 == 0) candidates << fps * 3 / 2;
  candidates << fps * 2 << fps * 3 << fps * 4 << fps * 6;

  const Orientation *o = orientation();
  bool vertical        = o->isVerticalTimeline();
  QSize vp             = m_cellScrollArea->viewport()->size();
  double size          = vertical ? vp.height() : vp.width();
  double fs            = o->dimension(PredefinedDimension::FRAME);
  int m                = vertical ? 50 : 20;
  int minFrames        = int(std::ceil(size / fs));
  int maxFrames        = int(std::floor(size / (fs * m / 100.0)));
  for (int c : candidates)
    if (minFrames <= c && c <= maxFrames) result << c;
  return result;
}

void XsheetViewer::onZoomScrollAdjust(QPointF &offset, bool toZoom) {
  double z = getFrameZoomFactor();
  if (z <= 0) return;
  if (orientation()->isVerticalTimeline())
    offset.setY(toZoom ? offset.y() * z / 100.0 : offset.y() * 100.0 / z);
  else
    offset.setX(toZoom ? offset.x() * z / 100.0 : offset.x() * 100.0 / z);
}

void XsheetViewer::onPrepareToScrollOffset(const QPointF &offset) {
  refreshContentSize(int(offset.x()), int(offset.y()));
}

//-----------------------------------------------------------------------------
// Scrolling

QRect XsheetViewer::cellAreaVisibleRect() const {
  return m_cellArea->visibleRegion().boundingRect();
}

void XsheetViewer::scroll(QPoint delta) {
  QScrollBar *hBar = m_cellScrollArea->horizontalScrollBar();
  QScrollBar *vBar = m_cellScrollArea->verticalScrollBar();
  int h = hBar->value() + delta.x(), v = vBar->value() + delta.y();
  int maxH = hBar->maximum(), maxV = vBar->maximum();
  bool fitsH = h < maxH && delta.x() >= 0;
  bool fitsV = v < maxV && delta.y() >= 0;
  if (!fitsH || !fitsV) {
    if (!fitsH && !fitsV)
      refreshContentSize(delta.x(), delta.y());
    else if (fitsH)
      refreshContentSize(0, delta.y());
    else
      refreshContentSize(delta.x(), 0);
    if (!fitsH) maxH = hBar->maximum();
    if (!fitsV) maxV = vBar->maximum();
  }
  if (h > maxH && delta.x() > 0) h = maxH;
  if (v > maxV && delta.y() > 0) v = maxV;
  hBar->setValue(h);
  vBar->setValue(v);
}

void XsheetViewer::scrollTo(int row, int col) {
  const Orientation *o = orientation();
  QPoint p = positionToXY(CellPosition(row, col));
  int w = o->cellWidth(), h = o->cellHeight();
  QRect v = cellAreaVisibleRect();
  int dx  = (p.x() < v.left() || p.x() + w - 1 > v.right()) ? p.x() - v.left() : 0;
  if (p.y() < v.top()) {
    scroll(QPoint(dx, p.y() - v.top()));
    return;
  }
  int dy = std::max(0, p.y() + h - 1 - v.bottom());
  if (dx != 0 || dy != 0) scroll(QPoint(dx, dy));
}

void XsheetViewer::scrollToHorizontalRange(int x0, int x1) {
  QRect v = cellAreaVisibleRect();
  if (v.isEmpty()) return;
  bool blocked = TApp::instance()->getCurrentFrame()->isPlaying() &&
                 !xsheetViewerPref(xsheetAutopanEnabled);
  if (!blocked && x0 < v.left()) {
    scroll(QPoint(x0 - v.left(), 0));
    return;
  }
  if (!blocked && x1 > v.right()) {
    scroll(QPoint(x1 - v.right() + 2, 0));
    return;
  }
  if (orientation()->isVerticalTimeline())
    updateCellColumnAree();
  else
    updateCellRowAree();
}

void XsheetViewer::scrollToVerticalRange(int y0, int y1) {
  if (y0 > y1) std::swap(y0, y1);
  QRect v = cellAreaVisibleRect();
  if (v.isEmpty()) return;
  bool blocked = TApp::instance()->getCurrentFrame()->isPlaying() &&
                 !xsheetViewerPref(xsheetAutopanEnabled);
  if (!blocked && y0 < v.top()) {
    scroll(QPoint(0, y0 - v.top()));
    return;
  }
  if (!blocked && y1 > v.bottom()) {
    scroll(QPoint(0, y1 - v.bottom() + 2));
    return;
  }
  if (orientation()->isVerticalTimeline())
    updateCellRowAree();
  else
    updateCellColumnAree();
}

void XsheetViewer::scrollToRow(int row) {
  int y0 = rowToFrameAxis(row), y1 = rowToFrameAxis(row + 1);
  if (orientation()->isVerticalTimeline())
    scrollToVerticalRange(y0, y1);
  else
    scrollToHorizontalRange(y0, y1);
}

void XsheetViewer::scrollToColumn(int col) {
  const Orientation *o = orientation();
  int next = o->isVerticalTimeline() ? col + 1 : col - 1;
  if (next < 0) next = -1;
  int x0 = columnToLayerAxis(col), x1 = columnToLayerAxis(next);
  if (o->isVerticalTimeline()) {
    scrollToHorizontalRange(x0, x1);
    return;
  }
  if (next == col) x1 += o->cellHeight();
  scrollToVerticalRange(x0, x1);
}

int XsheetViewer::getColumnScrollValue() const {
  return m_columnScrollArea->horizontalScrollBar()->value();
}

void XsheetViewer::setAutoPanSpeed(const QPoint &speed) {
  bool wasPanning = isAutoPanning();
  m_autoPanSpeed  = speed;
  bool panning    = isAutoPanning();
  if (panning && !wasPanning && m_timerId == 0) m_timerId = startTimer(40);
  if (!panning && m_timerId != 0) {
    killTimer(m_timerId);
    m_timerId = 0;
  }
}

namespace {

// Pixels per tick for a mouse d pixels past an edge.
int xsheetViewerAutoPanStep(int d) { return std::min(100, (40 * d + 39) / 100); }

}  // namespace

void XsheetViewer::setAutoPanSpeed(const QRect &widgetBounds, const QPoint &mousePos) {
  QPoint speed;
  if (mousePos.x() < widgetBounds.left())
    speed.setX(-xsheetViewerAutoPanStep(widgetBounds.left() - mousePos.x()));
  else if (mousePos.x() > widgetBounds.right())
    speed.setX(xsheetViewerAutoPanStep(mousePos.x() - widgetBounds.right()));
  if (mousePos.y() < widgetBounds.top())
    speed.setY(-xsheetViewerAutoPanStep(widgetBounds.top() - mousePos.y()));
  else if (mousePos.y() > widgetBounds.bottom())
    speed.setY(xsheetViewerAutoPanStep(mousePos.y() - widgetBounds.bottom()));
  setAutoPanSpeed(speed);
  m_lastAutoPanPos = mousePos;
}

void XsheetViewer::timerEvent(QTimerEvent *) {
  if (!isAutoPanning()) return;
  scroll(m_autoPanSpeed);
  if (!m_dragTool) return;
  QPoint pos = m_lastAutoPanPos - m_autoPanSpeed;
  QMouseEvent moved(QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton, m_qtModifiers);
  m_dragTool->onDrag(&moved);
  m_lastAutoPanPos += m_autoPanSpeed;
}

//-----------------------------------------------------------------------------
// Current objects

TXsheet *XsheetViewer::getXsheet() const { return TApp::instance()->getCurrentXsheet()->getXsheet(); }

int XsheetViewer::getCurrentColumn() const {
  return TApp::instance()->getCurrentColumn()->getColumnIndex();
}

int XsheetViewer::getCurrentRow() const { return TApp::instance()->getCurrentFrame()->getFrame(); }

void XsheetViewer::setCurrentRow(int row) { TApp::instance()->getCurrentFrame()->setFrame(row); }

void XsheetViewer::setCurrentColumn(int col) {
  TApp *app                  = TApp::instance();
  TColumnHandle *columnHandle = app->getCurrentColumn();
  if (col == columnHandle->getColumnIndex() && columnHandle->getColumn()) return;
  columnHandle->setColumnIndex(col);
  if (col < 0) {
    updateCellColumnAree();
    return;
  }
  TObjectHandle *objectHandle = app->getCurrentObject();
  if (objectHandle->isSpline()) objectHandle->setIsSpline(false, false);
  updateCellColumnAree();
  objectHandle->setObjectId(TStageObjectId::ColumnId(col));
  TXsheet *xsh       = getXsheet();
  TXshColumn *column = xsh ? xsh->getColumn(col) : nullptr;
  if (!column) return;
  TFx *fx = nullptr;
  if (column->getLevelColumn() || column->getPaletteColumn() || column->getZeraryFxColumn())
    fx = column->getFx();
  if (fx) app->getCurrentFx()->setFx(fx, column->getZeraryFxColumn() != nullptr);
}

TStageObjectId XsheetViewer::getObjectId(int col) const {
  const TXsheet *xsh = getXsheet();
  if (!xsh) return col < 0 ? TStageObjectId::CameraId(0) : TStageObjectId::ColumnId(col);
  return keyframeObjectId(xsh, col);
}

int XsheetViewer::getMenuColumnTarget() const {
  return m_columnArea ? m_columnArea->getMenuColumnTarget() : -999;
}

void XsheetViewer::setMenuColumnTarget(int col) {
  if (m_columnArea) m_columnArea->setMenuColumnTarget(col);
}

//-----------------------------------------------------------------------------
// Drag tools

void XsheetViewer::setDragTool(XsheetGUI::DragTool *dragTool) { m_dragTool = dragTool; }

void XsheetViewer::dragToolClick(QMouseEvent *e) {
  if (m_dragTool) m_dragTool->onClick(e);
}

void XsheetViewer::dragToolDrag(QMouseEvent *e) {
  if (m_dragTool) m_dragTool->onDrag(e);
}

namespace {

// Releases and deletes the tool installed at that moment (a tool may have
// installed another one meanwhile: that one goes).
template <class Event>
void xsheetViewerReleaseTool(XsheetGUI::DragTool *&tool, Event *e) {
  if (!tool) return;
  tool->onRelease(e);
  delete tool;
  tool = nullptr;
}

}  // namespace

void XsheetViewer::dragToolRelease(QMouseEvent *e) { xsheetViewerReleaseTool(m_dragTool, e); }

void XsheetViewer::dragToolClick(QDropEvent *e) {
  if (m_dragTool) m_dragTool->onClick(e);
}

void XsheetViewer::dragToolDrag(QDropEvent *e) {
  if (m_dragTool) m_dragTool->onDrag(e);
}

void XsheetViewer::dragToolRelease(QDropEvent *e) { xsheetViewerReleaseTool(m_dragTool, e); }

void XsheetViewer::dragToolLeave(QEvent *) {
  delete m_dragTool;
  m_dragTool = nullptr;
}

//-----------------------------------------------------------------------------
// Selections

TCellSelection *XsheetViewer::getCellSelection() const {
  return m_cellKeyframeSelection->getCellSelection();
}

TKeyframeSelection *XsheetViewer::getKeyframeSelection() const {
  return m_cellKeyframeSelection->getKeyframeSelection();
}

bool XsheetViewer::areCellsSelectedEmpty() {
  int r0, c0, r1, c1;
  getCellSelection()->getSelectedCells(r0, c0, r1, c1);
  TXsheet *xsh = getXsheet();
  if (!xsh) return true;
  for (int c = c0; c <= c1; ++c)
    for (int r = r0; r <= r1; ++r)
      if (!xsh->getCell(r, c).isEmpty()) return false;
  return true;
}

namespace {

// false when c0 < 0 or a non-empty cell fails the test; else true when the
// rectangle holds something.
template <class Test>
bool xsheetViewerCellsAre(TXsheet *xsh, TCellSelection *selection, Test test) {
  int r0, c0, r1, c1;
  selection->getSelectedCells(r0, c0, r1, c1);
  if (c0 < 0 || !xsh) return false;
  bool any = false;
  for (int c = c0; c <= c1; ++c)
    for (int r = r0; r <= r1; ++r) {
      TXshCell cell = xsh->getCell(r, c);
      if (cell.isEmpty()) continue;
      if (!test(cell)) return false;
      any = true;
    }
  return any;
}

}  // namespace

bool XsheetViewer::areSoundCellsSelected() {
  return xsheetViewerCellsAre(getXsheet(), getCellSelection(),
                              [](const TXshCell &cell) { return cell.getSoundLevel() != nullptr; });
}

bool XsheetViewer::areSoundTextCellsSelected() {
  return xsheetViewerCellsAre(getXsheet(), getCellSelection(), [](const TXshCell &cell) {
    return cell.getSoundTextLevel() != nullptr;
  });
}

bool XsheetViewer::areFolderCellsSelected() {
  int r0, c0, r1, c1;
  getCellSelection()->getSelectedCells(r0, c0, r1, c1);
  TXsheet *xsh = getXsheet();
  if (c0 < 0 || !xsh) return false;
  for (int c = c0; c <= c1; ++c) {
    if (c >= xsh->getColumnCount()) return false;
    TXshColumn *column = xsh->getColumn(c);
    if (column && !xsh->isColumnEmpty(c) && !column->getFolderColumn()) return false;
  }
  return true;
}

bool XsheetViewer::areCameraCellsSelected() {
  int r0, c0, r1, c1;
  getCellSelection()->getSelectedCells(r0, c0, r1, c1);
  return c0 < 0;
}

//-----------------------------------------------------------------------------
// Sound scrub

void XsheetViewer::setScrubHighlight(int row, int startRow, int col) {
  if (m_scrubCol == -1) m_scrubCol = col;
  m_scrubRow0 = std::min(row, startRow);
  m_scrubRow1 = std::max(row, startRow);
}

void XsheetViewer::resetScrubHighlight() { m_scrubCol = m_scrubRow0 = m_scrubRow1 = -1; }

void XsheetViewer::getScrubHeighlight(int &r0, int &r1) {
  r0 = m_scrubRow0;
  r1 = m_scrubRow1;
}

bool XsheetViewer::isScrubHighlighted(int row, int col) {
  return m_scrubCol == col && m_scrubRow0 <= row && row <= m_scrubRow1;
}

//-----------------------------------------------------------------------------
// Memo notes

namespace {

void xsheetViewerUpdateNoteButtons(XsheetViewer *viewer) {
  viewer->getNoteArea()->updateButtons();
  if (LayerFooterPanel *footer = viewer->getLayerFooterPanel())
    footer->getFooterNoteArea()->updateButtons();
}

}  // namespace

void XsheetViewer::addNoteWidget(XsheetGUI::NoteWidget *w) {
  m_noteWidgets.append(w);
  xsheetViewerUpdateNoteButtons(this);
}

void XsheetViewer::discardNoteWidget() {
  if (m_currentNoteIndex == -1) return;
  discardNoteWidget(m_currentNoteIndex);
}

void XsheetViewer::discardNoteWidget(int index) {
  if (index >= 0 && index < m_noteWidgets.size()) {
    for (int i = index + 1; i < m_noteWidgets.size(); ++i) {
      m_noteWidgets[i]->setNoteIndex(i - 1);
      m_noteWidgets[i]->update();
    }
    delete m_noteWidgets.takeAt(index);
  }
  // The index named the removed note or one that has moved since.
  m_currentNoteIndex = -1;
  xsheetViewerUpdateNoteButtons(this);
  m_cellArea->update();
}

void XsheetViewer::clearNoteWidgets() {
  qDeleteAll(m_noteWidgets);
  m_noteWidgets.clear();
}

void XsheetViewer::updateNoteWidgets() {
  for (XsheetGUI::NoteWidget *w : m_noteWidgets) w->update();
  m_cellArea->update();
}

void XsheetViewer::resetXsheetNotes() { xsheetViewerUpdateNoteButtons(this); }

void XsheetViewer::setCurrentNoteIndex(int currentNoteIndex) {
  m_currentNoteIndex = currentNoteIndex;
  xsheetViewerUpdateNoteButtons(this);
  TXsheet *xsh = getXsheet();
  if (currentNoteIndex < 0 || !xsh) return;
  TXshNoteSet *notes = xsh->getNotes();
  if (currentNoteIndex >= notes->getCount()) return;
  QPoint p  = positionToXY(CellPosition(notes->getNoteRow(currentNoteIndex),
                                       notes->getNoteCol(currentNoteIndex)));
  TPointD d = notes->getNotePos(currentNoteIndex);
  int x0 = int(p.x() + d.x), y0 = int(p.y() + d.y);
  scrollToHorizontalRange(x0, x0 + XsheetGUI::NoteWidth - 1);
  scrollToVerticalRange(y0, y0 + XsheetGUI::NoteHeight - 1);
}

//-----------------------------------------------------------------------------
// Repaint

void XsheetViewer::updateAllAree(bool isDragging) {
  m_cellArea->update(m_cellArea->visibleRegion());
  if (!isDragging) {
    m_rowArea->update(m_rowArea->visibleRegion());
    m_columnArea->update(m_columnArea->visibleRegion());
  }
  m_toolbar->update(m_toolbar->visibleRegion());
}

void XsheetViewer::updateColumnArea() { m_columnArea->update(m_columnArea->visibleRegion()); }

void XsheetViewer::updateCellColumnAree() {
  if (!m_isComputingSize) refreshContentSize(0, 0);
  m_columnArea->update(m_columnArea->visibleRegion());
  m_cellArea->update(m_cellArea->visibleRegion());
}

void XsheetViewer::updateCellRowAree() {
  if (!m_isComputingSize) refreshContentSize(0, 0);
  m_rowArea->update(m_rowArea->visibleRegion());
  m_cellArea->update(m_cellArea->visibleRegion());
}

void XsheetViewer::updateCells() { m_cellArea->update(m_cellArea->visibleRegion()); }

void XsheetViewer::updateRows() { m_rowArea->update(m_rowArea->visibleRegion()); }

void XsheetViewer::updateColumns() { m_columnArea->update(m_columnArea->visibleRegion()); }

//-----------------------------------------------------------------------------
// Handle notifications

void XsheetViewer::onSceneSwitched() {
  refreshContentSize(0, 0);
  updateAreeSize();
  updateAllAree();
  clearNoteWidgets();
  xsheetViewerUpdateNoteButtons(this);
}

namespace {

void xsheetViewerUpdateTagCommands(TXsheet *xsh, int frame) {
  CommandManager *cm = CommandManager::instance();
  NavigationTags *tags = xsh ? xsh->getNavigationTags() : nullptr;
  if (!tags) return;
  int lastTag  = tags->getPrevTag(std::numeric_limits<int>::max());
  int firstTag = tags->getNextTag(-1);
  cm->enable("MI_NextTaggedFrame", lastTag != -1 && frame < lastTag);
  cm->enable("MI_PrevTaggedFrame", firstTag != -1 && firstTag < frame);
  cm->enable("MI_EditTaggedFrame", tags->isTagged(frame));
}

}  // namespace

void XsheetViewer::onXsheetChanged() {
  refreshContentSize(0, 0);
  updateAllAree();
  TXsheet *xsh = getXsheet();
  xsheetViewerUpdateTagCommands(xsh, getCurrentRow());
  if (xsh && xsh->getNavigationTags())
    CommandManager::instance()->enable("MI_ClearTags", xsh->getNavigationTags()->getCount() > 0);
}

void XsheetViewer::onCurrentFrameSwitched() {
  if (m_cellArea->visibleRegion().isEmpty()) {
    m_isCurrentFrameSwitched = true;
    return;
  }
  m_isCurrentFrameSwitched = false;
  int row                  = getCurrentRow();
  scrollToRow(row);
  xsheetViewerUpdateTagCommands(getXsheet(), row);
}

void XsheetViewer::onPlayingStatusChanged() {
  if (!xsheetViewerPref(xsheetAutopanEnabled)) onCurrentFrameSwitched();
}

void XsheetViewer::onCurrentColumnSwitched() {
  if (m_columnArea->visibleRegion().isEmpty()) {
    m_isCurrentColumnSwitched = true;
    return;
  }
  m_isCurrentColumnSwitched = false;
  scrollToColumn(getCurrentColumn());
}

void XsheetViewer::onSelectionSwitched(TSelection *oldSelection, TSelection *) {
  if (oldSelection == getCellSelection()) {
    m_cellArea->update(m_cellArea->visibleRegion());
    m_rowArea->update(m_rowArea->visibleRegion());
    changeWindowTitle();
  } else if (oldSelection == m_columnSelection)
    m_columnArea->update(m_columnArea->visibleRegion());
}

void XsheetViewer::onSelectionChanged(TSelection *selection) {
  if (selection != getCellSelection()) return;
  changeWindowTitle();
  if (!xsheetViewerPref(inputCellsWithoutDoubleClickingEnabled)) return;
  TCellSelection *cells = getCellSelection();
  if (cells->isEmpty()) {
    m_cellArea->hideRenameField();
    return;
  }
  TCellSelection::Range range = cells->getSelectedCells();
  m_cellArea->showRenameField(range.m_r0, range.m_c0, range.getColCount() > 1);
}

void XsheetViewer::onScrubStopped() {
  resetScrubHighlight();
  m_cellArea->update(m_cellArea->visibleRegion());
}

void XsheetViewer::onPreferenceChanged(const QString &prefName) {
  if (prefName == "QuickToolbar" || prefName == "XsheetBreadcrumbs") {
    positionSections();
    refreshContentSize(0, 0);
  } else if (prefName == "XsheetCamera")
    refreshContentSize(0, 0);
  else if (prefName == "XsheetDragBars") {
    if (!orientation()->isVerticalTimeline()) {
      m_orientation = Orientations::leftToRight();
      refreshContentSize(0, 0);
    }
  }
}

void XsheetViewer::changeWindowTitle() {
  TApp *app         = TApp::instance();
  KravoScene *scene = app->getCurrentScene()->getScene();
  if (!scene || !app->getCurrentFrame()->isEditingScene()) return;
  QString name = QString::fromStdWString(scene->getScenePath().getWideName());
  if (name.isEmpty()) name = tr("Untitled");
  if (app->getCurrentScene()->getDirtyFlag()) name += "*";
  int frameCount = scene->getFrameCount();
  QString text   = tr("Scene: ") + name + "   |   " + QString::number(frameCount) +
                 (frameCount == 1 ? tr(" Frame") : tr(" Frames"));
  if (scene->getChildStack()->getAncestorCount() > 0) text += tr("  (Sub)");
  if (TXshLevel *level = app->getCurrentLevel()->getLevel())
    text += "   |   " + tr("Level: ") + QString::fromStdWString(level->getName());
  TCellSelection *cells = getCellSelection();
  if (app->getCurrentSelection()->getSelection() == cells && !cells->isEmpty()) {
    TCellSelection::Range r = cells->getSelectedCells();
    int rows = r.getRowCount(), cols = r.getColCount();
    text += "   |   " + tr("Selected: ") + QString::number(rows) +
            (rows == 1 ? tr(" frame : ") : tr(" frames * ")) + QString::number(cols) +
            (cols == 1 ? tr(" column") : tr(" columns"));
  }
  app->setStatusBarFrameInfo("|   " + text);
  if (parentWidget()) parentWidget()->setWindowTitle(text);
}

//-----------------------------------------------------------------------------
// Lifecycle

void XsheetViewer::connectHandles(bool toConnect) {
  TApp *app = TApp::instance();
  auto link = [this, toConnect](auto *sender, auto signal, auto slot) {
    if (toConnect)
      connect(sender, signal, this, slot, Qt::UniqueConnection);
    else
      disconnect(sender, signal, this, slot);
  };
  link(app->getCurrentColumn(), &TColumnHandle::columnIndexSwitched,
       &XsheetViewer::onCurrentColumnSwitched);
  link(app->getCurrentFrame(), &TFrameHandle::frameSwitched,
       &XsheetViewer::onCurrentFrameSwitched);
  link(app->getCurrentFrame(), &TFrameHandle::scrubStopped, &XsheetViewer::onScrubStopped);
  link(app->getCurrentObject(), &TObjectHandle::objectChanged, &XsheetViewer::updateAllAree);
  link(app->getCurrentScene(), &TSceneHandle::sceneSwitched, &XsheetViewer::onSceneSwitched);
  link(app->getCurrentScene(), &TSceneHandle::nameSceneChanged,
       &XsheetViewer::changeWindowTitle);
  if (toConnect)
    connect(app->getCurrentXsheet(), SIGNAL(xsheetSwitched()), this, SLOT(updateAllAree()),
            Qt::UniqueConnection);
  else
    disconnect(app->getCurrentXsheet(), SIGNAL(xsheetSwitched()), this, SLOT(updateAllAree()));
  link(app->getCurrentXsheet(), &TXsheetHandle::xsheetChanged, &XsheetViewer::onXsheetChanged);
  link(app->getCurrentXsheet(), &TXsheetHandle::xsheetChanged,
       &XsheetViewer::changeWindowTitle);
  link(app->getCurrentSelection(), &TSelectionHandle::selectionSwitched,
       &XsheetViewer::onSelectionSwitched);
  link(app->getCurrentSelection(), &TSelectionHandle::selectionChanged,
       &XsheetViewer::onSelectionChanged);
  link(app->getCurrentLevel(), &TXshLevelHandle::xshLevelSwitched,
       &XsheetViewer::changeWindowTitle);
  link(IconGenerator::instance(), &IconGenerator::iconGenerated,
       &XsheetViewer::updateColumnArea);

  if (toConnect && !m_persistentConnectionsMade) {
    // These stay while hidden: a change made meanwhile still reaches the viewer.
    m_persistentConnectionsMade = true;
    connect(app->getCurrentFrame(), &TFrameHandle::isPlayingStatusChanged, this,
            &XsheetViewer::onPlayingStatusChanged);
    connect(app->getCurrentScene(), &TSceneHandle::preferenceChanged, this,
            &XsheetViewer::onPreferenceChanged);
    connect(app->getCurrentXsheet(), &TXsheetHandle::xsheetSwitched, this,
            &XsheetViewer::resetXsheetNotes);
  }
}

void XsheetViewer::showEvent(QShowEvent *) {
  m_frameScroller.registerFrameScroller();
  if (m_isCurrentFrameSwitched) onCurrentFrameSwitched();
  if (m_isCurrentColumnSwitched) onCurrentColumnSwitched();
  m_isCurrentFrameSwitched = false;
  connectHandles(true);
  positionSections();
  refreshContentSize(0, 0);
  updateAllAree();
  changeWindowTitle();
  TApp::instance()->getCurrentXsheet()->notifyZoomScaleChanged(m_frameZoomFactor);
}

void XsheetViewer::hideEvent(QHideEvent *) {
  m_frameScroller.unregisterFrameScroller();
  connectHandles(false);
  TApp::instance()->getCurrentXsheet()->notifyZoomScaleChanged(100);
}

void XsheetViewer::resizeEvent(QResizeEvent *) {
  positionSections();
  refreshContentSize(0, 0);
  updateAllAree();
}

//-----------------------------------------------------------------------------
// Keys, wheel, enter and leave

int XsheetViewer::firstShownColumn() const { return xsheetViewerCameraColumnShown() ? -1 : 0; }

void XsheetViewer::keyPressEvent(QKeyEvent *event) {
  if (changeFrameSkippingHolds(event)) return;

  const Orientation *o = orientation();
  CellPosition shift   = o->arrowShift(event->key());
  int df = shift.frame(), dl = shift.layer();
  int firstCol = firstShownColumn();
  int rs = 1, cs = 1;

  TSelection *current    = TApp::instance()->getCurrentSelection()->getSelection();
  TCellSelection *cellSel = dynamic_cast<TCellSelection *>(current);
  if ((df || dl) && cellSel && xsheetViewerPref(useArrowKeyToShiftCellSelection) &&
      !cellSel->isEmpty()) {
    int r0, c0, r1, c1;
    cellSel->getSelectedCells(r0, c0, r1, c1);
    if (m_cellArea->isControlPressed()) {
      if (m_ctrlSelectRef.frame() == 0) {
        int row = getCurrentRow();
        if (r0 <= row && row <= r1)
          m_ctrlSelectRef = CellPosition(row, getCurrentColumn());
        else
          m_ctrlSelectRef = CellPosition(r0, o->isVerticalTimeline() ? c0 : c1);
      }
      if (r0 == m_ctrlSelectRef.frame())
        r1 += df;
      else
        r0 = std::max(0, r0 + df);
      if (c0 == m_ctrlSelectRef.layer())
        c1 += dl;
      else {
        c0 += dl;
        if (c0 < 0) c0 = -1;
      }
      cellSel->selectCells(r0, c0, r1, c1);
      m_cellArea->update();
      TApp::instance()->getCurrentSelection()->notifySelectionChanged();
      return;
    }
    int rows = r1 - r0 + 1, cols = c1 - c0 + 1;
    r0 = std::max(0, r0 + df * rows);
    c0 = std::max(firstCol, c0 + dl * cols);
    cellSel->selectCells(r0, c0, r0 + rows - 1, c0 + cols - 1);
    TApp::instance()->getCurrentSelection()->notifySelectionChanged();
    m_ctrlSelectRef = CellPosition(0, 0);
    rs              = rows;
    cs              = cols;
  }

  if (df || dl) {
    setCurrentRow(std::max(0, getCurrentRow() + df * rs));
    int col = getCurrentColumn() + dl * cs;
    if (col < 0) col = -1;
    if (col < firstCol) col = 0;
    setCurrentColumn(col);
    return;
  }

  if (event->key() == Qt::Key_Control) {
    m_cellArea->onControlPressed(true);
    m_columnArea->onControlPressed(true);
    m_layerFooterPanel->onControlPressed(true);
    return;
  }

  QRect v = cellAreaVisibleRect();
  int cellH = o->cellHeight();
  switch (event->key()) {
  case Qt::Key_PageUp:
  case Qt::Key_PageDown: {
    int rows = cellH > 0 ? v.height() / cellH : 0;
    int t    = event->key() == Qt::Key_PageUp ? v.top() - rows * cellH
                                              : v.bottom() + rows * cellH;
    scroll(QPoint(0, xsheetViewerScrollToward(t, v.top(), v.bottom())));
    break;
  }
  case Qt::Key_Home:
  case Qt::Key_End: {
    int t = 0;
    if (event->key() == Qt::Key_End) {
      TXsheet *xsh = getXsheet();
      int count    = xsh ? xsh->getFrameCount() : 0;
      int size     = o->isVerticalTimeline() ? o->cellHeight() : o->cellWidth();
      t            = (count + 1) * size * getFrameZoomFactor() / 100;
    }
    if (o->isVerticalTimeline())
      scroll(QPoint(0, xsheetViewerScrollToward(t, v.top(), v.bottom())));
    else
      scroll(QPoint(xsheetViewerScrollToward(t, v.left(), v.right()), 0));
    break;
  }
  default: break;
  }
}

void XsheetViewer::keyReleaseEvent(QKeyEvent *event) {
  if (event->key() != Qt::Key_Control) return;
  m_cellArea->onControlPressed(false);
  m_columnArea->onControlPressed(false);
  m_layerFooterPanel->onControlPressed(false);
}

bool XsheetViewer::event(QEvent *e) {
  QEvent::Type type = e->type();
  if (type == QEvent::KeyPress || type == QEvent::KeyRelease ||
      type == QEvent::ShortcutOverride) {
    QKeyEvent *ke = static_cast<QKeyEvent *>(e);
    int key       = ke->key();
    if (key != Qt::Key_Control && key != Qt::Key_Shift && key != Qt::Key_Alt &&
        key != Qt::Key_Meta && key != 0 && key != Qt::Key_unknown) {
      QString keys = QKeySequence(int(ke->modifiers()) | key).toString(QKeySequence::PortableText);
      CommandManager *cm = CommandManager::instance();
      QAction *action    = cm->getActionFromShortcut(keys);
      const char *id     = action ? cm->getIdFromAction(action) : nullptr;
      if (id && QString(id) == "T_Hand") {
        if (type == QEvent::KeyRelease) {
          if (!ke->isAutoRepeat()) m_panningArmed = false;
        } else
          m_panningArmed = true;
        action->setEnabled(type == QEvent::KeyRelease);
        m_cellArea->updateCursor();
        e->accept();
        return true;
      }
    }
  }
  return QFrame::event(e);
}

void XsheetViewer::enterEvent(QEvent *) {
  m_panningArmed = false;
  m_cellArea->onControlPressed(false);
  m_columnArea->onControlPressed(false);
  TApp::instance()->setCurrentXsheetViewer(this);
}

void XsheetViewer::leaveEvent(QEvent *) { m_panningArmed = false; }

void XsheetViewer::wheelEvent(QWheelEvent *event) {
  const Orientation *o = orientation();
  switch (event->source()) {
  case Qt::MouseEventNotSynthesized: {
    if ((event->modifiers() & Qt::ControlModifier) && event->angleDelta().y() != 0) {
      QPoint anchor(cellAreaVisibleRect().left() + int(event->position().x()) -
                        m_columnArea->width(),
                    int(event->position().y()));
      int frame  = xyToPosition(anchor).frame();
      int factor = m_frameZoomFactor + (event->angleDelta().y() > 0 ? 10 : -10);
      factor     = std::max(XsheetGUI::ZOOM_FACTOR_MIN, std::min(XsheetGUI::ZOOM_FACTOR_MAX, factor));
      zoomOnFrame(frame, factor);
      event->accept();
      return;
    }
    int markerDistance = 6, offset = 0;
    if (KravoScene *scene = TApp::instance()->getCurrentScene()->getScene())
      scene->getProperties()->getMarkers(markerDistance, offset);
    int m = std::max(1, markerDistance);
    if (event->angleDelta().x() != 0) {
      int sign = event->angleDelta().x() > 0 ? 1 : -1;
      int n    = o->isVerticalTimeline() ? 1 : m;
      scroll(QPoint(-sign * n * o->cellWidth(), 0));
    } else if (event->angleDelta().y() != 0) {
      int sign = event->angleDelta().y() > 0 ? 1 : -1;
      int n    = o->isVerticalTimeline() ? m : 1;
      scroll(QPoint(0, -sign * n * o->cellHeight()));
    }
    break;
  }
  case Qt::MouseEventSynthesizedBySystem: {
    QPoint pixels = event->pixelDelta();
    if (!pixels.isNull()) {
      scroll(-pixels);
      break;
    }
    QPoint degrees = QPoint(qRound(event->angleDelta().x() / 8.0),
                            qRound(event->angleDelta().y() / 8.0));
    if (!degrees.isNull()) {
      QPoint steps(qRound(degrees.x() / 15.0), qRound(degrees.y() / 15.0));
      scroll(-steps);
    }
    break;
  }
  default:
    qWarning("not supported event: Qt::MouseEventSynthesizedByQt, "
             "Qt::MouseEventSynthesizedByApplication");
    break;
  }
}

//-----------------------------------------------------------------------------
// Other

QString XsheetViewer::getFrameNumberWithLetters(int frame) {
  int r = frame % 10;
  QString letter;
  if (r > 0) letter = QChar('A' + r - 1);
  QString number = frame <= 9 ? QString("0") : QString::number(frame / 10);
  if (frame < 0) number = QString::number(frame / 10);
  return number + letter;
}

void XsheetViewer::setFrameDisplayStyle(FrameDisplayStyle style) {
  m_frameDisplayStyle                 = style;
  xsheetViewerFrameDisplayStyleVar() = int(style);
}

void XsheetViewer::toggleCurrentFolderOpenClose() {
  int col      = getCurrentColumn();
  TXsheet *xsh = getXsheet();
  if (col < 0 || !xsh) return;
  TXshColumn *column = xsh->getColumn(col);
  if (column && column->getFolderColumn()) m_columnArea->toggleFolderStatus(column);
}

void XsheetViewer::save(QSettings &settings, bool) const {
  settings.setValue("orientation", orientation()->name());
  settings.setValue("frameZoomFactor", m_frameZoomFactor);
  settings.setValue("xsheetBodyOffset", m_xsheetBodyOffset);
  settings.setValue("timelineBodyOffset", m_timelineBodyOffset);
}

void XsheetViewer::load(QSettings &settings) {
  QVariant zoom     = settings.value("frameZoomFactor");
  QVariant name     = settings.value("orientation");
  QVariant timeline = settings.value("timelineBodyOffset");
  QVariant xsheet   = settings.value("xsheetBodyOffset");
  bool ok           = false;
  if (zoom.isValid()) {
    int z = zoom.toInt(&ok);
    // A room file edited by hand must not give a zoom the slider cannot show.
    if (ok) {
      m_frameZoomFactor = std::max(XsheetGUI::ZOOM_FACTOR_MIN, std::min(XsheetGUI::ZOOM_FACTOR_MAX, z));
      m_layerFooterPanel->setZoomSliderValue(m_frameZoomFactor);
    }
  }
  if (name.isValid()) {
    if (const Orientation *o = Orientations::byName(name.toString())) {
      m_orientation = o;
      emit orientationChanged(orientation());
    }
  }
  if (timeline.isValid()) {
    int v = timeline.toInt(&ok);
    if (ok) m_timelineBodyOffset = v;
  }
  if (xsheet.isValid()) {
    int v = xsheet.toInt(&ok);
    if (ok) m_xsheetBodyOffset = v;
  }
}

void XsheetGUI::showAreaTooltip(QWidget *area, const QPoint &pos, const QString &text) {
  if (text.isEmpty())
    QToolTip::hideText();
  else
    QToolTip::showText(area->mapToGlobal(pos), text);
}
