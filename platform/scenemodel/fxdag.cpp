#include "fxdag.h"

#include "tcolumnfx.h"
#include "texpression.h"
#include "tfxport.h"

#include <algorithm>
#include <set>
#include <string>

FxDag::FxDag() : m_xsheetFx(new TXsheetFx()) {
  m_xsheetFx->addRef();
  m_xsheetFx->setFxDag(this);
  assignUniqueId(m_xsheetFx, "xsheetFx");
  addOutputFx();
}

FxDag::~FxDag() {
  m_internalFxs.clear();
  m_terminalFxs.clear();
  for (TOutputFx *fx : m_outputFxs) fx->release();
  // A node still held elsewhere no longer knows this graph.
  m_xsheetFx->setFxDag(nullptr);
  m_xsheetFx->release();
}

TOutputFx *FxDag::getOutputFx(int index) const {
  if (index < 0 || index >= int(m_outputFxs.size())) return nullptr;
  return m_outputFxs[index];
}

TOutputFx *FxDag::getCurrentOutputFx() const {
  return m_outputFxs.empty() ? nullptr : m_outputFxs.front();
}

void FxDag::setCurrentOutputFx(TOutputFx *fx) {
  auto it = std::find(m_outputFxs.begin(), m_outputFxs.end(), fx);
  if (it != m_outputFxs.end()) std::rotate(m_outputFxs.begin(), it, it + 1);
}

TOutputFx *FxDag::addOutputFx(TOutputFx *fx) {
  if (!fx) {
    fx = new TOutputFx();
    fx->getInputPort().setFx(m_xsheetFx);
  } else if (std::find(m_outputFxs.begin(), m_outputFxs.end(), fx) != m_outputFxs.end())
    return fx;
  fx->addRef();
  if (fx->getFxId().empty()) assignUniqueId(fx, "outputFx");
  m_outputFxs.push_back(fx);
  return fx;
}

void FxDag::removeOutputFx(TOutputFx *fx) {
  auto it = std::find(m_outputFxs.begin(), m_outputFxs.end(), fx);
  if (it == m_outputFxs.end() || m_outputFxs.size() <= 1) return;
  m_outputFxs.erase(it);
  fx->release();
}

void FxDag::getFxs(std::vector<TFx *> &fxs) const {
  fxs.clear();
  std::set<TFx *> seen;
  auto add = [&](TFx *fx) {
    if (fx && seen.insert(fx).second) fxs.push_back(fx);
  };
  for (int i = 0; i < m_internalFxs.getFxCount(); ++i) add(m_internalFxs.getFx(i));
  for (int i = 0; i < m_terminalFxs.getFxCount(); ++i) add(m_terminalFxs.getFx(i));
  add(m_xsheetFx);
  for (TOutputFx *fx : m_outputFxs) add(fx);
}

void FxDag::assignUniqueId(TFx *fx, const std::string &type) {
  if (!fx) return;
  std::string id = type + std::to_string(++m_typeCount[type]);
  fx->setFxId(std::wstring(id.begin(), id.end()));
  assignGrammar(fx);
}

void FxDag::countIdsOf(const TFx *fx) {
  if (!fx) return;
  for (int id : fx->getAttributes()->getGroupIdStack()) m_groupIdCount = std::max(m_groupIdCount, id);
  const std::wstring id = fx->getFxId();
  size_t digits         = id.size();
  while (digits > 0 && id[digits - 1] >= L'0' && id[digits - 1] <= L'9') --digits;
  // Longer numbers than assignUniqueId gives are left alone.
  if (digits == 0 || digits == id.size() || id.size() - digits > 9) return;
  for (size_t i = 0; i < digits; ++i)
    if (unsigned(id[i]) > 127) return;  // not one of ours: the types are plain names
  const std::string type(id.begin(), id.begin() + std::ptrdiff_t(digits));
  int &count = m_typeCount[type];
  count      = std::max(count, std::stoi(std::string(id.begin() + std::ptrdiff_t(digits), id.end())));
}

void FxDag::setGrammar(const TExpressionGrammar *grammar) {
  m_grammar = grammar;
  std::vector<TFx *> fxs;
  getFxs(fxs);
  for (TFx *fx : fxs) assignGrammar(fx);
}

void FxDag::assignGrammar(TFx *fx) const {
  if (!fx || !m_grammar) return;
  setFxGrammar(fx, m_grammar);
  if (TZeraryColumnFx *zerary = dynamic_cast<TZeraryColumnFx *>(fx))
    setFxGrammar(zerary->getZeraryFx(), m_grammar);
}

namespace {

// Follows the plain (non-control) inputs that fx feeds, each fx once.
bool fxDagReachesTerminal(const TFxSet &terminals, TFx *fx, std::set<TFx *> &seen) {
  if (!fx || !seen.insert(fx).second) return false;
  if (terminals.containsFx(fx)) return true;
  for (int i = 0; i < fx->getOutputConnectionCount(); ++i) {
    TFxPort *port = fx->getOutputConnection(i);
    if (port && !port->isaControlPort() &&
        fxDagReachesTerminal(terminals, port->getOwnerFx(), seen))
      return true;
  }
  return false;
}

bool fxDagFeedsControl(TFx *fx, std::set<TFx *> &seen) {
  if (!fx || !seen.insert(fx).second) return false;
  for (int i = 0; i < fx->getOutputConnectionCount(); ++i) {
    TFxPort *port = fx->getOutputConnection(i);
    if (port && (port->isaControlPort() || fxDagFeedsControl(port->getOwnerFx(), seen)))
      return true;
  }
  return false;
}

}  // namespace

bool FxDag::isRendered(TFx *fx) const {
  std::set<TFx *> seen;
  return fxDagReachesTerminal(m_terminalFxs, fx, seen);
}

bool FxDag::isControl(TFx *fx) const {
  if (!fx || m_terminalFxs.containsFx(fx)) return false;
  std::set<TFx *> seen;
  return fxDagFeedsControl(fx, seen);
}
