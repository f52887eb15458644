#include "preferences.h"

#include "replacingfile.h"
#include "texception.h"

#include "ffmpegprocess.h"
#include "tenv.h"
#include "tfilepath.h"
#include "timagecache.h"
#include "tsystem.h"
#include "tunit.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

const char *const kFileName      = "preferences.ini";
const char *const kGeneral       = "General";
const char *const kFormatSection = "levelFormat.";
const char *const kPixel         = "pixel";
// Anything larger is not a preferences file.
const qint64 kMaxFileSize = 16 * 1024 * 1024;

const int kIntMax = std::numeric_limits<int>::max();

bool isIntegerType(int t) {
  switch (t) {
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Long:
  case QMetaType::ULong:
  case QMetaType::Short:
  case QMetaType::UShort:
  case QMetaType::Char:
  case QMetaType::SChar:
  case QMetaType::UChar:
    return true;
  default:
    return false;
  }
}

bool isRealType(int t) { return t == QMetaType::Double || t == QMetaType::Float; }

bool isTextType(int t) { return t == QMetaType::QString || t == QMetaType::QByteArray; }

QString textOf(const QVariant &v) {
  return v.userType() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray())
                                               : v.toString();
}

bool toBool(const QVariant &v, bool &out) {
  const int t = v.userType();
  if (t == QMetaType::Bool) {
    out = v.toBool();
    return true;
  }
  if (isIntegerType(t)) {
    out = v.toLongLong() != 0;
    return true;
  }
  if (isTextType(t)) {
    const QString s = textOf(v).trimmed().toLower();
    if (s == "true" || s == "1") out = true;
    else if (s == "false" || s == "0") out = false;
    else return false;
    return true;
  }
  return false;
}

bool toInteger(const QVariant &v, qint64 &out) {
  const int t = v.userType();
  if (t == QMetaType::ULongLong || t == QMetaType::ULong) {
    out = qint64(std::min<quint64>(v.toULongLong(), quint64(std::numeric_limits<qint64>::max())));
    return true;
  }
  if (isIntegerType(t)) {
    out = v.toLongLong();
    return true;
  }
  if (isRealType(t)) {
    const double d = v.toDouble();
    if (!std::isfinite(d)) return false;
    out = qRound64(qBound(-9.0e18, d, 9.0e18));
    return true;
  }
  if (isTextType(t)) {
    bool ok = false;
    out     = textOf(v).trimmed().toLongLong(&ok);
    return ok;
  }
  return false;
}

bool toReal(const QVariant &v, double &out) {
  const int t = v.userType();
  bool ok     = false;
  if (isIntegerType(t) || isRealType(t)) {
    out = v.toDouble();
    ok  = true;
  } else if (isTextType(t))
    out = textOf(v).trimmed().toDouble(&ok);
  return ok && std::isfinite(out);
}

// A name that stays a single folder or file name when joined to a path.
bool isPlainName(const QString &s) {
  if (s.isEmpty() || s == "." || s == "..") return false;
  for (const QChar c : s)
    if (c == '/' || c == '\\' || c.unicode() < 0x20) return false;
  return true;
}

bool sameValue(const QVariant &a, const QVariant &b) {
  if (a.userType() != b.userType()) return false;
  if (a.userType() == QMetaType::QColor) return a.value<QColor>() == b.value<QColor>();
  return a == b;
}

QVariantList intRange(int first, int last) {
  QVariantList list;
  for (int i = first; i <= last; ++i) list << i;
  return list;
}

QVariantList textList(const QStringList &texts) {
  QVariantList list;
  for (const QString &t : texts) list << t;
  return list;
}

// Sorted without regard to case, then with it, so the order never depends on
// the file system or the locale.
void sortNames(QStringList &names) {
  std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
  });
}

QStringList subFolders(const QString &folder) {
  if (folder.isEmpty()) return QStringList();
  QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
  sortNames(names);
  return names;
}

QString configFolder() { return TEnv::getConfigDir().getQString(); }

// Level format rules as the item and the file keep them.

QVariantMap formatToMap(const Preferences::LevelFormat &f) {
  const LevelOptions &o = f.m_options;
  QVariantMap map;
  map["name"]            = f.m_name;
  map["regExp"]          = f.m_pathFormat.pattern();
  map["caseSensitive"]   = f.m_pathFormat.caseSensitivity() == Qt::CaseSensitive;
  map["priority"]        = f.m_priority;
  map["dpiPolicy"]       = int(o.m_dpiPolicy);
  map["dpi"]             = o.m_dpi;
  map["subsampling"]     = o.m_subsampling;
  map["antialias"]       = o.m_antialias;
  map["premultiply"]     = o.m_premultiply;
  map["whiteTransp"]     = o.m_whiteTransp;
  map["stopMotion"]      = o.m_isStopMotionLevel;
  map["colorSpaceGamma"] = o.m_colorSpaceGamma;
  return map;
}

