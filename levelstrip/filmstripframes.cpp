#include "filmstrip.h"

#include "filmstripselection.h"
#include "icongenerator.h"
#include "sceneviewer.h"
#include "tapp.h"

#include "levelproperties.h"
#include "preferences.h"
#include "stage.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tobjecthandle.h"
#include "tonionskinmaskhandle.h"
#include "tselectionhandle.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// The strip of frame icons: geometry, painting, scrolling and following the
// current level, frame and viewer.

namespace {

const QColor filmstripFramesNoIconColor(255, 200, 200);
const QColor filmstripFramesPlaceholderColor(192, 192, 192);
const QColor filmstripFramesBandColor(180, 180, 180);

// The lock picture of read-only frames, made once for the program's life: the
// theme's picture when it has one, else a drawn "no entry" sign of that size.
const QPixmap &filmstripFramesLockPicture() {
  static const QPixmap picture = []() {
    QPixmap loaded(":Resources/forbidden.png");
    if (!loaded.isNull()) return loaded;
    QPixmap drawn(10, 10);
    drawn.fill(Qt::transparent);
    QPainter p(&drawn);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 0, 0), 1.5));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(0.75, 0.75, 8.5, 8.5));
    p.drawLine(QPointF(2.5, 7.5), QPointF(7.5, 2.5));
    return drawn;
  }();
  return picture;
}

TFrameHandle *filmstripFramesFrameHandle() { return TApp::instance()->getCurrentFrame(); }

}  // namespace

QString fidToFrameNumberWithLetter(int f) {
  QString text = QString::number(f / 10).rightJustified(3, '0');
  const int unit = f % 10;
  text += unit == 0 ? QChar(' ') : QChar('A' + unit - 1);
  return text;
}

// ---- construction

FilmstripFrames::FilmstripFrames(QScrollArea *parent, Qt::WindowFlags flags)
    : QFrame(parent, flags)
    , m_scrollArea(parent)
    , m_selection(new TFilmstripSelection())
    , m_iconSize(IconGenerator::instance()->getIconSize().lx,
                 IconGenerator::instance()->getIconSize().ly) {
  setObjectName("filmStripFrames");
  setFrameStyle(QFrame::StyledPanel);
  setFocusPolicy(Qt::StrongFocus);

  if (m_isVertical) {
    setFixedWidthIfChanged(m_iconSize.width() + 15);
    setFixedHeightIfChanged(parentHeight());
  } else {
    setFixedHeightIfChanged(parentHeight());
    setFixedWidthIfChanged(parentWidth());
  }

  // The gadget sees the mouse before the view's own handlers.
  m_frameHeadGadget = new FilmstripFrameHeadGadget(this);
  installEventFilter(m_frameHeadGadget);

  m_selection->setView(this);
  setMouseTracking(true);
}

FilmstripFrames::~FilmstripFrames() {
  removeEventFilter(m_frameHeadGadget);
  delete m_frameHeadGadget;
  m_frameHeadGadget = nullptr;
  m_selection->setView(nullptr);
  delete m_selection;
  m_selection = nullptr;
}

// ---- geometry

TXshSimpleLevel *FilmstripFrames::getLevel() const {
  TXshLevelHandle *handle = TApp::instance()->getCurrentLevel();
  return handle ? handle->getSimpleLevel() : nullptr;
}

int FilmstripFrames::y2index(int y) const { return y / (m_iconSize.height() + 26); }
int FilmstripFrames::x2index(int x) const { return x / (m_iconSize.width() + 16); }
int FilmstripFrames::index2y(int index) const { return index * (m_iconSize.height() + 26); }
int FilmstripFrames::index2x(int index) const { return index * (m_iconSize.width() + 16); }

TFrameId FilmstripFrames::index2fid(int index) const {
  TXshSimpleLevel *level = getLevel();
  if (!level || index < 0) return TFrameId();
  return level->index2fid(index);
}

int FilmstripFrames::fid2index(const TFrameId &fid) const {
  TXshSimpleLevel *level = getLevel();
  return level ? level->guessIndex(fid) : -1;
}

int FilmstripFrames::getFramesHeight() const {
  TXshSimpleLevel *level = getLevel();
  const int cells        = level ? level->getFrameCount() + 1 : 2;
  return cells * (m_iconSize.height() + 26);
}

int FilmstripFrames::getFramesWidth() const {
  TXshSimpleLevel *level = getLevel();
  const int cells        = level ? level->getFrameCount() + 1 : 2;
  return cells * (m_iconSize.width() + 16);
}

