#include "frameheadgadget.h"

#include "xsheetcommands.h"

#include "commandmanager.h"
#include "onionskinmask.h"
#include "onionskinmaskgui.h"
#include "preferences.h"
#include "tapp.h"
#include "tframehandle.h"
#include "tonionskinmaskhandle.h"
#include "tscenehandle.h"
#include "txshsimplelevel.h"

#include <QAction>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {

OnionSkinMask frameHeadMask() { return TApp::instance()->getCurrentOnionSkin()->getOnionSkinMask(); }

bool frameHeadCommandChecked(const char *id) {
  QAction *action = CommandManager::instance()->getAction(id);
  return action && action->isChecked();
}

bool frameHeadOnionSkinAllowed() { return Preferences::instance()->getBoolValue(onionSkinEnabled); }

QColor frameHeadOnionColor(PreferencesItemId id, int alpha) {
  QColor color = Preferences::instance()->getColorValue(id);
  color.setAlpha(alpha);
  return color;
}

class OnionSkinToggle final : public MenuItemHandler {
public:
  OnionSkinToggle() : MenuItemHandler("MI_OnionSkin") {}
  void execute() override {
    if (QAction *action = CommandManager::instance()->getAction("MI_OnionSkin"))
      XsheetGUI::enableOnionSkin(action->isChecked());
  }
};

}  // namespace

//-----------------------------------------------------------------------------

bool XsheetGUI::isOnionSkinEnabled() {
  OnionSkinMask mask = frameHeadMask();
  return mask.isEnabled() && (mask.getFosCount() > 0 || mask.getRosCount() > 0);
}

void XsheetGUI::enableOnionSkin(bool on) {
  TOnionSkinMaskHandle *handle = TApp::instance()->getCurrentOnionSkin();
  OnionSkinMask mask           = handle->getOnionSkinMask();
  mask.enable(on);
  handle->setOnionSkinMask(mask);
  handle->notifyOnionSkinMaskChanged();
}

void XsheetGUI::installOnionSkinToggle() { static OnionSkinToggle toggle; }

//-----------------------------------------------------------------------------

FrameHeadGadget::~FrameHeadGadget() {}

bool FrameHeadGadget::eventFilter(QObject *obj, QEvent *event) { return QObject::eventFilter(obj, event); }

void FrameHeadGadget::drawOnionSkinSelection(QPainter &, const QColor &, const QColor &) {}

void FrameHeadGadget::draw(QPainter &p, const QColor &lightColor, const QColor &darkColor) {
  if (frameHeadCommandChecked("MI_ShiftTrace"))
    drawShiftTraceMarker(p);
  else if (frameHeadOnionSkinAllowed())
    drawOnionSkinSelection(p, lightColor, darkColor);
}

bool FrameHeadGadget::isFos(int index) const { return frameHeadMask().isFos(index); }

bool FrameHeadGadget::isMos(int index) const { return frameHeadMask().isMos(index - getCurrentFrame()); }

void FrameHeadGadget::setFos(int index, bool on) {
  OnionSkinMask mask = frameHeadMask();
  mask.setFos(index, on);
  if (on && !mask.isEnabled()) mask.enable(true);
  TApp::instance()->getCurrentOnionSkin()->setOnionSkinMask(mask);
  TApp::instance()->getCurrentScene()->notifySceneChanged();
}

void FrameHeadGadget::setMos(int index, bool on) {
  const int current = getCurrentFrame();
  if (index == current) return;
  OnionSkinMask mask = frameHeadMask();
  mask.setMos(index - current, on);
  if (on && !mask.isEnabled()) mask.enable(true);
  TApp::instance()->getCurrentOnionSkin()->setOnionSkinMask(mask);
  TApp::instance()->getCurrentScene()->notifySceneChanged();
}

//-----------------------------------------------------------------------------

FilmstripFrameHeadGadget::FilmstripFrameHeadGadget(FrameHeadStrip *filmstrip)
    : m_filmstrip(filmstrip)
    , m_dy(filmstrip->getIconSize().height() + 26)
    , m_dx(filmstrip->getIconSize().width() + 16) {}

int FilmstripFrameHeadGadget::getCurrentFrame() const {
  TXshSimpleLevel *level = m_filmstrip->getLevel();
  if (!level) return 0;
  return level->guessIndex(TApp::instance()->getCurrentFrame()->getFid());
}

