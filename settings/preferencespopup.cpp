#include "preferencespopup.h"

#include "mainwindow.h"
#include "menuitemhandlers.h"
#include "recentfiles.h"
#include "tapp.h"

#include "checkbox.h"
#include "colorfield.h"
#include "commandmanager.h"
#include "commonchessboard.h"
#include "doublelineedit.h"
#include "filefield.h"
#include "intfield.h"
#include "intlineedit.h"
#include "lineedit.h"
#include "lutmanager.h"
#include "measureddoublelineedit.h"
#include "progressdialog.h"
#include "tfontmanager.h"

#include "formatsettingspopups.h"

#include "cleanupparameters.h"
#include "kravofolder.h"
#include "kravoscene.h"
#include "onionskinmask.h"
#include "stage.h"
#include "tcamera.h"
#include "tonionskinmaskhandle.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "txshlevelhandle.h"
#include "versioncontrol.h"

#include "tenv.h"
#include "tfilepath.h"
#include "tsystem.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThread>
#include <QVBoxLayout>

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>

namespace {

const char *const kPixelUnit = "pixel";

QGridLayout *makePageGrid(QWidget *page) {
  auto *grid = new QGridLayout(page);
  grid->setContentsMargins(15, 15, 15, 15);
  grid->setHorizontalSpacing(5);
  grid->setVerticalSpacing(10);
  grid->setColumnStretch(2, 1);
  return grid;
}

QGridLayout *makeBoxGrid(QGroupBox *box) {
  auto *grid = new QGridLayout(box);
  grid->setContentsMargins(5, 5, 5, 5);
  grid->setHorizontalSpacing(5);
  grid->setVerticalSpacing(10);
  grid->setColumnStretch(2, 1);
  return grid;
}

// A plain group box spanning the three columns of layout's next row.
QGridLayout *insertGroupBox(const QString &label, QGridLayout *layout) {
  auto *box = new QGroupBox(label);
  QGridLayout *grid = makeBoxGrid(box);
  layout->addWidget(box, layout->rowCount(), 0, 1, 3);
  return grid;
}

void insertNote(const QString &text, QGridLayout *layout) {
  layout->addWidget(new QLabel(text), layout->rowCount(), 0, 1, 3,
                    Qt::AlignLeft | Qt::AlignVCenter);
}

// Rows pack at the top of a page.
void closeRows(QGridLayout *layout) { layout->setRowStretch(layout->rowCount(), 1); }

QLabel *rightLabel(const QString &text, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  return label;
}

}  // namespace

//-----------------------------------------------------------------------------

SizeField::SizeField(QSize min, QSize max, QSize value, QWidget *parent) : QWidget(parent) {
  m_fieldX = new RkGui::IntLineEdit(this, value.width(), min.width(), max.width(), 0);
  m_fieldY = new RkGui::IntLineEdit(this, value.height(), min.height(), max.height(), 0);
  m_fieldX->setObjectName("SizeFieldWidth");
  m_fieldY->setObjectName("SizeFieldHeight");
  auto *layout = new QHBoxLayout(this);
  layout->setSpacing(5);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_fieldX, 1);
  layout->addWidget(new QLabel("x", this));
  layout->addWidget(m_fieldY, 1);
  layout->addStretch(1);
  connect(m_fieldX, &QLineEdit::editingFinished, this, &SizeField::editingFinished);
  connect(m_fieldY, &QLineEdit::editingFinished, this, &SizeField::editingFinished);
}

QSize SizeField::getValue() const { return QSize(m_fieldX->getValue(), m_fieldY->getValue()); }

void SizeField::setValue(const QSize &size) {
  m_fieldX->setValue(size.width());
  m_fieldY->setValue(size.height());
}

//-----------------------------------------------------------------------------

QString PreferencesPopup::getUIString(PreferencesItemId id) {
  static const QMap<int, QString> table = [] {
    QMap<int, QString> t;
    // Each label is looked up once per process.
    const std::pair<PreferencesItemId, const char *> labels[] = {
        {defaultViewerEnabled, QT_TR_NOOP("Use Default Viewer for Movie Formats")},
        {rasterOptimizedMemory, QT_TR_NOOP("Minimize Raster Memory Fragmentation*")},
        {autosaveEnabled, QT_TR_NOOP("Save Automatically")},
        {autosavePeriod, QT_TR_NOOP("Interval (Minutes):")},
        {autosaveSceneEnabled, QT_TR_NOOP("Automatically Save the Scene File")},
        {autosaveOtherFilesEnabled, QT_TR_NOOP("Automatically Save Non-Scene Files")},
        {startupPopupEnabled, QT_TR_NOOP("Show Startup Window when Quilbo Starts")},
        {undoMemorySize, QT_TR_NOOP("Undo Memory Size (MB):")},
        {imageCacheSize, QT_TR_NOOP("Image Cache Size (MB):")},
        {taskchunksize, QT_TR_NOOP("Render Task Chunk Size:")},
        {replaceAfterSaveLevelAs,
         QT_TR_NOOP("Replace Vector and Smart Level after SaveLevelAs command")},
        {backupEnabled, QT_TR_NOOP("Backup Scene and Animation Levels when Saving")},
        {backupKeepCount, QT_TR_NOOP("# of backups to keep:")},
        {sceneNumberingEnabled, QT_TR_NOOP("Show Info in Rendered Frames")},
        {watchFileSystemEnabled,
         QT_TR_NOOP("Watch File System and Update File Browser Automatically")},
        {customProjectRoot, QT_TR_NOOP("Custom Project Path(s):")},
        {pathAliasPriority, QT_TR_NOOP("Path Alias Priority:")},
        {showAdvancedOptions, QT_TR_NOOP("Show Advanced Preferences and Options*")},
        {tipsPopupEnabled, QT_TR_NOOP("Show Tips Window when Quilbo Starts")},
        {CurrentStyleSheetName, QT_TR_NOOP("Theme:")},
        {iconTheme, QT_TR_NOOP("Switch to dark icons")},
        {pixelsOnly, QT_TR_NOOP("All imported images will use the same DPI")},
        {linearUnits, QT_TR_NOOP("Unit:")},
        {cameraUnits, QT_TR_NOOP("Camera Unit:")},
        {CurrentRoomChoice, QT_TR_NOOP("Rooms*:")},
        {functionEditorToggle, QT_TR_NOOP("Function Editor*:")},
        {moveCurrentFrameByClickCellArea,
         QT_TR_NOOP("Move Current Frame by Clicking on Layer Header / Numerical Columns Cell "
                    "Area")},
        {actualPixelViewOnSceneEditingMode,
         QT_TR_NOOP("Enable Actual Pixel View on Scene Editing Mode")},
        {showRasterImagesDarkenBlendedInViewer, QT_TR_NOOP("Show Raster Images Darken Blended")},
        {iconSize, QT_TR_NOOP("Level Strip Thumbnail Size*:")},
        {viewShrink, QT_TR_NOOP("Viewer Shrink:")},
        {viewStep, QT_TR_NOOP("Step:")},
        {viewerZoomCenter, QT_TR_NOOP("Viewer Zoom Center:")},
        {CurrentLanguageName, QT_TR_NOOP("Language*:")},
        {interfaceFont, QT_TR_NOOP("Font*:")},
        {interfaceFontStyle, QT_TR_NOOP("Style*:")},
        {colorCalibrationEnabled, QT_TR_NOOP("Color Calibration using 3D Look-up Table")},
        {showIconsInMenu, QT_TR_NOOP("Show Icons In Menu*")},
        {displayIn30bit, QT_TR_NOOP("30bit Display*")},
        {viewerIndicatorEnabled, QT_TR_NOOP("Show Viewer Indicators")},
        {highDpiScalingEnabled, QT_TR_NOOP("Enable High DPI Scaling*")},
        {iconSizePB, QT_TR_NOOP("Preproduction Board Thumbnail Size*:")},
        {show0ThickLines, QT_TR_NOOP("Show Lines with Thickness 0")},
        {regionAntialias, QT_TR_NOOP("Antialiased Region Boundaries")},
        {rasterizeAntialias, QT_TR_NOOP("Rasterize Vector with Anti Aliasing")},
        {importPolicy, QT_TR_NOOP("Default File Import Behavior:")},
        {autoExposeEnabled, QT_TR_NOOP("Expose Loaded Levels in the Scene")},
        {subsceneFolderEnabled, QT_TR_NOOP("Create Sub-folder when Importing Sub-Scene")},
        {removeSceneNumberFromLoadedLevelName,
         QT_TR_NOOP("Automatically Remove Scene Number from Loaded Level Name")},
        {IgnoreImageDpi, QT_TR_NOOP("Use Camera DPI for All Imported Images")},
        {rasterLevelCachingBehavior, QT_TR_NOOP("Raster Level Caching Behavior:")},
        {columnIconLoadingPolicy, QT_TR_NOOP("Column Icon:")},
        {autoRemoveUnusedLevels,
         QT_TR_NOOP("Automatically Remove Unused Levels From Scene Cast")},
        {rasterBackgroundColor, QT_TR_NOOP("Matte color:")},
        {resetUndoOnSavingLevel, QT_TR_NOOP("Clear Undo History when Saving Levels")},
        {defaultProjectPath, QT_TR_NOOP("Default Project Path:")},
        {recordFileHistory, QT_TR_NOOP("Record File History* (zmr, pli, hst)")},
        {recordAsUsername, QT_TR_NOOP("History Username*:")},
        {ffmpegPath, QT_TR_NOOP("Executable Directory:")},
        {ffmpegTimeout, QT_TR_NOOP("Import/Export Timeout (seconds):")},
        {fastRenderPath, QT_TR_NOOP("Fast Render Output Directory:")},
        {ffmpegMultiThread, QT_TR_NOOP("Allow Multi-Thread in FFMPEG Rendering (UNSTABLE)")},
        {rhubarbPath, QT_TR_NOOP("Executable Directory:")},
        {rhubarbTimeout, QT_TR_NOOP("Analyze Audio Timeout (seconds):")},
        {DefRasterFormat, QT_TR_NOOP("Default Raster Level Format:")},
        {DefLevelType, QT_TR_NOOP("Default Level Type:")},
        {newLevelSizeToCameraSizeEnabled,
         QT_TR_NOOP("New Levels Default to the Current Camera Size")},
        {DefLevelWidth, QT_TR_NOOP("Width:")},
        {DefLevelHeight, QT_TR_NOOP("Height:")},
        {DefLevelDpi, QT_TR_NOOP("DPI:")},
        {EnableAutocreation, QT_TR_NOOP("Enable Autocreation")},
        {NumberingSystem, QT_TR_NOOP("Numbering System:")},
        {EnableAutoStretch, QT_TR_NOOP("Enable Auto-stretch Frame")},
        {EnableImplicitHold, QT_TR_NOOP("Enable Implicit Hold")},
        {EnableCreationInHoldCells, QT_TR_NOOP("Enable Creation in Hold Cells")},
        {EnableAutoRenumber, QT_TR_NOOP("Enable Autorenumber")},
        {vectorSnappingTarget, QT_TR_NOOP("Vector Snapping:")},
        {saveUnpaintedInCleanup, QT_TR_NOOP("Keep Original Cleaned Up Drawings As Backup")},
        {minimizeSaveboxAfterEditing, QT_TR_NOOP("Minimize Savebox after Editing")},
        {useNumpadForSwitchingStyles, QT_TR_NOOP("Use Numpad and Tab keys for Switching Styles")},
        {downArrowInLevelStripCreatesNewFrame,
         QT_TR_NOOP("Down Arrow at End of Level Strip Creates a New Frame")},
        {keepFillOnVectorSimplify, QT_TR_NOOP("Keep fill when using \"Replace Vectors\" command")},
        {useHigherDpiOnVectorSimplify,
         QT_TR_NOOP("Use higher DPI for calculations - Slower but more accurate")},
        {FillOnlysavebox, QT_TR_NOOP("Use the WBN Savebox to Limit Filling Operations")},
        {multiLayerStylePickerEnabled,
         QT_TR_NOOP("Multi Layer Style Picker: Switch Levels by Picking")},
        {cursorBrushType, QT_TR_NOOP("Basic Cursor Type:")},
        {cursorBrushStyle, QT_TR_NOOP("Cursor Style:")},
        {cursorOutlineEnabled, QT_TR_NOOP("Show Cursor Size Outlines")},
        {levelBasedToolsDisplay, QT_TR_NOOP("Toolbar Display Behaviour:")},
        {temptoolswitchtimer, QT_TR_NOOP("Temporary Tool Switch Shortcut Hold Time (ms):")},
        {magnetNonLinearSliderEnabled, QT_TR_NOOP("Magnet Tool Size Slider - Non-Linear mode*")},
        {toolScale, QT_TR_NOOP("Increase Selection and Control Point Editor Tool Widget Size (For "
                               "4k Displays)")},
        {xsheetLayoutPreference, QT_TR_NOOP("Xsheet Header Layout*:")},
        {xsheetStep, QT_TR_NOOP("Next/Previous Step Frames:")},
        {xsheetAutopanEnabled, QT_TR_NOOP("Autopan during Playback")},
        {DragCellsBehaviour, QT_TR_NOOP("Cell-dragging Behaviour:")},
        {pasteCellsBehavior, QT_TR_NOOP("Paste Cells Behaviour:")},
        {ignoreAlphaonColumn1Enabled, QT_TR_NOOP("Ignore Alpha Channel on Levels in Column 1")},
        {showKeyframesOnXsheetCellArea, QT_TR_NOOP("Show Keyframes on Cell Area")},
        {showXsheetCameraColumn, QT_TR_NOOP("Show Camera Column")},
        {useArrowKeyToShiftCellSelection, QT_TR_NOOP("Use Arrow Key to Shift Cell Selection")},
        {inputCellsWithoutDoubleClickingEnabled,
         QT_TR_NOOP("Enable to Input Cells without Double Clicking")},
        {shortcutCommandsWhileRenamingCellEnabled,
         QT_TR_NOOP("Enable Quilbo Commands' Shortcut Keys While Renaming Cell")},
        {showQuickToolbar, QT_TR_NOOP("Show Quick Toolbar")},
        {showXsheetBreadcrumbs, QT_TR_NOOP("Show Sub-Scene Navigation Bar")},
        {expandFunctionHeader,
         QT_TR_NOOP("Expand Function Editor Header to Match Xsheet Header Height*")},
        {showColumnNumbers, QT_TR_NOOP("Show Column Numbers")},
        {unifyColumnVisibilityToggles, QT_TR_NOOP("Unify Preview and Camstand Visibility Toggles")},
        {parentColorsInXsheetColumn, QT_TR_NOOP("Show Column Parent's Color in the Xsheet")},
        {highlightLineEverySecond, QT_TR_NOOP("Highlight Line Every Second")},
        {syncLevelRenumberWithXsheet,
         QT_TR_NOOP("Sync Level Strip Drawing Number Changes with the Scene")},
        {currentTimelineEnabled, QT_TR_NOOP("Show Current Time Indicator (Timeline Mode only)")},
        {currentColumnColor, QT_TR_NOOP("Current Column Color:")},
        {currentCellColor, QT_TR_NOOP("Current Cell Color:")},
        {levelNameDisplayType, QT_TR_NOOP("Level Name Display:")},
        {showFrameNumberWithLetters,
         QT_TR_NOOP("Show \"ABC\" Appendix to the Frame Number in Scene Cell")},
        {showDragBars, QT_TR_NOOP("Show Column and Cell Drag Bars")},
        {timelineLayoutPreference, QT_TR_NOOP("Timeline Layer Layout:")},
        {showImagesInCellTooltip, QT_TR_NOOP("Show Images in Cell Tooltips")},
        {keyframeType, QT_TR_NOOP("Default Interpolation:")},
        {animationStep, QT_TR_NOOP("Animation Step:")},
        {blanksCount, QT_TR_NOOP("Blank Frames:")},
        {blankColor, QT_TR_NOOP("Blank Frames Color:")},
        {rewindAfterPlayback, QT_TR_NOOP("Rewind after Playback")},
        {previewAlwaysOpenNewFlip, QT_TR_NOOP("Display in a New Flipbook Window")},
        {fitToFlipbook, QT_TR_NOOP("Fit to Flipbook")},
        {generatedMovieViewEnabled, QT_TR_NOOP("Open Flipbook after Rendering")},
        {shortPlayFrameCount, QT_TR_NOOP("Number of Frames to Play \nfor Short Play:")},
        {inbetweenFlipDrawingCount, QT_TR_NOOP("Drawings:")},
        {inbetweenFlipSpeed, QT_TR_NOOP("Flip Speed (msec):")},
        {onionSkinEnabled, QT_TR_NOOP("Onion Skin ON")},
        {onionPaperThickness, QT_TR_NOOP("Paper Thickness:")},
        {backOnionColor, QT_TR_NOOP("Previous Frames Correction:")},
        {frontOnionColor, QT_TR_NOOP("Following Frames Correction:")},
        {onionInksOnly, QT_TR_NOOP("Display Lines Only")},
        {onionSkinDuringPlayback, QT_TR_NOOP("Show Onion Skin During Playback")},
        {useOnionColorsForShiftAndTraceGhosts,
         QT_TR_NOOP("Use Onion Skin Colors for Reference Drawings of Shift and Trace")},
        {animatedGuidedDrawing, QT_TR_NOOP("Vector Guided Style:")},
        {viewerBGColor, QT_TR_NOOP("Viewer BG Color:")},
        {previewBGColor, QT_TR_NOOP("Preview BG Color:")},
        {useThemeViewerColors, QT_TR_NOOP("Use the Curent Theme's Viewer Background Colors")},
        {levelEditorBoxColor, QT_TR_NOOP("Level Editor Canvas Color:")},
        {chessboardColor1, QT_TR_NOOP("Chessboard Color 1:")},
        {chessboardColor2, QT_TR_NOOP("Chessboard Color 2:")},
        {transpCheckInkOnWhite, QT_TR_NOOP("Ink Color on White BG:")},
        {transpCheckInkOnBlack, QT_TR_NOOP("Ink Color on Black BG:")},
        {transpCheckPaint, QT_TR_NOOP("Paint Color:")},
        {SVNEnabled, QT_TR_NOOP("Enable Version Control*")},
        {automaticSVNFolderRefreshEnabled, QT_TR_NOOP("Automatically Refresh Folder Contents")},
        {latestVersionCheckEnabled, QT_TR_NOOP("Check for the Latest Version of Quilbo on Launch")},
        {gestureUndoMethod, QT_TR_NOOP("Undo Gesture:")},
        {gestureRedoMethod, QT_TR_NOOP("Redo Gesture:")},
        {winInkEnabled, QT_TR_NOOP("Enable Windows Ink Support* (EXPERIMENTAL)")},
        {useQtNativeWinInk,
         QT_TR_NOOP("Use Qt's Native Windows Ink Support*\n(CAUTION: This options is for "
                    "maintenance purpose. \n Do not activate this option or the tablet won't "
                    "work properly.)")},
        {doNotShowPopupSaveScene, QT_TR_NOOP("Do not show Save Scene popup warning")},
    };
    for (const auto &label : labels) t.insert(label.first, tr(label.second));
    t.insert(colorCalibrationLutPaths,
             tr("3DLUT File for [%1]:").arg(LutManager::instance()->getMonitorName()));
    t.insert(useCtrlAltToResizeBrush,
             tr("Use %1 to Resize Brush").arg(RkGui::trModKey("Ctrl+Alt")));
    t.insert(modifyExpressionOnMovingReferences,
             tr("[Experimental Feature] ") +
                 tr("Automatically Modify Expression On Moving Referenced Objects"));
    return t;
  }();
  return table.value(id);
}

