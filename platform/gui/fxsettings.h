#pragma once

// The fx settings: the current fx's name, id and input ports. It follows the
// fx handle whenever the fx settings are asked to switch.

#include "tfx.h"
#include "tpixel.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QListWidget;
class TFrameHandle;
class TFxHandle;
class TObjectHandle;
class TSceneHandle;
class TXsheetHandle;
class TXshLevelHandle;

class FxSettings : public QWidget {
  Q_OBJECT

public:
  // The two colours of the chessboard behind the preview swatch.
  FxSettings(QWidget *parent, const TPixel32 &checkCol1, const TPixel32 &checkCol2);
  ~FxSettings() override;

  // Not owned.
  void setSceneHandle(TSceneHandle *sceneHandle) { m_sceneHandle = sceneHandle; }
  void setFxHandle(TFxHandle *fxHandle);
  void setFrameHandle(TFrameHandle *frameHandle) { m_frameHandle = frameHandle; }
  void setXsheetHandle(TXsheetHandle *xsheetHandle) { m_xsheetHandle = xsheetHandle; }
  void setLevelHandle(TXshLevelHandle *levelHandle) { m_levelHandle = levelHandle; }
  void setObjectHandle(TObjectHandle *objectHandle) { m_objectHandle = objectHandle; }

  // The fx shown; null when none.
  TFx *getFx() const { return m_fx.getPointer(); }
  TPixel32 getCheckboardColor1() const { return m_checkCol1; }
  TPixel32 getCheckboardColor2() const { return m_checkCol2; }

public slots:
  // Shows the fx handle's current fx.
  void setCurrentFx();

private:
  QPointer<TFxHandle> m_fxHandle;
  TSceneHandle *m_sceneHandle    = nullptr;
  TFrameHandle *m_frameHandle    = nullptr;
  TXsheetHandle *m_xsheetHandle  = nullptr;
  TXshLevelHandle *m_levelHandle = nullptr;
  TObjectHandle *m_objectHandle  = nullptr;
  TPixel32 m_checkCol1, m_checkCol2;
  TFxP m_fx;

  QLabel *m_nameLabel;
  QLabel *m_idLabel;
  QListWidget *m_portList;
};
