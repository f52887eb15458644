#include "cleanuppopup.h"

#include "cleanuppreview.h"
#include "cleanupsettingsmodel.h"

#include "cellselection.h"
#include "columnselection.h"
#include "imageviewer.h"
#include "mainwindow.h"
#include "tapp.h"

#include "commandmanager.h"
#include "dialogs.h"
#include "flipconsole.h"
#include "icongenerator.h"
#include "lineedit.h"
#include "tselection.h"

#include "kravofolder.h"
#include "kravorasterformats.h"
#include "kravoscene.h"
#include "levelproperties.h"
#include "palettecontroller.h"
#include "preferences.h"
#include "tlevelset.h"
#include "tpalettehandle.h"
#include "tscenehandle.h"
#include "txshcell.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"

#include "levelupdater.h"
#include "scenecleanupper.h"
#include "tcleanupper.h"

#include "texception.h"
#include "tlevelio.h"
#include "tpalette.h"
#include "tsystem.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <set>

namespace {

KravoScene *currentScene() { return TApp::instance()->getCurrentScene()->getScene(); }

TFilePath decode(const TFilePath &path) {
  KravoScene *scene = currentScene();
  return scene ? scene->decodeFilePath(path) : path;
}

void loadCleanupParams(CleanupParameters *params, TXshSimpleLevel *sl) {
  params->assign(CleanupSettingsModel::getCurrentParameters(), true);
  CleanupSettingsModel::loadSettings(params, CleanupSettingsModel::getClnPath(sl));
}

bool removeFileOrLevel(const TFilePath &path) {
  return !TSystem::doesExistFileOrLevel(path) || TSystem::removeFileOrLevel(path);
}

QString decorate(const TFilePath &path) {
  return QObject::tr("Couldn't remove file \"%1\"").arg(path.getQString());
}

void invalidateIcons(TXshSimpleLevel *sl) {
  for (const TFrameId &fid : sl->getFids()) IconGenerator::instance()->invalidate(sl, fid, false);
}

class CleanupCommand final : public MenuItemHandler {
public:
  CleanupCommand() : MenuItemHandler("MI_Cleanup") {}
  void execute() override {
    static CleanupPopup *popup = new CleanupPopup;
    popup->execute();
  }
} cleanupCommand;

}  // namespace

CleanupPopup::CleanupLevel::CleanupLevel(TXshSimpleLevel *sl, const CleanupParameters &params)
    : m_sl(sl), m_outputPath(CleanupSettingsModel::getOutputPath(sl, &params)) {}

CleanupPopup::CleanupPopup()
    : Dialog(TApp::instance()->getMainWindow(), false, false, QString())
    , m_updater(new LevelUpdater)
    , m_params(new CleanupParameters) {
  setWindowTitle(tr("Cleanup"));
  setObjectName("CleanupPopup");

  m_progressLabel = new QLabel(tr("Cleanup in progress"), this);
  m_progressLabel->setObjectName("cleanupProgressLabel");
  m_progressBar = new QProgressBar(this);
  m_progressBar->setObjectName("cleanupProgressBar");
  m_cleanupQuestionLabel = new QLabel(tr("Do you want to cleanup this frame?"), this);
  m_imageViewer          = new ImageViewer(this, nullptr, false);
  m_imageViewer->hide();
  m_imageViewer->resize(406, 306);
  ImagePainter::VisualSettings visual = m_imageViewer->getVisual();
  visual.m_bg                         = FlipConsole::eWhiteBg;
  m_imageViewer->setVisual(visual);

  m_cleanupButton = new QPushButton(tr("Cleanup"), this);
  m_cleanupButton->setObjectName("cleanupButton");
  m_skipButton = new QPushButton(tr("Skip"), this);
  m_skipButton->setObjectName("skipButton");
  m_cleanupAllButton = new QPushButton(tr("Cleanup All"), this);
  m_cleanupAllButton->setObjectName("cleanupAllButton");
  QPushButton *cancelButton = new QPushButton(tr("Cancel"), this);
  cancelButton->setObjectName("cancelButton");

  m_imgViewBox = new QGroupBox(tr("View"), this);
  m_imgViewBox->setCheckable(true);
  m_imgViewBox->setChecked(false);
  QVBoxLayout *viewLayout = new QVBoxLayout(m_imgViewBox);
  viewLayout->setContentsMargins(5, 5, 5, 5);
  viewLayout->addWidget(m_imageViewer);

  QVBoxLayout *column = new QVBoxLayout;
  column->setContentsMargins(5, 5, 5, 5);
  column->setSpacing(5);
  column->addWidget(m_progressLabel);
  column->addWidget(m_progressBar);
  column->addWidget(m_cleanupQuestionLabel);
  column->addWidget(m_imgViewBox, 1);
  QHBoxLayout *buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(5);
  buttons->addWidget(m_cleanupButton);
  buttons->addWidget(m_skipButton);
  buttons->addWidget(m_cleanupAllButton);
  buttons->addWidget(cancelButton);
  column->addLayout(buttons);
  column->addStretch();
  m_topLayout->setContentsMargins(0, 0, 0, 0);
  m_topLayout->addLayout(column);

  connect(m_progressBar, &QProgressBar::valueChanged, this, &CleanupPopup::onValueChanged);
  connect(m_cleanupButton, &QPushButton::clicked, this, &CleanupPopup::onCleanupFrame);
  connect(m_skipButton, &QPushButton::clicked, this, &CleanupPopup::onSkipFrame);
  connect(m_cleanupAllButton, &QPushButton::clicked, this, &CleanupPopup::onCleanupAllFrame);
  connect(cancelButton, &QPushButton::clicked, this, &CleanupPopup::onCancelCleanup);
  connect(m_imgViewBox, &QGroupBox::toggled, this, &CleanupPopup::onImgViewBoxToggled);
  TSceneHandle *sceneHandle = TApp::instance()->getCurrentScene();
  connect(sceneHandle, &TSceneHandle::sceneSwitched, this, &CleanupPopup::onSceneSwitched);
  connect(sceneHandle, &TSceneHandle::castChanged, this, &CleanupPopup::onCastChanged);

  reset();
  resize(450, 400);
}

