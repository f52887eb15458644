#include "columncommand.h"

#include "cellcommandcontext.h"
#include "expressionreferencemanager.h"

#include "fxdag.h"
#include "preferences.h"
#include "tcolumnfx.h"
#include "tfx.h"
#include "txshcolumn.h"

#include <QList>
#include <QSet>

namespace {

bool exprCheckEnabled() {
  return Preferences::instance()->isModifyExpressionOnMovingReferencesEnabled();
}

// The column at the index joins the deleted ones: its fx is a leaf of the
// graph, and a zerary column's own fx leaves with it.
void exprCheckAddColumn(TXsheet *xsh, int index, QSet<int> &colIds, std::set<TFx *> *leaves,
                        QSet<TFx *> &fxs) {
  if (index < 0) return;
  TXshColumn *column = xsh->getColumn(index);
  if (!column) return;
  colIds.insert(index);
  TFx *fx = column->getFx();
  if (!fx) return;
  if (leaves) leaves->insert(fx);
  if (TZeraryColumnFx *zerary = dynamic_cast<TZeraryColumnFx *>(fx))
    fxs.insert(zerary->getZeraryFx());
}

void exprCheckAddFedFxs(TXsheet *xsh, const std::set<TFx *> &leaves, QSet<TFx *> &fxs) {
  const TFxSet *internal = xsh->getFxDag()->getInternalFxs();
  for (int i = 0; i < internal->getFxCount(); ++i)
    if (ColumnCmd::canRemoveFx(leaves, internal->getFx(i)))
      fxs.insert(internal->getFx(i));
}

// The pegbars and cameras above the columns, each once: they are copied into
// the sub-xsheet and also stay.
void exprCheckAddParents(TXsheet *xsh, const std::set<int> &indices,
                         QList<TStageObjectId> &duplicated) {
  for (int index : indices) {
    if (index < 0 || !xsh->getColumn(index)) continue;
    TStageObjectId id = xsh->getStageObjectParent(TStageObjectId::ColumnId(index));
    while (id.isPegbar() || id.isCamera()) {
      if (!duplicated.contains(id)) duplicated << id;
      id = xsh->getStageObjectParent(id);
    }
  }
}

// The columns leave (or go into a sub-xsheet) with the given fxs, or, for
// none given, with the internal fxs that they alone feed; the duplicated
// objects are copied along and also stay.
bool exprCheckColumns(const std::set<int> &indices, const std::set<TFx *> *givenFxs,
                      QList<TStageObjectId> duplicated, bool addParents, bool checkInvert) {
  if (!exprCheckEnabled()) return true;
  TXsheet *xsh = currentXsheet();
  if (!xsh) return true;
  QSet<int> colIds;
  QSet<TFx *> fxs;
  std::set<TFx *> leaves;
  for (int index : indices)
    exprCheckAddColumn(xsh, index, colIds, givenFxs ? nullptr : &leaves, fxs);
  if (givenFxs)
    for (TFx *fx : *givenFxs) fxs.insert(fx);
  else
    exprCheckAddFedFxs(xsh, leaves, fxs);
  if (addParents) exprCheckAddParents(xsh, indices, duplicated);
  return ExpressionReferenceManager::instance()->checkReferenceDeletion(colIds, fxs, duplicated,
                                                                        checkInvert);
}

}  // namespace

namespace ColumnCmd {

bool checkExpressionReferences(const std::set<int> &indices, bool onlyColumns, bool checkInvert) {
  return exprCheckColumns(indices, nullptr, QList<TStageObjectId>(), !onlyColumns && checkInvert,
                          checkInvert);
}

bool checkExpressionReferences(const std::set<int> &indices, const std::set<TFx *> &fxs,
                               bool onlyColumns, bool checkInvert) {
  return exprCheckColumns(indices, &fxs, QList<TStageObjectId>(), !onlyColumns && checkInvert,
                          checkInvert);
}

bool checkExpressionReferences(const QList<TStageObjectId> &objects) {
  std::set<int> indices;
  QList<TStageObjectId> duplicated;
  for (const TStageObjectId &id : objects) {
    if (id.isColumn())
      indices.insert(id.getIndex());
    else
      duplicated << id;
  }
  return exprCheckColumns(indices, nullptr, duplicated, false, true);
}

}  // namespace ColumnCmd
