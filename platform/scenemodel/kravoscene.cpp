#include "kravoscene.h"

#include "childstack.h"
#include "kravofolder.h"
#include "levelproperties.h"
#include "namebuilder.h"
#include "preferences.h"
#include "scenefile.h"
#include "scenefx.h"
#include "scenepathcoding.h"
#include "tcamera.h"
#include "tcontenthistory.h"
#include "tenv.h"
#include "texception.h"
#include "tfilestatus.h"
#include "tfiletype.h"
#include "tlevelset.h"
#include "toutputproperties.h"
#include "tproject.h"
#include "trasterfx.h"
#include "trendersettings.h"
#include "trop.h"
#include "tpsdparser.h"
#include "tsceneproperties.h"
#include "tstageobjecttree.h"
#include "tsystem.h"
#include "txsheet.h"
#include "txshchildlevel.h"
#include "txshleveltypes.h"
#include "txshpalettelevel.h"
#include "txshsimplelevel.h"
#include "txshsoundlevel.h"
#include "txshsoundtextlevel.h"
#include "usertext.h"

#include <QAtomicInt>
#include <QDir>

#include <algorithm>
#include <set>

namespace {

const wchar_t stopMotionFolderName[] = L"stopmotion";

// The folders whose levels go to a sub-folder named after the scene when the
// project asks for it.
bool takesSceneSubFolder(const std::string &folderName) {
  return folderName == "drawings" || folderName == "extras" || folderName == "inputs";
}

TFilePath cacheRoot() {
  TFilePath root = KravoFolder::getCacheRootFolder();
  if (root.isEmpty() && !TEnv::getStuffDir().isEmpty()) root = TEnv::getStuffDir() + "cache";
  if (root.isEmpty()) root = TFilePath(QDir::tempPath()) + "quilbo-cache";
  return root;
}

TFilePath newTemporaryFolder() {
  static QAtomicInt counter;
  const QString name = QString("untitled-%1-%2")
                           .arg(TSystem::getProcessId())
                           .arg(counter.fetchAndAddOrdered(1) + 1);
  return cacheRoot() + "temp" + name;
}

int aliasPriority() {
  return Preferences::instance()->getIntValue(PreferencesItemId::pathAliasPriority);
}

}  // namespace

KravoScene::KravoScene()
    : m_temporaryFolder(newTemporaryFolder())
    , m_properties(new TSceneProperties())
    , m_levelSet(new TLevelSet())
    , m_childStack(new ChildStack(this))
    , m_version(SceneFile::currentVersion()) {
  m_project = TProjectManager::instance()->getCurrentProject();
  setDefaultOutputPaths();
}

KravoScene::~KravoScene() {
  if (m_overlayLevel) m_overlayLevel->release();
  // The xsheets go first: their cells hold the cast's levels.
  delete m_childStack;
  delete m_levelSet;
}

std::wstring KravoScene::outputBaseName() const {
  const std::wstring name = getSceneName();
  return name.empty() ? std::wstring(L"untitled") : name;
}

void KravoScene::setDefaultOutputPaths() {
  // A new scene renders next to itself when the scene folder alias is
  // preferred, else into the project's outputs folder, or its extras folder
  // for a project that has none.
  TFilePath folder("+extras");
  if (aliasPriority() == ScenePathCoding::SceneFolderAlias)
    folder = TFilePath(ScenePathCoding::sceneFolderAlias);
  else if (m_project && m_project->getFolderIndex("outputs") >= 0)
    folder = TFilePath("+outputs");
  const TFilePath path = (folder + TFilePath(outputBaseName())).withType("png");
  m_properties->getOutputProperties()->setPath(path);
  m_properties->getPreviewProperties()->setPath(path);
}

void KravoScene::clear() {
  m_childStack->clear();
  m_levelSet->clear();
  loadOverlayFile(TFilePath());
  m_scenePath            = TFilePath();
  m_isUntitled           = true;
  m_frameCountFromHeader = -1;
  m_version              = SceneFile::currentVersion();
  m_contentHistory.reset();
  // Same object, fresh values: handles and dialogs keep their pointer.
  const TSceneProperties defaults;
  m_properties->assign(&defaults);
  setDefaultOutputPaths();
}

TContentHistory *KravoScene::getContentHistory(bool create) {
  if (!m_contentHistory && create) m_contentHistory.reset(new TContentHistory(false));
  return m_contentHistory.get();
}