PreferencesPopup::ComboItems PreferencesPopup::getComboItemList(PreferencesItemId id) const {
  static const QMap<int, ComboItems> table = [] {
    typedef QPair<QString, QVariant> Item;
    auto textList = [](std::initializer_list<std::pair<const char *, const char *>> entries) {
      ComboItems items;
      for (const auto &e : entries) items << Item(tr(e.first), QString(e.second));
      return items;
    };
    auto sameText = [](std::initializer_list<const char *> entries) {
      ComboItems items;
      for (const char *e : entries) items << Item(tr(e), QString(e));
      return items;
    };
    auto numbered = [](std::initializer_list<std::pair<const char *, int>> entries) {
      ComboItems items;
      for (const auto &e : entries) items << Item(tr(e.first), e.second);
      return items;
    };
    QMap<int, ComboItems> t;
    t[pathAliasPriority] = numbered(
        {{QT_TR_NOOP("Project Folder Aliases (+drawings, +scenes, etc.)"),
          Preferences::ProjectFolderAliases},
         {QT_TR_NOOP("Scene Folder Alias ($scenefolder)"), Preferences::SceneFolderAlias},
         {QT_TR_NOOP("Use Project Folder Aliases Only"), Preferences::ProjectFolderOnly}});
    t[linearUnits] = sameText({"cm", "mm", "inch", "field", "pixel"});
    t[functionEditorToggle] =
        numbered({{QT_TR_NOOP("Graph Editor Opens in Popup"), Preferences::ShowGraphEditorInPopup},
                  {QT_TR_NOOP("Spreadsheet Opens in Popup"),
                   Preferences::ShowFunctionSpreadsheetInPopup},
                  {QT_TR_NOOP("Toggle Between Graph Editor and Spreadsheet"),
                   Preferences::ToggleBetweenGraphAndSpreadsheet}});
    t[viewerZoomCenter] =
        numbered({{QT_TR_NOOP("Mouse Cursor"), 0}, {QT_TR_NOOP("Viewer Center"), 1}});
    t[importPolicy] =
        numbered({{QT_TR_NOOP("Always ask before loading or importing"), 0},
                  {QT_TR_NOOP("Always import the file to the current project"), 1},
                  {QT_TR_NOOP("Always load the file from the current location"), 2}});
    t[rasterLevelCachingBehavior] = numbered({{QT_TR_NOOP("On Demand"), 0},
                                              {QT_TR_NOOP("All Icons"), 1},
                                              {QT_TR_NOOP("All Icons & Images"), 2}});
    t[columnIconLoadingPolicy] = numbered({{QT_TR_NOOP("At Once"), Preferences::LoadAtOnce},
                                           {QT_TR_NOOP("On Demand"), Preferences::LoadOnDemand}});
    // Format names are the same in every language.
    t[DefRasterFormat] = ComboItems{Item("tif", QString("tif")), Item("png", QString("png"))};
    t[DefLevelType]    = numbered({{QT_TR_NOOP("Vector Level"), 10},
                                {QT_TR_NOOP("Smart Raster Level"), 18},
                                {QT_TR_NOOP("Raster Level"), 34}});
    t[NumberingSystem] =
        numbered({{QT_TR_NOOP("Incremental"), 0}, {QT_TR_NOOP("Animation Sheet"), 1}});
    t[vectorSnappingTarget] = numbered(
        {{QT_TR_NOOP("Strokes"), 0}, {QT_TR_NOOP("Guides"), 1}, {QT_TR_NOOP("All"), 2}});
    t[cursorBrushType] =
        sameText({QT_TR_NOOP("Small"), QT_TR_NOOP("Large"), QT_TR_NOOP("Crosshair"),
                  QT_TR_NOOP("Triangle Top Left"), QT_TR_NOOP("Triangle Top Right"),
                  QT_TR_NOOP("Triangle Bottom Left"), QT_TR_NOOP("Triangle Bottom Right"),
                  QT_TR_NOOP("Triangle Up"), QT_TR_NOOP("Triangle Down"),
                  QT_TR_NOOP("Triangle Left"), QT_TR_NOOP("Triangle Right")});
    t[cursorBrushStyle] =
        sameText({QT_TR_NOOP("Default"), QT_TR_NOOP("Left-Handed"), QT_TR_NOOP("Simple")});
    t[levelBasedToolsDisplay] = numbered({{QT_TR_NOOP("Default"), 0},
                                          {QT_TR_NOOP("Enable Tools For Level Only"), 1},
                                          {QT_TR_NOOP("Show Tools For Level Only"), 2}});
    t[xsheetLayoutPreference] =
        sameText({QT_TR_NOOP("Compact"), QT_TR_NOOP("Roomy"), QT_TR_NOOP("Minimum")});
    t[DragCellsBehaviour] = numbered(
        {{QT_TR_NOOP("Cells Only"), 0}, {QT_TR_NOOP("Cells and Column Data"), 1}});
    t[pasteCellsBehavior] = numbered({{QT_TR_NOOP("Insert Paste Whole Data"), 0},
                                      {QT_TR_NOOP("Overwrite Paste Cell Numbers"), 1}});
    t[levelNameDisplayType] =
        numbered({{QT_TR_NOOP("Default"), Preferences::ShowLevelName_Default},
                  {QT_TR_NOOP("Display on Each Marker"), Preferences::ShowLevelNameOnEachMarker},
                  {QT_TR_NOOP("Display on Column Header"),
                   Preferences::ShowLevelNameOnColumnHeader}});
    t[timelineLayoutPreference] = textList({{QT_TR_NOOP("Compact"), "NoDragCompact"},
                                            {QT_TR_NOOP("Roomy"), "Roomy"},
                                            {QT_TR_NOOP("Minimum"), "NoDragMinimum"}});
    t[keyframeType] = numbered({{QT_TR_NOOP("Constant"), 1},
                                {QT_TR_NOOP("Linear"), 2},
                                {QT_TR_NOOP("Speed In / Speed Out"), 3},
                                {QT_TR_NOOP("Ease In / Ease Out"), 4},
                                {QT_TR_NOOP("Ease In / Ease Out %"), 5},
                                {QT_TR_NOOP("Exponential"), 6},
                                {QT_TR_NOOP("Expression "), 7},
                                {QT_TR_NOOP("File"), 8}});
    t[animatedGuidedDrawing] =
        numbered({{QT_TR_NOOP("Arrow Markers"), 0}, {QT_TR_NOOP("Animated Guide"), 1}});
    t[gestureUndoMethod] =
        numbered({{QT_TR_NOOP("2-Finger Tap"), Preferences::TwoFingerTap},
                  {QT_TR_NOOP("3-Finger Drag Left"), Preferences::ThreeFingerDragLeft}});
    t[gestureRedoMethod] =
        numbered({{QT_TR_NOOP("3-Finger Tap"), Preferences::ThreeFingerTap},
                  {QT_TR_NOOP("3-Finger Drag Right"), Preferences::ThreeFingerDragRight}});
    return t;
  }();
  return table.value(id);
}

//-----------------------------------------------------------------------------

