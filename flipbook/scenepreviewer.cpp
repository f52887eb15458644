#include "scenepreviewer.h"

#include "dialogs.h"
#include "filebrowserpopup.h"
#include "kravoscene.h"
#include "progressdialog.h"
#include "rasterconvert.h"
#include "replacingfile.h"
#include "scenefx.h"
#include "tapp.h"
#include "tcamera.h"
#include "tcores.h"
#include "texception.h"
#include "tfxhandle.h"
#include "tobjecthandle.h"
#include "toutputproperties.h"
#include "trasterfx.h"
#include "trenderer.h"
#include "trenderport.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "tstageobjecttree.h"
#include "tsystem.h"
#include "tthread.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include <QCoreApplication>
#include <QImageWriter>
#include <QPointer>
#include <QBuffer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <sstream>

const int kScenePreviewRefreshDelayMs = 300;

namespace {

ScenePreviewFxBuilder &previewFxBuilder() {
  static ScenePreviewFxBuilder builder;
  return builder;
}

TFxP previewFrameFx(KravoScene *scene, TXsheet *xsh, int row, int shrink) {
  TFxP fx = previewFxBuilder() ? previewFxBuilder()(scene, xsh, row, shrink)
                        : buildSceneFx(scene, xsh, row, shrink, true);
  // A frame where nothing is drawn still renders: a transparent raster.
  if (!TRasterFxP(fx)) fx = TFxP(new TRasterFx());
  return fx;
}

// The save dialog of the previewed frames: only remembers the path chosen.
class SavePreviewedFramesPopup final : public FileBrowserPopup {
public:
  SavePreviewedFramesPopup()
      : FileBrowserPopup(QCoreApplication::translate("Previewer", "Save Previewed Frames"),
                         FOR_SAVING) {
    setOkText(QCoreApplication::translate("Previewer", "Save"));
    setFilterTypes({"png", "jpg", "bmp", "tif"});
  }
  TFilePath m_path;

protected:
  bool execute() override {
    if (m_selectedPaths.empty() || m_selectedPaths.begin()->isEmpty()) return false;
    m_path = *m_selectedPaths.begin();
    return true;
  }
};

// The frames of one save, written by a worker; the GUI thread reads the
// outcome once the task finished.
struct PreviewSaveJob {
  std::vector<std::pair<TFilePath, TRaster32P>> m_frames;
  QByteArray m_format;
  std::atomic<bool> m_canceled{false};
  std::atomic<int> m_written{0};
  QString m_error;  // set by the worker before it finishes
  QPointer<RkGui::ProgressDialog> m_dialog;  // GUI thread only
};

class PreviewSaveTask final : public TThread::Runnable {
public:
  explicit PreviewSaveTask(std::shared_ptr<PreviewSaveJob> job) : m_job(std::move(job)) {}

  void run() override {
    PreviewSaveJob &job = *m_job;
    for (const auto &frame : job.m_frames) {
      if (job.m_canceled) return;
      const QString path = frame.first.getQString();
      // Encoded in memory, then written aside and renamed over the target: a
      // cancelled or failed save never leaves a half-written picture.
      QByteArray bytes;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      const QImage image = RasterConvert::toQImage(frame.second);
      QString reason;
      if (!image.save(&buffer, job.m_format.constData()))
        reason = QCoreApplication::translate("Previewer", "The picture cannot be encoded.");
      else if (!job.m_canceled) {
        try {
          ReplacingFile::writeFile(frame.first, bytes);
        } catch (const TException &e) {
          reason = QString::fromStdWString(e.getMessage());
        }
      }
      if (job.m_canceled) return;
      if (!reason.isEmpty()) {
        job.m_error = QCoreApplication::translate("Previewer", "It is not possible to save %1.")
                          .arg(path) +
                      "\n" + reason;
        return;
      }
      const int written = ++job.m_written;
      // The dialog is looked at on the GUI thread only, where it may be gone.
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [job = m_job, written]() {
            if (job->m_dialog) job->m_dialog->setValue(written);
          },
          Qt::QueuedConnection);
    }
  }

private:
  std::shared_ptr<PreviewSaveJob> m_job;
};

// One of the two scene previewers.
class ScenePreviewer final : public Previewer, public TRenderPort {
public:
  explicit ScenePreviewer(bool subcamera)
      : m_subcamera(subcamera), m_renderer(TCores::usableCount()) {
    m_renderer.addPort(this);
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(kScenePreviewRefreshDelayMs);
    QObject::connect(&m_refreshTimer, &QTimer::timeout, this, [this]() { refreshAfterEdits(); });

    TApp *app = TApp::instance();
    QObject::connect(app->getCurrentScene(), &TSceneHandle::sceneSwitched, this, [this]() {
      m_refreshTimer.stop();
      m_framesToRefresh.clear();
      clear();
      update();
    });
    auto edited = [this]() { onEdit(); };
    QObject::connect(app->getCurrentScene(), &TSceneHandle::sceneChanged, this, edited);
    QObject::connect(app->getCurrentXsheet(), &TXsheetHandle::xsheetChanged, this, edited);
    QObject::connect(app->getCurrentXsheet(), &TXsheetHandle::xsheetSwitched, this, edited);
    QObject::connect(app->getCurrentFx(), &TFxHandle::fxChanged, this, edited);
    QObject::connect(app->getCurrentObject(), &TObjectHandle::objectChanged, this, edited);
  }