CleanupPopup::~CleanupPopup() {
  if (m_originalPalette) m_originalPalette->release();
}

// ---- the run list -------------------------------------------------------

void CleanupPopup::buildCleanupList() {
  m_cleanupLevels.clear();
  TXsheet *xsh = TApp::instance()->getCurrentXsheet()->getXsheet();
  if (!xsh) return;
  std::map<TXshSimpleLevel *, std::set<TFrameId>> framesOf;
  std::vector<TXshSimpleLevel *> order;
  auto visit = [&](int r, int c) {
    const TXshCell cell = xsh->getCell(r, c);
    TXshSimpleLevel *sl = cell.isEmpty() ? nullptr : cell.getSimpleLevel();
    if (!sl || !SceneCleanupper::supportsCleanup(sl)) return;
    if (!framesOf.count(sl)) order.push_back(sl);
    framesOf[sl].insert(cell.getFrameId());
  };
  TSelection *selection = TSelection::getCurrent();
  if (auto *cells = dynamic_cast<TCellSelection *>(selection)) {
    if (!cells->isEmpty()) {
      int r0, c0, r1, c1;
      cells->getSelectedCells(r0, c0, r1, c1);
      for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r) visit(r, c);
    }
  } else if (auto *columns = dynamic_cast<TColumnSelection *>(selection)) {
    if (!columns->isEmpty() && xsh->getFrameCount() >= 1)
      for (int c : columns->getIndices())
        for (int r = 0; r < xsh->getFrameCount(); ++r) visit(r, c);
  }
  for (TXshSimpleLevel *sl : order) {
    loadCleanupParams(m_params.get(), sl);
    CleanupLevel cl(sl, *m_params);
    cl.m_frames.assign(framesOf[sl].begin(), framesOf[sl].end());
    m_cleanupLevels.push_back(cl);
  }
}

