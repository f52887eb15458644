#pragma once

// The names the expressions of one xsheet's curves use (see texpression.h for
// the accepted text): the eleven channels of its stage objects ("table",
// "col3", "cam1", "peg2" ...) and the curves of the fxs of its graph and
// columns ("fx.<fx id in lower case>.<parameter>", members of parameter sets
// by further names).
//
// Who carries it: the stage object tree makes it; every channel of the tree's
// objects gets it when the object is made or enters the tree; the fx graph
// hands it to the curves of an fx when the fx gets an id there
// (FxDag::assignUniqueId), is connected to the xsheet node (addToXsheet, so
// also when a column is inserted) or is given to FxDag::assignGrammar.

#include "texpression.h"

class TStageObjectTree;
class TXsheet;

class TXsheetGrammar final : public TExpressionGrammar {
  TStageObjectTree *m_tree;
  TXsheet *m_xsheet = nullptr;

public:
  explicit TXsheetGrammar(TStageObjectTree *tree) : m_tree(tree) {}

  // The sheet whose fxs and columns the fx names are looked for in; none for
  // a tree of its own.
  void setXsheet(TXsheet *xsheet) { m_xsheet = xsheet; }
  TXsheet *getXsheet() const { return m_xsheet; }

  TDoubleParam *getObjectChannel(ObjectKind kind, int index, int channel) const override;
  TDoubleParam *getFxParam(const std::string &fxId,
                           const std::vector<std::string> &path) const override;
};
