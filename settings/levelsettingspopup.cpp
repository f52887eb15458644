#include "levelsettingspopup.h"

#include "castselection.h"
#include "cellselection.h"
#include "columnselection.h"
#include "levelcommand.h"
#include "menuitemhandlers.h"
#include "tapp.h"

#include "checkbox.h"
#include "doublelineedit.h"
#include "filefield.h"
#include "icongenerator.h"
#include "intlineedit.h"
#include "lineedit.h"
#include "measureddoublelineedit.h"
#include "schematicviewer.h"
#include "tselectionhandle.h"

#include "cleanupparameters.h"
#include "kravoscene.h"
#include "levelproperties.h"
#include "palettecontroller.h"
#include "preferences.h"
#include "tcamera.h"
#include "tcolumnfx.h"
#include "tlevelset.h"
#include "tpalettehandle.h"
#include "tscenehandle.h"
#include "tstageobjecttree.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcellcolumn.h"
#include "txshlevelcolumn.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txshpalettelevel.h"
#include "txshsimplelevel.h"
#include "txshsoundlevel.h"

#include "palettefile.h"
#include "texception.h"
#include "tfiletype.h"
#include "tstream.h"
#include "tsystem.h"
#include "tundo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <memory>

namespace {

TApp *lsApp() { return TApp::instance(); }
KravoScene *lsScene() { return lsApp()->getCurrentScene()->getScene(); }

bool isPixelsOnly() { return Preferences::instance()->getBoolValue(pixelsOnly); }

QString variousText() { return QObject::tr("[Various]"); }

TPointD currentCameraDpi() {
  KravoScene *scene = lsScene();
  TCamera *camera   = scene ? scene->getCurrentCamera() : nullptr;
  if (!camera) return TPointD();
  const TDimensionD size = camera->getSize();
  const TDimension res   = camera->getRes();
  if (size.lx <= 0 || size.ly <= 0) return TPointD();
  return TPointD(res.lx / size.lx, res.ly / size.ly);
}

QString levelDpiToString(const TPointD &dpi) {
  if (dpi.x == 0.0 || dpi.y == 0.0) return QString("none");
  if (dpi.x < 0.0 || dpi.y < 0.0) return variousText();
  if (std::abs(dpi.x - dpi.y) < 0.01) return QString::number(dpi.x, 'g', 6);
  return QString::number(dpi.x, 'g', 6) + ", " + QString::number(dpi.y, 'g', 6);
}

double roundedInches(double value) { return std::round(value * 100.0) / 100.0; }

void uniteValue(QString &oldValue, const QString &newValue) {
  if (oldValue != newValue && oldValue != variousText()) oldValue = variousText();
}
void uniteValue(int &oldValue, int newValue) {
  if (oldValue != -1 && oldValue != newValue) oldValue = -1;
}
void uniteValue(TPointD &oldValue, const TPointD &newValue) {
  if (oldValue != TPointD(-1, -1) && (oldValue.x != newValue.x || oldValue.y != newValue.y))
    oldValue = TPointD(-1, -1);
}
void uniteValue(double &oldValue, double newValue) {
  if (oldValue != -1 && oldValue != newValue) oldValue = -1;
}
void uniteValue(Qt::CheckState &oldValue, Qt::CheckState newValue) {
  if (oldValue != Qt::PartiallyChecked && oldValue != newValue) oldValue = Qt::PartiallyChecked;
}

void uniteValues(LevelSettingsValues &joined, const LevelSettingsValues &next) {
  uniteValue(joined.name, next.name);
  uniteValue(joined.path, next.path);
  uniteValue(joined.scanPath, next.scanPath);
  uniteValue(joined.typeStr, next.typeStr);
  uniteValue(joined.imageDpi, next.imageDpi);
  uniteValue(joined.imageRes, next.imageRes);
  uniteValue(joined.dpiType, next.dpiType);
  uniteValue(joined.softness, next.softness);
  uniteValue(joined.subsampling, next.subsampling);
  uniteValue(joined.dpi, next.dpi);
  uniteValue(joined.doPremulti, next.doPremulti);
  uniteValue(joined.whiteTransp, next.whiteTransp);
  uniteValue(joined.doAntialias, next.doAntialias);
  uniteValue(joined.isDirty, next.isDirty);
  uniteValue(joined.width, next.width);
  uniteValue(joined.height, next.height);
  uniteValue(joined.colorSpaceGamma, next.colorSpaceGamma);
}

bool isOn(Qt::CheckState state) { return state != Qt::Unchecked; }

// Simple levels that bear image options: every kind but vector levels.
TXshSimpleLevel *nonVectorSimpleLevel(TXshLevel *level) {
  TXshSimpleLevel *sl = level ? level->getSimpleLevel() : nullptr;
  return sl && sl->getType() != PLI_XSHLEVEL ? sl : nullptr;
}

void invalidateIcons(TXshSimpleLevel *sl) {
  for (const TFrameId &fid : sl->getFids()) IconGenerator::instance()->invalidate(sl, fid, false);
}

void invalidateStage() {
  if (TXsheet *xsh = lsApp()->getCurrentXsheet()->getXsheet())
    xsh->getStageObjectTree()->invalidateAll();
}

//-----------------------------------------------------------------------------

class LevelSettingsUndo final : public TUndo {
public:
  enum Type {
    Name,
    Path,
    ScanPath,
    DpiType,
    Dpi,
    DoPremulti,
    WhiteTransp,
    Softness,
    Subsampling,
    LevelType,
    ColorSpaceGamma
  };

  LevelSettingsUndo(TXshLevel *xl, Type type, const QVariant &before, const QVariant &after)
      : m_xl(xl), m_type(type), m_before(before), m_after(after) {}

  void undo() const override { setValue(m_before); }
  void redo() const override { setValue(m_after); }
  int getSize() const override { return sizeof(*this); }
  QString getHistoryString() override {
    return QObject::tr("Edit Level Settings : %1").arg(QString::fromStdWString(m_xl->getName()));
  }

private:
  void setValue(const QVariant &value) const;

