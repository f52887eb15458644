#include "ttool.h"

#include "toolhandle.h"

#include <utility>

TTool::Viewer::Viewer(QWidget *parent) : GLWidgetForHighDpi(parent) {}

TTool::Viewer::~Viewer() {}

TTool::TTool(std::string name) : m_name(std::move(name)) {}

TTool::~TTool() {}

namespace {
TApplication *s_application = nullptr;
}

TTool *TTool::getTool(const std::string &name, int targetType) {
  return ToolHandle::findTool(name, targetType);
}

void TTool::setApplication(TApplication *application) { s_application = application; }

TApplication *TTool::getApplication() { return s_application; }

QString TTool::updateEnabled(int row, int column) {
  Q_UNUSED(row);
  Q_UNUSED(column);
  QString reason = disableString();
  m_enabled      = reason.isEmpty();
  return reason;
}
