#include "rendercommand.h"

#include "desktopopen.h"

#include "printcommand.h"

#include "dialogs.h"
#include "folderlistenermanager.h"
#include "flipbook.h"
#include "fxdag.h"
#include "iocommand.h"
#include "kravoscene.h"
#include "menuitemhandlers.h"
#include "movierenderer.h"
#include "preferences.h"
#include "previewfxmanager.h"
#include "progressdialog.h"
#include "renderbudget.h"
#include "tapp.h"
#include "tcolumnfx.h"
#include "tcores.h"
#include "timagecache.h"
#include "tmemory.h"
#include "toutputproperties.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "txshcolumn.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "viewfile.h"

#include <QDir>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace {

// Frames computed at once for the output page's choice: one, half the
// cores, or all of them.
int renderCmdThreadCount(int threadIndex) {
  const int cores = TCores::usableCount();
  if (threadIndex <= 0) return 1;
  if (threadIndex == 1) return std::max(1, cores / 2);
  return cores;
}

// A column name made fit to be part of a file name: separators and the
// characters file systems refuse become "_", so the output stays in its
// folder, and so do dots, which would read as a frame number.
QString renderCmdFileNamePart(const QString &name) {
  static const QString refused = QStringLiteral("/\\:*?\"<>|.");
  QString part = name.trimmed();
  for (QChar &c : part)
    if (refused.contains(c) || c.unicode() < 32) c = QLatin1Char('_');
  return part.isEmpty() ? QStringLiteral("_") : part;
}

bool renderCmdOpensInPlayer(const TFilePath &path) {
  const QString ext = QString::fromStdString(path.getType()).toLower();
  return ext == "mov" || ext == "avi" || ext == "3gp";
}

class RenderCmdPrintHandler final : public CommandHandlerInterface {
public:
  void execute() override { printCurrentFrameWithDialog(); }
};

}  // namespace

class RenderCommand::Imp final : public MovieRenderer::Listener {
public:
  // One output of a render: the whole output, or one column's.
  struct Job {
    TFilePath m_path;
    TFxP m_root;  // the column's fx; null for the xsheet's output
  };

  explicit Imp(RenderCommand *owner) : m_owner(owner) {}

  RenderCommand *m_owner;
  KravoScene *m_scene = nullptr;
  TOutputProperties m_op;
  int m_r0 = 0, m_r1 = -1, m_step = 1, m_threads = 1;
  std::vector<Job> m_jobs;
  size_t m_jobIndex = 0;
  // The renderer of the job under way; a finished one is deleted later, as
  // it is still calling its listeners when it reports the end.
  MovieRenderer *m_renderer = nullptr;
  QPointer<RkGui::ProgressDialog> m_dialog;
  int m_done = 0, m_total = 0;
  bool m_rendering = false, m_cancelled = false, m_failed = false;
  // The cache's budget before the render lowered it; 0 when it did not.
  qint64 m_budgetBefore = 0;
  // Fast Render tells where its movie went: its folder is a preference,
  // not a path the user just typed.
  bool m_tellOutput = false;
  QString m_error;
  TFilePath m_errorPath, m_lastOutput;

  void startJob();
  void releaseRenderer();
  void finish();
  // The flipbook that shows the output; null when none does.
  QWidget *viewOutput() const;

  bool onFrameCompleted(int) override {
    if (!m_renderer) return false;
    ++m_done;
    if (m_dialog) {
      m_dialog->setValue(std::min(m_done, m_total));
      if (!m_cancelled)
        m_dialog->setLabelText(
            RenderCommand::tr("Rendering frame %1 of %2").arg(std::min(m_done + 1, m_total)).arg(m_total));
    }
    return !m_cancelled;
  }

  void onFrameFailed(int frame, const QString &error) override {
    if (!m_renderer || !m_error.isEmpty()) return;
    m_error = error.isEmpty() ? RenderCommand::tr("Frame %1 could not be rendered.").arg(frame + 1) : error;
    m_errorPath = m_jobs[m_jobIndex].m_path;
  }