  TXshLevelP m_xl;
  const Type m_type;
  const QVariant m_before, m_after;
};

void LevelSettingsUndo::setValue(const QVariant &value) const {
  TApp *app           = lsApp();
  TXshSimpleLevel *sl = m_xl->getSimpleLevel();
  TXshSimpleLevel *ol = nonVectorSimpleLevel(m_xl.getPointer());
  switch (m_type) {
  case Name:
    if (KravoScene *scene = lsScene())
      scene->getLevelSet()->renameLevel(m_xl.getPointer(), value.toString().toStdWString());
    app->getCurrentXsheet()->notifyXsheetChanged();
    app->getCurrentScene()->notifyCastChange();
    break;
  case Path: {
    const TFilePath path(value.toString());
    if (TXshSoundLevel *sound = m_xl->getSoundLevel()) {
      sound->setPath(path);
      try {
        sound->loadSoundTrack();
      } catch (const TException &) {
        // The file went or changed since: the level stays silent, as a scene
        // loaded without it would.
      }
      app->getCurrentXsheet()->notifyXsheetChanged();
      app->getCurrentXsheet()->notifyXsheetSoundChanged();
    } else if (sl) {
      sl->setPath(path);
      app->getPaletteController()->getCurrentLevelPalette()->setPalette(sl->getPalette(), -1);
      sl->invalidateFrames();
      invalidateIcons(sl);
      app->getCurrentLevel()->notifyLevelChange();
      app->getCurrentXsheet()->notifyXsheetChanged();
    } else if (TXshPaletteLevel *pl = m_xl->getPaletteLevel()) {
      pl->setPath(path);
      try {
        TPaletteP palette = PaletteFile::load(lsScene()->decodeFilePath(path));
        pl->setPalette(palette.getPointer());
      } catch (const TException &) {
        // The file of that path is gone: the palette in memory stays shown.
      }
      app->getPaletteController()->getCurrentLevelPalette()->setPalette(pl->getPalette(), -1);
      app->getCurrentLevel()->notifyLevelChange();
      app->getCurrentXsheet()->notifyXsheetChanged();
    }
    break;
  }
  case ScanPath:
    // Restores the scan path so that undoing the change back to raster
    // leaves the level as it was.
    if (sl) sl->setScannedPath(TFilePath(value.toString()));
    break;
  case LevelType:
    if (sl) {
      sl->setType(value.toInt());
      sl->invalidateFrames();
      invalidateIcons(sl);
      app->getCurrentXsheet()->notifyXsheetChanged();
      app->getCurrentLevel()->notifyLevelChange();
    }
    break;
  case DpiType:
    if (!ol) break;
    ol->getProperties()->setDpiPolicy(LevelOptions::DpiPolicy(value.toInt()));
    app->getCurrentScene()->setDirtyFlag(true);
    app->getCurrentLevel()->notifyLevelChange();
    break;
  case Dpi:
    if (!ol) break;
    ol->getProperties()->setDpi(TPointD(value.toPointF().x(), value.toPointF().y()));
    app->getCurrentScene()->setDirtyFlag(true);
    app->getCurrentLevel()->notifyLevelChange();
    break;
  case DoPremulti:
    if (!ol) break;
    ol->getProperties()->setDoPremultiply(value.toBool());
    app->getCurrentLevel()->notifyLevelChange();
    break;
  case WhiteTransp:
    if (!ol) break;
    ol->getProperties()->setWhiteTransp(value.toBool());
    app->getCurrentLevel()->notifyLevelChange();
    break;
  case Softness:
    if (!ol) break;
    ol->getProperties()->options().m_antialias = value.toInt();
    app->getCurrentLevel()->notifyLevelChange();
    break;
  case Subsampling:
  case ColorSpaceGamma:
    if (!ol) break;
    if (m_type == Subsampling)
      ol->getProperties()->setSubsampling(value.toInt());
    else if (ol->getType() == OVL_XSHLEVEL)
      ol->getProperties()->options().m_colorSpaceGamma = value.toDouble();
    else
      break;
    ol->invalidateFrames();
    app->getCurrentScene()->setDirtyFlag(true);
    invalidateStage();
    app->getCurrentLevel()->notifyLevelChange();
    break;
  }
  app->getCurrentScene()->notifySceneChanged();
}

void addUndo(TXshLevel *level, LevelSettingsUndo::Type type, const QVariant &before,
             const QVariant &after) {
  TUndoManager::manager()->add(new LevelSettingsUndo(level, type, before, after));
}

QVariant pointVariant(const TPointD &p) { return QPointF(p.x, p.y); }

// The level takes its own DPI: the policy and the stored DPI change, with
// their records (undone DPI first, then the policy).
void setCustomDpi(TXshSimpleLevel *sl, const TPointD &dpi) {
  LevelProperties *prop                   = sl->getProperties();
  const LevelOptions::DpiPolicy oldPolicy = prop->getDpiPolicy();
  const TPointD oldStored                 = prop->getDpi();
  prop->setDpiPolicy(LevelOptions::DP_CustomDpi);
  prop->setDpi(dpi);
  addUndo(sl, LevelSettingsUndo::DpiType, int(oldPolicy), int(LevelOptions::DP_CustomDpi));
  addUndo(sl, LevelSettingsUndo::Dpi, pointVariant(oldStored), pointVariant(dpi));
}

// Every level given the softness is recorded, changed or not.
void setSoftness(const std::vector<TXshLevelP> &levels, int softness, bool vectorsToo) {
  TUndoScopedBlock block;
  for (const TXshLevelP &level : levels) {
    TXshSimpleLevel *sl = vectorsToo ? level->getSimpleLevel() : nonVectorSimpleLevel(level.getPointer());
    if (!sl) continue;
    int &antialias = sl->getProperties()->options().m_antialias;
    const int old  = antialias;
    antialias      = softness;
    addUndo(sl, LevelSettingsUndo::Softness, old, softness);
  }
}

// The cleanup settings beside scanned images tell where cleanup saves; a
// level whose folder is not that one would not find its cleaned frames.
void checkCleanupSettings(TXshSimpleLevel *sl, const TFilePath &scanPath) {
  KravoScene *scene = lsScene();
  const TFilePath clnPath =
      scene->decodeFilePath(scanPath.getParentDir() + (scanPath.getName() + ".cln"));
  if (!TSystem::doesExistFileOrLevel(clnPath)) {
    RkGui::warning(QString(".cln file for the Scanned Level not found."));
    return;
  }
  CleanupParameters params;
  try {
    std::unique_ptr<TIStream> is(new TIStream(clnPath));
    std::string tag;
    if (is->matchTag(tag) && tag == "version") {
      is.reset(new TIStream(clnPath));
      is->matchTag(tag);
      is->closeChild();
    } else
      is.reset(new TIStream(clnPath));
    params.loadData(*is, false);
  } catch (const TException &) {
    params.m_path = TFilePath();
  }
  if (params.m_path.isEmpty()) {
    RkGui::warning(QString("Loading Cleanup Settings failed."));
    return;
  }
  const TFilePath folder = sl->getPath().getParentDir();
  if (folder != params.m_path && folder != scene->codeFilePath(params.m_path))
    RkGui::warning(QString("\"Save In\" path of the Cleanup Settings does not match."));
}

}  // namespace

//=============================================================================

bool parseLevelDpiText(const QString &text, double &x, double &y) {
  const QString s = text;
  int i           = 0;
  while (i < s.size() && s[i] == QChar(' ')) ++i;
  int end = i;
  while (end < s.size() && s[end].isDigit() && s[end].unicode() < 128) ++end;
  if (end < s.size() && s[end] == QChar('.')) {
    ++end;
    while (end < s.size() && s[end].isDigit() && s[end].unicode() < 128) ++end;
  }
  bool ok               = false;
  const double readX    = QLocale::c().toDouble(s.mid(i, end - i), &ok);
  if (!ok || !std::isfinite(readX)) return false;
  double readY = 0;
  i            = end;
  while (i < s.size() && s[i] == QChar(' ')) ++i;
  if (i < s.size() && s[i] == QChar(',')) {
    ++i;
    while (i < s.size() && s[i] == QChar(' ')) ++i;
    static const QRegularExpression number("^[-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?");
    const QRegularExpressionMatch match = number.match(s.mid(i));
    if (!match.hasMatch()) return false;
    readY = QLocale::c().toDouble(match.captured(0), &ok);
    if (!ok || !std::isfinite(readY)) return false;
  }
  x = readX;
  y = readY;
  return true;
}

//=============================================================================

