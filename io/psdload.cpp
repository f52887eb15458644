#include "psdload.h"

#include "dialogs.h"

#include <QObject>

namespace IoCmd {

int loadPsdFile(LoadResourceArguments &, const TFilePath &path, bool) {
  RkGui::error(QObject::tr("PSD files cannot be loaded yet: %1 was not loaded.")
                   .arg(path.getQString()));
  return 0;
}

int loadPSDResource(LoadResourceArguments &, bool, PsdSettingsPopup *) { return 0; }

}  // namespace IoCmd