  void onSequenceCompleted(const TFilePath &path, bool ok, const QString &error) override {
    if (!m_renderer) return;
    if (!ok) {
      m_failed = true;
      if (m_error.isEmpty() && !error.isEmpty()) {
        m_error     = error;
        m_errorPath = path;
      }
    }
    releaseRenderer();
    if (ok && !m_cancelled && m_jobIndex + 1 < m_jobs.size()) {
      ++m_jobIndex;
      // Out of the renderer's own call before the next one starts.
      QTimer::singleShot(0, m_owner, [this] {
        if (m_cancelled)
          finish();
        else
          startJob();
      });
      return;
    }
    finish();
  }
};

void RenderCommand::Imp::startJob() {
  const Job &job = m_jobs[m_jobIndex];
  m_lastOutput   = job.m_path;
  auto *renderer = new MovieRenderer(m_scene, job.m_path, m_threads);
  renderer->setRenderSettings(m_op.getRenderSettings());
  renderer->setOutputProperties(m_op);
  renderer->enableSound(true);
  renderer->addSceneFrames(m_r0, m_r1, m_step, job.m_root);
  renderer->addListener(this);
  m_renderer = renderer;
  // The clapperboard's frames count too: the first output tells how many
  // frames each one gets.
  if (m_jobIndex == 0 && renderer->getFrameCount() > 0) {
    m_total = renderer->getFrameCount() * int(m_jobs.size());
    if (m_dialog) {
      m_dialog->setMaximum(m_total);
      m_dialog->setLabelText(RenderCommand::tr("Rendering frame %1 of %2").arg(1).arg(m_total));
    }
  }
  renderer->start();
}

void RenderCommand::Imp::releaseRenderer() {
  if (!m_renderer) return;
  m_renderer->deleteLater();
  m_renderer = nullptr;
}

void RenderCommand::Imp::finish() {
  if (m_dialog) {
    m_dialog->hide();
    m_dialog->deleteLater();
  }
  m_rendering   = false;
  if (m_budgetBefore > 0) TImageCache::instance()->setBudget(m_budgetBefore);
  m_budgetBefore = 0;
  const bool ok = !m_failed && !m_cancelled;
  // Browsers of the folder show what is there now: the new files, or the
  // earlier ones left as they were.
  FolderListenerManager::instance()->notifyFolderChanged(m_jobs.front().m_path.getParentDir());
  if (m_failed && !m_cancelled) {
    const TFilePath path = m_errorPath.isEmpty() ? m_lastOutput : m_errorPath;
    QString text = RenderCommand::tr("The render of %1 failed.").arg(path.getQString());
    if (!m_error.isEmpty()) text += "\n" + m_error;
    RkGui::warning(text);
  }
  QWidget *shown = ok ? viewOutput() : nullptr;
  if (ok && m_tellOutput) {
    // Told once the flipbook is up, as its dialog: above it, not hidden under
    // it, and there until read.
    QWidget *window = shown ? shown->window() : TApp::instance()->getMainWindow();
    RkGui::MsgBoxAbove(window, RkGui::INFORMATION,
                       RenderCommand::tr("The movie was rendered to %1")
                           .arg(m_jobs.front().m_path.getQString()));
  }
  m_tellOutput = false;
  m_scene = nullptr;
  emit m_owner->renderFinished(ok);
}

QWidget *RenderCommand::Imp::viewOutput() const {
  Preferences *prefs = Preferences::instance();
  if (!prefs->getBoolValue(generatedMovieViewEnabled)) return nullptr;
  const TFilePath path = m_jobs.front().m_path;
  if (renderCmdOpensInPlayer(path) && prefs->getBoolValue(defaultViewerEnabled)) {
    RkGui::openWithDesktop(QUrl::fromLocalFile(path.getQString()));
    return nullptr;
  }
  // A sequence shows the frames just written (row r is frame r + 1, after
  // the clapperboard's frames when there is one), not older ones of the same
  // name beside them.
  const BoardSettings *board = m_op.getBoardSettings();
  const int boardFrames      = board->m_active ? std::max(0, board->m_duration) : 0;
  if (path.isLevelName())
    return viewFile(path, m_r0 + 1, m_r1 + 1 + boardFrames, 1, 1, nullptr, nullptr, false, true);
  return viewFile(path, -1, -1, 1, 1, nullptr, nullptr, false, true);
}

