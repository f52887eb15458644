#include "namediconengine.h"

#include "iconutils.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace {

int namedIconRenderCount = 0;

// At size (in device-independent pixels), or at the picture's own size when
// size is invalid; sharp on high-density screens.
QImage namedIconRender(const QString &path, QSize size) {
  qreal ratio = qApp->devicePixelRatio();
  QSvgRenderer renderer(path);
  QImage image;
  if (renderer.isValid()) {
    if (!size.isValid()) size = renderer.defaultSize();
    if (size.isEmpty()) return QImage();
    image = QImage(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size) * ratio));
  } else {
    image = QImage(path);
    if (image.isNull()) return image;
    if (!size.isValid()) size = image.size();
    image = image.scaled(size * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  image.setDevicePixelRatio(ratio);
  return image;
}

int namedIconArea(const QSize &size) { return size.width() * size.height(); }

// The look of a picture in a mode it was not drawn for (disabled, selected),
// exactly as the application makes it for any pixmap icon: the picture is
// never scaled since the icon is asked for at least its own size.
QPixmap namedIconGenerated(QIcon::Mode mode, const QPixmap &pixmap) {
  QIcon source;
  source.addPixmap(pixmap, QIcon::Normal, QIcon::Off);
  return source.pixmap(pixmap.size(), mode, QIcon::Off);
}

}  // namespace

NamedIconEngine::NamedIconEngine(const QString &name, const QString &path, QSize size,
                                 bool useFullOpacity)
    : m_name(name), m_path(path), m_size(size), m_useFullOpacity(useFullOpacity) {}

QString NamedIconEngine::findIconFile(const QString &name) {
  QString path = QStringLiteral(":Resources/") + name + QStringLiteral(".svg");
  if (QFile::exists(path)) return path;
  return ThemeManager::getInstance()->getIconPath(name);
}

int NamedIconEngine::renderedIcons() { return namedIconRenderCount; }

void NamedIconEngine::ensureRendered() {
  if (!m_rendered) render();
}

void NamedIconEngine::render() {
  m_rendered = true;
  ++namedIconRenderCount;
  QImage plain = namedIconRender(m_path, m_size);
  if (!plain.isNull()) {
    // The variants match the plain picture.
    const QSize size = (QSizeF(plain.size()) / plain.devicePixelRatio()).toSize();
    auto variant     = [&](const char *suffix) {
      QString variantPath = findIconFile(m_name + QLatin1String(suffix));
      return variantPath.isEmpty() ? QImage() : namedIconRender(variantPath, size);
    };
    QImage on       = variant("_on");
    QImage over     = variant("_over");
    QImage disabled = variant("_disabled");
    if (on.isNull()) on = plain;
    if (over.isNull()) over = plain;

    const double offOpacity = ThemeManager::getInstance()->getOffOpacity();
    insert(QPixmap::fromImage(m_useFullOpacity ? plain : adjustImageOpacity(plain, offOpacity)),
           QIcon::Normal, QIcon::Off);
    insert(QPixmap::fromImage(on), QIcon::Normal, QIcon::On);
    insert(QPixmap::fromImage(over), QIcon::Active, QIcon::Off);
    insert(QPixmap::fromImage(on), QIcon::Active, QIcon::On);
    if (!disabled.isNull()) {
      insert(QPixmap::fromImage(disabled), QIcon::Disabled, QIcon::Off);
      insert(QPixmap::fromImage(disabled), QIcon::Disabled, QIcon::On);
    }
  }
  for (const Entry &entry : qAsConst(m_pending)) insert(entry.pixmap, entry.mode, entry.state);
  m_pending.clear();
}

// A picture of a size the mode and state already have replaces it.
void NamedIconEngine::insert(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state) {
  if (pixmap.isNull()) return;
  Entry *same = tryMatch(pixmap.size(), mode, state);
  if (same && same->size == pixmap.size())
    same->pixmap = pixmap;
  else
    m_entries.append(Entry{pixmap, pixmap.size(), mode, state});
}

// Of the pictures of mode and state, the smallest at least as large as size,
// else the largest.
NamedIconEngine::Entry *NamedIconEngine::tryMatch(const QSize &size, QIcon::Mode mode,
                                                  QIcon::State state) {
  Entry *best = nullptr;
  const int wanted = namedIconArea(size);
  for (Entry &entry : m_entries) {
    if (entry.mode != mode || entry.state != state) continue;
    if (!best) {
      best = &entry;
      continue;
    }
    const int a = namedIconArea(entry.size), b = namedIconArea(best->size);
    const int chosen = qMin(a, b) >= wanted ? qMin(a, b) : qMax(a, b);
    if (chosen == a) best = &entry;
  }
  return best;
}

