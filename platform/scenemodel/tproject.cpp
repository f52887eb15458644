#include "tproject.h"

#include "kravoscene.h"
#include "replacingfile.h"
#include "scenefile.h"
#include "tenv.h"
#include "texception.h"
#include "tfilestatus.h"
#include "tcamera.h"
#include "toutputproperties.h"
#include "tsceneproperties.h"
#include "tstageobject.h"
#include "tstageobjecttree.h"
#include "txsheet.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtGlobal>

#include <algorithm>
#include <map>

namespace {

TEnv::StringVar CurrentProjectPath("CurrentProjectPath", "");

const char *const kRootTag     = "quilboProject";
const char *const kFileVersion = "1";

bool isPlainProjectName(const QString &name) {
  if (name.isEmpty() || name == "." || name == "..") return false;
  for (QChar c : name)
    if (c == '/' || c == '\\' || c == ':' || c.unicode() < 0x20) return false;
  return !name.startsWith('+') && !name.startsWith('$');
}

// The relative path cleaned of "." and "..", or null text when it is absolute
// or climbs out of the folder it starts from. "." for the folder itself.
QString insideRelative(const QString &path) {
  QString text = path;
  text.replace('\\', '/');
  if (text.isEmpty() || text.startsWith('/') || (text.size() > 1 && text[1] == ':'))
    return QString();
  const QString clean = QDir::cleanPath(text);
  if (clean == ".." || clean.startsWith("../")) return QString();
  return clean;
}

TFilePath join(const TFilePath &folder, const QString &relative) {
  return relative == "." ? folder : folder + relative;
}

bool startsWithAlias(const QString &text, const QString &name) {
  const QString alias = "+" + name;
  return text == alias || text.startsWith(alias + "/");
}

std::wstring damaged(const TFilePath &path, const QString &detail) {
  return path.getWideString() + L": the project file is damaged (" + detail.toStdWString() + L")";
}

TFilePath fromVariable(const std::string &text) { return TFilePath(QString::fromStdString(text)); }

// The current project is read again when the remembered path or the
// sandbox (a new projects folder) changes.
QString currentKey(const std::string &wanted, const TFilePath &sandbox) {
  return QString::fromStdString(wanted) + '\n' + sandbox.getQString();
}

void applyFilePathRules(const TProject &project) {
  const FilePathProperties &rules = project.getFilePathProperties();
  TFilePath::setFilePathProperties(rules.m_useStandard, rules.m_acceptNonAlphabetSuffix,
                                   rules.m_letterCountForSuffix);
}

}  // namespace

// TProject ------------------------------------------------------------------

const std::vector<std::string> &TProject::standardFolderNames() {
  static const std::vector<std::string> names = {"scenes", "drawings", "palettes", "extras",
                                                 "inputs"};
  return names;
}

TProject::TProject() {
  for (const std::string &name : standardFolderNames())
    m_folders.push_back({name, TFilePath(name)});
}

QString TProject::getName() const {
  return m_projectPath.isEmpty() ? QString()
                                 : QFileInfo(m_projectPath.getQString()).completeBaseName();
}

TFilePath TProject::getScenesPath() const { return getFolder(Scenes, true); }

namespace {

// The cameras a scene is seen through, in its sheet's stage objects, as the
// properties' cameras: the current one first, then the others in order.
void sheetCamerasIntoProperties(TXsheet *xsh, TSceneProperties *props) {
  TStageObjectTree *tree = xsh->getStageObjectTree();
  std::map<int, TCamera *> byIndex;
  for (TStageObject *object : tree->getStageObjects())
    if (object->getId().isCamera() && object->getCamera())
      byIndex[object->getId().getIndex()] = object->getCamera();
  std::vector<TCamera *> cameras;
  const int current = tree->getCurrentCameraId().getIndex();
  if (byIndex.count(current)) cameras.push_back(byIndex[current]);
  for (const auto &camera : byIndex)
    if (camera.first != current) cameras.push_back(camera.second);
  if (!cameras.empty()) props->cloneCamerasFrom(cameras);
}

}  // namespace

TFilePath TProject::getSceneTemplatePath() const {
  return getProjectFolder() + "scene_template.zmr";
}