PreferencesPopup::PreferencesPopup()
    : RkGui::Dialog(TApp::instance()->getMainWindow(), false, false, QString())
    , m_pref(Preferences::instance()) {
  setWindowTitle(tr("Preferences"));
  setObjectName("PreferencesPopup");

  m_categoryList = new QListWidget(this);
  m_categoryList->setObjectName("PreferencesCategoryList");
  m_categoryList->addItems({tr("General"), tr("Interface"), tr("Visualization"), tr("Loading"),
                            tr("Saving"), tr("Drawing"), tr("Tools"), tr("Scene"),
                            tr("Animation"), tr("Preview"), tr("Onion Skin"), tr("Colors"),
                            tr("3rd Party Apps"), tr("Version Control"),
                            tr("Touch/Tablet Settings")});
  m_categoryList->setFixedWidth(160);
  m_categoryList->setCurrentRow(0);
  m_categoryList->setAlternatingRowColors(true);

  m_stackedWidget = new QStackedWidget(this);
  m_stackedWidget->setObjectName("PreferencesPages");
  m_stackedWidget->addWidget(createGeneralPage());
  m_stackedWidget->addWidget(createInterfacePage());
  m_stackedWidget->addWidget(createVisualizationPage());
  m_stackedWidget->addWidget(createLoadingPage());
  m_stackedWidget->addWidget(createSavingPage());
  m_stackedWidget->addWidget(createDrawingPage());
  m_stackedWidget->addWidget(createToolsPage());
  m_stackedWidget->addWidget(createXsheetPage());
  m_stackedWidget->addWidget(createAnimationPage());
  m_stackedWidget->addWidget(createPreviewPage());
  m_stackedWidget->addWidget(createOnionSkinPage());
  m_stackedWidget->addWidget(createColorsPage());
  m_stackedWidget->addWidget(createImportExportPage());
  m_stackedWidget->addWidget(createVersionControlPage());
  m_stackedWidget->addWidget(createTouchTabletPage());
  m_stackedWidget->addWidget(createImportPrefsPage());

  auto *importButton = new QPushButton(tr("Import Preferences"), this);
  importButton->setObjectName("ImportPreferencesButton");

  auto *leftLay = new QVBoxLayout();
  leftLay->setContentsMargins(5, 5, 5, 5);
  leftLay->setSpacing(10);
  leftLay->addWidget(m_categoryList, 1);
  leftLay->addWidget(importButton, 0);
  auto *mainLay = new QHBoxLayout();
  mainLay->setContentsMargins(0, 0, 0, 0);
  mainLay->setSpacing(0);
  // The pages scroll: the tallest would not fit a small screen.
  auto *scroll = new QScrollArea(this);
  scroll->setObjectName("PreferencesScroll");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(m_stackedWidget);
  mainLay->addLayout(leftLay);
  mainLay->addWidget(scroll, 1);
  m_topLayout->setContentsMargins(0, 0, 0, 0);
  m_topLayout->addLayout(mainLay);

  // As large as the pages want, within the screen.
  QSize wanted = m_stackedWidget->sizeHint() +
                 QSize(m_categoryList->width() + 10 +
                           scroll->verticalScrollBar()->sizeHint().width(),
                       0);
  if (const QScreen *screen = QGuiApplication::primaryScreen())
    wanted = wanted.boundedTo(screen->availableGeometry().size() * 0.9);
  resize(wanted);

  connect(m_categoryList, &QListWidget::currentRowChanged, m_stackedWidget,
          &QStackedWidget::setCurrentIndex);
  connect(importButton, &QPushButton::clicked, this, &PreferencesPopup::onImportPreferences);
}

//-----------------------------------------------------------------------------

QWidget *PreferencesPopup::createUI(PreferencesItemId id, const ComboItems &comboItems,
                                    bool isLineEdit, bool useMinMaxSlider) {
  const PreferencesItem item = m_pref->getItem(id);
  QWidget *widget            = nullptr;
  const auto fillCombo       = [&]() {
    auto *combo = new QComboBox(this);
    for (const auto &entry : comboItems) combo->addItem(entry.first, entry.second);
    combo->setCurrentIndex(combo->findData(item.value));
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PreferencesPopup::onChange);
    return combo;
  };

  switch (item.type) {
  case QMetaType::Bool: {
    auto *box = new RkGui::CheckBox(getUIString(id), this);
    box->setChecked(item.value.toBool());
    connect(box, &QCheckBox::stateChanged, this, &PreferencesPopup::onChange);
    widget = box;
    break;
  }
  case QMetaType::Int:
    if (!comboItems.isEmpty())
      widget = fillCombo();
    else if (useMinMaxSlider) {
      // Our field shows its slider when the second flag is off.
      auto *field = new RkGui::IntField(this, true, false);
      field->setRange(item.min.toInt(), item.max.toInt());
      field->setValue(item.value.toInt());
      connect(field, &RkGui::IntField::valueEditedByHand, this, &PreferencesPopup::onChange);
      connect(field, &RkGui::IntField::valueChanged, this, &PreferencesPopup::onSliderChanged);
      widget = field;
    } else {
      auto *field = new RkGui::IntLineEdit(this, item.value.toInt(), item.min.toInt(),
                                           item.max.toInt(), 0);
      connect(field, &QLineEdit::editingFinished, this, &PreferencesPopup::onChange);
      widget = field;
    }
    break;
  case QMetaType::Double:
    if (id == DefLevelDpi) {
      auto *field = new RkGui::DoubleLineEdit(this, item.value.toDouble());
      field->setRange(item.min.toDouble(), item.max.toDouble());
      connect(field, &QLineEdit::editingFinished, this, &PreferencesPopup::onChange);
      widget = field;
    } else {
      auto *field = new RkGui::MeasuredDoubleLineEdit(this);
      field->setRange(item.min.toDouble(), item.max.toDouble());
      const bool pixels = m_pref->getStringValue(linearUnits) == kPixelUnit;
      field->setMeasure(id == DefLevelWidth ? (pixels ? "camera.lx" : "level.lx")
                                            : (pixels ? "camera.ly" : "level.ly"));
      field->setValue(item.value.toDouble());
      connect(field, &RkGui::MeasuredDoubleLineEdit::valueChanged, this,
              &PreferencesPopup::onChange);
      widget = field;
    }
    break;
  case QMetaType::QVariantMap: {
    auto *field = new RkGui::FileField(this, tr("- Please specify 3DLUT file (.3dl) -"), false,
                                       true, true);
    const QString path =
        m_pref->getColorCalibrationLutPath(LutManager::instance()->getMonitorName());
    if (!path.isEmpty()) field->setPath(path);
    field->setFileMode(QFileDialog::ExistingFile);
    field->setFilters(QStringList("3dl"));
    connect(field, &RkGui::FileField::pathChanged, this, &PreferencesPopup::onLutPathChanged);
    widget = field;
    break;
  }
  case QMetaType::QString:
    if (id == interfaceFont) {
      auto *combo = new QFontComboBox(this);
      combo->setCurrentText(item.value.toString());
      connect(combo, &QComboBox::currentTextChanged, this,
              &PreferencesPopup::onInterfaceFontChanged);
      widget = combo;
    } else if (!comboItems.isEmpty())
      widget = fillCombo();
    else if (isLineEdit) {
      auto *field = new RkGui::LineEdit(item.value.toString(), this);
      connect(field, &QLineEdit::editingFinished, this, &PreferencesPopup::onChange);
      widget = field;
    } else {
      auto *field = new RkGui::FileField(this, item.value.toString(), false, false, true);
      connect(field, &RkGui::FileField::pathChanged, this, &PreferencesPopup::onChange);
      widget = field;
    }
    break;
  case QMetaType::QSize: {
    auto *field =
        new SizeField(item.min.toSize(), item.max.toSize(), item.value.toSize(), this);
    connect(field, &SizeField::editingFinished, this, &PreferencesPopup::onChange);
    widget = field;
    break;
  }
  case QMetaType::QColor: {
    const QColor c = item.value.value<QColor>();
    const TPixel32 color(c.red(), c.green(), c.blue(), c.alpha());
    auto *field = new RkGui::ColorField(this, false, color, 40, true, -1);
    connect(field, &RkGui::ColorField::colorChanged, this,
            &PreferencesPopup::onColorFieldChanged);
    widget = field;
    break;
  }
  default:
    qWarning("unsupported value type");
    return nullptr;
  }
  widget->setObjectName(item.idString);
  m_controlIdMap.insert(widget, id);
  return widget;
}

void PreferencesPopup::insertUI(PreferencesItemId id, QGridLayout *layout,
                                const ComboItems &comboItems, bool isLineEdit,
                                bool useMinMaxSlider) {
  QWidget *widget = createUI(id, comboItems, isLineEdit, useMinMaxSlider);
  if (!widget) return;
  const int row          = layout->rowCount();
  const int type         = m_pref->getItem(id).type;
  if (type == QMetaType::Bool) {
    layout->addWidget(widget, row, 0, 1, 3, Qt::AlignLeft);
    return;
  }
  layout->addWidget(rightLabel(getUIString(id), this), row, 0, Qt::AlignRight | Qt::AlignVCenter);
  const bool isText = type == QMetaType::QVariantMap ||
                      (type == QMetaType::QString && (qobject_cast<RkGui::FileField *>(widget) ||
                                                      qobject_cast<RkGui::LineEdit *>(widget)));
  if (isText) {
    layout->addWidget(widget, row, 1, 1, isLineEdit ? 1 : 2);
    return;
  }
  bool wide = id == interfaceFont;
  const QFontMetrics metrics(widget->font());
  for (const auto &entry : comboItems)
    if (metrics.horizontalAdvance(entry.first) > 100) wide = true;
  layout->addWidget(widget, row, 1, 1, wide ? 2 : 1, Qt::AlignLeft | Qt::AlignVCenter);
}

void PreferencesPopup::insertDualUIs(PreferencesItemId leftId, PreferencesItemId rightId,
                                     QGridLayout *layout, const ComboItems &leftComboItems,
                                     const ComboItems &rightComboItems, bool leftMinMaxSlider,
                                     bool rightMinMaxSlider) {
  const int row         = layout->rowCount();
  const bool leftIsBool = m_pref->getItem(leftId).type == QMetaType::Bool;
  const bool rightIsBool = m_pref->getItem(rightId).type == QMetaType::Bool;
  int column             = 0;
  if (!leftIsBool) {
    layout->addWidget(rightLabel(getUIString(leftId), this), row, 0,
                      Qt::AlignRight | Qt::AlignVCenter);
    column = 1;
  }
  auto *box = new QHBoxLayout();
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(5);
  if (QWidget *left = createUI(leftId, leftComboItems, false, leftMinMaxSlider))
    box->addWidget(left);
  if ((leftIsBool && !rightIsBool) || rightMinMaxSlider) box->addSpacing(40);
  if (!rightIsBool)
    box->addWidget(rightLabel(getUIString(rightId), this), 0, Qt::AlignRight | Qt::AlignVCenter);
  if (QWidget *right = createUI(rightId, rightComboItems, false, rightMinMaxSlider))
    box->addWidget(right);
  box->addStretch(1);
  layout->addLayout(box, row, column, 1, 2);
}

QGridLayout *PreferencesPopup::insertGroupBoxUI(PreferencesItemId id, QGridLayout *layout) {
  auto *box = new QGroupBox(getUIString(id), this);
  box->setObjectName(m_pref->getItem(id).idString);
  box->setCheckable(true);
  box->setChecked(m_pref->getBoolValue(id));
  QGridLayout *grid = makeBoxGrid(box);
  layout->addWidget(box, layout->rowCount(), 0, 1, 3);
  connect(box, &QGroupBox::clicked, this, &PreferencesPopup::onChange);
  m_controlIdMap.insert(box, id);
  return grid;
}

void PreferencesPopup::insertFootNote(QGridLayout *layout) {
  auto *note = new QLabel(tr("* Changes will take effect the next time you run Quilbo"), this);
  note->setObjectName("PreferencesFootNote");
  note->setStyleSheet("font-size: 10px; font: italic;");
  layout->addWidget(note, layout->rowCount(), 0, 1, 3, Qt::AlignLeft | Qt::AlignVCenter);
}

//-----------------------------------------------------------------------------

bool PreferencesPopup::beginEdit(PreferencesItemId &id) {
  auto *widget = qobject_cast<QWidget *>(sender());
  if (!widget || !m_controlIdMap.contains(widget)) return false;
  id = m_controlIdMap.value(widget);
  if (Callback pre = m_preEditedFuncMap.value(id, nullptr)) (this->*pre)();
  return true;
}

void PreferencesPopup::endEdit(PreferencesItemId id) {
  if (Callback post = m_onEditedFuncMap.value(id, nullptr)) (this->*post)();
}

void PreferencesPopup::onChange() {
  // A box being refilled has no entry for a moment: nothing to store.
  if (auto *combo = qobject_cast<QComboBox *>(sender()))
    if (combo->currentIndex() < 0) return;
  QObject *s = sender();
  QVariant value;
  if (auto *w = qobject_cast<RkGui::CheckBox *>(s))
    value = w->isChecked();
  else if (auto *w = qobject_cast<RkGui::IntLineEdit *>(s))
    value = w->getValue();
  else if (auto *w = qobject_cast<QComboBox *>(s))
    value = w->currentData();
  else if (auto *w = qobject_cast<RkGui::DoubleLineEdit *>(s))
    value = w->getValue();
  else if (auto *w = qobject_cast<RkGui::MeasuredDoubleLineEdit *>(s))
    value = w->getValue();
  else if (auto *w = qobject_cast<RkGui::FileField *>(s))
    value = w->getPath();
  else if (auto *w = qobject_cast<SizeField *>(s))
    value = w->getValue();
  else if (auto *w = qobject_cast<QGroupBox *>(s))
    value = w->isChecked();
  else if (auto *w = qobject_cast<RkGui::LineEdit *>(s))
    value = w->text();
  else if (auto *w = qobject_cast<RkGui::IntField *>(s))
    value = w->getValue();
  else
    return;
  // Return in a typed field, or leaving it, on the value stored: nothing to
  // store and no reaction to run. (Boxes and lists signal changes only, some
  // after the store took the value already.)
  auto *widget     = qobject_cast<QWidget *>(s);
  const bool typed = qobject_cast<QLineEdit *>(s) || qobject_cast<SizeField *>(s) ||
                     qobject_cast<RkGui::IntField *>(s);
  if (typed && m_controlIdMap.contains(widget)) {
    const QVariant stored = m_pref->getItem(m_controlIdMap.value(widget)).value;
    QVariant shown        = value;
    if (stored.isValid() && shown.convert(stored.userType()) && shown == stored) return;
  }
  PreferencesItemId id;
  if (!beginEdit(id)) return;
  m_pref->setValue(id, value, true);
  endEdit(id);
}

void PreferencesPopup::onSliderChanged(bool) {
  PreferencesItemId id;
  if (!beginEdit(id)) return;
  auto *field = qobject_cast<RkGui::IntField *>(sender());
  if (!field) return;
  m_pref->setValue(id, field->getValue(), true);
  endEdit(id);
}

void PreferencesPopup::onColorFieldChanged(const TPixel32 &color, bool isDragging) {
  PreferencesItemId id;
  if (!beginEdit(id)) return;
  m_pref->setValue(id, QColor(color.r, color.g, color.b, color.m), !isDragging);
  endEdit(id);
}

//-----------------------------------------------------------------------------
// Pages

