// Start-up checks of the window program.
#include "app/startup.h"

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace tavrix {

namespace {

QtMessageHandler previousHandler = nullptr;

bool isSet(const char* value) { return value != nullptr && *value != '\0'; }

void displayFailureHandler(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
  if (type != QtFatalMsg) {
    // Qt's own warnings say which display failed and why.
    if (previousHandler != nullptr) previousHandler(type, context, message);
    return;
  }
  std::fprintf(stderr, "%s\n", kDisplayFailedMessage);
  std::fflush(stderr);
  std::_Exit(EXIT_FAILURE);
}

}  // namespace

bool hasDisplay(const char* display, const char* waylandDisplay,
                const char* qpaPlatform) {
  return isSet(display) || isSet(waylandDisplay) || isSet(qpaPlatform);
}

void catchDisplayFailure() {
  previousHandler = qInstallMessageHandler(displayFailureHandler);
}

void releaseDisplayFailure() { qInstallMessageHandler(previousHandler); }

}  // namespace tavrix
