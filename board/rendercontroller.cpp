#include "rendercontroller.h"

#include "desktopopen.h"

#include "dialogs.h"
#include "kravoscene.h"
#include "onionskinmask.h"
#include "preferences.h"
#include "progressdialog.h"
#include "tapp.h"
#include "tcamera.h"
#include "tcolumnhandle.h"
#include "texception.h"
#include "toutputproperties.h"
#include "tsceneproperties.h"
#include "tsoundtrack.h"
#include "tsystem.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcell.h"
#include "txshchildlevel.h"
#include "txshleveltypes.h"
#include "viewfile.h"

#include <QApplication>
#include <QMainWindow>

#include <algorithm>

namespace {

// Rows r0..r1 of the scene's marker range; false when it has none.
bool markerRange(KravoScene &scene, int &r0, int &r1) {
  int step = 1;
  r0 = 0, r1 = -1;
  scene.getProperties()->getPreviewProperties()->getRange(r0, r1, step);
  return r1 >= r0;
}

QString fileName(const TFilePath &path) { return QString::fromStdWString(path.getLevelNameW()); }

}  // namespace

bool checkForMeshColumns(TXsheet *xsh, std::vector<TXshChildLevel *> &visited) {
  if (!xsh) return false;
  for (int c = 0; c < xsh->getColumnCount(); ++c) {
    int r0 = 0, r1 = -1;
    if (!xsh->getCellRange(c, r0, r1) || r1 < r0) continue;
    std::vector<TXshCell> cells(size_t(r1 - r0 + 1));
    xsh->getCells(r0, c, r1 - r0 + 1, cells.data());
    for (const TXshCell &cell : cells) {
      TXshLevel *level = cell.m_level.getPointer();
      if (!level) continue;
      if (level->getType() == MESH_XSHLEVEL) return true;
      if (level->getType() == CHILD_XSHLEVEL) {
        TXshChildLevel *child = level->getChildLevel();
        if (!child || std::find(visited.begin(), visited.end(), child) != visited.end()) continue;
        visited.push_back(child);
        if (checkForMeshColumns(child->getXsheet(), visited)) return true;
      }
    }
  }
  return false;
}

RenderController::RenderController() : m_properties(new TOutputProperties) {}
RenderController::~RenderController() = default;

RenderController *RenderController::instance() {
  static RenderController *controller = new RenderController();
  return controller;
}

void RenderController::insertClipPath(int index, const TFilePath &path) {
  index = std::max(0, std::min(index, getClipCount()));
  m_clipList.insert(m_clipList.begin() + index, path);
}

void RenderController::removeClipPath(int index) {
  if (index >= 0 && index < getClipCount()) m_clipList.erase(m_clipList.begin() + index);
}

namespace {

// The frames of a loaded clip that go into the movie, and the first of them.
int clipFrameCount(KravoScene &scene, bool useMarkers, int *frameOffset) {
  if (frameOffset) *frameOffset = 0;
  int r0, r1;
  if (useMarkers && markerRange(scene, r0, r1)) {
    if (frameOffset) *frameOffset = r0;
    return r1 - r0 + 1;
  }
  return scene.getFrameCount();
}

}  // namespace

int RenderController::computeClipFrameCount(const TFilePath &path, bool useMarkers,
                                             int *frameOffset) {
  KravoScene scene;
  scene.load(path, false);
  return clipFrameCount(scene, useMarkers, frameOffset);
}

int RenderController::computeTotalFrameCount(const std::vector<TFilePath> &clips,
                                             bool useMarkers) {
  int total = 0;
  for (const TFilePath &clip : clips) total += computeClipFrameCount(clip, useMarkers);
  return total;
}

void RenderController::getMovieProperties(const TFilePath &path, TDimension &resolution) {
  if (path.isEmpty()) return;
  KravoScene scene;
  scene.loadNoResources(path);
  if (TCamera *camera = scene.getCurrentCamera()) resolution = camera->getRes();
}

bool RenderController::addScene(MovieGenerator &generator, KravoScene *scene) {
  std::vector<TXshChildLevel *> visited;
  if (checkForMeshColumns(scene->getXsheet(), visited)) return false;
  const int n = scene->getFrameCount();
  if (n < 0) return false;
  int r0 = 0, r1 = n - 1;
  if (m_useMarkers) {
    int m0, m1;
    if (markerRange(*scene, m0, m1)) r0 = m0, r1 = m1;
  }
  if (r0 > r1) return false;
  TPixel32 background = scene->getProperties()->getBgColor();
  if (m_movieExt == "avi" || m_movieExt == "3gp" || m_movieExt == "mp4") background.m = 255;
  generator.setBackgroundColor(background);
  generator.addScene(*scene, r0, r1);
  return true;
}

bool RenderController::onFrameCompleted(int frame) {
  if (m_cancelled) {
    m_cancelled = false;
    return false;
  }
  ++m_frame;
  if (m_progressDialog) m_progressDialog->setValue(m_frame);
  QCoreApplication::processEvents();
  return true;
}

