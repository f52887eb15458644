#include "cellselection.h"
#include "columnselection.h"

void TCellSelection::reframeCells(int) {}
void TCellSelection::reframeWithEmptyInbetweens() {}
void TColumnSelection::reframeCells(int) {}
void TColumnSelection::reframeWithEmptyInbetweens() {}