const TSceneProperties &TProject::getSceneProperties() const {
  if (m_sceneProperties) return *m_sceneProperties;
  auto properties      = std::make_shared<TSceneProperties>();
  const TFilePath path = getSceneTemplatePath();
  if (!m_projectPath.isEmpty() && TFileStatus(path).doesExist()) {
    KravoScene templateScene;
    templateScene.setProject(std::make_shared<TProject>(*this));
    try {
      SceneFile::Info info;
      SceneFile::load(templateScene, path, info);
      properties->assign(templateScene.getProperties());
      sheetCamerasIntoProperties(templateScene.getTopXsheet(), properties.get());
    } catch (const TException &e) {
      // A damaged template gives the defaults, as it does to new scenes.
      qWarning("%s", qUtf8Printable(QString::fromStdWString(e.getMessage())));
    }
  }
  m_sceneProperties = properties;
  return *m_sceneProperties;
}

void TProject::setSceneProperties(const TSceneProperties &properties) {
  m_sceneProperties    = std::make_shared<const TSceneProperties>(properties);
  m_scenePropertiesSet = true;
}

std::string TProject::getFolderName(int index) const {
  return index >= 0 && index < getFolderCount() ? m_folders[index].name : std::string();
}

int TProject::getFolderIndex(const std::string &name) const {
  for (int i = 0; i < getFolderCount(); ++i)
    if (m_folders[i].name == name) return i;
  return -1;
}

TFilePath TProject::getFolder(int index, bool absolute) const {
  if (index < 0 || index >= getFolderCount()) return TFilePath();
  if (absolute) return absoluteFolder(index, 0);
  const Folder &f = m_folders[index];
  if (f.path.getQString() == QString::fromStdString(f.name))
    return TFilePath("+" + QString::fromStdString(f.name));
  return f.path;
}

TFilePath TProject::getFolder(const std::string &name, bool absolute) const {
  return getFolder(getFolderIndex(name), absolute);
}

bool TProject::setFolder(const std::string &name, const TFilePath &path) {
  const QString qname = QString::fromStdString(name);
  if (!isPlainProjectName(qname)) return false;
  QString text = path.getQString();
  // The folder's own alias is its default place.
  if (startsWithAlias(text, qname)) text = qname + text.mid(qname.size() + 1);
  TFilePath stored;
  if (text.isEmpty())
    stored = TFilePath(qname);
  else if (text.startsWith('+') || text.startsWith('$') || path.isAbsolute())
    stored = TFilePath(text);
  else {
    const QString inside = insideRelative(text);
    if (inside.isNull()) return false;
    stored = TFilePath(inside);
  }
  const int index = getFolderIndex(name);
  if (index >= 0)
    m_folders[index].path = stored;
  else
    m_folders.push_back({name, stored});
  return true;
}

bool TProject::isConstantFolder(int index) const {
  if (index < 0 || index >= getFolderCount()) return false;
  return !m_folders[index].path.getQString().contains('$');
}

int TProject::getFolderIndexFromPath(const TFilePath &path) const {
  const QString text = path.getQString();
  if (text.startsWith('+') && !text.contains('/'))
    return getFolderIndex(text.mid(1).toStdString());
  if (!path.isAbsolute()) return -1;
  const TFilePath clean(QDir::cleanPath(text));
  for (int i = 0; i < getFolderCount(); ++i) {
    const TFilePath folder = absoluteFolder(i, 0);
    if (folder.isAbsolute() && TFilePath(QDir::cleanPath(folder.getQString())) == clean) return i;
  }
  return -1;
}

TFilePath TProject::decode(const TFilePath &path) const { return decode(path, 0); }

TFilePath TProject::decode(const TFilePath &path, int depth) const {
  const QString text = path.getQString();
  if (text.isEmpty() || text.startsWith('$') || path.isAbsolute()) return path;

  if (text.startsWith('+')) {
    const int slash   = text.indexOf('/');
    const int index   = getFolderIndex(text.mid(1, slash < 0 ? -1 : slash - 1).toStdString());
    // Folders may name each other's aliases; a loop among them decodes to nothing.
    if (index < 0 || depth > getFolderCount()) return path;
    QString rest;
    if (slash >= 0) {
      rest = insideRelative(text.mid(slash + 1));
      if (rest.isNull()) return path;
    }
    const TFilePath folder = absoluteFolder(index, depth + 1);
    if (!folder.isAbsolute() && !folder.getQString().startsWith('$')) return path;
    return rest.isEmpty() ? folder : join(folder, rest);
  }

  const TFilePath projectFolder = getProjectFolder();
  if (projectFolder.isEmpty()) return path;
  const QString inside = insideRelative(text);
  return inside.isNull() ? path : join(projectFolder, inside);
}