int FilmstripFrames::getOneFrameHeight() { return m_iconSize.height() + 26; }
int FilmstripFrames::getOneFrameWidth() { return m_iconSize.width() + 16; }

int FilmstripFrames::parentHeight() const { return parentWidget() ? parentWidget()->height() : 0; }
int FilmstripFrames::parentWidth() const { return parentWidget() ? parentWidget()->width() : 0; }

// A fixed size set again relayouts the scroll area: only on a change.
void FilmstripFrames::setFixedHeightIfChanged(int height) {
  if (minimumHeight() != height || maximumHeight() != height) setFixedHeight(height);
}

void FilmstripFrames::setFixedWidthIfChanged(int width) {
  if (minimumWidth() != width || maximumWidth() != width) setFixedWidth(width);
}

void FilmstripFrames::updateContentHeight(int minimumHeight) {
  if (minimumHeight < 0) minimumHeight = visibleRegion().boundingRect().bottom();
  const int contentHeight = std::max({parentHeight(), minimumHeight, getFramesHeight()});
  if (contentHeight != height()) setFixedHeight(contentHeight);
}

void FilmstripFrames::updateContentWidth(int minimumWidth) {
  setFixedHeightIfChanged(m_iconSize.height() + 26);
  if (minimumWidth < 0) minimumWidth = visibleRegion().boundingRect().right();
  const int contentWidth = std::max({parentWidth(), minimumWidth, getFramesWidth()});
  if (contentWidth != width()) setFixedWidth(contentWidth);
}

// ---- scrolling

void FilmstripFrames::showFrame(int index) {
  TXshSimpleLevel *level = getLevel();
  if (!level) return;
  // The empty cell after the last frame can be shown too.
  if (!level->isFid(index2fid(index)) && !level->isFid(index2fid(index - 1))) return;
  if (m_isVertical) {
    const int y0 = index2y(index);
    const int y1 = y0 + m_iconSize.height() + 26;
    if (y1 > height()) setFixedHeight(y1);
    if (m_scrollArea) m_scrollArea->ensureVisible(0, (y0 + y1) / 2, 50, (y1 - y0) / 2);
  } else {
    const int x0 = index2x(index);
    const int x1 = x0 + m_iconSize.width() + 16;
    if (x1 > width()) setFixedWidth(x1);
    if (m_scrollArea) m_scrollArea->ensureVisible((x0 + x1) / 2, 0, (x1 - x0) / 2, 50);
  }
}

void FilmstripFrames::scroll(int dy) {
  if (!m_scrollArea) return;
  QScrollBar *bar =
      m_isVertical ? m_scrollArea->verticalScrollBar() : m_scrollArea->horizontalScrollBar();
  const int value = bar->value();
  int length;
  if (m_isVertical) {
    length = getFramesHeight();
    updateContentHeight(length);
  } else {
    length = getFramesWidth();
    updateContentWidth(length);
  }
  bar->setValue(std::min(value + dy, length));
}

void FilmstripFrames::setOrientation(bool isVertical) {
  m_isVertical = isVertical;
  if (m_isVertical) {
    setFixedWidthIfChanged(m_iconSize.width() + 15);
    setFixedHeightIfChanged(parentHeight());
    updateContentHeight(-1);
  } else {
    setFixedHeightIfChanged(parentHeight());
    setFixedWidthIfChanged(parentWidth());
    updateContentWidth(-1);
  }
  const int index = fid2index(getCurrentFrameId());
  if (index >= 0) showFrame(index);
  update();
}

// ---- the current frame and selecting

TFrameId FilmstripFrames::getCurrentFrameId() {
  TApp *app            = TApp::instance();
  TFrameHandle *frames = app->getCurrentFrame();
  if (frames->isEditingLevel()) return frames->getFid();
  const int row    = frames->getFrame();
  const int column = app->getCurrentColumn()->getColumnIndex();
  if (row < 0 || column < 0) return TFrameId();
  TXsheet *xsh = app->getCurrentXsheet()->getXsheet();
  if (!xsh) return TFrameId();
  return xsh->getCell(row, column, true, true).getFrameId();
}

