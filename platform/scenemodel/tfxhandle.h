#pragma once

#include "tfx.h"

#include <QObject>

// The current fx. The handle keeps a reference on it, so an fx removed from
// the graph stays valid while it is current.
class TFxHandle final : public QObject {
  Q_OBJECT

public:
  explicit TFxHandle(QObject *parent = nullptr);
  ~TFxHandle() override;

  TFx *getFx() const { return m_fx.getPointer(); }
  // With switchFxSettings the fx settings are asked to show the new fx.
  void setFx(TFx *fx, bool switchFxSettings = true);

  void notifyFxChanged() { emit fxChanged(); }
  void notifyFxPresetSaved() { emit fxPresetSaved(); }

signals:
  void fxSwitched();
  void fxChanged();
  void fxPresetSaved();
  void fxSettingsShouldBeSwitched();

private:
  TFxP m_fx;
};