// Fields that are missing or do not fit keep the values of a new rule.
Preferences::LevelFormat formatFromMap(const QVariantMap &map) {
  Preferences::LevelFormat f;
  LevelOptions &o = f.m_options;
  qint64 n;
  double d;
  bool b;
  if (isTextType(map.value("name").userType())) f.m_name = textOf(map.value("name"));
  bool caseSensitive = false;
  if (toBool(map.value("caseSensitive"), b)) caseSensitive = b;
  if (isTextType(map.value("regExp").userType()))
    f.m_pathFormat.setPattern(textOf(map.value("regExp")));
  f.m_pathFormat.setPatternSyntax(QRegExp::RegExp);
  f.m_pathFormat.setCaseSensitivity(caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
  if (toInteger(map.value("priority"), n)) f.m_priority = int(qBound<qint64>(-kIntMax, n, kIntMax));
  if (toInteger(map.value("dpiPolicy"), n) &&
      (n == LevelOptions::DP_ImageDpi || n == LevelOptions::DP_CustomDpi))
    o.m_dpiPolicy = LevelOptions::DpiPolicy(n);
  if (toReal(map.value("dpi"), d)) o.m_dpi = qBound(0.0, d, 1.0e6);
  if (toInteger(map.value("subsampling"), n)) o.m_subsampling = int(qBound<qint64>(1, n, kIntMax));
  if (toInteger(map.value("antialias"), n)) o.m_antialias = int(qBound<qint64>(0, n, 100));
  if (toBool(map.value("premultiply"), b)) o.m_premultiply = b;
  if (toBool(map.value("whiteTransp"), b)) o.m_whiteTransp = b;
  if (toBool(map.value("stopMotion"), b)) o.m_isStopMotionLevel = b;
  if (toReal(map.value("colorSpaceGamma"), d)) o.m_colorSpaceGamma = qBound(0.1, d, 10.0);
  return f;
}

// Higher priority first; equal priorities keep their order.
void sortFormats(std::vector<Preferences::LevelFormat> &formats) {
  std::stable_sort(formats.begin(), formats.end(),
                   [](const Preferences::LevelFormat &a, const Preferences::LevelFormat &b) {
                     return a.m_priority > b.m_priority;
                   });
}

std::vector<Preferences::LevelFormat> formatsFromList(const QVariantList &list) {
  std::vector<Preferences::LevelFormat> formats;
  for (const QVariant &v : list) formats.push_back(formatFromMap(v.toMap()));
  return formats;
}

QVariantList formatsToList(const std::vector<Preferences::LevelFormat> &formats) {
  QVariantList list;
  for (const Preferences::LevelFormat &f : formats) list << formatToMap(f);
  return list;
}

// The file: INI sections of "key=value" lines. Keys are percent-encoded;
// values escape backslashes and control characters so that every text,
// style sheets included, stays on one line.

QString escaped(const QString &s) {
  QString out;
  out.reserve(s.size());
  for (const QChar c : s) {
    switch (c.unicode()) {
    case '\\': out += "\\\\"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    default:
      if (c.unicode() < 0x20)
        out += QString("\\x%1").arg(int(c.unicode()), 2, 16, QChar('0'));
      else
        out += c;
    }
  }
  return out;
}

QString unescaped(const QString &s) {
  QString out;
  out.reserve(s.size());
  for (int i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c != '\\' || i + 1 >= s.size()) {
      out += c;
      continue;
    }
    const QChar e = s[++i];
    if (e == 'n') out += '\n';
    else if (e == 'r') out += '\r';
    else if (e == 't') out += '\t';
    else if (e == 'x' && i + 2 < s.size()) {
      bool ok        = false;
      const int code = s.mid(i + 1, 2).toInt(&ok, 16);
      if (ok) {
        out += QChar(code);
        i += 2;
      }
    } else
      out += e;
  }
  return out;
}

QString encodedKey(const QString &key) {
  return QString::fromLatin1(key.toUtf8().toPercentEncoding());
}

QString decodedKey(const QString &key) {
  return QString::fromUtf8(QByteArray::fromPercentEncoding(key.toLatin1()));
}

QString valueText(const QVariant &v) {
  switch (v.userType()) {
  case QMetaType::Bool:
    return v.toBool() ? "true" : "false";
  case QMetaType::Double:
    return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
  case QMetaType::QSize:
    return QString("%1,%2").arg(v.toSize().width()).arg(v.toSize().height());
  case QMetaType::QColor:
    return v.value<QColor>().name(QColor::HexArgb);
  default:
    return escaped(v.toString());
  }
}

typedef QMap<QString, QMap<QString, QString>> IniSections;

IniSections parseIni(const QString &text) {
  IniSections sections;
  QString section = kGeneral;
  for (QString line : text.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#')) continue;
    if (trimmed.startsWith('[') && trimmed.endsWith(']')) {
      section = trimmed.mid(1, trimmed.size() - 2).trimmed();
      continue;
    }
    const int eq = line.indexOf('=');
    if (eq <= 0) continue;
    sections[section][decodedKey(line.left(eq).trimmed())] = unescaped(line.mid(eq + 1));
  }
  return sections;
}

// The movie readers and writers sit below the preferences and cannot read them.
void handFfmpegSettingsDown(const Preferences &preferences) {
  FfmpegProcess::setFolder(preferences.getStringValue(ffmpegPath));
  FfmpegProcess::setTimeout(preferences.getIntValue(ffmpegTimeout));
  FfmpegProcess::setMultiThread(preferences.getBoolValue(ffmpegMultiThread));
}

}  // namespace

Preferences *Preferences::instance() {
  static Preferences store;
  return &store;
}

Preferences::Preferences(QObject *parent) : QObject(parent) {
  defineItems();
  load();
}

Preferences::~Preferences() = default;