QWidget *PreferencesPopup::createGeneralPage() {
  auto *page = new QWidget(this);
  QGridLayout *lay = makePageGrid(page);
  for (PreferencesItemId id :
       {defaultProjectPath, defaultViewerEnabled, rasterOptimizedMemory, startupPopupEnabled,
        tipsPopupEnabled, undoMemorySize, imageCacheSize, taskchunksize, sceneNumberingEnabled,
        watchFileSystemEnabled})
    insertUI(id, lay);
  insertUI(pathAliasPriority, lay, getComboItemList(pathAliasPriority));
  insertUI(showAdvancedOptions, lay);
  closeRows(lay);
  insertFootNote(lay);

  if (auto *combo = control<QComboBox>(pathAliasPriority)) {
    combo->setToolTip(tr("This option defines which alias to be used\nif both are possible on "
                         "coding file path."));
    combo->setItemData(0, " ", Qt::ToolTipRole);
    combo->setItemData(1,
                       tr("Choosing this option will set initial location of all file browsers "
                          "to $scenefolder.\nAlso the initial output destination for new "
                          "scenes will be set to $scenefolder as well."),
                       Qt::ToolTipRole);
    combo->setItemData(2, " ", Qt::ToolTipRole);
  }

  m_onEditedFuncMap.insert(defaultProjectPath, &PreferencesPopup::onDefaultProjectPathChanged);
  m_onEditedFuncMap.insert(autosaveEnabled, &PreferencesPopup::onAutoSaveChanged);
  m_onEditedFuncMap.insert(autosaveSceneEnabled, &PreferencesPopup::onAutoSaveOptionsChanged);
  m_onEditedFuncMap.insert(autosaveOtherFilesEnabled,
                           &PreferencesPopup::onAutoSaveOptionsChanged);
  m_onEditedFuncMap.insert(watchFileSystemEnabled, &PreferencesPopup::onWatchFileSystemClicked);
  // The folder model follows the alias priority.
  m_onEditedFuncMap.insert(pathAliasPriority, &PreferencesPopup::onPathAliasPriorityChanged);
  m_onEditedFuncMap.insert(showAdvancedOptions, &PreferencesPopup::onShowAdvancedOptionsChanged);

  connect(m_pref, &Preferences::stopAutoSave, this,
          &PreferencesPopup::onAutoSaveExternallyChanged);
  connect(m_pref, &Preferences::startAutoSave, this,
          &PreferencesPopup::onAutoSaveExternallyChanged);
  connect(m_pref, &Preferences::autoSavePeriodChanged, this,
          &PreferencesPopup::onAutoSavePeriodExternallyChanged);
  return page;
}

QWidget *PreferencesPopup::createInterfacePage() {
  ComboItems styleSheetItems, roomItems, languageItems;
  for (const QString &sheet : m_pref->getStyleSheetList()) {
    const QString name = QString::fromStdWString(TFilePath(sheet).getWideName());
    styleSheetItems << qMakePair(name, QVariant(name));
  }
  const QMap<int, QString> rooms = m_pref->getRoomMap();
  for (const QString &room : rooms) roomItems << qMakePair(room, QVariant(room));
  for (const QString &language : m_pref->getLanguageList())
    languageItems << qMakePair(language, QVariant(language));
  // With nothing installed to choose from, the one in use stays the choice
  // rather than the row turning into a path field.
  for (auto pair : {qMakePair(&styleSheetItems, CurrentStyleSheetName),
                    qMakePair(&roomItems, CurrentRoomChoice)}) {
    const QString current = m_pref->getStringValue(pair.second);
    if (pair.first->isEmpty()) *pair.first << qMakePair(current, QVariant(current));
  }

  auto *page = new QWidget(this);
  QGridLayout *lay = makePageGrid(page);
  const bool advanced = m_pref->getBoolValue(showAdvancedOptions);

  auto *styleEditButton = new QPushButton(tr("Edit Additional Style Sheet.."), this);
  styleEditButton->setObjectName("EditAdditionalStyleSheetButton");
  auto *check30bitButton = new QPushButton(tr("Check Availability"), this);
  check30bitButton->setObjectName("Check30bitButton");

  insertUI(CurrentStyleSheetName, lay, styleSheetItems);
  lay->addWidget(styleEditButton, lay->rowCount() - 1, 3);
  if (advanced) {
    const ComboItems units = getComboItemList(linearUnits);
    insertUI(linearUnits, lay, units);
    insertUI(cameraUnits, lay, units);
    lay->addWidget(rightLabel(tr("Pixels Only:"), this), 5, 0, Qt::AlignRight | Qt::AlignVCenter);
    if (QWidget *pixels = createUI(pixelsOnly))
      lay->addWidget(pixels, 5, 1, 1, 2, Qt::AlignLeft);
    insertUI(CurrentRoomChoice, lay, roomItems);
  }
  insertUI(functionEditorToggle, lay, getComboItemList(functionEditorToggle));
  for (PreferencesItemId id : {moveCurrentFrameByClickCellArea, actualPixelViewOnSceneEditingMode,
                               viewerIndicatorEnabled, showRasterImagesDarkenBlendedInViewer,
                               iconSize})
    insertUI(id, lay);
  insertDualUIs(viewShrink, viewStep, lay);
  if (advanced) insertUI(viewerZoomCenter, lay, getComboItemList(viewerZoomCenter));
  insertUI(CurrentLanguageName, lay, languageItems);
  if (advanced) {
    insertUI(interfaceFont, lay);
    insertUI(interfaceFontStyle, lay, buildFontStyleList());
    if (auto *combo = control<QComboBox>(interfaceFontStyle))
      combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  }
  QGridLayout *calibration = insertGroupBoxUI(colorCalibrationEnabled, lay);
  insertUI(colorCalibrationLutPaths, calibration);
  // Why the table set for this monitor is not used, under its field.
  auto *lutError = new QLabel(this);
  lutError->setObjectName("LutError");
  lutError->setWordWrap(true);
  calibration->addWidget(lutError, calibration->rowCount(), 0, 1, -1);
  showLutError();
  insertUI(displayIn30bit, lay);
  lay->addWidget(check30bitButton, lay->rowCount() - 1, 2, Qt::AlignRight);
  if (advanced) insertUI(showIconsInMenu, lay);
  insertUI(highDpiScalingEnabled, lay);
  insertUI(iconSizePB, lay);
  closeRows(lay);
  insertFootNote(lay);

  if (advanced && m_pref->getBoolValue(pixelsOnly)) {
    if (QWidget *w = getUI(linearUnits)) w->setEnabled(false);
    if (QWidget *w = getUI(cameraUnits)) w->setEnabled(false);
  }

  connect(TApp::instance()->getCurrentScene(), &TSceneHandle::pixelUnitSelected, this,
          &PreferencesPopup::onPixelUnitExternallySelected);
  connect(styleEditButton, &QPushButton::clicked, this,
          &PreferencesPopup::onEditAdditionalStyleSheet);
  connect(check30bitButton, &QPushButton::clicked, this, &PreferencesPopup::onCheck30bitDisplay);

  m_onEditedFuncMap.insert(CurrentStyleSheetName, &PreferencesPopup::onStyleSheetTypeChanged);
  m_onEditedFuncMap.insert(pixelsOnly, &PreferencesPopup::onPixelsOnlyChanged);
  m_onEditedFuncMap.insert(linearUnits, &PreferencesPopup::onUnitChanged);
  m_onEditedFuncMap.insert(cameraUnits, &PreferencesPopup::onUnitChanged);
  m_onEditedFuncMap.insert(colorCalibrationEnabled, &PreferencesPopup::onColorCalibrationChanged);
  m_preEditedFuncMap.insert(linearUnits, &PreferencesPopup::beforeUnitChanged);
  m_preEditedFuncMap.insert(cameraUnits, &PreferencesPopup::beforeUnitChanged);
  m_preEditedFuncMap.insert(CurrentRoomChoice, &PreferencesPopup::beforeRoomChoiceChanged);
  return page;
}

QWidget *PreferencesPopup::createVisualizationPage() {
  auto *page = new QWidget(this);
  QGridLayout *lay = makePageGrid(page);
  for (PreferencesItemId id : {show0ThickLines, regionAntialias, rasterizeAntialias})
    insertUI(id, lay);
  closeRows(lay);
  return page;
}

QWidget *PreferencesPopup::createLoadingPage() {
  m_levelFormatNames = new QComboBox(this);
  m_levelFormatNames->setObjectName("LevelFormatNames");
  m_levelFormatNames->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  m_editLevelFormat = new QPushButton(tr("Edit"), this);
  m_editLevelFormat->setObjectName("EditLevelFormatButton");
  auto *addFormat = new QPushButton("+", this);
  addFormat->setObjectName("AddLevelFormatButton");
  auto *removeFormat = new QPushButton("-", this);
  removeFormat->setObjectName("RemoveLevelFormatButton");
  addFormat->setFixedSize(20, 20);
  removeFormat->setFixedSize(20, 20);
  rebuildFormatsList();

  auto *page = new QWidget(this);
  QGridLayout *lay = makePageGrid(page);
  insertUI(importPolicy, lay, getComboItemList(importPolicy));
  QGridLayout *expose = insertGroupBoxUI(autoExposeEnabled, lay);
  insertUI(autoRemoveUnusedLevels, expose);
  insertUI(subsceneFolderEnabled, lay);
  insertUI(removeSceneNumberFromLoadedLevelName, lay);
  if (m_pref->getBoolValue(showAdvancedOptions)) insertUI(IgnoreImageDpi, lay);
  insertUI(rasterLevelCachingBehavior, lay, getComboItemList(rasterLevelCachingBehavior));
  insertUI(columnIconLoadingPolicy, lay, getComboItemList(columnIconLoadingPolicy));
  const int row = lay->rowCount();
  lay->addWidget(rightLabel(tr("Level Settings by File Format:"), this), row, 0,
                 Qt::AlignRight | Qt::AlignVCenter);
  auto *formats = new QHBoxLayout();
  formats->setContentsMargins(0, 0, 0, 0);
  formats->setSpacing(5);
  formats->addWidget(m_levelFormatNames);
  formats->addWidget(addFormat);
  formats->addWidget(removeFormat);
  formats->addWidget(m_editLevelFormat);
  formats->addStretch(1);
  lay->addLayout(formats, row, 1, 1, 2);
  closeRows(lay);

  connect(addFormat, &QPushButton::clicked, this, &PreferencesPopup::onAddLevelFormat);
  connect(removeFormat, &QPushButton::clicked, this, &PreferencesPopup::onRemoveLevelFormat);
  connect(m_editLevelFormat, &QPushButton::clicked, this, &PreferencesPopup::onEditLevelFormat);
  connect(TApp::instance()->getCurrentScene(), &TSceneHandle::importPolicyChanged, this,
          &PreferencesPopup::onImportPolicyExternallyChanged);
  return page;
}

QWidget *PreferencesPopup::createSavingPage() {
  auto *page = new QWidget(this);
  QGridLayout *lay = makePageGrid(page);
  QGridLayout *autosave = insertGroupBoxUI(autosaveEnabled, lay);
  for (PreferencesItemId id : {autosavePeriod, autosaveSceneEnabled, autosaveOtherFilesEnabled})
    insertUI(id, autosave);
  insertUI(replaceAfterSaveLevelAs, lay);
  QGridLayout *backup = insertGroupBoxUI(backupEnabled, lay);
  insertUI(backupKeepCount, backup);
  insertNote(tr("Matte color is used for background when overwriting raster levels with "
                "transparent pixels\nin non alpha-enabled image format."),
             lay);
  for (PreferencesItemId id :
       {rasterBackgroundColor, resetUndoOnSavingLevel, doNotShowPopupSaveScene, fastRenderPath})
    insertUI(id, lay);
  QGridLayout *history = insertGroupBoxUI(recordFileHistory, lay);
  insertUI(recordAsUsername, history, ComboItems(), true);
  closeRows(lay);
  insertFootNote(lay);

  m_onEditedFuncMap.insert(recordAsUsername, &PreferencesPopup::onRecordAsUserChanged);
  return page;
}

QWidget *PreferencesPopup::createDrawingPage() {
  auto *frameFormatButton = new QPushButton(tr("Default Frame Filename Format"), this);
  frameFormatButton->setObjectName("FrameFormatButton");
  const bool advanced = m_pref->getBoolValue(showAdvancedOptions);

  auto *page = new QWidget(this);
  QGridLayout *lay = makePageGrid(page);
  insertUI(DefLevelType, lay, getComboItemList(DefLevelType));
  insertUI(DefRasterFormat, lay, getComboItemList(DefRasterFormat));
  lay->addWidget(frameFormatButton, lay->rowCount() - 1, 2, Qt::AlignLeft);
  insertUI(newLevelSizeToCameraSizeEnabled, lay);
  insertDualUIs(DefLevelWidth, DefLevelHeight, lay);
  if (advanced) insertUI(DefLevelDpi, lay);
  QGridLayout *creation = insertGroupBox(tr("Frame Creation Options"), lay);
  insertUI(NumberingSystem, creation, getComboItemList(NumberingSystem));
  for (PreferencesItemId id : {EnableAutoStretch, EnableImplicitHold, EnableAutoRenumber})
    insertUI(id, creation);
  QGridLayout *autocreation = insertGroupBoxUI(EnableAutocreation, lay);
  insertUI(EnableCreationInHoldCells, autocreation);
  insertUI(vectorSnappingTarget, lay, getComboItemList(vectorSnappingTarget));
  for (PreferencesItemId id :
       {saveUnpaintedInCleanup, minimizeSaveboxAfterEditing, useNumpadForSwitchingStyles})
    insertUI(id, lay);
  if (advanced) insertUI(downArrowInLevelStripCreatesNewFrame, lay);
  QGridLayout *simplify =
      insertGroupBox(tr("Replace Vectors with Simplified Vectors Command"), lay);
  insertUI(keepFillOnVectorSimplify, simplify);
  insertUI(useHigherDpiOnVectorSimplify, simplify);
  closeRows(lay);

  m_onEditedFuncMap.insert(DefLevelType, &PreferencesPopup::onDefLevelTypeChanged);
  m_onEditedFuncMap.insert(newLevelSizeToCameraSizeEnabled,
                           &PreferencesPopup::onDefLevelTypeChanged);
  // The style-shortcut panels follow the numpad switch.
  m_onEditedFuncMap.insert(useNumpadForSwitchingStyles,
                           &PreferencesPopup::onUseNumpadForSwitchingStylesChanged);
  onDefLevelTypeChanged();
  if (advanced && m_pref->getBoolValue(pixelsOnly)) {
    if (QWidget *dpi = getUI(DefLevelDpi)) dpi->setEnabled(false);
    for (PreferencesItemId id : {DefLevelWidth, DefLevelHeight})
      if (auto *field = control<RkGui::MeasuredDoubleLineEdit>(id)) field->setDecimals(0);
  }
  connect(frameFormatButton, &QPushButton::clicked, this, &PreferencesPopup::onFrameFormatButton);
  return page;
}