void FilmstripFrameHeadGadget::setCurrentFrame(int index) const {
  TXshSimpleLevel *level = m_filmstrip->getLevel();
  if (!level) return;
  TFrameId fid = level->index2fid(index);
  if (fid >= TFrameId(1)) TApp::instance()->getCurrentFrame()->setFid(fid);
}

int FilmstripFrameHeadGadget::eventIndex(const QPoint &pos) const {
  return isVertical() ? y2index(pos.y()) : x2index(pos.x());
}

QPoint FilmstripFrameHeadGadget::cellPos(const QPoint &pos, int index) const {
  return isVertical() ? QPoint(pos.x(), pos.y() - index2y(index)) : QPoint(pos.x() - index2x(index), pos.y());
}

bool FilmstripFrameHeadGadget::inFosArea(const QPoint &p) const {
  if (isVertical()) return QRect(QPoint(0, m_dy / 2 - 5), QPoint(9, m_dy / 2 + 4)).contains(p);
  return QRect(QPoint(m_dx / 2 - 5, 0), QPoint(m_dx / 2 + 4, 9)).contains(p);
}

bool FilmstripFrameHeadGadget::inMosArea(const QPoint &p) const {
  if (isVertical()) return QRect(QPoint(10, m_dy / 2 - 5), QPoint(19, m_dy / 2 + 4)).contains(p);
  return QRect(QPoint(m_dx / 2 - 5, 10), QPoint(m_dx / 2 + 4, 19)).contains(p);
}

bool FilmstripFrameHeadGadget::inExtensionArea(int index, const QPoint &p) const {
  const int current = getCurrentFrame();
  QRect trailing, leading;
  if (isVertical()) {
    trailing = QRect(QPoint(0, m_dy - 15), QPoint(29, m_dy - 1));
    leading  = QRect(QPoint(0, 0), QPoint(29, 14));
  } else {
    trailing = QRect(QPoint(m_dx - 15, 0), QPoint(m_dx - 1, 29));
    leading  = QRect(QPoint(0, 0), QPoint(14, 29));
  }
  return (index == current - 1 && trailing.contains(p)) || (index == current + 1 && leading.contains(p));
}

void FilmstripFrameHeadGadget::repaint() { m_filmstrip->frameHeadWidget()->update(); }

void FilmstripFrameHeadGadget::clearHighlights() {
  if (m_highlightedFosFrame < 0 && m_highlightedMosFrame < 0) return;
  m_highlightedFosFrame = m_highlightedMosFrame = -1;
  repaint();
}

bool FilmstripFrameHeadGadget::eventFilter(QObject *obj, QEvent *event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove)
    return false;
  if (frameHeadCommandChecked("MI_ShiftTrace")) return shiftTraceEventFilter(obj, event);
  if (!frameHeadOnionSkinAllowed()) return false;

  QWidget *widget        = m_filmstrip->frameHeadWidget();
  QMouseEvent *mouse     = static_cast<QMouseEvent *>(event);
  const QPoint pos       = mouse->pos();
  const int index        = eventIndex(pos);
  const QPoint p         = cellPos(pos, index);
  const int current      = getCurrentFrame();

  if (type == QEvent::MouseButtonPress) {
    m_action = 0;
    clearHighlights();
    m_buttonPressCellIndex = index;
    if (index == current) return false;
    if (inExtensionArea(index, p))
      m_action = 4;
    else if (inMosArea(p)) {
      const bool on = !isMos(index);
      setMos(index, on);
      m_action = on ? 4 : 5;
    } else if (inFosArea(p)) {
      const bool on = !isFos(index);
      setFos(index, on);
      m_action = on ? 2 : 3;
    } else
      return false;
    repaint();
    return true;
  }

  if (type == QEvent::MouseButtonDblClick) {
    if (!(mouse->buttons() & Qt::LeftButton)) return false;
    // Only a double click on the marks is the gadget's; elsewhere it is the
    // strip's (the empty cell after the last frame, say).
    if (!inExtensionArea(index, p)) return false;
    XsheetGUI::enableOnionSkin(!XsheetGUI::isOnionSkinEnabled());
    repaint();
    return true;
  }

  // Mouse move.
  if (mouse->buttons() != Qt::NoButton) {
    if (mouse->buttons() & Qt::LeftButton) {
      switch (m_action) {
      case 2: setFos(index, true); break;
      case 3: setFos(index, false); break;
      case 4: setMos(index, true); break;
      case 5: setMos(index, false); break;
      default: return false;
      }
      repaint();
      return true;
    }
    return !(mouse->buttons() & Qt::MiddleButton);
  }

  if (index == current) {
    clearHighlights();
    widget->setToolTip(QString());
    return false;
  }
  const int fos = inFosArea(p) ? index : -1;
  const int mos = inMosArea(p) ? index : -1;
  if (fos != m_highlightedFosFrame || mos != m_highlightedMosFrame) {
    m_highlightedFosFrame = fos;
    m_highlightedMosFrame = mos;
    repaint();
  }
  if (fos >= 0)
    widget->setToolTip(tr("Click to Toggle Fixed Onion Skin"));
  else if (mos >= 0)
    widget->setToolTip(tr("Click / Drag to Toggle Onion Skin"));
  else if (inExtensionArea(index, p))
    widget->setToolTip(tr("Drag to Extend Onion Skin, Double Click to Toggle All"));
  else {
    widget->setToolTip(QString());
    return false;
  }
  return true;
}

