#include "plot/gui_application.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>
#include <QtGlobal>
#include <clocale>
#include <mutex>
#include <string>

#include "plot/plot_error.h"

namespace plot {

namespace {

// QGuiApplication keeps references to its arguments for its whole life, and
// takes the options it understands out of them: they are laid out again
// for each application made.
int argumentCount = 0;
char programName[] = "tavrix-plot";
char platformOption[] = "-platform";
char platformName[] = "offscreen";
char* arguments[4] = {};

std::mutex creating;
QtMessageHandler previousHandler = nullptr;

// Without XDG_RUNTIME_DIR (a batch job, a container) Qt says at start-up
// that it uses a folder in /tmp instead: true and harmless, and no news to
// the user of a command-line tool.
void quietStartup(QtMsgType type, const QMessageLogContext& context,
                  const QString& message) {
  if (type == QtWarningMsg && message.startsWith(QLatin1String(
                                  "QStandardPaths: XDG_RUNTIME_DIR not set"))) {
    return;
  }
  previousHandler(type, context, message);
}

}  // namespace

GuiApplicationScope::GuiApplicationScope() {
  const std::lock_guard lock(creating);
  if (QCoreApplication* existing = QCoreApplication::instance()) {
    if (qobject_cast<QGuiApplication*>(existing) == nullptr) {
      throw PlotError(
          "Cannot draw the diagram: the program has no QGuiApplication");
    }
    return;
  }
  const char* current = std::setlocale(LC_ALL, nullptr);
  const std::string locale = current != nullptr ? current : "C";
  argumentCount = 3;
  arguments[0] = programName;
  arguments[1] = platformOption;
  arguments[2] = platformName;
  arguments[3] = nullptr;
  previousHandler = qInstallMessageHandler(quietStartup);
  application_ = std::make_unique<QGuiApplication>(argumentCount, arguments);
  qInstallMessageHandler(previousHandler);
  std::setlocale(LC_ALL, locale.c_str());
}

GuiApplicationScope::~GuiApplicationScope() = default;

}  // namespace plot
