#pragma once

#include "dialogs.h"

#include <QKeySequenceEdit>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class TFilePath;

// One row of the shortcut tree, bound to one command's action.
class ShortcutItem final : public QTreeWidgetItem {
public:
  ShortcutItem(QTreeWidgetItem *parent, QAction *action);
  ~ShortcutItem() override;

  void updateText();
  QAction *getAction() const { return m_action; }

  // The label as the tree shows it: without the leading accelerator mark and
  // with doubled ampersands made single.
  static QString displayLabel(const QString &actionText);

private:
  QAction *m_action;
};

// Every command of the catalogue, grouped by command kind.
class ShortcutTree final : public QTreeWidget {
  Q_OBJECT

public:
  explicit ShortcutTree(QWidget *parent = nullptr);

  void searchItems(const QString &searchWord = QString());
  const std::vector<ShortcutItem *> &items() const { return m_items; }

signals:
  void actionSelected(QAction *);
  void searched(bool haveResult);

public slots:
  void onCurrentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
  void onShortcutChanged();
  void onItemClicked(const QModelIndex &index);

private:
  void addFolder(const QString &title, int commandType, QTreeWidgetItem *parentFolder = nullptr);

  std::vector<ShortcutItem *> m_items;
  std::vector<QTreeWidgetItem *> m_folders;
  std::vector<QTreeWidgetItem *> m_subFolders;
};

// The field that captures a key sequence for the selected command.
class ShortcutViewer final : public QKeySequenceEdit {
  Q_OBJECT

public:
  explicit ShortcutViewer(QWidget *parent = nullptr);

  QAction *action() const { return m_action; }

signals:
  void shortcutChanged();

public slots:
  void setAction(QAction *action);
  void removeShortcut();
  void onEditingFinished();

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void enterEvent(QEvent *event) override;
  void leaveEvent(QEvent *event) override;

private:
  bool askAndRestore(const QString &question);

  QAction *m_action = nullptr;
  int m_keysPressed = 0;
};

// The "Configure Shortcuts" dialog with its preset row.
class ShortcutPopup final : public RkGui::Dialog {
  Q_OBJECT

public:
  // Chooses the file of an import (forSave false) or of an export (forSave
  // true, asking before an existing file is overwritten); empty when
  // cancelled. Replaceable so that the file choice can be scripted.
  using FileChooser = std::function<QString(bool forSave, const QString &title)>;
  static void setFileChooser(FileChooser chooser);

  ShortcutPopup();
  ~ShortcutPopup() override;

  static TFilePath builtInPresetFolder();
  static TFilePath userPresetFolder();
  // A name usable as a user preset's file name: a plain name, not a built-in
  // preset id. Empty when fine, else why not.
  static QString checkPresetName(const QString &name);

  bool showConfirmDialog();
  bool showOverwriteDialog(const QString &fileName);
  void showDialog(const QString &text);

  ShortcutTree *tree() const { return m_list; }
  ShortcutViewer *viewer() const { return m_sViewer; }
  QComboBox *presetChoice() const { return m_presetChoiceCB; }

public slots:
  void clearAllShortcuts(bool warning = true);
  void onSearchTextChanged(const QString &text);

  void buildPresets();
  void getCurrentPresetPref();
  void setCurrentPresetPref(const QString &preset);
  void onPresetChanged();
  void onLoadPreset();
  void onSavePreset();
  void onDeletePreset();
  void onExportButton(const TFilePath &fp);
  void onExportButton();
  void importPreset();
  void setPresetShortcuts(const TFilePath &fp);

protected:
  void showEvent(QShowEvent *event) override;

private:
  void hideDialog();

  ShortcutTree *m_list;
  ShortcutViewer *m_sViewer;
  QPushButton *m_removeBtn;
  QPushButton *m_clearAllShortcutsButton;
  QComboBox *m_presetChoiceCB;
  QPushButton *m_loadPresetButton;
  QPushButton *m_savePresetButton;
  QPushButton *m_deletePresetButton;
  QPushButton *m_exportButton;
  RkGui::Dialog *m_dialog = nullptr;
  QLabel *m_dialogLabel   = nullptr;
};