LevelSettingsPopup::LevelSettingsPopup()
    : RkGui::Dialog(lsApp()->getMainWindow(), false, false, "LevelSettings") {
  using namespace SelectedLevelType;
  setObjectName("LevelSettingsPopup");
  setWindowTitle(tr("Level Settings"));
  const bool advanced = Preferences::instance()->getBoolValue(showAdvancedOptions);
  // At least the usual height; taller when the style's rows need it, so no
  // row is squeezed over the next.
  m_mainFrame->setMinimumHeight(advanced ? 420 : 280);
  m_mainFrame->setFixedWidth(380);
  if (layout()) layout()->setSizeConstraint(QLayout::SetFixedSize);

  m_nameFld = new RkGui::LineEdit(this);
  m_pathFld = new RkGui::FileField(this, QString(), false, false, true);
  QLabel *scanPathLabel = new QLabel(tr("Scan Path:"), this);
  m_scanPathFld         = new RkGui::FileField(this, QString(), false, false, true);
  m_typeLabel           = new QLabel(this);
  m_dpiTypeOm           = new QComboBox(this);
  QLabel *dpiLabel      = new QLabel(tr("DPI:"), this);
  // Free text: one DPI, or the horizontal and the vertical one.
  m_dpiFld              = new RkGui::LineEdit(this);
  m_squarePixCB         = new RkGui::CheckBox(tr("Forced Squared Pixel"), this);
  QLabel *widthLabel    = new QLabel(tr("Width:"), this);
  m_widthFld            = new RkGui::MeasuredDoubleLineEdit(this);
  QLabel *heightLabel   = new QLabel(tr("Height:"), this);
  m_heightFld           = new RkGui::MeasuredDoubleLineEdit(this);
  m_useCameraDpiBtn     = new QPushButton(tr("Use Camera DPI"), this);
  QLabel *cameraDpiTitle = new QLabel(tr("Camera DPI:"), this);
  m_cameraDpiLabel       = new QLabel(this);
  QLabel *imageDpiTitle  = new QLabel(tr("Image DPI:"), this);
  m_imageDpiLabel        = new QLabel(this);
  QLabel *imageResTitle  = new QLabel(tr("Resolution:"), this);
  m_imageResLabel        = new QLabel(this);
  m_doPremultiply        = new RkGui::CheckBox(tr("Premultiply"), this);
  m_whiteTransp          = new RkGui::CheckBox(tr("White As Transparent"), this);
  m_doAntialias          = new RkGui::CheckBox(tr("Add Antialiasing"), this);
  m_softnessLabel        = new QLabel(tr("Antialias Softness:"), this);
  m_antialiasSoftness    = new RkGui::IntLineEdit(this, 10, 0, 100);
  m_subsamplingLabel     = new QLabel(tr("Subsampling:"), this);
  m_subsamplingFld       = new RkGui::IntLineEdit(this, 1, 1);
  m_colorSpaceGammaLabel = new QLabel(tr("Color Space Gamma:"), this);
  m_colorSpaceGammaFld   = new RkGui::DoubleLineEdit(this, 1);

  m_nameFld->setObjectName("nameFld");
  m_pathFld->setObjectName("pathFld");
  m_scanPathFld->setObjectName("scanPathFld");
  m_typeLabel->setObjectName("typeLabel");
  m_dpiTypeOm->setObjectName("dpiTypeOm");
  m_dpiFld->setObjectName("dpiFld");
  m_squarePixCB->setObjectName("squarePixCB");
  m_widthFld->setObjectName("widthFld");
  m_heightFld->setObjectName("heightFld");
  m_dpiFld->setText("1");
  m_useCameraDpiBtn->setObjectName("useCameraDpiBtn");
  m_cameraDpiLabel->setObjectName("cameraDpiLabel");
  m_imageDpiLabel->setObjectName("imageDpiLabel");
  m_imageResLabel->setObjectName("imageResLabel");
  m_doPremultiply->setObjectName("doPremultiply");
  m_whiteTransp->setObjectName("whiteTransp");
  m_doAntialias->setObjectName("doAntialias");
  m_antialiasSoftness->setObjectName("antialiasSoftness");
  m_subsamplingFld->setObjectName("subsamplingFld");
  m_colorSpaceGammaFld->setObjectName("colorSpaceGammaFld");

  m_dpiTypeOm->addItem(tr("Image DPI"), QString("Image DPI"));
  m_dpiTypeOm->addItem(tr("Custom DPI"), QString("Custom DPI"));
  m_squarePixCB->setChecked(true);
  m_widthFld->setMeasure("camera.lx");
  m_heightFld->setMeasure("camera.ly");
  if (Preferences::instance()->getStringValue(cameraUnits) == "pixel") {
    m_widthFld->setDecimals(0);
    m_heightFld->setDecimals(0);
  }
  for (RkGui::CheckBox *box : {m_doPremultiply, m_doAntialias, m_whiteTransp}) {
    box->setTristate(true);
    box->setCheckState(Qt::Unchecked);
  }
  m_antialiasSoftness->setEnabled(false);
  m_colorSpaceGammaFld->setRange(0.1, 10.);
  m_pathFld->setFileMode(QFileDialog::AnyFile);
  m_scanPathFld->setFileMode(QFileDialog::AnyFile);

  const unsigned dpiFlags  = HasDPILevel | MultiSelection | HideOnPixelMode;
  const unsigned sizeFlags = KravoRaster | Raster | MultiSelection | HideOnPixelMode;
  const unsigned rasterOptions = KravoRaster | Raster | MultiSelection;
  m_activateFlags[m_nameFld]            = AllTypes;
  m_activateFlags[m_pathFld]            = AllTypes & ~SubXsheet;
  m_activateFlags[scanPathLabel]        = KravoRaster | MultiSelection;
  m_activateFlags[m_scanPathFld]        = KravoRaster;
  m_activateFlags[m_dpiTypeOm]          = dpiFlags;
  m_activateFlags[dpiLabel]             = dpiFlags;
  m_activateFlags[m_dpiFld]             = dpiFlags;
  m_activateFlags[m_squarePixCB]        = dpiFlags;
  m_activateFlags[widthLabel]           = sizeFlags;
  m_activateFlags[m_widthFld]           = sizeFlags;
  m_activateFlags[heightLabel]          = sizeFlags;
  m_activateFlags[m_heightFld]          = sizeFlags;
  m_activateFlags[m_useCameraDpiBtn]    = dpiFlags;
  m_activateFlags[cameraDpiTitle]       = AllTypes | MultiSelection | HideOnPixelMode;
  m_activateFlags[m_cameraDpiLabel]     = AllTypes | MultiSelection | HideOnPixelMode;
  m_activateFlags[imageDpiTitle]        = dpiFlags;
  m_activateFlags[m_imageDpiLabel]      = dpiFlags;
  m_activateFlags[imageResTitle]        = KravoRaster | Raster;
  m_activateFlags[m_imageResLabel]      = KravoRaster | Raster;
  m_activateFlags[m_doPremultiply]      = Raster | MultiSelection;
  m_activateFlags[m_whiteTransp]        = Raster | MultiSelection;
  m_activateFlags[m_doAntialias]        = rasterOptions;
  m_activateFlags[m_softnessLabel]      = rasterOptions;
  m_activateFlags[m_antialiasSoftness]  = rasterOptions;
  m_activateFlags[m_subsamplingLabel]   = rasterOptions;
  m_activateFlags[m_subsamplingFld]     = rasterOptions;
  m_activateFlags[m_colorSpaceGammaLabel] = LinearRaster | MultiSelection;
  m_activateFlags[m_colorSpaceGammaFld]   = LinearRaster | MultiSelection;

  // Layout
  m_topLayout->setMargin(5);
  m_topLayout->setSpacing(5);
  const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
  {
    QGroupBox *nameBox = new QGroupBox(tr("Name && Path"), this);
    QGridLayout *grid  = new QGridLayout(nameBox);
    grid->setMargin(5);
    grid->setSpacing(5);
    grid->addWidget(new QLabel(tr("Name:"), this), 0, 0, right);
    grid->addWidget(m_nameFld, 0, 1);
    grid->addWidget(new QLabel(tr("Path:"), this), 1, 0, right);
    grid->addWidget(m_pathFld, 1, 1);
    grid->addWidget(scanPathLabel, 2, 0, right);
    grid->addWidget(m_scanPathFld, 2, 1);
    grid->addWidget(m_typeLabel, 3, 1);
    grid->setColumnStretch(0, 0);
    grid->setColumnStretch(1, 1);
    m_topLayout->addWidget(nameBox);
    // Scanned images are set by cleanup, never typed here.
    scanPathLabel->hide();
    m_scanPathFld->hide();
  }
  QGroupBox *dpiBox = new QGroupBox(
      Preferences::instance()->getStringValue(linearUnits) == "pixel" ? tr("Resolution")
                                                                      : tr("DPI && Resolution"),
      this);
  {
    QGridLayout *grid = new QGridLayout(dpiBox);
    grid->setMargin(5);
    grid->setSpacing(5);
    grid->addWidget(m_dpiTypeOm, 0, 1, 1, 3);
    grid->addWidget(dpiLabel, 1, 0, right);
    grid->addWidget(m_dpiFld, 1, 1);
    grid->addWidget(m_squarePixCB, 1, 2, 1, 2, right);
    grid->addWidget(widthLabel, 2, 0, right);
    grid->addWidget(m_widthFld, 2, 1);
    grid->addWidget(heightLabel, 2, 2, right);
    grid->addWidget(m_heightFld, 2, 3);
    grid->addWidget(m_useCameraDpiBtn, 3, 1, 1, 3);
    grid->addWidget(cameraDpiTitle, 4, 0, right);
    grid->addWidget(m_cameraDpiLabel, 4, 1, 1, 3);
    grid->addWidget(imageDpiTitle, 5, 0, right);
    grid->addWidget(m_imageDpiLabel, 5, 1, 1, 3);
    grid->addWidget(imageResTitle, 6, 0, right);
    grid->addWidget(m_imageResLabel, 6, 1, 1, 3);
    for (int c = 0; c < 4; ++c) grid->setColumnStretch(c, c % 2);
    m_topLayout->addWidget(dpiBox);
  }
  if (!advanced) {
    dpiBox->hide();
    QHBoxLayout *resRow = new QHBoxLayout();
    resRow->addWidget(imageResTitle);
    resRow->addWidget(m_imageResLabel);
    resRow->addStretch(1);
    m_topLayout->addLayout(resRow);
  }
  m_topLayout->addWidget(m_doPremultiply);
  m_topLayout->addWidget(m_whiteTransp);
  m_topLayout->addWidget(m_doAntialias);
  {
    QGridLayout *grid = new QGridLayout();
    grid->setMargin(3);
    grid->setSpacing(3);
    grid->addWidget(m_softnessLabel, 0, 0);
    grid->addWidget(m_antialiasSoftness, 0, 1);
    grid->addWidget(m_subsamplingLabel, 1, 0);
    grid->addWidget(m_subsamplingFld, 1, 1);
    grid->addWidget(m_colorSpaceGammaLabel, 2, 0);
    grid->addWidget(m_colorSpaceGammaFld, 2, 1);
    grid->setColumnStretch(2, 1);
    m_topLayout->addLayout(grid);
  }
  m_topLayout->addStretch(1);

  connect(m_nameFld, &QLineEdit::editingFinished, this, &LevelSettingsPopup::onNameChanged);
  connect(m_pathFld, &RkGui::FileField::pathChanged, this, &LevelSettingsPopup::onPathChanged);
  connect(m_dpiTypeOm, QOverload<int>::of(&QComboBox::activated), this,
          &LevelSettingsPopup::onDpiTypeChanged);
  connect(m_dpiFld, &QLineEdit::editingFinished, this, &LevelSettingsPopup::onDpiFieldChanged);
  connect(m_squarePixCB, &QCheckBox::stateChanged, this, &LevelSettingsPopup::onSquarePixelChanged);
  connect(m_widthFld, &RkGui::MeasuredDoubleLineEdit::valueChanged, this,
          &LevelSettingsPopup::onWidthFieldChanged);
  connect(m_heightFld, &RkGui::MeasuredDoubleLineEdit::valueChanged, this,
          &LevelSettingsPopup::onHeightFieldChanged);
  connect(m_useCameraDpiBtn, &QPushButton::clicked, this, &LevelSettingsPopup::useCameraDpi);
  connect(m_subsamplingFld, &QLineEdit::editingFinished, this,
          &LevelSettingsPopup::onSubsamplingChanged);
  connect(m_scanPathFld, &RkGui::FileField::pathChanged, this,
          &LevelSettingsPopup::onScanPathChanged);
  connect(m_doPremultiply, &QCheckBox::clicked, this, &LevelSettingsPopup::onDoPremultiplyClicked);
  connect(m_doAntialias, &QCheckBox::clicked, this, &LevelSettingsPopup::onDoAntialiasClicked);
  connect(m_antialiasSoftness, &QLineEdit::editingFinished, this,
          &LevelSettingsPopup::onAntialiasSoftnessChanged);
  connect(m_whiteTransp, &QCheckBox::clicked, this, &LevelSettingsPopup::onWhiteTranspClicked);
  connect(m_colorSpaceGammaFld, &QLineEdit::editingFinished, this,
          &LevelSettingsPopup::onColorSpaceGammaFieldChanged);

  updateLevelSettings();
}