  ~ScenePreviewer() override {
    m_renderer.removePort(this);
    m_renderer.stopRendering(false);
    if (m_saveJob) m_saveJob->m_canceled = true;
  }

  // --- Previewer

  TRaster32P getRaster(int frame, bool renderIfNeeded) const override {
    auto it = m_frames.find(frame);
    if (it != m_frames.end() && it->second.m_raster) return it->second.m_raster;
    // A failed frame is tried again only when asked for by name, not at
    // every repaint of a viewer.
    const bool failed = it != m_frames.end() && it->second.m_failed;
    if (renderIfNeeded && !failed)
      const_cast<ScenePreviewer *>(this)->addFramesToRenderQueue({frame});
    return TRaster32P();
  }

  bool isFrameReady(int frame) const override {
    auto it = m_frames.find(frame);
    return it != m_frames.end() && it->second.m_raster;
  }

  bool isBusy() const override {
    if (listeners().empty()) return false;
    for (const auto &entry : m_frames)
      if (entry.second.m_rendering) return true;
    return false;
  }

  void addFramesToRenderQueue(const std::vector<int> &frames) override {
    if (isRenderingSuspended()) return;
    if (!m_settingsValid) refreshRangeAndSettings();
    KravoScene *scene = currentScene();
    if (!scene || !m_settingsValid) return;
    TXsheet *xsh = scene->getXsheet();

    TRenderer::RenderDataVector data;
    std::vector<int> queued;
    for (int frame : frames) {
      if (frame < 0 || frame >= m_frameCount) continue;
      if (std::find(queued.begin(), queued.end(), frame) != queued.end()) continue;
      auto it = m_frames.find(frame);
      if (it != m_frames.end() && (it->second.m_raster || it->second.m_rendering)) continue;
      TRenderSettings info = m_settings;
      info.m_affine        = getCameraRenderAffine(xsh, frame, m_shrink);
      data.emplace_back(frame, info, previewFrameFx(scene, xsh, frame, m_shrink));
      queued.push_back(frame);
    }
    if (queued.empty()) return;
    const unsigned long renderId = m_renderer.startRendering(data);
    for (int frame : queued) {
      Frame &entry      = m_frames[frame];
      entry             = Frame();
      entry.m_rendering = true;
      entry.m_renderId  = renderId;
      setStatus(frame, FrameRendering);
    }
  }

  void clear() override {
    m_renderer.stopRendering(false);
    m_frames.clear();
    std::fill(m_progressBarStatus.begin(), m_progressBarStatus.end(), FrameNotRendered);
  }

  void clear(int frame) override {
    auto it = m_frames.find(frame);
    if (it == m_frames.end()) return;
    const bool rendering = it->second.m_rendering;
    const unsigned long renderId = it->second.m_renderId;
    m_frames.erase(it);
    setStatus(frame, FrameNotRendered);
    if (rendering) abortIfUnwanted(renderId);
  }

  void clearAllUnfinishedFrames() override {
    for (auto it = m_frames.begin(); it != m_frames.end();) {
      if (it->second.m_rendering) {
        setStatus(it->first, FrameNotRendered);
        it = m_frames.erase(it);
      } else {
        ++it;
      }
    }
    m_renderer.stopRendering(false);
  }

  void update() override {
    refreshRangeAndSettings();
    tellListeners([](Listener *listener) { listener->onPreviewUpdate(); });
  }

