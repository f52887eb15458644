#include "versioncontrolwidget.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

QString revisionString(const QDate &date, const QTime &time) {
  return "{" + date.toString("yyyy-MM-dd") + " " + time.toString("hh:mm") + "}";
}

QSpinBox *makeCountEdit(const QString &name, QWidget *parent) {
  QSpinBox *edit = new QSpinBox(parent);
  edit->setObjectName(name);
  edit->setRange(1, 99);
  edit->setValue(1);
  edit->setEnabled(false);
  return edit;
}

}  // namespace

DateChooserWidget::DateChooserWidget(QWidget *parent) : QWidget(parent) {
  m_timeRadioButton = new QRadioButton(this);
  m_timeRadioButton->setObjectName("timeRadioButton");
  m_timeRadioButton->setChecked(true);
  m_dayRadioButton = new QRadioButton(this);
  m_dayRadioButton->setObjectName("dayRadioButton");
  m_weekRadioButton = new QRadioButton(this);
  m_weekRadioButton->setObjectName("weekRadioButton");
  m_dateRadioButton = new QRadioButton(this);
  m_dateRadioButton->setObjectName("dateRadioButton");

  m_timeEdit = new QTimeEdit(this);
  m_timeEdit->setObjectName("timeEdit");
  m_timeEdit->setDisplayFormat("hh:mm");

  m_dayEdit  = makeCountEdit("dayEdit", this);
  m_weekEdit = makeCountEdit("weekEdit", this);

  m_dateTimeEdit = new QDateTimeEdit(this);
  m_dateTimeEdit->setObjectName("dateTimeEdit");
  m_dateTimeEdit->setDisplayFormat("yyyy-MM-dd hh:mm");
  m_dateTimeEdit->setCalendarPopup(true);
  m_dateTimeEdit->setMaximumDate(QDate::currentDate());
  m_dateTimeEdit->setDateTime(QDateTime::currentDateTime());
  m_dateTimeEdit->setEnabled(false);

  QVBoxLayout *mainLayout = new QVBoxLayout(this);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  mainLayout->setAlignment(Qt::AlignTop);

  const struct {
    QRadioButton *button;
    QWidget *field;
    QString label;
  } rows[] = {{m_timeRadioButton, m_timeEdit, tr("time ago.")},
              {m_dayRadioButton, m_dayEdit, tr("days ago.")},
              {m_weekRadioButton, m_weekEdit, tr("weeks ago.")},
              {m_dateRadioButton, m_dateTimeEdit, tr("( Custom date )")}};
  for (const auto &row : rows) {
    QHBoxLayout *rowLayout = new QHBoxLayout();
    rowLayout->addWidget(row.button);
    rowLayout->addWidget(row.field);
    rowLayout->addWidget(new QLabel(row.label, this));
    rowLayout->addStretch();
    mainLayout->addLayout(rowLayout);
    connect(row.button, &QRadioButton::clicked, this, &DateChooserWidget::onRadioButtonClicked);
  }
}

QString DateChooserWidget::getRevisionString() const {
  return getRevisionString(QDateTime::currentDateTime());
}

QString DateChooserWidget::getRevisionString(const QDateTime &now) const {
  switch (m_selectedRadioIndex) {
  case 0: {
    const QTime span = m_timeEdit->time();
    const QDateTime moment = now.addSecs(-(span.hour() * 3600 + span.minute() * 60));
    return revisionString(moment.date(), moment.time());
  }
  case 1:
    return revisionString(now.date().addDays(-m_dayEdit->value()), QTime(0, 0));
  case 2:
    return revisionString(now.date().addDays(-7 * m_weekEdit->value()), QTime(0, 0));
  default: {
    const QDateTime chosen = m_dateTimeEdit->dateTime();
    return revisionString(chosen.date(), chosen.time());
  }
  }
}

void DateChooserWidget::disableAllWidgets() {
  m_timeEdit->setEnabled(false);
  m_dayEdit->setEnabled(false);
  m_weekEdit->setEnabled(false);
  m_dateTimeEdit->setEnabled(false);
}

void DateChooserWidget::onRadioButtonClicked() {
  QObject *button = sender();
  QWidget *field  = nullptr;
  int index       = -1;
  if (button == m_timeRadioButton)
    field = m_timeEdit, index = 0;
  else if (button == m_dayRadioButton)
    field = m_dayEdit, index = 1;
  else if (button == m_weekRadioButton)
    field = m_weekEdit, index = 2;
  else if (button == m_dateRadioButton)
    field = m_dateTimeEdit, index = 3;
  if (!field) return;
  disableAllWidgets();
  field->setEnabled(true);
  m_selectedRadioIndex = index;
}

DoubleRadioWidget::DoubleRadioWidget(const QString &button1Text, const QString &button2Text,
                                     const QString &text, QWidget *parent)
    : QWidget(parent) {
  m_label = new QLabel(text, this);
  m_label->setObjectName("label");
  m_label->setFixedWidth(180);
  m_firstButton = new QRadioButton(button1Text, this);
  m_firstButton->setObjectName("firstButton");
  m_secondButton = new QRadioButton(button2Text, this);
  m_secondButton->setObjectName("secondButton");

  QHBoxLayout *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_label);
  layout->addSpacing(20);
  layout->addWidget(m_firstButton);
  layout->addWidget(m_secondButton);

  connect(m_firstButton, &QRadioButton::clicked, this, &DoubleRadioWidget::valueChanged);
  connect(m_secondButton, &QRadioButton::clicked, this, &DoubleRadioWidget::valueChanged);
}

int DoubleRadioWidget::getValue() const {
  if (m_firstButton->isChecked()) return 0;
  if (m_secondButton->isChecked()) return 1;
  return -1;
}

QString DoubleRadioWidget::getText() const { return m_label->text(); }

ConflictWidget::ConflictWidget(QWidget *parent)
    : QWidget(parent), m_button1Text(tr("Mine")), m_button2Text(tr("Theirs")) {
  m_mainLayout = new QVBoxLayout(this);
  m_mainLayout->setAlignment(Qt::AlignTop);
  m_mainLayout->setContentsMargins(0, 0, 0, 0);
}

void ConflictWidget::setFiles(const QStringList &files) {
  for (const QString &file : files) {
    DoubleRadioWidget *row = new DoubleRadioWidget(m_button1Text, m_button2Text, file, this);
    row->setObjectName("conflictRow");
    connect(row, &DoubleRadioWidget::valueChanged, this, &ConflictWidget::onRadioValueChanged);
    m_mainLayout->addWidget(row);
    m_radios.insert(row, -1);
  }
  m_mainLayout->addStretch();
}

QStringList ConflictWidget::getFilesWithOption(int option) const {
  QStringList files;
  for (auto it = m_radios.constBegin(); it != m_radios.constEnd(); ++it)
    if (it.value() == option) files.append(it.key()->getText());
  return files;
}

void ConflictWidget::onRadioValueChanged() {
  DoubleRadioWidget *row = qobject_cast<DoubleRadioWidget *>(sender());
  if (!row || !m_radios.contains(row)) return;
  m_radios[row] = row->getValue();
  for (int value : m_radios)
    if (value == -1) return;
  emit allConflictSetted();
}
