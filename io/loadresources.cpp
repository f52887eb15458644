#include "iocommand.h"
#include "loadresource.h"
#include "psdload.h"

#include "dialogs.h"
#include "history.h"
#include "kravoscene.h"
#include "preferences.h"
#include "progressdialog.h"
#include "recentfiles.h"
#include "resourceimportdialog.h"
#include "tapp.h"
#include "tcolumnhandle.h"
#include "texception.h"
#include "tfiletype.h"
#include "tframehandle.h"
#include "tlevelset.h"
#include "tscenehandle.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QApplication>
#include <QFileInfo>
#include <QObject>
#include <QStringList>

#include <memory>
#include <set>

namespace {

QString driverTr(const char *text) { return QObject::tr(text); }

bool isDir(const IoCmd::LoadResourceArguments::ResourceData &rd) {
  return !rd.m_path.isEmpty() && QFileInfo(rd.m_path.getQString()).isDir();
}

// The level path of a numbered frame file (A.0001.png gives A..png).
TFilePath driverLevelPath(const TFilePath &path) {
  return path.getDots() == "." ? path.withFrame() : path;
}

// The wait cursor of a load that reads every image, restored on leaving.
class DriverWaitCursor {
  bool m_on;

public:
  explicit DriverWaitCursor(bool on) : m_on(on) {
    if (m_on) QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~DriverWaitCursor() {
    if (m_on) QApplication::restoreOverrideCursor();
  }
};

}  // namespace

namespace IoCmd {

int loadResourcesDriver(LoadResourceArguments &args, bool updateRecentFile,
                        LoadResourceArguments::ScopedBlock *sb) {
  if (args.resourceDatas.empty()) return 0;
  bool allFolders = true;
  for (const LoadResourceArguments::ResourceData &rd : args.resourceDatas)
    if (!isDir(rd)) {
      allFolders = false;
      break;
    }
  if (allFolders) return loadResourceFolders(args, sb);

  std::unique_ptr<LoadResourceArguments::ScopedBlock> localBlock;
  if (!sb) {
    localBlock.reset(new LoadResourceArguments::ScopedBlock());
    sb = localBlock.get();
  }

  TApp *app         = TApp::instance();
  KravoScene *scene = app->getCurrentScene()->getScene();
  if (!scene) return 0;
  if (args.row0 == -1) args.row0 = app->getCurrentFrame()->getFrameIndex();
  if (args.col0 == -1) args.col0 = app->getCurrentColumn()->getColumnIndex();

  DriverWaitCursor waitCursor(args.cachingBehavior ==
                              LoadResourceArguments::ALL_ICONS_AND_IMAGES);

  const int count                   = int(args.resourceDatas.size());
  RkGui::ProgressDialog *progress = nullptr;
  if (count > 1) {
    progress = sb->progressDialog();
    progress->setModal(true);
    progress->setMinimum(0);
    progress->setMaximum(count);
    progress->show();
  }

  // The file history and the recent levels are written once for the whole list.
  History::SaveHold historyHold;
  RecentFiles::SaveHold recentFilesHold;
  std::unique_ptr<ResourceImportDialog> importDialog(new ResourceImportDialog());
  if (args.importPolicy != LoadResourceArguments::ASK_USER)
    importDialog->setImportEnabled(args.importPolicy == LoadResourceArguments::IMPORT);
  bool questionAsked = args.importPolicy != LoadResourceArguments::ASK_USER;
  std::set<TFilePath> paths;
  int all           = 0;  // duplicates: 0 ask, 1 allow all, 2 refuse all
  int loadedCount   = 0;
  bool isSoundLevel = false;

  for (int i = 0; i < count; ++i) {
    if (importDialog->aborted()) break;
    const TFilePath origName = args.resourceDatas[size_t(i)].m_path.withoutParentDir();
    LoadResourceArguments::ResourceData rd = args.resourceDatas[size_t(i)];
    if (isDir(rd)) {
      // Folders load on their own (every entry a folder); one among files is
      // reported, not read as an empty level.
      RkGui::error(driverTr("A folder chosen together with files is not loaded:\n%1")
                       .arg(rd.m_path.getQString()));
      continue;
    }
    rd.m_path = driverLevelPath(rd.m_path);

    if (paths.count(rd.m_path)) {
      if (all == 2) continue;
      if (all == 0) {
        const QString levelName = QString::fromStdWString(rd.m_path.getWideName());
        const int answer        = RkGui::MsgBox(
            driverTr("File '%1' will reload level '%2' as a duplicate column in the "
                     "scene.\n\nAllow duplicate?")
                .arg(origName.getQString(), levelName),
            driverTr("Allow"), driverTr("Allow All Dups"), driverTr("No"),
            driverTr("No to All Dups"));
        if (answer == 3) continue;
        if (answer == 4) {
          all = 2;
          continue;
        }
        if (answer == 2) all = 1;
      }
    }
    paths.insert(rd.m_path);

    if (progress) {
      if (progress->wasCanceled()) break;
      progress->setLabelText(driverTr("Loading \"%1\"...").arg(rd.m_path.getQString()));
      progress->setValue(i);
      QCoreApplication::processEvents();
      if (progress->wasCanceled()) break;
    }

    importDialog->setIsLastResource(i == count - 1);

    const TFileType::Type type = TFileType::getInfo(rd.m_path);
    const bool isScene         = type == TFileType::KRAVOSCENE;
    if (isScene || scene->isExternPath(rd.m_path)) {
      if (!questionAsked) {
        questionAsked = true;
        importDialog->askImportQuestion(rd.m_path);
        if (importDialog->aborted()) break;
      }
      if (isScene) {
        const TFilePath oldDstFolder = importDialog->getDstFolder();
        TFilePath dstFolder;
        if (Preferences::instance()->getBoolValue(PreferencesItemId::subsceneFolderEnabled))
          dstFolder = TFilePath(rd.m_path.getWideName());
        importDialog->setDstFolder(dstFolder);
        importDialog->setIsLastResource(false);
        QString whyNot;
        try {
          TXshLevel *child = loadChildLevel(scene, scene->decodeFilePath(rd.m_path), args.row0,
                                            args.col0, *importDialog, &whyNot);
          if (!dstFolder.isEmpty())
            app->getCurrentScene()->notifyCastFolderAdded(
                scene->getLevelSet()->getDefaultFolder() + dstFolder);
          if (child) {
            ++loadedCount;
            args.loadedLevels.push_back(child);
          }
          ++args.col0;
          app->getCurrentXsheet()->notifyXsheetSoundChanged();
        } catch (const TException &e) {
          whyNot = QString::fromStdWString(e.getMessage());
        } catch (const std::exception &e) {
          whyNot = QString::fromLocal8Bit(e.what());
        } catch (...) {
          whyNot = driverTr("Unhandled exception encountered");
        }
        // The user hears why a scene brought nothing (a cancelled camera
        // question says nothing).
        if (!whyNot.isEmpty())
          RkGui::error(driverTr("The scene %1 could not be loaded as a sub-xsheet:\n%2")
                           .arg(rd.m_path.getQString(), whyNot));
        importDialog->setIsLastResource(i == count - 1);
        importDialog->setDstFolder(oldDstFolder);
        app->getCurrentColumn()->setColumnIndex(args.col0);
        continue;
      }
    }

    try {
      rd.m_path = importDialog->process(scene, nullptr, rd.m_path);
    } catch (const std::string &message) {
      RkGui::error(QString::fromStdString(message));
      continue;
    } catch (...) {
      RkGui::error(driverTr("Unhandled exception encountered"));
      continue;
    }
    if (importDialog->aborted()) break;

    if (rd.m_path.getUndottedType() == "psd") {
      const int psdCount = loadPsdFile(args, rd.m_path, updateRecentFile);
      loadedCount += psdCount;
      continue;
    }

    std::vector<TFrameId> fids;
    if (i < int(args.frameIdsSet.size())) fids = args.frameIdsSet[size_t(i)];
    TXshLevel *level = nullptr;
    try {
      level = loadResource(scene, rd, args.castFolder, args.row0, args.col0, args.row1,
                           args.col1, args.expose, fids, args.xFrom, args.xTo, args.levelName,
                           args.step, args.inc, args.frameCount, args.doesFileActuallyExist);
      if (updateRecentFile)
        RecentFiles::instance()->addFilePath(scene->decodeFilePath(rd.m_path).getQString(),
                                             RecentFiles::Level);
    } catch (const TException &e) {
      RkGui::error(QString::fromStdWString(e.getMessage()));
      level = nullptr;
    } catch (...) {
      RkGui::error(driverTr("Unhandled exception encountered"));
      level = nullptr;
    }
    if (!level) continue;

    if (level->getType() == SND_XSHLEVEL) isSoundLevel = true;
    args.loadedLevels.push_back(level);
    ++loadedCount;
    if (args.cachingBehavior != LoadResourceArguments::ON_DEMAND)
      if (TXshSimpleLevel *sl = level->getSimpleLevel())
        if (sl->getType() == KVX_XSHLEVEL || sl->getType() == OVL_XSHLEVEL)
          sl->loadAllIconsAndPutInCache(args.cachingBehavior ==
                                        LoadResourceArguments::ALL_ICONS_AND_IMAGES);
  }

  if (loadedCount) app->getCurrentFrame()->setFrame(args.row0);
  sb->data().m_loadedCount += loadedCount;
  sb->data().m_hasSoundLevel = sb->data().m_hasSoundLevel || isSoundLevel;
  if (progress) progress->hide();
  return loadedCount;
}

void installLoadResources() { setLoadResourcesFunction(&loadResourcesDriver); }

}  // namespace IoCmd
