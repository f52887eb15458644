#include "loadfoldercommand.h"

#include "iocommand.h"

#include "dialogs.h"
#include "kravoscene.h"
#include "preferences.h"
#include "progressdialog.h"
#include "tapp.h"
#include "texception.h"
#include "tfiletype.h"
#include "tscenehandle.h"
#include "tsystem.h"
#include "validatedchoicedialog.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QMainWindow>
#include <QObject>
#include <QRadioButton>
#include <QRegExp>
#include <QSet>
#include <QStringList>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {
namespace loadfolder {

// A rewrite of a path; null: no rewrite.
typedef TFilePath (*PathFunc)(const TFilePath &);

// One level found in a folder, with the files that make it up.
struct Resource {
  struct Path {
    // The folder the scan started from; an import puts the destination root here.
    TFilePath m_rootFp;
    // The level path relative to m_rootFp, sub-folders included.
    TFilePath m_relFp;

    TFilePath absoluteResourcePath() const { return m_rootFp + m_relFp; }
    bool operator<(const Path &other) const {
      if (m_rootFp < other.m_rootFp) return true;
      if (other.m_rootFp < m_rootFp) return false;
      return m_relFp < other.m_relFp;
    }
    bool operator==(const Path &other) const {
      return m_rootFp == other.m_rootFp && m_relFp == other.m_relFp;
    }
  };

  // One file of the level: its bare name, in the parent folder of
  // absoluteResourcePath(), and the rewrite of that name at an import.
  struct Component {
    TFilePath m_srcFp;
    PathFunc m_pathFunc = nullptr;
  };