TXsheet *KravoScene::getXsheet() const { return m_childStack->getXsheet(); }

TXsheet *KravoScene::getTopXsheet() const { return m_childStack->getTopXsheet(); }

TCamera *KravoScene::getCurrentCamera() {
  TXsheet *xsh = getXsheet();
  TCamera *camera = xsh ? xsh->getStageObjectTree()->getCurrentCamera() : nullptr;
  return camera ? camera : m_properties->getCameras().front();
}

void KravoScene::renderFrame(const TRaster32P &ras, int row, TXsheet *xsh, bool checkFlags,
                             bool fitToRaster, bool withBackground) {
  if (!ras || ras->getLx() <= 0 || ras->getLy() <= 0) return;
  if (!xsh) xsh = getXsheet();
  if (withBackground) ras->fill(m_properties->getBgColor());
  TRasterFxP fx = buildSceneFx(this, xsh, row, 1, checkFlags);
  if (!fx) return;
  const TRectD camera = getCameraRenderBox(xsh, 1);
  double scale        = 1;
  if (fitToRaster && camera.getLx() > 0 && camera.getLy() > 0)
    scale = std::min(ras->getLx() / camera.getLx(), ras->getLy() / camera.getLy());
  TRenderSettings info;
  info.m_affine = TScale(scale) * getCameraRenderAffine(xsh, row, 1);
  // The raster's centre is the camera's.
  const TRectD box(-ras->getLx() * 0.5, -ras->getLy() * 0.5, ras->getLx() * 0.5,
                   ras->getLy() * 0.5);
  info.m_cameraBox = box;
  TRaster32P drawn(ras->getLx(), ras->getLy());
  drawn->clear();
  TTile tile(drawn, box.getP00());
  fx->compute(tile, row, info);
  TRop::over(ras, drawn);
}

int KravoScene::getFrameCount() const {
  const int count = getTopXsheet()->getFrameCount();
  // A scene that only had its path set answers what its file says.
  const bool pathOnly = count == 0 && !m_isUntitled && !m_scenePath.isEmpty() &&
                        m_levelSet->getLevelCount() == 0;
  if (!pathOnly) return count;
  if (m_frameCountFromHeader < 0) {
    try {
      m_frameCountFromHeader = loadFrameCount(decodeFilePath(m_scenePath));
    } catch (...) {
      m_frameCountFromHeader = 0;
    }
  }
  return m_frameCountFromHeader;
}

int KravoScene::loadFrameCount(const TFilePath &scenePath) {
  return SceneFile::loadFrameCount(scenePath);
}

void KravoScene::setScenePath(const TFilePath &fp) {
  const std::wstring oldBase = outputBaseName();
  m_scenePath                = fp;
  m_isUntitled               = false;
  m_frameCountFromHeader     = -1;
  // Output files named after the scene follow its new name.
  const std::wstring newBase = outputBaseName();
  if (newBase == oldBase) return;
  for (TOutputProperties *op :
       {m_properties->getOutputProperties(), m_properties->getPreviewProperties()}) {
    const TFilePath out = op->getPath();
    if (out.getWideName() == oldBase) op->setPath(out.withName(newBase));
  }
}

TProject *KravoScene::getProject() const { return m_project.get(); }

void KravoScene::setProject(const std::shared_ptr<TProject> &project) { m_project = project; }

void KravoScene::setProject(TProject *project) {
  if (!project) {
    m_project.reset();
    return;
  }
  if (project == m_project.get()) return;
  std::shared_ptr<TProject> current = TProjectManager::instance()->getCurrentProject();
  if (project == current.get())
    m_project = current;
  else
    // Nobody shares ownership of it with us: keep a copy that cannot dangle.
    m_project = std::make_shared<TProject>(*project);
}

TFilePath KravoScene::getSceneFolder() const { return sceneFolderOf(m_scenePath, m_isUntitled); }

TFilePath KravoScene::sceneFolderOf(const TFilePath &path, bool untitled) const {
  if (untitled || path.isEmpty()) return m_temporaryFolder;
  TFilePath scenePath = path;
  // A scene path may itself be coded ("+scenes/shot.zmr").
  if (ScenePathCoding::isProjectAlias(scenePath) && m_project)
    scenePath = m_project->decode(scenePath);
  return scenePath.getParentDir();
}

