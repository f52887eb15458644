#include "dockingcheck.h"

DockingCheck *DockingCheck::instance() {
  static DockingCheck theInstance;
  return &theInstance;
}
