#include "columnfan.h"

#include <algorithm>

ColumnFan::State ColumnFan::get(int col) const {
  return col >= 0 && col < int(m_columns.size()) ? m_columns[size_t(col)] : State();
}

ColumnFan::State &ColumnFan::at(int col) {
  if (col >= int(m_columns.size())) m_columns.resize(size_t(col) + 1);
  return m_columns[size_t(col)];
}

void ColumnFan::activate(int col) {
  if (col >= 0) at(col).m_active = true;
}

void ColumnFan::deactivate(int col) {
  if (col >= 0) at(col).m_active = false;
}

void ColumnFan::show(int col) {
  if (col >= 0) at(col).m_visible = true;
}

void ColumnFan::hide(int col) {
  if (col >= 0) at(col).m_visible = false;
}

bool ColumnFan::isEmpty() const {
  return std::all_of(m_columns.begin(), m_columns.end(),
                     [](const State &s) { return s.m_active && s.m_visible; });
}

void ColumnFan::insertColumn(int col) {
  if (col >= 0 && col < int(m_columns.size())) m_columns.insert(m_columns.begin() + col, State());
}

void ColumnFan::removeColumn(int col) {
  if (col >= 0 && col < int(m_columns.size())) m_columns.erase(m_columns.begin() + col);
}

void ColumnFan::moveColumn(int from, int to) {
  if (from == to || from < 0 || to < 0) return;
  at(std::max(from, to));
  State moved = m_columns[size_t(from)];
  m_columns.erase(m_columns.begin() + from);
  m_columns.insert(m_columns.begin() + to, moved);
}
