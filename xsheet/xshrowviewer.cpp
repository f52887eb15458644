#include "xshrowviewer.h"

#include "commandmanager.h"
#include "dialogs.h"
#include "intlineedit.h"
#include "kravoscene.h"
#include "navigationtags.h"
#include "onionskinmask.h"
#include "onionskinmaskgui.h"
#include "orientation.h"
#include "playrange.h"
#include "preferences.h"
#include "stopmotioncapturestate.h"
#include "tapp.h"
#include "tframehandle.h"
#include "tscenehandle.h"
#include "txsheethandle.h"
#include "tonionskinmaskhandle.h"
#include "toolhandle.h"
#include "toutputproperties.h"
#include "tsceneproperties.h"
#include "tstageobject.h"
#include "ttool.h"
#include "txsheet.h"
#include "txshcell.h"
#include "txshcolumn.h"
#include "tpinnedrangeset.h"
#include "cellselection.h"
#include "xsheetdragtool.h"
#include "xsheetviewer.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTextDocument>
#include <QPaintEvent>
#include <QPainter>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

bool rulerCommandChecked(const char *id) {
  QAction *action = CommandManager::instance()->getAction(id);
  return action && action->isChecked();
}

bool rulerPreference(PreferencesItemId id) {
  return Preferences::instance()->getBoolValue(id);
}

bool rulerSkeletonToolCurrent() {
  TTool *tool = TApp::instance()->getCurrentTool()->getTool();
  return tool && tool->getName() == "T_Skeleton";
}

QString rulerZeroFilled(int value, int width) {
  return QString("%1").arg(value, width, 10, QChar('0'));
}

// In simple view most labels of a second are left out. Rates below 5 would
// divide by zero here: they label every frame.
bool rulerSparseLabelShown(int z, int r, int frameRate) {
  if (frameRate / 5 == 0) return true;
  return (z + 2) % (frameRate / (frameRate / 5)) == 0 && r % frameRate != 1 &&
         (r + 2) % frameRate != 1;
}

// A tag pointing at the cells: from the middle of its left edge in the
// xsheet, from the middle of its top edge in the timeline.
QPainterPath rulerTagShape(const Orientation *o) {
  QSize size = o->rect(PredefinedRect::NAVIGATION_TAG).size();
  int w = size.width(), h = size.height();
  QPolygon shape;
  if (o->isVerticalTimeline())
    shape << QPoint(0, -h / 2) << QPoint(w - 3, -h / 2) << QPoint(w, 0) << QPoint(w - 3, h / 2)
          << QPoint(0, h / 2);
  else
    shape << QPoint(-w / 2, 0) << QPoint(w / 2, 0) << QPoint(w / 2, h - 3) << QPoint(0, h)
          << QPoint(-w / 2, h - 3);
  QPainterPath path;
  path.addPolygon(shape);
  path.closeSubpath();
  return path;
}

}  // namespace

