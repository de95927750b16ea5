// The drawing module's entry point (plot_module.h): writePtDiagram, with
// every error turned into a message and an error number, so that no
// exception crosses into the program that loaded the module.
#include "plot/plot_module.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <type_traits>

#include "plot/plot_error.h"
#include "plot/write_pt_diagram.h"

namespace {

int failure(const char* text, int error, char** message, int* osError) {
  const std::size_t size = std::strlen(text) + 1;
  *message = static_cast<char*>(std::malloc(size));
  if (*message != nullptr) std::memcpy(*message, text, size);
  *osError = error;
  return 1;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int TAVRIX_PLOT_ENTRY_POINT(
    const plot::PtDiagram* diagram, const char* path, char** message,
    int* osError) noexcept {
  // The signature must be the one the loader calls through.
  static_assert(std::is_same_v<decltype(TAVRIX_PLOT_ENTRY_POINT),
                               TavrixPlotWritePtDiagram>);
  *message = nullptr;
  *osError = 0;
  try {
    plot::writePtDiagram(*diagram, path);
    return 0;
  } catch (const plot::PlotError& error) {
    return failure(error.what(), error.osError(), message, osError);
  } catch (const std::bad_alloc&) {
    return failure("Cannot draw the diagram: not enough memory", 0, message,
                   osError);
  } catch (const std::exception& error) {
    return failure(error.what(), 0, message, osError);
  } catch (...) {
    return failure("Cannot draw the diagram", 0, message, osError);
  }
}