// Without a picture of the mode and state, the nearest look stands in: the
// other state, then the other modes, in the order pixmap icons use.
NamedIconEngine::Entry *NamedIconEngine::bestMatch(const QSize &size, QIcon::Mode mode,
                                                   QIcon::State state) {
  if (Entry *entry = tryMatch(size, mode, state)) return entry;
  const QIcon::State other = state == QIcon::On ? QIcon::Off : QIcon::On;
  QVector<QPair<QIcon::Mode, QIcon::State>> order;
  if (mode == QIcon::Disabled || mode == QIcon::Selected) {
    const QIcon::Mode opposite = mode == QIcon::Disabled ? QIcon::Selected : QIcon::Disabled;
    order = {{QIcon::Normal, state}, {QIcon::Active, state},  {mode, other},
             {QIcon::Normal, other}, {QIcon::Active, other},  {opposite, state},
             {opposite, other}};
  } else {
    const QIcon::Mode opposite = mode == QIcon::Normal ? QIcon::Active : QIcon::Normal;
    order = {{opposite, state},         {mode, other},           {opposite, other},
             {QIcon::Disabled, state},  {QIcon::Selected, state}, {QIcon::Disabled, other},
             {QIcon::Selected, other}};
  }
  for (const auto &look : order)
    if (Entry *entry = tryMatch(size, look.first, look.second)) return entry;
  return nullptr;
}

QPixmap NamedIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) {
  ensureRendered();
  Entry *entry = bestMatch(size, mode, state);
  if (!entry) return QPixmap();
  QPixmap result    = entry->pixmap;
  QSize actual      = result.size();
  if (!actual.isNull() && (actual.width() > size.width() || actual.height() > size.height()))
    actual.scale(size, Qt::KeepAspectRatio);

  // Scaled and generated looks are kept, as for any pixmap icon.
  const QString cacheKey = QStringLiteral("quilbo_namedicon_%1_%2_%3_%4x%5_%6")
                               .arg(result.cacheKey())
                               .arg(int(entry->mode))
                               .arg(QGuiApplication::palette().cacheKey())
                               .arg(actual.width())
                               .arg(actual.height())
                               .arg(int(mode));
  if (!QPixmapCache::find(cacheKey, &result)) {
    if (result.size() != actual)
      result = result.scaled(actual, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (entry->mode != mode && mode != QIcon::Normal) {
      const QPixmap generated = namedIconGenerated(mode, result);
      if (!generated.isNull()) result = generated;
    }
    QPixmapCache::insert(cacheKey, result);
  }
  return result;
}

QSize NamedIconEngine::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) {
  ensureRendered();
  Entry *entry = bestMatch(size, mode, state);
  QSize actual = entry ? entry->size : QSize();
  if (actual.isNull()) return actual;
  if (actual.width() > size.width() || actual.height() > size.height())
    actual.scale(size, Qt::KeepAspectRatio);
  return actual;
}

void NamedIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
                            QIcon::State state) {
  qreal ratio = 1.0;
  if (QCoreApplication::testAttribute(Qt::AA_UseHighDpiPixmaps)) {
    QPaintDevice *device = painter->device();
    ratio                = device ? device->devicePixelRatioF() : qApp->devicePixelRatio();
  }
  painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
}

void NamedIconEngine::addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state) {
  if (pixmap.isNull()) return;
  if (m_rendered)
    insert(pixmap, mode, state);
  else
    m_pending.append(Entry{pixmap, pixmap.size(), mode, state});
}

// Every picture the file holds (of size only, when size is valid).
void NamedIconEngine::addFile(const QString &fileName, const QSize &size, QIcon::Mode mode,
                              QIcon::State state) {
  if (fileName.isEmpty()) return;
  QImageReader reader(fileName);
  QImage image;
  while (reader.read(&image))
    if (!size.isValid() || image.size() == size) addPixmap(QPixmap::fromImage(image), mode, state);
}

QList<QSize> NamedIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) const {
  const_cast<NamedIconEngine *>(this)->ensureRendered();
  QList<QSize> sizes;
  for (const Entry &entry : m_entries)
    if (entry.mode == mode && entry.state == state && !entry.size.isEmpty())
      sizes.append(entry.size);
  return sizes;
}

QString NamedIconEngine::key() const { return QStringLiteral("QPixmapIconEngine"); }

bool NamedIconEngine::write(QDataStream &out) const {
  const_cast<NamedIconEngine *>(this)->ensureRendered();
  out << int(m_entries.size());
  for (const Entry &entry : m_entries)
    out << entry.pixmap << QString() << entry.size << uint(entry.mode) << uint(entry.state);
  return true;
}

QIconEngine *NamedIconEngine::clone() const { return new NamedIconEngine(*this); }

void NamedIconEngine::virtual_hook(int id, void *data) {
  switch (id) {
  case QIconEngine::AvailableSizesHook: {
    auto &argument = *static_cast<QIconEngine::AvailableSizesArgument *>(data);
    argument.sizes = availableSizes(argument.mode, argument.state);
    break;
  }
  case QIconEngine::IsNullHook:
    // Known only once rendered: a file that was found but draws nothing.
    *static_cast<bool *>(data) = m_rendered && m_entries.isEmpty();
    break;
  default:
    QIconEngine::virtual_hook(id, data);
  }
}