//-----------------------------------------------------------------------------

unsigned LevelSettingsPopup::getType(TXshLevelP level) {
  using namespace SelectedLevelType;
  if (!level) return None;
  switch (level->getType()) {
  case CHILD_XSHLEVEL:
    return SubXsheet;
  case SND_XSHLEVEL:
    return Sound;
  case MESH_XSHLEVEL:
    return Mesh;
  case PLT_XSHLEVEL:
    return Palette;
  case KVX_XSHLEVEL:
    return KravoRaster;
  case PLI_XSHLEVEL:
    return KravoVector;
  case OVL_XSHLEVEL:
    return level->getPath().getUndottedType() == "exr" ? LinearRaster : NonLinearRaster;
  default:
    return Others;
  }
}

LevelSettingsValues LevelSettingsPopup::getValues(TXshLevelP level) {
  using namespace SelectedLevelType;
  LevelSettingsValues values;
  if (!level) return values;
  values.name = QString::fromStdWString(level->getName());
  if (TXshSimpleLevel *sl = level->getSimpleLevel()) {
    values.path     = sl->getPath().getQString();
    values.scanPath = sl->getScannedPath().getQString();
  } else if (TXshPaletteLevel *pl = level->getPaletteLevel())
    values.path = pl->getPath().getQString();
  else if (TXshSoundLevel *sound = level->getSoundLevel())
    values.path = sound->getPath().getQString();

  const unsigned type = getType(level);
  switch (type) {
  case KravoRaster:
    values.typeStr = tr("Smart Raster level");
    break;
  case NonLinearRaster:
  case LinearRaster:
    values.typeStr = tr("Raster level");
    break;
  case Mesh:
    values.typeStr = tr("Mesh level");
    break;
  case KravoVector:
    values.typeStr = tr("Vector level");
    break;
  case Palette:
    values.typeStr = tr("Palette level");
    break;
  case SubXsheet:
    values.typeStr = tr("SubXsheet Level");
    break;
  case Sound:
    values.typeStr = tr("Sound Column");
    break;
  default:
    values.typeStr = tr("Another Level Type");
    break;
  }

  TXshSimpleLevel *sl = level->getSimpleLevel();
  if ((type & HasDPILevel) && sl) {
    const LevelProperties *prop = sl->getProperties();
    values.dpiType  = prop->getDpiPolicy() == LevelOptions::DP_CustomDpi ? 1 : 0;
    values.dpi      = sl->getDpi(TFrameId(TFrameId::NO_FRAME), -1);
    values.imageDpi = levelDpiToString(sl->getImageDpi(TFrameId(TFrameId::NO_FRAME), -1));
    if (type & (KravoRaster | Raster)) {
      const TDimension res = sl->getResolution();
      if (res.lx >= 1 && res.ly >= 1 && values.dpi.x > 0 && values.dpi.y > 0) {
        values.width  = roundedInches(res.lx / values.dpi.x);
        values.height = roundedInches(res.ly / values.dpi.y);
      } else
        values.width = values.height = -1;
      values.imageRes    = QString::number(res.lx) + "x" + QString::number(res.ly);
      values.subsampling = prop->getSubsampling();
      values.softness    = prop->options().m_antialias;
      values.doPremulti  = prop->premultiply() ? Qt::Checked : Qt::Unchecked;
      values.whiteTransp = prop->whiteTransp() ? Qt::Checked : Qt::Unchecked;
      values.doAntialias = values.softness > 0 ? Qt::Checked : Qt::Unchecked;
      if (type == LinearRaster) values.colorSpaceGamma = prop->options().m_colorSpaceGamma;
    }
  }
  if (sl && sl->getProperties()->getDirtyFlag()) values.isDirty = Qt::Checked;
  return values;
}