void Preferences::define(PreferencesItemId id, const char *name, QMetaType::Type type,
                         const QVariant &value, const QVariant &min, const QVariant &max,
                         PreferencesItem::OnEditedFunc onEdited) {
  m_items[id]    = PreferencesItem(QString::fromLatin1(name), type, value, min, max, onEdited);
  m_defaults[id] = value;
}

#define ID(x) x, #x

void Preferences::defineItems() {
  m_items.assign(PreferencesItemCount, PreferencesItem());
  m_defaults.assign(PreferencesItemCount, QVariant());
  m_choices.assign(PreferencesItemCount, QVariantList());
  m_nameRules.assign(PreferencesItemCount, AnyText);

  auto boolItem = [&](PreferencesItemId id, const char *name, bool value,
                      PreferencesItem::OnEditedFunc onEdited = nullptr) {
    define(id, name, QMetaType::Bool, value, QVariant(), QVariant(), onEdited);
  };
  auto intItem = [&](PreferencesItemId id, const char *name, int value, int min, int max,
                     PreferencesItem::OnEditedFunc onEdited = nullptr) {
    define(id, name, QMetaType::Int, value, min, max, onEdited);
  };
  // An int that stands for one of a few fixed choices.
  auto choiceItem = [&](PreferencesItemId id, const char *name, int value,
                        const QVariantList &choices) {
    int min = kIntMax, max = -kIntMax;
    for (const QVariant &c : choices) {
      min = std::min(min, c.toInt());
      max = std::max(max, c.toInt());
    }
    define(id, name, QMetaType::Int, value, min, max);
    m_choices[id] = choices;
  };
  auto doubleItem = [&](PreferencesItemId id, const char *name, double value, double min,
                        double max) { define(id, name, QMetaType::Double, value, min, max); };
  auto stringItem = [&](PreferencesItemId id, const char *name, const QString &value,
                        NameRule rule = AnyText) {
    define(id, name, QMetaType::QString, value);
    m_nameRules[id] = rule;
  };
  auto textChoiceItem = [&](PreferencesItemId id, const char *name, const QString &value,
                            const QStringList &choices,
                            PreferencesItem::OnEditedFunc onEdited = nullptr) {
    define(id, name, QMetaType::QString, value, QVariant(), QVariant(), onEdited);
    m_choices[id] = textList(choices);
  };
  auto sizeItem = [&](PreferencesItemId id, const char *name, QSize value) {
    define(id, name, QMetaType::QSize, value, QSize(10, 10), QSize(400, 400));
  };
  auto colorItem = [&](PreferencesItemId id, const char *name, const QColor &value) {
    define(id, name, QMetaType::QColor, value);
  };

  const QStringList units = {"cm", "mm", "inch", "field", kPixel};
  const QStringList layouts = {"Compact", "Roomy", "Minimum"};
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);

  boolItem(ID(defaultViewerEnabled), false);
  boolItem(ID(rasterOptimizedMemory), false);
  boolItem(ID(autosaveEnabled), false, &Preferences::enableAutosave);
  // Minutes; the timer counts milliseconds in an int.
  intItem(ID(autosavePeriod), 10, 1, 1440, &Preferences::setAutosavePeriod);
  boolItem(ID(autosaveSceneEnabled), true);
  boolItem(ID(autosaveOtherFilesEnabled), true);
  boolItem(ID(startupPopupEnabled), true);
  intItem(ID(undoMemorySize), 100, 0, 2000);
  // Megabytes of decoded pictures kept in memory; what is over goes or is
  // written to the cache folder.
  intItem(ID(imageCacheSize), int(TImageCache::defaultBudget() >> 20), 256, 1 << 20,
          &Preferences::setImageCacheBudget);
  intItem(ID(taskchunksize), 10, 1, 2000);
  boolItem(ID(replaceAfterSaveLevelAs), true);
  boolItem(ID(backupEnabled), true);
  intItem(ID(backupKeepCount), 1, 1, 9999);
  boolItem(ID(sceneNumberingEnabled), false);
  boolItem(ID(watchFileSystemEnabled), true);
  // Where projects are looked for, one bit per standard place; projects in
  // the stuff folder by default.
  intItem(ID(projectRoot), 0x08, 0, 0x0f);
  stringItem(ID(customProjectRoot), QString());
  choiceItem(ID(pathAliasPriority), ProjectFolderAliases, intRange(0, 2));
  boolItem(ID(showAdvancedOptions), false);
  boolItem(ID(tipsPopupEnabled), true);
  stringItem(ID(CurrentStyleSheetName), "Default", PlainName);
  stringItem(ID(additionalStyleSheet), QString());
  boolItem(ID(iconTheme), false);
  // Without advanced options the program works in pixels.
  boolItem(ID(pixelsOnly), true);
  textChoiceItem(ID(oldUnits), "mm", units);
  textChoiceItem(ID(oldCameraUnits), "inch", units);
  textChoiceItem(ID(linearUnits), kPixel, units, &Preferences::setUnits);
  textChoiceItem(ID(cameraUnits), kPixel, units, &Preferences::setUnits);
  stringItem(ID(CurrentRoomChoice), "Default", PlainName);
  choiceItem(ID(functionEditorToggle), ToggleBetweenGraphAndSpreadsheet, intRange(0, 2));
  boolItem(ID(moveCurrentFrameByClickCellArea), true);
  boolItem(ID(actualPixelViewOnSceneEditingMode), false);
  boolItem(ID(showRasterImagesDarkenBlendedInViewer), false);
  sizeItem(ID(iconSize), QSize(80, 60));
  intItem(ID(viewShrink), 1, 1, 20);
  intItem(ID(viewStep), 1, 1, 20);
  choiceItem(ID(viewerZoomCenter), 0, intRange(0, 1));
  stringItem(ID(CurrentLanguageName), "English", PlainName);
  stringItem(ID(interfaceFont), "Helvetica");
  stringItem(ID(interfaceFontStyle), "Regular");
  boolItem(ID(colorCalibrationEnabled), false);
  define(ID(colorCalibrationLutPaths), QMetaType::QVariantMap, QVariantMap());
  boolItem(ID(showIconsInMenu), false);
  boolItem(ID(displayIn30bit), false);
  boolItem(ID(viewerIndicatorEnabled), true);
  boolItem(ID(highDpiScalingEnabled), true);
  sizeItem(ID(iconSizePB), QSize(160, 90));
  boolItem(ID(show0ThickLines), true);
  boolItem(ID(regionAntialias), false);
  boolItem(ID(rasterizeAntialias), true);
  choiceItem(ID(importPolicy), 0, intRange(0, 2));
  boolItem(ID(autoExposeEnabled), true);
  boolItem(ID(subsceneFolderEnabled), true);
  boolItem(ID(removeSceneNumberFromLoadedLevelName), false);
  boolItem(ID(IgnoreImageDpi), false);
  choiceItem(ID(rasterLevelCachingBehavior), 0, intRange(0, 2));
  choiceItem(ID(columnIconLoadingPolicy), LoadAtOnce, intRange(0, 1));
  // The rules themselves live in m_levelFormats; the item mirrors them.
  define(ID(levelFormats), QMetaType::QVariantList, QVariantList());
  boolItem(ID(autoRemoveUnusedLevels), false);
  colorItem(ID(rasterBackgroundColor), Qt::white);
  boolItem(ID(resetUndoOnSavingLevel), true);
  stringItem(ID(defaultProjectPath), QString());
  boolItem(ID(recordFileHistory), false);
  stringItem(ID(recordAsUsername), TSystem::getUserName());
  stringItem(ID(ffmpegPath), QString());
  intItem(ID(ffmpegTimeout), 600, 1, 86400);
  stringItem(ID(fastRenderPath), desktop);
  boolItem(ID(ffmpegMultiThread), false);
  stringItem(ID(rhubarbPath), QString());
  intItem(ID(rhubarbTimeout), 600, 1, 86400);
  textChoiceItem(ID(DefRasterFormat), "png", {"tif", "png"});
  choiceItem(ID(DefLevelType), 34, {10, 18, 34});
  boolItem(ID(newLevelSizeToCameraSizeEnabled), false);
  // Inches: 1920 x 1080 pixels at the standard resolution.
  doubleItem(ID(DefLevelWidth), 1920.0 / kUnitStandardDpi, 0.1, 1000.0);
  doubleItem(ID(DefLevelHeight), 1080.0 / kUnitStandardDpi, 0.1, 1000.0);
  doubleItem(ID(DefLevelDpi), kUnitStandardDpi, 1.0, 10000.0);
  boolItem(ID(EnableAutocreation), true);
  choiceItem(ID(NumberingSystem), 0, intRange(0, 1));
  boolItem(ID(EnableAutoStretch), true);
  boolItem(ID(EnableImplicitHold), false);
  boolItem(ID(EnableCreationInHoldCells), true);
  boolItem(ID(EnableAutoRenumber), true);
  choiceItem(ID(vectorSnappingTarget), 2, intRange(0, 2));
  boolItem(ID(saveUnpaintedInCleanup), true);
  boolItem(ID(minimizeSaveboxAfterEditing), true);
  boolItem(ID(useNumpadForSwitchingStyles), true);
  boolItem(ID(downArrowInLevelStripCreatesNewFrame), false);
  boolItem(ID(keepFillOnVectorSimplify), true);
  boolItem(ID(useHigherDpiOnVectorSimplify), false);
  boolItem(ID(FillOnlysavebox), false);
  boolItem(ID(multiLayerStylePickerEnabled), false);
  textChoiceItem(ID(cursorBrushType), "Small",
                 {"Small", "Large", "Crosshair", "Triangle Top Left", "Triangle Top Right",
                  "Triangle Bottom Left", "Triangle Bottom Right", "Triangle Up",
                  "Triangle Down", "Triangle Left", "Triangle Right"});
  textChoiceItem(ID(cursorBrushStyle), "Default", {"Default", "Left-Handed", "Simple"});
  boolItem(ID(cursorOutlineEnabled), true);
  choiceItem(ID(levelBasedToolsDisplay), 0, intRange(0, 2));
  boolItem(ID(useCtrlAltToResizeBrush), true);
  intItem(ID(temptoolswitchtimer), 500, 1, 10000);
  boolItem(ID(magnetNonLinearSliderEnabled), false);
  boolItem(ID(toolScale), false);
  textChoiceItem(ID(xsheetLayoutPreference), "Compact", layouts);
  intItem(ID(xsheetStep), 10, 1, 500);
  boolItem(ID(xsheetAutopanEnabled), true);
  choiceItem(ID(DragCellsBehaviour), 0, intRange(0, 1));
  choiceItem(ID(pasteCellsBehavior), 0, intRange(0, 1));
  boolItem(ID(ignoreAlphaonColumn1Enabled), false);
  boolItem(ID(showKeyframesOnXsheetCellArea), true);
  boolItem(ID(showXsheetCameraColumn), true);
  boolItem(ID(useArrowKeyToShiftCellSelection), true);
  boolItem(ID(inputCellsWithoutDoubleClickingEnabled), false);
  boolItem(ID(shortcutCommandsWhileRenamingCellEnabled), false);
  boolItem(ID(showQuickToolbar), false);
  boolItem(ID(showXsheetBreadcrumbs), true);
  boolItem(ID(expandFunctionHeader), false);
  boolItem(ID(showColumnNumbers), false);
  boolItem(ID(unifyColumnVisibilityToggles), false);
  boolItem(ID(parentColorsInXsheetColumn), false);
  boolItem(ID(highlightLineEverySecond), false);
  boolItem(ID(syncLevelRenumberWithXsheet), true);
  boolItem(ID(currentTimelineEnabled), true);
  colorItem(ID(currentColumnColor), QColor(255, 160, 40));
  colorItem(ID(currentCellColor), QColor(255, 200, 0));
  choiceItem(ID(levelNameDisplayType), ShowLevelName_Default, intRange(0, 2));
  boolItem(ID(showFrameNumberWithLetters), false);
  boolItem(ID(showDragBars), true);
  textChoiceItem(ID(timelineLayoutPreference), "NoDragCompact",
                 {"NoDragCompact", "Roomy", "NoDragMinimum"});
  boolItem(ID(showImagesInCellTooltip), true);
  // The keyframe types from Constant (1) to File (8).
  choiceItem(ID(keyframeType), 2, intRange(1, 8));
  intItem(ID(animationStep), 1, 1, 500);
  boolItem(ID(modifyExpressionOnMovingReferences), false);
  intItem(ID(blanksCount), 0, 0, 1000);
  colorItem(ID(blankColor), Qt::white);
  boolItem(ID(rewindAfterPlayback), true);
  boolItem(ID(previewAlwaysOpenNewFlip), false);
  boolItem(ID(fitToFlipbook), false);
  boolItem(ID(generatedMovieViewEnabled), true);
  intItem(ID(shortPlayFrameCount), 8, 1, 100);
  intItem(ID(inbetweenFlipDrawingCount), 3, 2, 10);
  intItem(ID(inbetweenFlipSpeed), 100, 10, 1000);
  boolItem(ID(onionSkinEnabled), true);
  intItem(ID(onionPaperThickness), 50, 0, 100);
  colorItem(ID(backOnionColor), QColor(255, 69, 0));
  colorItem(ID(frontOnionColor), QColor(0, 200, 100));
  boolItem(ID(onionInksOnly), false);
  boolItem(ID(onionSkinDuringPlayback), false);
  boolItem(ID(useOnionColorsForShiftAndTraceGhosts), true);
  choiceItem(ID(animatedGuidedDrawing), 0, intRange(0, 1));
  colorItem(ID(viewerBGColor), QColor(235, 235, 235));
  colorItem(ID(previewBGColor), QColor(64, 64, 64));
  boolItem(ID(useThemeViewerColors), true);
  colorItem(ID(levelEditorBoxColor), QColor(128, 128, 128));
  colorItem(ID(chessboardColor1), QColor(180, 180, 180));
  colorItem(ID(chessboardColor2), QColor(230, 230, 230));
  colorItem(ID(transpCheckInkOnWhite), Qt::black);
  colorItem(ID(transpCheckInkOnBlack), Qt::white);
  colorItem(ID(transpCheckPaint), QColor(127, 127, 127));
  boolItem(ID(SVNEnabled), false);
  boolItem(ID(automaticSVNFolderRefreshEnabled), true);
  boolItem(ID(latestVersionCheckEnabled), true);
  choiceItem(ID(gestureUndoMethod), TwoFingerTap, intRange(0, 1));
  choiceItem(ID(gestureRedoMethod), ThreeFingerTap, intRange(0, 1));
  boolItem(ID(winInkEnabled), false);
  boolItem(ID(useQtNativeWinInk), false);
  // The preset's id names its file, so it stays a plain name.
  stringItem(ID(shortcutPreset), QString(), PlainNameOrEmpty);
  // 0 off, 1 closest, 2 farthest, 3 all onion-skin drawings.
  choiceItem(ID(guidedDrawingType), 0, intRange(0, 3));
  boolItem(ID(guidedAutoInbetween), false);
  // 1 linear, 2 ease in, 3 ease out, 4 ease in and out.
  choiceItem(ID(guidedInterpolationType), 1, intRange(1, 4));
  // Shared memory limits for the render farm; -1 keeps the system's own.
  intItem(ID(shmmax), -1, -1, kIntMax);
  intItem(ID(shmseg), -1, -1, kIntMax);
  intItem(ID(shmall), -1, -1, kIntMax);
  intItem(ID(shmmni), -1, -1, kIntMax);
  boolItem(ID(doNotShowPopupSaveScene), false);

  for (int id = 0; id < PreferencesItemCount; ++id)
    Q_ASSERT_X(m_items[id].type != QMetaType::UnknownType, "Preferences",
               "every item needs a definition");
}

