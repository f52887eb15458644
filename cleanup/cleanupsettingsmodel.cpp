#include "cleanupsettingsmodel.h"

#include "filebrowserpopup.h"
#include "tapp.h"

#include "dialogs.h"
#include "tselectionhandle.h"

#include "kravoscene.h"
#include "palettecontroller.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tpalettehandle.h"
#include "tproject.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "txshcell.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshsimplelevel.h"

#include "scenecleanupper.h"
#include "tcleanupper.h"

#include "texception.h"
#include "tstream.h"
#include "tfilestatus.h"
#include "tsystem.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace {

QString toQString(const std::wstring &s) { return QString::fromStdWString(s); }

// A file dialog that shows only cleanup settings files.
class IOSettingsPopup : public FileBrowserPopup {
public:
  explicit IOSettingsPopup(const QString &title) : FileBrowserPopup(title, STANDARD) {
    setModal(true);
    addFilterType("cln");
  }

  void setPath(const TFilePath &levelPath) {
    TFilePath folder;
    if (!levelPath.isEmpty())
      folder = levelPath.getParentDir();
    else {
      std::shared_ptr<TProject> project = TProjectManager::instance()->getCurrentProject();
      if (project && project->isLoaded())
        folder = project->decode(project->getFolder(TProject::Inputs, false));
    }
    setFolder(folder);
    setFilename(levelPath.isEmpty() ? TFilePath() : levelPath.withoutParentDir());
  }

protected:
  // The first path chosen; empty when none was.
  TFilePath chosenPath() const {
    return m_selectedPaths.empty() ? TFilePath() : *m_selectedPaths.begin();
  }
};

class SaveSettingsPopup final : public IOSettingsPopup {
public:
  SaveSettingsPopup() : IOSettingsPopup(QObject::tr("Save Cleanup Settings")) {
    setOkText(QObject::tr("Save"));
  }

  bool execute() override {
    TFilePath path = chosenPath();
    if (path.isEmpty()) return false;
    path = path.withNoFrame().withType("cln");
    if (TSystem::doesExistFileOrLevel(path)) {
      const QString question =
          QObject::tr("The cleanup settings file for the %1 level already exists.\n Do you want "
                      "to overwrite it?")
              .arg(path.withoutParentDir().getQString());
      if (RkGui::MsgBox(question, QObject::tr("Overwrite"), QObject::tr("Don't Overwrite")) != 1)
        return false;
    }
    // A failed write keeps the dialog open for another place.
    return CleanupSettingsModel::instance()->saveSettings(path);
  }
};

class LoadSettingsPopup final : public IOSettingsPopup {
public:
  LoadSettingsPopup() : IOSettingsPopup(QObject::tr("Load Cleanup Settings")) {
    setOkText(QObject::tr("Load"));
  }

  bool execute() override {
    const TFilePath path = chosenPath();
    if (path.isEmpty()) return false;
    if (!TSystem::doesExistFileOrLevel(path)) {
      RkGui::error(QObject::tr("%1 does not exist.").arg(path.getQString()));
      return false;
    }
    CleanupSettingsModel::instance()->loadSettings(path, true);
    return true;
  }
};

bool sameCamera(const TCamera &a, const TCamera &b) {
  return a.getRes() == b.getRes() && a.getSize() == b.getSize();
}

int changeLevel(const CleanupParameters &a, const CleanupParameters &b) {
  if (a.m_lineProcessingMode != b.m_lineProcessingMode ||
      a.m_autocenterType != b.m_autocenterType || a.m_autoAdjustMode != b.m_autoAdjustMode ||
      !sameCamera(a.m_camera, b.m_camera) || a.m_rotate != b.m_rotate ||
      a.m_flipx != b.m_flipx || a.m_flipy != b.m_flipy || a.m_offx != b.m_offx ||
      a.m_offy != b.m_offy || a.m_sharpness != b.m_sharpness ||
      a.m_closestField != b.m_closestField)
    return CleanupSettingsModel::FULLPROCESS;
  if (a.m_autocenterType != CleanupParameters::AUTOCENTER_NONE) {
    const FDG_INFO &f = a.m_fdgInfo, &g = b.m_fdgInfo;
    if (f.ctr_type != g.ctr_type || f.ctr_x != g.ctr_x || f.ctr_y != g.ctr_y ||
        f.ctr_angle != g.ctr_angle || f.ctr_skew != g.ctr_skew ||
        f.dist_ctr_to_ctr_hole != g.dist_ctr_to_ctr_hole ||
        f.dist_ctr_hole_to_edge != g.dist_ctr_hole_to_edge || a.m_pegSide != b.m_pegSide)
      return CleanupSettingsModel::FULLPROCESS;
  }
  if (a.m_transparencyCheckEnabled != b.m_transparencyCheckEnabled ||
      a.m_noAntialias != b.m_noAntialias || a.m_postAntialias != b.m_postAntialias ||
      a.m_despeckling != b.m_despeckling || a.m_aaValue != b.m_aaValue)
    return CleanupSettingsModel::POSTPROCESS;
  if (a.m_path != b.m_path) return CleanupSettingsModel::INTERFACE;
  return CleanupSettingsModel::NONE;
}

}  // namespace

