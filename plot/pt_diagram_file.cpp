#include "plot/pt_diagram_file.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "plot/plot_error.h"
#include "plot/plot_format.h"
#include "plot/plot_module.h"

namespace plot {

namespace {

struct DrawingModule {
  TavrixPlotWritePtDiagram* write = nullptr;
  std::string error;  // why `write` is null
};

// The running program's own file, whatever its folder or the name it was
// started by.
std::string programFile() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t length =
        ::readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) {
      throw PlotError(
          "Cannot draw the diagram: cannot find the drawing module, since "
          "/proc/self/exe cannot be read (" +
          std::generic_category().message(errno) + ")");
    }
    if (static_cast<std::size_t>(length) < path.size()) {
      path.resize(static_cast<std::size_t>(length));
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::string modulePath() {
  const std::string program = programFile();
  return program.substr(0, program.find_last_of('/') + 1) +
         TAVRIX_PLOT_MODULE_FROM_PROGRAM;
}

std::string lastLoaderError() {
  const char* text = ::dlerror();
  return text != nullptr ? text : "unknown error";
}

DrawingModule loadModule() {
  DrawingModule module;
  std::string path;
  try {
    path = modulePath();
  } catch (const PlotError& error) {
    module.error = error.what();
    return module;
  }
  // A Qt library that is missing shows here all the same, before the run.
  // Binding every symbol of Qt now (RTLD_NOW) would cost 2 ms a run.
  void* handle = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) {
    module.error = "Cannot draw the diagram: cannot load the drawing module: " +
                   lastLoaderError();
    return module;
  }
  void* entry = ::dlsym(handle, kPlotModuleEntryPoint);
  if (entry == nullptr) {
    module.error = "Cannot draw the diagram: the drawing module " + path +
                   " is not the one of this program (it has no " +
                   kPlotModuleEntryPoint + "; from another build?)";
    ::dlclose(handle);
    return module;
  }
  // Never closed: Qt stays loaded until the process ends.
  module.write = reinterpret_cast<TavrixPlotWritePtDiagram*>(entry);
  return module;
}

const DrawingModule& drawingModule() {
  static const DrawingModule module = loadModule();
  return module;
}

const DrawingModule& loadedModule() {
  const DrawingModule& module = drawingModule();
  if (module.write == nullptr) throw PlotError(module.error);
  return module;
}

}  // namespace

void checkPtDiagramFile(const std::string& path) {
  plotFormatForPath(path);
  loadedModule();
}

void writePtDiagramFile(const PtDiagram& diagram, const std::string& path) {
  char* message = nullptr;
  int osError = 0;
  if (loadedModule().write(&diagram, path.c_str(), &message, &osError) == 0) {
    return;
  }
  std::string text = message != nullptr
                         ? std::string(message)
                         : "Cannot write the diagram to '" + path + "'";
  std::free(message);
  throw PlotError(text, osError);
}

}  // namespace plot