#undef ID

void Preferences::resetToDefaults() {
  for (int id = 0; id < PreferencesItemCount; ++id) m_items[id].value = m_defaults[id];
  m_levelFormats = formatsFromList(m_defaults[levelFormats].toList());
}

QVariant Preferences::normalized(PreferencesItemId id, const QVariant &value) const {
  const PreferencesItem &item = m_items[id];
  const int t                 = value.userType();
  QVariant result;
  switch (item.type) {
  case QMetaType::Bool: {
    bool b;
    if (!toBool(value, b)) return QVariant();
    result = b;
    break;
  }
  case QMetaType::Int: {
    qint64 n;
    if (!toInteger(value, n)) return QVariant();
    // A choice is taken as it is or refused; other numbers are clamped.
    if (!m_choices[id].isEmpty()) {
      if (n < item.min.toLongLong() || n > item.max.toLongLong()) return QVariant();
      result = int(n);
    } else
      result = int(qBound(item.min.toLongLong(), n, item.max.toLongLong()));
    break;
  }
  case QMetaType::Double: {
    double d;
    if (!toReal(value, d)) return QVariant();
    result = qBound(item.min.toDouble(), d, item.max.toDouble());
    break;
  }
  case QMetaType::QString: {
    if (!isTextType(t)) return QVariant();
    const QString s = textOf(value);
    if (m_nameRules[id] == PlainName && !isPlainName(s)) return QVariant();
    if (m_nameRules[id] == PlainNameOrEmpty && !s.isEmpty() && !isPlainName(s)) return QVariant();
    result = s;
    break;
  }
  case QMetaType::QSize: {
    if (t != QMetaType::QSize || !value.toSize().isValid()) return QVariant();
    const QSize s = value.toSize(), min = item.min.toSize(), max = item.max.toSize();
    result = QSize(qBound(min.width(), s.width(), max.width()),
                   qBound(min.height(), s.height(), max.height()));
    break;
  }
  case QMetaType::QColor: {
    QColor c;
    if (t == QMetaType::QColor)
      c = value.value<QColor>();
    else if (isTextType(t) && QColor::isValidColor(textOf(value)))
      c = QColor(textOf(value));
    if (!c.isValid()) return QVariant();
    result = c;
    break;
  }
  case QMetaType::QVariantMap: {
    if (t != QMetaType::QVariantMap) return QVariant();
    QVariantMap map = value.toMap();
    for (auto it = map.begin(); it != map.end(); ++it) {
      if (!isTextType(it.value().userType())) return QVariant();
      it.value() = textOf(it.value());
    }
    result = map;
    break;
  }
  case QMetaType::QVariantList: {
    if (t != QMetaType::QVariantList) return QVariant();
    const QVariantList list = value.toList();
    for (const QVariant &v : list)
      if (v.userType() != QMetaType::QVariantMap) return QVariant();
    std::vector<LevelFormat> formats = formatsFromList(list);
    sortFormats(formats);
    result = formatsToList(formats);
    break;
  }
  default:
    return QVariant();
  }
  if (!m_choices[id].isEmpty() && !m_choices[id].contains(result)) return QVariant();
  return result;
}