ScenePathCoding::Folders KravoScene::codingFolders() const {
  return codingFolders(m_scenePath, m_isUntitled);
}

ScenePathCoding::Folders KravoScene::codingFolders(const TFilePath &scenePath,
                                                   bool untitled) const {
  ScenePathCoding::Folders folders;
  folders.sceneFolder = sceneFolderOf(scenePath, untitled);
  if (!m_project) return folders;

  const bool subScene = m_project->getUseSubScenePath();
  std::wstring sceneName = scenePath.getWideName();
  if (sceneName.empty()) sceneName = L"untitled";

  for (int i = 0; i < m_project->getFolderCount(); ++i) {
    const std::string name = m_project->getFolderName(i);
    TFilePath folder       = m_project->getFolder(i, true);
    if (!folder.isAbsolute()) {
      // Scene variables only the scene can resolve.
      const TFilePath stored = m_project->getFolder(i, false);
      if (!ScenePathCoding::isSceneFolderAlias(stored)) continue;
      folder = ScenePathCoding::decode(stored, folders);
      if (!folder.isAbsolute()) continue;
    }
    if (subScene && takesSceneSubFolder(name)) folder = folder + TFilePath(sceneName);
    folders.projectFolders.emplace_back(::to_wstring(name), folder);
  }
  // The stop-motion panel saves its frames in "+stopmotion": a folder of the
  // project unless the project names one of its own.
  const TFilePath root = m_project->getProjectFolder();
  const bool named     = std::any_of(folders.projectFolders.begin(), folders.projectFolders.end(),
                                     [](const auto &f) { return f.first == stopMotionFolderName; });
  if (!named && root.isAbsolute())
    folders.projectFolders.emplace_back(stopMotionFolderName, root + TFilePath(stopMotionFolderName));
  return folders;
}

TFilePath KravoScene::decodeFilePath(const TFilePath &path) const {
  return ScenePathCoding::decode(path, codingFolders());
}

TFilePath KravoScene::codeFilePath(const TFilePath &path) const {
  return ScenePathCoding::code(path, codingFolders(), aliasPriority());
}

bool KravoScene::isExternPath(const TFilePath &path) const {
  const ScenePathCoding::Folders folders = codingFolders();
  const TFilePath decoded                = ScenePathCoding::decode(path, folders);
  // The project's own folder is the project's, named folders or not.
  if (m_project && m_project->isLoaded()) {
    const TFilePath root = m_project->getProjectFolder();
    if (!root.isEmpty() && root.isAncestorOf(decoded)) return false;
  }
  return !ScenePathCoding::isInProjectFolder(decoded, folders);
}

namespace {

// The level kind a file will become, by its extension.
int levelTypeOfFile(const TFilePath &path) {
  const std::string ext = toLower(path.getUndottedType());
  if (ext == "pli") return PLI_XSHLEVEL;
  if (ext == "wbn" || ext == "kvx" || ext == "kvu") return KVX_XSHLEVEL;
  if (ext == "kvh") return KVH_XSHLEVEL;
  if (ext == "mesh") return MESH_XSHLEVEL;
  if (ext == "qsd" || ext == "plt") return PLT_XSHLEVEL;
  if (TFileType::getInfoFromExtension(ext) == TFileType::AUDIO_LEVEL) return SND_XSHLEVEL;
  return OVL_XSHLEVEL;
}

}  // namespace

TFilePath KravoScene::getImportedLevelPath(const TFilePath &path) const {
  const TFilePath name = path.withoutParentDir();
  switch (levelTypeOfFile(path)) {
  case PLI_XSHLEVEL:
  case KVX_XSHLEVEL:
  case KVH_XSHLEVEL:
  case MESH_XSHLEVEL:
    return TFilePath("+drawings") + name;
  case PLT_XSHLEVEL:
    return TFilePath("+palettes") + name;
  default:
    return TFilePath("+extras") + name;
  }
}

TFilePath KravoScene::getIconPath(const TFilePath &scenePath) {
  return scenePath.getParentDir() + "scene_icons" +
         TFilePath(scenePath.getWideName()).withType("png");
}

TXshSimpleLevel *KravoScene::getOverlayLevel() const { return m_overlayLevel; }

