#include "columnselection.h"

#include <QObject>

TColumnSelection::TColumnSelection() { setAlternativeCommandNames(); }

TColumnSelection::~TColumnSelection() {}

void TColumnSelection::enableCommands() { TSelection::enableCommands(); }

void TColumnSelection::selectColumn(int col, bool on) {
  if (on)
    m_indices.insert(col);
  else
    m_indices.erase(col);
}

void TColumnSelection::setAlternativeCommandNames() {
  m_alternativeCommandNames = {{"MI_Copy", QObject::tr("Copy Columns")},
                               {"MI_Cut", QObject::tr("Cut Columns")},
                               {"MI_Paste", QObject::tr("Paste Insert Columns")},
                               {"MI_Clear", QObject::tr("Delete Columns")},
                               {"MI_Insert", QObject::tr("Insert Columns")}};
}
