#include "functiontreemodel.h"

#include "fxdag.h"
#include "tcolumnfx.h"
#include "tdoubleparam.h"
#include "tfx.h"
#include "tparamcontainer.h"
#include "tstageobject.h"
#include "tstageobjecttree.h"
#include "txsheet.h"
#include "txshcolumn.h"

#include <QCoreApplication>

#include <set>
#include <vector>

namespace {

// The channel labels of the function editor, in channel order.
QString functionTreeChannelLabel(int channel) {
  static const char *const labels[TStageObject::T_ChannelCount] = {
      QT_TRANSLATE_NOOP("FunctionTreeModel", "Angle"),
      QT_TRANSLATE_NOOP("FunctionTreeModel", "X"),
      QT_TRANSLATE_NOOP("FunctionTreeModel", "Y"),
      QT_TRANSLATE_NOOP("FunctionTreeModel", "Z"),
      QT_TRANSLATE_NOOP("FunctionTreeModel", "SO"),
      QT_TRANSLATE_NOOP("FunctionTreeModel", "Scale H"),
      QT_TRANSLATE_NOOP("FunctionTreeModel", "Scale V"),
      QT_TRANSLATE_NOOP("FunctionTreeModel", "Scale"),
      QT_TRANSLATE_NOOP("FunctionTreeModel", "Path"),
      QT_TRANSLATE_NOOP("FunctionTreeModel", "Shear H"),
      QT_TRANSLATE_NOOP("FunctionTreeModel", "Shear V")};
  return QCoreApplication::translate("FunctionTreeModel", labels[channel]);
}

// The double parameters of a container level go under the item as channels;
// a parameter set becomes a sub-group. Long names run from the fx id down.
template <class Container>
void functionTreeAddParams(TreeModel::Item *parent, const Container &params,
                           const QString &prefix) {
  for (int i = 0; i < params.getParamCount(); ++i) {
    TParam *param      = params.getParam(i);
    const QString name = QString::fromStdString(params.getParamName(i));
    const QString longName = prefix + " " + name;
    if (TDoubleParam *curve = dynamic_cast<TDoubleParam *>(param))
      parent->appendChild(new FunctionTreeModel::Channel(curve, name, longName));
    else if (TParamSet *set = dynamic_cast<TParamSet *>(param)) {
      FunctionTreeModel::ChannelGroup *group = new FunctionTreeModel::ChannelGroup(name);
      parent->appendChild(group);
      functionTreeAddParams(group, *set, longName);
    }
  }
}

// Every fx of the sheet that carries parameters a user can animate: the
// internal fxs, then the fxs of the columns (a zerary column's own fx rather
// than its wrapper), then the outputs; each once.
std::vector<TFx *> functionTreeFxs(TXsheet *xsh) {
  std::vector<TFx *> fxs;
  std::set<TFx *> seen;
  auto add = [&](TFx *fx) {
    if (fx && seen.insert(fx).second) fxs.push_back(fx);
  };
  FxDag *dag = xsh->getFxDag();
  for (int i = 0; i < dag->getInternalFxs()->getFxCount(); ++i)
    add(dag->getInternalFxs()->getFx(i));
  for (int c = 0; c < xsh->getColumnCount(); ++c) {
    TXshColumn *column = xsh->getColumn(c);
    TFx *fx            = column ? column->getFx() : nullptr;
    if (TZeraryColumnFx *zerary = dynamic_cast<TZeraryColumnFx *>(fx)) fx = zerary->getZeraryFx();
    add(fx);
  }
  for (int i = 0; i < dag->getOutputFxCount(); ++i) add(dag->getOutputFx(i));
  return fxs;
}

}  // namespace

FunctionTreeModel::Channel::Channel(TDoubleParam *param, const QString &shortName,
                                    const QString &longName)
    : m_param(param), m_shortName(shortName), m_longName(longName) {}

QVariant FunctionTreeModel::Channel::data(int role) const {
  return role == Qt::DisplayRole ? QVariant(m_shortName) : QVariant();
}

QVariant FunctionTreeModel::ChannelGroup::data(int role) const {
  return role == Qt::DisplayRole ? QVariant(m_name) : QVariant();
}

FunctionTreeModel::FunctionTreeModel(QObject *parent) : TreeModel(parent) {}

FunctionTreeModel::~FunctionTreeModel() = default;

void FunctionTreeModel::refreshData(TXsheet *xsh) {
  m_xsheet       = xsh;
  m_stageObjects = nullptr;
  m_fxs          = nullptr;
  if (!xsh) {
    setRootItem(nullptr);
    return;
  }
  ChannelGroup *root = new ChannelGroup(QString());
  m_stageObjects     = new ChannelGroup(tr("Stage"));
  m_fxs              = new ChannelGroup(tr("FX"));
  root->appendChild(m_stageObjects);
  root->appendChild(m_fxs);

  for (TStageObject *object : xsh->getStageObjectTree()->getStageObjects()) {
    const QString name = QString::fromStdString(object->getName());
    StageObjectChannelGroup *group = new StageObjectChannelGroup(object, name);
    m_stageObjects->appendChild(group);
    for (int c = 0; c < TStageObject::T_ChannelCount; ++c) {
      const QString label = functionTreeChannelLabel(c);
      group->appendChild(new Channel(object->getParam(TStageObject::Channel(c)), label,
                                     name + " " + label));
    }
  }
  for (TFx *fx : functionTreeFxs(xsh)) {
    const QString id     = QString::fromStdWString(fx->getFxId());
    FxChannelGroup *group = new FxChannelGroup(fx, id);
    m_fxs->appendChild(group);
    functionTreeAddParams(group, *fx->getParams(), id);
  }
  setRootItem(root);
}

int FunctionTreeModel::getStageObjectsChannelCount() const {
  return m_stageObjects ? m_stageObjects->getChildCount() : 0;
}

StageObjectChannelGroup *FunctionTreeModel::getStageObjectChannel(int index) const {
  return m_stageObjects ? static_cast<StageObjectChannelGroup *>(m_stageObjects->getChild(index))
                        : nullptr;
}

int FunctionTreeModel::getFxsChannelCount() const { return m_fxs ? m_fxs->getChildCount() : 0; }

FxChannelGroup *FunctionTreeModel::getFxChannel(int index) const {
  return m_fxs ? static_cast<FxChannelGroup *>(m_fxs->getChild(index)) : nullptr;
}

StageObjectChannelGroup::StageObjectChannelGroup(TStageObject *object, const QString &name)
    : ChannelGroup(name), m_object(object) {}

FxChannelGroup::FxChannelGroup(TFx *fx, const QString &name) : ChannelGroup(name), m_fx(fx) {}
