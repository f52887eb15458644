#pragma once

// Keys for the keyframe tests: a column's object (the current camera for
// column -1) keyed at a row, with X holding a value that tells keys apart.

#include "cellkeyframeselection.h"
#include "cellselection.h"
#include "keyframeselection.h"
#include "tapp.h"
#include "tdoubleparam.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tstageobjecttree.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include <QStringList>

inline TStageObject *keyObject(TXsheet *xsh, int col) {
  return xsh->getStageObject(col < 0 ? TStageObjectId::CameraId(xsh->getCameraColumnIndex())
                                     : TStageObjectId::ColumnId(col));
}

inline void setKey(TXsheet *xsh, int col, int row, double x) {
  TStageObject *object = keyObject(xsh, col);
  object->setKeyframeWithoutUndo(row);
  object->getParam(TStageObject::T_X)->setValue(row, x);
}

// "row=x" for each key of the column's object, in row order.
inline QString keysOf(TXsheet *xsh, int col) {
  TStageObject *object =
      xsh->getStageObjectTree()->getStageObject(
          col < 0 ? TStageObjectId::CameraId(xsh->getCameraColumnIndex())
                  : TStageObjectId::ColumnId(col),
          false);
  if (!object) return QString();
  TStageObject::KeyframeMap keys;
  object->getKeyframes(keys);
  QStringList out;
  for (const auto &key : keys)
    out << QString("%1=%2").arg(key.first).arg(key.second.m_channels[TStageObject::T_X].m_value);
  return out.join(" ");
}

// Copies a block of cells with the keys inside it, as the viewer does.
inline void copyCellsWithKeys(int r0, int c0, int r1, int c1) {
  TCellKeyframeSelection copied(new TCellSelection(), new TKeyframeSelection());
  copied.setXsheetHandle(TApp::instance()->getCurrentXsheet());
  copied.selectCellsKeyframes(r0, c0, r1, c1);
  copied.copyCellsKeyframes();
}
