#include "cellselection.h"

void TCellSelection::openTimeStretchPopup() {}