void FilmstripFrames::select(int index, SelectionMode mode) {
  TXshSimpleLevel *level = getLevel();
  const bool outOfRange  = !level || index < 0 || index >= level->getFrameCount();
  const TFrameId fid     = index2fid(index);

  switch (mode) {
  case SIMPLE_SELECT:
    if (!outOfRange && m_selection->isSelected(fid)) return;
    m_selection->selectNone();
    if (!outOfRange) m_selection->select(fid, true);
    break;

  case SHIFT_SELECT: {
    if (outOfRange || m_selection->isSelected(fid)) return;
    if (m_selection->isEmpty()) {
      m_selection->select(fid, true);
      break;
    }
    // Fill the gap towards the nearest selected frames on either side.
    int start = index;
    for (int i = index - 1; i >= 0; --i)
      if (m_selection->isSelected(level->index2fid(i))) {
        start = i + 1;
        break;
      }
    int end        = index;
    const int last = level->getFrameCount() - 1;
    for (int i = index + 1; i <= last; ++i)
      if (m_selection->isSelected(level->index2fid(i))) {
        end = i - 1;
        break;
      }
    for (int i = start; i <= end; ++i) m_selection->select(level->index2fid(i), true);
    break;
  }

  case CTRL_SELECT:
    if (outOfRange) return;
    m_selection->select(fid, !m_selection->isSelected(fid));
    break;

  case START_DRAG_SELECT:
    m_selection->selectNone();
    if (outOfRange) {
      m_dragSelectionStartIndex = m_dragSelectionEndIndex = -1;
    } else {
      m_selection->select(fid, true);
      m_dragSelectionStartIndex = index;
    }
    break;

  case DRAG_SELECT: {
    if (outOfRange || m_dragSelectionStartIndex < 0 || index == m_dragSelectionEndIndex) return;
    m_dragSelectionEndIndex = index;
    m_selection->selectNone();
    const int from = std::min(m_dragSelectionStartIndex, index);
    const int to   = std::max(m_dragSelectionStartIndex, index);
    for (int i = from; i <= to; ++i) m_selection->select(index2fid(i), true);
    break;
  }

  case ONLY_SELECT:
  case SELECT_EMPTY_SPACE:
    m_selection->selectNone();
    // The empty cell after the last frame addresses the frame that would
    // come next; the selection takes that one id though it has no image yet.
    m_selection->select(fid, true);
    break;
  }

  TApp *app = TApp::instance();
  if (app->getCurrentObject()->isSpline()) app->getCurrentObject()->setIsSpline(false, false);
  m_selection->makeCurrent();
  app->getCurrentSelection()->notifySelectionChanged();
}

// ---- keeping in step

void FilmstripFrames::onLevelSwitched(TXshLevel *) {
  if (m_isVertical)
    updateContentHeight(0);
  else
    updateContentWidth(0);
  onFrameSwitched();
}

void FilmstripFrames::onLevelChanged() {
  if (m_isVertical)
    updateContentHeight(-1);
  else
    updateContentWidth(-1);
  update();
}

void FilmstripFrames::onFrameSwitched() {
  const TFrameId fid = getCurrentFrameId();
  const int index    = fid2index(fid);
  if (index >= 0) {
    showFrame(index);
    if (dynamic_cast<TFilmstripSelection *>(TSelection::getCurrent()) &&
        !m_selection->isSelected(index2fid(index))) {
      select(index, ONLY_SELECT);
      m_justStartedSelection = true;
    }
  }
  update();
}

void FilmstripFrames::showEvent(QShowEvent *event) {
  QFrame::showEvent(event);
  TApp *app                   = TApp::instance();
  TXshLevelHandle *levelHandle = app->getCurrentLevel();
  connect(levelHandle, &TXshLevelHandle::xshLevelSwitched, this, &FilmstripFrames::onLevelSwitched);
  connect(levelHandle, &TXshLevelHandle::xshLevelChanged, this, &FilmstripFrames::onLevelChanged);
  connect(levelHandle, &TXshLevelHandle::xshLevelViewChanged, this,
          &FilmstripFrames::onLevelChanged);
  TFrameHandle *frameHandle = app->getCurrentFrame();
  connect(frameHandle, &TFrameHandle::frameSwitched, this, &FilmstripFrames::onFrameSwitched);
  connect(frameHandle, &TFrameHandle::frameTypeChanged, this, QOverload<>::of(&QWidget::update));
  connect(IconGenerator::instance(), &IconGenerator::iconGenerated, this,
          QOverload<>::of(&QWidget::update));
  connect(app->getCurrentOnionSkin(), &TOnionSkinMaskHandle::onionSkinMaskChanged, this,
          QOverload<>::of(&QWidget::update));
  connect(app, &TApp::activeViewerChanged, this, &FilmstripFrames::getViewer);
  getViewer();
}