  Path m_path;
  std::vector<Component> m_components;
  std::optional<LevelOptions> m_levelOptions;
};

// A frame-file naming pattern and the rewrites of a file that follows it.
struct FormatData {
  QRegExp m_regExp;
  PathFunc m_resourcePathFunc;
  PathFunc m_componentPathFunc;
};

typedef std::pair<Resource::Path, int> RsrcKey;  // the path, then the format index
typedef std::map<RsrcKey, std::vector<Resource::Component>> RsrcMap;

bool exactMatch(const QRegExp &regExp, const TFilePath &fp) {
  return regExp.exactMatch(fp.getQString());
}

// A.0001.png gives the level path A..png.
TFilePath multiframeResourcePath(const TFilePath &fp) {
  return fp.withFrame(TFrameId(TFrameId::EMPTY_FRAME), TFrameId::USE_CURRENT_FORMAT);
}

// A frame number glued to the name (A0001.tga) becomes a dotted one
// (A.0001.tga); names of four characters or fewer stay as they are.
TFilePath gluedFrameComponentPath(const TFilePath &fp) {
  std::wstring name = fp.getWideName();
  if (name.size() > 4 && fp.getDots() != "..") name.insert(name.size() - 4, L".");
  return fp.withName(name);
}

// A0001.tga gives the level path A..tga.
TFilePath gluedFrameResourcePath(const TFilePath &fp) {
  return multiframeResourcePath(gluedFrameComponentPath(fp));
}

// The frame-file patterns, tried in this order; a row's position is its
// format index. Files matching none get the index formatCount().
const std::vector<FormatData> &formatDatas() {
  static const std::vector<FormatData> table = {
      {QRegExp(".+\\.[0-9]{4,4}.*\\..*", Qt::CaseSensitive), &multiframeResourcePath, nullptr},
      {QRegExp(".+[0-9]{4,4}\\.tga", Qt::CaseInsensitive), &gluedFrameResourcePath,
       &gluedFrameComponentPath},
  };
  return table;
}
// Built when the program starts, as the table is read from the first scan on.
const std::vector<FormatData> &l_formatDatas = formatDatas();

// The companions that travel with a level: the row whose pattern matches a
// level path names its extensions in componentsTable.
struct MergeData {
  QRegExp m_regExp;
  int m_componentIdx;
};

const std::vector<MergeData> &mergeTable() {
  static const std::vector<MergeData> table = {
      {QRegExp(".*\\.\\..*", Qt::CaseSensitive), 0},  // a frame-sequence level path
      {QRegExp(".*\\.wbn", Qt::CaseSensitive), 1},
      {QRegExp(), 3},  // end marker, never tried
  };
  return table;
}

const std::vector<std::string> &componentsTable() {
  static const std::vector<std::string> table = {"cln", "qsd", "hst"};
  return table;
}

// The file as the level reads it once it is where it belongs: a row whose
// pattern matched but whose rewrite names no frame file (A.0001.backup.png,
// a folder sub.0001/ above a plain file) would give a level path that names
// no file at all, and the file would be lost; such a file stays on its own.
bool namesAFrameFile(const TFilePath &fp, PathFunc componentFunc) {
  const TFilePath read = componentFunc ? componentFunc(fp) : fp;
  return read.getDots() == ".";
}

namespace buildResources_locals {

// Gives the entry's level the companions found beside it (A.cln for A..png,
// A.qsd and A.hst for A.wbn) and leaves them empty.
void mergeInto(RsrcMap::iterator &rt, RsrcMap &rsrcMap) {
  const std::vector<MergeData> &merge = mergeTable();
  const TFilePath &relFp              = rt->first.first.m_relFp;
  for (size_t row = 0; row + 1 < merge.size(); ++row) {
    if (!exactMatch(merge[row].m_regExp, relFp)) continue;
    const TFilePath bare = relFp.withFrame(TFrameId(TFrameId::NO_FRAME));
    for (int c = merge[row].m_componentIdx; c < merge[row + 1].m_componentIdx; ++c) {
      Resource::Path companion{rt->first.first.m_rootFp, bare.withType(componentsTable()[size_t(c)])};
      const RsrcMap::iterator ct = rsrcMap.find(RsrcKey(companion, rt->first.second));
      if (ct == rsrcMap.end() || ct == rt) continue;
      rt->second.insert(rt->second.end(), ct->second.begin(), ct->second.end());
      ct->second.clear();
    }
    return;
  }
}

// A level or an image of a kind the program reads, with files.
bool isValid(const RsrcMap::value_type &entry) {
  const int type = int(TFileType::getInfo(entry.first.first.m_relFp));
  return (type & 0x1F) != 0 && !entry.second.empty();
}

Resource toResource(const RsrcMap::value_type &entry) {
  Resource resource;
  resource.m_path       = entry.first.first;
  resource.m_components = entry.second;
  return resource;
}

}  // namespace buildResources_locals

// The options of the first per-format level setting that matches the name of
// the level's first file.
void assignLevelOptions(Resource &rsrc) {
  if (rsrc.m_components.empty()) return;
  Preferences *prefs  = Preferences::instance();
  const int formatIdx = prefs->matchLevelFormat(rsrc.m_components.front().m_srcFp);
  if (formatIdx >= 0) rsrc.m_levelOptions = prefs->levelFormat(formatIdx).m_options;
}

// The real folders already read in one scan.
typedef QSet<QString> VisitedFolders;

// Appends the levels of rootPath + subPath and of its sub-folders, a
// folder's own before those of its sub-folders. A folder reached again
// through a link (a link to a parent folder would never end) is skipped.
void buildResources(std::vector<Resource> &resources, const TFilePath &rootPath,
                    const TFilePath &subPath, VisitedFolders &visited) {
  const TFilePath folder = subPath.isEmpty() ? rootPath : rootPath + subPath;
  const QString folderText = folder.getQString();
  const QString realFolder = QFileInfo(folderText).canonicalFilePath();
  if (realFolder.isEmpty() || visited.contains(realFolder)) return;
  visited.insert(realFolder);

  const QDir dir(folderText);
  const std::vector<FormatData> &formats = l_formatDatas;
  const int otherFormat                  = int(formats.size());
  RsrcMap rsrcMap;
  const QStringList files = dir.entryList(QDir::Files, QDir::Unsorted);
  for (const QString &file : files) {
    const TFilePath fname(file);
    TFilePath relPath     = subPath.isEmpty() ? fname : subPath + fname;
    PathFunc componentFunc = nullptr;
    int formatIdx          = otherFormat;
    for (int i = 0; i < otherFormat; ++i) {
      const FormatData &data = formats[size_t(i)];
      if (!exactMatch(data.m_regExp, relPath)) continue;
      if (namesAFrameFile(fname, data.m_componentPathFunc)) {
        relPath       = data.m_resourcePathFunc(relPath);
        componentFunc = data.m_componentPathFunc;
        formatIdx     = i;
      }
      break;
    }
    Resource::Component component;
    component.m_srcFp    = fname;
    component.m_pathFunc = componentFunc;
    rsrcMap[RsrcKey(Resource::Path{rootPath, relPath}, formatIdx)].push_back(component);
  }

  for (RsrcMap::iterator rt = rsrcMap.begin(); rt != rsrcMap.end(); ++rt)
    buildResources_locals::mergeInto(rt, rsrcMap);

  // Each level gets its options once, when it is found.
  for (const RsrcMap::value_type &entry : rsrcMap) {
    if (!buildResources_locals::isValid(entry)) continue;
    resources.push_back(buildResources_locals::toResource(entry));
    assignLevelOptions(resources.back());
  }
  rsrcMap.clear();

  const QStringList subFolders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
  for (const QString &sub : subFolders)
    buildResources(resources, rootPath, subPath.isEmpty() ? TFilePath(sub) : subPath + sub,
                   visited);
}

std::vector<Resource> scanFolder(const TFilePath &folder) {
  std::vector<Resource> resources;
  VisitedFolders visited;
  buildResources(resources, folder, TFilePath(), visited);
  return resources;
}

// The component's file name at the import destination, in dstDir.
TFilePath dstPath(const TFilePath &dstDir, const Resource::Component &comp) {
  return dstDir + (comp.m_pathFunc ? comp.m_pathFunc(comp.m_srcFp) : comp.m_srcFp);
}

IoCmd::LoadResourceArguments::ResourceData toResourceData(const Resource &rsrc) {
  IoCmd::LoadResourceArguments::ResourceData rd(rsrc.m_path.absoluteResourcePath());
  rd.m_options = rsrc.m_levelOptions;
  return rd;
}

QString overwriteTr(const char *text) {
  return QCoreApplication::translate("OverwriteDialog", text);
}

// Asks what to do with a level whose files already exist at the import
// destination.
class OverwriteDialog final : public RkGui::ValidatedChoiceDialog {
public:
  enum Resolution { NO_RESOLUTION = 0, CANCEL = 1, OVERWRITE = 2, SKIP = 3 };

