#include "levelcreatepopup.h"

#include "cellpastedrawings.h"
#include "filebrowsermodel.h"
#include "levelcommand.h"
#include "menuitemhandlers.h"
#include "settingslayout.h"
#include "tapp.h"

#include "doublelineedit.h"
#include "filefield.h"
#include "filenamecheck.h"
#include "intlineedit.h"
#include "lineedit.h"
#include "measureddoublelineedit.h"

#include "childstack.h"
#include "imagebuilder.h"
#include "kravoscene.h"
#include "namebuilder.h"
#include "palettecontroller.h"
#include "preferences.h"
#include "tcamera.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tlevelset.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "tstageobject.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcolumn.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"
#include "toolhandle.h"

#include "texception.h"
#include "timage.h"
#include "tpalette.h"
#include "traster.h"
#include "tsystem.h"
#include "tundo.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QMainWindow>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Bounds on what one New Level makes: beyond them a mistyped range would
// fill the sheet for minutes or exhaust the memory before anything shows.
const int64_t kMaxNewLevelFrames = 10000;
const int64_t kMaxNewLevelRows   = 100000;
const int kMaxNewLevelPixels     = 20000;
const int64_t kMaxNewLevelBytes  = int64_t(4) << 30;

KravoScene *currentScene() { return TApp::instance()->getCurrentScene()->getScene(); }

Preferences *prefs() { return Preferences::instance(); }

bool replacesUnusedLevels() {
  return prefs()->getBoolValue(autoExposeEnabled) && prefs()->getBoolValue(autoRemoveUnusedLevels);
}

// Half away from zero; sizes that no int holds are reported as such.
int64_t roundedPixels(double value) {
  const double r = value >= 0 ? value + 0.5 : value - 0.5;
  if (!(r < 9.0e18 && r > -9.0e18)) return r > 0 ? std::numeric_limits<int64_t>::max() : 0;
  return int64_t(r);
}

QString trimBlanks(const QString &text) {
  int b = 0, e = text.size();
  while (b < e && text[b] == QChar(' ')) ++b;
  while (e > b && text[e - 1] == QChar(' ')) --e;
  return text.mid(b, e - b);
}

}  // namespace

