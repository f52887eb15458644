#include "validatedchoicedialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace RkGui {

ValidatedChoiceDialog::ValidatedChoiceDialog(QWidget *parent, Options opts)
    : Dialog(parent, true, false), m_buttonGroup(new QButtonGroup(this)), m_options(opts) {
  setModal(true);
  m_buttonGroup->setExclusive(true);

  m_label = new QLabel(this);
  m_label->setObjectName("choiceQuestion");
  m_label->setWordWrap(true);
  m_topLayout->addWidget(m_label);
  // The subclass's choices go here; it closes the layout.
  beginVLayout();

  m_applyButton = new QPushButton(tr("Apply"), this);
  m_applyButton->setObjectName("choiceApply");
  m_applyButton->setDefault(true);
  m_applyToAllButton = new QPushButton(tr("Apply to All"), this);
  m_applyToAllButton->setObjectName("choiceApplyToAll");
  m_cancelButton = new QPushButton(tr("Cancel"), this);
  m_cancelButton->setObjectName("choiceCancel");
  if (m_options & APPLY_TO_ALL)
    addButtonBarWidget(m_applyButton, m_applyToAllButton, m_cancelButton);
  else {
    m_applyToAllButton->hide();
    addButtonBarWidget(m_applyButton, m_cancelButton);
  }
  connect(m_applyButton, &QPushButton::clicked, this, [this]() {
    m_lastApplyToAll = false;
    accept();
  });
  connect(m_applyToAllButton, &QPushButton::clicked, this, [this]() {
    m_lastApplyToAll = true;
    accept();
  });
  connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

ValidatedChoiceDialog::~ValidatedChoiceDialog() {}

void ValidatedChoiceDialog::reset() {
  m_appliedToAll      = false;
  m_appliedResolution = NO_RESOLUTION;
}

QString ValidatedChoiceDialog::questionText() const { return m_label->text(); }

bool ValidatedChoiceDialog::ask(const QString &question, bool *applyToAll) {
  m_label->setText(question);
  *applyToAll = false;
  ScriptedAnswers::Answer answer;
  if (ScriptedAnswers::take(question, &answer)) {
    QAbstractButton *chosen = m_buttonGroup->button(answer.button);
    if (answer.button < FIRST_RESOLUTION || !chosen) return false;
    chosen->setChecked(true);
    *applyToAll = answer.checked && (m_options & APPLY_TO_ALL);
    return true;
  }
  if (!ScriptedAnswers::isInteractive()) {
    qWarning().noquote() << "Unanswered question (counted as cancelled):" << question;
    return false;
  }
  m_lastApplyToAll = false;
  raise();
  if (exec() != QDialog::Accepted) return false;
  *applyToAll = m_lastApplyToAll;
  return true;
}

int ValidatedChoiceDialog::execute(void *obj) {
  initializeUserInteraction(obj);
  QString question = acceptResolution(obj, NO_RESOLUTION, false);
  if (question.isEmpty()) return NO_RESOLUTION;

  if (m_appliedToAll) {
    const QString again = acceptResolution(obj, m_appliedResolution, true);
    if (again.isEmpty()) return m_appliedResolution;
    question = again;
  }
  for (;;) {
    bool applyToAll = false;
    if (!ask(question, &applyToAll)) return CANCEL;
    const int resolution = m_buttonGroup->checkedId();
    if (resolution < FIRST_RESOLUTION) continue;
    const QString next = acceptResolution(obj, resolution, applyToAll);
    if (next.isEmpty()) {
      if (applyToAll) {
        m_appliedToAll      = true;
        m_appliedResolution = resolution;
      }
      return resolution;
    }
    question = next;
  }
}

}  // namespace RkGui
