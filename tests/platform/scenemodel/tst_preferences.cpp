#include "preferences.h"
#include "tenv.h"
#include "tfilepath.h"
#include "tunit.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

static_assert(defaultViewerEnabled == 0 && autosavePeriod == 3 && levelFormats == 56 &&
                  keyframeType == 125 && doNotShowPopupSaveScene == 169 &&
                  imageCacheSize == 170 && PreferencesItemCount == 171,
              "item numbers");

namespace {

// Every item: number, name and type (b bool, i int, d double, s text,
// z size, c colour, m map, l list).
const char *const kInventory =
    "0 defaultViewerEnabled b; 1 rasterOptimizedMemory b; 2 autosaveEnabled b; "
    "3 autosavePeriod i; 4 autosaveSceneEnabled b; 5 autosaveOtherFilesEnabled b; "
    "6 startupPopupEnabled b; 7 undoMemorySize i; 8 taskchunksize i; "
    "9 replaceAfterSaveLevelAs b; 10 backupEnabled b; 11 backupKeepCount i; "
    "12 sceneNumberingEnabled b; 13 watchFileSystemEnabled b; 14 projectRoot i; "
    "15 customProjectRoot s; 16 pathAliasPriority i; 17 showAdvancedOptions b; "
    "18 tipsPopupEnabled b; 19 CurrentStyleSheetName s; 20 additionalStyleSheet s; "
    "21 iconTheme b; 22 pixelsOnly b; 23 oldUnits s; 24 oldCameraUnits s; 25 linearUnits s; "
    "26 cameraUnits s; 27 CurrentRoomChoice s; 28 functionEditorToggle i; "
    "29 moveCurrentFrameByClickCellArea b; 30 actualPixelViewOnSceneEditingMode b; "
    "31 showRasterImagesDarkenBlendedInViewer b; 32 iconSize z; 33 viewShrink i; "
    "34 viewStep i; 35 viewerZoomCenter i; 36 CurrentLanguageName s; 37 interfaceFont s; "
    "38 interfaceFontStyle s; 39 colorCalibrationEnabled b; 40 colorCalibrationLutPaths m; "
    "41 showIconsInMenu b; 42 displayIn30bit b; 43 viewerIndicatorEnabled b; "
    "44 highDpiScalingEnabled b; 45 iconSizePB z; 46 show0ThickLines b; 47 regionAntialias b; "
    "48 rasterizeAntialias b; 49 importPolicy i; 50 autoExposeEnabled b; "
    "51 subsceneFolderEnabled b; 52 removeSceneNumberFromLoadedLevelName b; "
    "53 IgnoreImageDpi b; 54 rasterLevelCachingBehavior i; 55 columnIconLoadingPolicy i; "
    "56 levelFormats l; 57 autoRemoveUnusedLevels b; 58 rasterBackgroundColor c; "
    "59 resetUndoOnSavingLevel b; 60 defaultProjectPath s; 61 recordFileHistory b; "
    "62 recordAsUsername s; 63 ffmpegPath s; 64 ffmpegTimeout i; 65 fastRenderPath s; "
    "66 ffmpegMultiThread b; 67 rhubarbPath s; 68 rhubarbTimeout i; 69 DefRasterFormat s; "
    "70 DefLevelType i; 71 newLevelSizeToCameraSizeEnabled b; 72 DefLevelWidth d; "
    "73 DefLevelHeight d; 74 DefLevelDpi d; 75 EnableAutocreation b; 76 NumberingSystem i; "
    "77 EnableAutoStretch b; 78 EnableImplicitHold b; 79 EnableCreationInHoldCells b; "
    "80 EnableAutoRenumber b; 81 vectorSnappingTarget i; 82 saveUnpaintedInCleanup b; "
    "83 minimizeSaveboxAfterEditing b; 84 useNumpadForSwitchingStyles b; "
    "85 downArrowInLevelStripCreatesNewFrame b; 86 keepFillOnVectorSimplify b; "
    "87 useHigherDpiOnVectorSimplify b; 88 FillOnlysavebox b; "
    "89 multiLayerStylePickerEnabled b; 90 cursorBrushType s; 91 cursorBrushStyle s; "
    "92 cursorOutlineEnabled b; 93 levelBasedToolsDisplay i; 94 useCtrlAltToResizeBrush b; "
    "95 temptoolswitchtimer i; 96 magnetNonLinearSliderEnabled b; 97 toolScale b; "
    "98 xsheetLayoutPreference s; 99 xsheetStep i; 100 xsheetAutopanEnabled b; "
    "101 DragCellsBehaviour i; 102 pasteCellsBehavior i; 103 ignoreAlphaonColumn1Enabled b; "
    "104 showKeyframesOnXsheetCellArea b; 105 showXsheetCameraColumn b; "
    "106 useArrowKeyToShiftCellSelection b; 107 inputCellsWithoutDoubleClickingEnabled b; "
    "108 shortcutCommandsWhileRenamingCellEnabled b; 109 showQuickToolbar b; "
    "110 showXsheetBreadcrumbs b; 111 expandFunctionHeader b; 112 showColumnNumbers b; "
    "113 unifyColumnVisibilityToggles b; 114 parentColorsInXsheetColumn b; "
    "115 highlightLineEverySecond b; 116 syncLevelRenumberWithXsheet b; "
    "117 currentTimelineEnabled b; 118 currentColumnColor c; 119 currentCellColor c; "
    "120 levelNameDisplayType i; 121 showFrameNumberWithLetters b; 122 showDragBars b; "
    "123 timelineLayoutPreference s; 124 showImagesInCellTooltip b; 125 keyframeType i; "
    "126 animationStep i; 127 modifyExpressionOnMovingReferences b; 128 blanksCount i; "
    "129 blankColor c; 130 rewindAfterPlayback b; 131 previewAlwaysOpenNewFlip b; "
    "132 fitToFlipbook b; 133 generatedMovieViewEnabled b; 134 shortPlayFrameCount i; "
    "135 inbetweenFlipDrawingCount i; 136 inbetweenFlipSpeed i; 137 onionSkinEnabled b; "
    "138 onionPaperThickness i; 139 backOnionColor c; 140 frontOnionColor c; "
    "141 onionInksOnly b; 142 onionSkinDuringPlayback b; "
    "143 useOnionColorsForShiftAndTraceGhosts b; 144 animatedGuidedDrawing i; "
    "145 viewerBGColor c; 146 previewBGColor c; 147 useThemeViewerColors b; "
    "148 levelEditorBoxColor c; 149 chessboardColor1 c; 150 chessboardColor2 c; "
    "151 transpCheckInkOnWhite c; 152 transpCheckInkOnBlack c; 153 transpCheckPaint c; "
    "154 SVNEnabled b; 155 automaticSVNFolderRefreshEnabled b; "
    "156 latestVersionCheckEnabled b; 157 gestureUndoMethod i; 158 gestureRedoMethod i; "
    "159 winInkEnabled b; 160 useQtNativeWinInk b; 161 shortcutPreset s; "
    "162 guidedDrawingType i; 163 guidedAutoInbetween b; 164 guidedInterpolationType i; "
    "165 shmmax i; 166 shmseg i; 167 shmall i; 168 shmmni i; 169 doNotShowPopupSaveScene b; "
    "170 imageCacheSize i; ";

int metaTypeOf(char code) {
  switch (code) {
  case 'b': return QMetaType::Bool;
  case 'i': return QMetaType::Int;
  case 'd': return QMetaType::Double;
  case 's': return QMetaType::QString;
  case 'z': return QMetaType::QSize;
  case 'c': return QMetaType::QColor;
  case 'm': return QMetaType::QVariantMap;
  case 'l': return QMetaType::QVariantList;
  }
  return QMetaType::UnknownType;
}

// Points the profile at a folder of its own for as long as it lives.
struct Profile {
  QTemporaryDir dir;
  Profile() { TEnv::setProfileDir(dir.path()); }
  ~Profile() { TEnv::setProfileDir(QString()); }
  QString file() const { return QDir(dir.path()).filePath("preferences.ini"); }
  void write(const QByteArray &content) const {
    QFile f(file());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
};

bool writeText(const QString &path, const QByteArray &text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

Preferences::LevelFormat rule(const QString &name, int priority,
                              const QString &pattern = ".*") {
  Preferences::LevelFormat f(name);
  f.m_priority   = priority;
  f.m_pathFormat = QRegExp(pattern, Qt::CaseInsensitive);
  return f;
}

QStringList formatNames(const Preferences &p) {
  QStringList names;
  for (int i = 0; i < p.levelFormatsCount(); ++i) names << p.levelFormat(i).m_name;
  return names;
}

QString unitOf(const char *measure) {
  return QString::fromStdWString(
      TMeasureManager::instance()->get(measure)->getCurrentUnit()->getDefaultExtension());
}

}  // namespace

class TestPreferences : public QObject {
  Q_OBJECT

