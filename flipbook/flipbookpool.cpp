#include "flipbookpool.h"

#include "flipbook.h"

FlipBookPool::FlipBookPool() = default;
FlipBookPool *FlipBookPool::instance() {
  static FlipBookPool pool;
  return &pool;
}
FlipBook *FlipBookPool::pop() { return nullptr; }
void FlipBookPool::push(FlipBook *) {}
void FlipBookPool::load(const TFilePath &) {}
void FlipBookPool::save() const {}
void FlipBookPool::clear() { m_pool.clear(); }
