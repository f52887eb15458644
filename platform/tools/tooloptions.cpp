#include "tooloptions.h"

#include "tapplication.h"
#include "toolhandle.h"
#include "tproperty.h"
#include "ttool.h"

#include <QHBoxLayout>
#include <QLabel>

ToolOptions::ToolOptions(QWidget *parent) : QFrame(parent) {
  setObjectName("toolOptionsPanel");
  setFixedHeight(26);
  m_layout = new QHBoxLayout(this);
  m_layout->setContentsMargins(4, 0, 4, 0);
  m_layout->setSpacing(8);
  if (TApplication *application = TTool::getApplication()) {
    if (ToolHandle *handle = application->getCurrentTool()) {
      connect(handle, &ToolHandle::toolSwitched, this, &ToolOptions::onToolSwitched);
      rebuild(handle->getTool());
      return;
    }
  }
  rebuild(nullptr);
}

ToolOptions::~ToolOptions() {}

QString ToolOptions::toolLabelText() const { return m_toolLabel ? m_toolLabel->text() : QString(); }

void ToolOptions::onToolSwitched() {
  TApplication *application = TTool::getApplication();
  ToolHandle *handle        = application ? application->getCurrentTool() : nullptr;
  rebuild(handle ? handle->getTool() : nullptr);
}

void ToolOptions::rebuild(TTool *tool) {
  while (QLayoutItem *item = m_layout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  m_tool      = tool;
  m_toolLabel = new QLabel(tool ? QString::fromStdString(tool->getName()) : QString(), this);
  m_toolLabel->setObjectName("ToolOptionsToolName");
  m_layout->addWidget(m_toolLabel);
  // One caption per option of the tool's first group; the fields that edit
  // them belong to the tools' own option bars.
  if (tool) {
    if (TPropertyGroup *group = tool->getProperties(0)) {
      for (int i = 0; i < group->getPropertyCount(); ++i)
        if (TProperty *property = group->getProperty(i))
          m_layout->addWidget(new QLabel(QString::fromStdString(property->getName()), this));
    }
  }
  m_layout->addStretch(1);
  emit newPanelCreated();
}
