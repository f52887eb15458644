#include "fxsettings.h"

#include "tfxhandle.h"

#include <QFormLayout>
#include <QLabel>
#include <QListWidget>

FxSettings::FxSettings(QWidget *parent, const TPixel32 &checkCol1, const TPixel32 &checkCol2)
    : QWidget(parent), m_checkCol1(checkCol1), m_checkCol2(checkCol2) {
  setObjectName("FxSettings");
  m_nameLabel = new QLabel(this);
  m_nameLabel->setObjectName("FxNameLabel");
  m_idLabel = new QLabel(this);
  m_idLabel->setObjectName("FxIdLabel");
  m_portList = new QListWidget(this);
  m_portList->setObjectName("FxPortList");

  QFormLayout *layout = new QFormLayout(this);
  layout->addRow(tr("Name:"), m_nameLabel);
  layout->addRow(tr("Fx Id:"), m_idLabel);
  layout->addRow(tr("Inputs:"), m_portList);
  setCurrentFx();
}

FxSettings::~FxSettings() {}

void FxSettings::setFxHandle(TFxHandle *fxHandle) {
  if (m_fxHandle) m_fxHandle->disconnect(this);
  m_fxHandle = fxHandle;
  if (!fxHandle) return;
  connect(fxHandle, &TFxHandle::fxSettingsShouldBeSwitched, this, &FxSettings::setCurrentFx);
  connect(fxHandle, &TFxHandle::fxChanged, this, &FxSettings::setCurrentFx);
}

void FxSettings::setCurrentFx() {
  m_fx = m_fxHandle ? m_fxHandle->getFx() : nullptr;
  m_portList->clear();
  if (!m_fx) {
    m_nameLabel->setText(tr("No current fx"));
    m_idLabel->clear();
    return;
  }
  m_nameLabel->setText(QString::fromStdWString(m_fx->getName()));
  m_idLabel->setText(QString::fromStdWString(m_fx->getFxId()));
  for (int i = 0; i < m_fx->getInputPortCount(); ++i)
    m_portList->addItem(QString::fromStdString(m_fx->getInputPortName(i)));
}