bool CleanupPopup::analyzeCleanupList() {
  std::vector<TFilePath> toDelete;
  std::vector<TXshSimpleLevelP> toRevert;
  bool overwriteSourceAccepted = false, dialogPrepared = false;
  for (CleanupLevel &cl : m_cleanupLevels) {
    TXshSimpleLevel *sl = cl.m_sl.getPointer();
    loadCleanupParams(m_params.get(), sl);
    TFilePath out = decode(cl.m_outputPath);
    if (!TSystem::doesExistFileOrLevel(out)) {
      m_levelAlreadyExists[sl] = false;
      continue;
    }
    m_levelAlreadyExists[sl] = true;
    const TFilePath in       = decode(CleanupSettingsModel::getInputPath(sl));
    if (!overwriteSourceAccepted && in == out) {
      if (RkGui::MsgBox(tr("Selected drawings will overwrite the original files after the cleanup "
                           "process.\nDo you want to continue?"),
                        tr("Ok"), tr("Cancel")) != 1)
        return false;
      overwriteSourceAccepted = true;
    }
    if (!dialogPrepared) {
      if (!m_overwriteDialog)
        m_overwriteDialog = new OverwriteDialog(TApp::instance()->getMainWindow());
      else
        m_overwriteDialog->reset();
      dialogPrepared = true;
    }
    m_overwriteDialog->enableOptions(out == in);
    cl.m_resolution = Resolution(m_overwriteDialog->execute(&cl.m_outputPath));
    if (cl.m_resolution == ADD_SUFFIX) continue;
    if (cl.m_resolution == CANCEL || cl.m_resolution == NO_RESOLUTION) return false;
    if (cl.m_resolution == NOPAINT_ONLY) {
      out = SceneCleanupper::unpaintedPathOf(out);
      if (!TSystem::doesExistFileOrLevel(out)) {
        m_levelAlreadyExists[sl] = false;
        continue;
      }
    }
    if (cl.m_resolution == OVERWRITE || cl.m_resolution == WRITE_NEW ||
        cl.m_resolution == NOPAINT_ONLY) {
      std::vector<TFrameId> existing;
      TDimension size;
      if (!SceneCleanupper::readCleanedLevel(out, existing, size)) {
        RkGui::warning(
            tr("There were errors opening the existing level \"%1\".\n\nPlease choose to delete "
               "the existing level and create a new one\nwhen running the cleanup process.")
                .arg(QString::fromStdWString(out.getLevelNameW())));
        return false;
      }
      TDimension outSize;
      double dpix, dpiy;
      m_params->getOutputImageInfo(outSize, dpix, dpiy);
      if (outSize != size && out != in) {
        RkGui::warning(
            tr("The resulting resolution of level \"%1\"\ndoes not match with that of previously "
               "cleaned up level drawings.\n\nPlease set the right camera resolution and closest "
               "field, or choose to delete\nthe existing level and create a new one when running "
               "the cleanup process.")
                .arg(QString::fromStdWString(out.getLevelNameW())));
        return false;
      }
      if (cl.m_resolution == WRITE_NEW) {
        const std::set<TFrameId> held(existing.begin(), existing.end());
        cl.m_frames.erase(std::remove_if(cl.m_frames.begin(), cl.m_frames.end(),
                                         [&](const TFrameId &f) { return held.count(f) > 0; }),
                          cl.m_frames.end());
      }
    } else if (cl.m_resolution == REPLACE) {
      toDelete.push_back(out);
      toRevert.push_back(cl.m_sl);
      const TFilePath palette = SceneCleanupper::cleanedPaletteOf(out);
      const TFilePath unpainted = SceneCleanupper::unpaintedPathOf(out);
      if (TSystem::doesExistFileOrLevel(palette)) toDelete.push_back(palette);
      if (TSystem::doesExistFileOrLevel(unpainted)) {
        toDelete.push_back(unpainted);
        toDelete.push_back(SceneCleanupper::cleanedPaletteOf(unpainted));
      }
    }
  }

  if (!toDelete.empty()) {
    QString text = tr("Delete and Re-cleanup : The following files will be deleted.\n\n");
    for (const TFilePath &path : toDelete) text += "   " + path.getQString() + "\n";
    text += tr("\nAre you sure ?");
    if (RkGui::MsgBox(text, tr("Delete"), tr("Cancel")) != 1) return false;
    for (const TFilePath &path : toDelete) removeFileOrLevel(path);
    for (const TXshSimpleLevelP &sl : toRevert) {
      if (sl->getScannedPath().isEmpty()) continue;
      const TFilePath scanned = sl->getScannedPath();
      sl->setScannedPath(TFilePath());
      sl->setPath(scanned);
      sl->clearFrames();
      sl->setType(OVL_XSHLEVEL);
      if (TApp::instance()->getCurrentLevel()->getLevel() == sl.getPointer())
        TApp::instance()->getPaletteController()->getCurrentLevelPalette()->setPalette(nullptr,
                                                                                      -1);
      sl->setPalette(nullptr);
      try {
        sl->load();
      } catch (const TException &) {
      }
      invalidateIcons(sl.getPointer());
      IconGenerator::instance()->invalidateSceneIcon();
    }
  }
  m_cleanupLevels.erase(std::remove_if(m_cleanupLevels.begin(), m_cleanupLevels.end(),
                                       [](const CleanupLevel &cl) { return cl.empty(); }),
                        m_cleanupLevels.end());
  return true;
}

bool CleanupPopup::isValidPosition(const std::pair<int, int> &pos) const {
  return pos.first >= 0 && pos.first < int(m_cleanupLevels.size()) && pos.second >= 0 &&
         pos.second < int(m_cleanupLevels[size_t(pos.first)].m_frames.size());
}

// ---- frames -------------------------------------------------------------

TImageP CleanupPopup::currentImage() const {
  if (!isValidPosition(m_idx)) return TImageP();
  const CleanupLevel &cl = m_cleanupLevels[size_t(m_idx.first)];
  TXshSimpleLevel *sl    = cl.m_sl.getPointer();
  const TFrameId fid     = cl.m_frames[size_t(m_idx.second)];
  if (m_heldScan.m_image && m_heldScan.m_sl == sl && m_heldScan.m_fid == fid)
    return m_heldScan.m_image;
  m_heldScan = {sl, fid, SceneCleanupper::scanOf(sl, fid, currentScene(), &m_scanReader)};
  return m_heldScan.m_image;
}

