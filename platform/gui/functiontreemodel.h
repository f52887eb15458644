#pragma once

// The animatable curves of an xsheet as a tree: one group per stage object
// (its channels), then one group per fx (its parameters, parameter sets as
// sub-groups). The leaves are channels, each showing one curve.

#include "treemodel.h"

#include <QString>

class TDoubleParam;
class TFx;
class TStageObject;
class TXsheet;
class StageObjectChannelGroup;
class FxChannelGroup;

class FunctionTreeModel : public TreeModel {
  Q_OBJECT

public:
  class Channel : public TreeModel::Item {
  public:
    Channel(TDoubleParam *param, const QString &shortName, const QString &longName);
    TDoubleParam *getParam() const { return m_param; }
    QString getShortName() const { return m_shortName; }
    // The name that tells the curve apart in the whole sheet, such as
    // "Col1 X" or "Blur1 Value".
    QString getLongName() const { return m_longName; }
    QVariant data(int role) const override;

  private:
    TDoubleParam *m_param;  // kept alive by its object or fx
    QString m_shortName, m_longName;
  };

  class ChannelGroup : public TreeModel::Item {
  public:
    explicit ChannelGroup(const QString &name) : m_name(name) {}
    QString getName() const { return m_name; }
    QVariant data(int role) const override;

  private:
    QString m_name;
  };

  explicit FunctionTreeModel(QObject *parent = nullptr);
  ~FunctionTreeModel() override;

  // Rebuilds the tree for the sheet (empty for null).
  void refreshData(TXsheet *xsh);
  TXsheet *getXsheet() const { return m_xsheet; }

  int getStageObjectsChannelCount() const;
  // Null out of range.
  StageObjectChannelGroup *getStageObjectChannel(int index) const;
  int getFxsChannelCount() const;
  FxChannelGroup *getFxChannel(int index) const;

private:
  TXsheet *m_xsheet = nullptr;
  ChannelGroup *m_stageObjects = nullptr;  // owned by the root
  ChannelGroup *m_fxs          = nullptr;
};

class StageObjectChannelGroup : public FunctionTreeModel::ChannelGroup {
public:
  StageObjectChannelGroup(TStageObject *object, const QString &name);
  TStageObject *getStageObject() const { return m_object; }

private:
  TStageObject *m_object;
};

class FxChannelGroup : public FunctionTreeModel::ChannelGroup {
public:
  FxChannelGroup(TFx *fx, const QString &name);
  TFx *getFx() const { return m_fx; }

private:
  TFx *m_fx;
};
