#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace RkGui {

// A path field with a browse button. Browsing goes through the one installed
// BrowserPopupController, so the program's own dialogs (and tests) answer it.
class FileField : public QWidget {
  Q_OBJECT

public:
  class BrowserPopupController {
  public:
    BrowserPopupController() {}
    virtual ~BrowserPopupController() {}

    // Shows the browser; called before isExecute() and getPath().
    virtual void openPopup(QStringList filters, bool isDirectoryOnly, QString lastSelectedPath,
                           const QWidget *parentWidget = nullptr) {}
    // False when the user cancelled the browser.
    virtual bool isExecute() { return true; }
    virtual QString getPath(bool codePath = true) { return QString(); }
  };

  FileField(QWidget *parent = nullptr, QString path = QString(), bool readOnly = false,
            bool doNotBrowseInitialPath = false, bool codePath = true);
  ~FileField() override;

  // QFileDialog::Directory (the default) browses for folders, the other modes for files.
  void setFileMode(const QFileDialog::FileMode &fileMode) { m_fileMode = fileMode; }
  void setFilters(const QStringList &filters) { m_filters = filters; }

  QString getPath() const;
  // Sets the text without emitting pathChanged().
  void setPath(const QString &path);

  // Not owned; null browses nothing.
  static void setBrowserPopupController(BrowserPopupController *controller);
  static BrowserPopupController *getBrowserPopupController();

public slots:
  void browseDirectory();

signals:
  // The user changed the path, by typing or browsing.
  void pathChanged();

private slots:
  void onEditingFinished();

private:
  QLineEdit *m_field;
  QPushButton *m_fileBrowseButton;
  QStringList m_filters;
  QFileDialog::FileMode m_fileMode = QFileDialog::Directory;
  QString m_lastPath;
  bool m_browseInitialPath;
  bool m_codePath;

  static BrowserPopupController *m_browserPopupController;
};

}  // namespace RkGui