void FilmstripFrames::hideEvent(QHideEvent *event) {
  TApp *app = TApp::instance();
  disconnect(app->getCurrentLevel(), nullptr, this, nullptr);
  TFrameHandle *frameHandle = app->getCurrentFrame();
  disconnect(frameHandle, &TFrameHandle::frameSwitched, this, &FilmstripFrames::onFrameSwitched);
  disconnect(frameHandle, &TFrameHandle::frameTypeChanged, this,
             QOverload<>::of(&QWidget::update));
  disconnect(IconGenerator::instance(), &IconGenerator::iconGenerated, this,
             QOverload<>::of(&QWidget::update));
  disconnect(app->getCurrentOnionSkin(), &TOnionSkinMaskHandle::onionSkinMaskChanged, this,
             QOverload<>::of(&QWidget::update));
  disconnect(app, &TApp::activeViewerChanged, this, &FilmstripFrames::getViewer);
  disconnectViewer();
  IconGenerator::instance()->setWantedFrames(this, nullptr, {});
  QFrame::hideEvent(event);
}

void FilmstripFrames::getViewer() {
  SceneViewer *viewer = dynamic_cast<SceneViewer *>(TApp::instance()->getActiveViewer());
  if (m_viewer == viewer) return;
  disconnectViewer();
  m_viewer = viewer;
  if (!m_viewer) return;
  connect(m_viewer, &SceneViewer::onZoomChanged, this, QOverload<>::of(&QWidget::update));
  connect(m_viewer, &SceneViewer::refreshNavi, this, QOverload<>::of(&QWidget::update));
  connect(m_viewer, &SceneViewer::viewerDestructing, this, &FilmstripFrames::disconnectViewer);
  update();
}

void FilmstripFrames::disconnectViewer() {
  if (m_viewer) {
    disconnect(m_viewer, &SceneViewer::onZoomChanged, this, QOverload<>::of(&QWidget::update));
    disconnect(m_viewer, &SceneViewer::refreshNavi, this, QOverload<>::of(&QWidget::update));
    disconnect(m_viewer, &SceneViewer::viewerDestructing, this,
               &FilmstripFrames::disconnectViewer);
  }
  m_viewer = nullptr;
}

// ---- navigator

QRect FilmstripFrames::computeNaviRect() {
  TXshSimpleLevel *level = getLevel();
  if (!level || !m_viewer || !m_viewer->isVisible()) return QRect();
  const int type = level->getType();
  if (type != KVX_XSHLEVEL && type != OVL_XSHLEVEL) return QRect();

  const int w          = m_iconSize.width();
  const int h          = m_iconSize.height();
  const TDimension res = level->getProperties()->getImageRes();
  const TPointD dpi    = level->getDpi(filmstripFramesFrameHandle()->getFid(), -1);
  // A level without size or resolution has no picture to map the view onto.
  if (res.lx <= 0 || res.ly <= 0 || dpi.x <= 0 || dpi.y <= 0) return QRect();
  const double hw = res.lx / dpi.x * Stage::inch / 2;
  const double hh = res.ly / dpi.y * Stage::inch / 2;

  const TAffine aff  = m_viewer->getViewMatrix();
  const TPointD p1   = aff * TPointD(hw, hh);
  const TPointD p0   = aff * TPointD(-hw, -hh);
  const double imgW  = p1.x - p0.x;
  const double imgH  = p1.y - p0.y;
  if (!(imgW > 0) || !(imgH > 0)) return QRect();

  const double W     = m_viewer->width() * m_viewer->getDevPixRatio();
  const double H     = m_viewer->height() * m_viewer->getDevPixRatio();
  const float halfW  = float(W) / 2.0f;
  const float halfH  = float(H) / 2.0f;
  const double leftD = (-halfW - p0.x) / imgW * w;
  const double topD  = (1.0 - (halfH - p0.y) / imgH) * h;
  const double lenW  = W / imgW * w;
  const double lenH  = H / imgH * h;
  // Zoomed far out or in, the numbers leave the int range: no rectangle.
  const double limit = 1e8;
  if (std::abs(leftD) > limit || std::abs(topD) > limit || lenW > limit || lenH > limit)
    return QRect();
  const int left = int(leftD);
  const int top  = int(topD);

  const QPoint topLeft(7 + left, 8 + top);
  const QPoint bottomRight(6 + left + int(lenW), 7 + top + int(lenH));
  m_naviRectPos      = QPoint((topLeft.x() + bottomRight.x()) / 2, (topLeft.y() + bottomRight.y()) / 2);
  m_icon2ViewerRatio = QPointF(imgW / w, imgH / h);
  return QRect(topLeft, bottomRight).intersected(QRect(QPoint(2, 3), QPoint(w + 11, h + 22)));
}

