#include "tfontmanager.h"

#include "texception.h"

#include <QFontDatabase>

namespace {

TFontManager *&installed() {
  static TFontManager *manager = nullptr;
  return manager;
}

}  // namespace

TFontManager *TFontManager::instance() {
  static TFontManager system;
  return installed() ? installed() : &system;
}

void TFontManager::setInstance(TFontManager *manager) { installed() = manager; }

void TFontManager::loadFontNames() { m_families = QFontDatabase().families(); }

void TFontManager::setFamily(const QString &family) {
  if (!m_families.contains(family))
    throw TException(("no font family " + family).toStdWString());
  m_family = family;
}

void TFontManager::getAllTypefaces(QStringList &list) const {
  if (m_family.isEmpty()) return;
  list += QFontDatabase().styles(m_family);
}