  void saveRenderedFrames() override {
    std::vector<std::pair<int, TRaster32P>> ready;
    for (const auto &entry : m_frames)
      if (entry.second.m_raster) ready.emplace_back(entry.first, entry.second.m_raster);
    if (ready.empty()) {
      RkGui::warning(QCoreApplication::translate("Previewer", "No frame to save!"));
      return;
    }
    if (m_saveJob) {
      RkGui::warning(QCoreApplication::translate("Previewer", "Already saving!"));
      return;
    }

    SavePreviewedFramesPopup popup;
    KravoScene *scene = currentScene();
    if (scene && !scene->getSceneName().empty())
      popup.setFilename(TFilePath(scene->getSceneName()).withType("png"));
    if (popup.exec() != QDialog::Accepted || popup.m_path.isEmpty()) return;

    auto job = std::make_shared<PreviewSaveJob>();
    TFilePath target = popup.m_path.withNoFrame();
    std::string type = target.getType();
    std::transform(type.begin(), type.end(), type.begin(), ::tolower);
    if (type == "tiff") type = "tif";
    if (!QImageWriter::supportedImageFormats().contains(QByteArray::fromStdString(type)))
      type = "png";
    job->m_format = QByteArray::fromStdString(type);
    // A numbered sequence: name.0001.png for the first frame of the scene.
    target = target.withType(type);
    bool exists = false;
    for (const auto &frame : ready) {
      const TFilePath path = target.withFrame(frame.first + 1);
      exists = exists || TSystem::doesExistFileOrLevel(path);
      job->m_frames.emplace_back(path, frame.second);
    }
    if (exists) {
      const QString question =
          QCoreApplication::translate("Previewer",
                                      "The file %1 already exists.\nDo you want to overwrite it?")
              .arg(QString::fromStdWString(target.withoutParentDir().getWideString()));
      if (RkGui::MsgBox(question, QCoreApplication::translate("Previewer", "Overwrite"),
                        QCoreApplication::translate("Previewer", "Cancel"), 0) != 1)
        return;
    }
    startSave(job);
  }

  // --- TRenderPort (called on the GUI thread)

  void onRenderRasterStarted(const RenderData &data) override {
    const int frame = wantedFrame(data);
    if (frame < 0) return;
    tellListeners([frame](Listener *listener) { listener->onRenderStarted(frame); });
  }

  void onRenderRasterCompleted(const RenderData &data) override {
    const int frame = wantedFrame(data);
    if (frame < 0) return;
    Frame &entry      = m_frames[frame];
    entry.m_raster    = TRaster32P(data.m_rasA);
    entry.m_rendering = false;
    setStatus(frame, entry.m_raster ? FrameRendered : FrameFailed);
    if (!entry.m_raster) {
      tellListeners([frame](Listener *listener) { listener->onRenderFailed(frame); });
      return;
    }
    tellListeners([frame](Listener *listener) { listener->onRenderCompleted(frame); });
  }

  void onRenderFailure(const RenderData &data, TException &) override {
    const int frame = wantedFrame(data);
    if (frame < 0) return;
    Frame &entry      = m_frames[frame];
    entry.m_rendering = false;
    entry.m_failed    = true;
    setStatus(frame, FrameFailed);
    tellListeners([frame](Listener *listener) { listener->onRenderFailed(frame); });
  }

private:
  struct Frame {
    TRaster32P m_raster;
    unsigned long m_renderId = 0;
    bool m_rendering         = false;
    bool m_failed            = false;
  };

  static KravoScene *currentScene() { return TApp::instance()->getCurrentScene()->getScene(); }

  // The frame a render's raster stands for, when it is still wanted from
  // that render; -1 for a dropped frame.
  int wantedFrame(const RenderData &data) const {
    if (data.m_frames.empty()) return -1;
    const int frame = int(data.m_frames.front());
    auto it         = m_frames.find(frame);
    if (it == m_frames.end() || !it->second.m_rendering || it->second.m_renderId != data.m_renderId)
      return -1;
    return frame;
  }

  // A render none of whose frames is wanted any more stops at its next column.
  void abortIfUnwanted(unsigned long renderId) {
    for (const auto &entry : m_frames)
      if (entry.second.m_rendering && entry.second.m_renderId == renderId) return;
    m_renderer.abortRendering(renderId);
  }

  void setStatus(int frame, FrameStatus status) {
    if (frame >= 0 && frame < int(m_progressBarStatus.size())) m_progressBarStatus[frame] = status;
  }

  // Every listener still registered when its turn comes: one removed by an
  // earlier listener's notification is not told.
  template <class Call>
  void tellListeners(Call call) {
    const std::vector<Listener *> copy = listeners();
    for (Listener *listener : copy) {
      const auto &now = listeners();
      if (std::find(now.begin(), now.end(), listener) != now.end()) call(listener);
    }
  }

