#include "cycleundo.h"

#include "cellarea.h"
#include "cellcommandcontext.h"

#include "tobjecthandle.h"

#include <QObject>

namespace XsheetGUI {

CycleUndo::CycleUndo(TStageObject *pegbar, CellArea *area) : m_pegbar(pegbar), m_area(area) {}

void CycleUndo::undo() const {
  m_pegbar->enableCycle(!m_pegbar->isCycleEnabled());
  if (m_area) m_area->update();
  setSceneDirty();
  app()->getCurrentObject()->notifyObjectIdChanged(false);
}

QString CycleUndo::getHistoryString() {
  return QObject::tr("Toggle cycle of  %1").arg(QString::fromStdString(m_pegbar->getName()));
}

}  // namespace XsheetGUI
