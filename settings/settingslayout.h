#pragma once

// What the settings dialogs share: their label and field grids and the
// scene settings they edit.

class QGridLayout;
class QLabel;
class QString;
class QWidget;
class TSceneProperties;

// A grid with the same margin on every side and the given spacings.
QGridLayout *createSettingsGrid(int margin, int horizontalSpacing, int verticalSpacing);
// A row label: right-aligned and vertically centred against its field.
QLabel *createSettingsLabel(const QString &text, QWidget *parent);
// The current scene's settings; null without a scene.
TSceneProperties *currentSceneProperties();