PreferencesItem Preferences::getItem(PreferencesItemId id) const {
  return id >= 0 && id < PreferencesItemCount ? m_items[id] : PreferencesItem();
}

namespace {

// The value where it is kept: painting reads preferences per cell, and a
// copy of the whole item costs several allocations.
const QVariant &storedValue(const std::vector<PreferencesItem> &items, PreferencesItemId id) {
  static const QVariant none;
  return id >= 0 && id < PreferencesItemCount ? items[size_t(id)].value : none;
}

}  // namespace

bool Preferences::getBoolValue(PreferencesItemId id) const {
  return storedValue(m_items, id).toBool();
}

int Preferences::getIntValue(PreferencesItemId id) const {
  return storedValue(m_items, id).toInt();
}

double Preferences::getDoubleValue(PreferencesItemId id) const {
  return storedValue(m_items, id).toDouble();
}

QString Preferences::getStringValue(PreferencesItemId id) const {
  return storedValue(m_items, id).toString();
}

QSize Preferences::getSizeValue(PreferencesItemId id) const {
  return storedValue(m_items, id).toSize();
}

QColor Preferences::getColorValue(PreferencesItemId id) const {
  return storedValue(m_items, id).value<QColor>();
}

bool Preferences::setValue(PreferencesItemId id, const QVariant &value, bool saveToFile) {
  if (id < 0 || id >= PreferencesItemCount) {
    qWarning() << "Preferences: unknown item" << int(id);
    return false;
  }
  const QVariant v = normalized(id, value);
  if (!v.isValid()) {
    qWarning() << "Preferences: refused value for" << m_items[id].idString << value;
    return false;
  }
  PreferencesItem &item = m_items[id];
  const bool changed    = !sameValue(item.value, v);
  if (changed) {
    item.value = v;
    if (id == levelFormats) m_levelFormats = formatsFromList(v.toList());
    m_unsaved = true;
  }
  if (saveToFile && m_unsaved) save();
  if (changed && item.onEditedFunc) (this->*item.onEditedFunc)();
  if (changed && (id == ffmpegPath || id == ffmpegTimeout || id == ffmpegMultiThread))
    handFfmpegSettingsDown(*this);
  return true;
}

