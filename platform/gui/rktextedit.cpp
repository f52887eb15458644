#include "rktextedit.h"

#include <QFile>
#include <QImage>
#include <QUrl>

namespace {

// "data:[<type>][;base64],<payload>"; null when it does not read as one.
QVariant rkTextDecodeDataUrl(const QUrl &url) {
  const QString text = url.toString(QUrl::FullyEncoded);
  const int comma    = text.indexOf(',');
  if (comma < 0) return QVariant();
  const QString header  = text.mid(5, comma - 5);
  const QByteArray data = QByteArray::fromPercentEncoding(text.mid(comma + 1).toLatin1());
  if (header.endsWith(";base64", Qt::CaseInsensitive)) return QByteArray::fromBase64(data);
  return data;
}

}  // namespace

RkTextDocument::RkTextDocument(QObject *parent) : QTextDocument(parent) {}

bool RkTextDocument::isAllowedResource(const QUrl &name) {
  const QString scheme = name.scheme().toLower();
  if (scheme == "data" || scheme == "qrc") return true;
  // ":/pictures/x.svg" reads as a URL without a scheme.
  return scheme.isEmpty() && name.path().startsWith(":/");
}

QVariant RkTextDocument::loadResource(int type, const QUrl &name) {
  if (!isAllowedResource(name)) {
    // A null answer would let the picture be read straight from its name;
    // an empty picture stands in for it instead.
    if (type != ImageResource) return QVariant();
    QImage blank(1, 1, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    return blank;
  }
  const QString scheme = name.scheme().toLower();
  if (scheme == "data") return rkTextDecodeDataUrl(name);
  QFile file(scheme == "qrc" ? ":" + name.path() : name.path());
  if (!file.open(QIODevice::ReadOnly)) return QVariant();
  return file.readAll();
}

RkTextEdit::RkTextEdit(QWidget *parent) : QTextEdit(parent) {
  setDocument(new RkTextDocument(this));
}

void RkTextEdit::focusInEvent(QFocusEvent *event) {
  QTextEdit::focusInEvent(event);
  emit focusIn();
}