TFilePath TProject::absoluteFolder(int index, int depth) const {
  const TFilePath &stored = m_folders[index].path;
  const QString text      = stored.getQString();
  if (text.startsWith('+')) return decode(stored, depth);
  if (text.startsWith('$') || stored.isAbsolute()) return stored;
  const TFilePath projectFolder = getProjectFolder();
  return projectFolder.isEmpty() ? stored : join(projectFolder, text);
}

void TProject::load(const TFilePath &projectPath) {
  QFile file(projectPath.getQString());
  if (!TFileStatus(projectPath).doesExist())
    throw TSystemException(projectPath, "The project file does not exist.");
  if (TFileStatus(projectPath).isDirectory() || !file.open(QIODevice::ReadOnly))
    throw TSystemException(projectPath, "The project file cannot be read.");

  // Read into a fresh project so that a damaged file changes nothing.
  TProject loaded;
  QXmlStreamReader xml(&file);
  if (!xml.readNextStartElement())
    throw TException(damaged(projectPath, xml.hasError() ? xml.errorString() : "empty file"));
  if (xml.name() != QLatin1String(kRootTag))
    throw TException(damaged(projectPath, "not a project file"));

  while (xml.readNextStartElement()) {
    if (xml.name() == QLatin1String("folders")) {
      while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("folder")) {
          const QXmlStreamAttributes a = xml.attributes();
          const std::string name       = a.value("name").toString().toStdString();
          const TFilePath path(a.value("path").toString());
          if (!loaded.setFolder(name, path))
            qWarning("%s: folder '%s' skipped", qUtf8Printable(projectPath.getQString()),
                     name.c_str());
        }
        xml.skipCurrentElement();
      }
    } else if (xml.name() == QLatin1String("useSubScenePath")) {
      loaded.m_useSubScenePath = xml.attributes().value("value") == QLatin1String("1");
      xml.skipCurrentElement();
    } else if (xml.name() == QLatin1String("filePathRules")) {
      const QXmlStreamAttributes a    = xml.attributes();
      FilePathProperties &rules       = loaded.m_filePathProperties;
      rules.m_useStandard             = a.value("useStandard") != QLatin1String("0");
      rules.m_acceptNonAlphabetSuffix = a.value("acceptNonAlphabetSuffix") == QLatin1String("1");
      bool ok                         = false;
      const int count                 = a.value("letterCountForSuffix").toInt(&ok);
      if (ok && count >= 0) rules.m_letterCountForSuffix = count;
      xml.skipCurrentElement();
    } else
      xml.skipCurrentElement();
  }
  // Reading to the end finds a truncated tail too.
  while (!xml.atEnd() && !xml.hasError()) xml.readNext();
  if (xml.hasError())
    throw TException(damaged(projectPath, QString("%1, line %2")
                                              .arg(xml.errorString())
                                              .arg(xml.lineNumber())));

  loaded.m_projectPath = projectPath;
  loaded.m_isLoaded    = true;
  *this                = loaded;
}

