#include "txsheetgrammar.h"

#include "fxdag.h"
#include "tcolumnfx.h"
#include "tdoubleparam.h"
#include "tfilepath.h"
#include "tparamcontainer.h"
#include "tstageobject.h"
#include "tstageobjecttree.h"
#include "txsheet.h"
#include "txshcolumn.h"

#include <QString>

#include <string>
#include <vector>

namespace {

bool grammarFxIdIs(const TFx *fx, const std::string &fxId) {
  if (!fx) return false;
  const std::wstring id = fx->getFxId();
  return !id.empty() && QString::fromStdWString(toLower(id)).toStdString() == fxId;
}

TDoubleParam *grammarFxParam(const TFx *fx, const std::vector<std::string> &path) {
  if (path.empty()) return nullptr;
  TParam *param = fx->getParams()->getParam(path[0]);
  for (size_t i = 1; i < path.size() && param; ++i) {
    const TParamSet *set = dynamic_cast<const TParamSet *>(param);
    param                = set ? set->getParam(path[i]) : nullptr;
  }
  return dynamic_cast<TDoubleParam *>(param);
}

}  // namespace

TDoubleParam *TXsheetGrammar::getObjectChannel(ObjectKind kind, int index, int channel) const {
  if (index < 0 || channel < 0 || channel >= TStageObject::T_ChannelCount) return nullptr;
  TStageObjectId id;
  switch (kind) {
  case TableObject:
    id = TStageObjectId::TableId;
    break;
  case ColumnObject:
    id = TStageObjectId::ColumnId(index);
    break;
  case CameraObject:
    id = TStageObjectId::CameraId(index);
    break;
  case PegbarObject:
    id = TStageObjectId::PegbarId(index);
    break;
  }
  // Asking never makes an object.
  TStageObject *object = m_tree->getStageObject(id, false);
  return object ? object->getParam(TStageObject::Channel(channel)) : nullptr;
}

TDoubleParam *TXsheetGrammar::getFxParam(const std::string &fxId,
                                         const std::vector<std::string> &path) const {
  if (!m_xsheet) return nullptr;
  std::vector<TFx *> fxs;
  m_xsheet->getFxDag()->getFxs(fxs);
  // Column fxs not connected to the xsheet node are in no list of the graph;
  // a zerary column stands for the fx it holds.
  for (int c = 0; c < m_xsheet->getColumnCount(); ++c) {
    const TXshColumn *column = m_xsheet->getColumn(c);
    TFx *fx                  = column ? column->getFx() : nullptr;
    if (!fx) continue;
    fxs.push_back(fx);
    if (const TZeraryColumnFx *zerary = dynamic_cast<const TZeraryColumnFx *>(fx))
      fxs.push_back(zerary->getZeraryFx());
  }
  for (const TFx *fx : fxs)
    if (grammarFxIdIs(fx, fxId)) return grammarFxParam(fx, path);
  return nullptr;
}