bool FilmstripFrameHeadGadget::shiftTraceEventFilter(QObject *, QEvent *event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove) return false;
  QWidget *widget    = m_filmstrip->frameHeadWidget();
  QMouseEvent *mouse = static_cast<QMouseEvent *>(event);
  const QPoint pos   = mouse->pos();
  const int index    = eventIndex(pos);
  const QPoint p     = cellPos(pos, index);
  const int current  = getCurrentFrame();

  if (m_highlightedghostFrame >= 0) {
    m_highlightedghostFrame = -1;
    repaint();
  }
  // The squares' band across the strip, then the square within the cell.
  const int across = isVertical() ? p.x() : p.y();
  if (across < 3 || across > 14) return false;
  const int d      = isVertical() ? m_dy : m_dx;
  const int along  = isVertical() ? p.y() : p.x();
  const bool inSquare = along >= (d - 12) / 2 && along <= (d - 12) / 2 + 11;

  if (type == QEvent::MouseButtonPress) {
    if (index == current) {
      if (!inSquare) return false;
      OnioniSkinMaskGUI::resetShiftTraceFrameOffset();
    } else
      OnioniSkinMaskGUI::moveShiftTraceGhost(index, current);
    TApp::instance()->getCurrentOnionSkin()->notifyOnionSkinMaskChanged();
    return true;
  }

  if (index == current && !inSquare) {
    widget->setToolTip(QString());
    return false;
  }
  m_highlightedghostFrame = index;
  widget->setToolTip(OnioniSkinMaskGUI::shiftTraceGhostTooltip(index, current));
  repaint();
  return true;
}