bool TProject::save(const TFilePath &projectPath) {
  if (projectPath.isEmpty()) return false;
  const TFilePath folder = projectPath.getParentDir();
  if (!folder.isEmpty() && !QDir().mkpath(folder.getQString()))
    throw TSystemException(folder, "The project folder cannot be created.");

  QByteArray data;
  QXmlStreamWriter xml(&data);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeStartElement(kRootTag);
  xml.writeAttribute("version", kFileVersion);
  xml.writeStartElement("folders");
  for (const Folder &f : m_folders) {
    xml.writeEmptyElement("folder");
    xml.writeAttribute("name", QString::fromStdString(f.name));
    xml.writeAttribute("path", f.path.getQString());
  }
  xml.writeEndElement();
  xml.writeEmptyElement("useSubScenePath");
  xml.writeAttribute("value", m_useSubScenePath ? "1" : "0");
  xml.writeEmptyElement("filePathRules");
  xml.writeAttribute("useStandard", m_filePathProperties.m_useStandard ? "1" : "0");
  xml.writeAttribute("acceptNonAlphabetSuffix",
                     m_filePathProperties.m_acceptNonAlphabetSuffix ? "1" : "0");
  xml.writeAttribute("letterCountForSuffix",
                     QString::number(m_filePathProperties.m_letterCountForSuffix));
  xml.writeEndElement();
  xml.writeEndDocument();

  try {
    ReplacingFile::writeFile(projectPath, data);
  } catch (const TException &e) {
    qWarning().noquote() << QString::fromStdWString(e.getMessage());
    return false;
  }

  m_projectPath = projectPath;
  m_isLoaded    = true;

  if (m_scenePropertiesSet && m_sceneProperties) {
    // The cameras go into the sheet, where new scenes take them from.
    KravoScene templateScene;
    templateScene.setProject(std::make_shared<TProject>(*this));
    templateScene.getProperties()->assign(m_sceneProperties.get());
    TXsheet *xsh                         = templateScene.getTopXsheet();
    TStageObjectTree *tree                = xsh->getStageObjectTree();
    const std::vector<TCamera *> &cameras = m_sceneProperties->getCameras();
    for (int i = 0; i < int(cameras.size()); ++i)
      if (TCamera *camera = tree->getStageObject(TStageObjectId::CameraId(i), true)->getCamera())
        *camera = *cameras[size_t(i)];
    try {
      SceneFile::save(templateScene, xsh, getSceneTemplatePath(), SceneFile::PathCoder());
    } catch (const TException &e) {
      qWarning().noquote() << QString::fromStdWString(e.getMessage());
      return false;
    }
    m_scenePropertiesSet = false;
  }

  // The standard folders that live inside the project folder are made
  // along; others (absolute, per scene) are the user's business.
  for (int i = 0; i < int(standardFolderNames().size()) && i < getFolderCount(); ++i) {
    const TFilePath path = absoluteFolder(i, 0);
    if (folder.isAncestorOf(path)) QDir().mkpath(path.getQString());
  }
  return true;
}

bool TProject::save() {
  // A file this project was not read from may be one that failed to read.
  if (!m_isLoaded && TFileStatus(m_projectPath).doesExist()) return false;
  return save(m_projectPath);
}

// TProjectManager -----------------------------------------------------------

TProjectManager *TProjectManager::instance() {
  static TProjectManager manager;
  return &manager;
}

std::vector<TFilePath> TProjectManager::getProjectsRoots() const {
  std::vector<TFilePath> roots;
  const TFilePath main = TEnv::getSystemVarPathValue("PROJECTS");
  if (!main.isEmpty()) roots.push_back(main);
  for (const TFilePath &root : m_svnProjectsRoots)
    if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
  return roots;
}

void TProjectManager::addSVNProjectsRoot(const TFilePath &root) {
  if (root.isEmpty()) return;
  if (std::find(m_svnProjectsRoots.begin(), m_svnProjectsRoots.end(), root) ==
      m_svnProjectsRoots.end())
    m_svnProjectsRoots.push_back(root);
}

TFilePath TProjectManager::getSandboxProjectFolder() const {
  const TFilePath projects = TEnv::getSystemVarPathValue("PROJECTS");
  return projects.isEmpty() ? TFilePath() : projects + "sandbox";
}

bool TProjectManager::createSandboxIfNeeded() {
  const TFilePath folder = getSandboxProjectFolder();
  if (folder.isEmpty()) return false;
  if (isProject(folder)) return true;
  try {
    TProject sandbox;
    if (!sandbox.save(projectFolderToProjectPath(folder))) return false;
    // A stand-in made while the sandbox was missing gives way to it.
    if (m_currentProject && !m_currentProject->isLoaded()) m_currentProject.reset();
    return true;
  } catch (const TException &e) {
    qWarning("%s", qUtf8Printable(QString::fromStdWString(e.getMessage())));
    return false;
  }
}