void KravoScene::loadOverlayFile(const TFilePath &path) {
  if (m_overlayLevel) m_overlayLevel->release();
  m_overlayLevel = nullptr;
  if (path.isEmpty()) return;
  m_overlayLevel = new TXshSimpleLevel(path.getWideName());
  m_overlayLevel->addRef();
  const int type = levelTypeOfFile(path);
  m_overlayLevel->setType(type == PLI_XSHLEVEL || type == KVX_XSHLEVEL ? type : OVL_XSHLEVEL);
  m_overlayLevel->setScene(this);
  m_overlayLevel->setPath(path);
}

void KravoScene::setOverlayOpacity(int opacity) { m_properties->setOverlayOpacity(opacity); }

TFilePath KravoScene::getDefaultLevelPath(int levelType, const std::wstring &levelName) const {
  std::string folder = "+drawings", ext;
  switch (levelType) {
  case PLI_XSHLEVEL:
    ext = "pli";
    break;
  case KVX_XSHLEVEL:
    ext = "wbn";
    break;
  case OVL_XSHLEVEL:
  case KVH_XSHLEVEL:
    ext = "png";
    break;
  case MESH_XSHLEVEL:
    ext = "mesh";
    break;
  case PLT_XSHLEVEL:
    folder = "+palettes";
    ext    = "qsd";
    break;
  case SND_XSHLEVEL:
    folder = "+extras";
    ext    = "wav";
    break;
  default:
    ext = "pli";
    break;
  }
  TFilePath path = TFilePath(folder) + TFilePath(levelName).withType(ext);
  // Raster images are numbered sequences.
  if (levelType == OVL_XSHLEVEL || levelType == KVH_XSHLEVEL) path = path.withFrame();
  return path;
}

std::wstring KravoScene::getLevelNameWithoutSceneNumber(const std::wstring &orgName) const {
  if (!Preferences::instance()->getBoolValue(
          PreferencesItemId::removeSceneNumberFromLoadedLevelName))
    return orgName;
  const std::wstring sceneName = getSceneName();
  // An unnamed scene has no number to remove.
  if (orgName.size() <= 6 || sceneName.empty()) return orgName;
  const std::wstring prefix = sceneName.substr(0, 5);
  const size_t underscore   = orgName.find(L'_');
  if (orgName.compare(0, prefix.size(), prefix) != 0 || underscore == std::wstring::npos)
    return orgName;
  return orgName.substr(underscore + 1);
}

void KravoScene::updateSoundColumnFrameRate() {
  const double fps = m_properties->getOutputProperties()->getFrameRate();
  for (int i = 0; i < m_levelSet->getLevelCount(); ++i)
    if (TXshSoundLevel *sl = m_levelSet->getLevel(i)->getSoundLevel()) sl->setFrameRate(fps);
}

namespace {

bool isSimpleLevelType(int type) {
  return type == PLI_XSHLEVEL || type == KVX_XSHLEVEL || type == OVL_XSHLEVEL ||
         type == KVH_XSHLEVEL || type == MESH_XSHLEVEL;
}

bool hasFile(int type) { return isSimpleLevelType(type) || type == PLT_XSHLEVEL; }

// A level name becomes a file name: it must not lead out of the folder.
bool isPlainName(const std::wstring &name) {
  return name.find_first_of(L"/\\") == std::wstring::npos && name != L"." && name != L"..";
}

}  // namespace