  struct Obj {
    const TFilePath &m_dstDir;
    Resource &m_rsrc;
  };

  explicit OverwriteDialog(QWidget *parent)
      : ValidatedChoiceDialog(parent, ValidatedChoiceDialog::APPLY_TO_ALL) {
    setObjectName("LoadFolderOverwriteDialog");
    setWindowTitle(overwriteTr("Warning!"));

    QRadioButton *overwrite = new QRadioButton(overwriteTr("Overwrite"), this);
    overwrite->setObjectName("overwrite");
    overwrite->setFixedHeight(20);
    overwrite->setChecked(true);
    buttonGroup()->addButton(overwrite, OVERWRITE);
    addWidget(overwrite, false);

    QRadioButton *skip = new QRadioButton(overwriteTr("Skip"), this);
    skip->setObjectName("skip");
    skip->setFixedHeight(20);
    buttonGroup()->addButton(skip, SKIP);
    addWidget(skip, false);

    endVLayout();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
  }
  ~OverwriteDialog() override {}

protected:
  QString acceptResolution(void *obj, int resolution, bool) override {
    if (resolution != NO_RESOLUTION) return QString();
    const Obj &o = *static_cast<const Obj *>(obj);
    for (const Resource::Component &comp : o.m_rsrc.m_components)
      if (QFile::exists(dstPath(o.m_dstDir, comp).getQString()))
        return overwriteTr("File \"%1\" already exists.\nDo you want to overwrite it?")
            .arg(o.m_rsrc.m_path.m_relFp.getQString());
    return QString();
  }
};

// Moves the resource's root to the folder named like the chosen one inside
// the project folder where levels of its kind are imported. The whole
// folder name is kept: its name without what reads as a type would put
// "take.1" and "take.2" into one folder "take", one over the other.
void switchToDst(Resource::Path &path, KravoScene *scene) {
  const TFilePath imported = scene->getImportedLevelPath(path.absoluteResourcePath());
  path.m_rootFp =
      scene->decodeFilePath(imported.getParentDir()) + path.m_rootFp.withoutParentDir();
}

// Copies the levels that lie outside the project into it, keeping the
// folder structure; the resources then point at the copies.
void import(IoCmd::LoadResourceArguments::ScopedBlock &sb, std::vector<Resource> &resources,
            KravoScene *scene) {
  const int rCount                   = int(resources.size());
  RkGui::ProgressDialog *progress = nullptr;
  QWidget *parent                    = TApp::instance()->getMainWindow();
  if (rCount > 1) {
    progress = sb.progressDialog();
    progress->setModal(true);
    progress->setRange(0, rCount);
    progress->show();
    parent = progress;
  }

  std::unique_ptr<OverwriteDialog> overwriteDialog(new OverwriteDialog(parent));
  for (int i = 0; i < rCount; ++i) {
    Resource &rsrc = resources[size_t(i)];
    if (progress) {
      progress->setLabelText(
          QObject::tr("Importing \"%1\"...").arg(rsrc.m_path.m_relFp.getQString()));
      progress->setValue(i);
      QCoreApplication::processEvents();
      // Cancel copies no more; the load that follows stops at once too.
      if (progress->wasCanceled()) break;
    }
    if (!scene->isExternPath(rsrc.m_path.m_rootFp)) continue;

    const TFilePath srcDir = rsrc.m_path.absoluteResourcePath().getParentDir();
    switchToDst(rsrc.m_path, scene);
    try {
      const TFilePath dstDir = rsrc.m_path.absoluteResourcePath().getParentDir();
      TSystem::mkDir(dstDir);
      OverwriteDialog::Obj obj{dstDir, rsrc};
      const int resolution = overwriteDialog->execute(&obj);
      if (resolution == OverwriteDialog::SKIP) continue;
      const bool overwrite = resolution == OverwriteDialog::OVERWRITE;
      for (const Resource::Component &comp : rsrc.m_components)
        TSystem::copyFile(dstPath(dstDir, comp), srcDir + comp.m_srcFp, overwrite);
    } catch (const TException &e) {
      RkGui::error(QString::fromStdWString(e.getMessage()));
    } catch (...) {
    }
  }
}

// Puts the import policy back on every way out.
class SubstImportPolicy {
  IoCmd::LoadResourceArguments &m_args;
  IoCmd::LoadResourceArguments::ImportPolicy m_old;

public:
  SubstImportPolicy(IoCmd::LoadResourceArguments &args,
                    IoCmd::LoadResourceArguments::ImportPolicy policy)
      : m_args(args), m_old(args.importPolicy) {
    m_args.importPolicy = policy;
  }
  ~SubstImportPolicy() { m_args.importPolicy = m_old; }
  SubstImportPolicy(const SubstImportPolicy &) = delete;
  SubstImportPolicy &operator=(const SubstImportPolicy &) = delete;
};

}  // namespace loadfolder
}  // namespace