CleanupSettingsModel *CleanupSettingsModel::instance() {
  static CleanupSettingsModel model;
  return &model;
}

CleanupSettingsModel::CleanupSettingsModel() {
  if (CleanupParameters *params = getCurrentParameters()) m_backupParams.assign(params, false);
  connect(TApp::instance()->getCurrentScene(), &TSceneHandle::sceneSwitched, this,
          &CleanupSettingsModel::onSceneSwitched, Qt::DirectConnection);
  onSceneSwitched();
}

CleanupSettingsModel::~CleanupSettingsModel() = default;

CleanupParameters *CleanupSettingsModel::getCurrentParameters() {
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  return scene ? scene->getProperties()->getCleanupParameters() : nullptr;
}

void CleanupSettingsModel::getCleanupFrame(TXshSimpleLevel *&sl, TFrameId &fid) {
  TApp *app     = TApp::instance();
  TXsheet *xsh  = app->getCurrentXsheet()->getXsheet();
  sl            = nullptr;
  fid           = TFrameId();
  if (!xsh) return;
  const TXshCell cell =
      xsh->getCell(app->getCurrentFrame()->getFrame(), app->getCurrentColumn()->getColumnIndex());
  if (cell.isEmpty()) return;
  sl  = cell.getSimpleLevel();
  fid = cell.getFrameId();
}

void CleanupSettingsModel::attach(int objectFlag, bool doPreview) {
  bool rebuild = false;
  if (objectFlag & LISTENER) {
    if (m_listenersCount++ <= 0) connectSignals();
  }
  if (objectFlag & PREVIEWER) rebuild |= m_previewersCount++ <= 0;
  if (objectFlag & CAMERATEST) rebuild |= m_cameraTestsCount++ <= 0;
  if (doPreview && rebuild) rebuildPreview();
}

void CleanupSettingsModel::detach(int objectFlag) {
  if ((objectFlag & LISTENER) && --m_listenersCount <= 0) disconnectSignals();
  if ((objectFlag & PREVIEWER) && --m_previewersCount <= 0) {
    m_previewTransformed = TRasterImageP();
    m_transform          = TAffine();
  }
  if ((objectFlag & CAMERATEST) && --m_cameraTestsCount <= 0)
    m_cameraTestTransformed = TRasterImageP();
}

void CleanupSettingsModel::connectSignals() {
  TApp *app = TApp::instance();
  connect(app->getCurrentFrame(), &TFrameHandle::frameSwitched, this,
          &CleanupSettingsModel::onCellChanged, Qt::QueuedConnection);
  connect(app->getCurrentColumn(), &TColumnHandle::columnIndexSwitched, this,
          &CleanupSettingsModel::onCellChanged, Qt::QueuedConnection);
  TPaletteHandle *cleanupPalette = app->getPaletteController()->getCurrentCleanupPalette();
  connect(cleanupPalette, &TPaletteHandle::colorStyleChanged, this,
          &CleanupSettingsModel::onPaletteChanged, Qt::QueuedConnection);
  connect(cleanupPalette, &TPaletteHandle::paletteChanged, this,
          &CleanupSettingsModel::onPaletteChanged, Qt::QueuedConnection);
  QMetaObject::invokeMethod(this, "onCellChanged", Qt::QueuedConnection);
}

void CleanupSettingsModel::disconnectSignals() {
  TApp *app = TApp::instance();
  app->getCurrentFrame()->disconnect(this);
  app->getCurrentColumn()->disconnect(this);
  app->getPaletteController()->getCurrentCleanupPalette()->disconnect(this);
}

void CleanupSettingsModel::getPreviewData(TRasterImageP &source, TRasterImageP &preview,
                                          TAffine &transform) const {
  source    = m_original;
  preview   = m_previewTransformed;
  transform = m_transform;
}

void CleanupSettingsModel::getCameraTestData(TRasterImageP &source,
                                             TRasterImageP &cameraTest) const {
  source     = m_original;
  cameraTest = m_cameraTestTransformed;
}

void CleanupSettingsModel::setCommitMask(CommitMask allowedProcessing) {
  m_allowedActions = allowedProcessing;
  commitChanges();
}

void CleanupSettingsModel::commitChanges() {
  CleanupParameters *params = getCurrentParameters();
  if (!params) return;
  commitChanges(changeLevel(*params, m_backupParams));
}

