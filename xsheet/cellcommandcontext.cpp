#include "cellcommandcontext.h"

#include "dialogs.h"

#include <QCoreApplication>

bool checkSheetLength(qint64 lastRow) {
  if (lastRow < qint64(maxSheetRows)) return true;
  RkGui::warning(QCoreApplication::translate("XsheetGUI",
                                             "The result would be longer than %1 frames: nothing "
                                             "was changed.")
                     .arg(maxSheetRows));
  return false;
}