LevelCreatePopup::LevelCreatePopup()
    : RkGui::Dialog(TApp::instance()->getMainWindow(), true, true, "LevelCreate") {
  setObjectName("LevelCreatePopup");
  setWindowTitle(tr("New Level"));

  m_nameFld = new RkGui::LineEdit(this);
  m_nameFld->setObjectName("nameFld");
  m_nameFld->setValidator(new QRegularExpressionValidator(
      QRegularExpression("^[^\\\\/:?*.\"<>|]+$"), m_nameFld));
  m_fromFld = new RkGui::IntLineEdit(this, 1);
  m_fromFld->setObjectName("fromFld");
  m_toFld = new RkGui::IntLineEdit(this, 1);
  m_toFld->setObjectName("toFld");
  // Made in the order the rows show them: Tab follows the making.
  m_stepFld = new RkGui::IntLineEdit(this, 1);
  m_stepFld->setObjectName("stepFld");
  m_incFld = new RkGui::IntLineEdit(this, 1);
  m_incFld->setObjectName("incFld");
  m_levelTypeOm = new QComboBox(this);
  m_levelTypeOm->setObjectName("levelTypeOm");
  m_pathFld = new RkGui::FileField(this);
  m_pathFld->setObjectName("pathFld");
  m_widthLabel  = new QLabel(tr("Width:"), this);
  m_heightLabel = new QLabel(tr("Height:"), this);
  m_dpiLabel    = new QLabel(tr("DPI:"), this);
  m_widthFld    = new RkGui::MeasuredDoubleLineEdit(this);
  m_widthFld->setObjectName("widthFld");
  m_heightFld = new RkGui::MeasuredDoubleLineEdit(this);
  m_heightFld->setObjectName("heightFld");
  m_dpiFld = new RkGui::DoubleLineEdit(this, 120, 0.1, (std::numeric_limits<double>::max)());
  m_dpiFld->setObjectName("dpiFld");
  for (RkGui::MeasuredDoubleLineEdit *f : {m_widthFld, m_heightFld})
    f->setRange(0.1, (std::numeric_limits<double>::max)());

  m_levelTypeOm->addItem(tr("Raster Level"), int(OVL_XSHLEVEL));
  m_levelTypeOm->addItem(tr("Smart Raster Level"), int(KVX_XSHLEVEL));
  m_levelTypeOm->addItem(tr("Vector Level"), int(PLI_XSHLEVEL));

  QPushButton *okBtn = new QPushButton(tr("OK"), this);
  okBtn->setObjectName("okBtn");
  okBtn->setDefault(true);
  QPushButton *applyBtn = new QPushButton(tr("Apply"), this);
  applyBtn->setObjectName("applyBtn");
  QPushButton *cancelBtn = new QPushButton(tr("Cancel"), this);
  cancelBtn->setObjectName("cancelBtn");

  m_topLayout->setMargin(0);
  m_topLayout->setSpacing(0);
  QGridLayout *grid = createSettingsGrid(10, 5, 10);
  auto label = [this](const QString &text) { return createSettingsLabel(text, this); };
  grid->addWidget(label(tr("Name:")), 0, 0);
  grid->addWidget(m_nameFld, 0, 1, 1, 4);
  grid->addWidget(label(tr("From:")), 1, 0);
  grid->addWidget(m_fromFld, 1, 1);
  grid->addWidget(label(tr("To:")), 1, 2);
  grid->addWidget(m_toFld, 1, 3);
  grid->addWidget(label(tr("Step:")), 2, 0);
  grid->addWidget(m_stepFld, 2, 1);
  grid->addWidget(label(tr("Increment:")), 2, 2);
  grid->addWidget(m_incFld, 2, 3);
  grid->addWidget(label(tr("Type:")), 3, 0);
  grid->addWidget(m_levelTypeOm, 3, 1, 1, 3);
  grid->addWidget(label(tr("Save In:")), 4, 0);
  grid->addWidget(m_pathFld, 4, 1, 1, 4);
  for (QLabel *l : {m_widthLabel, m_heightLabel, m_dpiLabel})
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(m_widthLabel, 5, 0);
  grid->addWidget(m_widthFld, 5, 1);
  grid->addWidget(m_heightLabel, 5, 2);
  grid->addWidget(m_heightFld, 5, 3);
  grid->addWidget(m_dpiLabel, 6, 0);
  grid->addWidget(m_dpiFld, 6, 1);
  for (int c = 0; c < 4; ++c) grid->setColumnStretch(c, 0);
  grid->setColumnStretch(4, 1);
  m_topLayout->addLayout(grid, 1);

  m_buttonLayout->setMargin(0);
  m_buttonLayout->setSpacing(30);
  m_buttonLayout->addStretch(1);
  m_buttonLayout->addWidget(okBtn);
  m_buttonLayout->addWidget(applyBtn);
  m_buttonLayout->addWidget(cancelBtn);
  m_buttonLayout->addStretch(1);

  connect(m_levelTypeOm, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &LevelCreatePopup::onLevelTypeChanged);
  connect(okBtn, &QPushButton::clicked, this, &LevelCreatePopup::onOkBtn);
  connect(cancelBtn, &QPushButton::clicked, this, &LevelCreatePopup::reject);
  connect(applyBtn, &QPushButton::clicked, this, &LevelCreatePopup::onApplyButton);

  setSizeWidgetEnable(getLevelType() == OVL_XSHLEVEL || getLevelType() == KVX_XSHLEVEL);
}

int LevelCreatePopup::getLevelType() const { return m_levelTypeOm->currentData().toInt(); }

void LevelCreatePopup::setSizeWidgetEnable(bool isEnabled) {
  for (QWidget *w : std::initializer_list<QWidget *>{m_widthLabel, m_heightLabel, m_dpiLabel,
                                                     m_widthFld, m_heightFld, m_dpiFld})
    w->setEnabled(isEnabled);
}

void LevelCreatePopup::updatePath() {
  KravoScene *scene = currentScene();
  if (!scene) return;
  const TFilePath defaultPath = scene->getDefaultLevelPath(getLevelType(), L"a");
  m_pathFld->setPath(toQString(defaultPath.getParentDir()));
}

bool LevelCreatePopup::levelExists(const std::wstring &levelName) const {
  KravoScene *scene = currentScene();
  if (!scene) return false;
  const TFilePath folder(m_pathFld->getPath().toStdWString());
  const TFilePath path =
      scene->decodeFilePath(scene->getDefaultLevelPath(getLevelType(), levelName).withParentDir(folder));
  if (TSystem::doesExistFileOrLevel(path)) return true;
  TXshLevel *level = scene->getLevelSet()->getLevel(levelName);
  if (!level) return false;
  if (replacesUnusedLevels()) return scene->getTopXsheet()->isLevelUsed(level);
  return true;
}

