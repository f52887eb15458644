// Linked into every test program: no shared library loaded while the test ran
// is unloaded before the process ends.
//
// When the application object goes, Qt closes its display connection and its
// plug-ins, and the GL driver (with the code generator it loads) is unloaded.
// The leak check at exit then finds the driver's lasting allocations with no
// module left to hold or name them; how many there are depends on the
// processor the driver set itself up for. Kept loaded, the driver's own data
// still refers to them and the checker sees nothing to report.

#include <QCoreApplication>

#include <dlfcn.h>
#include <link.h>

namespace {

void keepLoadedLibraries() {
  dl_iterate_phdr(
      [](dl_phdr_info *info, size_t, void *) {
        const char *name = info->dlpi_name;
        // The program itself and the kernel's vDSO have no file to open.
        if (name && name[0] == '/') {
          if (void *handle = dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
            dlclose(handle);  // drops only the count this call added
        }
        return 0;
      },
      nullptr);
}

// Post routines run as the application object is destroyed, before its GUI
// part closes the display and unloads what it loaded for it.
void registerKeepLoadedLibraries() { qAddPostRoutine(keepLoadedLibraries); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(registerKeepLoadedLibraries)