QString CleanupPopup::setupLevel() {
  CleanupLevel &cl    = m_cleanupLevels[size_t(m_idx.first)];
  TXshSimpleLevel *sl = cl.m_sl.getPointer();
  m_keepOriginalPalette =
      (cl.m_resolution == REPLACE || cl.m_resolution == NOPAINT_ONLY) ? false
                                                                       : m_levelAlreadyExists[sl];
  loadCleanupParams(m_params.get(), sl);
  TCleanupper::instance()->setParameters(m_params.get());
  TFilePath out = decode(cl.m_outputPath);
  if (!TSystem::touchParentDir(out))
    return tr("Couldn't create directory \"%1\"").arg(out.getParentDir().getQString());
  if (cl.m_resolution == REPLACE) {
    const QString error = resetLevel();
    if (!error.isEmpty()) return error;
  }
  if (cl.m_resolution == NOPAINT_ONLY) {
    m_originalLevelPath     = cl.m_outputPath;
    const TFilePath noPaint = SceneCleanupper::unpaintedPathOf(out).getParentDir();
    if (!SceneCleanupper::makeCleanupFolder(noPaint))
      return tr("Couldn't create directory \"%1\"").arg(noPaint.getQString());
    cl.m_outputPath = SceneCleanupper::unpaintedPathOf(cl.m_outputPath);
    out             = decode(cl.m_outputPath);
  }
  if (sl->getProperties()->getSubsampling() != 1) {
    sl->getProperties()->setSubsampling(1);
    sl->invalidateFrames();
  }
  TApp *app = TApp::instance();
  if (m_params->m_lineProcessingMode != CleanupParameters::lpNone) {
    if (m_originalPalette) m_originalPalette->release();
    m_originalPalette = nullptr;
    if (m_keepOriginalPalette) {
      if ((sl->getType() == KVX_XSHLEVEL || sl->getType() == KVH_XSHLEVEL) && sl->getPalette())
        m_originalPalette = sl->getPalette()->clone();
      else if (TSystem::doesExistFileOrLevel(SceneCleanupper::cleanedPaletteOf(out))) {
        TPaletteP read;
        try {
          read = KravoRasterFormats::loadPalette(SceneCleanupper::cleanedPaletteOf(out));
        } catch (const TException &) {
          return tr("CleanupDefaultPalette file: This is not palette file");
        }
        if (read) m_originalPalette = read->clone();
      }
      if (m_originalPalette) m_originalPalette->addRef();
    }
    if (sl->getType() == KVX_XSHLEVEL) {
      if (sl->getPath() != cl.m_outputPath) sl->setPath(cl.m_outputPath);
    } else {
      // The scans stay with the frames not cleaned yet; the scanned path finds them again.
      if (sl->getScannedPath().isEmpty()) sl->setScannedPath(sl->getPath());
      sl->setType(KVX_XSHLEVEL);
      sl->setPath(cl.m_outputPath);
      for (const TFrameId &fid : sl->getFids())
        sl->setFrameStatus(fid, sl->getFrameStatus(fid) | TXshSimpleLevel::Scanned);
    }
    TPalette *palette = TCleanupper::instance()->createKravoPaletteFromCleanupPalette();
    sl->setPalette(palette);
    if (app->getCurrentLevel()->getLevel() == sl)
      app->getPaletteController()->getCurrentLevelPalette()->setPalette(palette, -1);
    app->getCurrentXsheet()->notifyXsheetChanged();
  } else if (!m_params->getPath(currentScene()).isEmpty()) {
    if (sl->getType() == KVX_XSHLEVEL) {
      sl->clearFrames();
      sl->setType(OVL_XSHLEVEL);
    } else if (sl->getScannedPath().isEmpty())
      sl->setScannedPath(sl->getPath());
    sl->setPath(cl.m_outputPath);
  }
  try {
    m_updater->open(sl);
  } catch (const TException &) {
    return tr("Couldn't open \"%1\" for write").arg(cl.m_outputPath.getQString());
  }
  if (m_updater->hasLevelWriter()) m_updater->setOverwritePaletteFlag(!m_keepOriginalPalette);
  return QString();
}

QString CleanupPopup::resetLevel() {
  CleanupLevel &cl    = m_cleanupLevels[size_t(m_idx.first)];
  TXshSimpleLevel *sl = cl.m_sl.getPointer();
  const TFilePath out = decode(cl.m_outputPath);
  const TFilePath in  = decode(CleanupSettingsModel::getInputPath(sl));
  if (in == out) return QString();
  if (!removeFileOrLevel(out)) return decorate(out);
  if (m_params->m_lineProcessingMode != CleanupParameters::lpNone) {
    const TFilePath unpainted = SceneCleanupper::unpaintedPathOf(out);
    for (const TFilePath &path : {SceneCleanupper::cleanedPaletteOf(out), unpainted,
                                  SceneCleanupper::cleanedPaletteOf(unpainted)})
      if (!removeFileOrLevel(path)) return decorate(path);
  }
  sl->setPath(sl->getPath());
  return QString();
}

void CleanupPopup::fillQueue() {
  const CleanupLevel &cl = m_cleanupLevels[size_t(m_idx.first)];
  const int window = m_cleaningAll ? m_queue.pool()->maxThreadCount() + 1 : 1;
  int next         = m_idx.second + m_queue.size();
  while (m_queue.size() < window && next < int(cl.m_frames.size())) {
    const TFrameId fid = cl.m_frames[size_t(next++)];
    m_queue.enqueue(fid, scanLoader(cl.m_sl.getPointer(), fid));
  }
}