void RenderController::generateMovie(TFilePath outPath, bool emitSignal) {
  if (outPath == TFilePath()) {
    RkGui::warning(tr("Please specify an file name."));
    return;
  }
  if (m_clipList.empty()) {
    RkGui::warning(tr("Drag a scene into the box to export a scene."));
    return;
  }
  if (m_rendering) return;
  m_rendering = true;
  m_cancelled = false;
  struct Idle {
    RenderController *c;
    ~Idle() {
      c->m_rendering      = false;
      c->m_progressDialog = nullptr;
    }
  } idle{this};

  if (outPath.getName() == "") outPath = outPath.withName("untitled");

  TDimension resolution(0, 0);
  TFilePath loading = m_clipList.front();
  try {
    getMovieProperties(loading, resolution);
    for (size_t i = 1; i < m_clipList.size(); ++i) {
      loading = m_clipList[i];
      TDimension other(0, 0);
      getMovieProperties(loading, other);
      if (other.lx != resolution.lx || other.ly != resolution.ly) {
        const QString question =
            tr("The %1  scene has a different resolution from the %2 scene.\n                           The output result may differ from what you expect. What do you want to do?")
                .arg(fileName(loading), fileName(m_clipList.front()));
        if (RkGui::MsgBox(question, tr("Continue"), tr("Cancel")) == 2) return;
        break;
      }
    }
  } catch (...) {
    RkGui::warning(tr("There were problems loading the scene %1.\n Some files may be missing.")
                       .arg(loading.getQString()));
    return;
  }

  // The movie that is there is replaced only when the user says so.
  if (TSystem::doesExistFileOrLevel(outPath)) {
    const QString question = tr("The file %1 already exists.\nDo you want to overwrite it?")
                                 .arg(QString::fromStdWString(outPath.withoutParentDir().getWideString()));
    if (RkGui::MsgBox(question, tr("Overwrite"), tr("Cancel"), 0) != 1) return;
  }

  std::unique_ptr<RkGui::ProgressDialog> progress(new RkGui::ProgressDialog(
      tr("Exporting ..."), tr("Abort"), 0, 1, TApp::instance()->getMainWindow()));
  progress->setObjectName("exportProgress");
  progress->setWindowModality(Qt::WindowModal);
  progress->setWindowTitle(tr("Exporting"));
  progress->setValue(0);
  progress->show();
  connect(progress.get(), &RkGui::ProgressDialog::canceled, this, &RenderController::myCancel);
  QCoreApplication::processEvents();
  m_progressDialog = progress.get();
  m_frame          = 0;

  int total = 0;
  try {
    std::unique_ptr<MovieGenerator> generator(
        new MovieGenerator(outPath, resolution, *m_properties, m_useMarkers));
    generator->setListener(this);
    OnionSkinMask mask;
    if (!mask.isEmpty() && mask.isEnabled())
      generator->setOnionSkin(TApp::instance()->getCurrentColumn()->getColumnIndex(), mask);
    generator->setSceneCount(int(m_clipList.size()));

    // Each clip is loaded once for its sound and its frame count, once more
    // for its pictures: holding every clip's scene at once costs too much.
    for (const TFilePath &clip : m_clipList) {
      KravoScene scene;
      scene.load(clip, false);
      int offset      = 0;
      const int count = clipFrameCount(scene, m_useMarkers, &offset);
      total += count;
      if (count == 0) continue;
      try {
        generator->addSoundtrack(scene, offset, count);
      } catch (const TException &) {
        RkGui::warning(
            tr("The %1 scene contains an audio file with different characteristics from the one used in the first exported scene.\nThe audio file will not be included in the rendered clip.")
                .arg(fileName(clip)));
      } catch (...) {
        RkGui::warning(
            tr("Unhandled exception encountered.\nThe audio file will not be included in the rendered clip."));
      }
    }

    progress->setMaximum(std::max(total, 1));

    for (const TFilePath &clip : m_clipList) {
      KravoScene scene;
      scene.load(clip, false);
      if (clipFrameCount(scene, m_useMarkers, nullptr) == 0) continue;
      std::vector<TXshChildLevel *> visited;
      if (checkForMeshColumns(scene.getXsheet(), visited)) {
        RkGui::warning(tr("The %1 scene contains a plastic deformed level.\nThese levels can't be exported with this tool.")
                           .arg(fileName(clip)));
        continue;
      }
      addScene(*generator, &scene);
    }

    generator->close();
    if (m_frame >= total && Preferences::instance()->getBoolValue(generatedMovieViewEnabled)) {
      const std::string ext = outPath.getUndottedType();
      if (Preferences::instance()->getBoolValue(defaultViewerEnabled) &&
          (ext == "mov" || ext == "avi" || ext == "3gp")) {
        RkGui::openWithDesktop(outPath);
      } else {
        TXsheet::SoundProperties properties;
        TXsheet *xsh      = TApp::instance()->getCurrentXsheet()->getXsheet();
        TSoundTrackP sound = xsh ? xsh->makeSound(&properties, -1) : TSoundTrackP();
        viewFile(outPath, 1, total, 1, m_properties->getShrink(), sound.getPointer(), nullptr,
                 false, false);
      }
    }
  } catch (...) {
    // A scene that cannot be loaded, or Abort: the run ends without a word.
    progress->close();
    return;
  }
  progress->setValue(total);
  if (emitSignal) emit movieGenerated();
  progress->close();
}
