// Keeps libgphoto2's port drivers loaded for the whole of a sanitized test.
// The library loads every driver to list the ports and unloads it again,
// and the allocations the drivers leave behind are only looked at by the
// leak check at exit, when their code is gone: the report could not name
// the frame, nor the suppressions forgive it. Loaded here for good, the
// drivers keep their names (scripts/lsan.supp forgives their folder).

#include <QDir>
#include <QFile>

#include <dlfcn.h>

namespace {

const bool s_driversPinned = [] {
  // Only a build with the leak check needs them.
  if (!dlsym(RTLD_DEFAULT, "__lsan_do_leak_check")) return false;
  const QDir drivers(QStringLiteral(QUILBO_GPHOTO_PORT_DRIVERS));
  for (const QString &name : drivers.entryList({QStringLiteral("*.so")}, QDir::Files))
    dlopen(QFile::encodeName(drivers.filePath(name)).constData(), RTLD_NOW | RTLD_NODELETE);
  return true;
}();

}  // namespace