namespace IoCmd {

std::vector<FolderLevel> scanFolderLevels(const TFilePath &folder) {
  std::vector<FolderLevel> levels;
  for (const loadfolder::Resource &rsrc : loadfolder::scanFolder(folder)) {
    FolderLevel level;
    level.m_root    = rsrc.m_path.m_rootFp;
    level.m_relPath = rsrc.m_path.m_relFp;
    for (const loadfolder::Resource::Component &comp : rsrc.m_components) {
      level.m_files.push_back(comp.m_srcFp);
      level.m_importedNames.push_back(loadfolder::dstPath(TFilePath(), comp));
    }
    level.m_levelOptions = rsrc.m_levelOptions;
    levels.push_back(std::move(level));
  }
  return levels;
}

int loadResourceFolders(LoadResourceArguments &args, LoadResourceArguments::ScopedBlock *sb) {
  std::unique_ptr<LoadResourceArguments::ScopedBlock> localBlock;
  if (!sb) {
    localBlock.reset(new LoadResourceArguments::ScopedBlock());
    sb = localBlock.get();
  }
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  if (!scene) return 0;

  bool importFlag = false;
  for (const LoadResourceArguments::ResourceData &rd : args.resourceDatas)
    if (scene->isExternPath(rd.m_path)) {
      const int answer = RkGui::MsgBox(
          QObject::tr("Selected folders don't belong to the current project.\nDo you want to "
                      "import them or load from their original location?"),
          QObject::tr("Load"), QObject::tr("Import"), QObject::tr("Cancel"), 0, nullptr);
      if (answer == 0 || answer == 3) return 0;
      importFlag = answer == 2;
      break;
    }

  std::vector<loadfolder::Resource> resources;
  for (const LoadResourceArguments::ResourceData &rd : args.resourceDatas) {
    std::vector<loadfolder::Resource> found = loadfolder::scanFolder(rd.m_path);
    resources.insert(resources.end(), std::make_move_iterator(found.begin()),
                     std::make_move_iterator(found.end()));
  }

  if (importFlag) loadfolder::import(*sb, resources, scene);

  loadfolder::SubstImportPolicy policy(
      args, importFlag ? LoadResourceArguments::IMPORT : LoadResourceArguments::LOAD);
  args.resourceDatas.clear();
  args.resourceDatas.reserve(resources.size());
  for (const loadfolder::Resource &rsrc : resources)
    args.resourceDatas.push_back(loadfolder::toResourceData(rsrc));
  return loadResources(args, false, sb);
}

}  // namespace IoCmd
