#include "xsheetcmd.h"
#include "xsheetcmd_html.h"

#include "desktopopen.h"

// The xsheet written as an HTML page and opened.

#include "childstack.h"
#include "commandmanager.h"
#include "dialogs.h"
#include "kravofolder.h"
#include "kravoscene.h"
#include "tapp.h"
#include "tdoubleparam.h"
#include "tenv.h"
#include "texception.h"
#include "tfilestatus.h"
#include "tlevelset.h"
#include "tproject.h"
#include "tscenehandle.h"
#include "tstageobject.h"
#include "tstageobjecttree.h"
#include "tstream.h"
#include "tsystem.h"
#include "tunit.h"
#include "txsheet.h"
#include "txshcell.h"
#include "txshcellcolumn.h"
#include "txshchildlevel.h"
#include "txshcolumn.h"

#include <QObject>
#include <QString>

#include <algorithm>
#include <deque>
#include <set>

namespace {

int htmlRowsPerPage    = 10000;
int htmlColumnsPerPage = 10000;
std::vector<std::pair<std::string, std::string>> htmlInfos;

// A page size from the template: a whole number of at least 1, else nothing.
void htmlTakePageSize(const std::string &text, int &size) {
  bool ok         = false;
  const int value = QString::fromStdString(text).trimmed().toInt(&ok);
  if (ok && value >= 1) size = value;
}

std::string htmlText(const std::wstring &text) { return xsheetHtmlEscape(::to_string(text)); }
std::string htmlText(const TFilePath &path) { return xsheetHtmlEscape(::to_string(path)); }
std::string htmlText(const QString &text) { return xsheetHtmlEscape(text.toStdString()); }

const char *htmlNumericClass(int k) { return k == 0 ? "first_numeric" : "numeric"; }

}  // namespace

std::string xsheetHtmlEscape(const std::string &text) {
  // Most names need nothing: they are written as they are, without a copy through QString.
  if (text.find_first_of("&<>\"") == std::string::npos) return text;
  return QString::fromStdString(text).toHtmlEscaped().toStdString();
}

int XsheetWriter::rowsPerPage() { return htmlRowsPerPage; }
int XsheetWriter::columnsPerPage() { return htmlColumnsPerPage; }
const std::vector<std::pair<std::string, std::string>> &XsheetWriter::infos() { return htmlInfos; }

void XsheetWriter::readTemplate() {
  htmlInfos.clear();
  const TFilePath fp = KravoFolder::getModuleFile(QStringLiteral("xsheet_html.xml"));
  if (fp.isEmpty() || !TFileStatus(fp).doesExist()) return;
  try {
    TIStream is(fp);
    std::string tag;
    if (!is || !is.matchTag(tag) || tag != "xsheet_html") return;
    while (is.matchTag(tag)) {
      if (tag == "page") {
        htmlTakePageSize(is.getTagAttribute("rows"), htmlRowsPerPage);
        htmlTakePageSize(is.getTagAttribute("columns"), htmlColumnsPerPage);
      } else if (tag == "info") {
        htmlInfos.emplace_back(is.getTagAttribute("name"), is.getTagAttribute("value"));
      } else {
        break;
      }
      is.closeChild();
    }
  } catch (...) {
    // A damaged template is taken as far as it could be read.
  }
}

XsheetWriter::XsheetWriter(KravoScene *scene) {
  buildChildTable(scene);
  setXsheet(scene->getXsheet());
}

void XsheetWriter::setXsheet(TXsheet *xsh) {
  m_xsh = xsh;
  buildNumericColumns();
}

void XsheetWriter::buildChildTable(KravoScene *scene) {
  m_childTable.clear();
  TXsheet *top = scene->getChildStack() ? scene->getChildStack()->getTopXsheet()
                                        : scene->getTopXsheet();
  if (!top) return;
  std::set<TXsheet *> seen{top};
  std::deque<TXsheet *> toVisit{top};
  int count = 0;
  while (!toVisit.empty()) {
    TXsheet *xsh = toVisit.front();
    toVisit.pop_front();
    for (int c = 0; c < xsh->getColumnCount(); ++c) {
      TXshColumn *column         = xsh->getColumn(c);
      TXshCellColumn *cellColumn = column ? column->getCellColumn() : nullptr;
      if (!cellColumn || cellColumn->isEmpty()) continue;
      int r0 = 0, r1 = -1;
      cellColumn->getRange(r0, r1, false);
      for (int r = r0; r <= r1; ++r) {
        const TXshCell cell = cellColumn->getCell(r, true, true);
        TXshChildLevel *child = cell.getChildLevel();
        if (!child || !child->getXsheet() || !seen.insert(child->getXsheet()).second) continue;
        m_childTable[child] = count++;
        toVisit.push_back(child->getXsheet());
      }
    }
  }
}