void FilmstripFrameHeadGadget::drawOnionSkinSelection(QPainter &p, const QColor &, const QColor &) {
  TXshSimpleLevel *level = m_filmstrip->getLevel();
  if (!level) return;
  const OnionSkinMask mask = frameHeadMask();
  const bool vertical      = isVertical();
  const int k              = getCurrentFrame();
  const int dotY = m_dy / 2 - 5, dotX = m_dx / 2 - 5;
  const QColor backColor  = frameHeadOnionColor(backOnionColor, 128);
  const QColor frontColor = frameHeadOnionColor(frontOnionColor, 128);

  // The dot square of a frame: fixed marks in the first band, relative in the second.
  auto dotRect = [&](int frame, int band) {
    return vertical ? QRect(band, index2y(frame) + dotY, 10, 10) : QRect(index2x(frame) + dotX, band, 10, 10);
  };

  p.setPen(Qt::red);
  if (!mask.isEnabled()) p.setPen(QPen(QColor(128, 128, 128), 1, Qt::DashLine));

  // Half discs on the boundaries with the neighbours.
  if (k > 0) {
    p.setBrush(backColor);
    if (vertical)
      p.drawChord(QRect(0, index2y(k) - 15, 30, 30), 0, 2880);
    else
      p.drawChord(QRect(index2x(k) - 15, 0, 30, 30), 1440, 2880);
  }
  if (k < level->getFrameCount() - 1) {
    p.setBrush(frontColor);
    if (vertical)
      p.drawChord(QRect(0, index2y(k + 1) - 15, 30, 30), 2880, 2880);
    else
      p.drawChord(QRect(index2x(k + 1) - 15, 0, 30, 30), 1440, -2880);
  }

  // Lines out to the farthest relative marks.
  p.setBrush(Qt::NoBrush);
  int minMos = 0, maxMos = 0;
  for (int i = 0; i < mask.getMosCount(); ++i) {
    minMos = std::min(minMos, mask.getMos(i));
    maxMos = std::max(maxMos, mask.getMos(i));
  }
  if (minMos != 0) {
    if (vertical)
      p.drawLine(15, index2y(k + minMos) + dotY + 10, 15, index2y(k) - 15);
    else
      p.drawLine(index2x(k + minMos) + dotX + 10, 15, index2x(k) - 15, 15);
  }
  if (maxMos != 0) {
    if (vertical)
      p.drawLine(15, index2y(k + 1) + 15, 15, index2y(k + maxMos) + dotY);
    else
      p.drawLine(index2x(k + 1) + 15, 15, index2x(k + maxMos) + dotX, 15);
  }

  p.setPen(Qt::red);
  p.setBrush(mask.isEnabled() ? QBrush(QColor(0, 255, 255, 128)) : QBrush(Qt::NoBrush));
  for (int i = 0; i < mask.getFosCount(); ++i) p.drawEllipse(dotRect(mask.getFos(i), 0));

  for (int i = 0; i < mask.getMosCount(); ++i) {
    const int m = mask.getMos(i), frame = k + m;
    if (frame == m_highlightedMosFrame) continue;
    p.setBrush(m < 0 ? backColor : frontColor);
    p.drawEllipse(dotRect(frame, 10));
  }

  p.setPen(QColor(255, 128, 0));
  p.setBrush(QColor(255, 255, 0, 200));
  if (m_highlightedFosFrame >= 0 && m_highlightedFosFrame != k) p.drawEllipse(dotRect(m_highlightedFosFrame, 0));
  if (m_highlightedMosFrame >= 0 && m_highlightedMosFrame != k) p.drawEllipse(dotRect(m_highlightedMosFrame, 10));
}

void FilmstripFrameHeadGadget::drawShiftTraceMarker(QPainter &p) {
  const OnionSkinMask mask = frameHeadMask();
  const bool vertical      = isVertical();
  const int k              = getCurrentFrame();
  const int back = mask.getShiftTraceGhostFrameOffset(0), front = mask.getShiftTraceGhostFrameOffset(1);
  const QColor backColor  = frameHeadOnionColor(backOnionColor, 255);
  const QColor frontColor = frameHeadOnionColor(frontOnionColor, 255);
  const int squareY = (m_dy - 12) / 2, squareX = (m_dx - 12) / 2;

  auto squareRect = [&](int frame) {
    return vertical ? QRect(3, index2y(frame) + squareY, 12, 12) : QRect(index2x(frame) + squareX, 3, 12, 12);
  };

  if (k > 0 && back < 0) {
    p.setPen(backColor);
    if (vertical)
      p.drawLine(9, index2y(k + back) + squareY + 12, 9, index2y(k));
    else
      p.drawLine(index2x(k + back) + squareX + 12, 9, index2x(k), 9);
  }
  if (front > 0) {
    p.setPen(frontColor);
    if (vertical)
      p.drawLine(9, index2y(k + 1), 9, index2y(k + front) + squareY + 12);
    else
      p.drawLine(index2x(k + 1), 9, index2x(k + front) + squareX + 12, 9);
  }

  const int offsets[3]   = {back, 0, front};
  const QColor colors[3] = {backColor, QColor(0, 162, 232), frontColor};
  QFont font             = p.font();
  const QFont oldFont    = font;
  font.setPointSize(7);
  for (int i = 0; i < 3; ++i) {
    if (i != 1 && offsets[i] == 0) continue;
    const QRect rect = squareRect(k + offsets[i]);
    p.setPen(colors[i]);
    p.setBrush(Qt::gray);
    p.drawRect(rect);
    p.setPen(Qt::black);
    p.setFont(font);
    p.drawText(rect, Qt::AlignCenter, QString::number(i + 1));
    p.setFont(oldFont);
  }

  if (m_highlightedghostFrame >= 0) {
    p.setPen(QColor(255, 255, 0));
    p.setBrush(QColor(255, 255, 0, 180));
    p.drawRect(squareRect(m_highlightedghostFrame));
  }
}
