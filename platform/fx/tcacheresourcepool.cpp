#include "tcacheresourcepool.h"

TCacheResourcePool *TCacheResourcePool::instance() {
  static TCacheResourcePool pool;
  return &pool;
}
