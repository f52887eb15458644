#include "tstringtable.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex &languageMutex() {
  static QMutex m;
  return m;
}

std::string &language() {
  static std::string l;
  return l;
}

}  // namespace

void TStringTable::updateTranslation(const std::string &lang) {
  QMutexLocker lock(&languageMutex());
  language() = lang;
}

std::string TStringTable::getLanguage() {
  QMutexLocker lock(&languageMutex());
  return language();
}

QString TStringTable::translateQString(const std::string &name) {
  return QCoreApplication::translate("TStringTable", name.c_str());
}

std::wstring TStringTable::translate(const std::string &name) {
  return translateQString(name).toStdWString();
}