void LevelCreatePopup::nextName() {
  std::unique_ptr<NameBuilder> names(NameBuilder::getBuilder(L""));
  std::wstring name;
  // The builder never repeats itself; the bound only guards a broken one.
  for (int tries = 0; tries < 1000000; ++tries) {
    name = names->getNext();
    if (!levelExists(name)) break;
  }
  m_nameFld->setText(QString::fromStdWString(name));
}

void LevelCreatePopup::update() {
  updatePath();
  const bool pixels = prefs()->getStringValue(linearUnits) == "pixel";
  m_widthFld->setMeasure(pixels ? "camera.lx" : "level.lx");
  m_heightFld->setMeasure(pixels ? "camera.ly" : "level.ly");
  KravoScene *scene = currentScene();
  if (prefs()->getBoolValue(newLevelSizeToCameraSizeEnabled) && scene) {
    const TCamera *camera = scene->getCurrentCamera();
    m_widthFld->setValue(camera->getSize().lx);
    m_heightFld->setValue(camera->getSize().ly);
    m_dpiFld->setValue(camera->getDpi().x);
  } else {
    m_widthFld->setValue(prefs()->getDoubleValue(DefLevelWidth));
    m_heightFld->setValue(prefs()->getDoubleValue(DefLevelHeight));
    m_dpiFld->setValue(prefs()->getDoubleValue(DefLevelDpi));
  }
  const int index = m_levelTypeOm->findData(prefs()->getIntValue(DefLevelType));
  if (index >= 0) m_levelTypeOm->setCurrentIndex(index);
}

void LevelCreatePopup::showEvent(QShowEvent *event) {
  RkGui::Dialog::showEvent(event);
  update();
  nextName();
  m_nameFld->setFocus(Qt::OtherFocusReason);
  const bool pixels = prefs()->getStringValue(linearUnits) == "pixel";
  m_dpiLabel->setVisible(!pixels);
  m_dpiFld->setVisible(!pixels);
  m_widthFld->setDecimals(pixels ? 0 : 4);
  m_heightFld->setDecimals(pixels ? 0 : 4);
}

void LevelCreatePopup::onLevelTypeChanged(int index) {
  const int type = m_levelTypeOm->itemData(index).toInt();
  setSizeWidgetEnable(type == OVL_XSHLEVEL || type == KVX_XSHLEVEL);
  updatePath();
  const std::wstring name = m_nameFld->text().toStdWString();
  if (levelExists(name) || name.size() == 1) nextName();
  m_nameFld->setFocus(Qt::OtherFocusReason);
}

void LevelCreatePopup::onOkBtn() {
  if (apply())
    close();
  else
    m_nameFld->setFocus(Qt::OtherFocusReason);
}

void LevelCreatePopup::onApplyButton() {
  if (apply()) nextName();
  m_nameFld->setFocus(Qt::OtherFocusReason);
}

