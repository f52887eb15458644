#pragma once

#include <QString>

class PaletteController;
class TColorStyle;
class TColumnHandle;
class TFrameHandle;
class TFxHandle;
class TObjectHandle;
class TOnionSkinMaskHandle;
class TPaletteHandle;
class TSceneHandle;
class TSelectionHandle;
class TXsheetHandle;
class TXshLevelHandle;
class ToolHandle;

// What the drawing tools need of the application: the current objects and a
// status bar. The application object implements it.
class TApplication {
public:
  virtual ~TApplication() {}

  virtual TFrameHandle *getCurrentFrame() const                 = 0;
  virtual TXshLevelHandle *getCurrentLevel() const              = 0;
  virtual TXsheetHandle *getCurrentXsheet() const               = 0;
  virtual TObjectHandle *getCurrentObject() const               = 0;
  virtual TColumnHandle *getCurrentColumn() const               = 0;
  virtual TSceneHandle *getCurrentScene() const                 = 0;
  virtual ToolHandle *getCurrentTool() const                    = 0;
  virtual TSelectionHandle *getCurrentSelection() const         = 0;
  virtual TOnionSkinMaskHandle *getCurrentOnionSkin() const     = 0;
  // The palette controller's current palette handle.
  virtual TPaletteHandle *getCurrentPalette() const             = 0;
  virtual TFxHandle *getCurrentFx() const                       = 0;
  virtual PaletteController *getPaletteController() const       = 0;
  // The current style of the current level's palette; null when none.
  virtual TColorStyle *getCurrentLevelStyle() const             = 0;
  virtual int getCurrentLevelStyleIndex() const                 = 0;
  virtual void setCurrentLevelStyleIndex(int index, bool force) = 0;
  virtual void refreshStatusBar()                               = 0;
  // duration in milliseconds; 0 keeps the text until it is replaced.
  virtual void showMessage(QString message, int duration)       = 0;
};