QWidget *PreferencesPopup::createToolsPage() {
  auto *page = new QWidget(this);
  QGridLayout *lay = makePageGrid(page);
  const bool advanced = m_pref->getBoolValue(showAdvancedOptions);
  if (advanced) insertUI(FillOnlysavebox, lay);
  insertUI(multiLayerStylePickerEnabled, lay);
  QGridLayout *cursor = insertGroupBox(tr("Cursor Options"), lay);
  insertUI(cursorBrushType, cursor, getComboItemList(cursorBrushType));
  insertUI(cursorBrushStyle, cursor, getComboItemList(cursorBrushStyle));
  insertUI(cursorOutlineEnabled, cursor);
  insertUI(levelBasedToolsDisplay, lay, getComboItemList(levelBasedToolsDisplay));
  if (advanced) insertUI(useCtrlAltToResizeBrush, lay);
  for (PreferencesItemId id : {temptoolswitchtimer, magnetNonLinearSliderEnabled, toolScale})
    insertUI(id, lay);
  closeRows(lay);
  m_onEditedFuncMap.insert(levelBasedToolsDisplay,
                           &PreferencesPopup::onLevelBasedToolsDisplayChanged);
  return page;
}

QWidget *PreferencesPopup::createXsheetPage() {
  auto *page = new QWidget(this);
  QGridLayout *lay = makePageGrid(page);
  const bool advanced = m_pref->getBoolValue(showAdvancedOptions);
  insertUI(xsheetLayoutPreference, lay, getComboItemList(xsheetLayoutPreference));
  insertUI(levelNameDisplayType, lay, getComboItemList(levelNameDisplayType));
  insertUI(xsheetStep, lay);
  insertUI(xsheetAutopanEnabled, lay);
  insertDualUIs(showDragBars, timelineLayoutPreference, lay, ComboItems(),
                getComboItemList(timelineLayoutPreference));
  insertUI(showImagesInCellTooltip, lay);
  insertUI(DragCellsBehaviour, lay, getComboItemList(DragCellsBehaviour));
  insertUI(pasteCellsBehavior, lay, getComboItemList(pasteCellsBehavior));
  insertUI(ignoreAlphaonColumn1Enabled, lay);
  QGridLayout *keys = insertGroupBoxUI(showKeyframesOnXsheetCellArea, lay);
  insertUI(showXsheetCameraColumn, keys);
  for (PreferencesItemId id : {useArrowKeyToShiftCellSelection,
                               inputCellsWithoutDoubleClickingEnabled,
                               shortcutCommandsWhileRenamingCellEnabled})
    insertUI(id, lay);
  QGridLayout *tools = insertGroupBox(tr("Scene Tools"), lay);
  insertUI(showQuickToolbar, tools);
  insertUI(showXsheetBreadcrumbs, tools);
  for (PreferencesItemId id :
       {showColumnNumbers, parentColorsInXsheetColumn, highlightLineEverySecond})
    insertUI(id, lay);
  if (advanced) {
    insertUI(syncLevelRenumberWithXsheet, lay);
    insertUI(currentTimelineEnabled, lay);
  }
  insertUI(currentColumnColor, lay);
  insertUI(currentCellColor, lay);
  if (advanced) insertUI(showFrameNumberWithLetters, lay);
  closeRows(lay);
  insertFootNote(lay);

  m_onEditedFuncMap.insert(showKeyframesOnXsheetCellArea,
                           &PreferencesPopup::onShowKeyframesOnCellAreaChanged);
  m_onEditedFuncMap.insert(showXsheetCameraColumn,
                           &PreferencesPopup::onShowKeyframesOnCellAreaChanged);
  m_onEditedFuncMap.insert(unifyColumnVisibilityToggles,
                           &PreferencesPopup::onUnifyColumnVisibilityTogglesChanged);
  m_onEditedFuncMap.insert(showQuickToolbar, &PreferencesPopup::onShowQuickToolbarClicked);
  m_onEditedFuncMap.insert(showXsheetBreadcrumbs,
                           &PreferencesPopup::onShowXsheetBreadcrumbsClicked);
  m_onEditedFuncMap.insert(showDragBars, &PreferencesPopup::onShowDragBarsChanged);
  m_onEditedFuncMap.insert(timelineLayoutPreference, &PreferencesPopup::onShowDragBarsChanged);
  return page;
}

QWidget *PreferencesPopup::createAnimationPage() {
  auto *page = new QWidget(this);
  QGridLayout *lay = makePageGrid(page);
  insertUI(keyframeType, lay, getComboItemList(keyframeType));
  insertUI(animationStep, lay);
  insertUI(modifyExpressionOnMovingReferences, lay);
  closeRows(lay);
  m_onEditedFuncMap.insert(modifyExpressionOnMovingReferences,
                           &PreferencesPopup::onModifyExpressionOnMovingReferencesChanged);
  return page;
}

QWidget *PreferencesPopup::createPreviewPage() {
  auto *page = new QWidget(this);
  QGridLayout *lay = makePageGrid(page);
  for (PreferencesItemId id : {blanksCount, blankColor, rewindAfterPlayback, shortPlayFrameCount,
                               previewAlwaysOpenNewFlip, fitToFlipbook, generatedMovieViewEnabled})
    insertUI(id, lay);
  QGridLayout *flip = insertGroupBox(tr("Inbetween Flip"), lay);
  insertDualUIs(inbetweenFlipDrawingCount, inbetweenFlipSpeed, flip, ComboItems(), ComboItems(),
                true, true);
  closeRows(lay);
  m_onEditedFuncMap.insert(blanksCount, &PreferencesPopup::onBlankCountChanged);
  m_onEditedFuncMap.insert(blankColor, &PreferencesPopup::onBlankColorChanged);
  return page;
}

QWidget *PreferencesPopup::createOnionSkinPage() {
  auto *page = new QWidget(this);
  QGridLayout *lay = makePageGrid(page);
  for (PreferencesItemId id : {onionSkinEnabled, onionPaperThickness, backOnionColor,
                               frontOnionColor, onionInksOnly, onionSkinDuringPlayback,
                               useOnionColorsForShiftAndTraceGhosts})
    insertUI(id, lay);
  insertUI(animatedGuidedDrawing, lay, getComboItemList(animatedGuidedDrawing));
  closeRows(lay);
  m_onEditedFuncMap.insert(onionSkinEnabled, &PreferencesPopup::onOnionSkinVisibilityChanged);
  m_onEditedFuncMap.insert(onionPaperThickness, &PreferencesPopup::notifySceneChanged);
  m_onEditedFuncMap.insert(backOnionColor, &PreferencesPopup::onOnionColorChanged);
  m_onEditedFuncMap.insert(frontOnionColor, &PreferencesPopup::onOnionColorChanged);
  m_onEditedFuncMap.insert(onionInksOnly, &PreferencesPopup::notifySceneChanged);
  if (!m_pref->getBoolValue(onionSkinEnabled))
    for (PreferencesItemId id :
         {onionPaperThickness, backOnionColor, frontOnionColor, onionInksOnly})
      if (QWidget *w = getUI(id)) w->setEnabled(false);
  return page;
}

QWidget *PreferencesPopup::createColorsPage() {
  auto *page = new QWidget(this);
  QGridLayout *lay = makePageGrid(page);
  for (PreferencesItemId id : {useThemeViewerColors, viewerBGColor, previewBGColor,
                               levelEditorBoxColor, chessboardColor1, chessboardColor2})
    insertUI(id, lay);
  QGridLayout *check = insertGroupBox(tr("Transparency Check"), lay);
  for (PreferencesItemId id : {transpCheckInkOnWhite, transpCheckInkOnBlack, transpCheckPaint})
    insertUI(id, check);
  closeRows(lay);
  for (PreferencesItemId id : {viewerBGColor, previewBGColor, levelEditorBoxColor})
    m_onEditedFuncMap.insert(id, &PreferencesPopup::notifySceneChanged);
  m_onEditedFuncMap.insert(chessboardColor1, &PreferencesPopup::onChessboardChanged);
  m_onEditedFuncMap.insert(chessboardColor2, &PreferencesPopup::onChessboardChanged);
  m_onEditedFuncMap.insert(useThemeViewerColors, &PreferencesPopup::onUseThemeViewerColorsChanged);
  if (m_pref->getBoolValue(useThemeViewerColors))
    for (PreferencesItemId id : {viewerBGColor, previewBGColor})
      if (QWidget *w = getUI(id)) w->setEnabled(false);
  return page;
}

QWidget *PreferencesPopup::createImportExportPage() {
  auto *page = new QWidget(this);
  QGridLayout *lay = makePageGrid(page);
  insertNote(tr("External applications used by Quilbo.\nThese come bundled with Quilbo, but you "
                "can set path to a different version."),
             lay);
  QGridLayout *ffmpeg = insertGroupBox(tr("FFmpeg"), lay);
  insertUI(ffmpegPath, ffmpeg);
  insertUI(ffmpegTimeout, ffmpeg);
  insertNote(tr("Enabling multi-thread rendering will render significantly faster \nbut a random "
                "crash might occur, use at your own risk:"),
             ffmpeg);
  insertUI(ffmpegMultiThread, ffmpeg);
  QGridLayout *rhubarb = insertGroupBox(tr("Rhubarb Lip Sync"), lay);
  insertUI(rhubarbPath, rhubarb);
  insertUI(rhubarbTimeout, rhubarb);
  closeRows(lay);
  insertFootNote(lay);
  return page;
}

QWidget *PreferencesPopup::createVersionControlPage() {
  auto *page = new QWidget(this);
  QGridLayout *lay = makePageGrid(page);
  for (PreferencesItemId id : {SVNEnabled, automaticSVNFolderRefreshEnabled,
                               latestVersionCheckEnabled})
    insertUI(id, lay);
  closeRows(lay);
  insertFootNote(lay);
  m_onEditedFuncMap.insert(SVNEnabled, &PreferencesPopup::onSVNEnabledChanged);
  return page;
}

QWidget *PreferencesPopup::createTouchTabletPage() {
  auto *page = new QWidget(this);
  QGridLayout *lay = makePageGrid(page);
  QAction *action = CommandManager::instance()->getAction("MI_TouchGestureControl");
  auto *box       = new QGroupBox(tr("Enable Touch Gesture Controls"), this);
  box->setObjectName("TouchGestureControlBox");
  box->setCheckable(true);
  box->setChecked(action && action->isChecked());
  QGridLayout *grid = makeBoxGrid(box);
  insertUI(gestureUndoMethod, grid, getComboItemList(gestureUndoMethod));
  insertUI(gestureRedoMethod, grid, getComboItemList(gestureRedoMethod));
  lay->addWidget(box, 0, 0, 1, 2);
  closeRows(lay);
  if (action) {
    connect(box, &QGroupBox::clicked, action, &QAction::setChecked);
    connect(action, &QAction::triggered, box, &QGroupBox::setChecked);
  }
  return page;
}

//-----------------------------------------------------------------------------
// Reactions

void PreferencesPopup::sendNotice(const QString &key) {
  TApp::instance()->getCurrentScene()->notifyPreferenceChanged(key);
}

void PreferencesPopup::onDefaultProjectPathChanged() { sendNotice("DefaultProjectPath"); }
void PreferencesPopup::onWatchFileSystemClicked() { sendNotice("WatchFileSystem"); }
void PreferencesPopup::onPathAliasPriorityChanged() { sendNotice("PathAliasPriority"); }
void PreferencesPopup::onUseNumpadForSwitchingStylesChanged() {
  sendNotice("NumpadForSwitchingStyles");
}
void PreferencesPopup::onLevelBasedToolsDisplayChanged() { sendNotice("ToolbarDisplay"); }
void PreferencesPopup::onShowKeyframesOnCellAreaChanged() { sendNotice("XsheetCamera"); }
void PreferencesPopup::onShowQuickToolbarClicked() { sendNotice("QuickToolbar"); }
void PreferencesPopup::onShowXsheetBreadcrumbsClicked() { sendNotice("XsheetBreadcrumbs"); }
void PreferencesPopup::onUnifyColumnVisibilityTogglesChanged() {
  sendNotice("unifyColumnVisibilityToggles");
}
void PreferencesPopup::onModifyExpressionOnMovingReferencesChanged() {
  sendNotice("modifyExpressionOnMovingReferences");
}
void PreferencesPopup::onBlankCountChanged() { sendNotice("BlankCount"); }
void PreferencesPopup::onBlankColorChanged() { sendNotice("BlankColor"); }

void PreferencesPopup::notifySceneChanged() {
  TApp::instance()->getCurrentScene()->notifySceneChanged(true);
}

void PreferencesPopup::onOnionColorChanged() {
  TApp *app = TApp::instance();
  notifySceneChanged();
  app->getCurrentLevel()->notifyLevelViewChange();
  app->getCurrentOnionSkin()->notifyOnionSkinMaskChanged();
}

void PreferencesPopup::onChessboardChanged() { RkGui::CommonChessboard::instance()->update(); }

void PreferencesPopup::onUseThemeViewerColorsChanged() {
  const bool theme = m_pref->getBoolValue(useThemeViewerColors);
  for (PreferencesItemId id : {viewerBGColor, previewBGColor})
    if (QWidget *w = getUI(id)) w->setEnabled(!theme);
  notifySceneChanged();
}

void PreferencesPopup::onShowDragBarsChanged() {
  if (QWidget *w = getUI(timelineLayoutPreference))
    w->setEnabled(!m_pref->getBoolValue(showDragBars));
  sendNotice("XsheetDragBars");
}

void PreferencesPopup::beforeUnitChanged() { m_pref->storeOldUnits(); }

void PreferencesPopup::beforeRoomChoiceChanged() { TApp::instance()->writeSettings(); }

void PreferencesPopup::onColorCalibrationChanged() {
  LutManager::instance()->update();
  showLutError();
  sendNotice("ColorCalibration");
}