std::shared_ptr<TProject> TProjectManager::getCurrentProject() {
  const std::string wanted = CurrentProjectPath;
  const TFilePath sandbox  = projectFolderToProjectPath(getSandboxProjectFolder());
  const QString key        = currentKey(wanted, sandbox);
  if (m_currentProject && key == m_currentKey) return m_currentProject;

  std::shared_ptr<TProject> project;
  for (const TFilePath &path : {fromVariable(wanted), sandbox}) {
    // No project file is no fault (a renderer run with no projects folder):
    // the stand-in below serves. Only a file that fails to load is told.
    if (path.isEmpty() || !TFileStatus(path).doesExist()) continue;
    try {
      auto candidate = std::make_shared<TProject>();
      candidate->load(path);
      project = candidate;
      break;
    } catch (const TException &e) {
      qWarning("%s", qUtf8Printable(QString::fromStdWString(e.getMessage())));
    }
  }
  if (!project) {
    // Not loaded, so never saved over the file; its folders still resolve
    // inside the sandbox folder.
    project                = std::make_shared<TProject>();
    project->m_projectPath = sandbox;
  }
  m_currentProject = project;
  m_currentKey     = key;
  applyFilePathRules(*project);
  return m_currentProject;
}

TFilePath TProjectManager::getCurrentProjectPath() { return getCurrentProject()->getProjectPath(); }

bool TProjectManager::setCurrentProjectPath(const TFilePath &projectPath) {
  auto project = std::make_shared<TProject>();
  try {
    project->load(projectPath);
  } catch (const TException &e) {
    qWarning("%s", qUtf8Printable(QString::fromStdWString(e.getMessage())));
    return false;
  }
  CurrentProjectPath = projectPath.getQString().toStdString();
  m_currentProject   = project;
  m_currentKey       = currentKey(CurrentProjectPath,
                                projectFolderToProjectPath(getSandboxProjectFolder()));
  applyFilePathRules(*project);
  const std::vector<Listener *> listeners = m_listeners;
  for (Listener *l : listeners)
    if (std::find(m_listeners.begin(), m_listeners.end(), l) != m_listeners.end())
      l->onProjectSwitched();
  return true;
}

bool TProjectManager::isProject(const TFilePath &folder) const {
  return !getProjectPathByProjectFolder(folder).isEmpty();
}

TFilePath TProjectManager::projectFolderToProjectPath(const TFilePath &folder) const {
  if (folder.isEmpty()) return TFilePath();
  const TFilePath existing = getProjectPathByProjectFolder(folder);
  if (!existing.isEmpty()) return existing;
  const QString name = QFileInfo(folder.getQString()).fileName();
  return folder + (name + "." + TProject::projectFileType());
}

TFilePath TProjectManager::getProjectPathByProjectFolder(const TFilePath &folder) const {
  if (folder.isEmpty()) return TFilePath();
  const QString type  = QString(".") + TProject::projectFileType();
  const QString named = QFileInfo(folder.getQString()).fileName() + type;
  const QDir dir(folder.getQString());
  if (QFileInfo(dir.filePath(named)).isFile()) return folder + named;
  const QStringList files =
      dir.entryList({"*" + type}, QDir::Files | QDir::Readable, QDir::Name);
  return files.isEmpty() ? TFilePath() : folder + files.first();
}

TFilePath TProjectManager::getProjectPathByName(const QString &name) const {
  if (!isPlainProjectName(name)) return TFilePath();
  for (const TFilePath &root : getProjectsRoots()) {
    const TFilePath path = getProjectPathByProjectFolder(root + name);
    if (!path.isEmpty()) return path;
  }
  return TFilePath();
}

std::shared_ptr<TProject> TProjectManager::loadSceneProject(const TFilePath &scenePath) {
  TFilePath path = scenePath;
  if (path.getQString().startsWith('+')) path = getCurrentProject()->decode(path);
  if (!path.isAbsolute()) return nullptr;
  path = TFilePath(QDir::cleanPath(path.getQString()));

  for (TFilePath folder = path.getParentDir(); !folder.isEmpty(); folder = folder.getParentDir()) {
    const TFilePath projectPath = getProjectPathByProjectFolder(folder);
    if (!projectPath.isEmpty()) {
      std::shared_ptr<TProject> current = getCurrentProject();
      if (current->isLoaded() && current->getProjectPath() == projectPath) return current;
      try {
        auto project = std::make_shared<TProject>();
        project->load(projectPath);
        return project;
      } catch (const TException &e) {
        qWarning("%s", qUtf8Printable(QString::fromStdWString(e.getMessage())));
        return nullptr;
      }
    }
    if (folder.isRoot()) break;
  }
  return nullptr;
}

