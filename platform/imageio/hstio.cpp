#include "hstio.h"

#include "replacingfile.h"
#include "imagefileerror.h"
#include "texception.h"
#include "tsystem.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QUrl>

namespace {

const QByteArray kFirstLine = "hst 1";

QByteArray encodeText(const QString &text, const QByteArray &alsoEncode = QByteArray()) {
  return QUrl::toPercentEncoding(text, QByteArray(), alsoEncode);
}

QByteArray encodeFid(const TFrameId &fid) {
  // A letter starting with a digit or a minus would run into the number.
  return QByteArray::number(fid.getNumber()) + encodeText(fid.getLetter(), "0123456789-");
}

TFrameId decodeFid(const QByteArray &text, bool &ok) {
  int digits = text.startsWith('-') ? 1 : 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  const int number = text.left(digits).toInt(&ok);
  return TFrameId(number, QUrl::fromPercentEncoding(text.mid(digits)));
}

}  // namespace

HstIo::History HstIo::parse(const QByteArray &bytes, const TFilePath &name) {
  QList<QByteArray> lines = bytes.split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  if (lines.isEmpty() || lines.first().trimmed() != kFirstLine)
    fail(name, "This is not a level history.");

  History history;
  for (int i = 1; i < lines.size(); ++i) {
    QByteArray line = lines[i];
    if (line.endsWith('\r')) line.chop(1);
    if (line.isEmpty()) continue;
    const QString where = QString("Line %1 of the level history is damaged.").arg(i + 1);
    const QList<QByteArray> fields = line.split('\t');
    if (fields.size() != 4) fail(name, where);
    Entry entry;
    entry.date = QDateTime::fromString(QString::fromLatin1(fields[0]), Qt::ISODateWithMs);
    if (!entry.date.isValid()) fail(name, where);
    entry.user = QUrl::fromPercentEncoding(fields[1]);
    entry.host = QUrl::fromPercentEncoding(fields[2]);
    for (const QByteArray &text : fields[3].split(' ')) {
      if (text.isEmpty()) continue;
      bool ok = false;
      entry.fids.push_back(decodeFid(text, ok));
      if (!ok) fail(name, where);
    }
    history.push_back(entry);
  }
  return history;
}

HstIo::History HstIo::load(const TFilePath &path) {
  QFile file(path.getQString());
  if (!file.open(QIODevice::ReadOnly))
    throw TSystemException(path, file.errorString().toStdWString());
  if (file.size() > kMaxFileSize) fail(path, "The level history is too large.");
  return parse(file.read(kMaxFileSize), path);
}

QByteArray HstIo::format(const History &history) {
  QByteArray text = kFirstLine + '\n';
  for (const Entry &entry : history) {
    text += entry.date.toUTC().toString(Qt::ISODateWithMs).toLatin1();
    text += '\t' + encodeText(entry.user) + '\t' + encodeText(entry.host) + '\t';
    for (size_t i = 0; i < entry.fids.size(); ++i) {
      if (i) text += ' ';
      text += encodeFid(entry.fids[i]);
    }
    text += '\n';
  }
  return text;
}

void HstIo::save(const TFilePath &path, const History &history) {
  ReplacingFile::writeFile(path, format(history));
}

void HstIo::append(const TFilePath &path, const Entry &entry) {
  History history;
  if (QFile::exists(path.getQString())) history = load(path);
  history.push_back(entry);
  save(path, history);
}

HstIo::Entry HstIo::makeEntry(const std::vector<TFrameId> &fids) {
  Entry entry;
  // Whole milliseconds, as the file keeps them.
  entry.date = QDateTime::fromMSecsSinceEpoch(QDateTime::currentMSecsSinceEpoch(), Qt::UTC);
  entry.user = TSystem::getUserName();
  entry.host = TSystem::getHostName();
  entry.fids = fids;
  return entry;
}
