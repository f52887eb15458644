#include "fxcommand.h"

#include "fxdag.h"
#include "scenefile.h"
#include "scenefileformat.h"
#include "tcolumnfx.h"
#include "tfx.h"
#include "tmacrofx.h"
#include "trasterfx.h"
#include "tundo.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcolumn.h"

#include "texception.h"

#include <QObject>

#include <utility>
#include <vector>

namespace {

// The fx whose name the user sees: a zerary column fx shows the fx it holds.
TFx *fxCommandNamedFx(TFx *fx) {
  if (TZeraryColumnFx *columnFx = dynamic_cast<TZeraryColumnFx *>(fx))
    if (TFx *inner = columnFx->getZeraryFx()) return inner;
  return fx;
}

class FxCommandRenameUndo final : public TUndo {
  TFxP m_fx;  // the fx named, held by counted handle
  std::wstring m_oldName, m_newName;
  TXsheetHandle *m_xshHandle;

public:
  FxCommandRenameUndo(TFx *fx, const std::wstring &oldName, const std::wstring &newName,
                      TXsheetHandle *xshHandle)
      : m_fx(fx), m_oldName(oldName), m_newName(newName), m_xshHandle(xshHandle) {}

  void set(const std::wstring &name) const {
    m_fx->setName(name);
    if (m_xshHandle) m_xshHandle->notifyXsheetChanged();
  }
  void undo() const override { set(m_oldName); }
  void redo() const override { set(m_newName); }
  int getSize() const override {
    return int(sizeof(*this) + (m_oldName.size() + m_newName.size()) * sizeof(wchar_t));
  }
  QString getHistoryString() override {
    return QObject::tr("Rename Fx : %1 > %2")
        .arg(QString::fromStdWString(m_oldName), QString::fromStdWString(m_newName));
  }
  int getHistoryType() override { return HistoryType::Fx; }
};

// The nodes the scene file writes for the fx: the fx and a macro's inner ones.
int fxCommandNodeCount(const TFx *fx) {
  int count = 1;
  if (const TMacroFx *macro = dynamic_cast<const TMacroFx *>(fx))
    for (const TFxP &inner : macro->getFxs()) count += fxCommandNodeCount(inner.getPointer());
  return count;
}

int fxCommandNodeCount(const TFxSet *fxs) {
  int count = 0;
  for (int i = 0; i < fxs->getFxCount(); ++i) count += fxCommandNodeCount(fxs->getFx(i));
  return count;
}

// The node of the xsheet's graph that a new output takes as input: the fx
// when the graph holds it and it renders, else the xsheet node.
TFx *fxCommandOutputInput(TXsheet *xsh, TFx *fx) {
  FxDag *dag = xsh->getFxDag();
  if (!fx || dynamic_cast<TOutputFx *>(fx)) return dag->getXsheetFx();
  TFx *node = nullptr;
  if (fx == dag->getXsheetFx() || dag->getInternalFxs()->containsFx(fx) ||
      dag->getTerminalFxs()->containsFx(fx))
    node = fx;
  for (int c = 0; c < xsh->getColumnCount() && !node; ++c) {
    TXshColumn *column = xsh->getColumn(c);
    TFx *columnFx      = column ? column->getFx() : nullptr;
    if (!columnFx) continue;
    TZeraryColumnFx *zerary = dynamic_cast<TZeraryColumnFx *>(columnFx);
    if (columnFx == fx || (zerary && zerary->getZeraryFx() == fx)) node = columnFx;
  }
  return dynamic_cast<TRasterFx *>(node) ? node : dag->getXsheetFx();
}

class FxCommandCreateOutputUndo final : public TUndo {
  TXsheetP m_xsheet;  // the graph the output belongs to, whichever sheet is current later
  TFxP m_output, m_input;
  TXsheetHandle *m_xshHandle;

  TOutputFx *output() const { return static_cast<TOutputFx *>(m_output.getPointer()); }

public:
  FxCommandCreateOutputUndo(TXsheet *xsh, TFx *input, TXsheetHandle *xshHandle)
      : m_xsheet(xsh), m_output(new TOutputFx()), m_input(input), m_xshHandle(xshHandle) {}

  void redo() const override {
    output()->getInputPort().setFx(m_input.getPointer());
    m_xsheet->getFxDag()->addOutputFx(output());
    if (m_xshHandle) m_xshHandle->notifyXsheetChanged();
  }
  void undo() const override {
    m_xsheet->getFxDag()->removeOutputFx(output());
    // Disconnected, so that its input no longer lists it among its outputs.
    output()->getInputPort().setFx(nullptr);
    if (m_xshHandle) m_xshHandle->notifyXsheetChanged();
  }
  int getSize() const override { return sizeof(*this); }
  QString getHistoryString() override { return QObject::tr("New Output"); }
  int getHistoryType() override { return HistoryType::Fx; }
};

class FxCommandInsertUndo final : public TUndo {
  TXsheetP m_xsheet;
  TFxP m_fx, m_input;  // m_input null: the fx hangs from the xsheet node only
  // The inputs that took m_input and take the new fx: owner and port index.
  std::vector<std::pair<TFxP, int>> m_links;
  bool m_inputWasTerminal = false;
  TXsheetHandle *m_xshHandle;

