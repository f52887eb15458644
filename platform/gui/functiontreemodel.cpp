#include "functiontreemodel.h"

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

void FunctionTreeModel::refreshData(TXsheet *xsh) { m_xsheet = xsh; }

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