  QTemporaryDir m_stuff;
  QVariant m_defaults[PreferencesItemCount];

  void checkOthersAreDefault(const Preferences &p, const QSet<int> &except) {
    for (int i = 0; i < PreferencesItemCount; ++i) {
      if (except.contains(i)) continue;
      const PreferencesItem item = p.getItem(PreferencesItemId(i));
      QVERIFY2(item.value == m_defaults[i], qPrintable(item.idString));
    }
  }

private slots:
  void initTestCase() {
    QVERIFY(m_stuff.isValid());
    const QString stuff = m_stuff.path();
    QVERIFY(TEnv::setArgPathValue("ROOT", stuff.toStdString()));
    QVERIFY(TEnv::setArgPathValue("CONFIG", (stuff + "/config").toStdString()));
    QVERIFY(TEnv::setArgPathValue("PROFILES", (stuff + "/profiles").toStdString()));
    QVERIFY(writeText(stuff + "/config/qss/Dark/Dark.qss", "QWidget { background: black; }"));
    QVERIFY(writeText(stuff + "/config/qss/Light/Light.qss", "QWidget { background: white; }\n"));
    QVERIFY(QDir().mkpath(stuff + "/config/qss/Unfinished"));
    QVERIFY(QDir().mkpath(stuff + "/config/loc/Italiano"));
    QVERIFY(QDir().mkpath(stuff + "/config/loc/Deutsch"));
    for (const char *room : {"Room B", "Animation", "cleanup"})
      QVERIFY(QDir().mkpath(stuff + "/profiles/layouts/rooms/" + room));

    Profile profile;
    Preferences fresh;
    for (int i = 0; i < PreferencesItemCount; ++i)
      m_defaults[i] = fresh.getItem(PreferencesItemId(i)).value;
  }