void Preferences::load() {
  const bool wasAutosaving = getBoolValue(autosaveEnabled);
  const int oldPeriod      = getIntValue(autosavePeriod);

  resetToDefaults();
  const QString profile = TEnv::getProfileDir();
  m_filePath            = profile.isEmpty() ? QString() : QDir(profile).filePath(kFileName);
  if (!m_filePath.isEmpty()) readFile(m_filePath);
  m_unsaved = false;

  setUnits();
  handFfmpegSettingsDown(*this);
  if (wasAutosaving != getBoolValue(autosaveEnabled)) enableAutosave();
  if (oldPeriod != getIntValue(autosavePeriod)) setAutosavePeriod();
  setImageCacheBudget();
}

void Preferences::readFile(const QString &path) {
  const QFileInfo info(path);
  if (!info.exists()) return;
  if (!info.isFile() || info.size() > kMaxFileSize) {
    qWarning() << "Preferences: not a preferences file, defaults used:" << path;
    return;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    qWarning() << "Preferences: cannot read" << path << file.errorString();
    return;
  }
  const IniSections sections = parseIni(QString::fromUtf8(file.read(kMaxFileSize)));

  const QMap<QString, QString> general = sections.value(kGeneral);
  for (int i = 0; i < PreferencesItemCount; ++i) {
    const PreferencesItemId id = PreferencesItemId(i);
    PreferencesItem &item      = m_items[id];
    QVariant stored;
    if (item.type == QMetaType::QVariantMap) {
      const QMap<QString, QString> entries = sections.value(item.idString);
      QVariantMap map;
      for (auto it = entries.begin(); it != entries.end(); ++it) map[it.key()] = it.value();
      stored = map;
    } else if (item.type == QMetaType::QVariantList) {
      // Rule sections in the order of their numbers.
      QMap<int, QVariantMap> rules;
      for (auto it = sections.begin(); it != sections.end(); ++it) {
        if (!it.key().startsWith(kFormatSection)) continue;
        bool ok       = false;
        const int num = it.key().mid(int(strlen(kFormatSection))).toInt(&ok);
        if (!ok) continue;
        QVariantMap map;
        for (auto f = it.value().begin(); f != it.value().end(); ++f) map[f.key()] = f.value();
        rules[num] = map;
      }
      QVariantList list;
      for (const QVariantMap &r : rules) list << r;
      stored = list;
    } else {
      if (!general.contains(item.idString)) continue;
      const QString text = general.value(item.idString);
      if (item.type == QMetaType::QSize) {
        const QStringList parts = text.split(',');
        bool okW = false, okH = false;
        if (parts.size() == 2)
          stored = QSize(parts[0].trimmed().toInt(&okW), parts[1].trimmed().toInt(&okH));
        if (!okW || !okH) stored = QVariant();
      } else
        stored = text;
    }
    const QVariant v = normalized(id, stored);
    if (v.isValid())
      item.value = v;
    else
      qWarning() << "Preferences: damaged value of" << item.idString << "in" << path;
  }
  m_levelFormats = formatsFromList(m_items[levelFormats].value.toList());
}