RenderCommand::RenderCommand() : m_imp(new Imp(this)) {
  // The renderer builds its frames from the scene as it goes: a scene that
  // goes away ends the render.
  connect(TApp::instance()->getCurrentScene(), &TSceneHandle::sceneSwitched, this,
          [this] { cancel(); });
}

RenderCommand::~RenderCommand() = default;

RenderCommand *RenderCommand::instance() {
  static RenderCommand command;
  return &command;
}

void RenderCommand::render(KravoScene *scene, const TOutputProperties &op,
                           const TFilePath &outputPath, bool perColumn) {
  Imp &imp = *m_imp;
  if (imp.m_rendering) {
    RkGui::warning(tr("A render is already running: wait for it to end or cancel it."));
    return;
  }
  if (!scene) return;
  TXsheet *xsh         = scene->getXsheet();
  const int frameCount = xsh->getFrameCount();
  int r0 = 0, r1 = -1, step = 1;
  if (!op.getRange(r0, r1, step) || r1 < r0) {
    r0 = 0;
    r1 = frameCount - 1;
  }
  step = std::max(1, step);
  r0   = std::max(0, r0);
  r1   = std::min(r1, frameCount - 1);
  if (r0 > r1) {
    RkGui::warning(tr("There is nothing to render: the scene has no frames in the output range."));
    return;
  }
  if (outputPath.isEmpty() || !outputPath.isAbsolute() || outputPath.getWideName().empty() ||
      outputPath.getType().empty()) {
    RkGui::warning(tr("The output path %1 is not valid: check the output settings.")
                       .arg(outputPath.getQString()));
    return;
  }
  const TFilePath folder = outputPath.getParentDir();
  if (!QDir().mkpath(folder.getQString())) {
    RkGui::warning(tr("The output folder %1 could not be made.").arg(folder.getQString()));
    return;
  }

  std::vector<Imp::Job> jobs;
  if (perColumn && op.getMultimediaRendering() == 1) {
    // One output per column that draws something, named after the column;
    // two columns of one name keep apart by their numbers.
    QSet<QString> used;
    for (int c = 0; c < xsh->getColumnCount(); ++c) {
      TXshColumn *column = xsh->getColumn(c);
      if (!column || column->isEmpty() || !column->getFx()) continue;
      QString name = renderCmdFileNamePart(
          QString::fromStdString(xsh->getStageObject(TStageObjectId::ColumnId(c))->getName()));
      if (used.contains(name.toLower())) name += "_" + QString::number(c + 1);
      used.insert(name.toLower());
      const std::wstring columnName = outputPath.getWideName() + L"_" + name.toStdWString();
      jobs.push_back({outputPath.withName(columnName), column->getFx()});
    }
    if (jobs.empty()) {
      RkGui::warning(tr("There is nothing to render: no column draws anything."));
      return;
    }
  } else {
    jobs.push_back({outputPath, TFxP()});
  }

  imp.m_scene     = scene;
  imp.m_op        = op;
  imp.m_r0        = r0;
  imp.m_r1        = r1;
  imp.m_step      = step;
  imp.m_threads   = renderCmdThreadCount(op.getThreadIndex());
  imp.m_jobs      = jobs;
  imp.m_jobIndex  = 0;
  imp.m_done      = 0;
  imp.m_total     = int(jobs.size()) * ((r1 - r0) / step + 1);
  imp.m_rendering = true;
  imp.m_cancelled = imp.m_failed = false;
  imp.m_error.clear();
  imp.m_errorPath = TFilePath();
  // A preference's budget that, full, would leave the frames in flight too
  // little of the memory the process may use (a cgroup's limit under the
  // machine's) gives way to the render's own while it runs.
  TImageCache *cache    = TImageCache::instance();
  const qint64 usable   = TMemory::usableBytes();
  const int bpp         = op.getRenderSettings().m_bpp;
  const qint64 inFlight = renderFramesInFlightBytes(xsh, op.getShrink(), bpp, imp.m_threads);
  const qint64 fit = renderCacheBudget(xsh, op.getShrink(), bpp, imp.m_threads, usable);
  imp.m_budgetBefore =
      cache->getBudget() + inFlight > usable / 4 * 3 && fit < cache->getBudget() ? cache->getBudget() : 0;
  if (imp.m_budgetBefore > 0) cache->setBudget(fit);

  auto *dialog = new RkGui::ProgressDialog(tr("Rendering frame %1 of %2").arg(1).arg(imp.m_total),
                                           tr("Cancel"), 0, imp.m_total,
                                           TApp::instance()->getMainWindow());
  dialog->setObjectName("RenderProgressDialog");
  dialog->setWindowTitle(tr("Rendering"));
  // The frames are built from the scene while the render runs: no edits
  // meanwhile.
  dialog->setWindowModality(Qt::ApplicationModal);
  connect(dialog, &RkGui::ProgressDialog::canceled, this, &RenderCommand::cancel);
  connect(dialog, &QDialog::rejected, this, &RenderCommand::cancel);
  imp.m_dialog = dialog;
  dialog->show();
  imp.startJob();
}

