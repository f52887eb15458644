#pragma once

// The About dialog: the product's picture, name, version and build date,
// links to the licence files of the stuff folder, notices and thanks.

#include "dialogs.h"

#include <QLabel>
#include <QString>

class QMouseEvent;
class QShowEvent;

// An underlined label that reports a press of any mouse button.
class AboutClickableLabel final : public QLabel {
  Q_OBJECT

public:
  explicit AboutClickableLabel(QWidget *parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());

signals:
  void clicked();

protected:
  void mousePressEvent(QMouseEvent *event) override;
};

class AboutPopup final : public RkGui::Dialog {
  Q_OBJECT

public:
  explicit AboutPopup(QWidget *parent);

  // The stuff folder's "doc/LICENSE" and the "LICENSE.txt" in it.
  static QString licenseFolderPath();
  static QString licenseFilePath();
  // Hands the file or folder to the desktop's default handler.
  static void openPath(const QString &path);

  // The date the program was compiled: "Mmm dd yyyy", the day right-aligned.
  static QString buildDate();

protected:
  // Centres the dialog on the screen of the main window.
  void showEvent(QShowEvent *event) override;
};