QByteArray Preferences::toIniText() const {
  QString text = QString("[%1]\n").arg(kGeneral);
  // Only what differs from the defaults, so that better defaults of a later
  // version reach the settings the user never touched.
  for (int id = 0; id < PreferencesItemCount; ++id) {
    const PreferencesItem &item = m_items[id];
    if (item.type == QMetaType::QVariantMap || item.type == QMetaType::QVariantList) continue;
    if (sameValue(item.value, m_defaults[id])) continue;
    text += encodedKey(item.idString) + '=' + valueText(item.value) + '\n';
  }
  const QVariantMap luts = m_items[colorCalibrationLutPaths].value.toMap();
  if (!luts.isEmpty()) {
    text += QString("\n[%1]\n").arg(m_items[colorCalibrationLutPaths].idString);
    for (auto it = luts.begin(); it != luts.end(); ++it)
      text += encodedKey(it.key()) + '=' + valueText(it.value()) + '\n';
  }
  for (size_t i = 0; i < m_levelFormats.size(); ++i) {
    text += QString("\n[%1%2]\n").arg(kFormatSection).arg(i);
    const QVariantMap map = formatToMap(m_levelFormats[i]);
    for (auto it = map.begin(); it != map.end(); ++it)
      text += encodedKey(it.key()) + '=' + valueText(it.value()) + '\n';
  }
  return text.toUtf8();
}

bool Preferences::save() {
  if (m_filePath.isEmpty()) return false;
  QDir().mkpath(QFileInfo(m_filePath).absolutePath());
  try {
    ReplacingFile::writeFile(TFilePath(m_filePath), toIniText());
  } catch (const TException &e) {
    qWarning() << "Preferences: cannot write" << QString::fromStdWString(e.getMessage());
    return false;
  }
  m_unsaved = false;
  return true;
}

int Preferences::levelFormatsCount() const { return int(m_levelFormats.size()); }

Preferences::LevelFormat Preferences::levelFormat(int index) const {
  if (index < 0 || index >= levelFormatsCount()) return LevelFormat();
  return m_levelFormats[index];
}

void Preferences::storeLevelFormats(const std::vector<LevelFormat> &formats) {
  setValue(levelFormats, formatsToList(formats), true);
}