TXshLevel *KravoScene::createNewLevel(int type, const std::wstring &levelName,
                                      const TDimension &res, double dpi,
                                      const TFilePath &levelPath) {
  TXshLevelP level;
  TXshSimpleLevel *sl = nullptr;
  if (isSimpleLevelType(type))
    level = sl = new TXshSimpleLevel();
  else if (type == CHILD_XSHLEVEL)
    level = new TXshChildLevel();
  else if (type == PLT_XSHLEVEL)
    level = new TXshPaletteLevel();
  else if (type == SND_TXT_XSHLEVEL)
    level = new TXshSoundTextLevel();
  else
    return nullptr;

  // A taken name gets a variant; with no name the scene picks one whose
  // default file does not exist yet either.
  std::unique_ptr<NameBuilder> names(NameBuilder::getBuilder(levelName));
  std::wstring name;
  for (int tries = 0; tries < 100000; ++tries) {
    name = names->getNext();
    if (name.empty() || m_levelSet->getLevel(name)) continue;
    if (levelName.empty() && levelPath.isEmpty() && hasFile(type) &&
        TSystem::doesExistFileOrLevel(decodeFilePath(getDefaultLevelPath(type, name))))
      continue;
    break;
  }
  if (name.empty() || m_levelSet->getLevel(name)) return nullptr;
  if (levelPath.isEmpty() && !isPlainName(name)) return nullptr;

  level->setType(type);
  level->setName(name);
  level->setScene(this);

  const TFilePath path = levelPath.isEmpty() ? getDefaultLevelPath(type, name) : levelPath;
  if (sl) {
    sl->setPath(path);
    const TCamera *camera = getCurrentCamera();
    const double levelDpi = dpi > 0 ? dpi : camera->getDpi().x;
    const TDimension levelRes =
        (res.lx > 0 && res.ly > 0) ? res : camera->getRes();
    LevelProperties *lp = sl->getProperties();
    lp->setDpiPolicy(LevelOptions::DP_CustomDpi);
    lp->setDpi(levelDpi);
    lp->setImageDpi(TPointD(levelDpi, levelDpi));
    lp->setImageRes(levelRes);
    if (type == KVX_XSHLEVEL)
      lp->setSubsampling(m_properties->getWbnSubsampling());
    else if (type == OVL_XSHLEVEL || type == KVH_XSHLEVEL)
      lp->setSubsampling(m_properties->getFullcolorSubsampling());
    lp->setDirtyFlag(true);
  } else if (TXshPaletteLevel *pl = level->getPaletteLevel()) {
    pl->setPath(path);
  }

  if (!m_levelSet->insertLevel(level.getPointer())) return nullptr;
  return level.getPointer();
}

TXshLevel *KravoScene::loadLevel(const TFilePath &path, const LevelOptions *options,
                                 const std::wstring &levelName,
                                 const std::vector<TFrameId> &fids) {
  const int type = levelTypeOfFile(path);
  // Palettes of the old program version have a format of their own, which
  // is not read.
  if (type == PLT_XSHLEVEL && toLower(path.getUndottedType()) == "plt")
    throw TException(L"Old 4.1 Palette");
  if (!isSimpleLevelType(type) && type != SND_XSHLEVEL) return nullptr;
  // Taken here, whatever happens next: a range is for one load only.
  TFrameId rangeFrom, rangeTo;
  const bool hasRange = takeLoadingLevelRange(rangeFrom, rangeTo);
  const TFilePath decoded = decodeFilePath(path);
  if (!TSystem::doesExistFileOrLevel(decoded)) {
    if (!hasRange || type == SND_XSHLEVEL)
      throw TException(L"The file " + toUserText(decoded).toStdWString() + L" does not exist");
    // A level whose frames are not drawn or shot yet: its frame ids only,
    // with the resolution and dpi of a new level. Nothing to save yet.
    TXshLevel *level = createNewLevel(type, levelName.empty() ? path.getWideName() : levelName,
                                      TDimension(), 0, codeFilePath(decoded));
    TXshSimpleLevel *sl = level ? level->getSimpleLevel() : nullptr;
    if (!sl) return nullptr;
    if (options) sl->getProperties()->options() = *options;
    for (const TFrameId &fid : framesOfLoadingRange(rangeFrom, rangeTo))
      sl->setFrame(fid, TImageP());
    sl->setDirtyFlag(false);
    return sl;
  }

  std::wstring baseName = levelName.empty() ? path.getWideName() : levelName;
  // A level of a layered document is named after its layer.
  if (levelName.empty() && toLower(path.getUndottedType()) == "psd")
    baseName = TPSDParser::getLevelName(decoded);
  std::unique_ptr<NameBuilder> names(NameBuilder::getBuilder(baseName));
  std::wstring name;
  for (int tries = 0; tries < 100000; ++tries) {
    name = names->getNext();
    if (!name.empty() && !m_levelSet->getLevel(name)) break;
  }
  if (name.empty() || m_levelSet->getLevel(name)) return nullptr;

  if (type == SND_XSHLEVEL) {
    TXshSoundLevelP sound(new TXshSoundLevel(name));
    sound->setType(SND_XSHLEVEL);
    sound->setScene(this);
    sound->setPath(codeFilePath(decoded));
    sound->setFrameRate(m_properties->getOutputProperties()->getFrameRate());
    sound->loadSoundTrack();  // throws for a damaged file
    // A sound without samples would make a column that shows nothing.
    if (!sound->getSoundTrack() || sound->getSoundTrack()->getSampleCount() <= 0)
      throw TException(decoded.getWideString() + L": the file holds no sound");
    if (!m_levelSet->insertLevel(sound.getPointer())) return nullptr;
    return sound.getPointer();
  }

  TXshSimpleLevelP sl(new TXshSimpleLevel(name));
  sl->setType(type);
  sl->setScene(this);
  sl->setPath(codeFilePath(decoded));
  if (options) sl->getProperties()->options() = *options;
  sl->load();  // throws for a damaged file, before the cast sees the level
  // A level brought in from picture files takes their size and dpi; a saved
  // scene's levels keep theirs and read no picture until one is shown.
  sl->readPictureFormat();
  if (!fids.empty()) {
    const std::set<TFrameId> keep(fids.begin(), fids.end());
    bool dropped = false;
    for (const TFrameId &fid : sl->getFids())
      if (!keep.count(fid)) {
        sl->eraseFrame(fid);
        dropped = true;
      }
    // As for a range below: the frames left out stay the file's.
    if (dropped) sl->setIsSubsequence(true);
  }
  if (hasRange) {
    bool dropped = false;
    for (const TFrameId &fid : sl->getFids())
      if (fid < rangeFrom || rangeTo < fid) {
        sl->eraseFrame(fid);
        dropped = true;
      }
    // Saving the part over the file would lose the other frames: the tools
    // leave a subsequence alone.
    if (dropped) sl->setIsSubsequence(true);
  }
  sl->setDirtyFlag(false);
  if (!m_levelSet->insertLevel(sl.getPointer())) return nullptr;
  return sl.getPointer();
}