void PreferencesPopup::showLutError() {
  auto *label = findChild<QLabel *>("LutError");
  if (!label) return;
  LutManager *manager = LutManager::instance();
  manager->update();
  const QString error = manager->getError();
  label->setText(error.isEmpty() ? QString() : tr("The 3DLUT file is refused: %1").arg(error));
  label->setVisible(!error.isEmpty());
}

void PreferencesPopup::onLutPathChanged() {
  auto *field = control<RkGui::FileField>(colorCalibrationLutPaths);
  if (!field) return;
  m_pref->setColorCalibrationLutPath(LutManager::instance()->getMonitorName(), field->getPath());
  onColorCalibrationChanged();
}

void PreferencesPopup::onShowAdvancedOptionsChanged() {
  auto *box = control<QCheckBox>(showAdvancedOptions);
  if (!box || box->isChecked()) return;
  // Without advanced options the program works in pixels.
  m_pref->setValue(pixelsOnly, true);
  m_pref->setValue(linearUnits, QString(kPixelUnit));
  m_pref->setValue(cameraUnits, QString(kPixelUnit));
  m_pref->setValue(DefLevelDpi, Stage::standardDpi);
}

void PreferencesPopup::onAutoSaveChanged() {
  auto *group = control<QGroupBox>(autosaveEnabled);
  auto *scene = control<QCheckBox>(autosaveSceneEnabled);
  auto *other = control<QCheckBox>(autosaveOtherFilesEnabled);
  if (!group || !scene || !other) return;
  if (group->isChecked() && !scene->isChecked() && !other->isChecked()) {
    scene->setChecked(true);
    other->setChecked(true);
  }
}

void PreferencesPopup::onAutoSaveOptionsChanged() {
  auto *group = control<QGroupBox>(autosaveEnabled);
  auto *scene = control<QCheckBox>(autosaveSceneEnabled);
  auto *other = control<QCheckBox>(autosaveOtherFilesEnabled);
  if (!group || !scene || !other) return;
  if (!scene->isChecked() && !other->isChecked() && group->isChecked()) {
    group->setChecked(false);
    // With nothing left to save, autosave stops as the box shows.
    m_pref->setValue(autosaveEnabled, false);
  }
}

void PreferencesPopup::onAutoSaveExternallyChanged() {
  if (auto *group = control<QGroupBox>(autosaveEnabled))
    group->setChecked(m_pref->getBoolValue(autosaveEnabled));
}

void PreferencesPopup::onAutoSavePeriodExternallyChanged() {
  if (auto *field = control<RkGui::IntLineEdit>(autosavePeriod))
    field->setValue(m_pref->getIntValue(autosavePeriod));
}

void PreferencesPopup::onImportPolicyExternallyChanged(int policy) {
  if (auto *combo = control<QComboBox>(importPolicy)) combo->setCurrentIndex(policy);
}

void PreferencesPopup::onPixelUnitExternallySelected(bool on) {
  if (auto *box = control<QCheckBox>(pixelsOnly)) box->setChecked(on);
}

void PreferencesPopup::onRecordAsUserChanged() {
  if (!m_pref->getStringValue(recordAsUsername).isEmpty()) return;
  const QString user = TSystem::getUserName();
  m_pref->setValue(recordAsUsername, user);
  if (auto *field = control<QLineEdit>(recordAsUsername)) field->setText(user);
}

void PreferencesPopup::onSVNEnabledChanged() {
  if (!m_pref->getBoolValue(SVNEnabled)) return;
  if (VersionControl::instance()->testSetup()) return;
  if (auto *box = control<QCheckBox>(SVNEnabled)) box->setChecked(false);
}

void PreferencesPopup::onDefLevelTypeChanged() {
  const bool enable = m_pref->getIntValue(DefLevelType) != 10 &&
                      !m_pref->getBoolValue(newLevelSizeToCameraSizeEnabled);
  for (PreferencesItemId id : {DefLevelWidth, DefLevelHeight})
    if (QWidget *w = getUI(id)) w->setEnabled(enable);
  if (m_pref->getBoolValue(showAdvancedOptions) && !m_pref->getBoolValue(pixelsOnly))
    if (QWidget *w = getUI(DefLevelDpi)) w->setEnabled(enable);
}

void PreferencesPopup::onUnitChanged() {
  auto *box = control<QCheckBox>(pixelsOnly);
  if (!box || m_restoringUnits) return;
  const bool anyPixel = m_pref->getStringValue(linearUnits) == kPixelUnit ||
                        m_pref->getStringValue(cameraUnits) == kPixelUnit;
  if (!box->isChecked() && anyPixel)
    box->setChecked(true);
  else if (box->isChecked() && !anyPixel) {
    m_pref->setPixelsOnly();
    box->setChecked(false);
  }
}

void PreferencesPopup::onPixelsOnlyChanged() {
  auto *linear = control<QComboBox>(linearUnits);
  auto *camera = control<QComboBox>(cameraUnits);
  auto *dpiField = control<RkGui::DoubleLineEdit>(DefLevelDpi);
  auto *width    = control<RkGui::MeasuredDoubleLineEdit>(DefLevelWidth);
  auto *height   = control<RkGui::MeasuredDoubleLineEdit>(DefLevelHeight);

  if (m_pref->getBoolValue(pixelsOnly)) {
    const double dpi = Stage::standardDpi;
    m_pref->setValue(DefLevelDpi, dpi);
    // Cameras keep their size in pixels and take the standard resolution.
    if (KravoScene *scene = TApp::instance()->getCurrentScene()->getScene()) {
      if (TCamera *cam = scene->getCurrentCamera())
        cam->setSize(TDimensionD(cam->getRes().lx / dpi, cam->getRes().ly / dpi), false, false);
      if (CleanupParameters *cleanup = scene->getProperties()->getCleanupParameters()) {
        TCamera &cam = cleanup->m_camera;
        cam.setSize(TDimensionD(cam.getRes().lx / dpi, cam.getRes().ly / dpi), false, false);
      }
    }
    m_pref->storeOldUnits();
    const QString pixel = tr(kPixelUnit);
    for (QComboBox *combo : {linear, camera})
      if (combo && combo->currentText() != pixel) combo->setCurrentText(pixel);
    for (QWidget *w : {(QWidget *)linear, (QWidget *)camera, (QWidget *)dpiField})
      if (w) w->setEnabled(false);
    if (dpiField) dpiField->setValue(dpi);
    if (width) width->setMeasure("camera.lx");
    if (height) height->setMeasure("camera.ly");
    for (auto *field : {width, height})
      if (field) field->setDecimals(0);
  } else {
    const QString oldLinear = m_pref->getStringValue(oldUnits);
    const QString oldCamera = m_pref->getStringValue(oldCameraUnits);
    m_restoringUnits = true;
    for (auto pair : {qMakePair(linear, oldLinear), qMakePair(camera, oldCamera)}) {
      if (!pair.first) continue;
      // A unit the list lacks leaves the box as it is rather than storing nothing.
      const int index = pair.first->findData(pair.second);
      if (index >= 0) pair.first->setCurrentIndex(index);
    }
    m_restoringUnits = false;
    for (QComboBox *combo : {linear, camera})
      if (combo) combo->setEnabled(true);
    if (dpiField && m_pref->getIntValue(DefLevelType) != 10 &&
        !m_pref->getBoolValue(newLevelSizeToCameraSizeEnabled))
      dpiField->setEnabled(true);
    if (height) height->setMeasure("level.ly");
    if (width) width->setMeasure("level.lx");
    for (auto *field : {width, height})
      if (field) field->setDecimals(4);
  }
  if (width) width->setValue(m_pref->getDoubleValue(DefLevelWidth));
  if (height) height->setValue(m_pref->getDoubleValue(DefLevelHeight));
  sendNotice("pixelsOnly");
}

void PreferencesPopup::onStyleSheetTypeChanged() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QString sheet = m_pref->getCurrentStyleSheet();
  qApp->setStyleSheet(sheet);
  QApplication::restoreOverrideCursor();
  const bool dark = sheet.contains("imgs/black") ||
                    (sheet.contains("file:///") &&
                     (sheet.contains("Light") || sheet.contains("Neutral")));
  if (dark == m_pref->getBoolValue(iconTheme)) return;
  m_pref->setValue(iconTheme, dark);
  RkGui::MsgBoxInPopup(RkGui::INFORMATION, tr("Please restart to reload the icons."));
}

void PreferencesPopup::onOnionSkinVisibilityChanged() {
  const bool on = m_pref->getBoolValue(onionSkinEnabled);
  for (PreferencesItemId id : {onionPaperThickness, backOnionColor, frontOnionColor, onionInksOnly})
    if (QWidget *w = getUI(id)) w->setEnabled(on);
  TOnionSkinMaskHandle *handle = TApp::instance()->getCurrentOnionSkin();
  OnionSkinMask mask           = handle->getOnionSkinMask();
  mask.enable(on);
  handle->setOnionSkinMask(mask);
  handle->notifyOnionSkinMaskChanged();
}

PreferencesPopup::ComboItems PreferencesPopup::buildFontStyleList() const {
  const QString font  = m_pref->getStringValue(interfaceFont);
  const QString style = m_pref->getStringValue(interfaceFontStyle);
  QStringList typefaces;
  TFontManager *manager = TFontManager::instance();
  try {
    manager->loadFontNames();
    manager->setFamily(font);
    manager->getAllTypefaces(typefaces);
  } catch (...) {
    typefaces.prepend(style);
  }
  ComboItems items;
  for (const QString &typeface : typefaces) items << qMakePair(typeface, QVariant(typeface));
  return items;
}

void PreferencesPopup::onInterfaceFontChanged(const QString &text) {
  m_pref->setValue(interfaceFont, text);
  auto *combo = control<QComboBox>(interfaceFontStyle);
  if (!combo) return;
  const QString previous = combo->currentText();
  combo->clear();
  for (const auto &item : buildFontStyleList()) combo->addItem(item.first, item.second);
  if (previous.isEmpty()) return;
  const int index = combo->findText(previous, Qt::MatchExactly | Qt::MatchCaseSensitive);
  combo->setCurrentIndex(index >= 0 ? index : 0);
}

//-----------------------------------------------------------------------------
// Level format rules

void PreferencesPopup::rebuildFormatsList() {
  m_levelFormatNames->clear();
  for (int i = 0; i < m_pref->levelFormatsCount(); ++i)
    m_levelFormatNames->addItem(m_pref->levelFormat(i).m_name);
  m_editLevelFormat->setEnabled(m_levelFormatNames->count() > 0);
}

void PreferencesPopup::onAddLevelFormat() {
  bool ok = false;
  const QString name = RkGui::getText(tr("New Level Format"),
                                      tr("Assign the new level format name:"),
                                      tr("New Format"), &ok);
  if (!ok) return;
  const int index = m_pref->addLevelFormat(Preferences::LevelFormat(name));
  rebuildFormatsList();
  m_levelFormatNames->setCurrentIndex(index);
}

void PreferencesPopup::onRemoveLevelFormat() {
  const int index = m_levelFormatNames->currentIndex();
  if (index < 0) return;
  m_pref->removeLevelFormat(index);
  rebuildFormatsList();
}

void PreferencesPopup::onEditLevelFormat() {
  const int index = m_levelFormatNames->currentIndex();
  if (index < 0) return;
  if (!m_formatProperties) {
    m_formatProperties = new FormatProperties(this);
    connect(m_formatProperties, &RkGui::Dialog::dialogClosed, this,
            &PreferencesPopup::onLevelFormatEdited);
  }
  m_formatProperties->setLevelFormat(m_pref->levelFormat(index));
  m_formatProperties->show();
}

void PreferencesPopup::onLevelFormatEdited() {
  const int index = m_levelFormatNames->currentIndex();
  if (index < 0 || !m_formatProperties) return;
  const Preferences::LevelFormat format = m_formatProperties->levelFormat();
  // A rule that could never match would silently stop applying to any level.
  if (!format.m_pathFormat.isValid()) {
    RkGui::error(tr("The regular expression \"%1\" is not valid: %2.\nThe level format "
                    "was left as it was.")
                     .arg(format.m_pathFormat.pattern(), format.m_pathFormat.errorString()));
    return;
  }
  m_pref->removeLevelFormat(index);
  const int newIndex = m_pref->addLevelFormat(format);
  rebuildFormatsList();
  m_levelFormatNames->setCurrentIndex(newIndex);
}

void PreferencesPopup::onFrameFormatButton() {
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  if (!scene) return;
  const std::string ext = m_pref->getStringValue(DefRasterFormat).toStdString();
  openFormatSettingsPopup(this, ext, nullptr,
                          &scene->getProperties()->formatTemplateFIdForInput(), true);
}