void XsheetWriter::buildNumericColumns() {
  m_numericColumns.clear();
  if (!m_xsh) return;
  TStageObjectTree *tree = m_xsh->getStageObjectTree();
  for (int i = 0; i < tree->getStageObjectCount(); ++i) {
    TStageObject *object = tree->getStageObject(i);
    for (int ch = 0; ch < TStageObject::T_ChannelCount; ++ch) {
      TDoubleParam *curve = object->getParam(TStageObject::Channel(ch));
      if (curve && curve->hasKeyframes()) m_numericColumns.push_back({object, curve});
    }
  }
}

void XsheetWriter::getSubXsheets(std::vector<TXsheet *> &xsheets) const {
  std::vector<TXsheet *> ordered(m_childTable.size(), nullptr);
  for (const auto &entry : m_childTable) ordered[size_t(entry.second)] = entry.first->getXsheet();
  xsheets.insert(xsheets.end(), ordered.begin(), ordered.end());
}

int XsheetWriter::getChildLevelIndex(TXshChildLevel *level) const {
  auto it = m_childTable.find(level);
  return it == m_childTable.end() ? -1 : it->second;
}

void XsheetWriter::tableCaption(std::ostream &os) const { os << "<p>&nbsp;</p>\n"; }

void XsheetWriter::columnHeader(std::ostream &os, int c) const {
  os << "  <th>" << c + 1 << "</th>\n";
}

void XsheetWriter::numericColumnHeader(std::ostream &os, int k) const {
  const NumericColumn &column = m_numericColumns[size_t(k)];
  os << "  <th class='" << htmlNumericClass(k) << "'>"
     << xsheetHtmlEscape(column.m_pegbar->getName()) << "<br>"
     << xsheetHtmlEscape(column.m_curve->getName()) << "</th>\n";
}

void XsheetWriter::cell(std::ostream &os, int r, int c) const {
  const TXshCell prev = r > 0 ? m_xsh->getCell(r - 1, c, true, true) : TXshCell();
  const TXshCell cur  = m_xsh->getCell(r, c, true, true);
  if (cur.isEmpty()) {
    os << "<td class='emptycell'>&nbsp;</td>";
    return;
  }
  TXshChildLevel *child = cur.getChildLevel();
  const char *kind = child ? "subxsheetcell" : cur.getZeraryFxLevel() ? "fxcell" : "levelcell";
  os << "<td class='" << kind << "'>";
  if (r % htmlRowsPerPage == 0 || cur.m_level != prev.m_level) {
    if (child) {
      const int index = getChildLevelIndex(child);
      if (index >= 0) os << "Sub" << index + 1;
    } else {
      os << htmlText(cur.m_level->getName());
    }
    os << ' ' << cur.getFrameId().getNumber();
  } else if (cur.getFrameId() == prev.getFrameId()) {
    os << '|';
  } else {
    os << cur.getFrameId().getNumber();
  }
  os << "</td>\n";
}

void XsheetWriter::numericCell(std::ostream &os, int r, int k) const {
  const TDoubleParam *curve = m_numericColumns[size_t(k)].m_curve.getPointer();
  double v                  = curve->getValue(double(r));
  if (const TMeasure *measure = curve->getMeasure())
    if (const TUnit *unit = measure->getCurrentUnit()) v = unit->convertTo(v);
  os << "<td class='" << htmlNumericClass(k) << "'>" << v << "</td>\n";
}

void XsheetWriter::write(std::ostream &os) const {
  const int rowCount = m_xsh->getFrameCount();
  const int colCount = m_xsh->getColumnCount();
  const int total    = colCount + int(m_numericColumns.size());
  int c0             = 0;
  do {
    const int cEnd = std::min(c0 + htmlColumnsPerPage, total);
    int r0         = 0;
    do {
      const int rEnd = std::min(r0 + htmlRowsPerPage, rowCount);
      tableCaption(os);
      os << "<table>\n<tr>\n";
      if (c0 == 0) os << "  <th>&nbsp;</th>\n";
      for (int c = c0; c < cEnd; ++c) {
        if (c < colCount)
          columnHeader(os, c);
        else
          numericColumnHeader(os, c - colCount);
      }
      os << "</tr>\n";
      for (int r = r0; r < rEnd; ++r) {
        os << "<tr>\n  <th class='frame'>" << r + 1 << "</th>\n";
        for (int c = c0; c < cEnd; ++c) {
          if (c < colCount)
            cell(os, r, c);
          else
            numericCell(os, r, c - colCount);
        }
        os << "</tr>\n";
      }
      os << "</table>\n";
      r0 += htmlRowsPerPage;
    } while (r0 < rowCount);
    c0 += htmlColumnsPerPage;
  } while (c0 < total);
}

