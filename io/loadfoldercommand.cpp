#include "iocommand.h"

#include "dialogs.h"

#include <QObject>
#include <QStringList>

namespace IoCmd {

int loadResourceFolders(LoadResourceArguments &args, LoadResourceArguments::ScopedBlock *) {
  QStringList folders;
  for (const LoadResourceArguments::ResourceData &rd : args.resourceDatas)
    folders << rd.m_path.getQString();
  if (!folders.isEmpty())
    RkGui::error(QObject::tr("Folders cannot be loaded yet; these were not loaded:\n%1")
                     .arg(folders.join('\n')));
  return 0;
}

}  // namespace IoCmd