TFilePath TProjectManager::getTemplatePath() {
  return getCurrentProject()->getSceneTemplatePath();
}

namespace {

// The cameras a scene is seen through live in its sheet's stage objects, not
// in its properties: a template carries them over with the current one.
void copyCameras(TXsheet *from, TXsheet *to) {
  TStageObjectTree *src = from->getStageObjectTree();
  TStageObjectTree *dst = to->getStageObjectTree();
  for (TStageObject *object : src->getStageObjects()) {
    const TStageObjectId id = object->getId();
    const TCamera *camera   = object->getCamera();
    if (!id.isCamera() || !camera) continue;
    if (TCamera *target = dst->getStageObject(id, true)->getCamera()) *target = *camera;
  }
  dst->setCurrentCameraId(src->getCurrentCameraId());
  dst->setCurrentPreviewCameraId(src->getCurrentPreviewCameraId());
}

// The template's output folder and format, under the new scene's own name.
void keepOwnOutputName(TOutputProperties *props, const TFilePath &ownPath) {
  const TFilePath given = props->getPath();
  if (given.isEmpty()) {
    props->setPath(ownPath);
    return;
  }
  const std::string type = given.getUndottedType();
  props->setPath(given.withName(ownPath.getWideName()).withType(type));
}

}  // namespace

void TProjectManager::saveTemplate(KravoScene *scene) {
  if (!scene) return;
  const TFilePath path = getTemplatePath();
  if (path.getParentDir().isEmpty())
    throw TSystemException(path, std::wstring(L"The current project has no folder"));
  KravoScene templateScene;
  templateScene.setProject(getCurrentProject());
  templateScene.getProperties()->assign(scene->getProperties());
  copyCameras(scene->getTopXsheet(), templateScene.getTopXsheet());
  SceneFile::save(templateScene, templateScene.getTopXsheet(), path, SceneFile::PathCoder());
  // Read again from the new template when next asked for.
  getCurrentProject()->m_sceneProperties.reset();
}

void TProjectManager::initializeScene(KravoScene *scene) {
  if (!scene) return;
  scene->setProject(getCurrentProject());
  const TFilePath path = getTemplatePath();
  if (path.getParentDir().isEmpty() || !TFileStatus(path).doesExist()) return;

  KravoScene templateScene;
  templateScene.setProject(getCurrentProject());
  try {
    SceneFile::Info info;
    SceneFile::load(templateScene, path, info);
  } catch (const TException &e) {
    // A damaged template must not stop new scenes: they keep the defaults.
    qWarning("%s", qUtf8Printable(QString::fromStdWString(e.getMessage())));
    return;
  }
  TSceneProperties *props   = scene->getProperties();
  const TFilePath outputPath  = props->getOutputProperties()->getPath();
  const TFilePath previewPath = props->getPreviewProperties()->getPath();
  props->assign(templateScene.getProperties());
  keepOwnOutputName(props->getOutputProperties(), outputPath);
  keepOwnOutputName(props->getPreviewProperties(), previewPath);
  copyCameras(templateScene.getTopXsheet(), scene->getTopXsheet());
}

const std::vector<std::string> &TProjectManager::getFolderNames() const {
  return TProject::standardFolderNames();
}

void TProjectManager::addListener(Listener *listener) {
  if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
    m_listeners.push_back(listener);
}

void TProjectManager::removeListener(Listener *listener) {
  m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener),
                    m_listeners.end());
}

void TProjectManager::notifyProjectChanged() {
  const std::vector<Listener *> listeners = m_listeners;
  for (Listener *l : listeners)
    if (std::find(m_listeners.begin(), m_listeners.end(), l) != m_listeners.end())
      l->onProjectChanged();
}
