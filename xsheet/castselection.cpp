#include "castselection.h"

CastSelection::CastSelection() {}
CastSelection::~CastSelection() {}
void CastSelection::enableCommands() {}
bool CastSelection::isEmpty() const { return true; }
void CastSelection::selectNone() {}
void CastSelection::getSelectedLevels(std::vector<TXshLevel *> &) {}