PreferencesPopup::FormatProperties::FormatProperties(PreferencesPopup *parent)
    : RkGui::Dialog(parent, false, true) {
  setWindowTitle(tr("Level Settings by File Format"));
  setObjectName("FormatProperties");
  setModal(true);

  m_dpiPolicy = new QComboBox(this);
  m_dpiPolicy->addItems({tr("Image DPI"), tr("Custom DPI")});
  m_name   = new RkGui::LineEdit(this);
  m_regExp = new RkGui::LineEdit(this);
  m_dpi    = new RkGui::DoubleLineEdit(this, 1.0, 1.0, std::numeric_limits<double>::max());
  m_colorSpaceGamma = new RkGui::DoubleLineEdit(this, 1.0, 0.1, 10.0);
  m_priority        = new RkGui::IntLineEdit(this, 1, -2147483647, 2147483647);
  m_subsampling     = new RkGui::IntLineEdit(this, 1, 1, 2147483647);
  m_antialias       = new RkGui::IntLineEdit(this, 10, 0, 100);
  m_premultiply     = new RkGui::CheckBox(tr("Premultiply"), this);
  m_whiteTransp     = new RkGui::CheckBox(tr("White As Transparent"), this);
  m_doAntialias     = new RkGui::CheckBox(tr("Add Antialiasing"), this);
  m_name->setObjectName("FormatName");
  m_regExp->setObjectName("FormatRegExp");
  m_dpi->setObjectName("FormatDpi");
  m_colorSpaceGamma->setObjectName("FormatGamma");
  m_antialias->setObjectName("FormatAntialias");
  m_dpiPolicy->setObjectName("FormatDpiPolicy");
  m_doAntialias->setObjectName("FormatDoAntialias");

  auto *grid = new QGridLayout();
  grid->setContentsMargins(10, 10, 10, 10);
  const auto label = [this](const QString &text) { return new QLabel(text, this); };
  QLabel *nameLabel = label(tr("Name:"));
  nameLabel->setFixedHeight(20);
  const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
  grid->addWidget(nameLabel, 0, 0, right);
  grid->addWidget(m_name, 0, 1);
  grid->addWidget(label(tr("Regular Expression:")), 1, 0, right);
  grid->addWidget(m_regExp, 1, 1);
  grid->addWidget(label(tr("Priority")), 2, 0, right);
  grid->addWidget(m_priority, 2, 1);
  grid->setRowMinimumHeight(3, 20);
  grid->addWidget(m_dpiPolicy, 4, 1);
  grid->addWidget(label(tr("DPI:")), 5, 0, right);
  grid->addWidget(m_dpi, 5, 1);
  grid->addWidget(m_premultiply, 6, 1);
  grid->addWidget(m_whiteTransp, 7, 1);
  grid->addWidget(m_doAntialias, 8, 1);
  grid->addWidget(label(tr("Antialias Softness:")), 9, 0, right);
  grid->addWidget(m_antialias, 9, 1);
  grid->addWidget(label(tr("Subsampling:")), 10, 0, right);
  grid->addWidget(m_subsampling, 10, 1);
  grid->addWidget(label(tr("Color Space Gamma:")), 11, 0, right);
  grid->addWidget(m_colorSpaceGamma, 11, 1);
  m_topLayout->addLayout(grid);

  connect(m_regExp, &QLineEdit::editingFinished, this, &FormatProperties::updateEnabledStatus);
  connect(m_dpiPolicy, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &FormatProperties::updateEnabledStatus);
  connect(m_doAntialias, &QCheckBox::clicked, this, &FormatProperties::updateEnabledStatus);
  updateEnabledStatus();
}

void PreferencesPopup::FormatProperties::updateEnabledStatus() {
  m_dpi->setEnabled(m_dpiPolicy->currentIndex() == 1);
  m_antialias->setEnabled(m_doAntialias->isChecked());
  m_colorSpaceGamma->setEnabled(m_regExp->text().contains(".exr"));
}

void PreferencesPopup::FormatProperties::setLevelFormat(const Preferences::LevelFormat &lf) {
  const LevelOptions &lo = lf.m_options;
  m_name->setText(lf.m_name);
  m_regExp->setText(lf.m_pathFormat.pattern());
  m_priority->setValue(lf.m_priority);
  m_dpiPolicy->setCurrentIndex(lo.m_dpiPolicy != LevelOptions::DP_ImageDpi ? 1 : 0);
  m_dpi->setValue(lo.m_dpi);
  m_premultiply->setChecked(lo.m_premultiply);
  m_whiteTransp->setChecked(lo.m_whiteTransp);
  m_doAntialias->setChecked(lo.m_antialias > 0);
  m_antialias->setValue(lo.m_antialias);
  m_subsampling->setValue(lo.m_subsampling);
  m_colorSpaceGamma->setValue(lo.m_colorSpaceGamma);
  updateEnabledStatus();
}

Preferences::LevelFormat PreferencesPopup::FormatProperties::levelFormat() const {
  Preferences::LevelFormat lf(m_name->text());
  lf.m_pathFormat.setPattern(m_regExp->text());
  lf.m_priority          = m_priority->getValue();
  LevelOptions &lo       = lf.m_options;
  lo.m_dpiPolicy         = m_dpiPolicy->currentIndex() != 0 ? LevelOptions::DP_CustomDpi
                                                            : LevelOptions::DP_ImageDpi;
  lo.m_dpi               = m_dpi->getValue();
  lo.m_subsampling       = m_subsampling->getValue();
  lo.m_antialias         = m_doAntialias->isChecked() ? m_antialias->getValue() : 0;
  lo.m_premultiply       = m_premultiply->isChecked();
  lo.m_whiteTransp       = m_whiteTransp->isChecked();
  if (m_colorSpaceGamma->isEnabled()) lo.m_colorSpaceGamma = m_colorSpaceGamma->getValue();
  return lf;
}

//-----------------------------------------------------------------------------
// 30-bit check and additional style sheet

void PreferencesPopup::onCheck30bitDisplay() {
  Display30bitChecker checker(this);
  checker.exec();
}