  // Frame count, render settings and camera box of the current scene; a
  // change of the settings drops every frame made with the old ones.
  void refreshRangeAndSettings() {
    KravoScene *scene = currentScene();
    const int count   = scene ? std::max(0, scene->getFrameCount()) : 0;
    if (count != m_frameCount) {
      m_frameCount = count;
      for (auto it = m_frames.begin(); it != m_frames.end();)
        it = it->first >= count ? m_frames.erase(it) : std::next(it);
      m_progressBarStatus.resize(count, FrameNotRendered);
    }
    if (!scene) {
      m_settingsValid = false;
      return;
    }
    TOutputProperties *properties = scene->getProperties()->getPreviewProperties();
    TRenderSettings settings      = properties->getRenderSettings();
    const int shrink              = std::max(1, properties->getShrink());
    settings.m_shrinkX = settings.m_shrinkY = shrink;
    settings.m_isCanceled = nullptr;
    // Previews are shown, not written: 8 bits a channel whatever the output.
    settings.m_bpp = 32;
    TXsheet *xsh          = scene->getXsheet();
    const TCamera *camera = xsh->getStageObjectTree()->getCurrentCamera();
    TRectD box            = getCameraRenderBox(xsh, shrink);
    if (m_subcamera) {
      // The interest rectangle is in whole camera pixels from the camera's
      // bottom-left corner; both its ends are inside.
      const TRect rect      = camera ? camera->getInterestRect() : TRect();
      if (!rect.isEmpty()) {
        const TRectD sub(box.x0 + rect.x0 / double(shrink), box.y0 + rect.y0 / double(shrink),
                         box.x0 + (rect.x1 + 1) / double(shrink),
                         box.y0 + (rect.y1 + 1) / double(shrink));
        box = sub * box;
      }
    }
    settings.m_cameraBox = box;
    std::ostringstream key;
    key << settings.toString() << "|" << box.x0 << "," << box.y0 << "," << box.x1 << ","
        << box.y1;
    if (!m_settingsValid || key.str() != m_settingsKey) clear();
    m_settings      = settings;
    m_settingsKey   = key.str();
    m_shrink        = shrink;
    m_settingsValid = true;
  }

  // An edit drops every frame; the frames that were shown or on their way
  // are rendered again once the edits stop for a moment.
  void onEdit() {
    for (const auto &entry : m_frames) m_framesToRefresh.push_back(entry.first);
    clear();
    m_refreshTimer.start();
  }

  void refreshAfterEdits() {
    std::vector<int> frames;
    frames.swap(m_framesToRefresh);
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    update();
    if (!listeners().empty()) addFramesToRenderQueue(frames);
  }

  void startSave(const std::shared_ptr<PreviewSaveJob> &job) {
    m_saveJob = job;
    m_saveProgress.reset(new RkGui::ProgressDialog(
        QCoreApplication::translate("Previewer", "Saving previewed frames..."),
        QCoreApplication::translate("Previewer", "Cancel"), 0, int(job->m_frames.size())));
    m_saveProgress->setObjectName("SavePreviewedFramesProgress");
    m_saveProgress->setWindowTitle(QCoreApplication::translate("Previewer", "Save Previewed Frames"));
    QObject::connect(m_saveProgress.get(), &RkGui::ProgressDialog::canceled, this,
                     [job]() { job->m_canceled = true; });
    job->m_dialog = m_saveProgress.get();
    m_saveProgress->show();

    if (!m_saveExecutor) m_saveExecutor.reset(new TThread::Executor());
    auto *task = new PreviewSaveTask(job);
    TThread::RunnableP handle(task);
    auto done = [this, job](TThread::RunnableP) { saveFinished(job); };
    QObject::connect(task, &TThread::Runnable::finished, this, done, Qt::DirectConnection);
    QObject::connect(task, &TThread::Runnable::exception, this, done, Qt::DirectConnection);
    QObject::connect(task, &TThread::Runnable::canceled, this, done, Qt::DirectConnection);
    m_saveExecutor->addTask(handle);
  }

  void saveFinished(const std::shared_ptr<PreviewSaveJob> &job) {
    if (job != m_saveJob) return;
    m_saveJob.reset();
    m_saveProgress.reset();
    if (!job->m_error.isEmpty()) RkGui::error(job->m_error);
  }

  bool m_subcamera;
  TRenderer m_renderer;
  std::map<int, Frame> m_frames;
  TRenderSettings m_settings;
  std::string m_settingsKey;
  bool m_settingsValid = false;
  int m_shrink         = 1;
  int m_frameCount     = 0;
  QTimer m_refreshTimer;
  std::vector<int> m_framesToRefresh;
  std::shared_ptr<PreviewSaveJob> m_saveJob;
  std::unique_ptr<RkGui::ProgressDialog> m_saveProgress;
  std::unique_ptr<TThread::Executor> m_saveExecutor;
};

}  // namespace

void installScenePreviewers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  auto *camera    = new ScenePreviewer(false);
  auto *subcamera = new ScenePreviewer(true);
  // They end with the application object; the idle previewers take over.
  if (QCoreApplication *app = QCoreApplication::instance()) {
    camera->setParent(app);
    subcamera->setParent(app);
    QObject::connect(camera, &QObject::destroyed, []() { Previewer::install(nullptr, nullptr); });
  }
  Previewer::install(camera, subcamera);
}

void setScenePreviewFxBuilder(const ScenePreviewFxBuilder &builder) { previewFxBuilder() = builder; }