  void everyItemHasItsNameAndType_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    const QStringList entries =
        QString(kInventory).split(';', Qt::SkipEmptyParts);
    int count = 0;
    for (const QString &entry : entries) {
      const QStringList parts = entry.simplified().split(' ');
      if (parts.size() != 3) continue;
      QTest::newRow(qPrintable(parts[1]))
          << parts[0].toInt() << parts[1] << metaTypeOf(parts[2].at(0).toLatin1());
      ++count;
    }
    QCOMPARE(count, int(PreferencesItemCount));
  }

  void everyItemHasItsNameAndType() {
    QFETCH(int, id);
    QFETCH(QString, name);
    QFETCH(int, type);
    Profile profile;
    Preferences p;
    const PreferencesItem item = p.getItem(PreferencesItemId(id));
    QCOMPARE(item.idString, name);
    QCOMPARE(int(item.type), type);
    QCOMPARE(item.value.userType(), type);
    // The default is a value the item accepts as it is.
    QVERIFY(p.setValue(PreferencesItemId(id), item.value, false));
    QCOMPARE(p.getItem(PreferencesItemId(id)).value, item.value);
    if (type == QMetaType::Int || type == QMetaType::Double) {
      QVERIFY(item.min.isValid() && item.max.isValid());
      QVERIFY(item.min.toDouble() <= item.value.toDouble());
      QVERIFY(item.value.toDouble() <= item.max.toDouble());
    }
  }

  void defaultsFitTogether() {
    Profile profile;
    Preferences p;
    QCOMPARE(p.getIntValue(autosavePeriod), 10);
    QCOMPARE(p.getCurrentLanguage(), QString("English"));
    QCOMPARE(p.getStringValue(CurrentLanguageName), QString("English"));
    // Without advanced options the program works in pixels at the standard dpi.
    QVERIFY(!p.getBoolValue(showAdvancedOptions));
    QVERIFY(p.getBoolValue(pixelsOnly));
    QCOMPARE(p.getStringValue(linearUnits), QString("pixel"));
    QCOMPARE(p.getStringValue(cameraUnits), QString("pixel"));
    QCOMPARE(p.getDefLevelDpi(), kUnitStandardDpi);
    QVERIFY(p.getStringValue(oldUnits) != "pixel");
    QVERIFY(p.getStringValue(oldCameraUnits) != "pixel");
    QCOMPARE(p.levelFormatsCount(), 0);
    QCOMPARE(p.getColorCalibrationLutPath("any"), QString());
  }

  void convenienceGetters() {
    Profile profile;
    Preferences p;
    QVERIFY(p.setValue(EnableImplicitHold, true));
    QVERIFY(p.isImplicitHoldEnabled());
    QVERIFY(p.setValue(DefLevelDpi, 300.0));
    QCOMPARE(p.getDefLevelDpi(), 300.0);
    QVERIFY(p.setValue(showXsheetCameraColumn, true));
    QVERIFY(p.setValue(showKeyframesOnXsheetCellArea, false));
    QVERIFY(!p.isXsheetCameraColumnVisible());
    QVERIFY(p.setValue(showKeyframesOnXsheetCellArea, true));
    QVERIFY(p.isXsheetCameraColumnVisible());
  }