//-----------------------------------------------------------------------------

void LevelSettingsPopup::addLevel(TXshLevel *level) {
  // Runs of cells show the same level: the common case costs no search.
  if (!m_selectedLevels.empty() && m_selectedLevels.back().getPointer() == level) return;
  if (std::find(m_selectedLevels.begin(), m_selectedLevels.end(), TXshLevelP(level)) ==
      m_selectedLevels.end())
    m_selectedLevels.push_back(level);
}

void LevelSettingsPopup::gatherSelectedLevels() {
  m_selectedLevels.clear();
  TApp *app           = lsApp();
  TSelection *current = app->getCurrentSelection()->getSelection();
  TXsheet *xsh        = app->getCurrentXsheet()->getXsheet();
  TXshLevel *currentLevel = app->getCurrentLevel()->getLevel();
  if (auto *cells = dynamic_cast<TCellSelection *>(current)) {
    if (!xsh || cells->isEmpty())
      addLevel(currentLevel);
    else {
      int r0, c0, r1, c1;
      cells->getSelectedCells(r0, c0, r1, c1);
      for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r) {
          const TXshCell cell = xsh->getCell(r, c, true, true);
          if (!cell.isEmpty()) addLevel(cell.m_level.getPointer());
        }
    }
  } else if (auto *columns = dynamic_cast<TColumnSelection *>(current)) {
    if (!xsh || columns->isEmpty())
      addLevel(currentLevel);
    else
      for (int c : columns->getIndices()) {
        int r0 = 0, r1 = -1;
        xsh->getCellRange(c, r0, r1);
        for (int r = r0; r1 >= 0 && r <= r1; ++r) {
          const TXshCell cell = xsh->getCell(r, c, true, true);
          if (!cell.isEmpty()) addLevel(cell.m_level.getPointer());
        }
      }
  } else if (auto *cast = dynamic_cast<CastSelection *>(current)) {
    std::vector<TXshLevel *> levels;
    cast->getSelectedLevels(levels);
    for (TXshLevel *level : levels) addLevel(level);
  } else if (auto *fxs = dynamic_cast<FxSelection *>(current)) {
    if (!xsh || fxs->getFxs().isEmpty())
      addLevel(currentLevel);
    else {
      for (const TFxP &fx : fxs->getFxs()) {
        auto *columnFx = dynamic_cast<TLevelColumnFx *>(fx.getPointer());
        TXshColumn *column = columnFx ? columnFx->getXshColumn() : nullptr;
        TXshCellColumn *cells = column ? column->getCellColumn() : nullptr;
        if (!cells) continue;
        int r0 = 0, r1 = -1;
        cells->getRange(r0, r1);
        for (int r = r0; r <= r1; ++r) {
          const TXshCell cell = cells->getCell(r, true, true);
          if (!cell.isEmpty()) addLevel(cell.m_level.getPointer());
        }
      }
      if (m_selectedLevels.empty()) addLevel(currentLevel);
    }
  } else
    addLevel(currentLevel);
  m_selectedLevels.erase(std::remove(m_selectedLevels.begin(), m_selectedLevels.end(),
                                     TXshLevelP()),
                         m_selectedLevels.end());
}

void LevelSettingsPopup::updateLevelSettings() {
  using namespace SelectedLevelType;
  gatherSelectedLevels();

  unsigned mask = 0;
  for (auto it = m_selectedLevels.begin(); it != m_selectedLevels.end();) {
    const unsigned type = getType(*it);
    if (type == None || type == Others)
      it = m_selectedLevels.erase(it);
    else {
      mask |= type;
      ++it;
    }
  }
  if (m_selectedLevels.size() >= 2)
    mask |= MultiSelection;
  else if (m_selectedLevels.empty())
    mask |= NoSelection;
  for (auto it = m_activateFlags.cbegin(); it != m_activateFlags.cend(); ++it)
    it.key()->setEnabled((it.value() & mask) == mask);

  LevelSettingsValues values;
  bool first = true;
  for (const TXshLevelP &level : m_selectedLevels) {
    const LevelSettingsValues next = getValues(level);
    if (first)
      values = next;
    else
      uniteValues(values, next);
    first = false;
  }

  m_nameFld->setText(values.name);
  m_pathFld->setPath(values.path);
  m_scanPathFld->setPath(values.scanPath);
  m_typeLabel->setText(values.typeStr);
  m_dpiTypeOm->setCurrentIndex(values.dpiType);
  m_dpiShown = levelDpiToString(values.dpi);
  m_dpiFld->setText(m_dpiShown);
  for (auto [field, size] : {std::make_pair(m_widthFld, values.width),
                             std::make_pair(m_heightFld, values.height)}) {
    const QSignalBlocker blocker(field);
    if (size > 0)
      field->setValue(size);
    else {
      field->setValue(0);
      field->setText(size < 0 ? variousText() : QString());
    }
  }
  m_cameraDpiLabel->setText(levelDpiToString(currentCameraDpi()));
  m_imageDpiLabel->setText(values.imageDpi);
  m_imageResLabel->setText(values.imageRes);
  m_doPremultiply->setCheckState(values.doPremulti);
  m_whiteTransp->setCheckState(values.whiteTransp);
  m_doAntialias->setCheckState(values.doAntialias);
  if (values.softness < 0)
    m_antialiasSoftness->setText(QString());
  else
    m_antialiasSoftness->setValue(values.softness);
  if (values.subsampling < 0)
    m_subsamplingFld->setText(QString());
  else
    m_subsamplingFld->setValue(values.subsampling);
  if (values.colorSpaceGamma > 0)
    m_colorSpaceGammaFld->setValue(values.colorSpaceGamma);
  else
    m_colorSpaceGammaFld->setText(m_colorSpaceGammaFld->isEnabled() ? variousText() : QString());
  if (m_doAntialias->checkState() != Qt::Checked) m_antialiasSoftness->setEnabled(false);
  if (values.isDirty != Qt::Unchecked) {
    m_subsamplingFld->setEnabled(false);
    m_colorSpaceGammaFld->setEnabled(false);
  }
}

//-----------------------------------------------------------------------------

