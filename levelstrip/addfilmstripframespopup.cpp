#include "addfilmstripframespopup.h"

#include "intlineedit.h"
#include "tapp.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace {

AddFilmstripFramesPopup::ExecHook &addFramesExecHook() {
  static AddFilmstripFramesPopup::ExecHook hook;
  return hook;
}

RkGui::IntLineEdit *newAddFramesField(QWidget *parent, const char *name) {
  // The lowest int is left out of the range: its negation does not exist.
  auto *field = new RkGui::IntLineEdit(parent, 1, -(std::numeric_limits<int>::max)(),
                                       (std::numeric_limits<int>::max)(), 0);
  field->setObjectName(name);
  return field;
}

}  // namespace

AddFilmstripFramesPopup::AddFilmstripFramesPopup()
    : RkGui::Dialog(TApp::instance()->getMainWindow(), true, true, QString()) {
  setWindowTitle(tr("Add Frames"));

  m_startFld  = newAddFramesField(this, "startFld");
  m_endFld    = newAddFramesField(this, "endFld");
  m_stepFld   = newAddFramesField(this, "stepFld");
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
  int result = QDialog::Rejected;
  RkGui::ScriptedAnswers::Answer answer;
  if (addFramesExecHook())
    result = addFramesExecHook()(this);
  else if (RkGui::ScriptedAnswers::take(windowTitle(), &answer))
    result = answer.button == 1 ? QDialog::Accepted : QDialog::Rejected;
  else if (RkGui::ScriptedAnswers::isInteractive())
    return RkGui::Dialog::exec();
  setResult(result);
  return result;
}
