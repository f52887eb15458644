#pragma once

// The one file dialog of the program: the file browser, a name row and OK /
// Apply / Cancel. It turns what the user picked or typed into a set of paths,
// checks them and hands them to the subclass's execute(), which decides what
// they mean.

#include "dialogs.h"
#include "tfilepath.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <list>
#include <set>
#include <vector>

class FileBrowserWidget;
class QHideEvent;
class QLabel;
class QPushButton;
class QShowEvent;

namespace RkGui {
class LineEdit;
}

class FileBrowserPopup : public RkGui::Dialog {
  Q_OBJECT

public:
  // Bit flags, combined by or.
  enum Options {
    STANDARD          = 0,
    CUSTOM_LAYOUT     = 1,  // the subclass places browser, name row and buttons
    MULTISELECTION    = 2,  // OK and Apply act on every selected path
    WITH_APPLY_BUTTON = 4,
    FOR_SAVING        = 8  // keeps the typed name; scenes stay inside the project
  };

  FileBrowserPopup(const QString &title, int options = STANDARD, QString applyButtonTxt = QString(),
                   QWidget *customWidget = nullptr);
  ~FileBrowserPopup() override;

  // "Save" also switches the dialog to saving mode.
  void setOkText(const QString &text);
  void setFilterTypes(const QStringList &types);
  void addFilterType(const QString &type);
  void removeFilterType(const QString &type);
  // True: the dialog picks folders, and choosing one in the tree selects it.
  void setFileMode(bool isDirectoryOnly);
  // Shows the folder, refreshed, with its node open and the rest folded.
  void setFolder(const TFilePath &folderPath);
  void setFilename(const TFilePath &filename);

  // The first selected path; empty when nothing is selected.
  TFilePath getCurrentPath() const;
  const std::set<TFilePath> &getCurrentPathSet() const { return m_selectedPaths; }
  const std::list<std::vector<TFrameId>> &getCurrentFIdsSet() const { return m_currentFIdsSet; }
  std::vector<TFrameId> getCurrentFIds() const;

  FileBrowserWidget *getBrowser() const { return m_browser; }

  // Runs the dialog modally through the scripted-answer seam, asked by its
  // title: a queued text is typed into the name field (an absolute path
  // also shows its folder) and OK pressed once, a queued close cancels, and
  // without a queued answer on a platform without a screen the dialog
  // counts as cancelled instead of waiting for a person.
  int exec() override;

  // Makes widget a child of the visible modal file dialog, if there is one,
  // keeping widget's window flags: a viewer opened from inside the dialog
  // belongs to it.
  static void setModalBrowserToParent(QWidget *widget);

protected:
  // The start folder; called at the first showing and after each project switch.
  virtual void initFolder() {}
  // The current project's drawings folder as the current scene decodes it;
  // empty without a scene.
  static TFilePath currentDrawingsFolder();
  // Acts on m_selectedPaths; true when the dialog's work is done.
  virtual bool execute() = 0;
  virtual bool executeApply() { return execute(); }
  // Typed text as a path: a full path as typed, anything else inside the
  // browser's folder, ".." resolved. When loading, a picture of a numbered
  // sequence stands for the whole level, as picking it in the browser does.
  TFilePath typedPath(const QString &text) const;
  // When the typed text names an existing folder (and the dialog loads
  // files), the browser opens it and the name field is emptied: true.
  bool openTypedFolder(const QString &text);
  // Empties the name field when it still holds the name of the item last
  // picked in the browser: that item belongs to the folder left, a typed
  // name does not.
  void forgetPickedName();

  // The selection current before the dialog is put aside before any of its
  // widgets shows (the browser's tree makes itself current as it shows).
  void setVisible(bool visible) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

  std::set<TFilePath> m_selectedPaths;
  TFilePath m_currentProjectPath;
  std::list<std::vector<TFrameId>> m_currentFIdsSet;

  FileBrowserWidget *m_browser;
  QLabel *m_nameFieldLabel;
  RkGui::LineEdit *m_nameField;
  // What the last pick put into the name field.
  QString m_pickedName;
  QPushButton *m_okButton, *m_cancelButton;
  QPushButton *m_applyButton = nullptr;

  bool m_isDirectoryOnly = false;
  bool m_multiSelectionEnabled;
  bool m_forSaving;
  QSize m_dialogSize;
  QWidget *m_customWidget;

signals:
  void filePathClicked(const TFilePath &path);

protected slots:
  virtual void onFilePathsSelected(const std::set<TFilePath> &paths,
                                   const std::list<std::vector<TFrameId>> &fIds);
  virtual void onFilePathDoubleClicked(const TFilePath &path) {}

public slots:
  void onOkPressed();
  void onApplyPressed();
  void onFilePathClicked(const TFilePath &path);

private:
  // The typed name turned into the selection (OK checks it first); false
  // when it was refused.
  bool takeTypedName(const TFilePath &folder, bool check);
  // The selection reduced to what OK or Apply acts on; false after a refusal.
  bool gatherPaths(const TFilePath &folder, bool forOk, std::set<TFilePath> &paths) const;
  // Both steps above for OK (forOk) or Apply, then the browser's selection
  // cleared: false after a refusal, which leaves the selection as it was.
  bool takeSelection(bool forOk);

  bool m_selectionPushed = false;
};

// The small checkable button that shows or hides an optional panel of a dialog.
QPushButton *createShowButton(QWidget *parent);
