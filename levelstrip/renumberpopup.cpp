#include "renumberpopup.h"

#include "intlineedit.h"
#include "tapp.h"

#include <QMainWindow>
#include <QPushButton>

#include <limits>

namespace {

RenumberPopup::ExecHook &renumberExecHook() {
  static RenumberPopup::ExecHook hook;
  return hook;
}

RkGui::IntLineEdit *newRenumberField(QWidget *parent, const char *name) {
  // The lowest int is left out of the range: its negation does not exist.
  auto *field = new RkGui::IntLineEdit(parent, 1, -(std::numeric_limits<int>::max)(),
                                       (std::numeric_limits<int>::max)(), 0);
  field->setObjectName(name);
  return field;
}

}  // namespace

RenumberPopup::RenumberPopup()
    : RkGui::Dialog(TApp::instance()->getMainWindow(), true, true, "Renumber") {
  setWindowTitle(tr("Renumber"));

  m_startFld = newRenumberField(this, "startFld");
  m_stepFld  = newRenumberField(this, "stepFld");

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
  int result = QDialog::Rejected;
  RkGui::ScriptedAnswers::Answer answer;
  if (renumberExecHook())
    result = renumberExecHook()(this);
  else if (RkGui::ScriptedAnswers::take(windowTitle(), &answer))
    result = answer.button == 1 ? QDialog::Accepted : QDialog::Rejected;
  else if (RkGui::ScriptedAnswers::isInteractive())
    return RkGui::Dialog::exec();
  setResult(result);
  return result;
}