void CleanupSettingsModel::commitChanges(int action) {
  CleanupParameters *params = getCurrentParameters();
  if (!params) return;
  if (action > NONE) {
    m_backupParams.assign(params, false);
    params->m_dirtyFlag = true;
    if (m_clnPath.isEmpty()) CleanupParameters::GlobalParameters.assign(params, true);
    TApp::instance()->getCurrentScene()->setDirtyFlag(true);
  }
  action = std::max(action, m_action);
  int perform;
  if (action > m_allowedActions) {
    m_action = action;
    perform  = m_allowedActions;
  } else {
    m_action = NONE;
    perform  = action;
  }
  switch (perform) {
  case FULLPROCESS:
    rebuildPreview();
    emit modelChanged(false);
    break;
  case POSTPROCESS: emit modelChanged(true); break;
  case INTERFACE: emit modelChanged(false); break;
  default: break;
  }
}

void CleanupSettingsModel::rebuildPreview() {
  if (m_previewersCount <= 0 && m_cameraTestsCount <= 0) return;
  m_original = m_previewTransformed = m_cameraTestTransformed = TRasterImageP();
  m_transform                                                = TAffine();
  TXshSimpleLevel *sl                                        = nullptr;
  TFrameId fid;
  getCleanupFrame(sl, fid);
  if (sl) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    processFrame(sl, fid);
    QGuiApplication::restoreOverrideCursor();
  }
  emit previewDataChanged();
}

void CleanupSettingsModel::processFrame(TXshSimpleLevel *sl, const TFrameId &fid) {
  CleanupParameters *params = getCurrentParameters();
  // The scan itself, never the preview shown in its place.
  TRasterImageP image       = sl->getFrameToCleanup(fid, true);
  if (!image || !params) return;
  m_original          = image;
  TCleanupper *engine = TCleanupper::instance();
  double dx = 0, dy = 0;
  image->getDpi(dx, dy);
  engine->setSourceDpi(dx == 0 && dy == 0 ? sl->getProperties()->getDpi() : TPointD(dx, dy));
  engine->setParameters(params);

  if (params->m_lineProcessingMode != CleanupParameters::lpNone && m_previewersCount > 0) {
    delete engine->process(image, true, m_previewTransformed, false, true, true, &m_transform);
  }
  if (m_cameraTestsCount > 0) {
    m_cameraTestTransformed = image;
    if (params->m_autocenterType != CleanupParameters::AUTOCENTER_NONE || params->m_rotate != 0 ||
        params->m_flipx || params->m_flipy) {
      bool autocentered       = false;
      m_cameraTestTransformed = engine->autocenterOnly(image, true, autocentered);
      if (params->m_autocenterType != CleanupParameters::AUTOCENTER_NONE && !autocentered)
        RkGui::warning(tr("The autocentering failed on the current drawing."));
    }
  }
}

void CleanupSettingsModel::onCellChanged() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  TApp *app        = TApp::instance();
  const int prevC  = m_c;
  m_c              = app->getCurrentColumn()->getColumnIndex();
  TXsheet *xsh     = app->getCurrentXsheet()->getXsheet();
  if (!xsh || xsh->getFrameCount() <= 0) return;

  TXshSimpleLevel *sl = currentCleanupLevel();

  if (sl == m_sl) {
    rebuildPreview();
    emit imageSwitched();
    return;
  }
  bool rebuilt            = false;
  const TFilePath newPath = getClnPath(sl);
  if (newPath != m_clnPath) {
    if (!m_clnPath.isEmpty() && TFileStatus(m_clnPath).doesExist() && !saveSettingsIfNeeded()) {
      app->getCurrentSelection()->selectNone();
      app->getCurrentColumn()->setColumnIndex(prevC);
      m_c = prevC;
      return;
    }
    // Attached before loading, so that what clnLoaded tells reads the new file.
    const TFilePath previous = m_clnPath;
    m_clnPath                = newPath;
    if (loadSettings(newPath, false))
      rebuilt = true;
    else {
      m_clnPath = previous;
      if (!m_clnPath.isEmpty()) {
        restoreGlobalSettings();
        rebuilt = true;
      }
    }
  }
  m_sl = sl;
  if (!rebuilt) rebuildPreview();
  emit imageSwitched();
}

void CleanupSettingsModel::onPaletteChanged() { commitChanges(POSTPROCESS); }

void CleanupSettingsModel::onSceneSwitched() {
  // The old scene's levels are gone; a new level may even take an old address.
  ++m_sceneSerial;
  m_sl = nullptr;
  m_c  = -1;
  CleanupParameters *params = getCurrentParameters();
  if (!params) return;
  CleanupParameters::GlobalParameters.assign(params, true);
  TCleanupper::instance()->setParameters(params);
  restoreGlobalSettings();
}

