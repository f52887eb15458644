#include "cellselection.h"

void TCellSelection::cloneLevel() {}
