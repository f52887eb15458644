#include "trackerpopup.h"

#include "tracker.h"

#include "cellselection.h"
#include "checkbox.h"
#include "doublefield.h"
#include "filmstripselection.h"
#include "menuitemhandlers.h"
#include "progressdialog.h"
#include "tapp.h"
#include "tselectionhandle.h"

#include <QMainWindow>
#include <QPushButton>

void MyThread::run() { m_tracker->trackCurrentFrame(); }

TrackerPopup::TrackerPopup(QWidget *parent, Qt::WindowFlags flags)
    : RkGui::Dialog(TApp::instance()->getMainWindow(), true, true, "Tracker") {
  setWindowTitle(tr("Tracking Settings"));
  setModal(false);

  m_threshold = new RkGui::DoubleField(this, true, 2);
  m_threshold->setObjectName("threshold");
  m_threshold->setRange(0, 1);
  m_threshold->setValue(0.2);
  m_threshold->setFixedHeight(20);
  m_sensitivity = new RkGui::DoubleField(this, true, 2);
  m_sensitivity->setObjectName("sensitivity");
  m_sensitivity->setRange(0, 1000);
  m_sensitivity->setValue(10);
  m_sensitivity->setFixedHeight(20);
  m_variationWindow = new RkGui::CheckBox(tr("Variable Region Size"), this);
  m_variationWindow->setObjectName("variableRegionSize");
  m_variationWindow->setFixedHeight(20);
  m_activeBackground = new RkGui::CheckBox(tr("Include Background"), this);
  m_activeBackground->setObjectName("includeBackground");
  m_activeBackground->setFixedHeight(20);

  beginVLayout();
  addWidget(tr("Threshold:"), m_threshold);
  addWidget(tr("Sensitivity:"), m_sensitivity);
  addWidget(m_variationWindow);
  addWidget(m_activeBackground);
  endVLayout();

  m_trackBtn = new QPushButton(tr("Track"), this);
  m_trackBtn->setObjectName("track");
  addButtonBarWidget(m_trackBtn);
  connect(m_trackBtn, &QPushButton::clicked, this, &TrackerPopup::onTrack);
}

TrackerPopup::~TrackerPopup() {
  // A step still running uses the driver: let it end first.
  if (m_myThread && m_myThread->isRunning()) {
    m_stoppedProcess = true;
    m_myThread->wait();
  }
  if (m_tracker) m_tracker->endRun();
}

bool TrackerPopup::isRunning() const { return !m_trackBtn->isEnabled(); }

bool TrackerPopup::apply() {
  // One run at a time: a second driver would write the same hooks.
  if (isRunning()) return false;
  const double threshold   = m_threshold->getValue();
  const double sensitivity = m_sensitivity->getValue();
  // The fields show the values the run uses: typed text out of range is
  // clamped, not kept on show.
  m_threshold->setValue(threshold);
  m_sensitivity->setValue(sensitivity);
  const int background     = m_activeBackground->isChecked() ? 1 : 0;
  const int variation      = m_variationWindow->isChecked() ? 1 : 0;

  TSelection *selection = TApp::instance()->getCurrentSelection()->getSelection();
  if (!selection) return false;
  int start = 0, count = 0;
  if (auto *cells = dynamic_cast<TCellSelection *>(selection)) {
    const TCellSelection::Range range = cells->getSelectedCells();
    if (range.getColCount() != 1) return false;
    start = range.m_r0 + 1;
    count = range.getRowCount();
  } else if (auto *frames = dynamic_cast<TFilmstripSelection *>(selection)) {
    const std::set<TFrameId> &fids = frames->getSelectedFids();
    if (fids.empty()) return false;
    start = fids.begin()->getNumber();
    count = int(fids.size());
  } else
    return false;
  if (count <= 0) return false;

  // The previous run is over (Track was enabled): its pieces go.
  m_progress.reset();
  m_myThread.reset();
  m_tracker.reset(new Tracker(float(threshold), float(sensitivity / 1000), background, 0,
                              variation, start, count));
  const QString message = Tracker::getErrorMessage(m_tracker->m_lastErrorCode);
  if (!message.isEmpty()) {
    m_tracker.reset();
    RkGui::warning(message);
    return false;
  }
  // From the last frame alone there is no frame to track into: the run is
  // over before it starts.
  if (m_tracker->m_framesNumber <= 1) {
    m_tracker->endRun();
    m_tracker.reset();
    hide();
    return true;
  }
  m_myThread.reset(new MyThread(m_tracker.get()));
  // A late end of an earlier run's step must not drive this run.
  const int run = ++m_run;
  connect(m_myThread.get(), &QThread::finished, this,
          [this, run]() {
            if (run == m_run) startNewThread();
          },
          Qt::QueuedConnection);
  m_stoppedProcess   = false;
  m_progressBarIndex = 0;
  m_progress.reset(new RkGui::ProgressDialog(tr("Processing..."), tr("Cancel"), 0,
                                             m_tracker->m_framesNumber - 1));
  m_progress->setObjectName("trackingProgress");
  connect(m_progress.get(), &RkGui::ProgressDialog::canceled, this, &TrackerPopup::stopProcessing);
  m_progress->show();
  m_trackBtn->setEnabled(false);
  m_tracker->prefetchFrame();
  m_myThread->start(QThread::InheritPriority);
  return true;
}

void TrackerPopup::finishRun() {
  if (m_tracker) m_tracker->endRun();
  m_trackBtn->setEnabled(true);
}

void TrackerPopup::startNewThread() {
  if (!m_tracker) return;
  // The step's positions are written here, on the GUI thread.
  m_tracker->applyPositions();
  if (m_stoppedProcess) {
    finishRun();
    return;
  }
  const QString message = Tracker::getErrorMessage(m_tracker->m_lastErrorCode);
  if (!message.isEmpty()) {
    finishRun();
    std::unique_ptr<RkGui::Dialog> box(
        RkGui::createMsgBox(RkGui::CRITICAL, message, {tr("OK")}, 0, this));
    box->setWindowTitle("Tracking Error");
    box->exec();
    if (m_progress) m_progress->close();
    return;
  }
  ++m_progressBarIndex;
  if (m_progress) m_progress->setValue(m_progressBarIndex);
  if (m_progressBarIndex < m_tracker->m_framesNumber - 1) {
    m_tracker->prefetchFrame();
    m_myThread->start(QThread::InheritPriority);
    return;
  }
  finishRun();
  if (m_progress) m_progress->close();
  hide();
}

void TrackerPopup::stopProcessing() {
  // The progress window goes with the run it shows.
  if (m_progress) m_progress->hide();
  if (!m_myThread) return;
  m_myThread->quit();
  m_stoppedProcess = true;
  m_myThread->wait();
  // The step that was running is kept.
  finishRun();
}

namespace {
OpenPopupCommandHandler<TrackerPopup> openTrackerPopup("MI_Tracking");
}
