#include "itemviewplaywidget.h"

#include "icongenerator.h"
#include "iconutils.h"
#include "kravoscene.h"
#include "rkitemlistmodel.h"
#include "rkitemview.h"
#include "texception.h"
#include "tfilestatus.h"
#include "tfiletype.h"
#include "timage.h"
#include "tlevelio.h"

#include <QColor>
#include <QEvent>
#include <QIcon>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QTimerEvent>
#include <QVariant>

#include <exception>

namespace {

const int playTimerInterval = 100;  // ms: at most ten frames a second

const QColor &playSliderColor() {
  static const QColor color(171, 206, 255);
  return color;
}

// The button pictures, read once on the first paint and kept.
const QIcon &playIcon() {
  static const QIcon icon = createQIconPNG("iconplay");
  return icon;
}

const QIcon &pauseIcon() {
  static const QIcon icon = createQIconPNG("iconpause");
  return icon;
}

}  // namespace

//=============================================================================
// PlayManager

void ItemViewPlayWidget::PlayManager::setInfo(RkItemListModel *model, int index) {
  if (!model) return;
  const TFilePath path(model->getItemData(index, RkItemListModel::FullPath).toString());

  // The same item again: play it from the start with the frames already read.
  if (!m_path.isEmpty() && !m_fids.empty() && path == m_path) {
    m_currentFidIndex = 0;
    m_pixmap          = QPixmap();
    return;
  }

  reset();
  const QVariant thumbnail = model->getItemData(index, RkItemListModel::Thumbnail);
  m_pixmap = thumbnail.canConvert<QPixmap>() ? thumbnail.value<QPixmap>() : QPixmap();
  if (!m_pixmap.isNull()) m_iconSize = m_pixmap.size();
  m_path = path;
  if (path.isEmpty()) return;

  // Only the frame list is read here: the pictures come from the icon
  // generator as they are made.
  try {
    const bool exists = TFileStatus(path).doesExist();
    if (exists && path.getUndottedType() == "zmr") {
      KravoScene scene;
      scene.loadNoResources(path);
      const int frameCount = scene.getFrameCount();
      for (int f = 1; f <= frameCount; ++f) m_fids.push_back(TFrameId(f));
    } else if ((exists && TFileType::isViewable(TFileType::getInfo(path))) ||
               (!exists && path.isLevelName())) {
      TLevelReaderP reader(path, 0);
      if (!reader) return;
      TLevelP level = reader->loadInfo();
      if (!level) return;
      for (auto it = level->begin(); it != level->end(); ++it) m_fids.push_back(it->first);
    }
  } catch (const TException &) {
  } catch (const std::exception &) {
  } catch (...) {
  }
}

void ItemViewPlayWidget::PlayManager::reset() {
  if (m_fids.size() > 1) {
    IconGenerator *generator = IconGenerator::instance();
    for (size_t i = 1; i < m_fids.size(); ++i) generator->remove(m_path, m_fids[i]);
  }
  m_fids.clear();
  m_path            = TFilePath();
  m_currentFidIndex = 0;
  m_pixmap          = QPixmap();
}

bool ItemViewPlayWidget::PlayManager::takeFrame(bool reuseThumbnail) {
  if (!isFrameIndexInRange()) return false;
  QPixmap picture;
  if (m_currentFidIndex == 0) {
    // The thumbnail just read is the first frame; else the file's own icon.
    if (reuseThumbnail && !m_pixmap.isNull())
      picture = m_pixmap;
    else
      picture = IconGenerator::instance()->getIcon(m_path, TFrameId(TFrameId::NO_FRAME));
  } else
    picture = IconGenerator::instance()->getIcon(m_path, m_fids[size_t(m_currentFidIndex)]);
  if (picture.isNull()) return false;
  m_pixmap = scalePixmapKeepingAspectRatio(picture, m_iconSize, Qt::transparent);
  return true;
}

bool ItemViewPlayWidget::PlayManager::increaseCurrentFrame() {
  if (!takeFrame(true)) return false;
  ++m_currentFidIndex;
  return true;
}

bool ItemViewPlayWidget::PlayManager::getCurrentFrame() { return takeFrame(false); }