void FilmstripFrames::execNavigatorPan(const QPoint &point) {
  const int index    = m_isVertical ? y2index(point.y()) : x2index(point.x());
  const TFrameId fid = index2fid(index);
  if (fid != getCurrentFrameId()) return;
  const QPoint clicked =
      m_isVertical ? QPoint(point.x(), point.y() - index2y(index)) : QPoint(point.x() - index2x(index), point.y());
  const int w  = m_iconSize.width();
  const int h  = m_iconSize.height();
  const int dx = (7 <= clicked.x() && clicked.x() <= w + 6) ? m_naviRectPos.x() - clicked.x() : 0;
  const int dy = (8 <= clicked.y() && clicked.y() <= h + 7) ? m_naviRectPos.y() - clicked.y() : 0;
  if (dx == 0 && dy == 0) return;
  if (!m_viewer) return;
  m_viewer->navigatorPan(
      QPoint(qRound(dx * m_icon2ViewerRatio.x()), qRound(dy * m_icon2ViewerRatio.y())));
}

// ---- painting

QString FilmstripFrames::getFrameLabel(const TFrameId &fid) {
  const int number = fid.getNumber();
  if (number == TFrameId::EMPTY_FRAME || number == TFrameId::NO_FRAME) return tr("Single Frame");
  if (Preferences::instance()->isShowFrameNumberWithLettersEnabled())
    return fidToFrameNumberWithLetter(number);
  return QString::number(number).rightJustified(4, '0') + fid.getLetter();
}

bool FilmstripFrames::isInInbetweenBand(const TFrameId &fid) const {
  return m_selection->isInInbetweenRange(fid);
}

