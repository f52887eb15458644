#include "fileselection.h"

#include "filebrowser.h"

void FileSelection::selectNone() {
  if (m_files.empty()) return;
  m_files.clear();
  if (m_browser) m_browser->selectNone();
}
