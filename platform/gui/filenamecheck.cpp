#include "filenamecheck.h"

#include "dialogs.h"

#include <QObject>
#include <QRegularExpression>

bool isValidFileName(const QString &name) {
  if (name.isEmpty() || name == "." || name == "..") return false;
  for (const QChar ch : name) {
    if (ch.unicode() < 0x20 || ch.unicode() == 0x7f) return false;
    if (QStringLiteral("\\/:*?\"<>|").contains(ch)) return false;
  }
  return true;
}

bool isValidFileName_message(const QString &name) {
  if (isValidFileName(name)) return true;
  RkGui::error(QObject::tr("The file name cannot be empty or contain any of the following "
                           "characters:\n \\ / : * ? \" < > |"));
  return false;
}

bool isReservedFileName(const QString &name) {
  static const QRegularExpression reserved(
      QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])(\\..*)?$"),
      QRegularExpression::CaseInsensitiveOption);
  // Those systems also ignore trailing blanks and dots ("CON ." is CON).
  QString trimmed = name;
  while (!trimmed.isEmpty() && (trimmed.endsWith(' ') || trimmed.endsWith('.'))) trimmed.chop(1);
  return reserved.match(trimmed).hasMatch();
}

bool isReservedFileName_message(const QString &name) {
  if (!isReservedFileName(name)) return false;
  RkGui::error(QObject::tr("\"%1\" is a name reserved by the operating system: please choose "
                           "another name.")
                   .arg(name));
  return true;
}

bool isSpaceString(const QString &text) {
  for (const QChar ch : text)
    if (!ch.isSpace()) return false;
  return true;
}
