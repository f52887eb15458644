#include "reframepopup.h"

#include "intlineedit.h"
#include "tapp.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>

#include <limits>

ReframePopup::ReframePopup()
    : RkGui::Dialog(TApp::instance()->getMainWindow(), true, true, "ReframePopup") {
  setWindowTitle(tr("Reframe with Empty Inbetweens"));

  const int maxInt = (std::numeric_limits<int>::max)();
  m_step           = new RkGui::IntLineEdit(this, 1, 1, maxInt);
  m_blank          = new RkGui::IntLineEdit(this, 0, 0, maxInt);
  m_step->setObjectName("LargeSizedText");
  m_blank->setObjectName("LargeSizedText");
  m_blankFieldContainer     = new QWidget(this);
  m_blankCellCountContainer = new QWidget(this);
  m_blankCellCountLbl       = new QLabel(this);

  QPushButton *okBtn     = new QPushButton(tr("OK"), this);
  QPushButton *cancelBtn = new QPushButton(tr("Cancel"), this);
  okBtn->setDefault(true);

  QHBoxLayout *blankLay = new QHBoxLayout();
  blankLay->setContentsMargins(0, 0, 0, 0);
  blankLay->setSpacing(5);
  blankLay->addSpacing(10);
  blankLay->addWidget(new QLabel(tr("with"), this));
  blankLay->addWidget(m_blank);
  blankLay->addWidget(new QLabel(tr("empty inbetweens"), this));
  m_blankFieldContainer->setLayout(blankLay);

  QHBoxLayout *mainLay = new QHBoxLayout();
  mainLay->setContentsMargins(0, 0, 0, 0);
  mainLay->setSpacing(5);
  mainLay->addWidget(new QLabel(tr("Number of steps:"), this));
  mainLay->addWidget(m_step);
  mainLay->addWidget(new QLabel(tr("s"), this));
  mainLay->addWidget(m_blankFieldContainer);
  m_topLayout->addLayout(mainLay);

  QHBoxLayout *countLay = new QHBoxLayout();
  countLay->setContentsMargins(0, 0, 0, 0);
  countLay->addStretch(1);
  countLay->addWidget(m_blankCellCountLbl);
  m_blankCellCountContainer->setLayout(countLay);
  m_topLayout->addWidget(m_blankCellCountContainer);

  addButtonBarWidget(okBtn, cancelBtn);

  connect(okBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_step, &QLineEdit::editingFinished, this, &ReframePopup::updateBlankCellCount);
  connect(m_blank, &QLineEdit::editingFinished, this, &ReframePopup::updateBlankCellCount);
}

// Hiding a shown dialog takes the focus from a field, which ends its editing:
// the summary must not be refreshed once this part of the dialog is gone.
ReframePopup::~ReframePopup() {
  disconnect(m_step, nullptr, this, nullptr);
  disconnect(m_blank, nullptr, this, nullptr);
}

void ReframePopup::showInsertBlankField(bool show) {
  m_blankFieldContainer->setVisible(show);
  m_blankCellCountContainer->setVisible(show);
}

void ReframePopup::getValues(int &step, int &blank) const {
  step  = m_step->getValue();
  blank = m_blankFieldContainer->isVisibleTo(this) ? m_blank->getValue() : -1;
}

void ReframePopup::updateBlankCellCount() {
  // Both fields reach the int limit: the product is counted in 64 bits.
  const qint64 count = qint64(m_step->getValue()) * qint64(m_blank->getValue());
  m_blankCellCountLbl->setText(tr("(%1 blank cells will be inserted.)").arg(count));
  m_blankCellCountContainer->setVisible(count != 0 && m_blankFieldContainer->isVisibleTo(this));
}

int ReframePopup::exec() {
  RkGui::ScriptedAnswers::Answer answer;
  if (RkGui::ScriptedAnswers::take(windowTitle(), &answer)) {
    const int result = answer.button == 1 ? QDialog::Accepted : QDialog::Rejected;
    setResult(result);
    return result;
  }
  if (!RkGui::ScriptedAnswers::isInteractive()) {
    setResult(QDialog::Rejected);
    return QDialog::Rejected;
  }
  return RkGui::Dialog::exec();
}

void ReframePopup::showEvent(QShowEvent *event) {
  RkGui::Dialog::showEvent(event);
  updateBlankCellCount();
  m_step->selectAll();
}
