#include "gphotoeventlogpopup.h"

#include "gphotocam.h"
#include "menuitemhandlers.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include <ctime>

GPhotoEventLogManager *GPhotoEventLogManager::instance() {
  static GPhotoEventLogManager manager;
  return &manager;
}

GPhotoEventLogPopup::GPhotoEventLogPopup(QWidget *parent) : QFrame(parent) {
  setWindowFlags(Qt::WindowStaysOnTopHint);
  setWindowTitle(tr("GPhoto Event Log"));
  setObjectName("GPhotoEventLog");
  setFrameStyle(QFrame::StyledPanel);

  QFrame *left             = new QFrame(this);
  QVBoxLayout *leftLayout  = new QVBoxLayout(left);
  leftLayout->setContentsMargins(10, 10, 10, 10);
  leftLayout->setSpacing(5);
  m_toggleAllOnOff = new QCheckBox(tr("Capture messages:"), left);
  leftLayout->addWidget(m_toggleAllOnOff);
  QVBoxLayout *kinds = new QVBoxLayout();
  kinds->setContentsMargins(10, 0, 10, 10);
  kinds->setSpacing(5);
  const QString names[] = {tr("Event"), tr("Error"), tr("Debug")};
  for (int i = 0; i < 3; ++i) {
    m_kinds[i] = new QCheckBox(names[i], left);
    m_kinds[i]->setChecked(i != GPDebug);
    kinds->addWidget(m_kinds[i]);
  }
  leftLayout->addLayout(kinds);
  leftLayout->addStretch();
  QPushButton *listAll = new QPushButton(tr("List All Configs"), left);
  leftLayout->addWidget(listAll);

  QFrame *right            = new QFrame(this);
  QVBoxLayout *rightLayout = new QVBoxLayout(right);
  m_eventLog               = new QTextEdit(right);
  m_eventLog->setReadOnly(true);
  m_eventLog->setLineWrapMode(QTextEdit::WidgetWidth);
  m_eventLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  rightLayout->addWidget(m_eventLog);
  QHBoxLayout *buttons = new QHBoxLayout();
  m_pauseBtn           = new QPushButton(tr("Pause"), right);
  QPushButton *copy    = new QPushButton(tr("Copy to Clipboard"), right);
  QPushButton *clear   = new QPushButton(tr("Clear Log"), right);
  buttons->addWidget(m_pauseBtn);
  buttons->addWidget(copy);
  buttons->addWidget(clear);
  rightLayout->addLayout(buttons);

  QSplitter *splitter = new QSplitter(this);
  splitter->addWidget(left);
  splitter->addWidget(right);
  splitter->setStretchFactor(1, 2);
  QHBoxLayout *layout = new QHBoxLayout(this);
  layout->addWidget(splitter);

  connect(listAll, &QPushButton::pressed, this, &GPhotoEventLogPopup::onListAllConfigButtonPressed);
  connect(m_toggleAllOnOff, &QCheckBox::stateChanged, this, &GPhotoEventLogPopup::onToggleAllOnOff);
  for (QCheckBox *box : m_kinds)
    connect(box, &QCheckBox::stateChanged, this, &GPhotoEventLogPopup::onEventFilterUpdated);
  connect(m_pauseBtn, &QPushButton::pressed, this, &GPhotoEventLogPopup::onPauseButtonPressed);
  connect(copy, &QPushButton::pressed, this, &GPhotoEventLogPopup::onCopyButtonPressed);
  connect(clear, &QPushButton::pressed, this, &GPhotoEventLogPopup::onClearButtonPressed);

  GPhotoEventLogManager::instance()->setGPhotoEventLogPopup(this);
}

QString GPhotoEventLogPopup::logText() const { return m_eventLog->toPlainText(); }

