// The Preferences dialog: every placed preference has its label and control,
// an edit through the control reaches the store and "preferences.ini" at
// once, and the reactions keep the rest of the program in step.

#include "preferencespopup.h"
#include "tapp.h"

#include "checkbox.h"
#include "colorfield.h"
#include "dialogs.h"
#include "doublelineedit.h"
#include "filefield.h"
#include "intfield.h"
#include "intlineedit.h"
#include "lineedit.h"
#include "lutmanager.h"
#include "measureddoublelineedit.h"
#include "tfontmanager.h"

#include "preferences.h"
#include "progressdialog.h"
#include "tscenehandle.h"

#include "tenv.h"
#include "texception.h"
#include "tsystem.h"

#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <iostream>
#include <sstream>

#include "settingstestenv.h"

Q_DECLARE_METATYPE(PreferencesItemId)

namespace {

Preferences *pref() { return Preferences::instance(); }

const char *const kFootNote = "* Changes will take effect the next time you run Quilbo";

bool writeText(const QString &path, const QByteArray &text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

QString fileText() {
  QFile file(pref()->getFilePath());
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void type(QLineEdit *field, const QString &text) {
  field->setText(text);
  emit field->editingFinished();
}

// Sets value through the control the way a user's edit reports it.
void edit(QWidget *control, const QVariant &value) {
  if (auto *w = qobject_cast<QFontComboBox *>(control))
    w->setCurrentFont(QFont(value.toString()));
  else if (auto *w = qobject_cast<QComboBox *>(control))
    w->setCurrentIndex(w->findData(value));
  else if (auto *w = qobject_cast<QCheckBox *>(control))
    w->setChecked(value.toBool());
  else if (auto *w = qobject_cast<QGroupBox *>(control)) {
    w->setChecked(value.toBool());
    emit w->clicked(value.toBool());
  } else if (auto *w = qobject_cast<RkGui::FileField *>(control))
    type(w->findChild<QLineEdit *>(), value.toString());
  else if (auto *w = qobject_cast<SizeField *>(control)) {
    const QList<RkGui::IntLineEdit *> fields = w->findChildren<RkGui::IntLineEdit *>();
    fields[0]->setText(QString::number(value.toSize().width()));
    type(fields[1], QString::number(value.toSize().height()));
  } else if (auto *w = qobject_cast<RkGui::ColorField *>(control))
    w->findChildren<QSpinBox *>().first()->setValue(value.value<QColor>().red());
  else if (auto *w = qobject_cast<RkGui::IntField *>(control))
    type(w->findChild<QLineEdit *>(), value.toString());
  else if (auto *w = qobject_cast<QLineEdit *>(control))
    type(w, value.toString());
  else
    QFAIL(qPrintable(QString("no way to edit %1").arg(control->metaObject()->className())));
}

// The label of the control: its own text for check boxes and check groups,
// else a label of the page.
bool hasLabel(QWidget *page, QWidget *control, const QString &label) {
  if (auto *box = qobject_cast<QCheckBox *>(control)) return box->text() == label;
  if (auto *box = qobject_cast<QGroupBox *>(control)) return box->title() == label;
  for (QLabel *l : page->findChildren<QLabel *>())
    if (l->text() == label) return true;
  return false;
}

// The hidden copies an import leaves behind under root: none once it ends.
QStringList importLeftovers(const QString &root) {
  QStringList found;
  QDirIterator it(root, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext())
    if (QFileInfo(it.next()).fileName().startsWith(".import-")) found << it.filePath();
  return found;
}

// Starts the import of folder and checks that the copy runs behind a
// progress window: nothing has reached the profile when the click returns.
RkGui::ProgressDialog *startImport(PreferencesPopup &popup, const QString &folder) {
  popup.findChild<RkGui::FileField *>("ImportPreferencesPath")->setPath(folder);
  auto *button = popup.findChild<QPushButton *>("ImportButton");
  button->click();
  auto *progress = popup.findChild<RkGui::ProgressDialog *>("ImportPreferencesProgress");
  if (!progress || !progress->isVisible() || button->isEnabled()) return nullptr;
  return progress;
}

class ThrowingFontManager final : public TFontManager {
public:
  void loadFontNames() override {}
  void setFamily(const QString &) override { throw TException("no fonts here"); }
};

}  // namespace

class PreferencesTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  PreferencesPopup *m_popup = nullptr;

  QStackedWidget *pages() const { return m_popup->findChild<QStackedWidget *>(); }

private slots:
  void initTestCase() {
    QVERIFY(setUpSettingsTestEnvironment(m_dir));
    const QString config = m_dir.filePath("stuff/config");
    QVERIFY(writeText(config + "/qss/Default/Default.qss", "QWidget { color: black; }\n"));
    QVERIFY(writeText(config + "/qss/Astral/Astral.qss",
                      "QPushButton { image: url(imgs/black/button.svg); }\n"));
    QVERIFY(QDir().mkpath(config + "/loc/Deutsch"));
    QVERIFY(QDir().mkpath(m_dir.filePath("profiles/layouts/rooms/Default")));
    QVERIFY(QDir().mkpath(m_dir.filePath("profiles/layouts/rooms/Studio")));
    pref()->load();
    // Every item shows only with the advanced options.
    pref()->setValue(showAdvancedOptions, true);
    m_popup = new PreferencesPopup();
  }
  void cleanupTestCase() {
    delete m_popup;
    TEnv::setProfileDir(QString());
  }
  void init() { RkGui::ScriptedAnswers::clear(); }

  void categories() {
    auto *list = m_popup->findChild<QListWidget *>("PreferencesCategoryList");
    QStringList names;
    for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
    QCOMPARE(names, QStringList({"General", "Interface", "Visualization", "Loading", "Saving",
                                 "Drawing", "Tools", "Scene", "Animation", "Preview",
                                 "Onion Skin", "Colors", "3rd Party Apps", "Version Control",
                                 "Touch/Tablet Settings"}));
    // The import page has no row of its own.
    QCOMPARE(pages()->count(), list->count() + 1);
    list->setCurrentRow(4);
    QCOMPARE(pages()->currentIndex(), 4);
    // The import's progress window, a window of its own, may cancel.
    for (QPushButton *button : m_popup->findChildren<QPushButton *>())
      if (button->window() == m_popup)
        QVERIFY2(!QStringList({"OK", "Apply", "Cancel"}).contains(button->text()),
                 qPrintable(button->text()));
    // Only the pages with items read at start-up carry the restart note.
    QList<int> noted;
    for (int i = 0; i < pages()->count(); ++i)
      for (QLabel *label : pages()->widget(i)->findChildren<QLabel *>())
        if (label->text() == kFootNote) noted << i;
    QCOMPARE(noted, QList<int>({0, 1, 4, 7, 12, 13}));
  }

  // A small screen's height is enough: the pages scroll, and the category
  // list and "Import Preferences" stay in reach.
  void fitsASmallScreen() {
    PreferencesPopup popup;
    QVERIFY(popup.minimumSizeHint().height() <= 600);
    popup.resize(1000, 600);
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    QCOMPARE(popup.height(), 600);
    auto *import = popup.findChild<QPushButton *>("ImportPreferencesButton");
    QVERIFY(import->isVisible());
    QVERIFY(popup.rect().contains(QRect(import->mapTo(&popup, QPoint()), import->size())));
    auto *scroll = popup.findChild<QScrollArea *>("PreferencesScroll");
    QVERIFY(scroll);
    int tallest = 0;
    for (int i = 0; i < pages()->count(); ++i)
      tallest = std::max(tallest, pages()->widget(i)->sizeHint().height());
    QVERIFY(tallest > 600);
    QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
  }

private:
  typedef std::function<void(PreferencesItemId, int, const char *, const char *,
                             const QVariant &, const QVariant &, const char *)>
      RowFn;

  // One row per placed item: page, label, control, a value set through the
  // control, the value stored (the value itself when invalid), the notice.
  void tableRows(const RowFn &addRow) {
    const QString dir = m_dir.path();
    auto row = [&](PreferencesItemId id, int page, const char *label, const char *kind,
                   const QVariant &value, const QVariant &stored = QVariant(),
                   const char *notice = "") { addRow(id, page, label, kind, value, stored, notice); };
    const QColor red10(10, 255, 255);
    // General
    row(defaultProjectPath, 0, "Default Project Path:", "RkGui::FileField", dir + "/projects",
        QVariant(), "DefaultProjectPath");
    row(defaultViewerEnabled, 0, "Use Default Viewer for Movie Formats", "RkGui::CheckBox", true);
    row(rasterOptimizedMemory, 0, "Minimize Raster Memory Fragmentation*", "RkGui::CheckBox",
        true);
    row(startupPopupEnabled, 0, "Show Startup Window when Quilbo Starts", "RkGui::CheckBox",
        false);
    row(tipsPopupEnabled, 0, "Show Tips Window when Quilbo Starts", "RkGui::CheckBox", false);
    row(undoMemorySize, 0, "Undo Memory Size (MB):", "RkGui::IntLineEdit", 250);
    row(imageCacheSize, 0, "Image Cache Size (MB):", "RkGui::IntLineEdit", 3000);
    row(taskchunksize, 0, "Render Task Chunk Size:", "RkGui::IntLineEdit", 4);
    row(sceneNumberingEnabled, 0, "Show Info in Rendered Frames", "RkGui::CheckBox", true);
    row(watchFileSystemEnabled, 0, "Watch File System and Update File Browser Automatically",
        "RkGui::CheckBox", false, QVariant(), "WatchFileSystem");
    row(pathAliasPriority, 0, "Path Alias Priority:", "QComboBox", 1, QVariant(),
        "PathAliasPriority");
    row(showAdvancedOptions, 0, "Show Advanced Preferences and Options*", "RkGui::CheckBox",
        false);
    // Interface
    row(CurrentStyleSheetName, 1, "Theme:", "QComboBox", "Astral");
    row(linearUnits, 1, "Unit:", "QComboBox", "cm");
    row(cameraUnits, 1, "Camera Unit:", "QComboBox", "mm", QVariant(), "pixelsOnly");
    row(pixelsOnly, 1, "All imported images will use the same DPI", "RkGui::CheckBox", true,
        QVariant(), "pixelsOnly");
    row(CurrentRoomChoice, 1, "Rooms*:", "QComboBox", "Studio");
    row(functionEditorToggle, 1, "Function Editor*:", "QComboBox", 0);
    row(moveCurrentFrameByClickCellArea, 1,
        "Move Current Frame by Clicking on Layer Header / Numerical Columns Cell Area",
        "RkGui::CheckBox", false);
    row(actualPixelViewOnSceneEditingMode, 1, "Enable Actual Pixel View on Scene Editing Mode",
        "RkGui::CheckBox", true);
    row(viewerIndicatorEnabled, 1, "Show Viewer Indicators", "RkGui::CheckBox", false);
    row(showRasterImagesDarkenBlendedInViewer, 1, "Show Raster Images Darken Blended",
        "RkGui::CheckBox", true);
    row(iconSize, 1, "Level Strip Thumbnail Size*:", "SizeField", QSize(100, 70));
    row(viewShrink, 1, "Viewer Shrink:", "RkGui::IntLineEdit", 2);
    row(viewStep, 1, "Step:", "RkGui::IntLineEdit", 3);
    row(viewerZoomCenter, 1, "Viewer Zoom Center:", "QComboBox", 1);
    row(CurrentLanguageName, 1, "Language*:", "QComboBox", "Deutsch");
    row(interfaceFont, 1, "Font*:", "QFontComboBox", "DejaVu Sans");
    row(interfaceFontStyle, 1, "Style*:", "QComboBox", "Bold");
    row(colorCalibrationEnabled, 1, "Color Calibration using 3D Look-up Table", "QGroupBox", true,
        QVariant(), "ColorCalibration");
    row(colorCalibrationLutPaths, 1,
        qPrintable(QString("3DLUT File for [%1]:").arg(LutManager::instance()->getMonitorName())),
        "RkGui::FileField", dir + "/monitor.3dl",
        QVariantMap{{LutManager::instance()->getMonitorName(), dir + "/monitor.3dl"}},
        "ColorCalibration");
    row(displayIn30bit, 1, "30bit Display*", "RkGui::CheckBox", true);
    row(showIconsInMenu, 1, "Show Icons In Menu*", "RkGui::CheckBox", true);
    row(highDpiScalingEnabled, 1, "Enable High DPI Scaling*", "RkGui::CheckBox", false);
    row(iconSizePB, 1, "Preproduction Board Thumbnail Size*:", "SizeField", QSize(200, 100));
    // Visualization
    row(show0ThickLines, 2, "Show Lines with Thickness 0", "RkGui::CheckBox", false);
    row(regionAntialias, 2, "Antialiased Region Boundaries", "RkGui::CheckBox", true);
    row(rasterizeAntialias, 2, "Rasterize Vector with Anti Aliasing", "RkGui::CheckBox", false);
    // Loading
    row(importPolicy, 3, "Default File Import Behavior:", "QComboBox", 1);
    row(autoExposeEnabled, 3, "Expose Loaded Levels in the Scene", "QGroupBox", false);
    row(autoRemoveUnusedLevels, 3, "Automatically Remove Unused Levels From Scene Cast",
        "RkGui::CheckBox", true);
    row(subsceneFolderEnabled, 3, "Create Sub-folder when Importing Sub-Scene", "RkGui::CheckBox",
        false);
    row(removeSceneNumberFromLoadedLevelName, 3,
        "Automatically Remove Scene Number from Loaded Level Name", "RkGui::CheckBox", true);
    row(IgnoreImageDpi, 3, "Use Camera DPI for All Imported Images", "RkGui::CheckBox", true);
    row(rasterLevelCachingBehavior, 3, "Raster Level Caching Behavior:", "QComboBox", 2);
    row(columnIconLoadingPolicy, 3, "Column Icon:", "QComboBox", 1);
    // Saving
    row(autosaveEnabled, 4, "Save Automatically", "QGroupBox", true);
    row(autosavePeriod, 4, "Interval (Minutes):", "RkGui::IntLineEdit", 5);
    row(autosaveSceneEnabled, 4, "Automatically Save the Scene File", "RkGui::CheckBox", false);
    row(autosaveOtherFilesEnabled, 4, "Automatically Save Non-Scene Files", "RkGui::CheckBox",
        false);
    row(replaceAfterSaveLevelAs, 4, "Replace Vector and Smart Level after SaveLevelAs command",
        "RkGui::CheckBox", false);
    row(backupEnabled, 4, "Backup Scene and Animation Levels when Saving", "QGroupBox", false);
    row(backupKeepCount, 4, "# of backups to keep:", "RkGui::IntLineEdit", 3);
    row(rasterBackgroundColor, 4, "Matte color:", "RkGui::ColorField", red10);
    row(resetUndoOnSavingLevel, 4, "Clear Undo History when Saving Levels", "RkGui::CheckBox",
        false);
    row(doNotShowPopupSaveScene, 4, "Do not show Save Scene popup warning", "RkGui::CheckBox",
        true);
    row(fastRenderPath, 4, "Fast Render Output Directory:", "RkGui::FileField", dir + "/fast");
    row(recordFileHistory, 4, "Record File History* (zmr, pli, hst)", "QGroupBox", true);
    row(recordAsUsername, 4, "History Username*:", "RkGui::LineEdit", "anna");
    // Drawing
    row(DefLevelType, 5, "Default Level Type:", "QComboBox", 18);
    row(DefRasterFormat, 5, "Default Raster Level Format:", "QComboBox", "tif");
    row(newLevelSizeToCameraSizeEnabled, 5, "New Levels Default to the Current Camera Size",
        "RkGui::CheckBox", true);
    row(DefLevelWidth, 5, "Width:", "RkGui::MeasuredDoubleLineEdit", "2 inch", 2.0);
    row(DefLevelHeight, 5, "Height:", "RkGui::MeasuredDoubleLineEdit", "1.5 inch", 1.5);
    row(DefLevelDpi, 5, "DPI:", "RkGui::DoubleLineEdit", 300.0);
    row(NumberingSystem, 5, "Numbering System:", "QComboBox", 1);
    row(EnableAutoStretch, 5, "Enable Auto-stretch Frame", "RkGui::CheckBox", false);
    row(EnableImplicitHold, 5, "Enable Implicit Hold", "RkGui::CheckBox", true);
    row(EnableAutoRenumber, 5, "Enable Autorenumber", "RkGui::CheckBox", false);
    row(EnableAutocreation, 5, "Enable Autocreation", "QGroupBox", false);
    row(EnableCreationInHoldCells, 5, "Enable Creation in Hold Cells", "RkGui::CheckBox", false);
    row(vectorSnappingTarget, 5, "Vector Snapping:", "QComboBox", 0);
    row(saveUnpaintedInCleanup, 5, "Keep Original Cleaned Up Drawings As Backup",
        "RkGui::CheckBox", false);
    row(minimizeSaveboxAfterEditing, 5, "Minimize Savebox after Editing", "RkGui::CheckBox",
        false);
    row(useNumpadForSwitchingStyles, 5, "Use Numpad and Tab keys for Switching Styles",
        "RkGui::CheckBox", false, QVariant(), "NumpadForSwitchingStyles");
    row(downArrowInLevelStripCreatesNewFrame, 5,
        "Down Arrow at End of Level Strip Creates a New Frame", "RkGui::CheckBox", true);
    row(keepFillOnVectorSimplify, 5, "Keep fill when using \"Replace Vectors\" command",
        "RkGui::CheckBox", false);
    row(useHigherDpiOnVectorSimplify, 5,
        "Use higher DPI for calculations - Slower but more accurate", "RkGui::CheckBox", true);
    // Tools
    row(FillOnlysavebox, 6, "Use the WBN Savebox to Limit Filling Operations", "RkGui::CheckBox",
        true);
    row(multiLayerStylePickerEnabled, 6, "Multi Layer Style Picker: Switch Levels by Picking",
        "RkGui::CheckBox", true);
    row(cursorBrushType, 6, "Basic Cursor Type:", "QComboBox", "Crosshair");
    row(cursorBrushStyle, 6, "Cursor Style:", "QComboBox", "Simple");
    row(cursorOutlineEnabled, 6, "Show Cursor Size Outlines", "RkGui::CheckBox", false);
    row(levelBasedToolsDisplay, 6, "Toolbar Display Behaviour:", "QComboBox", 2, QVariant(),
        "ToolbarDisplay");
    row(useCtrlAltToResizeBrush, 6,
        qPrintable(QString("Use %1 to Resize Brush").arg(RkGui::trModKey("Ctrl+Alt"))),
        "RkGui::CheckBox", false);
    row(temptoolswitchtimer, 6, "Temporary Tool Switch Shortcut Hold Time (ms):",
        "RkGui::IntLineEdit", 800);
    row(magnetNonLinearSliderEnabled, 6, "Magnet Tool Size Slider - Non-Linear mode*",
        "RkGui::CheckBox", true);
    row(toolScale, 6,
        "Increase Selection and Control Point Editor Tool Widget Size (For 4k Displays)",
        "RkGui::CheckBox", true);
    // Scene
    row(xsheetLayoutPreference, 7, "Xsheet Header Layout*:", "QComboBox", "Roomy");
    row(levelNameDisplayType, 7, "Level Name Display:", "QComboBox", 1);
    row(xsheetStep, 7, "Next/Previous Step Frames:", "RkGui::IntLineEdit", 5);
    row(xsheetAutopanEnabled, 7, "Autopan during Playback", "RkGui::CheckBox", false);
    row(showDragBars, 7, "Show Column and Cell Drag Bars", "RkGui::CheckBox", false, QVariant(),
        "XsheetDragBars");
    row(timelineLayoutPreference, 7, "Timeline Layer Layout:", "QComboBox", "NoDragMinimum",
        QVariant(), "XsheetDragBars");
    row(showImagesInCellTooltip, 7, "Show Images in Cell Tooltips", "RkGui::CheckBox", false);
    row(DragCellsBehaviour, 7, "Cell-dragging Behaviour:", "QComboBox", 1);
    row(pasteCellsBehavior, 7, "Paste Cells Behaviour:", "QComboBox", 1);
    row(ignoreAlphaonColumn1Enabled, 7, "Ignore Alpha Channel on Levels in Column 1",
        "RkGui::CheckBox", true);
    row(showKeyframesOnXsheetCellArea, 7, "Show Keyframes on Cell Area", "QGroupBox", false,
        QVariant(), "XsheetCamera");
    row(showXsheetCameraColumn, 7, "Show Camera Column", "RkGui::CheckBox", false, QVariant(),
        "XsheetCamera");
    row(useArrowKeyToShiftCellSelection, 7, "Use Arrow Key to Shift Cell Selection",
        "RkGui::CheckBox", false);
    row(inputCellsWithoutDoubleClickingEnabled, 7,
        "Enable to Input Cells without Double Clicking", "RkGui::CheckBox", true);
    row(shortcutCommandsWhileRenamingCellEnabled, 7,
        "Enable Quilbo Commands' Shortcut Keys While Renaming Cell", "RkGui::CheckBox", true);
    row(showQuickToolbar, 7, "Show Quick Toolbar", "RkGui::CheckBox", true, QVariant(),
        "QuickToolbar");
    row(showXsheetBreadcrumbs, 7, "Show Sub-Scene Navigation Bar", "RkGui::CheckBox", false,
        QVariant(), "XsheetBreadcrumbs");
    row(showColumnNumbers, 7, "Show Column Numbers", "RkGui::CheckBox", true);
    row(parentColorsInXsheetColumn, 7, "Show Column Parent's Color in the Xsheet",
        "RkGui::CheckBox", true);
    row(highlightLineEverySecond, 7, "Highlight Line Every Second", "RkGui::CheckBox", true);
    row(syncLevelRenumberWithXsheet, 7, "Sync Level Strip Drawing Number Changes with the Scene",
        "RkGui::CheckBox", false);
    row(currentTimelineEnabled, 7, "Show Current Time Indicator (Timeline Mode only)",
        "RkGui::CheckBox", false);
    row(currentColumnColor, 7, "Current Column Color:", "RkGui::ColorField", QColor(10, 160, 40));
    row(currentCellColor, 7, "Current Cell Color:", "RkGui::ColorField", QColor(10, 200, 0));
    row(showFrameNumberWithLetters, 7, "Show \"ABC\" Appendix to the Frame Number in Scene Cell",
        "RkGui::CheckBox", true);
    // Animation
    row(keyframeType, 8, "Default Interpolation:", "QComboBox", 4);
    row(animationStep, 8, "Animation Step:", "RkGui::IntLineEdit", 2);
    row(modifyExpressionOnMovingReferences, 8,
        "[Experimental Feature] Automatically Modify Expression On Moving Referenced Objects",
        "RkGui::CheckBox", true, QVariant(), "modifyExpressionOnMovingReferences");
    // Preview
    row(blanksCount, 9, "Blank Frames:", "RkGui::IntLineEdit", 2, QVariant(), "BlankCount");
    row(blankColor, 9, "Blank Frames Color:", "RkGui::ColorField", red10, QVariant(),
        "BlankColor");
    row(rewindAfterPlayback, 9, "Rewind after Playback", "RkGui::CheckBox", false);
    row(shortPlayFrameCount, 9, "Number of Frames to Play \nfor Short Play:",
        "RkGui::IntLineEdit", 12);
    row(previewAlwaysOpenNewFlip, 9, "Display in a New Flipbook Window", "RkGui::CheckBox",
        true);
    row(fitToFlipbook, 9, "Fit to Flipbook", "RkGui::CheckBox", true);
    row(generatedMovieViewEnabled, 9, "Open Flipbook after Rendering", "RkGui::CheckBox", false);
    row(inbetweenFlipDrawingCount, 9, "Drawings:", "RkGui::IntField", 5);
    row(inbetweenFlipSpeed, 9, "Flip Speed (msec):", "RkGui::IntField", 200);
    // Onion Skin
    row(onionSkinEnabled, 10, "Onion Skin ON", "RkGui::CheckBox", false);
    row(onionPaperThickness, 10, "Paper Thickness:", "RkGui::IntLineEdit", 30);
    row(backOnionColor, 10, "Previous Frames Correction:", "RkGui::ColorField",
        QColor(10, 69, 0));
    row(frontOnionColor, 10, "Following Frames Correction:", "RkGui::ColorField",
        QColor(10, 200, 100));
    row(onionInksOnly, 10, "Display Lines Only", "RkGui::CheckBox", true);
    row(onionSkinDuringPlayback, 10, "Show Onion Skin During Playback", "RkGui::CheckBox", true);
    row(useOnionColorsForShiftAndTraceGhosts, 10,
        "Use Onion Skin Colors for Reference Drawings of Shift and Trace", "RkGui::CheckBox",
        false);
    row(animatedGuidedDrawing, 10, "Vector Guided Style:", "QComboBox", 1);
    // Colors
    row(useThemeViewerColors, 11, "Use the Curent Theme's Viewer Background Colors",
        "RkGui::CheckBox", false);
    row(viewerBGColor, 11, "Viewer BG Color:", "RkGui::ColorField", QColor(10, 235, 235));
    row(previewBGColor, 11, "Preview BG Color:", "RkGui::ColorField", QColor(10, 64, 64));
    row(levelEditorBoxColor, 11, "Level Editor Canvas Color:", "RkGui::ColorField",
        QColor(10, 128, 128));
    row(chessboardColor1, 11, "Chessboard Color 1:", "RkGui::ColorField", QColor(10, 180, 180));
    row(chessboardColor2, 11, "Chessboard Color 2:", "RkGui::ColorField", QColor(10, 230, 230));
    row(transpCheckInkOnWhite, 11, "Ink Color on White BG:", "RkGui::ColorField",
        QColor(10, 0, 0));
    row(transpCheckInkOnBlack, 11, "Ink Color on Black BG:", "RkGui::ColorField", red10);
    row(transpCheckPaint, 11, "Paint Color:", "RkGui::ColorField", QColor(10, 127, 127));
    // 3rd Party Apps
    row(ffmpegPath, 12, "Executable Directory:", "RkGui::FileField", dir + "/ffmpeg");
    row(ffmpegTimeout, 12, "Import/Export Timeout (seconds):", "RkGui::IntLineEdit", 120);
    row(ffmpegMultiThread, 12, "Allow Multi-Thread in FFMPEG Rendering (UNSTABLE)",
        "RkGui::CheckBox", true);
    row(rhubarbPath, 12, "Executable Directory:", "RkGui::FileField", dir + "/rhubarb");
    row(rhubarbTimeout, 12, "Analyze Audio Timeout (seconds):", "RkGui::IntLineEdit", 120);
    // Version Control: enabling it without a configuration switches it back off.
    row(SVNEnabled, 13, "Enable Version Control*", "RkGui::CheckBox", true, false);
    row(automaticSVNFolderRefreshEnabled, 13, "Automatically Refresh Folder Contents",
        "RkGui::CheckBox", false);
    row(latestVersionCheckEnabled, 13, "Check for the Latest Version of Quilbo on Launch",
        "RkGui::CheckBox", false);
    // Touch/Tablet Settings
    row(gestureUndoMethod, 14, "Undo Gesture:", "QComboBox", 1);
    row(gestureRedoMethod, 14, "Redo Gesture:", "QComboBox", 1);
  }

private slots:
  void placedItems_data() {
    QTest::addColumn<PreferencesItemId>("id");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("notice");
    tableRows([](PreferencesItemId id, int page, const char *label, const char *kind,
                 const QVariant &value, const QVariant &stored, const char *notice) {
      QTest::newRow(qPrintable(Preferences::instance()->getItem(id).idString))
          << id << page << QString(label) << QString(kind) << value
          << (stored.isValid() ? stored : value) << QString(notice);
    });
  }
  void placedItems() {
    QFETCH(PreferencesItemId, id);
    QFETCH(int, page);
    QFETCH(QString, label);
    QFETCH(QString, kind);
    QFETCH(QVariant, value);
    QFETCH(QVariant, stored);
    QFETCH(QString, notice);

    QWidget *control = m_popup->getUI(id);
    QVERIFY(control);
    QVERIFY(control->inherits(qPrintable(kind)));
    QVERIFY(pages()->widget(page)->isAncestorOf(control));
    QCOMPARE(PreferencesPopup::getUIString(id), label);
    QVERIFY(hasLabel(pages()->widget(page), control, label));

    QSignalSpy notices(TApp::instance()->getCurrentScene(), &TSceneHandle::preferenceChanged);
    edit(control, value);
    QCOMPARE(pref()->getItem(id).value, stored);
    QStringList sent;
    for (const QList<QVariant> &args : notices) sent << args.at(0).toString();
    if (notice.isEmpty())
      QVERIFY2(sent.isEmpty(), qPrintable(sent.join(",")));
    else
      QVERIFY2(sent.contains(notice), qPrintable(sent.join(",")));
    // Stored at once, not when the dialog closes.
    Preferences reread;
    QCOMPARE(reread.getItem(id).value, stored);
  }

  // Every placed item has its row above, and nothing the pages do not ask
  // for has a control.
  void everyPlacedItemHasARow() {
    QList<int> rows;
    tableRows([&](PreferencesItemId id, int, const char *, const char *, const QVariant &,
                  const QVariant &, const char *) { rows << id; });
    QList<int> placed;
    for (PreferencesItemId id : m_popup->placedItems()) placed << id;
    std::sort(rows.begin(), rows.end());
    std::sort(placed.begin(), placed.end());
    QCOMPARE(placed, rows);
  }

  // Unchecking both sub-options unchecks the group and stops autosave with
  // it; checking the group with both off turns both on.
  void autosaveFollowsItsOptions() {
    pref()->setValue(autosaveEnabled, true);
    pref()->setValue(autosaveSceneEnabled, true);
    pref()->setValue(autosaveOtherFilesEnabled, true);
    PreferencesPopup popup;
    auto *group = qobject_cast<QGroupBox *>(popup.getUI(autosaveEnabled));
    auto *scene = qobject_cast<QCheckBox *>(popup.getUI(autosaveSceneEnabled));
    auto *other = qobject_cast<QCheckBox *>(popup.getUI(autosaveOtherFilesEnabled));
    scene->setChecked(false);
    QVERIFY(group->isChecked());
    QVERIFY(pref()->getBoolValue(autosaveEnabled));
    other->setChecked(false);
    QVERIFY(!group->isChecked());
    QVERIFY(!pref()->getBoolValue(autosaveEnabled));

    edit(group, true);
    QVERIFY(pref()->getBoolValue(autosaveEnabled));
    QVERIFY(pref()->getBoolValue(autosaveSceneEnabled));
    QVERIFY(pref()->getBoolValue(autosaveOtherFilesEnabled));
  }

  // A broken calibration table is refused with its reason under its field;
  // a good one shows nothing there.
  void lutRefusedWithItsReason() {
    const QString broken = m_dir.filePath("luts/broken.3dl"), good = m_dir.filePath("luts/good.3dl");
    QVERIFY(writeText(broken, "0 1023\n0 0\n"));
    QByteArray table = "0 1023\n";
    for (int k = 0; k < 8; ++k) table += "0 0 0\n";
    QVERIFY(writeText(good, table));
    pref()->setValue(colorCalibrationEnabled, true);
    PreferencesPopup popup;
    auto *label = popup.findChild<QLabel *>("LutError");
    QVERIFY(label);
    edit(popup.getUI(colorCalibrationLutPaths), broken);
    QCOMPARE(label->text(),
             QString("The 3DLUT file is refused: Line 2 does not hold three values."));
    QVERIFY(!label->isHidden());
    edit(popup.getUI(colorCalibrationLutPaths), good);
    QVERIFY(label->text().isEmpty());
    QVERIFY(label->isHidden());
    pref()->setValue(colorCalibrationEnabled, false);
  }

  // Pixels-only on and off again brings back the units of before.
  void pixelsOnlyRoundTrip() {
    pref()->setValue(showAdvancedOptions, true);
    pref()->setValue(linearUnits, QString("cm"));
    pref()->setValue(cameraUnits, QString("inch"));
    pref()->setValue(pixelsOnly, false);
    PreferencesPopup popup;
    auto *box    = qobject_cast<QCheckBox *>(popup.getUI(pixelsOnly));
    auto *linear = qobject_cast<QComboBox *>(popup.getUI(linearUnits));
    QVERIFY(linear->isEnabled());
    box->setChecked(true);
    QCOMPARE(pref()->getStringValue(linearUnits), QString("pixel"));
    QCOMPARE(pref()->getStringValue(cameraUnits), QString("pixel"));
    QVERIFY(!linear->isEnabled());
    QCOMPARE(pref()->getDoubleValue(DefLevelDpi), 120.0);

    box->setChecked(false);
    QVERIFY(!box->isChecked());
    QVERIFY(!pref()->getBoolValue(pixelsOnly));
    QCOMPARE(pref()->getStringValue(linearUnits), QString("cm"));
    QCOMPARE(pref()->getStringValue(cameraUnits), QString("inch"));
    QVERIFY(linear->isEnabled());

    // Choosing "pixel" for one unit switches pixels-only on.
    edit(linear, "pixel");
    QVERIFY(box->isChecked());
    QVERIFY(pref()->getBoolValue(pixelsOnly));
  }

  void colorDragStoresFinalValueOnRelease() {
    pref()->setValue(blankColor, QColor(Qt::white));
    PreferencesPopup popup;
    QWidget *field  = popup.getUI(blankColor);
    QSlider *slider = field->findChildren<QSlider *>().first();
    slider->setSliderDown(true);
    slider->setValue(40);
    QCOMPARE(pref()->getColorValue(blankColor), QColor(40, 255, 255));
    QVERIFY(!fileText().contains(QColor(40, 255, 255).name(QColor::HexArgb)));
    slider->setValue(60);
    slider->setSliderDown(false);
    QCOMPARE(pref()->getColorValue(blankColor), QColor(60, 255, 255));
    QVERIFY(fileText().contains(QColor(60, 255, 255).name(QColor::HexArgb)));
  }

  void darkStyleSheetSwitchesIcons() {
    pref()->setValue(CurrentStyleSheetName, QString("Default"));
    pref()->setValue(iconTheme, false);
    PreferencesPopup popup;
    edit(popup.getUI(CurrentStyleSheetName), "Astral");
    QVERIFY(pref()->getBoolValue(iconTheme));
    QCOMPARE(RkGui::ScriptedAnswers::popupTexts(),
             QStringList("Please restart to reload the icons."));
    QVERIFY(qApp->styleSheet().contains("imgs/black"));
    RkGui::ScriptedAnswers::clear();
    edit(popup.getUI(CurrentStyleSheetName), "Default");
    QVERIFY(!pref()->getBoolValue(iconTheme));
    qApp->setStyleSheet(QString());
  }

  void additionalStyleSheetEditor() {
    pref()->setValue(additionalStyleSheet, QString("QLabel { color: red; }"));
    PreferencesPopup popup;
    popup.findChild<QPushButton *>("EditAdditionalStyleSheetButton")->click();
    auto *editor = popup.findChild<PreferencesPopup::AdditionalStyleEdit *>();
    QVERIFY(editor && editor->isVisible());
    auto *text = editor->findChild<QTextEdit *>();
    QCOMPARE(text->toPlainText(), QString("QLabel { color: red; }"));
    // Closing drops what was not applied.
    text->setPlainText("QLabel { color: blue; }");
    emit editor->findChild<QPushButton *>("AdditionalStyleClose")->pressed();
    QVERIFY(!editor->isVisible());
    popup.findChild<QPushButton *>("EditAdditionalStyleSheetButton")->click();
    QCOMPARE(text->toPlainText(), QString("QLabel { color: red; }"));
    text->setPlainText("QLabel { color: green; }");
    emit editor->findChild<QPushButton *>("AdditionalStyleOK")->pressed();
    QVERIFY(!editor->isVisible());
    QCOMPARE(pref()->getStringValue(additionalStyleSheet), QString("QLabel { color: green; }"));
    QVERIFY(qApp->styleSheet().endsWith("QLabel { color: green; }"));
    pref()->setValue(additionalStyleSheet, QString());
    qApp->setStyleSheet(QString());
  }

  // A pattern that cannot match is refused with a message and the rule stays.
  void levelFormatPatternChecked() {
    PreferencesPopup popup;
    auto *names = popup.findChild<QComboBox *>("LevelFormatNames");
    const int before = pref()->levelFormatsCount();
    RkGui::ScriptedAnswers::pushTextCancelled();
    popup.findChild<QPushButton *>("AddLevelFormatButton")->click();
    QCOMPARE(pref()->levelFormatsCount(), before);
    RkGui::ScriptedAnswers::pushText("Scans");
    popup.findChild<QPushButton *>("AddLevelFormatButton")->click();
    QCOMPARE(pref()->levelFormatsCount(), before + 1);
    QCOMPARE(names->currentText(), QString("Scans"));

    popup.findChild<QPushButton *>("EditLevelFormatButton")->click();
    auto *editor = popup.findChild<PreferencesPopup::FormatProperties *>();
    QVERIFY(editor && editor->isVisible());
    auto *regExp = editor->findChild<QLineEdit *>("FormatRegExp");
    QCOMPARE(regExp->text(), QString(".*"));
    type(regExp, "scan[0-9");
    RkGui::ScriptedAnswers::clear();
    editor->close();
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), 1);
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().first().contains("scan[0-9"));
    QCOMPARE(pref()->levelFormat(names->currentIndex()).m_pathFormat.pattern(), QString(".*"));

    popup.findChild<QPushButton *>("EditLevelFormatButton")->click();
    type(regExp, ".*\\.exr");
    QVERIFY(editor->findChild<QLineEdit *>("FormatGamma")->isEnabled());
    editor->close();
    const Preferences::LevelFormat stored = pref()->levelFormat(names->currentIndex());
    QCOMPARE(stored.m_name, QString("Scans"));
    QCOMPARE(stored.m_pathFormat.pattern(), QString(".*\\.exr"));

    popup.findChild<QPushButton *>("RemoveLevelFormatButton")->click();
    QCOMPARE(pref()->levelFormatsCount(), before);
    QCOMPARE(popup.findChild<QPushButton *>("EditLevelFormatButton")->isEnabled(), before > 0);
  }

  // A font manager that fails leaves the stored style as the only choice,
  // and a font change shows no message.
  void fontStyles() {
    pref()->setValue(interfaceFont, QString("DejaVu Serif"));
    pref()->setValue(interfaceFontStyle, QString("Condensed"));
    ThrowingFontManager failing;
    TFontManager::setInstance(&failing);
    PreferencesPopup popup;
    const PreferencesPopup::ComboItems styles = popup.buildFontStyleList();
    TFontManager::setInstance(nullptr);
    QCOMPARE(styles.size(), 1);
    QCOMPARE(styles.first().first, QString("Condensed"));

    edit(popup.getUI(interfaceFont), "DejaVu Sans");
    QCOMPARE(pref()->getStringValue(interfaceFont), QString("DejaVu Sans"));
    auto *style = qobject_cast<QComboBox *>(popup.getUI(interfaceFontStyle));
    QVERIFY(style->count() > 1);
    QCOMPARE(pref()->getStringValue(interfaceFontStyle), style->currentText());
    // Font names draw no remarks.
    QMetaObject::invokeMethod(&popup, "onInterfaceFontChanged",
                              Q_ARG(QString, QString("Comic Sans MS Wingdings")));
    QCOMPARE(pref()->getStringValue(interfaceFont), QString("Comic Sans MS Wingdings"));
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());
  }

  // Version control stays on only when the real client answers.
  void versionControlCheck_data() {
    QTest::addColumn<bool>("emptyPath");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("svn found") << false << true;
    QTest::newRow("no svn") << true << false;
  }
  void versionControlCheck() {
    QFETCH(bool, emptyPath);
    QFETCH(bool, enabled);
    QVERIFY(writeText(TEnv::getConfigDir().getQString() + "/versioncontrol.xml",
                      "<?xml version=\"1.0\"?>\n<versioncontrol><repository><name>R</name>"
                      "<localPath>" + m_dir.filePath("work").toUtf8() +
                          "</localPath><repoPath>file:///r</repoPath></repository>"
                          "</versioncontrol>\n"));
    pref()->setValue(SVNEnabled, false);
    PreferencesPopup popup;
    const QByteArray path = qgetenv("PATH");
    if (emptyPath) qputenv("PATH", "");
    qobject_cast<QCheckBox *>(popup.getUI(SVNEnabled))->setChecked(true);
    qputenv("PATH", path);
    QFile::remove(TEnv::getConfigDir().getQString() + "/versioncontrol.xml");
    QCOMPARE(pref()->getBoolValue(SVNEnabled), enabled);
    QCOMPARE(qobject_cast<QCheckBox *>(popup.getUI(SVNEnabled))->isChecked(), enabled);
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().isEmpty(), enabled);
  }

  // Nothing is copied from a folder that is no other installation.
  void importRefused_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("message");
    const QString empty = m_dir.filePath("emptyapp");
    QDir().mkpath(empty);
    QDir().mkpath(m_dir.filePath("ownapp"));
    QFile::link(m_dir.filePath("stuff"), m_dir.filePath("ownapp/quilbostuff"));
    QTest::newRow("no folder") << QString()
                               << "Please select a folder containing a Quilbo application and "
                                  "try again.";
    QTest::newRow("no stuff folder")
        << empty
        << "Unable to find the 'quilbostuff' folder in " + empty +
               ".\nPlease check path and try again.";
    QTest::newRow("this installation through a link")
        << m_dir.filePath("ownapp") << "Please choose a different Quilbo application and try again.";
  }
  void importRefused() {
    QFETCH(QString, folder);
    QFETCH(QString, message);
    const QString room = TEnv::getProfileDir() + "/layouts/Default/room1.ini";
    QVERIFY(writeText(room, "[room]\n"));
    PreferencesPopup popup;
    popup.findChild<QPushButton *>("ImportPreferencesButton")->click();
    QCOMPARE(popup.findChild<QStackedWidget *>()->currentWidget()->objectName(),
             QString("ImportPreferencesPage"));
    popup.findChild<RkGui::FileField *>("ImportPreferencesPath")->setPath(folder);
    popup.findChild<QPushButton *>("ImportButton")->click();
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList(message));
    QVERIFY(RkGui::ScriptedAnswers::popupTexts().isEmpty());
    QVERIFY(QFileInfo::exists(room));
  }

  void importCurrentLayout() {
    const QString user  = TSystem::getUserName();
    const QString other = m_dir.filePath("otherapp/quilbostuff");
    const QString userDir = other + "/profiles/users/" + user;
    QVERIFY(writeText(userDir + "/preferences.ini",
                      "[General]\nsceneNumberingEnabled=true\nffmpegPath=/other/ffmpeg\n"
                      "rhubarbPath=/other/rhubarb\n\n[levelFormat.0]\nname=Good\nregExp=.*\\.png\n"
                      "\n[levelFormat.1]\nname=Bad\nregExp=scan[0-9\n"));
    QVERIFY(writeText(userDir + "/layouts/Default/imported.ini", "[room]\n"));
    QVERIFY(writeText(userDir + "/favorites/fav.txt", "fav"));
    QVERIFY(writeText(userDir + "/env.ini", ("[General]\nSANDBOX=" + other + "/sandbox\n").toUtf8()));
    QVERIFY(writeText(other + "/sandbox/scenes/a.zmr", "scene"));
    QVERIFY(writeText(other + "/library/lib.txt", "lib"));
    QVERIFY(writeText(m_dir.filePath("outside/secret.txt"), "secret"));
    QVERIFY(QFile::link(m_dir.filePath("outside"), other + "/library/linked"));
    QVERIFY(QFile::link(m_dir.filePath("outside/secret.txt"), other + "/library/secret.txt"));
    const QString profile = TEnv::getProfileDir();
    QVERIFY(writeText(profile + "/layouts/Default/ownonly.ini", "[room]\n"));
    QFile ownEnv(TEnv::getEnvFilePath());
    const QByteArray ownEnvBytes = ownEnv.open(QIODevice::ReadOnly) ? ownEnv.readAll() : QByteArray();
    const bool hadEnv            = ownEnv.exists();
    ownEnv.close();
    pref()->setValue(ffmpegPath, m_dir.filePath("myffmpeg"));
    pref()->setValue(rhubarbPath, m_dir.filePath("myrhubarb"));
    pref()->setValue(sceneNumberingEnabled, false);

    PreferencesPopup popup;
    RkGui::ProgressDialog *progress = startImport(popup, m_dir.filePath("otherapp"));
    QVERIFY(progress);
    QVERIFY(!QFileInfo::exists(profile + "/layouts/Default/imported.ini"));
    QVERIFY(RkGui::ScriptedAnswers::popupTexts().isEmpty());
    QTRY_VERIFY(popup.findChild<QPushButton *>("ImportButton")->isEnabled());
    QVERIFY(!progress->isVisible());
    QCOMPARE(progress->value(), progress->maximum());
    QVERIFY(importLeftovers(m_dir.path()).isEmpty());

    QVERIFY(pref()->getBoolValue(sceneNumberingEnabled));
    QCOMPARE(pref()->getStringValue(ffmpegPath), m_dir.filePath("myffmpeg"));
    QCOMPARE(pref()->getStringValue(rhubarbPath), m_dir.filePath("myrhubarb"));
    QStringList rules;
    for (int i = 0; i < pref()->levelFormatsCount(); ++i) rules << pref()->levelFormat(i).m_name;
    QCOMPARE(rules, QStringList("Good"));
    QVERIFY(QFileInfo::exists(profile + "/layouts/Default/imported.ini"));
    QVERIFY(!QFileInfo::exists(profile + "/layouts/Default/ownonly.ini"));
    QVERIFY(QFileInfo::exists(m_dir.filePath("stuff/sandbox/scenes/a.zmr")));
    QVERIFY(QFileInfo::exists(m_dir.filePath("stuff/library/lib.txt")));
    // Links are not followed out of the other installation.
    QVERIFY(!QFileInfo::exists(m_dir.filePath("stuff/library/linked")));
    QVERIFY(!QFileInfo::exists(m_dir.filePath("stuff/library/secret.txt")));
    const QStringList warnings = RkGui::ScriptedAnswers::askedTexts();
    QVERIFY(std::any_of(warnings.begin(), warnings.end(),
                        [](const QString &t) { return t.contains("scan[0-9"); }));
    // Folders the other installation never made are no fault.
    QVERIFY2(std::none_of(warnings.begin(), warnings.end(),
                          [](const QString &t) { return t.startsWith("Failed to process"); }),
             qPrintable(warnings.join(" | ")));
    // This installation keeps its own environment.
    QCOMPARE(QFileInfo::exists(TEnv::getEnvFilePath()), hadEnv);
    if (hadEnv) {
      QVERIFY(ownEnv.open(QIODevice::ReadOnly));
      QCOMPARE(ownEnv.readAll(), ownEnvBytes);
    }
    QCOMPARE(RkGui::ScriptedAnswers::popupTexts(),
             QStringList("Import complete. Please restart to complete applying the changes."));
  }

  void importLegacyLayout() {
    const QString user  = TSystem::getUserName();
    const QString other = m_dir.filePath("legacyapp/quilbostuff");
    QVERIFY(writeText(other + "/profiles/layouts/settings." + user + "/preferences.ini",
                      "[General]\nxsheetStep=7\n"));
    QVERIFY(writeText(other + "/config/" + user + "_history.txt", "history"));
    QVERIFY(writeText(other + "/config/brush_smartraster.txt", "smart"));
    QVERIFY(writeText(other + "/config/brush_kravoraster.txt", "kravo"));
    PreferencesPopup popup;
    QVERIFY(startImport(popup, m_dir.filePath("legacyapp")));
    QTRY_VERIFY(popup.findChild<QPushButton *>("ImportButton")->isEnabled());
    const QString profile = TEnv::getProfileDir();
    QCOMPARE(pref()->getIntValue(xsheetStep), 7);
    QFile history(profile + "/file_history.txt"), brush(profile + "/brush_smartraster.txt");
    QVERIFY(history.open(QIODevice::ReadOnly) && brush.open(QIODevice::ReadOnly));
    QCOMPARE(history.readAll(), QByteArray("history"));
    QCOMPARE(brush.readAll(), QByteArray("kravo"));
  }

  // A cancelled import leaves the profile and the stuff folder as they were.
  void importCancelled() {
    const QString user   = TSystem::getUserName();
    const QString other  = m_dir.filePath("cancelapp/quilbostuff");
    const QString userDir = other + "/profiles/users/" + user;
    QVERIFY(writeText(userDir + "/preferences.ini", "[General]\nxsheetStep=9\n"));
    QVERIFY(writeText(userDir + "/layouts/Default/cancelled.ini", "[room]\n"));
    QVERIFY(writeText(other + "/library/cancelled/a.txt", "lib"));
    const QString profile = TEnv::getProfileDir();
    QVERIFY(writeText(profile + "/layouts/Default/kept.ini", "[room]\n"));
    pref()->setValue(xsheetStep, 3);
    const QByteArray prefsBefore = fileText().toUtf8();

    PreferencesPopup popup;
    RkGui::ProgressDialog *progress = startImport(popup, m_dir.filePath("cancelapp"));
    QVERIFY(progress);
    progress->cancel();
    QTRY_VERIFY(popup.findChild<QPushButton *>("ImportButton")->isEnabled());
    QVERIFY(!progress->isVisible());

    QCOMPARE(pref()->getIntValue(xsheetStep), 3);
    QCOMPARE(fileText().toUtf8(), prefsBefore);
    QVERIFY(QFileInfo::exists(profile + "/layouts/Default/kept.ini"));
    QVERIFY(!QFileInfo::exists(profile + "/layouts/Default/cancelled.ini"));
    QVERIFY(!QFileInfo::exists(m_dir.filePath("stuff/library/cancelled")));
    QVERIFY(importLeftovers(m_dir.path()).isEmpty());
    QVERIFY(RkGui::ScriptedAnswers::popupTexts().isEmpty());

    // The next run is not cancelled by the last one.
    QVERIFY(startImport(popup, m_dir.filePath("cancelapp")));
    QTRY_VERIFY(popup.findChild<QPushButton *>("ImportButton")->isEnabled());
    QCOMPARE(pref()->getIntValue(xsheetStep), 9);
    QVERIFY(QFileInfo::exists(profile + "/layouts/Default/cancelled.ini"));
    QVERIFY(QFileInfo::exists(m_dir.filePath("stuff/library/cancelled/a.txt")));
  }

  // A copy that cannot be moved in says where and why, and the rest goes in.
  void importFailureSaysWhy() {
    const QString other = m_dir.filePath("blockedapp/quilbostuff");
    QVERIFY(writeText(other + "/kravofarm/farm.txt", "farm"));
    QVERIFY(writeText(other + "/studiopalette/palette.txt", "palette"));
    const QString blocked = TEnv::getStuffDir().getQString() + "/kravofarm";
    QVERIFY(writeText(blocked, "mine"));

    PreferencesPopup popup;
    QVERIFY(startImport(popup, m_dir.filePath("blockedapp")));
    QTRY_VERIFY(popup.findChild<QPushButton *>("ImportButton")->isEnabled());

    QVERIFY(RkGui::ScriptedAnswers::askedTexts().contains(
        "These could not be copied:\n" + blocked + ": a file of that name is in the way"));
    QFile file(blocked);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("mine"));
    QVERIFY(QFileInfo::exists(m_dir.filePath("stuff/studiopalette/palette.txt")));
    QVERIFY(importLeftovers(m_dir.path()).isEmpty());
    QCOMPARE(RkGui::ScriptedAnswers::popupTexts(),
             QStringList("Import complete. Please restart to complete applying the changes."));
  }

  // Closing the dialog during a copy stops it and leaves nothing behind.
  void importStoppedByClosing() {
    const QString other = m_dir.filePath("closedapp/quilbostuff");
    QVERIFY(writeText(other + "/fxs/closed/fx.txt", "fx"));
    {
      PreferencesPopup popup;
      QVERIFY(startImport(popup, m_dir.filePath("closedapp")));
    }
    QVERIFY(!QFileInfo::exists(m_dir.filePath("stuff/fxs/closed")));
    QVERIFY(importLeftovers(m_dir.path()).isEmpty());
  }

  void unsupportedTypeAddsNoRow() {
    PreferencesPopup popup;
    QWidget page;
    auto *grid = new QGridLayout(&page);
    std::stringstream out;
    std::streambuf *old = std::cout.rdbuf(out.rdbuf());
    // Said in the log, never on the standard output.
    QTest::ignoreMessage(QtWarningMsg, "unsupported value type");
    popup.insertUI(levelFormats, grid);
    std::cout.rdbuf(old);
    QCOMPARE(QString::fromStdString(out.str()), QString());
    QCOMPARE(grid->count(), 0);
    QVERIFY(!popup.getUI(levelFormats));

    // A check box is its own label, across three columns.
    popup.insertUI(defaultViewerEnabled, grid);
    QCOMPARE(grid->count(), 1);
    int row, column, rowSpan, columnSpan;
    grid->getItemPosition(0, &row, &column, &rowSpan, &columnSpan);
    QVERIFY(qobject_cast<QCheckBox *>(grid->itemAt(0)->widget()));
    QCOMPARE(columnSpan, 3);
    popup.insertUI(interfaceFont, grid);
    bool found = false;
    for (int i = 0; i < grid->count(); ++i) {
      if (!qobject_cast<QFontComboBox *>(grid->itemAt(i)->widget())) continue;
      grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
      QCOMPARE(columnSpan, 2);
      found = true;
    }
    QVERIFY(found);
  }
};

QTEST_MAIN(PreferencesTest)
#include "tst_preferences.moc"