  void unknownIdsAreRefused_data() {
    QTest::addColumn<int>("id");
    QTest::newRow("count") << int(PreferencesItemCount);
    QTest::newRow("negative") << -1;
    QTest::newRow("large") << 100000;
  }

  void unknownIdsAreRefused() {
    QFETCH(int, id);
    Profile profile;
    Preferences p;
    const PreferencesItemId unknown = PreferencesItemId(id);
    QCOMPARE(int(p.getItem(unknown).type), int(QMetaType::UnknownType));
    QVERIFY(p.getItem(unknown).idString.isEmpty());
    QVERIFY(!p.getBoolValue(unknown));
    QCOMPARE(p.getIntValue(unknown), 0);
    QVERIFY(p.getStringValue(unknown).isEmpty());
    QVERIFY(!p.getColorValue(unknown).isValid());
    QVERIFY(!p.setValue(unknown, 1));
    QVERIFY(!QFile::exists(profile.file()));
  }

  void valuesSurviveARestart_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("bool") << int(autosaveSceneEnabled) << QVariant(false);
    QTest::newRow("int") << int(xsheetStep) << QVariant(25);
    QTest::newRow("int with a wide range") << int(shmmax) << QVariant(4096);
    QTest::newRow("double") << int(DefLevelWidth) << QVariant(12.345678901234567);
    QTest::newRow("int choice") << int(DefLevelType) << QVariant(18);
    QTest::newRow("text choice") << int(timelineLayoutPreference) << QVariant("NoDragMinimum");
    QTest::newRow("plain name") << int(CurrentStyleSheetName) << QVariant("Dark");
    QTest::newRow("text with line breaks and escapes")
        << int(additionalStyleSheet)
        << QVariant(QString::fromUtf8("QWidget { color: red; }\n/* a=b [x] \\n \\ é\t*/\r\n "));
    QTest::newRow("text with control characters")
        << int(recordAsUsername) << QVariant(QString("a") + QChar(1) + QChar(0) + "b");
    QTest::newRow("size") << int(iconSize) << QVariant(QSize(120, 90));
    QTest::newRow("colour with alpha") << int(viewerBGColor) << QVariant(QColor(10, 20, 30, 40));
    QVariantMap luts;
    luts["Monitor = A [1]"] = "/luts/a.3dl";
    luts[QString::fromUtf8("Écran%2")] = "/luts/b b.3dl";
    QTest::newRow("map") << int(colorCalibrationLutPaths) << QVariant(luts);
  }

  void valuesSurviveARestart() {
    QFETCH(int, id);
    QFETCH(QVariant, value);
    Profile profile;
    {
      Preferences p;
      QVERIFY(p.setValue(PreferencesItemId(id), value));
      QCOMPARE(p.getItem(PreferencesItemId(id)).value, value);
    }
    QVERIFY(QFile::exists(profile.file()));
    Preferences restarted;
    QCOMPARE(restarted.getItem(PreferencesItemId(id)).value, value);
    checkOthersAreDefault(restarted, {id});
  }

  void unsavedValuesStayInMemory() {
    Profile profile;
    Preferences p;
    const QColor dragged(1, 2, 3);
    QVERIFY(p.setValue(viewerBGColor, dragged, false));
    QCOMPARE(p.getColorValue(viewerBGColor), dragged);
    QVERIFY(!QFile::exists(profile.file()));
    {
      Preferences other;
      QCOMPARE(other.getItem(viewerBGColor).value, m_defaults[viewerBGColor]);
    }
    // The next saving edit writes the earlier one too.
    QVERIFY(p.setValue(xsheetStep, 3, true));
    Preferences restarted;
    QCOMPARE(restarted.getColorValue(viewerBGColor), dragged);
    QCOMPARE(restarted.getIntValue(xsheetStep), 3);

    // Even when the saving edit changes nothing itself.
    QVERIFY(p.setValue(viewerBGColor, QColor(4, 5, 6), false));
    QVERIFY(p.setValue(viewerBGColor, QColor(4, 5, 6), true));
    QCOMPARE(Preferences().getColorValue(viewerBGColor), QColor(4, 5, 6));
  }

  void fileIsWrittenOnlyWhenSomethingChanged() {
    Profile profile;
    Preferences p;
    QVERIFY(p.setValue(xsheetStep, p.getIntValue(xsheetStep)));
    QVERIFY(!QFile::exists(profile.file()));
    QVERIFY(!p.setValue(xsheetStep, "many"));
    QVERIFY(!QFile::exists(profile.file()));
    QVERIFY(p.setValue(xsheetStep, 3));
    QVERIFY(QFile::exists(profile.file()));
    QVERIFY(QFile::remove(profile.file()));
    QVERIFY(p.setValue(xsheetStep, 3));
    QVERIFY(!QFile::exists(profile.file()));
    // No temporary file is left beside it.
    QVERIFY(p.setValue(xsheetStep, 4));
    QCOMPARE(QDir(profile.dir.path()).entryList(QDir::Files), QStringList("preferences.ini"));
  }