namespace {

// The whole page: the scene header, every sheet and the drawing levels.
void htmlWritePage(std::ostream &os, KravoScene *scene) {
  const std::string sceneName = htmlText(scene->getScenePath().getWideName());
  TProject *project           = scene->getProject();
  os << "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\"\n"
     << "  \"http://www.w3.org/TR/html4/strict.dtd\">\n"
     << "<html><head>\n"
     << "<title>" << sceneName << "</title>\n"
     << "<meta http-equiv=\"content-type\" content=\"text/html;charset=utf-8\">\n"
     << "<meta http-equiv=\"Content-Style-Type\" content=\"text/css\">\n"
     << "<meta name=\"Generator\" content=\""
     << xsheetHtmlEscape(TEnv::getApplicationFullName()) << "\">\n"
     << "<link rel=\"stylesheet\" type=\"text/css\" href=\"xsheet.css\">\n"
     << "</head><body>\n"
     << "<table class='header'>\n";
  for (const auto &info : htmlInfos)
    os << "<tr><th>" << xsheetHtmlEscape(info.first) << ":</th><td>"
       << xsheetHtmlEscape(info.second) << "</td></tr>\n";
  os << "<tr><th>Project:</th><td>" << (project ? htmlText(project->getName()) : std::string())
     << "</td></tr>\n"
     << "<tr><th>Scene:</th><td>" << sceneName << "</td></tr>\n"
     << "<tr><th>Frames:</th><td>" << scene->getFrameCount() << "</td></tr>\n"
     << "</table>\n<p>&nbsp;</p>\n<h2>Main Xsheet</h2>\n";

  XsheetWriter writer(scene);
  writer.write(os);
  std::vector<TXsheet *> subXsheets;
  writer.getSubXsheets(subXsheets);
  for (size_t i = 0; i < subXsheets.size(); ++i) {
    os << "<h2>Sub Xsheet " << i + 1 << "</h2>\n";
    writer.setXsheet(subXsheets[i]);
    writer.write(os);
  }

  os << "<h2>Levels</h2>\n<dl>\n";
  std::vector<TXshLevel *> levels;
  scene->getLevelSet()->listLevels(levels);
  for (TXshLevel *level : levels) {
    if (!level->getSimpleLevel()) continue;
    const TFilePath path    = level->getPath();
    const TFilePath decoded = scene->decodeFilePath(path);
    os << "<dt>" << htmlText(level->getName()) << "</dt>\n<dd>\n" << htmlText(path);
    if (!(decoded == path)) os << "<br>" << htmlText(decoded);
    os << "</dd>\n";
  }
  os << "</dl>\n</body></html>\n";
}

// The style sheet beside the page, unless one is there already.
void htmlCopyStyleSheet(const TFilePath &page) {
  const TFilePath css = page.getParentDir() + "xsheet.css";
  const TFilePath shipped = KravoFolder::getModuleFile(QStringLiteral("xsheet.css"));
  if (TFileStatus(css).doesExist() || shipped.isEmpty() || !TFileStatus(shipped).doesExist())
    return;
  try {
    TSystem::copyFile(css, shipped, true);
  } catch (...) {
    // The page reads without its style sheet.
  }
}

}  // namespace

class PrintXsheetCommand final : public MenuItemHandler {
public:
  PrintXsheetCommand() : MenuItemHandler("MI_PrintXsheet") {}

  void execute() override {
    KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
    if (!scene) return;
    if (scene->getScenePath().isEmpty()) {
      RkGui::error(QObject::tr("Save the scene before printing its xsheet."));
      return;
    }
    const TFilePath page = scene->getScenePath().withType("html");
    if (TFileStatus(page).doesExist()) {
      const QString question = QObject::tr("File %1 already exists.\nDo you want to overwrite it?")
                                   .arg(page.getQString());
      if (RkGui::MsgBox(question, QObject::tr("Overwrite"), QObject::tr("Cancel")) != 1) return;
    }

    XsheetWriter::readTemplate();
    bool written = false;
    QString reason;
    try {
      // The page is written aside and replaces the old one only once whole.
      Tofstream os(page);
      if (os.isOpen()) {
        htmlWritePage(os, scene);
        written = os.close();
      }
      reason = QString::fromStdString(os.errorText());
    } catch (...) {
      written = false;
    }
    if (!written) {
      RkGui::error(QObject::tr("The %1 file could not be written.").arg(page.getQString()) +
                   (reason.isEmpty() ? QString() : "\n" + reason));
      return;
    }

    htmlCopyStyleSheet(page);
    RkGui::warning(QObject::tr("The %1 file has been generated").arg(page.getQString()));
    RkGui::openWithDesktop(page);
  }
};

void XshCmd::installPrintXsheetCommand() { static PrintXsheetCommand printXsheet; }
