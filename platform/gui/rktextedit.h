#pragma once

// A rich-text editor that tells when it takes the focus, and a text document
// that loads no outside resources. Texts stored in scene files may carry
// images and links: only inline data and the program's own resources are
// ever read for them, never a local file or a network address.

#include <QTextDocument>
#include <QTextEdit>

class RkTextDocument : public QTextDocument {
  Q_OBJECT

public:
  explicit RkTextDocument(QObject *parent = nullptr);

  // True for "data:" URLs and the program's own resources (":/", "qrc:").
  static bool isAllowedResource(const QUrl &name);

protected:
  // Nothing for every resource that isAllowedResource refuses (an empty
  // picture for an image).
  QVariant loadResource(int type, const QUrl &name) override;
};

class RkTextEdit : public QTextEdit {
  Q_OBJECT

public:
  explicit RkTextEdit(QWidget *parent = nullptr);

signals:
  void focusIn();

protected:
  void focusInEvent(QFocusEvent *event) override;
};
