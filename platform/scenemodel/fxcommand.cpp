#include "fxcommand.h"

#include "fxdag.h"
#include "tcolumnfx.h"
#include "tfx.h"
#include "trasterfx.h"
#include "tundo.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcolumn.h"

#include <QObject>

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

}  // namespace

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