void LevelSettingsPopup::showEvent(QShowEvent *) {
  TSelectionHandle *selection = lsApp()->getCurrentSelection();
  TSceneHandle *scene         = lsApp()->getCurrentScene();
  connect(selection, &TSelectionHandle::selectionSwitched, this,
          &LevelSettingsPopup::onSelectionSwitched, Qt::UniqueConnection);
  connect(selection, &TSelectionHandle::selectionChanged, this,
          &LevelSettingsPopup::updateLevelSettings, Qt::UniqueConnection);
  if (auto *cast = dynamic_cast<CastSelection *>(selection->getSelection()))
    connect(cast, &CastSelection::itemSelectionChanged, this,
            &LevelSettingsPopup::onCastSelectionChanged, Qt::UniqueConnection);
  connect(scene, &TSceneHandle::sceneChanged, this, &LevelSettingsPopup::onSceneChanged,
          Qt::UniqueConnection);
  connect(scene, &TSceneHandle::preferenceChanged, this, &LevelSettingsPopup::onPreferenceChanged,
          Qt::UniqueConnection);
  updateLevelSettings();
  onPreferenceChanged(QString());
  m_hideAlreadyCalled = false;
}

void LevelSettingsPopup::hideEvent(QHideEvent *event) {
  if (!m_hideAlreadyCalled) {
    TSelectionHandle *selection = lsApp()->getCurrentSelection();
    TSceneHandle *scene         = lsApp()->getCurrentScene();
    disconnect(selection, &TSelectionHandle::selectionSwitched, this,
               &LevelSettingsPopup::onSelectionSwitched);
    disconnect(selection, &TSelectionHandle::selectionChanged, this,
               &LevelSettingsPopup::updateLevelSettings);
    if (auto *cast = dynamic_cast<CastSelection *>(selection->getSelection()))
      disconnect(cast, &CastSelection::itemSelectionChanged, this,
                 &LevelSettingsPopup::onCastSelectionChanged);
    disconnect(scene, &TSceneHandle::sceneChanged, this, &LevelSettingsPopup::onSceneChanged);
    disconnect(scene, &TSceneHandle::preferenceChanged, this,
               &LevelSettingsPopup::onPreferenceChanged);
    m_hideAlreadyCalled = true;
  }
  RkGui::Dialog::hideEvent(event);
}

void LevelSettingsPopup::onSelectionSwitched(TSelection *oldSelection, TSelection *newSelection) {
  if (auto *cast = dynamic_cast<CastSelection *>(newSelection))
    connect(cast, &CastSelection::itemSelectionChanged, this,
            &LevelSettingsPopup::onCastSelectionChanged, Qt::UniqueConnection);
  else if (auto *old = dynamic_cast<CastSelection *>(oldSelection))
    disconnect(old, &CastSelection::itemSelectionChanged, this,
               &LevelSettingsPopup::onCastSelectionChanged);
}

void LevelSettingsPopup::onPreferenceChanged(const QString &propertyName) {
  if (!propertyName.isEmpty() && propertyName != "pixelsOnly") return;
  const bool pixels = isPixelsOnly();
  for (auto it = m_activateFlags.cbegin(); it != m_activateFlags.cend(); ++it)
    if (it.value() & SelectedLevelType::HideOnPixelMode) it.key()->setVisible(!pixels);
  m_widthFld->setDecimals(pixels ? 0 : 4);
  m_heightFld->setDecimals(pixels ? 0 : 4);
}

//-----------------------------------------------------------------------------

TXshLevel *LevelSettingsPopup::singleLevel() const {
  return m_selectedLevels.size() == 1 ? m_selectedLevels.front().getPointer() : nullptr;
}

void LevelSettingsPopup::onNameChanged() {
  using namespace SelectedLevelType;
  TXshLevel *level = singleLevel();
  if (!level) return;
  const QString name = m_nameFld->text();
  if (name.isEmpty()) {
    RkGui::error("The name " + name +
                 " you entered for the level is not valid.\nPlease enter a different name.");
    m_nameFld->setFocus();
    return;
  }
  const unsigned type = getType(level);
  if (!(type & (KravoRaster | NonLinearRaster | Mesh | KravoVector | SubXsheet | LinearRaster)))
    return;
  if (name.toStdWString() == level->getName()) return;

  KravoScene *scene = lsScene();
  TLevelSet *cast   = scene->getLevelSet();
  TUndoManager::manager()->beginBlock();
  Preferences *prefs = Preferences::instance();
  if (prefs->getBoolValue(autoExposeEnabled) && prefs->getBoolValue(autoRemoveUnusedLevels)) {
    if (TXshLevel *other = cast->getLevel(name.toStdWString()))
      if (LevelCmd::removeLevelFromCast(other, scene, false))
        RkGui::info(tr("Removed unused level %1 from the scene cast. (This behavior can be "
                       "disabled in Preferences.)")
                        .arg(name));
  }
  const std::wstring oldName = level->getName();
  if (cast->renameLevel(level, name.toStdWString())) {
    addUndo(level, LevelSettingsUndo::Name, QString::fromStdWString(oldName), name);
    TUndoManager::manager()->endBlock();
    lsApp()->getCurrentXsheet()->notifyXsheetChanged();
    lsApp()->getCurrentScene()->notifyCastChange();
    // A renamed level is saved under its new name.
    lsApp()->getCurrentScene()->setDirtyFlag(true);
    return;
  }
  RkGui::error("The name " + name +
               " you entered for the level is already used.\nPlease enter a different name.");
  m_nameFld->setFocus();
  TUndoManager::manager()->endBlock();
}

void LevelSettingsPopup::restorePathField(TXshLevel *level) {
  const LevelSettingsValues values = getValues(level);
  m_pathFld->setPath(values.path);
}