std::function<TRasterImageP()> CleanupPopup::scanLoader(TXshSimpleLevel *sl,
                                                        const TFrameId &fid) const {
  // A level whose scans are all in their file, unchanged, is read on the
  // pool with a reader of its own: this thread decodes nothing. Scans held
  // only in memory are taken as SceneCleanupper::scanOf finds them.
  if (TRasterImageP held = m_heldScan.m_image)
    if (m_heldScan.m_sl == sl && m_heldScan.m_fid == fid) {
      m_heldScan = HeldScan();
      return [held]() { return held; };
    }
  auto it = m_scanFiles.find(sl);
  if (it != m_scanFiles.end()) {
    const TFilePath file = it->second;
    return [file, fid]() { return CleanupFrameQueue::readScan(file, fid); };
  }
  const TRasterImageP scan = SceneCleanupper::scanOf(sl, fid, currentScene(), &m_scanReader);
  return [scan]() { return scan; };
}

bool CleanupPopup::takeResult(CleanedFrame &result) {
  const CleanupLevel &cl = m_cleanupLevels[size_t(m_idx.first)];
  const TFrameId fid     = cl.m_frames[size_t(m_idx.second)];
  if (m_queueLevel != m_idx.first || (!m_queue.isEmpty() && m_queue.frontFid() != fid)) {
    // Each frame comes with what the level's file is written from, made on
    // the pool: a wbn level's frame encoded for it, any other a copy. The
    // file is written from that while the level is the user's.
    const TFilePath file = m_updater->path();
    const bool wbn = m_params->m_lineProcessingMode != CleanupParameters::lpNone &&
                     m_updater->opened() && toLower(file.getUndottedType()) == "wbn";
    m_queue.start(*m_params, m_sourceDpi, true, wbn ? file : TFilePath());
    m_queueLevel = m_idx.first;
  }
  fillQueue();
  QFuture<CleanedFrame> future = m_queue.front();
  m_queue.pop();
  const int run = m_runId;
  if (!future.isFinished()) {
    // Waits without freezing: Cancel and timers run meanwhile.
    QEventLoop loop;
    QFutureWatcher<CleanedFrame> watcher;
    connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    connect(this, &CleanupPopup::runEnded, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished()) loop.exec();
  }
  if (run != m_runId) return false;
  result = future.result();
  return true;
}

void CleanupPopup::cleanupFrame() {
  const int run = m_runId;
  if (!isValidPosition(m_idx)) return;
  if (m_firstLevelFrame) {
    // The level's first scan gives the resolution of scans that carry none;
    // the pool cleans that scan as read here, and reads the others itself.
    TRasterImageP image = currentImage();
    if (!image) return;
    double dx = 0, dy = 0;
    image->getDpi(dx, dy);
    TXshSimpleLevel *sl = m_cleanupLevels[size_t(m_idx.first)].m_sl.getPointer();
    m_sourceDpi = dx == 0 && dy == 0 ? sl->getProperties()->getDpi() : TPointD(dx, dy);
    TCleanupper::instance()->setSourceDpi(m_sourceDpi);
    // Frames cleaned ahead for an earlier set-up would carry another resolution.
    m_queueLevel = -1;
  }
  CleanedFrame result;
  if (!takeResult(result) || run != m_runId || !result.m_image) return;

  CleanupLevel &cl          = m_cleanupLevels[size_t(m_idx.first)];
  TXshSimpleLevel *sl       = cl.m_sl.getPointer();
  const TFrameId fid        = cl.m_frames[size_t(m_idx.second)];
  CleanupParameters *params = m_params.get();
  TApp *app                 = TApp::instance();
  const bool lineProcessing = params->m_lineProcessingMode != CleanupParameters::lpNone;
  QStringList warnings;
  SceneCleanupper::storeCleanedFrame(sl, fid, result, lineProcessing, m_firstLevelFrame,
                                     *m_updater, warnings);
  IconGenerator::instance()->invalidate(sl, fid, false);
  for (const QString &warning : warnings) RkGui::warning(warning);
  if (lineProcessing && params->m_autocenterType == CleanupParameters::AUTOCENTER_FDG &&
      !result.m_autocentered) {
    RkGui::warning(tr("The autocentering failed on the current drawing."));
    if (run != m_runId) return;
  }
  m_firstLevelFrame = false;
  m_cleanuppedLevelFrames.push_back(fid);
  app->getCurrentLevel()->notifyLevelChange();
  app->getCurrentXsheet()->notifyXsheetChanged();
}

