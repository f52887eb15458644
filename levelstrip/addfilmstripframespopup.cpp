#include "addfilmstripframespopup.h"

#include "framecommanddialog.h"
#include "intlineedit.h"
#include "tapp.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

AddFilmstripFramesPopup::ExecHook &addFramesExecHook() {
  static AddFilmstripFramesPopup::ExecHook hook;
  return hook;
}

}  // namespace

AddFilmstripFramesPopup::AddFilmstripFramesPopup()
    : RkGui::Dialog(TApp::instance()->getMainWindow(), true, true, QString()) {
  setWindowTitle(tr("Add Frames"));

  m_startFld  = FrameCommandDialog::newValueField(this, "startFld");
  m_endFld    = FrameCommandDialog::newValueField(this, "endFld");
  m_stepFld   = FrameCommandDialog::newValueField(this, "stepFld");
  m_okBtn     = new QPushButton(tr("Add"), this);
  m_cancelBtn = new QPushButton(tr("Cancel"), this);
  m_okBtn->setObjectName("okBtn");
  m_cancelBtn->setObjectName("cancelBtn");

  auto *grid = new QGridLayout();
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(5);
  const Qt::Alignment labelAlignment = Qt::AlignRight | Qt::AlignVCenter;
  grid->addWidget(new QLabel(tr("From Frame:"), this), 0, 0, labelAlignment);
  grid->addWidget(m_startFld, 0, 1);
  grid->addWidget(new QLabel(tr("To Frame:"), this), 1, 0, labelAlignment);
  grid->addWidget(m_endFld, 1, 1);
  grid->addWidget(new QLabel(tr("Step:"), this), 2, 0, labelAlignment);
  grid->addWidget(m_stepFld, 2, 1);
  grid->setColumnStretch(0, 0);
  grid->setColumnStretch(1, 1);
  m_topLayout->addLayout(grid, 1);

  m_buttonLayout->setContentsMargins(0, 0, 0, 0);
  m_buttonLayout->setSpacing(10);
  m_buttonLayout->addWidget(m_okBtn);
  m_buttonLayout->addWidget(m_cancelBtn);

  connect(m_okBtn, &QPushButton::clicked, this, &AddFilmstripFramesPopup::onOk);
  connect(m_cancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  update();
}

void AddFilmstripFramesPopup::update() {
  m_startFld->setText("1");
  m_endFld->setText("1");
  m_stepFld->setText("1");
}

void AddFilmstripFramesPopup::onOk() { accept(); }

void AddFilmstripFramesPopup::getParameters(int &startFrame, int &endFrame,
                                            int &stepFrame) const {
  startFrame = m_startFld->text().toInt();
  endFrame   = m_endFld->text().toInt();
  stepFrame  = m_stepFld->text().toInt();
}

void AddFilmstripFramesPopup::setExecHook(ExecHook hook) { addFramesExecHook() = std::move(hook); }

int AddFilmstripFramesPopup::exec() {
  const ExecHook &hook = addFramesExecHook();
  std::function<int()> run;
  if (hook) run = [this, &hook]() { return hook(this); };
  return FrameCommandDialog::exec(this, run);
}
