#include "toolhandle.h"

#include "ttool.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

typedef std::vector<std::pair<TTool *, int>> Registry;

// The tools live for the whole run; so does the list that holds them, which
// is never torn down at exit while the tools are still alive.
Registry &registry() {
  static Registry *tools = new Registry;
  return *tools;
}

int targetOf(TImage::Type type) {
  switch (type) {
  case TImage::VECTOR:
    return ToolHandle::VectorImage;
  case TImage::KRAVO_RASTER:
    return ToolHandle::KravoImage;
  case TImage::RASTER:
    return ToolHandle::RasterImage;
  case TImage::MESH:
    return ToolHandle::MeshImage;
  default:
    return ToolHandle::NoTarget;
  }
}

}  // namespace

void ToolHandle::registerTool(TTool *tool, int targetTypes) {
  if (!tool) return;
  Registry &tools = registry();
  auto it = std::find_if(tools.begin(), tools.end(),
                         [tool](const std::pair<TTool *, int> &e) { return e.first == tool; });
  if (it == tools.end()) tools.emplace_back(tool, targetTypes);
}

void ToolHandle::unregisterTool(TTool *tool) {
  Registry &tools = registry();
  tools.erase(std::remove_if(tools.begin(), tools.end(),
                             [tool](const std::pair<TTool *, int> &e) { return e.first == tool; }),
              tools.end());
}

TTool *ToolHandle::findTool(const std::string &name, int targetType) {
  for (const auto &entry : registry()) {
    if (entry.first->getName() != name) continue;
    if (targetType == NoTarget || (entry.second & targetType)) return entry.first;
  }
  return nullptr;
}

ToolHandle::ToolHandle(QObject *parent) : QObject(parent) {}

ToolHandle::~ToolHandle() {}

void ToolHandle::activate(TTool *tool) {
  if (tool == m_tool) return;
  if (m_tool) m_tool->onDeactivate();
  m_tool = tool;
  if (m_tool) m_tool->onActivate();
}

void ToolHandle::setTool(const QString &name) {
  TTool *tool = findTool(name.toStdString(), m_targetType);
  if (name == m_toolName && m_pseudoToolName.isEmpty() && tool == m_tool) return;
  m_toolName = name;
  m_pseudoToolName.clear();
  activate(tool);
  emit toolSwitched();
}

void ToolHandle::storeTool() {
  m_storedToolName = m_toolName;
  m_storedToolTime.start(true);
}

void ToolHandle::restoreTool() {
  if (m_storedToolName.isEmpty() || m_storedToolName == m_toolName) return;
  if (!m_storedToolTime.isRunning() || m_storedToolTime.getTotalTime() < m_holdTime) return;
  setTool(m_storedToolName);
}

void ToolHandle::setPseudoTool(const QString &name) {
  if (name == m_pseudoToolName) return;
  m_pseudoToolName = name;
  TTool *old      = m_tool;
  activate(findTool(name.toStdString(), m_targetType));
  if (m_tool != old) emit toolSwitched();
}

void ToolHandle::unsetPseudoTool() {
  if (m_pseudoToolName.isEmpty()) return;
  m_pseudoToolName.clear();
  TTool *old = m_tool;
  activate(findTool(m_toolName.toStdString(), m_targetType));
  if (m_tool != old) emit toolSwitched();
}

void ToolHandle::setToolBusy(bool busy) {
  if (m_toolIsBusy == busy) return;
  m_toolIsBusy = busy;
  if (!busy) emit toolEditingFinished();
}

void ToolHandle::updateMatrix() {
  if (m_tool) m_tool->updateMatrix();
}

void ToolHandle::onImageChanged(TImage::Type type) {
  int target = targetOf(type);
  if (target != m_targetType) {
    m_targetType = target;
    const QString &name = m_pseudoToolName.isEmpty() ? m_toolName : m_pseudoToolName;
    TTool *old          = m_tool;
    activate(findTool(name.toStdString(), m_targetType));
    if (m_tool != old) emit toolSwitched();
  }
  if (m_tool) {
    m_tool->updateMatrix();
    m_tool->onImageChanged();
  }
}