bool ItemViewPlayWidget::PlayManager::isFrameIndexInRange() const {
  return m_currentFidIndex >= 0 && m_currentFidIndex < int(m_fids.size());
}

bool ItemViewPlayWidget::PlayManager::setCurrentFrameIndexFromXValue(int xValue, int length) {
  const int n = int(m_fids.size());
  if (n == 0) return false;
  int index = 0;
  if (n > 1 && length > 0) {
    const double step  = double(length) / double(n - 1);
    const double value = double(xValue) / step;
    index              = int(value >= 0 ? value + 0.5 : value - 0.5);
    // A position past either end of the slider shows the end frame.
    if (index < 0) index = 0;
    if (index > n - 1) index = n - 1;
  }
  if (index == m_currentFidIndex) return false;
  m_currentFidIndex = index;
  return true;
}

double ItemViewPlayWidget::PlayManager::currentFrameIndexToXValue(int length) const {
  const int n = int(m_fids.size());
  if (n <= 1) return 0;
  const double step = double(length) / double(n - 1);
  return step * m_currentFidIndex;
}

//=============================================================================
// ItemViewPlayWidget

ItemViewPlayWidget::ItemViewPlayWidget(QWidget *parent)
    : QWidget(parent), m_playManager(new PlayManager()) {
  setObjectName("ItemViewPlayWidget");
  // It only serves for its timer: it never shows nor takes the mouse.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  hide();
}

ItemViewPlayWidget::~ItemViewPlayWidget() {
  if (m_timerId) killTimer(m_timerId);
  delete m_playManager;
}

void ItemViewPlayWidget::setIsPlaying(RkItemListModel *model, int index) {
  if (isCurrentItemReplaced()) clear();
  const int current = m_currentItemIndex;
  if (current != -1 && index != current) {
    // Another item's button: the item played so far gives way to it.
    clear();
  } else if (index == current) {
    if (!m_isSliderMode)
      stop();
    else {
      // Playing goes on from the frame scrubbed to.
      m_isSliderMode = false;
      play();
    }
    return;
  }
  m_isSliderMode     = false;
  m_currentItemIndex = index;
  m_playManager->setInfo(model, index);
  play();
}

void ItemViewPlayWidget::setIsPlayingCurrentFrameIndex(RkItemListModel *model, int index,
                                                       int xValue, int length) {
  if (isCurrentItemReplaced()) clear();
  // Another item's slider: the item played so far gives way to it.
  if (m_currentItemIndex != -1 && index != m_currentItemIndex) clear();
  m_isSliderMode = true;
  if (m_currentItemIndex == -1) {
    m_currentItemIndex = index;
    m_playManager->setInfo(model, index);
  }
  if (m_playManager->setCurrentFrameIndexFromXValue(xValue, length)) {
    // The next tick shows the frame, as soon as its icon is ready.
    stop();
    play();
  }
}

void ItemViewPlayWidget::play() {
  if (m_timerId) killTimer(m_timerId);
  m_timerId = startTimer(playTimerInterval, Qt::CoarseTimer);
}

void ItemViewPlayWidget::stop() {
  if (m_timerId) killTimer(m_timerId);
  m_timerId = 0;
  if (!m_isSliderMode) m_currentItemIndex = -1;
}

void ItemViewPlayWidget::clear() {
  m_isSliderMode = false;
  if (m_currentItemIndex != -1) stop();
  m_playManager->reset();
}

int ItemViewPlayWidget::getCurrentFramePosition(int length) const {
  if (!m_playManager->isFrameIndexInRange()) return 0;
  return int(m_playManager->currentFrameIndexToXValue(length));
}

void ItemViewPlayWidget::paint(QPainter *painter, QRect rect) {
  const QPixmap pixmap = m_playManager->getCurrentPixmap();
  if (pixmap.isNull()) return;
  const QRectF target(rect.left() + 2, rect.top() + 2, rect.right() - rect.left() - 2,
                      rect.bottom() - rect.top() - 2);
  painter->drawPixmap(target, pixmap, QRectF(pixmap.rect()));
}

