#include "renumberpopup.h"

#include "framecommanddialog.h"
#include "intlineedit.h"
#include "tapp.h"

#include <QMainWindow>
#include <QPushButton>

namespace {

RenumberPopup::ExecHook &renumberExecHook() {
  static RenumberPopup::ExecHook hook;
  return hook;
}

}  // namespace

RenumberPopup::RenumberPopup()
    : RkGui::Dialog(TApp::instance()->getMainWindow(), true, true, "Renumber") {
  setWindowTitle(tr("Renumber"));

  m_startFld = FrameCommandDialog::newValueField(this, "startFld");
  m_stepFld  = FrameCommandDialog::newValueField(this, "stepFld");

  beginHLayout();
  addWidget(tr("Start:"), m_startFld);
  addSpacing(10);
  addWidget(tr("Step:"), m_stepFld);
  endHLayout();

  m_okBtn = new QPushButton(tr("Renumber"), this);
  m_okBtn->setObjectName("okBtn");
  m_okBtn->setDefault(true);
  m_cancelBtn = new QPushButton(tr("Cancel"), this);
  m_cancelBtn->setObjectName("cancelBtn");
  connect(m_okBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  addButtonBarWidget(m_okBtn, m_cancelBtn);
}

void RenumberPopup::setValues(int start, int step) {
  m_startFld->setText(QString::number(start));
  m_stepFld->setText(QString::number(step));
}

void RenumberPopup::getValues(int &start, int &step) {
  start = m_startFld->text().toInt();
  step  = m_stepFld->text().toInt();
}

void RenumberPopup::setExecHook(ExecHook hook) { renumberExecHook() = std::move(hook); }

int RenumberPopup::exec() {
  const ExecHook &hook = renumberExecHook();
  std::function<int()> run;
  if (hook) run = [this, &hook]() { return hook(this); };
  return FrameCommandDialog::exec(this, run);
}
