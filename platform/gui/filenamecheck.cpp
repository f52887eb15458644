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

namespace {

QString invalidFileNameText() {
  return QObject::tr("The file name cannot be empty or contain any of the following "
                     "characters:\n \\ / : * ? \" < > |");
}

QString reservedFileNameText(const QString &name) {
  return QObject::tr("\"%1\" is a name reserved by the operating system: please choose "
                     "another name.")
      .arg(name);
}

}  // namespace

bool isValidFileName_message(const QString &name) {
  if (isValidFileName(name)) return true;
  RkGui::error(invalidFileNameText());
  return false;
}

QString plainFileNameProblem(const QString &name) {
  if (isSpaceString(name)) return invalidFileNameText();
  if (name.startsWith('.'))
    return QObject::tr("The file name cannot start with a dot: the file would be hidden.");
  if (!isValidFileName(name)) return invalidFileNameText();
  if (isReservedFileName(name)) return reservedFileNameText(name);
  return QString();
}

bool isPlainFileName_message(const QString &name) {
  const QString problem = plainFileNameProblem(name);
  if (problem.isEmpty()) return true;
  RkGui::error(problem);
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
  RkGui::error(reservedFileNameText(name));
  return true;
}

bool isSpaceString(const QString &text) {
  for (const QChar ch : text)
    if (!ch.isSpace()) return false;
  return true;
}