  void valuesAreCheckedOrClamped_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QVariant>("stored");
    QVariantMap badMap;
    badMap["A"] = 5;
    const QVariant none;

    QTest::newRow("int below range") << int(autosavePeriod) << QVariant(0) << true << QVariant(1);
    QTest::newRow("int above range")
        << int(autosavePeriod) << QVariant(1000000) << true << QVariant(1440);
    QTest::newRow("huge int") << int(xsheetStep) << QVariant(qlonglong(1e15)) << true
                              << QVariant(500);
    QTest::newRow("int from double") << int(xsheetStep) << QVariant(12.6) << true << QVariant(13);
    QTest::newRow("int from text") << int(xsheetStep) << QVariant(" 42 ") << true << QVariant(42);
    QTest::newRow("int from garbage") << int(xsheetStep) << QVariant("abc") << false << none;
    QTest::newRow("int from bool") << int(xsheetStep) << QVariant(true) << false << none;
    QTest::newRow("double below range")
        << int(DefLevelDpi) << QVariant(-5.0) << true << QVariant(1.0);
    QTest::newRow("double from text")
        << int(DefLevelWidth) << QVariant("2.5") << true << QVariant(2.5);
    QTest::newRow("double NaN") << int(DefLevelDpi) << QVariant(std::nan("")) << false << none;
    QTest::newRow("choice not offered") << int(pathAliasPriority) << QVariant(7) << false << none;
    QTest::newRow("level type between choices")
        << int(DefLevelType) << QVariant(11) << false << none;
    QTest::newRow("keyframe type 0") << int(keyframeType) << QVariant(0) << false << none;
    QTest::newRow("unit not offered") << int(linearUnits) << QVariant("furlong") << false << none;
    QTest::newRow("bool from text") << int(backupEnabled) << QVariant("false") << true
                                    << QVariant(false);
    QTest::newRow("bool from garbage") << int(backupEnabled) << QVariant("maybe") << false << none;
    QTest::newRow("number for text") << int(interfaceFont) << QVariant(5) << false << none;
    QTest::newRow("null for text") << int(ffmpegPath) << none << false << none;
    QTest::newRow("style sheet path") << int(CurrentStyleSheetName) << QVariant("../../evil")
                                      << false << none;
    QTest::newRow("language with separator")
        << int(CurrentLanguageName) << QVariant("loc/Italiano") << false << none;
    QTest::newRow("empty room") << int(CurrentRoomChoice) << QVariant("") << false << none;
    QTest::newRow("shortcut preset") << int(shortcutPreset) << QVariant("DELETED") << true
                                     << QVariant("DELETED");
    QTest::newRow("shortcut preset path")
        << int(shortcutPreset) << QVariant("../x") << false << none;
    QTest::newRow("size beyond range")
        << int(iconSize) << QVariant(QSize(5000, 1)) << true << QVariant(QSize(400, 10));
    QTest::newRow("invalid size") << int(iconSize) << QVariant(QSize()) << false << none;
    QTest::newRow("colour from name") << int(blankColor) << QVariant("#336699") << true
                                      << QVariant(QColor(0x33, 0x66, 0x99));
    QTest::newRow("invalid colour") << int(blankColor) << QVariant(QColor()) << false << none;
    QTest::newRow("map with a number")
        << int(colorCalibrationLutPaths) << QVariant(badMap) << false << none;
    QTest::newRow("rules that are not maps")
        << int(levelFormats) << QVariant(QVariantList{1}) << false << none;
  }

  void valuesAreCheckedOrClamped() {
    QFETCH(int, id);
    QFETCH(QVariant, input);
    QFETCH(bool, accepted);
    QFETCH(QVariant, stored);
    Profile profile;
    Preferences p;
    QCOMPARE(p.setValue(PreferencesItemId(id), input), accepted);
    const QVariant expected = accepted ? stored : m_defaults[id];
    QCOMPARE(p.getItem(PreferencesItemId(id)).value, expected);
    QCOMPARE(Preferences().getItem(PreferencesItemId(id)).value, expected);
  }

  void autosaveChangesAreSignalled() {
    Profile profile;
    Preferences p;
    QSignalSpy started(&p, &Preferences::startAutoSave);
    QSignalSpy stopped(&p, &Preferences::stopAutoSave);
    QSignalSpy period(&p, &Preferences::autoSavePeriodChanged);
    QVERIFY(!p.getBoolValue(autosaveEnabled));

    QVERIFY(p.setValue(autosaveEnabled, true));
    QCOMPARE(started.count(), 1);
    QVERIFY(p.setValue(autosaveEnabled, true));
    QCOMPARE(started.count(), 1);
    // A running autosave restarts with the new period.
    QVERIFY(p.setValue(autosavePeriod, 5));
    QCOMPARE(period.count(), 1);
    QCOMPARE(started.count(), 2);
    QVERIFY(p.setValue(autosaveEnabled, false));
    QCOMPARE(stopped.count(), 1);
    QVERIFY(p.setValue(autosavePeriod, 7));
    QCOMPARE(period.count(), 2);
    QCOMPARE(started.count(), 2);
    QVERIFY(!p.setValue(autosavePeriod, "soon"));
    QCOMPARE(period.count(), 2);

    // Values read again announce themselves too.
    {
      Preferences other;
      QVERIFY(other.setValue(autosaveEnabled, true));
      QVERIFY(other.setValue(autosavePeriod, 20));
    }
    p.load();
    QCOMPARE(p.getIntValue(autosavePeriod), 20);
    QVERIFY(started.count() >= 3);
    QCOMPARE(period.count(), 3);
    QCOMPARE(stopped.count(), 1);
  }

  void loadRereadsTheFile() {
    Profile profile;
    Preferences p;
    QVERIFY(p.setValue(xsheetStep, 7, false));
    profile.write("[General]\nanimationStep=3\n");
    p.load();
    QCOMPARE(p.getIntValue(animationStep), 3);
    QCOMPARE(p.getItem(xsheetStep).value, m_defaults[xsheetStep]);
  }

  void levelFormatsArePlacedByPriority_data() {
    QTest::addColumn<QList<int>>("priorities");
    QTest::addColumn<QList<int>>("indices");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("higher first") << QList<int>{1, 5} << QList<int>{0, 0}
                                  << QStringList{"r1", "r0"};
    QTest::newRow("equal after existing")
        << QList<int>{1, 1, 1} << QList<int>{0, 1, 2} << QStringList{"r0", "r1", "r2"};
    QTest::newRow("mixed") << QList<int>{1, 5, 1, 5, 3} << QList<int>{0, 0, 2, 1, 2}
                           << QStringList{"r1", "r3", "r4", "r0", "r2"};
    QTest::newRow("negative") << QList<int>{0, -3, 2} << QList<int>{0, 1, 0}
                              << QStringList{"r2", "r0", "r1"};
  }

  void levelFormatsArePlacedByPriority() {
    QFETCH(QList<int>, priorities);
    QFETCH(QList<int>, indices);
    QFETCH(QStringList, order);
    Profile profile;
    {
      Preferences p;
      for (int i = 0; i < priorities.size(); ++i)
        QCOMPARE(p.addLevelFormat(rule(QString("r%1").arg(i), priorities[i])), indices[i]);
      QCOMPARE(formatNames(p), order);
      QCOMPARE(p.getItem(levelFormats).value.toList().size(), order.size());
    }
    Preferences restarted;
    QCOMPARE(formatNames(restarted), order);
  }

  void levelFormatsKeepTheirOptions() {
    Profile profile;
    Preferences::LevelFormat f = rule(QString::fromUtf8("Photoshop é=[x]"), 4, ".*\\.psd");
    f.m_options.m_dpiPolicy       = LevelOptions::DP_CustomDpi;
    f.m_options.m_dpi             = 300;
    f.m_options.m_subsampling     = 2;
    f.m_options.m_antialias       = 30;
    f.m_options.m_premultiply     = true;
    f.m_options.m_whiteTransp     = true;
    f.m_options.m_colorSpaceGamma = 1.8;
    Preferences::LevelFormat wild = rule("wild", 1);
    wild.m_options.m_subsampling     = 0;
    wild.m_options.m_antialias       = 500;
    wild.m_options.m_colorSpaceGamma = 50;
    {
      Preferences p;
      QCOMPARE(p.addLevelFormat(wild), 0);
      QCOMPARE(p.addLevelFormat(f), 0);
      QCOMPARE(p.levelFormat(1).m_options.m_subsampling, 1);
    }
    Preferences restarted;
    QCOMPARE(restarted.levelFormatsCount(), 2);
    const Preferences::LevelFormat g = restarted.levelFormat(0);
    QCOMPARE(g.m_name, f.m_name);
    QCOMPARE(g.m_pathFormat.pattern(), QString(".*\\.psd"));
    QCOMPARE(g.m_pathFormat.caseSensitivity(), Qt::CaseInsensitive);
    QCOMPARE(g.m_priority, 4);
    QVERIFY(g.m_options == f.m_options);
    // Settings no level could have are brought into range.
    const LevelOptions w = restarted.levelFormat(1).m_options;
    QCOMPARE(w.m_subsampling, 1);
    QCOMPARE(w.m_antialias, 100);
    QCOMPARE(w.m_colorSpaceGamma, 10.0);

    restarted.removeLevelFormat(5);
    restarted.removeLevelFormat(-1);
    QCOMPARE(restarted.levelFormatsCount(), 2);
    restarted.removeLevelFormat(0);
    QCOMPARE(formatNames(restarted), QStringList("wild"));
    QCOMPARE(formatNames(Preferences()), QStringList("wild"));
    QCOMPARE(restarted.levelFormat(3).m_name, QString());
  }

  void levelFormatsMatchPaths_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("index");
    // Rules by index: 0 a broken pattern, 1 psd files, 2 anything in renders.
    QTest::newRow("psd") << "/x/a.psd" << 1;
    QTest::newRow("psd in other case") << "/x/A.PSD" << 1;
    QTest::newRow("higher priority wins") << "/x/renders/a.psd" << 1;
    QTest::newRow("renders") << "/x/renders/b.exr" << 2;
    QTest::newRow("no rule") << "/x/b.png" << -1;
    QTest::newRow("whole path must match") << "/x/a.psd.bak" << -1;
  }

  void levelFormatsMatchPaths() {
    QFETCH(QString, path);
    QFETCH(int, index);
    Profile profile;
    Preferences p;
    p.addLevelFormat(rule("renders", 3, ".*/renders/.*"));
    p.addLevelFormat(rule("psd", 5, ".*\\.psd"));
    p.addLevelFormat(rule("broken", 9, "[unclosed("));
    QCOMPARE(formatNames(p), (QStringList{"broken", "psd", "renders"}));
    QCOMPARE(p.matchLevelFormat(TFilePath(path)), index);
  }

  void damagedFilesGiveDefaults_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QVariantMap>("kept");
    QTest::addColumn<QStringList>("rules");
    QByteArray garbage;
    for (int i = 0; i < 4096; ++i) garbage.append(char((i * 7919) % 256));
    QTest::newRow("binary garbage") << garbage << QVariantMap() << QStringList();
    QTest::newRow("empty") << QByteArray() << QVariantMap() << QStringList();
    QTest::newRow("lines without values")
        << QByteArray("just text\n=novalue\nxsheetStep\n[General\n") << QVariantMap()
        << QStringList();
    QVariantMap kept;
    kept["xsheetStep"] = 25;
    QTest::newRow("bad values beside a good one")
        << QByteArray("[General]\nautosavePeriod=abc\nlinearUnits=furlong\n"
                      "CurrentStyleSheetName=../../etc\niconSize=12\nviewerBGColor=#zzz\n"
                      "DefLevelType=11\nbackupEnabled=perhaps\nxsheetStep=25\n")
        << kept << QStringList();
    QTest::newRow("broken rules")
        << QByteArray("[levelFormat.x]\nname=lost\n[levelFormat.0]\npriority=high\n"
                      "subsampling=-4\nname=ok\n")
        << QVariantMap() << QStringList("ok");
  }

  void damagedFilesGiveDefaults() {
    QFETCH(QByteArray, content);
    QFETCH(QVariantMap, kept);
    QFETCH(QStringList, rules);
    Profile profile;
    profile.write(content);
    Preferences p;
    QSet<int> except{levelFormats};
    for (int i = 0; i < PreferencesItemCount; ++i) {
      const PreferencesItem item = p.getItem(PreferencesItemId(i));
      if (!kept.contains(item.idString)) continue;
      QCOMPARE(item.value, kept.value(item.idString));
      except << i;
    }
    QCOMPARE(except.size(), kept.size() + 1);
    checkOthersAreDefault(p, except);
    QCOMPARE(formatNames(p), rules);
    for (int i = 0; i < p.levelFormatsCount(); ++i) {
      QCOMPARE(p.levelFormat(i).m_priority, 1);
      QCOMPARE(p.levelFormat(i).m_options.m_subsampling, 1);
    }
    // The store goes on working and writes a sound file.
    QVERIFY(p.setValue(animationStep, 4));
    QCOMPARE(Preferences().getIntValue(animationStep), 4);
  }

  void unreadableFileGivesDefaults() {
    Profile profile;
    QVERIFY(QDir().mkpath(profile.file()));  // a folder where the file belongs
    Preferences p;
    checkOthersAreDefault(p, {});
    QVERIFY(p.setValue(animationStep, 4));  // kept in memory; the write fails
    QCOMPARE(p.getIntValue(animationStep), 4);
    QVERIFY(QFileInfo(profile.file()).isDir());
  }

  void unitsAreRememberedForPixelsOnly() {
    Profile profile;
    {
      Preferences p;
      QVERIFY(p.setValue(linearUnits, "cm"));
      QCOMPARE(unitOf("level.lx"), QString("cm"));
      QCOMPARE(unitOf("camera.lx"), QString("pixel"));
      p.storeOldUnits();
      QCOMPARE(p.getStringValue(oldUnits), QString("cm"));
      // A pixel unit is never the one to go back to.
      QCOMPARE(p.getStringValue(oldCameraUnits), m_defaults[oldCameraUnits].toString());

      QVERIFY(p.setValue(cameraUnits, "field"));
      QCOMPARE(unitOf("camera.ly"), QString("field"));
      p.setPixelsOnly();
      QVERIFY(!p.getBoolValue(pixelsOnly));
      QCOMPARE(p.getStringValue(oldCameraUnits), QString("field"));
    }
    Preferences p;
    QCOMPARE(p.getStringValue(oldUnits), QString("cm"));
    QCOMPARE(p.getStringValue(oldCameraUnits), QString("field"));
    QVERIFY(!p.getBoolValue(pixelsOnly));
    QCOMPARE(unitOf("length"), QString("cm"));
    QVERIFY(p.setValue(linearUnits, "pixel"));
    p.setPixelsOnly();
    QVERIFY(p.getBoolValue(pixelsOnly));
    QCOMPARE(p.getStringValue(oldUnits), QString("cm"));
  }

  void styleSheets() {
    Profile profile;
    Preferences p;
    QCOMPARE(p.getStyleSheetList(), (QStringList{"Dark", "Light"}));
    QVERIFY(p.setValue(CurrentStyleSheetName, "Dark"));
    QCOMPARE(p.getCurrentStyleSheet(), QString("QWidget { background: black; }"));
    QVERIFY(p.setValue(additionalStyleSheet, "QLabel { color: red; }"));
    QCOMPARE(p.getCurrentStyleSheet(),
             QString("QWidget { background: black; }\nQLabel { color: red; }"));
    QVERIFY(p.setValue(CurrentStyleSheetName, "Light"));
    QCOMPARE(p.getCurrentStyleSheet(),
             QString("QWidget { background: white; }\nQLabel { color: red; }"));
    QVERIFY(p.setValue(additionalStyleSheet, ""));
    QVERIFY(p.setValue(CurrentStyleSheetName, "Unfinished"));
    QCOMPARE(p.getCurrentStyleSheet(), QString());
  }

  void languagesAndRooms() {
    Profile profile;
    Preferences p;
    QCOMPARE(p.getLanguageList(), (QStringList{"English", "Deutsch", "Italiano"}));
    QVERIFY(p.setValue(CurrentLanguageName, "Italiano"));
    QCOMPARE(p.getCurrentLanguage(), QString("Italiano"));

    QMap<int, QString> rooms;
    rooms[0] = "Animation";
    rooms[1] = "cleanup";
    rooms[2] = "Room B";
    QCOMPARE(p.getRoomMap(), rooms);

    QTemporaryDir empty;
    QVERIFY(TEnv::setArgPathValue("PROFILES", empty.path().toStdString()));
    QCOMPARE(p.getRoomMap(), (QMap<int, QString>()));
    QVERIFY(TEnv::setArgPathValue("PROFILES", (m_stuff.path() + "/profiles").toStdString()));
  }

  void lutPathsPerMonitor() {
    Profile profile;
    {
      Preferences p;
      QCOMPARE(p.getColorCalibrationLutPath("Monitor 1"), QString());
      p.setColorCalibrationLutPath("Monitor 1", "/luts/one.3dl");
      p.setColorCalibrationLutPath("Monitor 2", "/luts/two.3dl");
      QCOMPARE(p.getColorCalibrationLutPath("Monitor 1"), QString("/luts/one.3dl"));
    }
    Preferences p;
    QCOMPARE(p.getColorCalibrationLutPath("Monitor 1"), QString("/luts/one.3dl"));
    QCOMPARE(p.getColorCalibrationLutPath("Monitor 2"), QString("/luts/two.3dl"));
    p.setColorCalibrationLutPath("Monitor 1", QString());
    QCOMPARE(Preferences().getColorCalibrationLutPath("Monitor 1"), QString());
    QCOMPARE(Preferences().getItem(colorCalibrationLutPaths).value.toMap().size(), 1);
  }

  void oneStoreForTheProgram() {
    Profile profile;
    Preferences *store = Preferences::instance();
    QVERIFY(store);
    QCOMPARE(Preferences::instance(), store);
    QCOMPARE(store->getFilePath(), profile.file());
    QCOMPARE(store->getCurrentLanguage(), QString("English"));
  }
};

QTEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