  void notify() const {
    if (m_xshHandle) m_xshHandle->notifyXsheetChanged();
  }

public:
  FxCommandInsertUndo(TXsheet *xsh, TFx *fx, TFx *input, TXsheetHandle *xshHandle)
      : m_xsheet(xsh), m_fx(fx), m_input(input), m_xshHandle(xshHandle) {
    FxDag *dag = xsh->getFxDag();
    if (fx->getFxId().empty()) dag->assignUniqueId(fx, fx->getFxType().empty() ? "fx" : fx->getFxType());
    if (fx->getName().empty()) fx->setName(fx->getFxId());
    if (!input) return;
    for (int i = 0; i < input->getOutputConnectionCount(); ++i) {
      TFxPort *port = input->getOutputConnection(i);
      TFx *owner    = port ? port->getOwnerFx() : nullptr;
      if (!owner) continue;
      for (int p = 0; p < owner->getInputPortCount(); ++p)
        if (owner->getInputPort(p) == port) m_links.push_back({TFxP(owner), p});
    }
    m_inputWasTerminal = dag->getTerminalFxs()->containsFx(input);
  }

  void redo() const override {
    FxDag *dag = m_xsheet->getFxDag();
    dag->getInternalFxs()->addFx(m_fx.getPointer());
    dag->assignGrammar(m_fx.getPointer());
    if (m_input) {
      m_fx->getInputPort(0)->setFx(m_input.getPointer());
      for (const auto &link : m_links) link.first->getInputPort(link.second)->setFx(m_fx.getPointer());
    }
    if (m_inputWasTerminal) dag->removeFromXsheet(m_input.getPointer());
    if (!m_input || m_inputWasTerminal) dag->addToXsheet(m_fx.getPointer());
    notify();
  }
  void undo() const override {
    FxDag *dag = m_xsheet->getFxDag();
    if (m_input)
      for (const auto &link : m_links) {
        TFxPort *port = link.first->getInputPort(link.second);
        if (port && port->getFx() == m_fx.getPointer()) port->setFx(m_input.getPointer());
      }
    dag->removeFromXsheet(m_fx.getPointer());
    if (m_inputWasTerminal) dag->addToXsheet(m_input.getPointer());
    for (int p = 0; p < m_fx->getInputPortCount(); ++p) m_fx->getInputPort(p)->setFx(nullptr);
    dag->getInternalFxs()->removeFx(m_fx.getPointer());
    notify();
  }
  int getSize() const override { return int(sizeof(*this) + m_links.size() * sizeof(m_links[0])); }
  QString getHistoryString() override {
    return QObject::tr("Insert Fx : %1").arg(QString::fromStdWString(m_fx->getFxId()));
  }
  int getHistoryType() override { return HistoryType::Fx; }
};

}  // namespace

bool TFxCommand::insertFx(TFx *newFx, TXsheetHandle *xshHandle, TFx *currentFx) {
  TXsheet *xsh = xshHandle ? xshHandle->getXsheet() : nullptr;
  if (!xsh || !newFx) return false;
  TFxP held(newFx);
  // A node the scene file cannot hold would be lost on the next save.
  if (!SceneFile::canSaveFx(newFx)) return false;
  if (fxCommandNodeCount(xsh->getFxDag()->getInternalFxs()) + fxCommandNodeCount(newFx) >
      SceneFileFormat::maxFxs)
    return false;
  TFx *input = fxCommandOutputInput(xsh, currentFx);
  // The xsheet node stands for "no node": the fx then hangs from it alone.
  if (input == xsh->getFxDag()->getXsheetFx() || !dynamic_cast<TRasterFx *>(newFx)) input = nullptr;
  // A new fx whose inputs grow on demand gets its first one.
  if (input && newFx->getInputPortCount() == 0)
    if (TFxPortDynamicGroup *group = newFx->dynamicPortGroup(0))
      group->addPort(group->portsPrefix() + "1", new TRasterFxPort());
  if (newFx->getInputPortCount() == 0) input = nullptr;
  auto *undo = new FxCommandInsertUndo(xsh, newFx, input, xshHandle);
  try {
    undo->redo();
  } catch (const TException &) {
    // A port that does not take the fx: everything goes back.
    undo->undo();
    delete undo;
    return false;
  }
  TUndoManager::manager()->add(undo);
  return true;
}

void TFxCommand::createOutputFx(TXsheetHandle *xshHandle, TFx *currentFx) {
  TXsheet *xsh = xshHandle ? xshHandle->getXsheet() : nullptr;
  if (!xsh) return;
  TUndo *undo = new FxCommandCreateOutputUndo(xsh, fxCommandOutputInput(xsh, currentFx), xshHandle);
  undo->redo();
  TUndoManager::manager()->add(undo);
}

void TFxCommand::renameFx(TFx *fx, const std::wstring &newName, TXsheetHandle *xshHandle) {
  TFx *named = fxCommandNamedFx(fx);
  if (!named) return;
  const std::wstring oldName = named->getName();
  if (oldName == newName) return;
  named->setName(newName);
  TUndoManager::manager()->add(new FxCommandRenameUndo(named, oldName, newName, xshHandle));
  if (xshHandle) xshHandle->notifyXsheetChanged();
}
