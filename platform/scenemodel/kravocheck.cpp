#include "kravocheck.h"

KravoCheck *KravoCheck::instance() {
  static KravoCheck check;
  return &check;
}