void GPhotoEventLogPopup::addEventMessage(GPHOTOMSG msgType, QString msg) {
  if (!m_logging) return;
  if (msgType < GPEvent || msgType > GPDebug || !m_kinds[msgType]->isChecked()) return;
  static const char *prefixes[] = {"[GP_EVENT]: ", "[GP_ERROR]: ", "[GP_DEBUG]: "};
  const QString line = prefixes[msgType] + msg;
  if (line == m_lastMsg) {
    ++m_lastMsgCount;
    m_eventLog->undo();
    m_eventLog->append(m_lastMsg + " [x" + QString::number(m_lastMsgCount) + "]");
  } else {
    m_eventLog->append(line);
    m_lastMsg      = line;
    m_lastMsgCount = 1;
  }
  m_eventLog->moveCursor(QTextCursor::End);
}

void GPhotoEventLogPopup::onPauseButtonPressed() {
  m_logging = !m_logging;
  m_pauseBtn->setText(m_logging ? tr("Pause") : tr("Resume"));
  m_eventLog->append(m_logging ? tr("*** Event logging resumed ***")
                               : tr("*** Event logging paused ***"));
}

void GPhotoEventLogPopup::onCopyButtonPressed() {
  QApplication::clipboard()->setText(m_eventLog->toPlainText());
}

void GPhotoEventLogPopup::onClearButtonPressed() { m_eventLog->clear(); }

void GPhotoEventLogPopup::onListAllConfigButtonPressed() {
  GPhotoCam *camera = GPhotoCam::instance();
  if (!camera->hasCamera() || !camera->m_sessionOpen) {
    m_eventLog->append(tr("List All Configs: No camera detected."));
    return;
  }
  const QList<GPConfig> configs = camera->getCameraAllConfigs();
  if (configs.isEmpty()) {
    m_eventLog->append(tr("List All Configs: No configurations retrieved."));
    return;
  }
  m_eventLog->append(tr("========== All Configs =========="));
  bool first = true;
  for (const GPConfig &config : configs) {
    if (!first) m_eventLog->append("-----");
    first = false;
    m_eventLog->append("/main/" + QString::fromStdString(config.section) + "/" +
                       QString::fromStdString(config.key));
    m_eventLog->append(tr("Label: ") + config.label);
    m_eventLog->append(tr("Readonly: ") + config.readOnly);
    m_eventLog->append(tr("Type: ") + config.widgetType);
    m_eventLog->append(tr("Current: ") + config.currentVal);
    if (config.widgetType == "DATE") {
      const time_t seconds = config.currentVal.toInt();
      struct tm local;
      char text[80] = {0};
      if (localtime_r(&seconds, &local))
        strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &local);
      m_eventLog->append(tr("Printable: ") + QString::fromLocal8Bit(text));
    } else if (config.widgetType == "MENU" || config.widgetType == "RADIO") {
      for (int i = 0; i < config.choices.size(); ++i)
        m_eventLog->append(tr("Choice ") + QString::number(i + 1) + ": " + config.choices.at(i));
    } else if (config.widgetType == "RANGE" && config.choices.size() >= 3) {
      m_eventLog->append(tr("Bottom: ") + config.choices.at(0));
      m_eventLog->append(tr("Top: ") + config.choices.at(1));
      m_eventLog->append(tr("Step: ") + config.choices.at(2));
    }
  }
  m_eventLog->append("=================================");
}

void GPhotoEventLogPopup::onToggleAllOnOff() {
  const bool on = m_msgTypeCount != 3;
  for (QCheckBox *box : m_kinds) {
    box->blockSignals(true);
    box->setChecked(on);
    box->blockSignals(false);
  }
  m_msgTypeCount = on ? 3 : 0;
}

void GPhotoEventLogPopup::onEventFilterUpdated() {
  QCheckBox *box = qobject_cast<QCheckBox *>(sender());
  m_msgTypeCount += box && box->isChecked() ? 1 : -1;
  m_toggleAllOnOff->blockSignals(true);
  m_toggleAllOnOff->setChecked(false);
  m_toggleAllOnOff->blockSignals(false);
}

void GPhotoEventLogPopup::hideEvent(QHideEvent *event) {
  if (m_logging) onPauseButtonPressed();
  QFrame::hideEvent(event);
}

namespace {
OpenPopupCommandHandler<GPhotoEventLogPopup> openGPhotoEventLogPopup("MI_OpenGPhotoEventLog");
}  // namespace
