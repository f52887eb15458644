#pragma once

// The application the tools work in, as a test builds it: a new scene with
// every current-object handle, the current cell at row 0 of column 0.

#include "kravoscene.h"
#include "palettecontroller.h"
#include "tpalette.h"
#include "tapplication.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tfxhandle.h"
#include "tobjecthandle.h"
#include "tonionskinmaskhandle.h"
#include "toolhandle.h"
#include "tscenehandle.h"
#include "tselectionhandle.h"
#include "ttool.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QStringList>

class ToolsApp final : public TApplication {
public:
  TSceneHandle scene;
  TXsheetHandle xsheet;
  TFrameHandle frame;
  TColumnHandle column;
  TXshLevelHandle level;
  TObjectHandle object;
  TOnionSkinMaskHandle onionSkin;
  TFxHandle fx;
  PaletteController palettes;
  ToolHandle tool;

  ToolsApp() {
    scene.setScene(new KravoScene);
    xsheet.setXsheet(scene.getScene()->getXsheet());
    setCell(0, 0);
    TTool::setApplication(this);
  }
  ~ToolsApp() override { TTool::setApplication(nullptr); }

  KravoScene *getScene() const { return scene.getScene(); }
  TXsheet *xsh() const { return xsheet.getXsheet(); }
  void setCell(int row, int col) {
    frame.setFrame(row);
    column.setColumnIndex(col);
  }

  // A drawing level of the scene's cast with the given frames (blank drawings).
  TXshSimpleLevel *addLevel(int type, const std::vector<int> &frames,
                            const std::wstring &name = L"A") {
    TXshSimpleLevel *sl = getScene()->createNewLevel(type, name)->getSimpleLevel();
    if (type != OVL_XSHLEVEL) sl->setPalette(new TPalette);
    for (int f : frames) {
      TImageP image = sl->createEmptyFrame();
      if (type != OVL_XSHLEVEL) image->setPalette(sl->getPalette());
      sl->setFrame(TFrameId(f), image);
    }
    return sl;
  }

  // The stored cells of a column, one word per row: "A1", "." when empty.
  QString dump(int col, int rows = 8) const {
    QStringList words;
    for (int r = 0; r < rows; ++r) {
      const TXshCell cell = xsh()->getCell(r, col, false, false);
      words << (cell.isEmpty() ? QString(".")
                               : QString::fromStdWString(cell.m_level->getName()) +
                                     QString::number(cell.m_frameId.getNumber()) +
                                     cell.m_frameId.getLetter());
    }
    return words.join(' ');
  }

  TFrameHandle *getCurrentFrame() const override { return const_cast<TFrameHandle *>(&frame); }
  TXshLevelHandle *getCurrentLevel() const override {
    return const_cast<TXshLevelHandle *>(&level);
  }
  TXsheetHandle *getCurrentXsheet() const override {
    return const_cast<TXsheetHandle *>(&xsheet);
  }
  TObjectHandle *getCurrentObject() const override {
    return const_cast<TObjectHandle *>(&object);
  }
  TColumnHandle *getCurrentColumn() const override {
    return const_cast<TColumnHandle *>(&column);
  }
  TSceneHandle *getCurrentScene() const override { return const_cast<TSceneHandle *>(&scene); }
  ToolHandle *getCurrentTool() const override { return const_cast<ToolHandle *>(&tool); }
  TSelectionHandle *getCurrentSelection() const override { return TSelectionHandle::getCurrent(); }
  TOnionSkinMaskHandle *getCurrentOnionSkin() const override {
    return const_cast<TOnionSkinMaskHandle *>(&onionSkin);
  }
  TPaletteHandle *getCurrentPalette() const override { return palettes.getCurrentPalette(); }
  TFxHandle *getCurrentFx() const override { return const_cast<TFxHandle *>(&fx); }
  PaletteController *getPaletteController() const override {
    return const_cast<PaletteController *>(&palettes);
  }
  TColorStyle *getCurrentLevelStyle() const override { return nullptr; }
  int getCurrentLevelStyleIndex() const override { return 0; }
  void setCurrentLevelStyleIndex(int, bool) override {}
  void refreshStatusBar() override {}
  // The status-bar messages, in order.
  void showMessage(QString message, int) override { messages << message; }
  QStringList messages;
};
