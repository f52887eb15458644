#include "fxcommand.h"

#include "tcolumnfx.h"
#include "tfx.h"
#include "tundo.h"
#include "txsheethandle.h"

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

}  // namespace

void TFxCommand::renameFx(TFx *fx, const std::wstring &newName, TXsheetHandle *xshHandle) {
  TFx *named = fxCommandNamedFx(fx);
  if (!named) return;
  const std::wstring oldName = named->getName();
  if (oldName == newName) return;
  named->setName(newName);
  TUndoManager::manager()->add(new FxCommandRenameUndo(named, oldName, newName, xshHandle));
  if (xshHandle) xshHandle->notifyXsheetChanged();
}