void CleanupSettingsModel::restoreGlobalSettings() {
  CleanupParameters *params = getCurrentParameters();
  if (!params) return;
  params->assign(&CleanupParameters::GlobalParameters, true);
  TApp::instance()->getPaletteController()->getCurrentCleanupPalette()->setPalette(
      params->m_cleanupPalette.getPointer(), -1);
  m_clnPath = TFilePath();
  m_backupParams.assign(params, false);
  rebuildPreview();
  emit modelChanged(false);
  emit clnLoaded();
}

TFilePath CleanupSettingsModel::getInputPath(TXshSimpleLevel *sl) {
  return SceneCleanupper::inputPath(sl);
}

TFilePath CleanupSettingsModel::getOutputPath(TXshSimpleLevel *sl,
                                              const CleanupParameters *params) {
  return SceneCleanupper::outputPath(sl, params, TApp::instance()->getCurrentScene()->getScene());
}

TFilePath CleanupSettingsModel::getClnPath(TXshSimpleLevel *sl) {
  return SceneCleanupper::clnPath(sl, TApp::instance()->getCurrentScene()->getScene());
}

bool CleanupSettingsModel::saveSettings(CleanupParameters *params, const TFilePath &clnPath,
                                        QString *error) {
  if (clnPath.isEmpty() || !params) return true;
  try {
    const std::string refusal = params->whyNotSaved();
    if (!refusal.empty())
      throw TException(clnPath.getWideString() + L": " + QString::fromStdString(refusal).toStdWString());
    TOStream os(clnPath, false);
    os.child("version") << 1 << 19;
    params->saveData(os);
    os.close();
  } catch (const TException &e) {
    if (error) *error = toQString(e.getMessage());
    return false;
  }
  params->m_dirtyFlag = false;
  return true;
}

bool CleanupSettingsModel::saveSettings(const TFilePath &clnPath) {
  QString error;
  if (!saveSettings(getCurrentParameters(), clnPath, &error)) {
    RkGui::error(tr("The cleanup settings file %1 could not be saved: %2")
                     .arg(clnPath.getQString(), error));
    return false;
  }
  m_clnPath = clnPath;
  emit clnLoaded();
  return true;
}

bool CleanupSettingsModel::loadSettings(CleanupParameters *params, const TFilePath &clnPath,
                                        QString *error) {
  return SceneCleanupper::loadSettings(params, clnPath, error);
}

bool CleanupSettingsModel::loadSettings(const TFilePath &clnPath,
                                        bool isCalledFromLoadSettingsPopup) {
  CleanupParameters *params = getCurrentParameters();
  QString error;
  if (!loadSettings(params, clnPath, &error)) {
    if (!error.isEmpty())
      RkGui::warning(
          tr("The cleanup settings file %1 cannot be read: %2").arg(clnPath.getQString(), error));
    return false;
  }
  TApp::instance()->getPaletteController()->getCurrentCleanupPalette()->setPalette(
      params->m_cleanupPalette.getPointer(), -1);
  if (isCalledFromLoadSettingsPopup && m_clnPath.isEmpty())
    CleanupParameters::GlobalParameters.assign(params, true);
  TApp::instance()->getCurrentScene()->setDirtyFlag(true);
  m_backupParams.assign(params, false);
  rebuildPreview();
  emit modelChanged(false);
  emit clnLoaded();
  return true;
}

bool CleanupSettingsModel::saveSettingsIfNeeded() {
  CleanupParameters *params = getCurrentParameters();
  if (!params || !params->m_dirtyFlag || m_clnPath.isEmpty() ||
      !TFileStatus(m_clnPath).doesExist())
    return true;
  const int answer = RkGui::MsgBox(
      tr("The cleanup settings for the current level have been modified...\n\nDo you want to "
         "save your changes?"),
      tr("Save"), tr("Discard"), tr("Cancel"));
  // Closing the question without an answer leaves everything as it is.
  if (answer == 1) return saveSettings(m_clnPath);
  return answer == 2;
}

TXshSimpleLevel *CleanupSettingsModel::currentCleanupLevel() const {
  TXsheet *xsh = TApp::instance()->getCurrentXsheet()->getXsheet();
  if (!xsh || m_c < 0) return nullptr;
  const int count = xsh->getFrameCount();
  for (int r = 0; r < count; ++r)
    if (TXshSimpleLevel *sl = xsh->getCell(r, m_c).getSimpleLevel()) return sl;
  return nullptr;
}

void CleanupSettingsModel::promptSave() {
  static SaveSettingsPopup *popup = new SaveSettingsPopup;
  popup->setPath(getClnPath(currentCleanupLevel()));
  popup->exec();
}

void CleanupSettingsModel::promptLoad() {
  static LoadSettingsPopup *popup = new LoadSettingsPopup;
  popup->setPath(getClnPath(currentCleanupLevel()));
  popup->exec();
}