void CleanupPopup::advanceFrame() {
  std::pair<int, int> next(m_idx.first, m_idx.second + 1);
  if (!isValidPosition(next)) {
    if (!m_cleanuppedLevelFrames.empty()) {
      const int run       = m_runId;
      const QString error = closeLevel();
      if (!error.isEmpty()) {
        failRun(error);
        return;
      }
      // Cancelled while the level was written.
      if (run != m_runId) return;
    }
    next = std::make_pair(m_idx.first + 1, 0);
  }
  m_idx = next;
  if (m_imgViewBox->isChecked())
    if (TImageP image = currentImage()) showImage(image, false);
  updateTitleString();
  m_progressBar->setValue(++m_completion.first);
}

QString CleanupPopup::closeLevel() {
  if (m_cleanuppedLevelFrames.empty() || !isValidPosition(std::make_pair(m_idx.first, 0))) {
    try {
      m_updater->close();
    } catch (const TException &) {
      // Nothing was cleaned into it.
    }
    return QString();
  }
  CleanupLevel &cl    = m_cleanupLevels[size_t(m_idx.first)];
  TXshSimpleLevel *sl = cl.m_sl.getPointer();
  TApp *app           = TApp::instance();
  const std::vector<TFrameId> frames = m_cleanuppedLevelFrames;
  m_cleanuppedLevelFrames.clear();
  m_firstLevelFrame = true;
  m_queue.cancel();
  m_queueLevel = -1;

  if (cl.m_resolution == NOPAINT_ONLY && !m_originalLevelPath.isEmpty()) {
    sl->setPath(m_originalLevelPath);
    sl->invalidateFrames();
    invalidateIcons(sl);
    m_originalLevelPath = TFilePath();
  }
  const bool keptPalette = m_keepOriginalPalette && m_originalPalette;
  if (keptPalette) {
    sl->setPalette(m_originalPalette);
    if (app->getCurrentLevel()->getLevel() == sl)
      app->getPaletteController()->getCurrentLevelPalette()->setPalette(m_originalPalette, -1);
    m_originalPalette->release();
    m_originalPalette = nullptr;
    sl->invalidateFrames();
    invalidateIcons(sl);
    app->getPaletteController()->getCurrentLevelPalette()->notifyPaletteSwitched();
  }
  const TFilePath written = m_updater->path();
  const TFilePath out     = decode(cl.m_outputPath);
  // The files are written from what the run left, not from the level: it is
  // the user's again while they are written. The unpainted copy takes its
  // frames from the cleaned level's file once written.
  std::function<QString()> unpaintedCopy;
  if (sl->getType() == KVX_XSHLEVEL &&
      Preferences::instance()->getBoolValue(saveUnpaintedInCleanup) &&
      cl.m_resolution != NOPAINT_ONLY &&
      !QString::fromStdWString(cl.m_outputPath.getLevelNameW()).contains("_np."))
    unpaintedCopy = SceneCleanupper::unpaintedCopyJob(out, sl, frames, keptPalette, true);
  // What failed: the cleaned level (the run's failure), or only its
  // unpainted copy (a warning: the cleaned level is written).
  std::pair<QString, QString> failed;
  {
    // The files are written on the pool, the dialog answering meanwhile; a
    // Cancel then ends the run once they are whole.
    const std::function<void()> write = m_updater->detach();
    QFuture<std::pair<QString, QString>> future = QtConcurrent::run(
        m_queue.pool(), [write, unpaintedCopy, out]() -> std::pair<QString, QString> {
          try {
            write();
          } catch (const TException &e) {
            return {QString::fromStdWString(e.getMessage()), QString()};
          }
          if (unpaintedCopy && TSystem::doesExistFileOrLevel(out)) return {QString(), unpaintedCopy()};
          return {};
        });
    if (!future.isFinished()) {
      QEventLoop loop;
      QFutureWatcher<std::pair<QString, QString>> watcher;
      connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
      watcher.setFuture(future);
      if (!future.isFinished()) loop.exec();
    }
    failed = future.result();
  }
  if (!failed.first.isEmpty())
    return tr("The cleaned level \"%1\" could not be written: %2")
        .arg(written.getQString(), failed.first);
  if (!failed.second.isEmpty()) RkGui::warning(failed.second);
  return QString();
}

void CleanupPopup::failRun(const QString &error) {
  const int run = m_runId;
  RkGui::error(error);
  if (run == m_runId) close();
}

// ---- the dialog ---------------------------------------------------------

void CleanupPopup::execute() {
  buildCleanupList();
  if (!analyzeCleanupList()) {
    reset();
    return;
  }
  int count = 0;
  for (const CleanupLevel &cl : m_cleanupLevels) count += int(cl.m_frames.size());
  m_completion = std::make_pair(0, count);
  if (count == 0) {
    RkGui::info(tr("It is not possible to cleanup: the cleanup list is empty."));
    reset();
    return;
  }
  // Scans saved and not changed since are read from their files on the pool.
  m_scanFiles.clear();
  for (const CleanupLevel &cl : m_cleanupLevels) {
    TXshSimpleLevel *sl  = cl.m_sl.getPointer();
    const TFilePath scans = decode(CleanupSettingsModel::getInputPath(sl));
    if (!sl->getDirtyFlag() && !scans.isEmpty() && TSystem::doesExistFileOrLevel(scans))
      m_scanFiles[sl] = scans;
  }
  // Cleaned frames go into the drawings, which a preview would stand in for.
  switchOffCleanupPreviews();
  m_idx = std::make_pair(0, 0);
  m_progressLabel->setText(currentString());
  m_progressBar->setRange(0, count);
  m_progressBar->setValue(0);
  updateTitleString();
  if (TImageP image = currentImage()) showImage(image, true);
  enableButtons(true);
  m_cleanupQuestionLabel->show();
  show();
}