// Reading and writing the scene file --------------------------------------

namespace {

// A scene path given in the current project's alias form, made real.
TFilePath realScenePath(const TFilePath &path) {
  if (ScenePathCoding::isProjectAlias(path))
    return TProjectManager::instance()->getCurrentProject()->decode(path);
  return path;
}

// The cast and every level the sheets (the cast's sub-xsheets included)
// show from outside it.
std::vector<TXshLevel *> allLevels(const KravoScene &scene) {
  std::vector<TXshLevel *> levels;
  scene.getLevelSet()->listLevels(levels);
  std::set<TXshLevel *> used;
  scene.getTopXsheet()->getUsedLevels(used);
  for (TXshLevel *level : levels)
    if (TXshChildLevel *child = level->getChildLevel()) child->getXsheet()->getUsedLevels(used);
  const std::set<TXshLevel *> inCast(levels.begin(), levels.end());
  for (TXshLevel *level : used)
    if (!inCast.count(level)) levels.push_back(level);
  return levels;
}

}  // namespace

void KravoScene::load(const TFilePath &path, bool withProgressDialog) {
  Q_UNUSED(withProgressDialog);
  read(path, ReadMode::Everything);
}

void KravoScene::loadNoResources(const TFilePath &path) { read(path, ReadMode::NoResources); }

void KravoScene::loadZmrFile(const TFilePath &path) { read(path, ReadMode::KeepProject); }

void KravoScene::read(const TFilePath &path, ReadMode mode) {
  const TFilePath real = realScenePath(path);
  std::shared_ptr<TProject> keptProject = m_project;
  clear();
  m_scenePath  = path;
  m_isUntitled = false;

  SceneFile::Info info;
  std::wstring readError;
  try {
    SceneFile::load(*this, real, info);
  } catch (const TException &e) {
    readError = e.getMessage();
  }
  // What was read stays, with its version, project and frame tables, even
  // when the file broke off.
  if (info.version != VersionNumber(0, 0)) m_version = info.version;
  m_frameCountFromHeader = info.frameCount;

  if (mode == ReadMode::KeepProject)
    m_project = keptProject;
  else {
    std::shared_ptr<TProject> project = TProjectManager::instance()->loadSceneProject(real);
    if (!project && !info.projectPath.isEmpty() &&
        TFileStatus(info.projectPath).doesExist()) {
      try {
        auto linked = std::make_shared<TProject>();
        linked->load(info.projectPath);
        project = linked;
      } catch (const TException &) {
      }
    }
    m_project = project ? project : std::make_shared<TProject>();
  }

  std::wstring levelErrors;
  if (mode != ReadMode::NoResources) levelErrors = loadLevelResources();
  updateSoundColumnFrameRate();

  if (!readError.empty())
    throw TException(levelErrors.empty() ? readError : readError + L"\n" + levelErrors);
  if (!levelErrors.empty()) throw TException(levelErrors);
}