bool LevelCreatePopup::apply() {
  TApp *app         = TApp::instance();
  int row           = app->getCurrentFrame()->getFrame();
  int col           = app->getCurrentColumn()->getColumnIndex();
  KravoScene *scene = currentScene();
  TXsheet *xsh      = scene ? scene->getXsheet() : nullptr;
  if (!xsh) return false;
  row = std::max(row, 0);

  const int from = m_fromFld->getValue(), to = m_toFld->getValue();
  const int inc = m_incFld->getValue(), step = m_stepFld->getValue();
  const double dpi  = m_dpiFld->getValue();
  const int lvlType = getLevelType();
  const QString name = trimBlanks(m_nameFld->text());
  const std::wstring levelName = name.toStdWString();

  if (name.isEmpty()) {
    RkGui::error(tr("No level name specified: please choose a valid level name"));
    return false;
  }
  if (isReservedFileName_message(name)) return false;
  if (from > to) {
    RkGui::error(tr("Invalid frame range"));
    return false;
  }
  if (inc < 1) {
    RkGui::error(tr("Invalid increment value"));
    return false;
  }
  if (step < 1) {
    RkGui::error(tr("Invalid step value"));
    return false;
  }
  // Frame numbers 0 and below stand for the scene model's empty and stop cells.
  if (from < 1) {
    RkGui::error(tr("Frame numbers start at 1: please choose a From value of 1 or more"));
    return false;
  }
  const int64_t frameCount = (int64_t(to) - from) / inc + 1;
  const int64_t numFrames  = frameCount * step;
  if (frameCount > kMaxNewLevelFrames || numFrames > kMaxNewLevelRows ||
      row + numFrames > int64_t((std::numeric_limits<int>::max)())) {
    RkGui::error(tr("A new level can have at most %1 frames and fill at most %2 rows")
                     .arg(kMaxNewLevelFrames)
                     .arg(kMaxNewLevelRows));
    return false;
  }
  const bool isRaster = lvlType == OVL_XSHLEVEL || lvlType == KVX_XSHLEVEL;
  const int64_t xres64 = roundedPixels(m_widthFld->getValue() * dpi);
  const int64_t yres64 = roundedPixels(m_heightFld->getValue() * dpi);
  if (isRaster) {
    if (xres64 > kMaxNewLevelPixels || yres64 > kMaxNewLevelPixels) {
      RkGui::error(tr("The level can be at most %1 pixels wide and high").arg(kMaxNewLevelPixels));
      return false;
    }
    const int64_t bytes = frameCount * std::max<int64_t>(xres64, 1) *
                          std::max<int64_t>(yres64, 1) * 4;
    if (bytes > kMaxNewLevelBytes) {
      RkGui::error(tr("The level's images would take %1 MB of memory: please choose fewer "
                      "frames or a smaller size")
                       .arg(bytes >> 20));
      return false;
    }
  }
  const int xres = int(std::max<int64_t>(std::min<int64_t>(xres64, kMaxNewLevelPixels), 1));
  const int yres = int(std::max<int64_t>(std::min<int64_t>(yres64, kMaxNewLevelPixels), 1));

  TLevelSet *levelSet    = scene->getLevelSet();
  TXshLevel *existingLevel = levelSet->getLevel(levelName);
  if (existingLevel) {
    if (!replacesUnusedLevels() ||
        scene->getChildStack()->getTopXsheet()->isLevelUsed(existingLevel)) {
      RkGui::error(
          tr("The level name specified is already used: please choose a different level name"));
      m_nameFld->selectAll();
      return false;
    }
  }

  const TFilePath parentDir(m_pathFld->getPath().toStdWString());
  TFilePath fp = scene->getDefaultLevelPath(lvlType, levelName).withParentDir(parentDir);
  if (lvlType == OVL_XSHLEVEL)
    fp = fp.withType(prefs()->getStringValue(DefRasterFormat).toUtf8().toStdString());
  const TFilePath actualFp = scene->decodeFilePath(fp);
  const QString usedAsFile = tr(
      "The level name specified is already used as a file by another level: please choose a "
      "different level name");
  if (TSystem::doesExistFileOrLevel(actualFp)) {
    RkGui::error(usedAsFile);
    m_nameFld->selectAll();
    return false;
  }
  for (int i = 0; i < levelSet->getLevelCount(); ++i) {
    TXshSimpleLevel *sl = levelSet->getLevel(i)->getSimpleLevel();
    if (sl && scene->decodeFilePath(sl->getPath()) == actualFp) {
      RkGui::error(usedAsFile);
      m_nameFld->selectAll();
      return false;
    }
  }

  const TFilePath parentFolder = scene->decodeFilePath(parentDir);
  if (!QFileInfo(parentFolder.getQString()).isDir()) {
    const QString question =
        tr("Folder %1 doesn't exist.\nDo you want to create it?").arg(toQString(parentFolder));
    if (RkGui::MsgBox(question, tr("Yes"), tr("No")) != 1) return false;
    try {
      TSystem::mkDir(parentFolder);
      RkDirModel::instance()->refreshFolder(parentFolder.getParentDir());
    } catch (...) {
      RkGui::error(tr("Unable to create") + toQString(parentFolder));
      return false;
    }
  }

  TUndoScopedBlock block;

  if (existingLevel) {
    LevelCmd::removeLevelFromCast(existingLevel, scene, false);
    RkGui::info(tr("Removed unused level %1 from the scene cast. (This behavior can be disabled "
                   "in Preferences.)")
                    .arg(name));
  }

  // The cells go where they are asked unless that would cover something.
  const int rows   = int(numFrames);
  TXshColumn *column = col >= 0 ? xsh->getColumn(col) : nullptr;
  const bool validColumn = !column || column->getColumnType() == TXshColumn::eLevelType;
  bool areColumnsShifted = false;
  if (col < 0 || !validColumn || !xsh->isRectEmpty(row, col, row + rows - 1, col)) {
    ++col;
    app->getCurrentColumn()->setColumnIndex(col);
    xsh->insertColumn(col, TXshColumn::eLevelType);
    areColumnsShifted = true;
  }

  auto *undo = new CreateLevelUndo(row, col, rows, step, areColumnsShifted);
  undo->setOldLevelCount(levelSet->getLevelCount());
  TUndoManager::manager()->add(undo);

  TXshLevel *level =
      scene->createNewLevel(lvlType, levelName, TDimension(0, 0), 0, fp);
  TXshSimpleLevel *sl = level ? level->getSimpleLevel() : nullptr;
  if (!sl) {
    // The name was checked above; a scene model refusing it leaves the sheet
    // without the inserted column.
    if (areColumnsShifted) xsh->removeColumn(col);
    TUndoManager::manager()->popUndo(1);
    RkGui::error(tr("The level %1 could not be created").arg(name));
    return false;
  }
  const bool wasColumnEmpty = !xsh->getColumn(col) || xsh->getColumn(col)->isEmpty();

  if (isRaster) {
    LevelProperties *lp = sl->getProperties();
    lp->setDpiPolicy(LevelOptions::DP_ImageDpi);
    lp->setDpi(dpi);
    lp->setImageDpi(TPointD(dpi, dpi));
    lp->setImageRes(TDimension(xres, yres));
  }
  if (lvlType == PLI_XSHLEVEL || lvlType == KVX_XSHLEVEL) {
    if (TPalette *palette = app->getPaletteController()->getDefaultPalette(lvlType))
      sl->setPalette(palette->clone());
  }

  const bool implicitHold = prefs()->isImplicitHoldEnabled();
  const TFrameId inputTemplate = scene->getProperties()->formatTemplateFIdForInput();
  std::vector<TXshCell> written;
  written.reserve(size_t(rows));
  // The first raster frame is made here; the others are the same blank image
  // made when first shown or drawn, since the pages of hundreds of full-size
  // rasters took seconds to fill before the level even appeared.
  ImageInfo blankInfo;
  for (int64_t n = from; n <= to; n += inc) {
    TFrameId fid(static_cast<int>(n));
    if (lvlType == OVL_XSHLEVEL) fid = TXshSimpleLevel::formatFId(fid, inputTemplate);
    if (lvlType == PLI_XSHLEVEL) {
      sl->setFrame(fid, TImageP(new TVectorImage()));
    } else if (blankInfo.m_valid) {
      sl->setBlankFrame(fid, blankInfo);
    } else if (lvlType == KVX_XSHLEVEL) {
      TRasterCM32P raster(xres, yres);
      raster->fill(TPixelCM32());
      TKravoImage *image = new TKravoImage(raster, TRect());
      image->setDpi(dpi, dpi);
      sl->setFrame(fid, TImageP(image));
      image->setSavebox(TRect(0, 0, xres - 1, yres - 1));
      ImageBuilder::setImageInfo(*sl->getFrameInfo(fid, true), image);
      blankInfo = *sl->getFrameInfo(fid, false);
    } else {
      TRaster32P raster(xres, yres);
      raster->clear();
      TRasterImage *image = new TRasterImage(raster);
      image->setDpi(dpi, dpi);
      sl->setFrame(fid, TImageP(image));
      ImageBuilder::setImageInfo(*sl->getFrameInfo(fid, true), image);
      blankInfo = *sl->getFrameInfo(fid, false);
    }
    const TXshCell cell(sl, fid);
    for (int s = 0; s < step; ++s)
      written.push_back(s == 0 || !implicitHold ? cell : TXshCell());
  }
  xsh->setCells(row, col, int(written.size()), written.data());
  undo->setCells(written);
  undo->onAdd(sl);

  if (wasColumnEmpty) {
    TStageObject *object = xsh->getStageObject(TStageObjectId::ColumnId(col));
    const std::string oldName = object->hasSpecifiedName() ? object->getName() : std::string();
    const std::string newName = name.toUtf8().toStdString();
    object->setName(newName);
    undo->setColumnRename(oldName, newName);
  }

  TSceneHandle *sceneHandle = app->getCurrentScene();
  sceneHandle->notifySceneChanged();
  sceneHandle->notifyCastChange();
  app->getCurrentXsheet()->notifyXsheetChanged();
  app->getCurrentTool()->onImageChanged(app->getCurrentImageType());
  return true;
}

void installLevelCreatePopup() {
  // Lives for the run, as the command manager keeps calling it.
  static auto *handler = new OpenPopupCommandHandler<LevelCreatePopup>("MI_NewLevel");
  (void)handler;
}