int Preferences::addLevelFormat(const LevelFormat &format) {
  const LevelFormat f = formatFromMap(formatToMap(format));
  std::vector<LevelFormat> formats = m_levelFormats;
  auto pos = std::find_if(formats.begin(), formats.end(),
                          [&](const LevelFormat &o) { return o.m_priority < f.m_priority; });
  const int index = int(pos - formats.begin());
  formats.insert(pos, f);
  storeLevelFormats(formats);
  return index;
}

void Preferences::removeLevelFormat(int index) {
  if (index < 0 || index >= levelFormatsCount()) return;
  std::vector<LevelFormat> formats = m_levelFormats;
  formats.erase(formats.begin() + index);
  storeLevelFormats(formats);
}

int Preferences::matchLevelFormat(const TFilePath &path) const {
  const QString text = path.getQString();
  for (int i = 0; i < levelFormatsCount(); ++i) {
    const QRegExp &re = m_levelFormats[i].m_pathFormat;
    if (re.isValid() && re.exactMatch(text)) return i;
  }
  return -1;
}

void Preferences::storeOldUnits() {
  const QString linear = getStringValue(linearUnits), camera = getStringValue(cameraUnits);
  if (linear != kPixel) setValue(oldUnits, linear, false);
  if (camera != kPixel) setValue(oldCameraUnits, camera, false);
  if (m_unsaved) save();
}

void Preferences::setPixelsOnly() {
  const QString linear = getStringValue(linearUnits), camera = getStringValue(cameraUnits);
  const bool pixels    = linear == kPixel || camera == kPixel;
  if (!pixels) {
    setValue(oldUnits, linear, false);
    setValue(oldCameraUnits, camera, false);
  }
  setValue(pixelsOnly, pixels, true);
}

QString Preferences::getCurrentLanguage() const {
  const QString language = getStringValue(CurrentLanguageName);
  return isPlainName(language) ? language : QString("English");
}

QStringList Preferences::getLanguageList() const {
  const QString config = configFolder();
  QStringList languages("English");
  if (config.isEmpty()) return languages;
  for (const QString &name : subFolders(QDir(config).filePath("loc")))
    if (name != "English") languages << name;
  return languages;
}

QString Preferences::getCurrentStyleSheet() const {
  QString text;
  const QString name = getStringValue(CurrentStyleSheetName), config = configFolder();
  if (!config.isEmpty() && isPlainName(name)) {
    QFile file(QDir(config).filePath(QString("qss/%1/%1.qss").arg(name)));
    if (file.open(QIODevice::ReadOnly)) text = QString::fromUtf8(file.readAll());
  }
  const QString additional = getStringValue(additionalStyleSheet);
  if (!additional.isEmpty()) {
    if (!text.isEmpty() && !text.endsWith('\n')) text += '\n';
    text += additional;
  }
  return text;
}

QStringList Preferences::getStyleSheetList() const {
  const QString config = configFolder();
  QStringList sheets;
  if (config.isEmpty()) return sheets;
  const QDir qss(QDir(config).filePath("qss"));
  for (const QString &name : subFolders(qss.path()))
    if (QFileInfo(qss.filePath(QString("%1/%1.qss").arg(name))).isFile()) sheets << name;
  return sheets;
}

QMap<int, QString> Preferences::getRoomMap() const {
  QMap<int, QString> rooms;
  const QString profiles = TEnv::getSystemVarPathValue("PROFILES").getQString();
  if (profiles.isEmpty()) return rooms;
  const QStringList names = subFolders(QDir(profiles).filePath("layouts/rooms"));
  for (int i = 0; i < names.size(); ++i) rooms[i] = names[i];
  return rooms;
}

QString Preferences::getColorCalibrationLutPath(const QString &monitorName) const {
  return getItem(colorCalibrationLutPaths).value.toMap().value(monitorName).toString();
}

void Preferences::setColorCalibrationLutPath(const QString &monitorName, const QString &path) {
  QVariantMap luts = getItem(colorCalibrationLutPaths).value.toMap();
  if (path.isEmpty())
    luts.remove(monitorName);
  else
    luts[monitorName] = path;
  setValue(colorCalibrationLutPaths, luts, true);
}

void Preferences::enableAutosave() {
  if (getBoolValue(autosaveEnabled))
    emit startAutoSave();
  else
    emit stopAutoSave();
}

void Preferences::setImageCacheBudget() {
  TImageCache::instance()->setBudget(qint64(getIntValue(imageCacheSize)) << 20);
}

void Preferences::setAutosavePeriod() {
  emit autoSavePeriodChanged();
  // A running timer takes the new period only when it is started again.
  if (getBoolValue(autosaveEnabled)) emit startAutoSave();
}

void Preferences::setUnits() {
  const std::wstring linear = getStringValue(linearUnits).toStdWString();
  const std::wstring camera = getStringValue(cameraUnits).toStdWString();
  TMeasureManager *measures = TMeasureManager::instance();
  for (const char *name :
       {"length", "length.x", "length.y", "level.lx", "level.ly", "canvas.lx", "canvas.ly"})
    if (TMeasure *m = measures->get(name)) m->setCurrentUnit(linear);
  for (const char *name : {"camera.lx", "camera.ly"})
    if (TMeasure *m = measures->get(name)) m->setCurrentUnit(camera);
}