namespace XsheetGUI {

RowArea::RowArea(XsheetViewer *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_viewer(parent) {
  setObjectName("XsheetRowArea");
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);

  m_resetMenuTimer = new QTimer(this);
  m_resetMenuTimer->setSingleShot(true);
  connect(m_resetMenuTimer, &QTimer::timeout, this, &RowArea::resetContextMenu);

  TApp *app = TApp::instance();
  connect(app->getCurrentOnionSkin(), &TOnionSkinMaskHandle::onionSkinMaskChanged, this,
          QOverload<>::of(&QWidget::update));
  connect(app->getCurrentTool(), &ToolHandle::toolSwitched, this,
          QOverload<>::of(&QWidget::update));

  OnioniSkinMaskGUI::switcher()->enableCommands();
}

DragTool *RowArea::getDragTool() const { return m_viewer->getDragTool(); }

void RowArea::setDragTool(DragTool *dragTool) { m_viewer->setDragTool(dragTool); }

bool RowArea::checkExpandFrameArea() const {
  return m_viewer->orientation()->isVerticalTimeline() && !rulerPreference(onionSkinEnabled) &&
         !rulerCommandChecked("MI_ShiftTrace");
}

void RowArea::resetContextMenu() {
  m_resetMenuTimer->stop();
  m_contextMenuRow = -1;
}

QPoint RowArea::rowOrigin(int row) const {
  QPoint xy = m_viewer->positionToXY(CellPosition(row, -1));
  return m_viewer->orientation()->isVerticalTimeline() ? QPoint(0, xy.y()) : QPoint(xy.x(), 0);
}

QPoint RowArea::halfZoomAdjustment() const {
  QPoint adj = m_viewer->getFrameZoomAdjustment();
  return QPoint(qRound(adj.x() / 2.0), qRound(adj.y() / 2.0));
}

int RowArea::frameAreaExpansion() const {
  return checkExpandFrameArea()
             ? m_viewer->orientation()->dimension(PredefinedDimension::FRAME_AREA_EXPANSION)
             : 0;
}

QString RowArea::frameLabel(int style, int r, int &z, int frameRate, int distance,
                            bool simpleView, int extraSpaces) {
  int n = r + 1;
  if (style == XsheetViewer::Frame || (style <= XsheetViewer::ThreeSecSheet && frameRate < 1)) {
    // Without a rate of at least one frame a second there are no seconds to
    // count: every frame shows its number.
    if (style != XsheetViewer::Frame) {
      ++z;
      return QString::number(n);
    }
    int every = distance < 1 ? 5 : distance;
    if (simpleView && r > 0 && n % every != 0) return QString();
    return QString::number(n);
  }
  QString text;
  switch (style) {
  case XsheetViewer::SecAndFrame: {
    int sec = n / frameRate, koma = n % frameRate;
    if (koma == 1) {
      text = QString("%1' %2").arg(rulerZeroFilled(sec, 2), rulerZeroFilled(1, 2)) + '"';
      z    = 0;
      return text;
    }
    if (!simpleView || rulerSparseLabelShown(z, r, frameRate))
      text = rulerZeroFilled(koma ? koma : frameRate, 2) + '"';
    ++z;
    return text;
  }
  case XsheetViewer::SixSecSheet:
  case XsheetViewer::ThreeSecSheet: {
    bool six   = style == XsheetViewer::SixSecSheet;
    int length = (six ? 6 : 3) * frameRate;
    int width  = six ? 3 : 2;
    int page = n / length + 1, zz = n % length;
    if (n % frameRate == 1) {
      text = QString("p%1%2%3")
                 .arg(page)
                 .arg(QString(extraSpaces + (six ? 1 : 2), QChar(' ')))
                 .arg(rulerZeroFilled(zz, width));
      z = 0;
      return text;
    }
    if (!simpleView || rulerSparseLabelShown(z, r, frameRate))
      text = rulerZeroFilled(zz ? zz : length, width);
    ++z;
    return text;
  }
  default:
    ++z;
    return text;
  }
}

void RowArea::drawRows(QPainter &p, int r0, int r1) {
  const Orientation *o = m_viewer->orientation();
  TXsheet *xsh         = m_viewer->getXsheet();
  int playR0 = 0, playR1 = -1, step = 1;
  if (!XsheetGUI::getPlayRange(playR0, playR1, step)) {
    playR0 = 0;
    playR1 = xsh ? xsh->getFrameCount() - 1 : -1;
  }

  if (!m_labelFontMade) {
    QString family = Preferences::instance()->getStringValue(interfaceFont);
    m_labelFont    = QFont(family.isEmpty() ? QString("Helvetica") : family);
    m_labelFont.setWeight(75);
    m_labelFontMade = true;
  }
  m_labelFont.setPixelSize(12);
  p.setFont(m_labelFont);

  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  int distance = 0, offset = 0, secDistance = 0;
  int frameRate = 0;
  if (scene) {
    scene->getProperties()->getMarkers(distance, offset, secDistance);
    frameRate = int(scene->getProperties()->getOutputProperties()->getFrameRate());
  }
  NumberRange layerSide = o->layerSide(visibleRegion().boundingRect());
  bool simpleView =
      m_viewer->getFrameZoomFactor() <= o->dimension(PredefinedDimension::SCALE_THRESHOLD);

  for (int r = r0; r <= r1; ++r) {
    bool isMarker    = distance > 0 && (r - offset) % distance == 0 && r != 0;
    bool isSecMarker = secDistance > 0 && (r - offset) % secDistance == 0 && r != 0;
    QColor color;
    double width;
    if (isSecMarker) {
      color = m_viewer->getSecMarkerLineColor(), width = 3.0;
    } else if (isMarker) {
      color = m_viewer->getMarkerLineColor(), width = secDistance > 0 ? 2.0 : 1.0;
    } else {
      color = m_viewer->getLightLineColor(), width = 1.0;
    }
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
    QLine line = o->horizontalLine(m_viewer->rowToFrameAxis(r), layerSide);
    if (!o->isVerticalTimeline()) {
      // The timeline shows ticks at the cell-area side.
      if (isMarker) {
        line.setP1(QPoint(line.x1(), line.y2() - 6));
      } else {
        line.setP1(QPoint(line.x1(), line.y2() - 3));
        p.setPen(m_viewer->getFrameRangeMarkerLineColor());
      }
    }
    p.drawLine(line);
  }

  int extraSpaces = 0;
  if (checkExpandFrameArea()) {
    int zeroWidth = std::max(1, p.fontMetrics().boundingRect("0").width());
    extraSpaces   = std::max(0, o->rect(PredefinedRect::FRAME_LABEL).width() / zeroWidth - 6);
  }

  QRect labelRect = o->rect(PredefinedRect::FRAME_LABEL).translated(-halfZoomAdjustment());
  int align       = o->dimension(PredefinedDimension::FRAME_LABEL_ALIGN);
  int style       = m_viewer->getFrameDisplayStyle();
  int currentRow  = m_viewer->getCurrentRow();
  int z           = 0;
  for (int r = r0; r <= r1; ++r) {
    QColor color;
    if (r == currentRow && m_viewer->getCurrentFrameTextColor() != m_viewer->getTextColor())
      color = m_viewer->getCurrentFrameTextColor();
    else if (r < playR0 || r > playR1)
      color = m_viewer->getFrameTextColor();
    else if ((r - playR0) % std::max(1, step) == 0)
      color = m_viewer->getPreviewFrameTextColor();
    else
      color = m_viewer->getTextColor();
    p.setPen(color);
    QString text = frameLabel(style, r, z, frameRate, distance, simpleView, extraSpaces);
    if (!text.isEmpty()) p.drawText(labelRect.translated(rowOrigin(r)), align, text);
  }
}

void RowArea::drawPlayRangeBackground(QPainter &p, int r0, int r1) {
  int playR0 = 0, playR1 = -1, step = 1;
  if (!XsheetGUI::getPlayRange(playR0, playR1, step)) return;
  const Orientation *o = m_viewer->orientation();
  QPoint adj           = m_viewer->getFrameZoomAdjustment();
  QRect area           = o->rect(PredefinedRect::PREVIEW_FRAME_AREA)
                   .adjusted(-frameAreaExpansion(), 0, -adj.x(), -adj.y());
  for (int r = std::max(r0, playR0); r <= std::min(r1, playR1); ++r) {
    QRect rect = area.translated(rowOrigin(r));
    p.fillRect(rect, m_viewer->getPlayRangeColor());
    if (!o->isVerticalTimeline()) {
      p.setPen(m_viewer->getLightLineColor());
      if (r == playR0) p.drawLine(rect.topLeft(), rect.bottomLeft());
      if (r == playR1) p.drawLine(rect.topRight(), rect.bottomRight());
    }
  }
}

// Only the marker itself grabs the range: the rest of the frame's label sets
// the current frame, the range's first and last frames included.
bool RowArea::isOnPlayRangeMarker(const QPoint &pos, int row, bool end) const {
  const Orientation *o = m_viewer->orientation();
  const bool vertical  = o->isVerticalTimeline();
  const QPoint origin  = rowOrigin(row);
  QPoint at = vertical ? QPoint(-frameAreaExpansion(), origin.y()) : QPoint(origin.x(), 0);
  if (end) at -= vertical ? QPoint(0, m_viewer->getFrameZoomAdjustment().y())
                          : QPoint(m_viewer->getFrameZoomAdjustment().x(), 0);
  const PredefinedPath which = end ? PredefinedPath::END_PLAY_RANGE : PredefinedPath::BEGIN_PLAY_RANGE;
  return o->path(which).boundingRect().toAlignedRect().translated(at).contains(pos);
}

void RowArea::drawPlayRange(QPainter &p, int r0, int r1) {
  TXsheet *xsh = m_viewer->getXsheet();
  int playR0 = 0, playR1 = -1, step = 1;
  QColor fill;
  if (XsheetGUI::getPlayRange(playR0, playR1, step)) {
    m_r0 = playR0, m_r1 = playR1;
    fill = Qt::white;
  } else {
    m_r1 = xsh ? xsh->getFrameCount() - 1 : -1;
    if (m_r1 < 0) return;
    m_r0 = 0;
    fill = QColor(150, 150, 150);
  }
  p.setBrush(fill);
  const Orientation *o = m_viewer->orientation();
  bool vertical        = o->isVerticalTimeline();
  int expansion        = frameAreaExpansion();
  QColor black(Qt::black);
  if (r0 <= m_r0 && m_r0 <= r1) {
    QPoint origin = rowOrigin(m_r0);
    QPoint at     = vertical ? QPoint(-expansion, origin.y()) : QPoint(origin.x(), 0);
    m_viewer->drawPredefinedPath(p, PredefinedPath::BEGIN_PLAY_RANGE, at, &fill, &black, 1);
  }
  if (r0 <= m_r1 && m_r1 <= r1) {
    QPoint origin = rowOrigin(m_r1);
    QPoint adj    = m_viewer->getFrameZoomAdjustment();
    QPoint at     = vertical ? QPoint(-expansion, origin.y() - adj.y())
                             : QPoint(origin.x() - adj.x(), 0);
    m_viewer->drawPredefinedPath(p, PredefinedPath::END_PLAY_RANGE, at, &fill, &black, 1);
  }
  p.setBrush(Qt::NoBrush);
}

void RowArea::drawCurrentRowGadget(QPainter &p, int r0, int r1) {
  int row = m_viewer->getCurrentRow();
  if (row < r0 || row > r1) return;
  QPoint adj = m_viewer->getFrameZoomAdjustment();
  QRect rect = m_viewer->orientation()
                   ->rect(PredefinedRect::FRAME_HEADER)
                   .translated(rowOrigin(row))
                   .adjusted(1, 1, -adj.x(), -adj.y());
  p.fillRect(rect, m_viewer->getCurrentRowBgColor());
}

void RowArea::drawOnionSkinBackground(QPainter &p, int r0, int r1) {
  QPoint adj = m_viewer->getFrameZoomAdjustment();
  QRect area = m_viewer->orientation()->rect(PredefinedRect::ONION_AREA).adjusted(0, 0, -adj.x(),
                                                                                -adj.y());
  for (int r = r0; r <= r1; ++r)
    p.fillRect(area.translated(rowOrigin(r)), m_viewer->getOnionSkinAreaBgColor());
}

void RowArea::drawCurrentTimeLine(QPainter &p) {
  const Orientation *o = m_viewer->orientation();
  QRect header         = o->rect(PredefinedRect::FRAME_HEADER);
  QPoint origin        = rowOrigin(m_viewer->getCurrentRow());
  QPoint h             = -halfZoomAdjustment();
  int x = header.left() + header.width() / 2 - 1 + origin.x() + h.x();
  p.setPen(Qt::red);
  p.drawLine(QPoint(x, header.top() + 23 + origin.y() + h.y()),
             QPoint(x, header.bottom() + origin.y() + h.y()));
}

void RowArea::drawCurrentTimeIndicator(QPainter &p) {
  const Orientation *o = m_viewer->orientation();
  QRect header         = o->rect(PredefinedRect::FRAME_HEADER);
  QPoint origin        = rowOrigin(m_viewer->getCurrentRow());
  QPoint h             = -halfZoomAdjustment();
  int x = header.left() + header.width() / 2 - 1 + origin.x() + h.x();
  QPainterPath head = o->path(PredefinedPath::TIME_INDICATOR_HEAD)
                          .translated(x, header.top() + 22 + origin.y() + h.y());
  p.setBrush(QColor(0, 162, 232));
  p.setPen(Qt::red);
  p.drawPath(head);
  p.setBrush(Qt::NoBrush);
}

void RowArea::drawNavigationTags(QPainter &p, int r0, int r1) {
  TXsheet *xsh = m_viewer->getXsheet();
  if (!xsh) return;
  const Orientation *o = m_viewer->orientation();
  bool vertical        = o->isVerticalTimeline();
  QRect area           = o->rect(PredefinedRect::NAVIGATION_TAG_AREA);
  int half             = area.height() / 2;
  NavigationTags *tags = xsh->getNavigationTags();
  for (int r = r0; r <= r1; ++r) {
    if (!xsh->isFrameTagged(r)) continue;
    QPoint origin = rowOrigin(r);
    QPoint at = vertical ? QPoint(-frameAreaExpansion(), origin.y()) : QPoint(origin.x(), 0);
    QPoint pt = at + area.topLeft() - halfZoomAdjustment();
    QPainterPath tag = rulerTagShape(o).translated(vertical ? QPoint(pt.x() - 3, pt.y() + half)
                                                : QPoint(pt.x() - 3 + half, pt.y() + 1));
    p.setPen(Qt::black);
    p.setBrush(tags->getTagColor(r));
    p.drawPath(tag);
    p.setBrush(Qt::NoBrush);
  }
}

void RowArea::drawStopMotionCameraIndicator(QPainter &p) {
  StopMotionCaptureState *capture = StopMotionCaptureState::current();
  int row                         = capture ? capture->getXSheetFrameNumber() - 1 : -1;
  if (row < 0) return;
  QPoint adj = m_viewer->getFrameZoomAdjustment();
  QRect rect = m_viewer->orientation()
                   ->rect(PredefinedRect::FRAME_HEADER)
                   .translated(rowOrigin(row))
                   .adjusted(1, 1, -adj.x(), -adj.y());
  p.fillRect(rect, Qt::darkGreen);
}

int RowArea::pinnedRootColumn(int col) const {
  TXsheet *xsh        = m_viewer->getXsheet();
  TStageObjectId root = TStageObjectId::ColumnId(col);
  for (TStageObjectId parent = xsh->getStageObjectParent(root); parent.isColumn();
       parent                = xsh->getStageObjectParent(parent))
    root = parent;
  return root.getIndex();
}

std::vector<int> RowArea::pinnedFamily(int root) const {
  TXsheet *xsh = m_viewer->getXsheet();
  std::vector<int> family;
  for (int c = 0; c < xsh->getColumnCount(); ++c)
    if (pinnedRootColumn(c) == root) family.push_back(c);
  return family;
}

int RowArea::pinnedColumnAt(const std::vector<int> &family, int row) const {
  TXsheet *xsh = m_viewer->getXsheet();
  for (int c : family) {
    TStageObject *object = xsh->getStageObject(TStageObjectId::ColumnId(c));
    if (object && object->getPinnedRangeSet()->getRangeIndex(row) >= 0) return c;
  }
  return -1;
}

void RowArea::drawPinnedCenterKeys(QPainter &p, int r0, int r1) {
  TXsheet *xsh = m_viewer->getXsheet();
  int col      = m_viewer->getCurrentColumn();
  if (col < 0 || !xsh || xsh->isColumnEmpty(col)) return;
  int root                = pinnedRootColumn(col);
  std::vector<int> family = pinnedFamily(root);
  QRect key =
      m_viewer->orientation()->rect(PredefinedRect::PINNED_CENTER_KEY).translated(-halfZoomAdjustment());
  QFont font = p.font();
  font.setPixelSize(8);
  font.setWeight(50);
  QFont oldFont = p.font();
  p.setPen(Qt::black);
  int prev = -2;
  for (int row = r0 - 1; row <= r1; ++row) {
    if (row < 0) continue;
    int pinned = pinnedColumnAt(family, row);
    if (pinned == prev) continue;
    prev = pinned;
    if (row == r0 - 1) continue;  // only primes prev
    QPoint origin = rowOrigin(row);
    QRect rect    = key.translated(origin);
    p.setBrush(key.contains(m_pos - origin) ? QColor(30, 210, 255) : QColor(0, 175, 255));
    p.drawRect(rect);
    p.setFont(font);
    p.drawText(rect, Qt::AlignCenter, QString::number((pinned >= 0 ? pinned : root) + 1));
    p.setFont(oldFont);
  }
  p.setBrush(Qt::NoBrush);
}

QRect RowArea::markRect(PredefinedRect which, int row) const {
  return m_viewer->orientation()->rect(which).translated(rowOrigin(row) - halfZoomAdjustment());
}

int RowArea::markFramePosition(PredefinedRect which, int row) const {
  const Orientation *o = m_viewer->orientation();
  NumberRange side     = o->frameSide(o->rect(which));
  QPoint adj           = m_viewer->getFrameZoomAdjustment();
  int fa               = o->isVerticalTimeline() ? adj.y() : adj.x();
  return m_viewer->rowToFrameAxis(row) + (side.from() + side.to()) / 2 - fa / 2;
}

void RowArea::drawOnionSkinSelection(QPainter &p) {
  const Orientation *o = m_viewer->orientation();
  bool vertical        = o->isVerticalTimeline();
  OnionSkinMask mask   = TApp::instance()->getCurrentOnionSkin()->getOnionSkinMask();
  int c                = m_viewer->getCurrentRow();

  QColor front = Preferences::instance()->getColorValue(frontOnionColor);
  QColor back  = Preferences::instance()->getColorValue(backOnionColor);
  front.setAlpha(255), back.setAlpha(255);
  QColor frontTrans = front, backTrans = back;
  frontTrans.setAlpha(128), backTrans.setAlpha(128);
  bool darkBg        = m_viewer->getOnionSkinAreaBgColor().value() < 129;
  QColor frontLine   = darkBg ? front : front.darker(200);
  QColor backLine    = darkBg ? back : back.darker(200);
  bool enabled       = mask.isEnabled();
  QPen frontPen      = enabled ? QPen(frontLine) : QPen(QColor(128, 128, 128), 1, Qt::DashLine);
  QPen backPen       = enabled ? QPen(backLine) : QPen(QColor(128, 128, 128), 1, Qt::DashLine);

  // The relative marks of the mode in force, with their own fades.
  bool frameMode = mask.isRelativeFrameMode();
  std::vector<std::pair<int, double>> marks;
  for (int i = 0; i < mask.getRosCount(); ++i)
    marks.emplace_back(mask.getRos(i), mask.getRosOpacity(mask.getRos(i)));
  int minimum = 0, maximum = 0;
  for (const auto &mark : marks)
    minimum = std::min(minimum, mark.first), maximum = std::max(maximum, mark.first);

  p.setBrush(Qt::NoBrush);
  int layerCentre = [&]() {
    NumberRange side = o->layerSide(o->rect(PredefinedRect::ONION));
    return (side.from() + side.to()) / 2;
  }();
  auto frameLine = [&](int ra, int rb) {
    int a = markFramePosition(PredefinedRect::ONION, ra);
    int b = markFramePosition(PredefinedRect::ONION, rb);
    return o->verticalLine(layerCentre, NumberRange(std::min(a, b), std::max(a, b)));
  };
  if (minimum != 0) {
    QLine l = frameLine(c + minimum, c);
    p.setPen(backPen);
    if (vertical)
      p.drawLine(l.x1(), l.y1() + 5, l.x2(), l.y2() - 9);
    else
      p.drawLine(l.x1() + 5, l.y1(), l.x2() - 10, l.y2());
  }
  if (maximum != 0) {
    QLine l = frameLine(c, c + maximum);
    p.setPen(frontPen);
    if (vertical)
      p.drawLine(l.x1(), l.y1() + 10, l.x2(), l.y2() - 5);
    else
      p.drawLine(l.x1() + 10, l.y1(), l.x2() - 3, l.y2());
  }

  // The current frame: a disc split between the back and front colours.
  QRect disc = markRect(PredefinedRect::ONION, c);
  int angle  = o->dimension(PredefinedDimension::ONION_TURN) * 16;
  p.setPen(backLine);
  p.setBrush(backTrans);
  p.drawChord(disc, angle, 2880);
  p.setPen(frontLine);
  p.setBrush(frontTrans);
  p.drawChord(disc, angle + 2880, 2880);

  for (const auto &mark : marks) {
    int row = c + mark.first;
    if (row == m_row && m_showOnionToSet == Mos) continue;
    p.setPen(mark.first < 0 ? backLine : frontLine);
    if (!enabled)
      p.setBrush(Qt::NoBrush);
    else {
      QColor fill = mark.first < 0 ? back : front;
      p.setBrush(mark.second != OnionSkinMask::AutoFade ? fill.darker(200) : fill);
    }
    QRect dot = markRect(PredefinedRect::ONION_DOT, row);
    if (frameMode)
      p.drawEllipse(dot);
    else
      p.drawRect(dot);
  }

  for (int i = 0; i < mask.getFosCount(); ++i) {
    int row = mask.getFos(i);
    if (row == c || (row == m_row && m_showOnionToSet == Fos)) continue;
    p.setPen(darkBg ? QColor(0, 255, 255, 128) : QColor(25, 118, 170));
    if (!enabled)
      p.setBrush(Qt::NoBrush);
    else {
      QColor fill = darkBg ? QColor(0, 255, 255, 148) : QColor(0, 165, 255, 148);
      p.setBrush(mask.getFosOpacity(row) != OnionSkinMask::AutoFade ? fill.darker(200) : fill);
    }
    p.drawEllipse(markRect(PredefinedRect::ONION_DOT_FIXED, row));
  }

  if (m_showOnionToSet != None && m_row >= 0) {
    QColor yellow(255, 255, 0);
    p.setPen(yellow);
    p.setBrush(yellow);
    bool fixed = m_showOnionToSet == Fos;
    QRect dot  = markRect(fixed ? PredefinedRect::ONION_DOT_FIXED : PredefinedRect::ONION_DOT, m_row);
    if (fixed || frameMode)
      p.drawEllipse(dot);
    else
      p.drawRect(dot);
  }
  p.setBrush(Qt::NoBrush);
}

void RowArea::drawShiftTraceMarker(QPainter &p) {
  const Orientation *o = m_viewer->orientation();
  OnionSkinMask mask   = TApp::instance()->getCurrentOnionSkin()->getOnionSkinMask();
  int c                = m_viewer->getCurrentRow();
  int b = mask.getShiftTraceGhostFrameOffset(0), f = mask.getShiftTraceGhostFrameOffset(1);
  QColor front = Preferences::instance()->getColorValue(frontOnionColor);
  QColor back  = Preferences::instance()->getColorValue(backOnionColor);
  front.setAlpha(255), back.setAlpha(255);

  NumberRange side = o->layerSide(o->rect(PredefinedRect::SHIFTTRACE_DOT));
  int layerCentre  = (side.from() + side.to()) / 2;
  auto frameRange  = [&](int ra, int rb) {
    int a = markFramePosition(PredefinedRect::SHIFTTRACE_DOT, ra);
    int z = markFramePosition(PredefinedRect::SHIFTTRACE_DOT, rb);
    return NumberRange(std::min(a, z), std::max(a, z));
  };
  p.setBrush(Qt::NoBrush);
  if (c > 0 && b < 0) {
    p.setPen(back);
    p.drawLine(o->verticalLine(layerCentre, frameRange(c + b, c)));
  }
  if (f > 0) {
    p.setPen(front);
    p.drawLine(o->verticalLine(layerCentre, frameRange(c, c + f)));
  }
  if (!o->isVerticalTimeline()) drawCurrentTimeIndicator(p);

  const std::pair<int, QColor> squares[] = {{b, back}, {0, QColor(0, 162, 232)}, {f, front}};
  QFont oldFont = p.font();
  QFont small   = oldFont;
  small.setPointSize(7);
  for (int i = 0; i < 3; ++i) {
    if (i != 1 && squares[i].first == 0) continue;
    QRect square = markRect(PredefinedRect::SHIFTTRACE_DOT, c + squares[i].first);
    p.setPen(squares[i].second);
    p.setBrush(Qt::gray);
    p.drawRect(square);
    p.setPen(Qt::black);
    p.setFont(small);
    p.drawText(square, Qt::AlignCenter, QString::number(i + 1));
  }
  p.setFont(oldFont);

  if (m_showOnionToSet == ShiftTraceGhost && m_row >= 0) {
    p.setPen(QColor(255, 255, 0));
    p.setBrush(QColor(255, 255, 0, 180));
    p.drawRect(markRect(PredefinedRect::SHIFTTRACE_DOT, m_row));
  }
  p.setBrush(Qt::NoBrush);
}

int RowArea::rowAt(const QPoint &pos) const { return m_viewer->xyToPosition(pos).frame(); }

QPoint RowArea::posInRow(const QPoint &pos) const { return pos - rowOrigin(rowAt(pos)); }

QRect RowArea::zoomAdjusted(PredefinedRect which) const {
  QPoint adj = m_viewer->getFrameZoomAdjustment();
  return m_viewer->orientation()->rect(which).adjusted(0, 0, -adj.x(), -adj.y());
}

bool RowArea::inOnionColumn(const QPoint &inRow) const {
  return zoomAdjusted(PredefinedRect::ONION_AREA).contains(inRow) ||
         zoomAdjusted(PredefinedRect::ONION_FIXED_DOT_AREA).contains(inRow);
}

bool RowArea::canSetAutoMarkers() const {
  TXsheet *xsh = m_viewer->getXsheet();
  if (!xsh || m_row < 0) return false;
  TXshCell cell = xsh->getCell(m_row, m_viewer->getCurrentColumn());
  return !cell.isEmpty() && !cell.getFrameId().isStopFrame();
}

void RowArea::mousePressEvent(QMouseEvent *event) {
  m_viewer->setQtModifiers(event->modifiers());
  if (event->button() == Qt::MiddleButton) {
    m_pos       = event->pos();
    m_isPanning = true;
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  TApp *app            = TApp::instance();
  int row              = rowAt(event->pos());
  QPoint inRow         = posInRow(event->pos());
  int currentFrame     = app->getCurrentFrame()->getFrame();
  TXsheet *xsh         = m_viewer->getXsheet();
  bool shiftTrace      = rulerCommandChecked("MI_ShiftTrace");

  if (shiftTrace && zoomAdjusted(PredefinedRect::SHIFTTRACE_DOT_AREA).contains(inRow)) {
    if (row == currentFrame)
      OnioniSkinMaskGUI::resetShiftTraceFrameOffset();
    else
      OnioniSkinMaskGUI::moveShiftTraceGhost(row, currentFrame);
    app->getCurrentOnionSkin()->notifyOnionSkinMaskChanged();
    return;
  }

  DragTool *tool = nullptr;
  if (!shiftTrace && rulerPreference(onionSkinEnabled) && inOnionColumn(inRow)) {
    if (row == currentFrame)
      tool = DragTool::makeCurrentFrameModifierTool(m_viewer);
    else {
      if (zoomAdjusted(PredefinedRect::ONION_FIXED_DOT_AREA).contains(inRow))
        tool = DragTool::makeKeyOnionSkinMaskModifierTool(m_viewer, true);
      else if (zoomAdjusted(PredefinedRect::ONION_DOT_AREA).contains(inRow))
        tool = DragTool::makeKeyOnionSkinMaskModifierTool(m_viewer, false);
      if (tool) setDragTool(tool);
      m_viewer->dragToolClick(event);
      event->accept();
      return;
    }
  }

  if (!tool) {
    int playR0 = 0, playR1 = -1, step = 1;
    bool rangeSet = XsheetGUI::getPlayRange(playR0, playR1, step);
    if (!rangeSet) {
      playR0 = 0;
      playR1 = xsh ? xsh->getFrameCount() - 1 : -1;
    }
    QPoint expanded = inRow + QPoint(frameAreaExpansion(), 0);
    if (xsh && xsh->getNavigationTags()->isTagged(row) &&
        zoomAdjusted(PredefinedRect::NAVIGATION_TAG_AREA).contains(expanded)) {
      tool = DragTool::makeNavigationTagDragTool(m_viewer);
    } else if (playR1 != -1 && ((row == playR0 && isOnPlayRangeMarker(event->pos(), row, false)) ||
                                (row == playR1 && isOnPlayRangeMarker(event->pos(), row, true)))) {
      // Grabbing a marker of the implicit range makes it explicit first.
      if (!rangeSet) XsheetGUI::setPlayRange(playR0, playR1, step, true);
      setDragTool(DragTool::makePlayRangeModifierTool(m_viewer));
      m_viewer->dragToolClick(event);
      event->accept();
      return;
    } else {
      tool = DragTool::makeCurrentFrameModifierTool(m_viewer);
    }
  }
  setDragTool(tool);

  if (event->modifiers() & Qt::ShiftModifier) {
    int last = 0;
    for (int c = xsh ? xsh->getColumnCount() - 1 : -1; c >= 0; --c)
      if (xsh->getColumn(c) && !xsh->getColumn(c)->isEmpty()) {
        last = c;
        break;
      }
    m_viewer->getCellSelection()->selectNone();
    m_viewer->getCellSelection()->selectCells(row, 0, row, last);
    m_viewer->updateCellRowAree();
  }
  m_viewer->dragToolClick(event);
  event->accept();
}

void RowArea::mouseMoveEvent(QMouseEvent *event) {
  m_viewer->setQtModifiers(event->modifiers());
  QPoint pos    = event->pos();
  bool vertical = m_viewer->orientation()->isVerticalTimeline();
  if (m_isPanning) {
    m_viewer->scroll(vertical ? QPoint(0, m_pos.y() - pos.y()) : QPoint(m_pos.x() - pos.x(), 0));
    return;
  }
  m_row = std::max(0, rowAt(pos));
  if (event->buttons() & Qt::LeftButton) {
    QRect bounds = visibleRegion().boundingRect();
    if (visibleRegion().contains(pos))
      m_viewer->setAutoPanSpeed(QPoint(0, 0));
    else
      m_viewer->setAutoPanSpeed(bounds, vertical ? QPoint(bounds.left(), pos.y())
                                                 : QPoint(pos.x(), bounds.top()));
  } else
    m_viewer->setAutoPanSpeed(QPoint(0, 0));
  m_pos = pos;
  m_viewer->dragToolDrag(event);
  m_showOnionToSet = None;
  if (getDragTool()) return;

  int row          = rowAt(m_pos);
  QPoint inRow     = posInRow(m_pos);
  int currentFrame = TApp::instance()->getCurrentFrame()->getFrame();
  m_tooltip.clear();
  if (row >= 0) {
    if (rulerCommandChecked("MI_ShiftTrace")) {
      if (zoomAdjusted(PredefinedRect::SHIFTTRACE_DOT_AREA).contains(inRow)) {
        m_showOnionToSet = ShiftTraceGhost;
        m_tooltip        = OnioniSkinMaskGUI::shiftTraceGhostTooltip(row, currentFrame);
      }
    } else if (rulerPreference(onionSkinEnabled) && row != currentFrame) {
      if (zoomAdjusted(PredefinedRect::ONION_FIXED_DOT_AREA).contains(inRow))
        m_showOnionToSet = Fos;
      else if (zoomAdjusted(PredefinedRect::ONION_DOT_AREA).contains(inRow))
        m_showOnionToSet = Mos;
    }
  }
  // A pinned-centre key sits where the pinned column changes.
  int pinnedKey = -1;
  bool rootKey  = false;
  if (row >= 0 && rulerSkeletonToolCurrent()) {
    TXsheet *xsh = m_viewer->getXsheet();
    int col      = m_viewer->getCurrentColumn();
    QRect key    = m_viewer->orientation()
                    ->rect(PredefinedRect::PINNED_CENTER_KEY)
                    .translated(-halfZoomAdjustment());
    if (xsh && col >= 0 && !xsh->isColumnEmpty(col) && key.contains(inRow)) {
      int root                = pinnedRootColumn(col);
      std::vector<int> family = pinnedFamily(root);
      int prev                = row > 0 ? pinnedColumnAt(family, row - 1) : -2;
      int cur                 = pinnedColumnAt(family, row);
      if (prev != cur) {
        pinnedKey = cur >= 0 ? cur : root;
        rootKey   = cur < 0;
      }
    }
  }
  update();
  if (!m_tooltip.isEmpty() || row < 0) return;

  const Orientation *o = m_viewer->orientation();
  int expansion        = frameAreaExpansion();
  auto arrowAt         = [&](PredefinedPath which, int r) {
    QPoint origin = rowOrigin(r);
    QPoint at     = vertical ? QPoint(-expansion, origin.y()) : QPoint(origin.x(), 0);
    return o->path(which).translated(at);
  };
  TXsheet *xsh = m_viewer->getXsheet();
  if (arrowAt(PredefinedPath::BEGIN_PLAY_RANGE, m_r0).contains(m_pos))
    m_tooltip = tr("Playback Start Marker");
  else if (arrowAt(PredefinedPath::END_PLAY_RANGE, m_r1).contains(m_pos))
    m_tooltip = tr("Playback End Marker");
  else if (pinnedKey >= 0)
    m_tooltip = tr("Pinned Center : Col%1%2")
                    .arg(pinnedKey + 1)
                    .arg(rootKey ? tr(" (Root)") : QString());
  else if (xsh && zoomAdjusted(PredefinedRect::NAVIGATION_TAG_AREA).contains(inRow) &&
           xsh->isFrameTagged(m_row)) {
    // Labels come from scene files: a label that reads as markup is shown
    // as the text it is.
    QString label = xsh->getNavigationTags()->getTagLabel(m_row);
    m_tooltip     = tr("Tag: %1").arg(label.isEmpty() ? QString("-") : label);
    if (Qt::mightBeRichText(m_tooltip))
      m_tooltip = Qt::convertFromPlainText(m_tooltip, Qt::WhiteSpaceNormal);
  } else if (row == currentFrame) {
    QRect onion = o->rect(PredefinedRect::ONION).translated(-halfZoomAdjustment());
    m_tooltip   = rulerPreference(onionSkinEnabled) && onion.contains(inRow)
                      ? tr("Double Click to Toggle Onion Skin")
                      : tr("Current Frame");
  } else if (m_showOnionToSet == Fos)
    m_tooltip = tr("Fixed Onion Skin Toggle\nRight-Click to adjust opacity");
  else if (m_showOnionToSet == Mos)
    m_tooltip = tr("Relative Onion Skin Toggle\nRight-Click to adjust opacity");
  else
    m_tooltip = tr("%1+Click\t- Set Playback Start Marker\n%2+Click \t- Set Playback End "
                   "Marker\n%3+Click\t- Remove Playback Markers")
                    .arg(RkGui::trModKey("Ctrl"), RkGui::trModKey("Alt"),
                         RkGui::trModKey("Ctrl+Alt"));
}

bool RowArea::event(QEvent *event) {
  if (event->type() == QEvent::ToolTip) {
    showAreaTooltip(this, m_pos, m_tooltip);
  } else if (event->type() == QEvent::Leave) {
    m_showOnionToSet = None;
  }
  return QWidget::event(event);
}

void RowArea::mouseReleaseEvent(QMouseEvent *event) {
  m_viewer->setQtModifiers(Qt::NoModifier);
  m_viewer->setAutoPanSpeed(QPoint(0, 0));
  m_isPanning = false;
  m_viewer->dragToolRelease(event);
  Qt::KeyboardModifiers mods = event->modifiers();
  bool ctrl = mods & Qt::ControlModifier, alt = mods & Qt::AltModifier;
  if (ctrl && alt)
    CommandManager::instance()->execute("MI_ClearMarkers");
  else if (ctrl)
    CommandManager::instance()->execute("MI_SetStartMarker");
  else if (alt)
    CommandManager::instance()->execute("MI_SetStopMarker");
}

void RowArea::mouseDoubleClickEvent(QMouseEvent *event) {
  TApp *app = TApp::instance();
  if (!app->getCurrentFrame()->isEditingScene() || event->button() != Qt::LeftButton ||
      !rulerPreference(onionSkinEnabled))
    return;
  int row = rowAt(event->pos());
  if (row != app->getCurrentFrame()->getFrame()) return;
  QRect onion = m_viewer->orientation()->rect(PredefinedRect::ONION).translated(
      -halfZoomAdjustment());
  if (!onion.contains(posInRow(event->pos()))) return;
  OnionSkinMask mask = app->getCurrentOnionSkin()->getOnionSkinMask();
  mask.enable(!mask.isEnabled());
  app->getCurrentOnionSkin()->setOnionSkinMask(mask);
  app->getCurrentOnionSkin()->notifyOnionSkinMaskChanged();
}

bool RowArea::openOnionSkinPopup(QContextMenuEvent *event) {
  TApp *app        = TApp::instance();
  int row          = rowAt(event->pos());
  int currentFrame = app->getCurrentFrame()->getFrame();
  QPoint inRow     = posInRow(event->pos());
  if (rulerCommandChecked("MI_ShiftTrace") || !rulerPreference(onionSkinEnabled) ||
      row == currentFrame || !inOnionColumn(inRow))
    return false;
  OnionSkinMask mask = app->getCurrentOnionSkin()->getOnionSkinMask();
  int mark           = 0;
  bool isFixed       = false;
  if (zoomAdjusted(PredefinedRect::ONION_FIXED_DOT_AREA).contains(inRow) && mask.isFos(row)) {
    mark = row, isFixed = true;
  } else if (zoomAdjusted(PredefinedRect::ONION_DOT_AREA).contains(inRow) &&
             (mask.isRelativeFrameMode() ? mask.isMos(row - currentFrame)
                                         : mask.isDos(row - currentFrame))) {
    mark = row - currentFrame;
  } else
    return false;
  if (!m_onionSkinPopup)
    m_onionSkinPopup =
        new OnionSkinPopup(this, !m_viewer->orientation()->isVerticalTimeline());
  m_onionSkinPopup->move(event->globalPos());
  m_onionSkinPopup->setOnionSkinData(currentFrame, mark, isFixed, m_viewer->getXsheet(),
                                     m_viewer->getCurrentColumn());
  m_onionSkinPopup->show();
  event->accept();
  return true;
}

void RowArea::contextMenuEvent(QContextMenuEvent *event) {
  m_resetMenuTimer->stop();
  m_contextMenuRow   = rowAt(event->pos());
  if (openOnionSkinPopup(event)) {
    // No menu follows: the row is let go as after a menu.
    m_resetMenuTimer->start(300);
    return;
  }
  CommandManager *cm = CommandManager::instance();
  QMenu *menu        = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  auto addCommand = [menu, cm](const char *id) {
    if (QAction *action = cm->getAction(id)) menu->addAction(action);
    return cm->getAction(id);
  };
  addCommand("MI_SetStartMarker");
  addCommand("MI_SetStopMarker");
  if (QAction *autoMarkers = addCommand("MI_SetAutoMarkers"))
    autoMarkers->setEnabled(canSetAutoMarkers());
  for (const char *id : {"MI_ClearMarkers", "MI_PreviewThis", "MI_PreviewSelected"})
    addCommand(id);
  menu->addSeparator();
  if (rulerPreference(onionSkinEnabled)) {
    OnioniSkinMaskGUI::addOnionSkinCommand(menu, false);
    menu->addSeparator();
  }
  if (!m_viewer->orientation()->isVerticalTimeline()) {
    addCommand("MI_ToggleCurrentTimeIndicator");
    menu->addSeparator();
  }
  for (const char *id : {"MI_InsertSceneFrame", "MI_RemoveSceneFrame", "MI_InsertGlobalKeyframe",
                         "MI_RemoveGlobalKeyframe", "MI_SetGlobalStopframe",
                         "MI_RemoveGlobalStopframe", "MI_DrawingSubForward",
                         "MI_DrawingSubBackward"})
    addCommand(id);
  menu->addSeparator();
  for (const char *id : {"MI_ToggleLightTable", "MI_ShiftTrace", "MI_ShowShiftOrigin",
                         "MI_EditShift", "MI_NoShift", "MI_ResetShift"})
    addCommand(id);
  menu->addSeparator();
  addCommand("MI_CurrentDrawingOnTop");
  menu->addSeparator();
  addCommand("MI_ToggleTaggedFrame");
  QAction *editTag = addCommand("MI_EditTaggedFrame");

  TXsheet *xsh    = m_viewer->getXsheet();
  QMenu *tagsMenu = menu->addMenu(tr("Tags"));
  const std::vector<NavigationTags::Tag> noTags;
  const auto &tags = xsh ? xsh->getNavigationTags()->getTags() : noTags;
  if (tags.empty()) {
    tagsMenu->addAction(tr("Empty"))->setEnabled(false);
  } else {
    for (const auto &tag : tags) {
      QString text = tr("Frame %1").arg(tag.m_frame + 1);
      // Labels come from scene files: a lone "&" must not become a shortcut.
      if (!tag.m_label.isEmpty()) text += ": " + QString(tag.m_label).replace("&", "&&");
      QAction *jump = tagsMenu->addAction(text);
      jump->setData(tag.m_frame);
      connect(jump, &QAction::triggered, this, &RowArea::onJumpToTag);
    }
    tagsMenu->addSeparator();
    if (QAction *clear = cm->getAction("MI_ClearTags")) tagsMenu->addAction(clear);
  }
  addCommand("MI_NextTaggedFrame");
  addCommand("MI_PrevTaggedFrame");

  if (editTag) {
    m_editTagEnabled = editTag->isEnabled();
    cm->enable("MI_EditTaggedFrame", xsh && xsh->isFrameTagged(m_contextMenuRow));
  }
  connect(menu, &QMenu::aboutToHide, this, &RowArea::onHideMenu);
  menu->exec(event->globalPos());
}

void RowArea::onHideMenu() {
  m_resetMenuTimer->start(300);
  CommandManager::instance()->enable("MI_EditTaggedFrame", m_editTagEnabled);
}

void RowArea::onJumpToTag() {
  if (QAction *action = qobject_cast<QAction *>(sender()))
    m_viewer->setCurrentRow(action->data().toInt());
}

void RowArea::paintEvent(QPaintEvent *event) {
  QRect toBeUpdated = event->rect();
  QPainter p(this);
  p.setClipRect(toBeUpdated, Qt::IntersectClip);
  p.fillRect(toBeUpdated, m_viewer->getBGColor());
  // A viewer shown before any scene is loaded has no frames to show.
  if (!TApp::instance()->getCurrentScene()->getScene()) return;

  CellRange range = m_viewer->xyRectToRange(toBeUpdated);
  int r0 = std::max(0, range.from().frame()), r1 = range.to().frame();
  const Orientation *o = m_viewer->orientation();
  bool timeline        = !o->isVerticalTimeline();
  bool editingScene    = TApp::instance()->getCurrentFrame()->isEditingScene();
  bool onionSkin       = rulerPreference(onionSkinEnabled);
  bool currentTime     = rulerPreference(currentTimelineEnabled);

  drawPlayRangeBackground(p, r0, r1);
  if (onionSkin) drawOnionSkinBackground(p, r0, r1);
  if (editingScene) drawCurrentRowGadget(p, r0, r1);
  StopMotionCaptureState *capture = StopMotionCaptureState::current();
  if (capture && capture->getPlaceOnXSheet() && capture->getLiveViewStatus() > 0)
    drawStopMotionCameraIndicator(p);
  if (editingScene && currentTime && timeline) drawCurrentTimeLine(p);
  drawNavigationTags(p, r0, r1);
  drawRows(p, r0, r1);
  if (editingScene) {
    if (rulerCommandChecked("MI_ShiftTrace"))
      drawShiftTraceMarker(p);
    else if (onionSkin)
      drawOnionSkinSelection(p);
    else if (currentTime && timeline)
      drawCurrentTimeIndicator(p);
  }
  if (rulerSkeletonToolCurrent()) drawPinnedCenterKeys(p, r0, r1);
  drawPlayRange(p, r0, r1);

  p.setPen(m_viewer->getVerticalLineColor());
  p.setBrush(Qt::NoBrush);
  p.drawRect(timeline ? toBeUpdated.adjusted(-1, -1, 0, -1)
                      : toBeUpdated.adjusted(-1, -1, -1, 0));
}

bool descending(const std::pair<int, double> &a, const std::pair<int, double> &b) {
  return a.first > b.first;
}

OnionSkinPopup::OnionSkinPopup(QWidget *parent, bool isVertical)
    : QWidget(parent, Qt::Popup) {
  setObjectName("OnionSkinPopup");
  if (isVertical) setMaximumWidth(75);
  m_slider = new QSlider(isVertical ? Qt::Vertical : Qt::Horizontal, this);
  m_slider->setObjectName("OnionSkinOpacitySlider");
  m_slider->setRange(1, 100);
  m_value = new RkGui::IntLineEdit(this, 1, 1, 100);
  m_value->setObjectName("OnionSkinOpacityField");
  m_autoCB = new QCheckBox(tr("Auto"), this);
  m_autoCB->setObjectName("OnionSkinAutoOpacity");
  m_autoCB->setChecked(true);

  QGridLayout *grid = new QGridLayout(this);
  grid->setContentsMargins(3, 3, 3, 3);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(6);
  auto valueRow = [](QHBoxLayout *row) {
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
  };
  if (isVertical) {
    QVBoxLayout *box = new QVBoxLayout();
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(3);
    box->addWidget(new QLabel(tr("Opacity"), this), 0, Qt::AlignCenter);
    QHBoxLayout *row = new QHBoxLayout();
    valueRow(row);
    row->addStretch(1);
    row->addWidget(m_value);
    row->addWidget(new QLabel(tr("%"), this));
    row->addStretch(1);
    box->addLayout(row);
    box->setAlignment(row, Qt::AlignCenter);
    box->addWidget(m_slider, 0, Qt::AlignCenter);
    box->addWidget(m_autoCB, 0, Qt::AlignCenter);
    grid->addLayout(box, 0, 1);
  } else {
    grid->addWidget(new QLabel(tr("Opacity:"), this), 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    QHBoxLayout *row = new QHBoxLayout();
    valueRow(row);
    row->addWidget(m_slider);
    row->addWidget(m_value);
    row->addWidget(new QLabel(tr("%"), this));
    row->addWidget(m_autoCB);
    grid->addLayout(row, 0, 1);
  }

  connect(m_slider, &QSlider::sliderReleased, this, &OnionSkinPopup::onSliderReleased);
  connect(m_slider, &QSlider::sliderMoved, this, &OnionSkinPopup::onSliderChange);
  connect(m_slider, &QSlider::valueChanged, this, &OnionSkinPopup::onSliderValueChanged);
  connect(m_value, &QLineEdit::textChanged, this, &OnionSkinPopup::onValueChanged);
  connect(m_autoCB, &QCheckBox::clicked, this, &OnionSkinPopup::onAutoClicked);
}

void OnionSkinPopup::setOnionSkinData(int currentRow, int os, bool isFixed, TXsheet *xsh,
                                      int currentCol) {
  OnionSkinMask mask = TApp::instance()->getCurrentOnionSkin()->getOnionSkinMask();
  m_os = os, m_isFixed = isFixed, m_distance = 0;

  // The mark's distance counts the shown frames from the current one,
  // nearest first on both sides.
  std::vector<std::pair<int, double>> rows;
  mask.getAll(currentRow, rows, xsh, currentCol);
  auto later = std::find_if(rows.begin(), rows.end(),
                            [currentRow](const std::pair<int, double> &entry) {
                              return entry.first >= currentRow;
                            });
  std::sort(rows.begin(), later, descending);
  int back = 0, forward = 0;
  for (const auto &entry : rows) {
    if (entry.first == currentRow) continue;
    int count = entry.first < currentRow ? --back : ++forward;
    if (mask.isEveryFrame()) m_distance = count;
    if (isFixed ? entry.first == os : entry.first - currentRow == os) break;
  }

  double fade = isFixed ? mask.getFosOpacity(os) : mask.getRosOpacity(os);
  bool isAuto = fade == OnionSkinMask::AutoFade;
  if (isAuto) fade = OnionSkinMask::getOnionSkinFade(m_distance);

  m_initializing = true;
  m_slider->setValue(int(100 - fade * 100));
  m_autoCB->setChecked(isAuto);
  m_initializing = false;
}

void OnionSkinPopup::onSliderReleased() {
  if (m_initializing) return;
  TApp *app          = TApp::instance();
  OnionSkinMask mask = app->getCurrentOnionSkin()->getOnionSkinMask();
  double fade =
      m_autoCB->isChecked() ? OnionSkinMask::AutoFade : (100 - m_slider->value()) / 100.0;
  if (m_isFixed)
    mask.setFosOpacity(m_os, fade);
  else
    mask.setRosOpacity(m_os, fade);
  app->getCurrentOnionSkin()->setOnionSkinMask(mask);
  app->getCurrentScene()->notifySceneChanged();
  app->getCurrentXsheet()->notifyXsheetChanged();
}

void OnionSkinPopup::onSliderValueChanged(int value) {
  if (m_slider->isSliderDown()) return;
  m_value->setText(QString::number(value));
  onSliderReleased();
}

void OnionSkinPopup::onSliderChange(int value) {
  if (m_autoCB->isChecked()) m_autoCB->setChecked(false);
  disconnect(m_value, &QLineEdit::textChanged, this, &OnionSkinPopup::onValueChanged);
  m_value->setText(QString::number(value));
  connect(m_value, &QLineEdit::textChanged, this, &OnionSkinPopup::onValueChanged);
  onSliderReleased();
}

void OnionSkinPopup::onValueChanged(const QString &text) {
  // A field being cleared to type a new number holds no value yet.
  bool isNumber = false;
  int value     = text.toInt(&isNumber);
  if (!isNumber) return;
  if (m_autoCB->isChecked()) m_autoCB->setChecked(false);
  // The slider stores when it moves; the value it already shows is stored
  // here, so that typing it still turns Auto off.
  value = qBound(m_slider->minimum(), value, m_slider->maximum());
  if (m_slider->value() == value)
    onSliderReleased();
  else
    m_slider->setValue(value);
}

void OnionSkinPopup::onAutoClicked(bool checked) {
  if (m_initializing || m_slider->isSliderDown()) return;
  if (checked) {
    int percent = int(100 - OnionSkinMask::getOnionSkinFade(m_distance) * 100);
    QSignalBlocker sliderBlocker(m_slider), valueBlocker(m_value);
    m_slider->setValue(percent);
    m_value->setText(QString::number(percent));
  }
  onSliderReleased();
}

}  // namespace XsheetGUI
