#include "flipbook.h"

#include "dialogs.h"
#include "flipbookpool.h"
#include "flipconsole.h"
#include "genericfilepopups.h"
#include "imageviewer.h"
#include "previewfxmanager.h"
#include "scenelevelreader.h"
#include "timagecache.h"
#include "timageutils.h"
#include "tpalette.h"
#include "trop.h"
#include "tapp.h"
#include "tsounddeviceexception.h"
#include "tsoundoutputdevice.h"
#include "tsoundtrack.h"
#include "txshsimplelevel.h"
#include "viewfile.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

QString FlipBook::newCachePrefix() {
  static std::atomic<unsigned long long> serial(0);
  return QString("flipbook%1:").arg(++serial);
}

namespace {

// The mean of each shrink x shrink block (the last ones partial); premultiplied
// pixels average correctly.
TRaster32P shrinkRaster(const TRaster32P &in, int shrink) {
  if (shrink <= 1 || !in) return in;
  const int lx = std::max(1, (in->getLx() + shrink - 1) / shrink);
  const int ly = std::max(1, (in->getLy() + shrink - 1) / shrink);
  TRaster32P out(new TRaster32(lx, ly));
  for (int y = 0; y < ly; ++y) {
    TPixel32 *dst = out->pixels(y);
    for (int x = 0; x < lx; ++x) {
      unsigned r = 0, g = 0, b = 0, m = 0, n = 0;
      for (int sy = y * shrink; sy < std::min(in->getLy(), (y + 1) * shrink); ++sy) {
        const TPixel32 *src = in->pixels(sy);
        for (int sx = x * shrink; sx < std::min(in->getLx(), (x + 1) * shrink); ++sx, ++n) {
          r += src[sx].r, g += src[sx].g, b += src[sx].b, m += src[sx].m;
        }
      }
      n      = std::max(n, 1u);
      dst[x] = TPixel32((r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n, (m + n / 2) / n);
    }
  }
  return out;
}

TRaster32P toRaster32(const TRasterP &ras) {
  if (TRaster32P r32 = ras) return r32;
  if (TRaster64P r64 = ras) {
    TRaster32P out(new TRaster32(r64->getLx(), r64->getLy()));
    for (int y = 0; y < r64->getLy(); ++y) {
      const TPixel64 *s = r64->pixels(y);
      TPixel32 *d       = out->pixels(y);
      for (int x = 0; x < r64->getLx(); ++x)
        d[x] = TPixel32(s[x].r >> 8, s[x].g >> 8, s[x].b >> 8, s[x].m >> 8);
    }
    return out;
  }
  if (TRasterGR8P gr = ras) {
    TRaster32P out(new TRaster32(gr->getLx(), gr->getLy()));
    for (int y = 0; y < gr->getLy(); ++y) {
      const TPixelGR8 *s = gr->pixels(y);
      TPixel32 *d        = out->pixels(y);
      for (int x = 0; x < gr->getLx(); ++x) d[x] = TPixel32(s[x].value, s[x].value, s[x].value);
    }
    return out;
  }
  return TRaster32P();
}

bool isPreviewLevel(const FlipBook::Level &level, const TLevel *previewLevel) {
  return previewLevel && level.m_level.getPointer() == previewLevel;
}

}  // namespace

FlipBook::FlipBook(QWidget *parent, QString viewerTitle, std::vector<int> flipConsoleButtonMask,
                   unsigned char flags, bool isColorModel)
    : QWidget(parent), m_viewerTitle(viewerTitle), m_flags(flags), m_isColorModel(isColorModel) {
  setObjectName("FlipBook");
  setAcceptDrops(true);
  setFocusPolicy(Qt::StrongFocus);

  const bool withHistogram = std::find(flipConsoleButtonMask.begin(), flipConsoleButtonMask.end(),
                                       int(FlipConsole::eHisto)) == flipConsoleButtonMask.end();
  auto *layout = new QVBoxLayout(this);
  layout->setMargin(0);
  layout->setSpacing(0);

  m_imageViewer = new ImageViewer(this, this, withHistogram);
  m_imageViewer->setObjectName("FlipBookImageViewer");
  m_imageViewer->setIsColorModel(isColorModel);
  layout->addWidget(m_imageViewer, 1);

  const QString consoleId = viewerTitle.isEmpty() ? QString("FlipConsole") : viewerTitle;
  m_flipConsole = new FlipConsole(layout, flipConsoleButtonMask, true, nullptr, consoleId, this,
                                  !isColorModel);
  m_flipConsole->setObjectName(consoleId);
  layout->addWidget(m_flipConsole);
  m_flipConsole->setFrameRange(1, 0, 1);

  connect(m_flipConsole, &FlipConsole::buttonPressed, this,
          [this](FlipConsole::EGadget button) { onButtonPressed(int(button)); });

  m_loadAction = new QAction(tr("Load Images..."), this);
  m_loadAction->setObjectName("FlipBookLoadImages");
  connect(m_loadAction, &QAction::triggered, this, &FlipBook::loadImages);
  addAction(m_loadAction);

  if (parent && parent->metaObject()->indexOfSignal("closeButtonPressed()") >= 0)
    connect(parent, SIGNAL(closeButtonPressed()), this, SLOT(onCloseButtonPressed()));
}

FlipBook::~FlipBook() {
  cancelSave();
  waitForSave();
  stopSound();
  clearCache();
  if (m_palette) m_palette->release();
}

// ---------------------------------------------------------------------------
// What is played

int FlipBook::playedCount(const Level &level) const {
  if (level.m_toIndex < level.m_fromIndex) return 0;
  return (level.m_toIndex - level.m_fromIndex) / std::max(1, level.m_step) + 1;
}

std::vector<TFrameId> FlipBook::levelFids(const Level &level) const {
  std::vector<TFrameId> fids;
  if (!level.m_level) return fids;
  for (const auto &entry : *level.m_level) fids.push_back(entry.first);
  return fids;
}

bool FlipBook::locateFrame(int frame, FrameRef &ref) const {
  if (frame < 1) frame = 1;
  int k = frame - 1;
  for (int i = 0; i < int(m_levels.size()); ++i) {
    const Level &level = m_levels[i];
    const int count    = playedCount(level);
    if (k >= count) {
      k -= count;
      continue;
    }
    const int index  = level.m_fromIndex + k * std::max(1, level.m_step);
    ref.m_levelIndex = i;
    if (isPreviewLevel(level, m_previewLevel.getPointer())) {
      ref.m_fid = TFrameId(index);  // preview frames are numbered, present or not
      return true;
    }
    const TLevel::Table *table = level.m_level->getTable();
    if (index < 0 || index >= int(table->size())) return false;
    auto it = table->begin();
    std::advance(it, index);
    ref.m_fid = it->first;
    return true;
  }
  return false;
}

bool FlipBook::getFrameInfo(int frame, std::string &levelName, TFrameId &fid) const {
  FrameRef ref;
  if (!locateFrame(frame, ref)) return false;
  levelName = ref.m_levelIndex < int(m_levelNames.size()) ? m_levelNames[ref.m_levelIndex]
                                                          : std::string();
  fid = ref.m_fid;
  return true;
}

void FlipBook::setLevel(const TFilePath &path, TPalette *palette, int from, int to, int step,
                        int shrink, TSoundTrack *snd, bool append, bool isOutput) {
  if (!append) reset();

  TLevelReaderP lr = SceneLevelReader::readerOf(path);
  TLevelP level;
  bool ok = bool(lr);
  if (ok) {
    try {
      level = lr->loadInfo();
    } catch (...) {
      ok = false;
    }
  }
  if (!ok || !level || level->getFrameCount() == 0) {
    RkGui::warning(tr("It is not possible to load the level %1").arg(path.getQString()));
    return;
  }
  if (!palette) palette = lr->getPalette() ? lr->getPalette() : level->getPalette();

  Level item;
  item.m_level  = level;
  item.m_fp     = path;
  item.m_origFp = path;
  item.m_step   = std::max(1, step);
  if (SceneLevelReader::isScene(path)) item.m_sceneReader = lr;
  // from and to are frame numbers of the level (1-based); -1 takes its ends.
  const std::vector<TFrameId> fids = levelFids(item);
  int fromIndex = 0, toIndex = int(fids.size()) - 1;
  if (from >= 0 || to >= 0) {
    for (int i = 0; i < int(fids.size()); ++i) {
      const int n = fids[i].getNumber();
      if (from >= 0 && n < from) fromIndex = i + 1;
      if (to >= 0 && n <= to) toIndex = i;
    }
    if (to >= 0 && (fids.empty() || fids.front().getNumber() > to)) toIndex = -1;
  }
  item.m_fromIndex = fromIndex;
  item.m_toIndex   = toIndex;
  if (playedCount(item) == 0) {
    RkGui::warning(tr("It is not possible to load the level %1").arg(path.getQString()));
    return;
  }

  if (palette && (!m_palette || !append)) {
    if (m_palette) m_palette->release();
    m_palette = palette;
    m_palette->addRef();
  }
  m_shrink = std::max(1, shrink);
  m_levels.push_back(item);
  // The program's own output is named as its file is, so that the flipbooks
  // of a sequence and of a movie of one scene tell apart.
  m_levelNames.push_back(isOutput ? path.getLevelName() : path.getName());
  m_framesCount += playedCount(item);
  if (m_flags & eDontKeepFilesOpened) {
    m_lr     = TLevelReaderP();
    m_lrPath = TFilePath();
  } else {
    m_lr     = lr;
    m_lrPath = path;
  }
  // A file whose frame table reads but whose pictures do not is refused
  // whole, not played as blank frames.
  if (!getCurrentImage(m_framesCount - playedCount(item) + 1)) {
    m_framesCount -= playedCount(item);
    m_levels.pop_back();
    m_levelNames.pop_back();
    m_lr     = TLevelReaderP();
    m_lrPath = TFilePath();
    RkGui::warning(tr("It is not possible to load the level %1").arg(path.getQString()));
    return;
  }
  if (snd && !append) {
    m_snd = TSoundTrackP(snd);
    // A file given with its sound track plays it unless the user turns it off.
    m_flipConsole->setChecked(FlipConsole::eSound, true);
  }

  const int first = append ? std::max(1, getCurrentFrame()) : 1;
  updateFrameRange(first);
  updateTitle();
  showFrame(first);
  QString name = path.getQString();
  emit imageLoaded(name);
}

void FlipBook::setLevel(TXshSimpleLevel *xl) {
  reset();
  if (!xl) return;
  m_xl = TSmartPointerT<TXshSimpleLevel>(xl);
  Level item;
  item.m_fp        = xl->getPath();
  item.m_origFp    = xl->getPath();
  for (const TFrameId &fid : xl->getFids()) item.m_level->setFrame(fid, TImageP());
  item.m_fromIndex = 0;
  item.m_toIndex   = xl->getFrameCount() - 1;
  if (xl->getPalette()) {
    m_palette = xl->getPalette();
    m_palette->addRef();
  }
  m_levels.push_back(item);
  m_levelNames.push_back(QString::fromStdWString(xl->getName()).toStdString());
  m_framesCount = playedCount(item);
  updateFrameRange(1);
  updateTitle();
  if (m_framesCount > 0) showFrame(1);
}

void FlipBook::setLevel(TFx *previewedFx, TXsheet *xsh, TLevel *level, TPalette *palette,
                        int from, int to, int step, int currentFrame, TSoundTrack *snd) {
  reset();
  m_previewedFx  = previewedFx;
  m_previewXsh   = xsh;
  m_previewLevel = TSmartPointerT<TLevel>(level);
  if (!level) return;
  Level item;
  item.m_level     = TLevelP(level);
  item.m_fromIndex = std::max(1, from);
  item.m_toIndex   = std::max(item.m_fromIndex - 1, to);
  item.m_step      = std::max(1, step);
  m_previewFrom    = item.m_fromIndex;
  m_previewStep    = item.m_step;
  if (palette) {
    m_palette = palette;
    m_palette->addRef();
  }
  m_levels.push_back(item);
  m_levelNames.push_back(level->getName());
  m_framesCount = playedCount(item);
  if (snd) {
    m_snd = TSoundTrackP(snd);
    m_flipConsole->setChecked(FlipConsole::eSound, true);
  }
  m_flipConsole->enableProgressBar(true);
  // currentFrame is a frame number of the range; the console counts from 1.
  const int current = std::min(std::max(1, (currentFrame - m_previewFrom) / m_previewStep + 1),
                               std::max(1, m_framesCount));
  updateFrameRange(current);
  updateTitle();
  showFrame(current);
}

void FlipBook::reset() {
  cancelSave();
  if (m_flipConsole->isPlaying()) m_flipConsole->pressButton(FlipConsole::ePause);
  stopSound();
  clearCache();
  m_levels.clear();
  m_levelNames.clear();
  m_loadboxes.clear();
  m_loadbox     = TRect();
  m_framesCount = 0;
  m_dim         = TDimension();
  if (m_palette) m_palette->release();
  m_palette      = nullptr;
  m_lr           = TLevelReaderP();
  m_lrPath       = TFilePath();
  m_xl           = TSmartPointerT<TXshSimpleLevel>();
  m_previewedFx  = nullptr;
  m_previewXsh   = nullptr;
  m_previewLevel = TSmartPointerT<TLevel>();
  m_progressStatus = nullptr;
  m_snd            = TSoundTrackP();
  m_shownImage     = TImageP();
  m_snapshot       = TImageP();
  m_shrink         = 1;
  m_flipConsole->setProgressBarStatus(nullptr);
  m_flipConsole->enableProgressBar(false);
  m_flipConsole->setFrameRange(1, 0, 1, 1);
  m_imageViewer->setCompareImage(TImageP());
  m_imageViewer->setImage(TImageP(), TImageP());
  m_title.clear();
  m_title1.clear();
  emit titleChanged(m_title);
}

void FlipBook::updateFrameRange(int current) {
  if (m_framesCount > 0)
    m_flipConsole->setFrameRange(1, m_framesCount, 1, std::min(current, m_framesCount));
  else
    m_flipConsole->setFrameRange(1, 0, 1, 1);
}

void FlipBook::updateTitle() {
  QStringList names;
  for (const std::string &name : m_levelNames) names << QString::fromStdString(name);
  m_title = names.isEmpty() ? QString()
                            : tr("%1  ::  %2 frames").arg(names.join(", ")).arg(m_framesCount);
  if (!m_viewerTitle.isEmpty() && !m_title.isEmpty()) m_title = m_viewerTitle + "  ::  " + m_title;
  emit titleChanged(m_title);
}

void FlipBook::setTitle(const QString &title) {
  m_title = title;
  emit titleChanged(m_title);
}

// ---------------------------------------------------------------------------
// Images

void FlipBook::clearCache() {
  for (const std::string &key : m_cacheKeys)
    TImageCache::instance()->remove(m_cachePrefix + QString::fromStdString(key));
  m_cacheKeys.clear();
}

void FlipBook::cacheImage(const std::string &key, const TImageP &image) {
  // Read from files: the cache lets them go first when over its budget.
  TImageCache::instance()->addReadable(m_cachePrefix + QString::fromStdString(key), image);
  m_cacheKeys.insert(key);
}

TImageP FlipBook::readImage(int levelIndex, const TFrameId &fid) {
  Level &level = m_levels[levelIndex];
  if (isPreviewLevel(level, m_previewLevel.getPointer())) return level.m_level->frame(fid);
  if (m_xl && levelIndex == 0 && level.m_fp == m_xl->getPath()) return m_xl->getFrame(fid);
  if (TImageP image = level.m_level->frame(fid)) return image;  // set by the caller
  try {
    if (level.m_sceneReader) {
      auto reader = level.m_sceneReader->getFrameReader(fid);
      return reader ? reader->load() : TImageP();
    }
    if (!m_lr || m_lrPath != level.m_fp) {
      m_lr     = TLevelReaderP(level.m_fp);
      m_lrPath = level.m_fp;
      if (m_lr) m_lr->loadInfo();
    }
    TImageP image;
    if (m_lr)
      if (auto reader = m_lr->getFrameReader(fid)) image = reader->load();
    if (m_flags & eDontKeepFilesOpened) {
      m_lr     = TLevelReaderP();
      m_lrPath = TFilePath();
    }
    return image;
  } catch (...) {
    m_lr     = TLevelReaderP();
    m_lrPath = TFilePath();
    return TImageP();
  }
}

TImageP FlipBook::toDisplayImage(const TImageP &image, TPalette *palette, int shrink) {
  if (!image) return image;
  TRaster32P ras;
  TPointD dpi;
  if (auto ri = dynamic_cast<TRasterImage *>(image.getPointer())) {
    ras = toRaster32(ri->getRaster());
    ri->getDpi(dpi.x, dpi.y);
  } else if (auto ki = dynamic_cast<TKravoImage *>(image.getPointer())) {
    TRasterCM32P cm = ki->getRaster();
    if (!cm) return TImageP();
    ras = TRaster32P(new TRaster32(cm->getLx(), cm->getLy()));
    TRop::convert(ras, cm, palette ? palette : ki->getPalette());
    ki->getDpi(dpi.x, dpi.y);
  } else if (auto vi = dynamic_cast<TVectorImage *>(image.getPointer())) {
    // Drawn in a box centred on the drawing's origin so frames keep their place.
    const TRectD box = vi->getBBox();
    if (box.isEmpty()) return TImageP();
    const int hx = int(std::ceil(std::max(std::abs(box.x0), std::abs(box.x1)))) + 1;
    const int hy = int(std::ceil(std::max(std::abs(box.y0), std::abs(box.y1)))) + 1;
    TPalette *pal = palette ? palette : vi->getPalette();
    TVectorImageP vp(vi);
    TKravoImageP ki = KravoImageUtils::vectorToKravoImage(
        vp, TAffine(), pal, TPointD(-hx, -hy), TDimension(2 * hx, 2 * hy), nullptr, true);
    if (!ki || !ki->getRaster()) return TImageP();
    ras = TRaster32P(new TRaster32(2 * hx, 2 * hy));
    TRop::convert(ras, ki->getRaster(), pal);
  }
  if (!ras) return TImageP();
  // Never hand out the reader's or the scene's own raster.
  shrink            = std::max(1, shrink);
  TRaster32P shown = shrink > 1 ? shrinkRaster(ras, shrink) : TRaster32P(ras->clone());
  TRasterImageP out(new TRasterImage(shown));
  if (dpi.x > 0) out->setDpi(dpi.x / shrink, dpi.y / shrink);
  return out;
}

TImageP FlipBook::getCurrentImage(int frame) {
  FrameRef ref;
  if (m_levels.empty() || !locateFrame(frame, ref)) return TImageP();
  const Level &level    = m_levels[ref.m_levelIndex];
  const bool isPreview  = isPreviewLevel(level, m_previewLevel.getPointer());
  const std::string key = level.m_fp.getQString().toStdString() + "|" +
                          std::to_string(ref.m_levelIndex) + "|" +
                          std::to_string(ref.m_fid.getNumber()) + ref.m_fid.getLetter().toStdString() +
                          "|" + std::to_string(m_shrink);
  // Preview frames change as they render: only the preview level holds them.
  if (!isPreview && !m_xl) {
    if (m_cacheKeys.count(key))
      if (TImageP cached =
              TImageCache::instance()->get(m_cachePrefix + QString::fromStdString(key), false))
        return cached;
  }
  TImageP image = toDisplayImage(readImage(ref.m_levelIndex, ref.m_fid), m_palette, m_shrink);
  if (image && !isPreview && !m_xl) cacheImage(key, image);
  return image;
}

void FlipBook::showFrame(int frame) {
  if (m_framesCount <= 0) {
    m_imageViewer->setImage(TImageP(), TImageP());
    return;
  }
  frame = std::min(std::max(1, frame), m_framesCount);
  m_flipConsole->setCurrentFrame(frame);
  onDrawFrame(frame, m_flipConsole->getVisualSettings());
}

int FlipBook::getCurrentFrame() const { return m_flipConsole->getCurrentFrame(); }

bool FlipBook::isSavable() const { return m_framesCount > 0 && !m_levels.empty(); }

void FlipBook::onDrawFrame(int frame, const ImagePainter::VisualSettings &settings,
                           QElapsedTimer *, qint64) {
  TImageP image = getCurrentImage(frame);
  FrameRef ref;
  const bool located = locateFrame(frame, ref);
  const std::string levelName =
      located && ref.m_levelIndex < int(m_levelNames.size()) ? m_levelNames[ref.m_levelIndex]
                                                             : std::string();

  if (auto ri = dynamic_cast<TRasterImage *>(image.getPointer())) {
    TRasterP ras = ri->getRaster();
    m_dim        = ras->getSize();
    auto box     = m_loadboxes.find(levelName);
    m_loadbox    = box == m_loadboxes.end() ? TRect() : box->second;
    if (settings.m_drawBlankFrame && settings.m_blankColor != TPixel32::Transparent) {
      TRaster32P blank(new TRaster32(ras->getLx(), ras->getLy()));
      blank->fill(settings.m_blankColor);
      image = TRasterImageP(new TRasterImage(blank));
    } else if (settings.m_useLoadbox && !m_loadbox.isEmpty()) {
      TRect area = m_loadbox * ras->getBounds();
      if (!area.isEmpty()) image = TRasterImageP(new TRasterImage(ras->extract(area)->clone()));
    }
  }
  if (located)
    m_title1 = QString::fromStdString(levelName) +
               (ref.m_fid.getNumber() >= 0 ? QString("  ::  frame %1").arg(ref.m_fid.getNumber())
                                           : QString());
  m_shownImage = image;
  m_imageViewer->setVisual(settings);
  m_imageViewer->setCompareImage(settings.m_doCompare ? m_snapshot : TImageP());
  m_imageViewer->setImage(image, image);
}

// ---------------------------------------------------------------------------
// Fx previews

void FlipBook::setProgressBarStatus(const std::vector<unsigned char> *status) {
  m_progressStatus = status;
  m_flipConsole->setProgressBarStatus(status);
}

const std::vector<unsigned char> *FlipBook::getProgressBarStatus() const {
  return m_progressStatus;
}

void FlipBook::detachPreview() {
  m_previewedFx = nullptr;
  m_previewXsh  = nullptr;
  // The status vector belongs to the preview that is going away.
  m_progressStatus = nullptr;
  m_flipConsole->setProgressBarStatus(nullptr);
  m_flipConsole->enableProgressBar(false);
}

// ---------------------------------------------------------------------------
// Window

void FlipBook::minimize(bool doMinimize) {
  m_imageViewer->setVisible(!doMinimize);
  m_flipConsole->showHidePlaybar(!doMinimize);
  m_flipConsole->showHideFrameSlider(!doMinimize);
}

void FlipBook::zoomAndAdaptGeometry(bool forward) {
  TImageP image = m_imageViewer->getImage();
  if (forward)
    m_imageViewer->zoomIn();
  else
    m_imageViewer->zoomOut();
  auto ri = dynamic_cast<TRasterImage *>(image.getPointer());
  if (!ri || !ri->getRaster()) return;
  const TAffine aff  = m_imageViewer->getViewAff();
  const double scale = std::sqrt(std::abs(aff.det()));
  const qreal dpr    = std::max<qreal>(1, m_imageViewer->devicePixelRatioF());
  const QSize imageSize(int(std::ceil(ri->getRaster()->getLx() * scale / dpr)),
                        int(std::ceil(ri->getRaster()->getLy() * scale / dpr)));
  // What the window holds besides the image keeps its size.
  QWidget *win       = window();
  const QSize extra  = win->size() - m_imageViewer->size();
  const QSize wanted = (imageSize + extra).expandedTo(win->minimumSize());
  win->resize(wanted);
}

// ---------------------------------------------------------------------------
// Console buttons, close, drops, menu

void FlipBook::onButtonPressed(int button) {
  switch (button) {
  case FlipConsole::eSaveImg:
    if (m_shownImage) m_snapshot = TImageP(m_shownImage->cloneImage());
    if (m_flipConsole->getVisualSettings().m_doCompare)
      m_imageViewer->setCompareImage(m_snapshot);
    break;
  case FlipConsole::eCompare:
    m_imageViewer->setCompareImage(m_flipConsole->getVisualSettings().m_doCompare ? m_snapshot
                                                                                : TImageP());
    showFrame(getCurrentFrame());
    break;
  case FlipConsole::eHisto:
    m_imageViewer->showHistogram();
    break;
  case FlipConsole::eSave:
    askAndSaveImages();
    break;
  case FlipConsole::eDefineLoadBox:
  case FlipConsole::eUseLoadBox:
    showFrame(getCurrentFrame());
    break;
  default:
    break;
  }
}

void FlipBook::setLoadbox(const TRect &box) {
  std::string levelName;
  TFrameId fid;
  if (!getFrameInfo(getCurrentFrame(), levelName, fid)) return;
  if (box.isEmpty())
    m_loadboxes.erase(levelName);
  else
    m_loadboxes[levelName] = box;
  m_loadbox = box;
  showFrame(getCurrentFrame());
}

void FlipBook::onCloseButtonPressed() {
  reset();
  FlipBookPool::instance()->push(this);
}

void FlipBook::dragEnterEvent(QDragEnterEvent *event) {
  const QMimeData *data = event->mimeData();
  if (!data->hasUrls()) return;
  for (const QUrl &url : data->urls())
    if (!url.isLocalFile()) return;
  event->acceptProposedAction();
}

void FlipBook::dropEvent(QDropEvent *event) {
  const QMimeData *data = event->mimeData();
  if (!data->hasUrls()) return;
  bool first = true;
  for (const QUrl &url : data->urls()) {
    if (!url.isLocalFile()) continue;
    setLevel(TFilePath(url.toLocalFile().toStdWString()), nullptr, -1, -1, 1, 1, nullptr, !first, false);
    first = false;
  }
  event->acceptProposedAction();
}

void FlipBook::contextMenuEvent(QContextMenuEvent *event) {
  if (!m_previewedFx && m_isColorModel) return;
  QMenu menu(this);
  if (m_previewedFx)
    PreviewFxManager::instance()->addPreviewCommands(this, &menu);
  else
    menu.addAction(m_loadAction);
  if (!menu.isEmpty()) menu.exec(event->globalPos());
}

void FlipBook::loadImages() {
  GenericLoadFilePopup popup(tr("Load Images"));
  popup.setObjectName("FlipBookLoadPopup");
  const TFilePath path = popup.getPath();
  if (!path.isEmpty()) viewFile(path, -1, -1, -1, -1, nullptr, this);
}

// ---------------------------------------------------------------------------
// Sound

void FlipBook::onPlaySound(int first, int last, int fps, bool loop) {
  Q_UNUSED(loop);
  if (!m_snd) return;
  fps               = std::max(1, fps);
  const double rate = m_snd->getSampleRate();
  const TINT32 s0   = TINT32((first - 1) * rate / fps);
  const TINT32 s1   = std::min(TINT32(last * rate / fps), m_snd->getSampleCount()) - 1;
  if (s0 >= m_snd->getSampleCount() || s1 < s0) return;
  // Without a device, or when it refuses the sound, the frames play
  // silently and the status bar says why (once: this runs once a Play).
  try {
    if (!m_soundDevice) m_soundDevice.reset(new TSoundOutputDevice);
    m_soundDevice->play(m_snd, s0, s1, false);
  } catch (const TSoundDeviceException &e) {
    TApp::instance()->showMessage(e.getType() == TSoundDeviceException::NoDevice
                                      ? TSoundOutputDevice::unavailableMessage()
                                      : tr("The sound cannot be played: %1")
                                            .arg(QString::fromStdWString(e.getMessage())),
                                  5000);
  } catch (const TException &e) {
    TApp::instance()->showMessage(
        tr("The sound cannot be played: %1").arg(QString::fromStdWString(e.getMessage())), 5000);
  }
}

void FlipBook::onStopSound() { stopSound(); }

void FlipBook::stopSound() {
  if (m_soundDevice && m_soundDevice->isPlaying()) m_soundDevice->stop();
}
