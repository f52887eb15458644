#pragma once

// The user's preferences: one value per PreferencesItemId, kept in
// "preferences.ini" in the user's profile folder, together with the level
// format rules and the colour-calibration tables per monitor. GUI thread only.

#include "levelproperties.h"
#include "preferencesitem.h"
#include "preferencesitemids.h"

#include <QColor>
#include <QMap>
#include <QObject>
#include <QRegExp>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class TFilePath;

class Preferences final : public QObject {
  Q_OBJECT

public:
  // A rule giving the options of the levels whose path matches.
  struct LevelFormat {
    QString m_name;
    QRegExp m_pathFormat;
    LevelOptions m_options;
    int m_priority;

    explicit LevelFormat(const QString &name = QString())
        : m_name(name), m_pathFormat(".*", Qt::CaseInsensitive), m_priority(1) {}
  };

  enum PathAliasPriority { ProjectFolderAliases = 0, SceneFolderAlias, ProjectFolderOnly };
  enum FunctionEditorToggle {
    ShowGraphEditorInPopup = 0,
    ShowFunctionSpreadsheetInPopup,
    ToggleBetweenGraphAndSpreadsheet
  };
  enum ColumnIconLoadingPolicy { LoadAtOnce = 0, LoadOnDemand };
  enum LevelNameDisplayType {
    ShowLevelName_Default = 0,
    ShowLevelNameOnEachMarker,
    ShowLevelNameOnColumnHeader
  };
  enum GestureUndoMethod { TwoFingerTap = 0, ThreeFingerDragLeft };
  enum GestureRedoMethod { ThreeFingerTap = 0, ThreeFingerDragRight };

  // The program's store, read from the profile folder on first use.
  static Preferences *instance();

  // A store of its own, read from the current profile folder now; tests and
  // tools use it, the program uses instance().
  explicit Preferences(QObject *parent = nullptr);
  ~Preferences() override;

  // An empty item (unknown type) for an unknown id.
  PreferencesItem getItem(PreferencesItemId id) const;

  // The current value; false, 0, empty or invalid for an unknown id.
  bool getBoolValue(PreferencesItemId id) const;
  int getIntValue(PreferencesItemId id) const;
  double getDoubleValue(PreferencesItemId id) const;
  QString getStringValue(PreferencesItemId id) const;
  QSize getSizeValue(PreferencesItemId id) const;
  QColor getColorValue(PreferencesItemId id) const;

  // Stores a value, converted to the item's type; numbers and sizes are
  // brought into the item's range. A value that does not fit the item (wrong
  // type, not one of its choices, a path where a plain name belongs) is
  // refused: false, nothing changes. With saveToFile false the value stays in
  // memory until a later call with true, which writes every value; the file
  // is written only when something changed since the last write.
  bool setValue(PreferencesItemId id, const QVariant &value, bool saveToFile = true);

  // Reads the stored values again from the current profile folder; what the
  // file lacks or holds damaged takes its default.
  void load();
  QString getFilePath() const { return m_filePath; }

  // Level format rules, higher priority first.
  int levelFormatsCount() const;
  // A default rule for an index out of range.
  LevelFormat levelFormat(int index) const;
  // Places the rule after every rule of higher or equal priority and returns
  // its index.
  int addLevelFormat(const LevelFormat &format);
  void removeLevelFormat(int index);
  // The first rule whose pattern matches the whole path; -1 when none does.
  int matchLevelFormat(const TFilePath &path) const;

  // Remembers the linear and camera units in force as `oldUnits` and
  // `oldCameraUnits`. A "pixel" unit is not remembered, so that leaving
  // pixels-only mode never restores pixels.
  void storeOldUnits();
  // Brings `pixelsOnly` in line with the units: on while either unit is
  // "pixel". When it goes off, the units in force become the ones to restore.
  void setPixelsOnly();

  // The interface language, a plain name; "English" by default.
  QString getCurrentLanguage() const;
  // "English", then the languages that have a folder in "<config>/loc".
  QStringList getLanguageList() const;

  // The current style sheet file's text followed by the additional style
  // sheet; the file is "<config>/qss/<name>/<name>.qss".
  QString getCurrentStyleSheet() const;
  // The names of the style sheets that have such a file, ascending.
  QStringList getStyleSheetList() const;
  // The room layouts, the folders of "<profiles>/layouts/rooms", numbered
  // from 0 in ascending order of their names.
  QMap<int, QString> getRoomMap() const;

  // The look-up table file kept for a monitor; empty when none.
  QString getColorCalibrationLutPath(const QString &monitorName) const;
  // An empty path forgets the monitor's table.
  void setColorCalibrationLutPath(const QString &monitorName, const QString &path);

  bool isImplicitHoldEnabled() const { return getBoolValue(EnableImplicitHold); }
  double getDefLevelDpi() const { return getDoubleValue(DefLevelDpi); }
  bool isShowFrameNumberWithLettersEnabled() const {
    return getBoolValue(showFrameNumberWithLetters);
  }
  bool isSyncLevelRenumberWithXsheetEnabled() const {
    return getBoolValue(syncLevelRenumberWithXsheet);
  }
  bool isModifyExpressionOnMovingReferencesEnabled() const {
    return getBoolValue(modifyExpressionOnMovingReferences);
  }
  // The camera column shows only together with the keyframes of the cell area.
  bool isXsheetCameraColumnVisible() const {
    return getBoolValue(showXsheetCameraColumn) && getBoolValue(showKeyframesOnXsheetCellArea);
  }
  // Viewers hand images to OpenGL as textures; every OpenGL the program runs
  // on has them.
  bool useDrawPixel() const { return true; }

signals:
  void stopAutoSave();
  void startAutoSave();
  void autoSavePeriodChanged();

private:
  enum NameRule { AnyText, PlainName, PlainNameOrEmpty };

  void defineItems();
  void define(PreferencesItemId id, const char *name, QMetaType::Type type,
              const QVariant &value, const QVariant &min = QVariant(),
              const QVariant &max = QVariant(), PreferencesItem::OnEditedFunc onEdited = nullptr);
  void resetToDefaults();
  // The value as the item keeps it; invalid when it does not fit the item.
  QVariant normalized(PreferencesItemId id, const QVariant &value) const;
  void readFile(const QString &path);
  QByteArray toIniText() const;
  bool save();
  void storeLevelFormats(const std::vector<LevelFormat> &formats);

  // Run after their item changed.
  void enableAutosave();
  void setAutosavePeriod();
  void setImageCacheBudget();
  void setUnits();

  std::vector<PreferencesItem> m_items;
  std::vector<QVariant> m_defaults;
  std::vector<QVariantList> m_choices;  // the only values allowed, when not empty
  std::vector<NameRule> m_nameRules;
  std::vector<LevelFormat> m_levelFormats;
  QString m_filePath;
  bool m_unsaved = false;
};