std::wstring KravoScene::loadLevelResources() {
  std::wstring errors;
  auto report = [&errors](TXshLevel *level, const std::wstring &message) {
    if (!errors.empty()) errors += L"\n";
    errors += L"The level " + level->getName() + L" could not be read: " + message;
  };
  for (TXshLevel *level : allLevels(*this)) {
    try {
      if (TXshSimpleLevel *sl = level->getSimpleLevel())
        sl->load();
      else if (TXshSoundLevel *sound = level->getSoundLevel())
        sound->loadSoundTrack();
      else if (TXshPaletteLevel *pl = level->getPaletteLevel())
        pl->load();
    } catch (const TException &e) {
      report(level, e.getMessage());
    } catch (const std::exception &e) {
      report(level, QString::fromLocal8Bit(e.what()).toStdWString());
    }
  }
  return errors;
}

void KravoScene::save(const TFilePath &path, TXsheet *xsheet) {
  TXsheet *top       = getTopXsheet();
  // A given xsheet, even the top one, is written as a file of its own: the
  // scene keeps its path and its level paths.
  const bool whole   = !xsheet;
  const TFilePath real = realScenePath(path);

  // Paths are decoded where the scene is now and coded for where it goes; a
  // coded path that still names the same file is kept as it is.
  const ScenePathCoding::Folders oldFolders = codingFolders();
  const ScenePathCoding::Folders newFolders = codingFolders(path, false);
  const int priority                        = aliasPriority();
  const SceneFile::PathCoder coder = [&](const TFilePath &p) {
    if (p.isEmpty()) return p;
    const TFilePath decoded = ScenePathCoding::decode(p, oldFolders);
    if (!p.isAbsolute() && ScenePathCoding::decode(p, newFolders) == decoded) return p;
    return ScenePathCoding::code(decoded, newFolders, priority);
  };

  if (!whole) {
    SceneFile::save(*this, xsheet, real, coder);
    return;
  }

  // The outputs named after the scene take the new name before they are
  // written; all of it goes back when the save fails.
  const TFilePath oldPath   = m_scenePath;
  const bool oldUntitled    = m_isUntitled;
  TOutputProperties *output = m_properties->getOutputProperties();
  TOutputProperties *preview = m_properties->getPreviewProperties();
  const TFilePath oldOutput = output->getPath(), oldPreview = preview->getPath();
  setScenePath(path);
  try {
    SceneFile::save(*this, top, real, coder);
  } catch (...) {
    m_scenePath  = oldPath;
    m_isUntitled = oldUntitled;
    output->setPath(oldOutput);
    preview->setPath(oldPreview);
    m_frameCountFromHeader = -1;
    throw;
  }

  // The scene in memory now says what the file says.
  for (TXshLevel *level : allLevels(*this)) {
    if (TXshSimpleLevel *sl = level->getSimpleLevel()) {
      sl->setPath(coder(sl->getPath()));
      sl->setScannedPath(coder(sl->getScannedPath()));
    } else if (TXshPaletteLevel *pl = level->getPaletteLevel())
      pl->setPath(coder(pl->getPath()));
    else if (TXshSoundLevel *sound = level->getSoundLevel())
      sound->setPath(coder(sound->getPath()));
  }
  m_properties->setOverlayFile(coder(m_properties->getOverlayFile()));
  m_version              = SceneFile::currentVersion();
  m_frameCountFromHeader = -1;
}

void KravoScene::renderFrame(const TRaster32P &ras, int row, TXsheet *xsh,
                             const TRectD &placedRect, const TAffine &worldToPlacedAff) {
  if (!ras || !xsh) return;
  ras->clear();
  TRasterFxP fx = buildSceneFx(this, xsh, row, 1, false);
  if (!fx) return;
  TRenderSettings info;
  info.m_affine    = worldToPlacedAff * xsh->getCameraAff(row).inv();
  info.m_cameraBox = placedRect;
  TTile tile(ras, placedRect.getP00());
  fx->compute(tile, row, info);
}