void CleanupPopup::showImage(const TImageP &image, bool fit) {
  m_imageViewer->setImage(image, TImageP());
  if (!fit) return;
  const TRectD box = image->getBBox();
  const int lx = box.isEmpty() ? 0 : int(box.getLx()), ly = box.isEmpty() ? 0 : int(box.getLy());
  const int W = m_imageViewer->width(), H = m_imageViewer->height();
  double factor;
  if (std::abs(W - lx) > std::abs(H - ly))
    factor = std::max(W, lx) > 0 ? double(std::min(W, lx)) / std::max(W, lx) : 1.0;
  else
    factor = std::max(H, ly) > 0 ? double(std::min(H, ly)) / std::max(H, ly) : 1.0;
  m_imageViewer->setViewAff(TScale(factor));
}

void CleanupPopup::reset() {
  if (m_resetting) return;
  m_resetting = true;
  ++m_runId;
  emit runEnded();
  const QString error = closeLevel();
  m_queue.cancel();
  m_queueLevel = -1;
  m_cleanupLevels.clear();
  m_scanFiles.clear();
  m_scanReader = TLevelReaderP();
  m_heldScan   = HeldScan();
  m_idx = m_completion = std::make_pair(-1, -1);
  m_cleaningAll        = false;
  m_imageViewer->setImage(TImageP(), TImageP());
  TCleanupper::instance()->setParameters(CleanupSettingsModel::getCurrentParameters());
  m_cleanupQuestionLabel->show();
  m_levelAlreadyExists.clear();
  if (MainWindow *window = qobject_cast<MainWindow *>(TApp::instance()->getMainWindow()))
    window->changeWindowTitle();
  m_resetting = false;
  if (!error.isEmpty()) RkGui::error(error);
}

QString CleanupPopup::currentString() const {
  if (!isValidPosition(m_idx)) return QString();
  const CleanupLevel &cl = m_cleanupLevels[size_t(m_idx.first)];
  TFilePath path         = cl.m_sl->getScannedPath();
  if (path.isEmpty()) path = cl.m_sl->getPath();
  const TFilePath image = TFilePath(path.getLevelNameW())
                              .withFrame(cl.m_frames[size_t(m_idx.second)],
                                         TFrameId::USE_CURRENT_FORMAT);
  return tr("Cleanup in progress: ") + image.getQString() + " " +
         QString::number(m_completion.first) + "/" + QString::number(m_completion.second);
}

void CleanupPopup::updateTitleString() {
  MainWindow *window = qobject_cast<MainWindow *>(TApp::instance()->getMainWindow());
  if (!window) return;
  QString title = QString::number(m_completion.first) + "/" +
                  QString::number(m_completion.second) + tr(" : Cleanup in progress");
  window->changeWindowTitle(title);
}

void CleanupPopup::closeEvent(QCloseEvent *event) {
  reset();
  Dialog::closeEvent(event);
}

void CleanupPopup::enableButtons(bool on) {
  m_cleanupAllButton->setEnabled(on);
  m_cleanupButton->setEnabled(on);
  m_skipButton->setEnabled(on);
}

void CleanupPopup::onCleanupFrame() {
  const int run = m_runId;
  if (!isValidPosition(m_idx)) return;
  enableButtons(false);
  if (m_cleanuppedLevelFrames.empty()) {
    const QString error = setupLevel();
    if (!error.isEmpty()) {
      RkGui::error(error);
      return;
    }
  }
  cleanupFrame();
  if (run != m_runId) return;
  advanceFrame();
  if (run == m_runId) enableButtons(true);
}

void CleanupPopup::onSkipFrame() {
  if (isValidPosition(m_idx)) advanceFrame();
}

void CleanupPopup::onCleanupAllFrame() {
  const int run = m_runId;
  m_cleanupQuestionLabel->hide();
  enableButtons(false);
  m_cleaningAll = true;
  while (run == m_runId && isValidPosition(m_idx)) {
    if (m_cleanuppedLevelFrames.empty()) {
      const QString error = setupLevel();
      if (!error.isEmpty()) {
        m_cleaningAll = false;
        RkGui::error(error);
        return;
      }
    }
    cleanupFrame();
    if (run != m_runId) return;
    advanceFrame();
    if (run != m_runId) return;
    QCoreApplication::processEvents();
  }
  if (run != m_runId) return;
  m_cleaningAll = false;
  enableButtons(true);
  close();
}

void CleanupPopup::onCancelCleanup() { close(); }

