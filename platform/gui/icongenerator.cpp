#include "icongenerator.h"

#include "kravoscene.h"
#include "preferences.h"
#include "rasterconvert.h"
#include "timageutils.h"
#include "tpalette.h"
#include "trop.h"
#include "txshlevel.h"
#include "txshsimplelevel.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>

namespace {

IconGenerator *s_instance = nullptr;

// The picture scaled into size, centred on white (drawings are on paper).
QImage onPaper(const QImage &picture, const TDimension &size) {
  QImage icon(size.lx, size.ly, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::white);
  if (picture.isNull()) return icon;
  const QImage scaled =
      picture.scaled(size.lx, size.ly, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QPainter painter(&icon);
  painter.drawImage((size.lx - scaled.width()) / 2, (size.ly - scaled.height()) / 2, scaled);
  return icon;
}

QImage colorsOf(const TRasterCM32P &ras, const TPalette *palette) {
  TRaster32P colors(ras->getLx(), ras->getLy());
  TRop::convert(colors, ras, palette);
  return RasterConvert::toQImage(colors);
}

// Runs on a worker: the image and its palette are copies nobody else sees.
QImage renderFrame(const TImageP &image, const TDimension &size) {
  if (TRasterImageP ri = image) return onPaper(RasterConvert::toQImage(ri->getRaster()), size);
  if (TKravoImageP ki = image) {
    const TRasterCM32P ras = ki->getRaster();
    return onPaper(ras ? colorsOf(ras, ki->getPalette()) : QImage(), size);
  }
  if (TVectorImageP vi = image) {
    const TRectD box = vi->getBBox();
    if (box.isEmpty()) return onPaper(QImage(), size);
    // Fit the drawing with a pixel of margin on each side.
    const double scale = std::min((size.lx - 2) / box.getLx(), (size.ly - 2) / box.getLy());
    const TPointD centre((box.x0 + box.x1) * 0.5, (box.y0 + box.y1) * 0.5);
    const TAffine aff  = TTranslation(size.lx * 0.5, size.ly * 0.5) * TScale(scale) *
                        TTranslation(-centre.x, -centre.y);
    TKravoImageP ink = KravoImageUtils::vectorToKravoImage(vi, aff, vi->getPalette(), TPointD(),
                                                           size, nullptr, true);
    return onPaper(ink ? colorsOf(ink->getRaster(), vi->getPalette()) : QImage(), size);
  }
  return onPaper(QImage(), size);
}

}  // namespace

IconGenerator *IconGenerator::instance() {
  if (!s_instance) s_instance = new IconGenerator(QCoreApplication::instance());
  return s_instance;
}

IconGenerator::IconGenerator(QObject *parent) : QObject(parent) {
  m_pool.setMaxThreadCount(2);
}

IconGenerator::~IconGenerator() {
  m_pool.clear();
  m_pool.waitForDone();
  if (s_instance == this) s_instance = nullptr;
}

TDimension IconGenerator::getIconSize() const {
  const QSize size = Preferences::instance()->getSizeValue(iconSize);
  return TDimension(size.width(), size.height());
}

QString IconGenerator::levelKey(TXshLevel *level, const TFrameId &fid, bool filmStrip) const {
  return QString("L%1:%2:%3")
      .arg(level->getUniqueId())
      .arg(QString::fromStdString(fid.expand()))
      .arg(filmStrip ? 1 : 0);
}

QString IconGenerator::fileKey(const TFilePath &path, const TFrameId &fid) const {
  return QString("P%1:%2").arg(path.getQString(), QString::fromStdString(fid.expand()));
}

namespace {
// Pixmaps need a GUI application; without one no icon is made.
bool canMakePixmaps() { return qobject_cast<QGuiApplication *>(QCoreApplication::instance()); }
}  // namespace

QPixmap IconGenerator::getIcon(TXshLevel *level, const TFrameId &fid, bool filmStrip,
                               bool onDemand) {
  if (!level || !level->getSimpleLevel() || !canMakePixmaps()) return QPixmap();
  const QString key = levelKey(level, fid, filmStrip);
  auto it           = m_icons.find(key);
  if (it != m_icons.end() && (it->pending || !it->pixmap.isNull())) return it->pixmap;
  if (onDemand) return QPixmap();
  requestLevelIcon(key, level, fid, filmStrip);
  return QPixmap();
}

QPixmap IconGenerator::getIcon(const TFilePath &path, const TFrameId &fid) {
  if (path.isEmpty() || !canMakePixmaps()) return QPixmap();
  const QString key = fileKey(path, fid);
  auto it           = m_icons.find(key);
  if (it != m_icons.end()) return it->pixmap;
  requestFileIcon(key, path, fid);
  return QPixmap();
}

void IconGenerator::requestLevelIcon(const QString &key, TXshLevel *level, const TFrameId &fid,
                                     bool filmStrip) {
  TXshSimpleLevel *sl = level->getSimpleLevel();
  const TImageP image = sl ? sl->getFrame(fid, false) : TImageP();
  if (!image) return;
  // The worker gets copies: the level may change its drawing meanwhile.
  TImageP copy(image->cloneImage());
  if (TPalette *palette = image->getPalette() ? image->getPalette() : sl->getPalette())
    copy->setPalette(TPaletteP(palette->clone()).getPointer());
  const TDimension size = filmStrip ? getIconSize() : getSceneIconSize();
  start(key, [copy, size]() { return renderFrame(copy, size); });
}

void IconGenerator::requestFileIcon(const QString &key, const TFilePath &path,
                                    const TFrameId &fid) {
  const TFilePath file = path.getType() == "zmr" ? KravoScene::getIconPath(path)
                         : fid.isNoFrame()       ? path
                                                 : path.withFrame(fid);
  const TDimension size = getSceneIconSize();
  const QString name    = file.getQString();
  start(key, [name, size]() {
    const QImage picture(name);
    return picture.isNull() ? QImage() : onPaper(picture, size);
  });
}

void IconGenerator::start(const QString &key, std::function<QImage()> work) {
  Entry &entry = m_icons[key];
  if (entry.pending) return;
  entry.pending        = true;
  entry.generation     = ++m_lastGeneration;
  const int generation = entry.generation;
  ++m_pending;
  // The destructor waits for the workers, and a result posted to a
  // generator that is gone is dropped with it.
  m_pool.start(QRunnable::create([this, key, generation, work]() {
    const QImage image = work();
    QMetaObject::invokeMethod(
        this, [this, key, generation, image]() { onIconReady(key, generation, image); },
        Qt::QueuedConnection);
  }));
}

void IconGenerator::onIconReady(const QString &key, int generation, const QImage &image) {
  auto it = m_icons.find(key);
  if (it == m_icons.end() || it->generation != generation) return;  // dropped meanwhile
  it->pending = false;
  --m_pending;
  if (!image.isNull()) it->pixmap = QPixmap::fromImage(image);
  emit iconGenerated();
}

void IconGenerator::forget(const QString &key) {
  auto it = m_icons.find(key);
  if (it == m_icons.end()) return;
  if (it->pending) --m_pending;
  m_icons.erase(it);
}

void IconGenerator::invalidate(TXshLevel *level, const TFrameId &fid, bool onlyFilmStrip) {
  for (bool filmStrip : {true, false}) {
    if (!filmStrip && onlyFilmStrip) continue;
    const QString key = levelKey(level, fid, filmStrip);
    auto it           = m_icons.find(key);
    if (it == m_icons.end()) continue;
    it->generation = ++m_lastGeneration;
    if (it->pending) --m_pending;
    it->pending = false;
    requestLevelIcon(key, level, fid, filmStrip);
  }
}

void IconGenerator::invalidate(const TFilePath &path, const TFrameId &fid) {
  const QString key = fileKey(path, fid);
  auto it           = m_icons.find(key);
  if (it == m_icons.end()) return;
  it->generation = ++m_lastGeneration;
  if (it->pending) --m_pending;
  it->pending = false;
  requestFileIcon(key, path, fid);
}

void IconGenerator::remove(TXshLevel *level, const TFrameId &fid, bool onlyFilmStrip) {
  forget(levelKey(level, fid, true));
  if (!onlyFilmStrip) forget(levelKey(level, fid, false));
}

void IconGenerator::remove(const TFilePath &path, const TFrameId &fid) {
  forget(fileKey(path, fid));
}

void IconGenerator::clearRequests() {
  m_pool.clear();
  for (auto it = m_icons.begin(); it != m_icons.end();) {
    if (!it->pending) {
      ++it;
      continue;
    }
    it = m_icons.erase(it);
  }
  m_pending = 0;
}

void IconGenerator::invalidateSceneIcon() {
  for (auto it = m_icons.begin(); it != m_icons.end();) {
    if (!it.key().startsWith('P') || !it.key().contains(".zmr")) {
      ++it;
      continue;
    }
    if (it->pending) --m_pending;
    it = m_icons.erase(it);
  }
}

void IconGenerator::clearSceneIcons() {
  for (auto it = m_icons.begin(); it != m_icons.end();) {
    if (!it.key().startsWith('P')) {
      ++it;
      continue;
    }
    if (it->pending) --m_pending;
    it = m_icons.erase(it);
  }
}

int IconGenerator::getFramesReadCount() { return 0; }
