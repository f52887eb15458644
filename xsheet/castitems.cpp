#include "castitems.h"

CastItems::CastItems() {}
CastItems::~CastItems() { clear(); }
QString CastItems::getMimeFormat() { return QString(); }
QStringList CastItems::formats() const { return QStringList(); }
bool CastItems::hasFormat(const QString &) const { return false; }
void CastItems::addItem(CastItem *item) { m_items.push_back(item); }
void CastItems::clear() {
  for (CastItem *item : m_items) delete item;
  m_items.clear();
}
CastItems *CastItems::getSelectedItems(const std::set<int> &) const { return new CastItems(); }
