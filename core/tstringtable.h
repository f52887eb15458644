#pragma once

// Texts of the core library looked up by name in the current language. The
// translations come from the installed Qt translators (context
// "TStringTable"); a name without a translation is its own text.

#include <QString>

#include <string>

class TStringTable {
public:
  // Records the language in use; call it again after installing translators.
  static void updateTranslation(const std::string &language);
  static std::string getLanguage();

  static std::wstring translate(const std::string &name);
  static QString translateQString(const std::string &name);
};
