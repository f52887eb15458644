#pragma once

// The exposure sheet written as HTML tables: one table page per block of
// rows and columns, level columns in the traditional shorthand, then one
// column per animated curve of the sheet's stage objects. Every text taken
// from the scene is escaped; the writer streams, it never holds a page.

#include "tdoubleparam.h"

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

class KravoScene;
class TStageObject;
class TXsheet;
class TXshChildLevel;

class XsheetWriter {
public:
  struct NumericColumn {
    TStageObject *m_pegbar;
    TDoubleParamP m_curve;
  };

  explicit XsheetWriter(KravoScene *scene);

  void setXsheet(TXsheet *xsh);
  // The sheets of the scene's sub-xsheet levels, in the order of their numbers.
  void getSubXsheets(std::vector<TXsheet *> &xsheets) const;
  // The level's 0-based number, -1 when it is not a sub-xsheet of the scene.
  int getChildLevelIndex(TXshChildLevel *level) const;

  void tableCaption(std::ostream &os) const;
  void columnHeader(std::ostream &os, int c) const;
  void numericColumnHeader(std::ostream &os, int k) const;
  void cell(std::ostream &os, int r, int c) const;
  void numericCell(std::ostream &os, int r, int k) const;
  void write(std::ostream &os) const;

  // The page size and the extra header rows read from the template; they
  // stay for the rest of the run. Values below 1 are never taken.
  static int rowsPerPage();
  static int columnsPerPage();
  static const std::vector<std::pair<std::string, std::string>> &infos();
  // Empties the extra rows and reads the template file, as far as it is sound.
  static void readTemplate();

private:
  void buildNumericColumns();
  void buildChildTable(KravoScene *scene);

  TXsheet *m_xsh = nullptr;
  std::map<TXshChildLevel *, int> m_childTable;
  std::vector<NumericColumn> m_numericColumns;
};

// Text of the scene as it goes into a page: &, <, > and " become entities.
std::string xsheetHtmlEscape(const std::string &text);