void LevelSettingsPopup::onPathChanged() {
  using namespace SelectedLevelType;
  TXshLevel *level = singleLevel();
  if (!level || !(m_activateFlags.value(m_pathFld) & getType(level))) return;
  TApp *app         = lsApp();
  KravoScene *scene = lsScene();
  const TFilePath newPath = scene->codeFilePath(TFilePath(m_pathFld->getPath()));
  m_pathFld->setPath(newPath.getQString());

  if (TXshSoundLevel *sound = level->getSoundLevel()) {
    if (TFileType::getInfo(newPath) != TFileType::AUDIO_LEVEL) {
      RkGui::error(tr("The file %1 is not a sound level.")
                       .arg(QString::fromStdWString(newPath.getLevelNameW())));
      updateLevelSettings();
      return;
    }
    const TFilePath oldPath = sound->getPath();
    if (newPath == oldPath) return;
    sound->setPath(newPath);
    try {
      sound->loadSoundTrack();
    } catch (const TException &e) {
      // A file that cannot be read leaves the level on the sound it had.
      sound->setPath(oldPath);
      try {
        sound->loadSoundTrack();
      } catch (const TException &) {
      }
      RkGui::error(QString::fromStdWString(e.getMessage()));
      updateLevelSettings();
      return;
    }
    app->getCurrentXsheet()->notifyXsheetChanged();
    app->getCurrentXsheet()->notifyXsheetSoundChanged();
    // The new file is saved with the scene: not marking it would lose it.
    app->getCurrentScene()->setDirtyFlag(true);
    addUndo(level, LevelSettingsUndo::Path, oldPath.getQString(), newPath.getQString());
    return;
  }

  TXshSimpleLevel *sl      = level->getSimpleLevel();
  TXshPaletteLevel *pl     = level->getPaletteLevel();
  if (!sl && !pl) return;
  const TFilePath oldPath = sl ? sl->getPath() : pl->getPath();
  if (newPath == oldPath) return;

  TLevelSet *cast = scene->getLevelSet();
  for (int i = 0; i < cast->getLevelCount(); ++i) {
    TXshLevel *other = cast->getLevel(i);
    if (!other || other == level) continue;
    TFilePath otherPath;
    if (TXshSimpleLevel *osl = other->getSimpleLevel())
      otherPath = osl->getPath();
    else if (TXshPaletteLevel *opl = other->getPaletteLevel())
      otherPath = opl->getPath();
    else
      continue;
    if (otherPath == newPath) {
      RkGui::error(tr("The file you entered is already used by another level.\nPlease choose a "
                      "different file"));
      m_pathFld->setPath(oldPath.getQString());
      return;
    }
  }

  if (sl && sl->getDirtyFlag() &&
      RkGui::MsgBox(QString("The level has unsaved changes that will be lost when you change the "
                            "path.\nAre you sure you want to change the path?"),
                    tr("Yes"), tr("No"), 0) != 1) {
    m_pathFld->setPath(oldPath.getQString());
    return;
  }

  const TFileType::Type oldKind = TFileType::getInfo(oldPath);
  const TFileType::Type newKind = TFileType::getInfo(newPath);

  if (sl && sl->getType() == KVX_XSHLEVEL && !sl->getScannedPath().isEmpty() &&
      (newPath.isEmpty() || newPath == sl->getScannedPath())) {
    // Back from scanned images to a raster level on them.
    const TFilePath scanned = sl->getScannedPath();
    sl->setType(OVL_XSHLEVEL);
    sl->setScannedPath(TFilePath());
    sl->setPath(scanned);
    app->getCurrentXsheet()->notifyXsheetChanged();
    app->getCurrentScene()->notifyCastChange();
    app->getCurrentScene()->setDirtyFlag(true);
    updateLevelSettings();
    sl->invalidateFrames();
    invalidateIcons(sl);
    TUndoScopedBlock block;
    addUndo(level, LevelSettingsUndo::Path, oldPath.getQString(), scanned.getQString());
    addUndo(level, LevelSettingsUndo::ScanPath, scanned.getQString(), QString());
    addUndo(level, LevelSettingsUndo::LevelType, int(KVX_XSHLEVEL), int(OVL_XSHLEVEL));
    return;
  }

  const std::string newType = newPath.getUndottedType();
  const bool accepted =
      oldKind == newKind &&
      ((sl && sl->getType() == KVX_XSHLEVEL && newType == "wbn") ||
       (sl && sl->getType() != KVX_XSHLEVEL && newType != "wbn") || (pl && newType == "qsd"));
  if (!accepted) {
    RkGui::error(QString("Wrong path"));
    m_pathFld->setPath(oldPath.getQString());
    return;
  }

  if (sl) {
    sl->setPath(newPath);
    app->getPaletteController()->getCurrentLevelPalette()->setPalette(sl->getPalette(), -1);
    sl->invalidateFrames();
    invalidateIcons(sl);
  } else {
    TPaletteP palette;
    try {
      palette = PaletteFile::load(scene->decodeFilePath(newPath));
    } catch (const TException &e) {
      // The level keeps its palette and its path rather than pointing at a
      // file that cannot be read.
      RkGui::error(QString::fromStdWString(e.getMessage()));
      m_pathFld->setPath(oldPath.getQString());
      return;
    }
    pl->setPath(newPath);
    pl->setPalette(palette.getPointer());
    app->getPaletteController()->getCurrentLevelPalette()->setPalette(pl->getPalette(), -1);
  }
  app->getCurrentLevel()->notifyLevelChange();
  app->getCurrentScene()->notifySceneChanged();
  app->getCurrentXsheet()->notifyXsheetChanged();
  updateLevelSettings();
  addUndo(level, LevelSettingsUndo::Path, oldPath.getQString(), newPath.getQString());
}

void LevelSettingsPopup::onScanPathChanged() {
  TXshLevel *level    = singleLevel();
  TXshSimpleLevel *sl = level ? level->getSimpleLevel() : nullptr;
  if (!sl || sl->getType() != KVX_XSHLEVEL) return;
  TFilePath newScanPath(m_scanPathFld->getPath());
  const std::string type = newScanPath.getUndottedType();
  if (type != "tif" && type != "tiff" && type != "kvh") {
    m_scanPathFld->setPath(sl->getScannedPath().getQString());
    return;
  }
  newScanPath = lsScene()->codeFilePath(newScanPath);
  m_scanPathFld->setPath(newScanPath.getQString());
  const TFilePath oldScanPath = sl->getScannedPath();
  if (newScanPath == oldScanPath) return;
  checkCleanupSettings(sl, newScanPath);
  sl->setScannedPath(newScanPath);
  lsApp()->getCurrentXsheet()->notifyXsheetChanged();
  lsApp()->getCurrentScene()->setDirtyFlag(true);
  updateLevelSettings();
  addUndo(level, LevelSettingsUndo::ScanPath, oldScanPath.getQString(), newScanPath.getQString());
}

//-----------------------------------------------------------------------------

void LevelSettingsPopup::finishDpiEdit() {
  updateLevelSettings();
  lsApp()->getCurrentScene()->setDirtyFlag(true);
  lsApp()->getCurrentLevel()->notifyLevelChange();
}

void LevelSettingsPopup::onDpiTypeChanged(int index) {
  const LevelOptions::DpiPolicy policy = m_dpiTypeOm->itemData(index).toString() == "Custom DPI"
                                             ? LevelOptions::DP_CustomDpi
                                             : LevelOptions::DP_ImageDpi;
  {
    TUndoScopedBlock block;
    for (const TXshLevelP &level : std::vector<TXshLevelP>(m_selectedLevels)) {
      TXshSimpleLevel *sl = nonVectorSimpleLevel(level.getPointer());
      if (!sl) continue;
      const LevelOptions::DpiPolicy old = sl->getProperties()->getDpiPolicy();
      if (old == policy) continue;
      sl->getProperties()->setDpiPolicy(policy);
      addUndo(sl, LevelSettingsUndo::DpiType, int(old), int(policy));
    }
  }
  lsApp()->getCurrentScene()->setDirtyFlag(true);
  lsApp()->getCurrentLevel()->notifyLevelChange();
  updateLevelSettings();
}

void LevelSettingsPopup::onDpiFieldChanged() {
  // The text shown is the DPI in use rounded: taken back untouched it would
  // set a custom DPI nobody typed.
  if (m_dpiFld->text() == m_dpiShown) return;
  double x = 0, y = 0;
  // Text that is no DPI shows the stored values again rather than throwing
  // out of the slot or setting a DPI nobody typed.
  if (!parseLevelDpiText(m_dpiFld->text(), x, y) || !(x > 0) || y < 0) {
    updateLevelSettings();
    return;
  }
  if (y == 0) y = x;
  const TPointD dpi(x, y);
  {
    TUndoScopedBlock block;
    for (const TXshLevelP &level : std::vector<TXshLevelP>(m_selectedLevels)) {
      TXshSimpleLevel *sl = nonVectorSimpleLevel(level.getPointer());
      if (!sl) continue;
      const TPointD d = sl->getProperties()->getDpi() - dpi;
      if (d.x * d.x + d.y * d.y < 1e-16) continue;
      setCustomDpi(sl, dpi);
    }
  }
  finishDpiEdit();
}