bool ItemViewPlayWidget::isCurrentItemReplaced() const {
  if (m_currentItemIndex == -1 || m_playManager->getPath().isEmpty()) return false;
  auto *panel = qobject_cast<RkItemViewerPanel *>(parentWidget());
  RkItemListModel *model = panel ? panel->getModel() : nullptr;
  if (!model) return false;
  const TFilePath path(
      model->getItemData(m_currentItemIndex, RkItemListModel::FullPath).toString());
  return path != m_playManager->getPath();
}

void ItemViewPlayWidget::repaintParent() {
  if (QWidget *panel = parentWidget()) panel->update();
}

void ItemViewPlayWidget::timerEvent(QTimerEvent *event) {
  if (event->timerId() != m_timerId) {
    QWidget::timerEvent(event);
    return;
  }
  // The list changed under the player (another folder, a refresh): its
  // frames belong to no item shown now.
  if (isCurrentItemReplaced()) {
    clear();
    repaintParent();
    return;
  }
  if (!m_playManager->isFrameIndexInRange()) {
    stop();
    repaintParent();
    return;
  }
  if (m_isSliderMode) {
    // One frame to show: once it is there the timer has done its job.
    if (m_playManager->getCurrentFrame()) {
      repaintParent();
      stop();
    }
  } else if (m_playManager->increaseCurrentFrame())
    repaintParent();
}

//=============================================================================
// RKItemViewPlayDelegate

RKItemViewPlayDelegate::RKItemViewPlayDelegate(QWidget *parent)
    : QObject(parent), m_itemViewPlay(new ItemViewPlayWidget(parent)) {
  if (parent) parent->installEventFilter(this);
}

QRect RKItemViewPlayDelegate::getPlayButtonRect(QRect rect) {
  return QRect(QPoint(rect.right() - 10, rect.bottom() - 11),
               QPoint(rect.right() - 1, rect.bottom() - 1));
}

QRect RKItemViewPlayDelegate::getPlaySliderRect(QRect rect) {
  return QRect(QPoint(rect.left() + 5, rect.bottom() - 10),
               QPoint(rect.right() - 15, rect.bottom() - 1));
}

void RKItemViewPlayDelegate::paint(QPainter *painter, QRect rect, int index) {
  const bool isCurrent = index == m_itemViewPlay->getCurrentItemIndex();
  const bool isPaused  = isCurrent && !m_itemViewPlay->isSliderMode();
  const QPixmap button = isPaused ? pauseIcon().pixmap(QSize(10, 11), QIcon::Normal, QIcon::Off)
                                  : playIcon().pixmap(QSize(6, 11), QIcon::Normal, QIcon::Off);

  if (isCurrent && !m_itemViewPlay->isCurrentItemReplaced()) m_itemViewPlay->paint(painter, rect);

  const QRect b = getPlayButtonRect(rect);
  if (isPaused)
    painter->drawPixmap(b, button);
  else
    painter->drawPixmap(QRect(b.left() + 2, b.top(), b.right() - b.left() - 3, b.height()), button);

  const QRect s   = getPlaySliderRect(rect);
  const int pos   = m_itemViewPlay->getCurrentFramePosition(s.width());
  const QRect bar(QPoint(s.left(), s.top() + 4), QPoint(s.right(), s.bottom() - 4));
  const QRect handle(QPoint(s.left() + pos - 1, s.top() + 2), QPoint(s.left() + pos, s.top() + 7));
  painter->save();
  painter->setPen(QPen(Qt::black));
  painter->setBrush(playSliderColor());
  painter->drawRect(bar);
  painter->drawRect(handle);
  painter->restore();
}

bool RKItemViewPlayDelegate::setPlayWidget(RkItemListModel *model, int index, QRect rect,
                                           QPoint pos) {
  if (getPlayButtonRect(rect).contains(pos)) {
    m_itemViewPlay->setIsPlaying(model, index);
    return true;
  }
  const QRect slider = getPlaySliderRect(rect);
  if (slider.contains(pos)) {
    m_itemViewPlay->setIsPlayingCurrentFrameIndex(model, index, pos.x() - slider.left(),
                                                  slider.width());
    return true;
  }
  return false;
}

void RKItemViewPlayDelegate::resetPlayWidget() { m_itemViewPlay->clear(); }

bool RKItemViewPlayDelegate::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Hide && watched == parent()) resetPlayWidget();
  return QObject::eventFilter(watched, event);
}
