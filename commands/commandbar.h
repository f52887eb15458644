#pragma once

// A tool bar of command buttons whose content the user chooses, read from a
// small XML file in the profile: root "commandbar", children "command"
// (holding a command id) and empty "separator" elements.

#include "saveloadqsettings.h"
#include "tfilepath.h"

#include <QString>
#include <QToolBar>

class QContextMenuEvent;

class CommandBar : public QToolBar, public SaveLoadQSettings {
  Q_OBJECT

public:
  CommandBar(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags(),
             bool isCollapsible = false, bool isQuickToolbar = false);
  ~CommandBar() override;

  void save(QSettings &settings, bool forPopupIni = false) const override;
  void load(QSettings &settings) override;

  QString getBarId() const { return m_barId; }

  static void fillToolbar(CommandBar *toolbar, bool isQuickToolbar = false,
                          QString barId = QString());
  static void buildDefaultToolbar(CommandBar *toolbar);

  // Whether the id has the form bars are given ("yyyyMMddhhmmss").
  static bool isValidBarId(const QString &barId);
  // The bar's own file in the user's "commandbars" folder; empty for an id
  // that is not valid, so no other file is ever read or deleted for it.
  static TFilePath getBarFilePath(const QString &barId);
  // Reads a command bar file into the bar; false, with nothing added, when
  // the file cannot be opened, is not a valid command bar file, or holds more
  // entries than any bar (a warning says so).
  static bool readBarFile(CommandBar *toolbar, const TFilePath &path);
  // More entries than there are commands: a file of more is damaged, and a
  // toolbar of that many buttons would take minutes to lay out. The bar
  // editor saves no more.
  static constexpr int kMaxEntries = 2000;

signals:
  void updateVisibility();

public slots:
  virtual void doCustomizeCommandBar();
  void onCloseButtonPressed();

protected:
  void contextMenuEvent(QContextMenuEvent *event) override;

  bool m_isCollapsible;
  bool m_isQuickToolbar;
  QString m_barId;

private:
  void setBarId(const QString &barId);
};