void RenderCommand::onRender() {
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  if (!scene) return;
  const TOutputProperties op = *scene->getProperties()->getOutputProperties();
  render(scene, op, getSceneOutputPath(scene, op), true);
}

void RenderCommand::onSaveAndRender() {
  if (m_imp->m_rendering) {
    RkGui::warning(tr("A render is already running: wait for it to end or cancel it."));
    return;
  }
  if (IoCmd::saveScene()) onRender();
}

void RenderCommand::onFastRender() {
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  if (!scene) return;
  if (m_imp->m_rendering) {
    RkGui::warning(tr("A render is already running: wait for it to end or cancel it."));
    return;
  }
  const QString setting = Preferences::instance()->getStringValue(fastRenderPath).trimmed();
  const TFilePath folder =
      setting.isEmpty()
          ? TFilePath(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation))
          : scene->decodeFilePath(TFilePath(setting));
  if (folder.isEmpty() || !folder.isAbsolute()) {
    RkGui::warning(tr("The fast render folder %1 is not a full path: choose one in the preferences.")
                       .arg(setting));
    return;
  }
  std::wstring name = scene->getSceneName();
  if (name.empty()) name = L"untitled";
  TOutputProperties op = *scene->getProperties()->getOutputProperties();
  const TFilePath path = folder + TFilePath(name + L".mp4");
  op.setPath(path);
  op.setMultimediaRendering(0);
  m_imp->m_tellOutput = true;
  render(scene, op, path, false);
  if (!m_imp->m_rendering) m_imp->m_tellOutput = false;
}

void RenderCommand::onPreview() {
  TXsheet *xsh = TApp::instance()->getCurrentXsheet()->getXsheet();
  if (!xsh) return;
  if (TFx *fx = xsh->getFxDag()->getCurrentOutputFx()) PreviewFxManager::instance()->showNewPreview(fx);
}

bool RenderCommand::isRendering() const { return m_imp->m_rendering; }

void RenderCommand::cancel() {
  Imp &imp = *m_imp;
  if (!imp.m_rendering || imp.m_cancelled) return;
  imp.m_cancelled = true;
  if (imp.m_dialog) imp.m_dialog->setLabelText(tr("Cancelling..."));
  if (imp.m_renderer) imp.m_renderer->cancel();
}

TFilePath RenderCommand::lastOutputPath() const { return m_imp->m_lastOutput; }

void installRenderCommands() {
  RenderCommand *command = RenderCommand::instance();
  setCommandHandler("MI_Render", command, &RenderCommand::onRender);
  setCommandHandler("MI_SaveAndRender", command, &RenderCommand::onSaveAndRender);
  setCommandHandler("MI_FastRender", command, &RenderCommand::onFastRender);
  setCommandHandler("MI_Preview", command, &RenderCommand::onPreview);
  CommandManager::instance()->setHandler("MI_Print", new RenderCmdPrintHandler());
}