void CleanupPopup::onImgViewBoxToggled(bool on) { m_imageViewer->setVisible(on); }

void CleanupPopup::onValueChanged(int value) {
  if (value == m_progressBar->maximum())
    close();
  else
    m_progressLabel->setText(currentString());
}

void CleanupPopup::onSceneSwitched() {
  // The levels of the run belong to the scene that left.
  if (m_idx.first >= 0) close();
}

bool CleanupPopup::levelsStillInScene() const {
  KravoScene *scene = currentScene();
  for (const CleanupLevel &cl : m_cleanupLevels)
    if (!scene || !scene->getLevelSet()->hasLevel(cl.m_sl.getPointer())) return false;
  return true;
}

void CleanupPopup::onCastChanged() {
  if (m_idx.first >= 0 && !levelsStillInScene()) close();
}

// ---- the overwrite question ---------------------------------------------

CleanupPopup::OverwriteDialog::OverwriteDialog(QWidget *parent)
    : ValidatedChoiceDialog(parent, NO_OPTIONS) {
  setWindowTitle(tr("Warning!"));
  setObjectName("CleanupOverwriteDialog");
  connect(buttonGroup(), &QButtonGroup::idClicked, this, &OverwriteDialog::onButtonClicked);
  auto radio = [this](const QString &text, int id, const char *name) {
    QRadioButton *button = new QRadioButton(text, this);
    button->setObjectName(name);
    button->setFixedHeight(20);
    buttonGroup()->addButton(button, id);
    return button;
  };
  radio(tr("Cleanup all selected drawings overwriting those previously cleaned up.*"), OVERWRITE,
        "overwrite")
      ->setChecked(true);
  addWidget(buttonGroup()->button(OVERWRITE), false);
  addWidget(radio(tr("Cleanup only non-cleaned up drawings and keep those previously cleaned up.*"),
                  WRITE_NEW, "writeNew"),
            false);
  addWidget(radio(tr("Delete existing level and create a new level with selected drawings only."),
                  REPLACE, "replace"),
            false);
  m_suffix = new RkGui::LineEdit(this);
  m_suffix->setObjectName("suffix");
  m_suffix->setEnabled(false);
  QHBoxLayout *suffixRow = new QHBoxLayout;
  suffixRow->setContentsMargins(0, 0, 0, 0);
  suffixRow->addWidget(radio(tr("Rename the new level adding the suffix "), ADD_SUFFIX, "addSuffix"));
  suffixRow->addWidget(m_suffix);
  addLayout(suffixRow, false);
  addWidget(radio(tr("This is Re-Cleanup. Overwrite only to the no-paint files."), NOPAINT_ONLY,
                  "noPaintOnly"),
            false);
  QLabel *note = new QLabel(tr("* Palette will not be changed."), this);
  note->setStyleSheet("font-size: 10px; font: italic;");
  addWidget(note, false);
  endVLayout();
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void CleanupPopup::OverwriteDialog::onButtonClicked(int id) {
  m_suffix->setEnabled(id == ADD_SUFFIX);
}

void CleanupPopup::OverwriteDialog::enableOptions(bool writingOnSource) {
  if (writingOnSource && buttonGroup()->button(REPLACE)->isChecked())
    buttonGroup()->button(OVERWRITE)->setChecked(true);
  buttonGroup()->button(REPLACE)->setEnabled(!writingOnSource);
}

void CleanupPopup::OverwriteDialog::reset() {
  ValidatedChoiceDialog::reset();
  m_suffixText.clear();
}

void CleanupPopup::OverwriteDialog::initializeUserInteraction(const void *obj) {
  const TFilePath &path = *static_cast<const TFilePath *>(obj);
  for (int n = 1;; ++n) {
    const QString suffix = "_" + QString::number(n);
    if (!TSystem::doesExistFileOrLevel(
            decode(path.withName(path.getWideName() + suffix.toStdWString())))) {
      m_suffix->setText(suffix);
      return;
    }
  }
}

QString CleanupPopup::OverwriteDialog::acceptResolution(void *obj, int resolution,
                                                        bool applyToAll) {
  TFilePath &path = *static_cast<TFilePath *>(obj);
  if (resolution == NO_RESOLUTION)
    return tr("File \"%1\" already exists.\nWhat do you want to do?").arg(path.getQString());
  if (resolution != ADD_SUFFIX) return QString();
  if (applyToAll) m_suffixText = m_suffix->text();
  // A typed suffix stays a suffix: no folder parts.
  const QString suffix = m_suffix->text();
  if (suffix.contains('/') || suffix.contains('\\') || suffix.contains(".."))
    return tr("File \"%1\" already exists.\nWhat do you want to do?").arg(path.getQString());
  const TFilePath suffixed = path.withName(path.getWideName() + suffix.toStdWString());
  if (TSystem::doesExistFileOrLevel(decode(suffixed)))
    return tr("File \"%1\" already exists.\nWhat do you want to do?").arg(suffixed.getQString());
  path = suffixed;
  return QString();
}
