#pragma once

// The fonts of the system by family and typeface (style). The interface font
// choice lists the typefaces of the chosen family.

#include <QString>
#include <QStringList>

class TFontManager {
public:
  virtual ~TFontManager() = default;

  // The installed one, or the one a test set.
  static TFontManager *instance();
  // Not owned; null goes back to the system's fonts.
  static void setInstance(TFontManager *manager);

  // Reads the family names of the installed fonts.
  virtual void loadFontNames();
  virtual QStringList getAllFamilies() const { return m_families; }
  // Throws TException for a family that is not installed.
  virtual void setFamily(const QString &family);
  QString getCurrentFamily() const { return m_family; }
  // Appends the typefaces of the current family to list.
  virtual void getAllTypefaces(QStringList &list) const;

private:
  QStringList m_families;
  QString m_family;
};
