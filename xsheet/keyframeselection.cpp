#include "keyframeselection.h"

#include "tapp.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcolumn.h"

TKeyframeSelection::~TKeyframeSelection() {}

void TKeyframeSelection::enableCommands() { TSelection::enableCommands(); }

void TKeyframeSelection::unselectLockedColumn() {
  TXsheet *xsh = TApp::instance()->getCurrentXsheet()->getXsheet();
  if (!xsh) return;
  for (auto it = m_positions.begin(); it != m_positions.end();) {
    TXshColumn *column = it->second >= 0 ? xsh->getColumn(it->second) : nullptr;
    if (column && column->isLocked(true))
      it = m_positions.erase(it);
    else
      ++it;
  }
}

bool TKeyframeSelection::select(const TSelection *selection) {
  const TKeyframeSelection *other = dynamic_cast<const TKeyframeSelection *>(selection);
  if (!other) return false;
  m_positions = other->m_positions;
  makeCurrent();
  return true;
}