PreferencesPopup::Display30bitChecker::Display30bitChecker(PreferencesPopup *parent)
    : RkGui::Dialog(parent, false, true), m_currentDefaultFormat(QSurfaceFormat::defaultFormat()) {
  setWindowTitle(tr("Check 30bit display availability"));
  setObjectName("Display30bitChecker");
  setModal(true);
  QSurfaceFormat format = m_currentDefaultFormat;
  format.setRedBufferSize(10);
  format.setGreenBufferSize(10);
  format.setBlueBufferSize(10);
  format.setAlphaBufferSize(2);
  // Windows made on the screen's own visual (the start-up's choice without
  // 30-bit display) cannot take a 10-bit format: this window would stay
  // blank. The lower view still draws through its 10-bit frame buffer.
  if (!qApp->property(windowVisualFixedProperty()).toBool())
    QSurfaceFormat::setDefaultFormat(format);

  m_upper = new GLView(this, false);
  m_lower = new GLView(this, true);
  auto *closeButton = new QPushButton(tr("Close"), this);
  connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
  auto *label = new QLabel(tr("If the lower gradient looks smooth and has no banding compared "
                              "to the upper gradient,\n30bit display is available in the "
                              "current configuration."),
                           this);
  auto *lay = new QVBoxLayout();
  lay->setContentsMargins(10, 10, 10, 10);
  lay->setSpacing(10);
  lay->addWidget(m_upper);
  lay->addWidget(m_lower);
  lay->addWidget(label);
  lay->addWidget(closeButton, 0, Qt::AlignHCenter);
  m_topLayout->setContentsMargins(0, 0, 0, 0);
  m_topLayout->addLayout(lay);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

PreferencesPopup::Display30bitChecker::~Display30bitChecker() {
  QSurfaceFormat::setDefaultFormat(m_currentDefaultFormat);
}

PreferencesPopup::Display30bitChecker::GLView::GLView(QWidget *parent, bool is30bit)
    : QOpenGLWidget(parent), m_is30bit(is30bit) {
  setFixedSize(500, 100);
  if (is30bit) setTextureFormat(0x8059);  // GL_RGB10_A2
}

void PreferencesPopup::Display30bitChecker::GLView::initializeGL() {
  initializeOpenGLFunctions();
  glClear(GL_COLOR_BUFFER_BIT);
}

void PreferencesPopup::Display30bitChecker::GLView::resizeGL(int w, int h) {
  glViewport(0, 0, w, h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 1, 0, 1, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void PreferencesPopup::Display30bitChecker::GLView::paintGL() {
  // Narrow enough that 8 bits per channel show bands.
  glBegin(GL_QUADS);
  glColor3d(0.071, 0.153, 0.0);
  glVertex2d(0, 0);
  glColor3d(0.141, 0.239, 0.0);
  glVertex2d(1, 0);
  glVertex2d(1, 1);
  glColor3d(0.071, 0.153, 0.0);
  glVertex2d(0, 1);
  glEnd();
}

void PreferencesPopup::onEditAdditionalStyleSheet() {
  if (!m_additionalStyleEdit) {
    m_additionalStyleEdit = new AdditionalStyleEdit(this);
    connect(m_additionalStyleEdit, &AdditionalStyleEdit::additionalSheetEdited, this,
            &PreferencesPopup::onAdditionalStyleSheetEdited);
  }
  m_additionalStyleEdit->show();
}

void PreferencesPopup::onAdditionalStyleSheetEdited() { onStyleSheetTypeChanged(); }

PreferencesPopup::AdditionalStyleEdit::AdditionalStyleEdit(PreferencesPopup *parent)
    : RkGui::Dialog(parent, true, false, "AdditionalStyleEdit") {
  setWindowTitle(tr("Additional Style Sheet"));
  setObjectName("AdditionalStyleEdit");
  setModal(true);
  m_edit = new QTextEdit(this);
  m_edit->setObjectName("AdditionalStyleText");
  m_edit->setAcceptRichText(false);
  m_edit->setPlaceholderText(
      tr("/* Type additional style sheet here to customize GUI. \n   Example: To enlarge the "
         "Style Editor buttons */\n\n#StyleEditor #bottomWidget QPushButton{ \n  padding : 13 21; "
         "\n }"));
  m_topLayout->addWidget(m_edit);
  auto *ok    = new QPushButton(tr("OK"), this);
  auto *apply = new QPushButton(tr("Apply"), this);
  auto *close = new QPushButton(tr("Close"), this);
  ok->setObjectName("AdditionalStyleOK");
  apply->setObjectName("AdditionalStyleApply");
  close->setObjectName("AdditionalStyleClose");
  addButtonBarWidget(ok, apply, close);
  connect(ok, &QPushButton::pressed, this, &AdditionalStyleEdit::onOK);
  connect(apply, &QPushButton::pressed, this, &AdditionalStyleEdit::onApply);
  connect(close, &QPushButton::pressed, this, &QWidget::close);
}

void PreferencesPopup::AdditionalStyleEdit::showEvent(QShowEvent *event) {
  RkGui::Dialog::showEvent(event);
  m_edit->setPlainText(Preferences::instance()->getStringValue(additionalStyleSheet));
}

void PreferencesPopup::AdditionalStyleEdit::onApply() {
  Preferences::instance()->setValue(additionalStyleSheet, m_edit->toPlainText(), true);
  emit additionalSheetEdited();
}

void PreferencesPopup::AdditionalStyleEdit::onOK() {
  onApply();
  close();
}

//-----------------------------------------------------------------------------
// Import from another installation

namespace {

bool isDir(const TFilePath &path) { return QFileInfo(path.getQString()).isDir(); }
bool isFile(const TFilePath &path) { return QFileInfo(path.getQString()).isFile(); }

// Whether one folder is the other or lies inside it, links resolved.
bool overlaps(const QString &a, const QString &b) {
  const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
  if (ca.isEmpty() || cb.isEmpty()) return false;
  return ca == cb || ca.startsWith(cb + '/') || cb.startsWith(ca + '/');
}

const QDir::Filters kAllEntries =
    QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;

// The regular files under path, links not followed.
int countFiles(const QString &path) {
  const QFileInfo info(path);
  if (info.isFile()) return 1;
  int count = 0;
  for (const QFileInfo &entry : QDir(path).entryInfoList(kAllEntries)) {
    if (entry.isSymLink()) continue;
    if (entry.isDir())
      count += countFiles(entry.filePath());
    else if (entry.isFile())
      ++count;
  }
  return count;
}

QString failure(const QString &path, const QString &reason) { return path + ": " + reason; }

}  // namespace

// The copy of one import, off the GUI thread. Every item is copied into a
// hidden folder beside its destination and moved in only once the whole copy
// is done, so a cancelled run leaves the profile and the stuff folder as they were.
class PreferencesPopup::ImportCopier final : public QThread {
public:
  struct Item {
    QString src, dst;
    bool replace = false;  // a folder whose old content goes
    QString stage;         // the hidden folder, once made
  };

  explicit ImportCopier(RkGui::ProgressDialog *progress) : m_progress(progress) {}

  void add(const TFilePath &src, const TFilePath &dst, bool replace = false) {
    Item item;
    item.src     = src.getQString();
    item.dst     = dst.getQString();
    item.replace = replace;
    m_items << item;
  }
  bool has(const TFilePath &dst) const {
    for (const Item &item : m_items)
      if (item.dst == dst.getQString() && !item.stage.isEmpty()) return true;
    return false;
  }

  void run() override {
    int total = 0;
    for (const Item &item : m_items) total += countFiles(item.src);
    post([total](RkGui::ProgressDialog *p) { p->setRange(0, std::max(total, 1)); });
    for (Item &item : m_items) {
      if (cancel) return;
      const QFileInfo dstInfo(item.dst);
      const QString parent = dstInfo.absolutePath();
      for (QString dir = parent; !QFileInfo(dir).exists(); dir = QFileInfo(dir).absolutePath())
        m_madeFolders << dir;
      if (!QDir().mkpath(parent)) {
        failed << failure(item.dst, PreferencesPopup::tr("its folder could not be created"));
        continue;
      }
      QTemporaryDir stage(parent + "/.import-XXXXXX");
      if (!stage.isValid()) {
        failed << failure(item.dst, stage.errorString());
        continue;
      }
      stage.setAutoRemove(false);
      item.stage = stage.path();
      const QString target = item.stage + "/" + dstInfo.fileName();
      if (QFileInfo(item.src).isDir())
        copyTree(item.src, target);
      else
        copyFile(item.src, target);
    }
  }

  // Moves the copies in; on the GUI thread, after run().
  void commit() {
    for (const Item &item : m_items) {
      if (item.stage.isEmpty()) continue;
      const QString staged = item.stage + "/" + QFileInfo(item.dst).fileName();
      const QFileInfo stagedInfo(staged);
      if (stagedInfo.isFile())
        moveFile(staged, item.dst);
      else if (stagedInfo.isDir()) {
        if (item.replace)
          replaceFolder(staged, item.dst);
        else
          mergeFolder(staged, item.dst);
      }
    }
    discard();
  }

  // Removes the copies and the folders made for them.
  void discard() {
    for (const Item &item : m_items)
      if (!item.stage.isEmpty()) QDir(item.stage).removeRecursively();
    for (const QString &dir : m_madeFolders) QDir().rmdir(dir);
  }

  std::atomic<bool> cancel{false};
  QStringList failed;  // "path: reason"; read after finished()

  // What the GUI thread does once the files are in.
  bool prefsFound = false, importPrefs = false;
  QString ffmpeg, rhubarb;
  QList<QPair<TFilePath, TFilePath>> stuffFolders;  // sandbox and projects, from and to

private:
  template <class F>
  void post(F f) {
    RkGui::ProgressDialog *progress = m_progress;
    QMetaObject::invokeMethod(
        progress, [progress, f]() { f(progress); }, Qt::QueuedConnection);
  }

  // Links are not followed, so nothing outside src is copied.
  void copyTree(const QString &src, const QString &dst) {
    if (!QDir().mkpath(dst)) {
      failed << failure(dst, PreferencesPopup::tr("the folder could not be created"));
      return;
    }
    for (const QFileInfo &entry : QDir(src).entryInfoList(kAllEntries, QDir::Name)) {
      if (cancel) return;
      if (entry.isSymLink()) continue;
      const QString target = dst + "/" + entry.fileName();
      if (entry.isDir())
        copyTree(entry.filePath(), target);
      else if (entry.isFile())
        copyFile(entry.filePath(), target);
    }
  }

  void copyFile(const QString &src, const QString &dst) {
    QFile file(src);
    if (!file.copy(dst)) failed << failure(src, file.errorString());
    const int done = ++m_done;
    post([done](RkGui::ProgressDialog *p) { p->setValue(done); });
  }

  void moveFile(const QString &staged, const QString &dst) {
    if (QFileInfo(dst).isDir()) {
      failed << failure(dst, PreferencesPopup::tr("a folder of that name is in the way"));
      return;
    }
    QFile old(dst);
    if (old.exists() && !old.remove()) {
      failed << failure(dst, old.errorString());
      return;
    }
    QFile file(staged);
    if (!file.rename(dst)) failed << failure(dst, file.errorString());
  }

  void mergeFolder(const QString &staged, const QString &dst) {
    const QFileInfo dstInfo(dst);
    if (!dstInfo.exists()) {
      if (!QDir().rename(staged, dst))
        failed << failure(dst, PreferencesPopup::tr("the folder could not be created"));
      return;
    }
    if (!dstInfo.isDir() || dstInfo.isSymLink()) {
      failed << failure(dst, PreferencesPopup::tr("a file of that name is in the way"));
      return;
    }
    for (const QFileInfo &entry : QDir(staged).entryInfoList(kAllEntries, QDir::Name)) {
      const QString target = dst + "/" + entry.fileName();
      if (entry.isDir())
        mergeFolder(entry.filePath(), target);
      else
        moveFile(entry.filePath(), target);
    }
  }

  // The old folder waits aside until the new one is in, and comes back if it
  // cannot be.
  void replaceFolder(const QString &staged, const QString &dst) {
    const QString aside = staged + ".old";
    const bool hadOld   = QFileInfo::exists(dst);
    if (hadOld && !QDir().rename(dst, aside)) {
      failed << failure(dst, PreferencesPopup::tr("the old folder could not be replaced"));
      return;
    }
    if (!QDir().rename(staged, dst)) {
      failed << failure(dst, PreferencesPopup::tr("the folder could not be created"));
      if (hadOld) QDir().rename(aside, dst);
      return;
    }
    if (hadOld) QDir(aside).removeRecursively();
  }

  RkGui::ProgressDialog *m_progress;
  QList<Item> m_items;
  QStringList m_madeFolders;  // deepest first
  int m_done = 0;
};

PreferencesPopup::~PreferencesPopup() {
  if (!m_importCopier) return;
  // The thread posts to the progress dialog, which dies with this dialog.
  disconnect(m_importCopier, nullptr, this, nullptr);
  m_importCopier->cancel = true;
  m_importCopier->wait();
  m_importCopier->discard();
  delete m_importCopier;
}

QWidget *PreferencesPopup::createImportPrefsPage() {
  auto *page = new QWidget(this);
  page->setObjectName("ImportPreferencesPage");
  QGridLayout *lay = makePageGrid(page);
  m_importPrefpath = new RkGui::FileField(this, QString(), false, false, false);
  m_importPrefpath->setObjectName("ImportPreferencesPath");
  m_importPrefsCB          = new QCheckBox(tr("Preferences and Settings"), this);
  m_importFavoritesCB      = new QCheckBox(tr("Favorites"), this);
  m_importRoomsCB          = new QCheckBox(tr("Room Layouts"), this);
  m_importProjectsCB       = new QCheckBox(tr("Sandbox and Projects"), this);
  m_importFxPluginsCB      = new QCheckBox(tr("Fx and Plugins"), this);
  m_importStudioPalettesCB = new QCheckBox(tr("Studio Palettes"), this);
  m_importLibraryCB        = new QCheckBox(tr("Library"), this);
  m_importKravofarmCB      = new QCheckBox(tr("Kravofarm"), this);
  m_importButton           = new QPushButton(tr("Import"), this);
  m_importButton->setObjectName("ImportButton");

  lay->addWidget(new QLabel(tr("Select the folder of the Quilbo application that you want to "
                               "import preferences from"),
                            this),
                 1, 0, 1, 3);
  lay->addWidget(m_importPrefpath, 2, 0, 1, 3);
  QGridLayout *options = insertGroupBox(tr("Import Options"), lay);
  for (QCheckBox *box : {m_importPrefsCB, m_importFavoritesCB, m_importRoomsCB,
                         m_importProjectsCB, m_importFxPluginsCB, m_importStudioPalettesCB,
                         m_importLibraryCB, m_importKravofarmCB}) {
    box->setChecked(true);
    options->addWidget(box, options->rowCount(), 0, 1, 3);
  }
  lay->addWidget(m_importButton, lay->rowCount(), 0, 1, 3, Qt::AlignHCenter);
  closeRows(lay);
  connect(m_importButton, &QPushButton::clicked, this, &PreferencesPopup::onImport);

  m_importProgress = new RkGui::ProgressDialog(tr("Importing preferences..."), tr("Cancel"), 0,
                                               0, this, Qt::Dialog | Qt::WindowTitleHint);
  m_importProgress->setObjectName("ImportPreferencesProgress");
  m_importProgress->setWindowTitle(tr("Import Preferences"));
  m_importProgress->setWindowModality(Qt::WindowModal);
  m_importProgress->hide();
  connect(m_importProgress, &RkGui::ProgressDialog::canceled, this, [this]() {
    if (m_importCopier) m_importCopier->cancel = true;
  });
  return page;
}

void PreferencesPopup::onImportPreferences() {
  m_categoryList->setCurrentRow(-1);
  m_stackedWidget->setCurrentIndex(m_stackedWidget->count() - 1);
}

void PreferencesPopup::onImport() {
  if (m_importCopier) return;
  const QString folder = m_importPrefpath->getPath();
  if (folder.isEmpty()) {
    RkGui::error("Please select a folder containing a Quilbo application and try again.");
    return;
  }
  const TFilePath oldStuffPath(folder + "/quilbostuff");
  if (!isDir(oldStuffPath)) {
    RkGui::error("Unable to find the 'quilbostuff' folder in " + folder +
                 ".\nPlease check path and try again.");
    return;
  }
  const TFilePath stuffDir   = TEnv::getStuffDir();
  const TFilePath profileDir = KravoFolder::getMyModuleDir();
  // Copying between overlapping folders would delete what it is about to copy.
  if (overlaps(oldStuffPath.getQString(), stuffDir.getQString()) ||
      overlaps(oldStuffPath.getQString(), profileDir.getQString())) {
    RkGui::error("Please choose a different Quilbo application and try again.");
    return;
  }

  // What to copy is settled here; the thread only copies.
  auto copier          = std::make_unique<ImportCopier>(m_importProgress);
  copier->importPrefs  = m_importPrefsCB->isChecked();
  const bool useLegacy = !isDir(oldStuffPath + "profiles/users");
  const QString user   = TSystem::getUserName();
  const auto missing   = [](const QString &what, const TFilePath &path) {
    RkGui::warning(what + path.getQString());
  };
  // Folders an installation makes only when they are used: one that is not
  // there has nothing to give, and is no fault.
  const auto copyNamed = [&](const QString &name) {
    const TFilePath src = oldStuffPath + name.toStdString();
    if (isDir(src)) copier->add(src, stuffDir + name.toStdString());
  };

  if (m_importPrefsCB->isChecked()) {
    const TFilePath src =
        useLegacy ? oldStuffPath + ("profiles/layouts/settings." + user).toStdString()
                  : oldStuffPath + ("profiles/users/" + user).toStdString();
    if (isDir(src)) {
      copier->prefsFound = true;
      // Program locations belong to this machine.
      copier->ffmpeg  = m_pref->getStringValue(ffmpegPath);
      copier->rhubarb = m_pref->getStringValue(rhubarbPath);
      const QFileInfoList entries = QDir(src.getQString())
                                        .entryInfoList(QDir::Dirs | QDir::Files |
                                                           QDir::NoDotAndDotDot,
                                                       QDir::Name);
      for (const QFileInfo &entry : entries) {
        if (entry.isSymLink()) continue;
        if (entry.isDir() && (entry.fileName() == "layouts" || entry.fileName() == "favorites"))
          continue;
        // The environment file names the other installation's own folders:
        // taken over, this one would work in the other's sandbox.
        if (entry.isFile() && entry.fileName() == QFileInfo(TEnv::getEnvFilePath()).fileName())
          continue;
        copier->add(TFilePath(entry.filePath()), profileDir + entry.fileName().toStdString());
      }
    } else
      missing("Failed to process Settings.\nCould not find ", src);

    if (useLegacy) {
      const TFilePath config = oldStuffPath + "config";
      if (isDir(config)) {
        const QList<QPair<QString, QString>> files = {
            {user + "_history.txt", "file_history.txt"},
            {"brush_raster.txt", "brush_raster.txt"},
            {"brush_vector.txt", "brush_vector.txt"},
            {"brush_smartraster.txt", "brush_smartraster.txt"},
            {"brush_kravoraster.txt", "brush_smartraster.txt"},
            {"reslist.txt", "reslist.txt"},
            {"cleanupreslist.txt", "cleanupreslist.txt"}};
        for (const auto &file : files) {
          const TFilePath from = config + file.first.toStdString();
          if (isFile(from)) copier->add(from, profileDir + file.second.toStdString());
        }
        const TFilePath presets = config + "outputpresets";
        if (isDir(presets)) copier->add(presets, profileDir + "outputpresets");
      }
    }
  }

  if (m_importFavoritesCB->isChecked()) {
    const TFilePath src = oldStuffPath + ("profiles/users/" + user + "/favorites").toStdString();
    if (isDir(src)) copier->add(src, KravoFolder::getMyFavoritesFolder());
  }

  if (m_importRoomsCB->isChecked()) {
    const TFilePath src =
        useLegacy ? oldStuffPath + ("profiles/layouts/personal/Default." + user).toStdString()
                  : oldStuffPath + ("profiles/users/" + user + "/layouts/Default").toStdString();
    if (isDir(src))
      copier->add(src, profileDir + "layouts/Default", true);
    else
      missing("Failed to process Room Layouts.\nCould not find ", src);
  }

  if (m_importProjectsCB->isChecked()) {
    for (const QString name : {"sandbox", "projects"}) {
      const TFilePath src = oldStuffPath + name.toStdString();
      if (!isDir(src)) continue;
      copier->add(src, stuffDir + name.toStdString());
      copier->stuffFolders << qMakePair(src, stuffDir + name.toStdString());
    }
  }

  if (m_importFxPluginsCB->isChecked()) {
    copyNamed("fxs");
    copyNamed("plugins");
  }
  if (m_importStudioPalettesCB->isChecked()) copyNamed("studiopalette");
  if (m_importLibraryCB->isChecked()) copyNamed("library");
  if (m_importKravofarmCB->isChecked()) copyNamed("kravofarm");

  m_importCopier = copier.release();
  m_importButton->setEnabled(false);
  m_importProgress->reset();
  m_importProgress->setRange(0, 0);
  m_importProgress->show();
  connect(m_importCopier, &QThread::finished, this, &PreferencesPopup::onImportCopied,
          Qt::QueuedConnection);
  m_importCopier->start();
}

void PreferencesPopup::onImportCopied() {
  if (!m_importCopier) return;
  m_importCopier->wait();
  const std::unique_ptr<ImportCopier> copier(m_importCopier);
  m_importCopier = nullptr;
  m_importProgress->hide();
  m_importButton->setEnabled(true);
  if (copier->cancel || m_importProgress->wasCanceled()) {
    copier->discard();
    return;
  }
  copier->commit();

  const TFilePath profileDir = KravoFolder::getMyModuleDir();
  if (copier->prefsFound) {
    m_pref->load();
    m_pref->setValue(ffmpegPath, copier->ffmpeg);
    m_pref->setValue(rhubarbPath, copier->rhubarb);
    // A rule whose pattern cannot match would silently apply to no level.
    for (int i = m_pref->levelFormatsCount() - 1; i >= 0; --i) {
      const Preferences::LevelFormat format = m_pref->levelFormat(i);
      if (format.m_pathFormat.isValid()) continue;
      m_pref->removeLevelFormat(i);
      RkGui::warning(tr("The level format \"%1\" was not imported: its regular expression "
                        "\"%2\" is not valid.")
                         .arg(format.m_name, format.m_pathFormat.pattern()));
    }
    rebuildFormatsList();
  }
  if (copier->importPrefs && isFile(profileDir + "env.ini")) TEnv::loadAllEnvVariables();

  // The running rooms must not overwrite the imported ones on quit.
  if (copier->has(profileDir + "layouts/Default"))
    if (auto *window = qobject_cast<MainWindow *>(TApp::instance()->getMainWindow()))
      window->setSaveSettingsOnQuit(false);

  // The imported lists name the other installation's folders: read them
  // once, point them at ours, write them once.
  if (copier->importPrefs && isFile(profileDir + "RecentFiles.ini") &&
      !copier->stuffFolders.isEmpty()) {
    RecentFiles *recent = RecentFiles::instance();
    recent->clearAllRecentFilesList(false);
    recent->loadRecentFiles();
    for (const auto &folders : copier->stuffFolders)
      recent->updateStuffPath(folders.first.getQString(), folders.second.getQString());
    recent->saveRecentFiles();
  }

  if (!copier->failed.isEmpty())
    RkGui::warning(tr("These could not be copied:\n%1").arg(copier->failed.join("\n")));
  RkGui::MsgBoxInPopup(RkGui::INFORMATION,
                       tr("Import complete. Please restart to complete applying the changes."));
}

//-----------------------------------------------------------------------------

void installPreferencesPopup() {
  // Lives for the run, as the command manager keeps calling it.
  static auto *handler = new OpenPopupCommandHandler<PreferencesPopup>("MI_Preferences");
  (void)handler;
}
