#pragma once

// The fx graph of one xsheet: the xsheet node that composes what is connected
// to it (the terminal fxs), the output nodes (the first one current), and the
// internal fxs the user added.

#include "tfx.h"

#include <map>
#include <string>
#include <vector>

class TExpressionGrammar;
class TXsheetFx;
class TOutputFx;

class FxDag {
  TXsheetFx *m_xsheetFx;                 // one reference
  std::vector<TOutputFx *> m_outputFxs;  // one reference each
  TFxSet m_terminalFxs;
  TFxSet m_internalFxs;
  std::map<std::string, int> m_typeCount;
  int m_groupIdCount     = 0;
  int m_dagGridDimension = 0;
  const TExpressionGrammar *m_grammar = nullptr;  // the sheet's, not owned

public:
  FxDag();
  ~FxDag();

  FxDag(const FxDag &)            = delete;
  FxDag &operator=(const FxDag &) = delete;

  TXsheetFx *getXsheetFx() const { return m_xsheetFx; }

  int getOutputFxCount() const { return int(m_outputFxs.size()); }
  TOutputFx *getOutputFx(int index) const;
  TOutputFx *getCurrentOutputFx() const;
  void setCurrentOutputFx(TOutputFx *fx);
  // Adds the given output, or a new one showing the xsheet; an output
  // already there stays where it is.
  TOutputFx *addOutputFx(TOutputFx *fx = nullptr);
  // Removing an fx that is not an output, or the last output, does nothing.
  void removeOutputFx(TOutputFx *fx);

  // The inputs of the xsheet node.
  TFxSet *getTerminalFxs() { return &m_terminalFxs; }
  const TFxSet *getTerminalFxs() const { return &m_terminalFxs; }
  void addToXsheet(TFx *fx) {
    m_terminalFxs.addFx(fx);
    assignGrammar(fx);
  }
  void removeFromXsheet(TFx *fx) { m_terminalFxs.removeFx(fx); }

  // Fxs added by the user (not column, xsheet or output fxs).
  TFxSet *getInternalFxs() { return &m_internalFxs; }
  const TFxSet *getInternalFxs() const { return &m_internalFxs; }

  // Every fx the dag holds: internal, terminal, the xsheet and the outputs.
  void getFxs(std::vector<TFx *> &fxs) const;

  // The fx reaches the xsheet node through its outputs (it shows in renders).
  bool isRendered(TFx *fx) const;
  // The fx feeds a control input (a matte, say) somewhere downstream.
  bool isControl(TFx *fx) const;

  // Gives the fx the id "<type><n>", n counting from 1 per type, and the
  // sheet's grammar.
  void assignUniqueId(TFx *fx, const std::string &type = "fx");
  // For an fx that comes with its id and groups (read from a file): the ids
  // and groups given later count on from them.
  void countIdsOf(const TFx *fx);

  // The grammar of the sheet the graph belongs to; the fxs already there
  // take it. An fx entering the graph takes it through assignUniqueId or
  // addToXsheet; one put into getInternalFxs() under its old id (carried
  // over from another sheet) through assignGrammar.
  void setGrammar(const TExpressionGrammar *grammar);
  const TExpressionGrammar *getGrammar() const { return m_grammar; }
  // The curves of the fx (of the fx a zerary column fx holds too) resolve
  // their names with the sheet's grammar; nothing while there is none.
  void assignGrammar(TFx *fx) const;
  int getNewGroupId() { return ++m_groupIdCount; }
  int getDagGridDimension() const { return m_dagGridDimension; }
  void setDagGridDimension(int d) { m_dagGridDimension = d; }
};