void FilmstripFrames::paintEvent(QPaintEvent *event) {
  QPainter p(this);
  const QRect clipRect = event->rect();
  p.fillRect(clipRect, Qt::black);

  const int w = m_iconSize.width();
  const int h = m_iconSize.height();
  int i0, i1;
  if (m_isVertical) {
    i0 = y2index(clipRect.top());
    i1 = y2index(clipRect.bottom());
  } else {
    i0 = x2index(clipRect.left());
    i1 = x2index(clipRect.right());
  }
  const QRect frameRect(2, 3, w + 10, h + 20);
  const QRect iconRect(7, 8, w, h);
  auto origin = [this](int i) { return m_isVertical ? QPoint(0, index2y(i)) : QPoint(index2x(i), 0); };

  TXshSimpleLevel *level = getLevel();
  if (!level) {
    for (int i = i0; i <= i1; ++i)
      p.fillRect(frameRect.translated(origin(i)), filmstripFramesPlaceholderColor);
    return;
  }

  std::vector<TFrameId> fids;
  level->getFids(fids);
  const QRect naviRect = computeNaviRect();

  // Icons still waiting for cells that scrolled away are not worth reading:
  // the generator keeps only the requests of the cells visible now.
  {
    // The cells painted now count as visible too (a grab paints a hidden view).
    const QRect visible = visibleRegion().boundingRect();
    int v0 = i0, v1 = i1;
    if (!visible.isEmpty()) {
      v0 = std::min(v0, m_isVertical ? y2index(visible.top()) : x2index(visible.left()));
      v1 = std::max(v1, m_isVertical ? y2index(visible.bottom()) : x2index(visible.right()));
    }
    v0 = std::max(v0, 0);
    v1 = std::min(v1, int(fids.size()) - 1);
    std::vector<TFrameId> wanted;
    for (int i = v0; i <= v1; ++i) wanted.push_back(fids[size_t(i)]);
    IconGenerator::instance()->setWantedFrames(this, level, wanted);
  }

  p.setPen(m_lightLineColor);
  for (int i = i0; i <= i1; ++i) {
    if (m_isVertical) {
      const int y = index2y(i) + h;
      p.drawLine(0, y, w + m_frameLabelWidth, y);
    } else {
      const int x = index2x(i) + w;
      p.drawLine(x, 0, x, h);
    }
  }

  TFrameHandle *frameHandle = filmstripFramesFrameHandle();
  const bool editingLevel   = frameHandle->isEditingLevel();
  const int currentIndex    = level->fid2index(frameHandle->getFid());
  const TFrameId currentFid = getCurrentFrameId();
  const bool isVector       = level->getType() == PLI_XSHLEVEL;
  const int count           = int(fids.size());

  for (int i = i0; i <= i1; ++i) {
    const QPoint o            = origin(i);
    const QRect cellFrame     = frameRect.translated(o);
    const QRect cellIcon      = iconRect.translated(o);
    const bool isCurrentFrame = currentIndex == i;
    const bool inRange        = 0 <= i && i < count;
    const TFrameId fid        = inRange ? fids[size_t(i)] : TFrameId();
    const bool isSelected     = inRange && m_selection->isSelected(fid);

    if (inRange) {
      const int flags = isVector && isInInbetweenBand(fid) ? 1 : 0;
      drawFrameIcon(p, cellIcon, i, fid, flags);

      QColor labelColor(192, 192, 192);
      if (isSelected) labelColor = editingLevel && isCurrentFrame ? QColor(Qt::red) : QColor(Qt::white);
      p.setPen(labelColor);
      p.setBrush(Qt::NoBrush);
      const QRect labelRect(cellFrame.topLeft(),
                            QSize(cellFrame.width() - 3, cellFrame.height() + 2));
      p.drawText(labelRect, Qt::AlignRight | Qt::AlignBottom, getFrameLabel(fid));

      if (level->isFrameReadOnly(fid))
        p.drawPixmap(QPoint(cellFrame.left() + 3, cellFrame.bottom() - 13),
                     filmstripFramesLockPicture());
    }

    if (m_showNavigator && !naviRect.isEmpty() && !(fid < TFrameId(0)) && fid == currentFid) {
      p.setPen(QPen(Qt::red, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
      p.setBrush(Qt::NoBrush);
      p.drawRect(naviRect.translated(o));
      p.setPen(Qt::NoPen);
    }

    if (editingLevel && (isSelected || isCurrentFrame)) {
      p.setPen(QPen(Qt::red, 2, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      p.drawRect(cellFrame.adjusted(-1, -1, 2, 2));
      p.setPen(Qt::NoPen);
    }
  }

  if (editingLevel) m_frameHeadGadget->draw(p, Qt::white, Qt::black);
}

void FilmstripFrames::drawFrameIcon(QPainter &p, const QRect &r, int, const TFrameId &fid,
                                    int flags) {
  TXshSimpleLevel *level = getLevel();
  QPixmap icon;
  if (level) icon = IconGenerator::instance()->getIcon(level, fid, true, false);

  if (icon.isNull()) {
    p.fillRect(r, filmstripFramesNoIconColor);
    p.setPen(Qt::black);
    p.drawText(r, Qt::AlignCenter, tr("no icon"));
    return;
  }

  p.drawPixmap(r.topLeft(), icon);
  if (!(flags & 1) || level->getType() != PLI_XSHLEVEL) return;

  const QString text = tr("INBETWEEN");
  const int align    = Qt::AlignHCenter | Qt::AlignBottom;
  if (!m_isVertical) {
    p.fillRect(QRect(QPoint(r.left(), r.bottom() - 15), QPoint(r.right(), r.bottom())),
               filmstripFramesBandColor);
    p.setPen(Qt::black);
    p.drawLine(r.left(), r.bottom() - 15, r.right(), r.bottom() - 15);
    p.drawText(r, align, text);
    return;
  }

  p.fillRect(QRect(QPoint(r.right() - 12, r.top()), QPoint(r.right(), r.bottom())),
             filmstripFramesBandColor);
  p.setPen(Qt::black);
  p.drawLine(r.right() - 13, r.top(), r.right() - 13, r.bottom());
  // The text runs down the band; a long translation is squeezed to fit.
  const QRect t(r.top() + 1, -r.right(), r.bottom() - r.top() - 1, 13);
  const QRect b       = p.fontMetrics().boundingRect(t, align, text);
  const double ratio  = b.width() > 0 ? std::min(1.0, double(t.width()) / b.width()) : 1.0;
  p.save();
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.rotate(90);
  p.scale(ratio, 1);
  p.drawText(QRectF(t.x() / ratio, t.y(), t.width() / ratio, 13), align, text);
  p.restore();
}