void LevelSettingsPopup::onSquarePixelChanged(int value) {
  if (value == 0) return;
  {
    TUndoScopedBlock block;
    for (const TXshLevelP &level : std::vector<TXshLevelP>(m_selectedLevels)) {
      TXshSimpleLevel *sl = nonVectorSimpleLevel(level.getPointer());
      if (!sl) continue;
      const TPointD dpi = sl->getDpi(TFrameId(TFrameId::NO_FRAME), -1);
      if (std::abs(dpi.x - dpi.y) < 1e-8) continue;
      // Undo restores what was stored, which differs from the DPI in use
      // when the level followed its images.
      setCustomDpi(sl, TPointD(dpi.x, dpi.x));
    }
  }
  finishDpiEdit();
}

void LevelSettingsPopup::applySize(bool horizontal) {
  const double size = (horizontal ? m_widthFld : m_heightFld)->getValue();
  if (!(size > 0)) {
    updateLevelSettings();
    return;
  }
  const bool square = m_squarePixCB->isChecked();
  {
    TUndoScopedBlock block;
    for (const TXshLevelP &level : std::vector<TXshLevelP>(m_selectedLevels)) {
      TXshSimpleLevel *sl = nonVectorSimpleLevel(level.getPointer());
      if (!sl) continue;
      TPointD dpi          = sl->getDpi(TFrameId(TFrameId::NO_FRAME), -1);
      const TDimension res = sl->getResolution();
      if (horizontal) {
        if (!(dpi.x > 0) || res.lx <= 0) continue;
        dpi.x = res.lx / size;
        if (square) dpi.y = dpi.x;
      } else {
        if (!(dpi.y > 0) || res.ly <= 0) continue;
        dpi.y = res.ly / size;
        if (square) dpi.x = dpi.y;
      }
      setCustomDpi(sl, dpi);
    }
  }
  finishDpiEdit();
}

void LevelSettingsPopup::onWidthFieldChanged() { applySize(true); }

void LevelSettingsPopup::onHeightFieldChanged() { applySize(false); }

void LevelSettingsPopup::useCameraDpi() {
  const TPointD cameraDpi = currentCameraDpi();
  {
    TUndoScopedBlock block;
    for (const TXshLevelP &level : std::vector<TXshLevelP>(m_selectedLevels)) {
      TXshSimpleLevel *sl = level->getSimpleLevel();
      if (sl) setCustomDpi(sl, cameraDpi);
    }
  }
  lsApp()->getCurrentScene()->setDirtyFlag(true);
  lsApp()->getCurrentLevel()->notifyLevelChange();
  updateLevelSettings();
}

//-----------------------------------------------------------------------------

void LevelSettingsPopup::setExclusiveOption(bool premultiply) {
  RkGui::CheckBox *box = premultiply ? m_doPremultiply : m_whiteTransp;
  const bool on        = isOn(box->checkState());
  {
    TUndoScopedBlock block;
    for (const TXshLevelP &level : std::vector<TXshLevelP>(m_selectedLevels)) {
      TXshSimpleLevel *sl = nonVectorSimpleLevel(level.getPointer());
      if (!sl) continue;
      LevelProperties *prop = sl->getProperties();
      const bool current    = premultiply ? prop->premultiply() : prop->whiteTransp();
      if (current == on) continue;
      const bool other = premultiply ? prop->whiteTransp() : prop->premultiply();
      if (on && other) {
        if (premultiply)
          prop->setWhiteTransp(false);
        else
          prop->setDoPremultiply(false);
        addUndo(sl, premultiply ? LevelSettingsUndo::WhiteTransp : LevelSettingsUndo::DoPremulti,
                true, false);
      }
      if (premultiply)
        prop->setDoPremultiply(on);
      else
        prop->setWhiteTransp(on);
      addUndo(sl, premultiply ? LevelSettingsUndo::DoPremulti : LevelSettingsUndo::WhiteTransp,
              current, on);
    }
  }
  // The images are read with the new option and the scene saves it.
  lsApp()->getCurrentScene()->setDirtyFlag(true);
  lsApp()->getCurrentLevel()->notifyLevelChange();
  updateLevelSettings();
}

void LevelSettingsPopup::onDoPremultiplyClicked() { setExclusiveOption(true); }

void LevelSettingsPopup::onWhiteTranspClicked() { setExclusiveOption(false); }

void LevelSettingsPopup::onDoAntialiasClicked() {
  const bool on      = isOn(m_doAntialias->checkState());
  setSoftness(m_selectedLevels, on ? m_antialiasSoftness->getValue() : 0, false);
  lsApp()->getCurrentScene()->setDirtyFlag(true);
  lsApp()->getCurrentLevel()->notifyLevelChange();
  updateLevelSettings();
  if (on) {
    m_doAntialias->setCheckState(Qt::Checked);
    m_antialiasSoftness->setEnabled(true);
  }
}

void LevelSettingsPopup::onAntialiasSoftnessChanged() {
  // Return on the softness every level already has is no edit.
  const int softness = m_antialiasSoftness->getValue();
  const bool changes = std::any_of(
      m_selectedLevels.begin(), m_selectedLevels.end(), [softness](const TXshLevelP &level) {
        TXshSimpleLevel *sl = level->getSimpleLevel();
        return sl && sl->getProperties()->options().m_antialias != softness;
      });
  if (!changes) return;
  setSoftness(m_selectedLevels, softness, true);
  lsApp()->getCurrentScene()->setDirtyFlag(true);
  lsApp()->getCurrentLevel()->notifyLevelChange();
}

void LevelSettingsPopup::onSubsamplingChanged() {
  const int subsampling = m_subsamplingFld->getValue();
  if (subsampling < 1) {
    updateLevelSettings();
    return;
  }
  bool changed = false;
  {
    TUndoScopedBlock block;
    for (const TXshLevelP &level : std::vector<TXshLevelP>(m_selectedLevels)) {
      TXshSimpleLevel *sl = nonVectorSimpleLevel(level.getPointer());
      if (!sl || sl->getProperties()->getDirtyFlag()) continue;
      const int old = sl->getProperties()->getSubsampling();
      if (old == subsampling) continue;
      sl->getProperties()->setSubsampling(subsampling);
      sl->invalidateFrames();
      addUndo(sl, LevelSettingsUndo::Subsampling, old, subsampling);
      changed = true;
    }
  }
  if (!changed) return;
  lsApp()->getCurrentScene()->setDirtyFlag(true);
  invalidateStage();
  lsApp()->getCurrentLevel()->notifyLevelChange();
}

void LevelSettingsPopup::onColorSpaceGammaFieldChanged() {
  const double gamma = m_colorSpaceGammaFld->getValue();
  bool changed       = false;
  {
    TUndoScopedBlock block;
    for (const TXshLevelP &level : std::vector<TXshLevelP>(m_selectedLevels)) {
      TXshSimpleLevel *sl = level->getSimpleLevel();
      if (!sl || sl->getType() != OVL_XSHLEVEL || sl->getProperties()->getDirtyFlag()) continue;
      double &current = sl->getProperties()->options().m_colorSpaceGamma;
      if (std::abs(current - gamma) < 1e-8) continue;
      const double old = current;
      current          = gamma;
      sl->invalidateFrames();
      addUndo(sl, LevelSettingsUndo::ColorSpaceGamma, old, gamma);
      changed = true;
    }
  }
  if (!changed) return;
  lsApp()->getCurrentScene()->setDirtyFlag(true);
  invalidateStage();
  lsApp()->getCurrentLevel()->notifyLevelChange();
}

//-----------------------------------------------------------------------------

void installLevelSettingsPopup() {
  // Lives for the run, as the command manager keeps calling it.
  static auto *handler = new OpenPopupCommandHandler<LevelSettingsPopup>("MI_LevelSettings");
  (void)handler;
}
