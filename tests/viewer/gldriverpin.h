#pragma once

// Keeps the GL driver that Mesa loads for a context in memory until the
// process ends. Closing the X display unloads it, and the leak check at exit
// then finds the driver's own lasting allocations with no module left to
// name them (two "indirect leaks" of an unknown module).

#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <dlfcn.h>
#include <link.h>

#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// Makes a context once, so that the driver is loaded, and pins every DRI
// driver loaded by then.
inline void pinGlDriver() {
  QOffscreenSurface surface;
  surface.create();
  QOpenGLContext context;
  if (!context.create() || !context.makeCurrent(&surface)) return;
  dl_iterate_phdr(
      [](dl_phdr_info *info, size_t, void *) {
        const char *name = info->dlpi_name;
        if (name && std::strstr(name, "_dri.so"))
          dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
  context.doneCurrent();
}

// Mesa keeps a few allocations for the life of the process that the leak
// checker cannot name (its driver loader's, made when the first context is
// created, and a buffer per context the first time something is drawn in
// selection mode): the checker looks away while they are made.
class MesaLeaksIgnored {
public:
#if defined(__SANITIZE_ADDRESS__)
  MesaLeaksIgnored() { __lsan_disable(); }
  ~MesaLeaksIgnored() { __lsan_enable(); }
  MesaLeaksIgnored(const MesaLeaksIgnored &) = delete;
  MesaLeaksIgnored &operator=(const MesaLeaksIgnored &) = delete;
#endif
};
