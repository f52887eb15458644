#pragma once

#include "dialogs.h"
#include "tfilepath.h"

#include <QLabel>
#include <QList>
#include <QListWidget>
#include <QSize>
#include <QString>
#include <QVector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMouseEvent;
class QPixmap;
class QPushButton;
class QShowEvent;
class QTabWidget;
class QVBoxLayout;
class StartupValueField;

namespace RkGui {
class FileField;
}

// One clickable line of the recent-scene box.
class StartupLabel final : public QLabel {
  Q_OBJECT

public:
  StartupLabel(const QString &text, QWidget *parent = nullptr, int index = -1);

  QString m_text;
  int m_index;

signals:
  void wasClicked(int index);

protected:
  void mousePressEvent(QMouseEvent *event) override;
};

// The icon grid of the current project's scenes, closed by a "New Scene"
// item whose path is ":".
class StartupScenesList final : public QListWidget {
  Q_OBJECT

public:
  StartupScenesList(QWidget *parent, const QSize &iconSize);

  void addScene(const QString &name, const QString &path);
  // The scene's picture centred on a white canvas of the icon size.
  QPixmap createScenePreview(const QString &name, const TFilePath &fp) const;
  void clearScenes();
  // Makes current the item of the most recent scene that the list holds,
  // else the first item.
  void findFirstScenePath(const QList<QString> &recentScenes);

signals:
  void itemClicked(int row);

protected slots:
  void onItemClicked(QListWidgetItem *item);

protected:
  void mouseMoveEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;

private:
  QSize m_iconSize;
};

// The start-up dialog: the current project, its scenes and the recent
// scenes to open, and a page that creates a scene with its camera and frame
// rate. It also holds the start-up and autosave options. It hides itself
// whenever a titled scene becomes current.
class StartupPopup final : public RkGui::Dialog {
  Q_OBJECT

public:
  StartupPopup();

  // A camera preset line: "name,XxY[, WxH], aspect ratio" (with forCleanup
  // "name,XxY, WxH, x offset, y offset, aspect ratio"). Outputs are written
  // as they are read; false when the line is not well formed.
  static bool parsePresetString(const QString &str, QString &name, int &xres, int &yres,
                                double &fx, double &fy, QString &xoffset, QString &yoffset,
                                double &ar, bool forCleanup);
  // "16/9" or "2.35"; empty is 1.
  static double aspectRatioStringToValue(const QString &s);
  // The shortest fraction with a denominator up to 19 within 0.01, else 5
  // decimals; width and height (0 when none) win when the value is theirs.
  static QString aspectRatioValueToString(double value, int width = 0, int height = 0);

protected:
  void showEvent(QShowEvent *event) override;

protected slots:
  void onRecentSceneClicked(int index);
  void onProjectComboChanged(int index);
  void onExistingSceneClicked(int index);
  void onCreateButton();
  void onShowAtStartChanged(int index);
  void onNewProjectButtonPressed();
  void onOpenProjectButtonPressed();
  void onExploreProjectButtonPressed();
  void onLoadSceneButtonPressed();
  void onSceneChanged();
  void updateResolution();
  void updateSize();
  void addPreset();
  void removePreset();
  void onPresetSelected(const QString &str);
  void onCameraUnitChanged(int index);
  void onAutoSaveOnChanged(int index);
  void onAutoSaveTimeChanged();

private:
  void refreshRecentScenes();
  void refreshExistingScenes();
  void updateProjectCB();
  void setupProjectChange();
  void loadPresetList();
  void savePresetList();

  // Fills the fields from the current scene's project, frame rate and camera.
  void readCurrentScene();
  void setResolutionRowsVisible(bool visible);
  // Warns about a width or height of 0 or less and puts the focus there.
  bool checkCameraSize();

  QLineEdit *m_nameFld;
  RkGui::FileField *m_pathFld;
  QLabel *m_widthLabel, *m_heightLabel, *m_fpsLabel, *m_unitsLabel;
  QLabel *m_resXLabel;
  QLabel *m_resTextLabel;
  QLabel *m_dpiLabel;
  QLabel *m_sceneNameLabel;
  StartupValueField *m_dpiFld;
  StartupValueField *m_widthFld, *m_heightFld;
  StartupValueField *m_fpsFld;
  StartupValueField *m_resXFld, *m_resYFld;
  StartupValueField *m_autoSaveTimeFld;
  QList<QString> m_sceneNames;
  QList<TFilePath> m_projectPaths;
  QCheckBox *m_showAtStartCB;
  QCheckBox *m_autoSaveOnCB;
  QComboBox *m_unitsCB;
  QComboBox *m_presetCombo;
  QComboBox *m_projectsCB;
  QPushButton *m_addPresetBtn, *m_removePresetBtn;
  double m_dpi;
  int m_xRes, m_yRes;
  static const int RECENT_SCENES_MAX_COUNT = 10;
  bool m_updating = false;
  QString m_presetListFile;
  QGroupBox *m_projectBox;
  QTabWidget *m_scenesTab;
  QGroupBox *m_recentBox;
  QVBoxLayout *m_recentSceneLay;
  QVector<StartupLabel *> m_recentNamesLabels;
  StartupScenesList *m_existingList;
  QPushButton *m_createButton;
};
