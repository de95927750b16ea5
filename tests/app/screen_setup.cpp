// Configuration files of the offscreen platform.
#include "tests/app/screen_setup.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <optional>

namespace tavrix::testing {

std::optional<ScreenSetup> screenFromEnvironment() {
  const QString text = qEnvironmentVariable("TAVRIX_TEST_SCREEN");
  static const QRegularExpression pattern(
      QStringLiteral("^(\\d+)x(\\d+)@([0-9.]+)$"));
  const QRegularExpressionMatch match = pattern.match(text);
  if (!match.hasMatch()) return std::nullopt;
  return ScreenSetup{
      QSize(match.captured(1).toInt(), match.captured(2).toInt()),
      match.captured(3).toDouble()};
}

QString screenText(const ScreenSetup& screen) {
  return QStringLiteral("%1x%2@%3")
      .arg(screen.pixels.width())
      .arg(screen.pixels.height())
      .arg(screen.scale);
}

QString offscreenPlatformFor(const ScreenSetup& screen) {
  // A display scale reaches Qt as the screen's logical DPI over the base
  // 96, as Xft.dpi does on X11.
  const QJsonObject only{
      {"name", "test"},
      {"x", 0},
      {"y", 0},
      {"width", screen.pixels.width()},
      {"height", screen.pixels.height()},
      {"logicalDpi", qRound(96 * screen.scale)},
      {"logicalBaseDpi", 96},
      {"dpr", 1.0},
  };
  const QJsonObject configuration{{"screens", QJsonArray{only}}};
  const QString path =
      QDir::temp().filePath(QStringLiteral("tavrix-test-screen-%1-%2.json")
                                .arg(::getpid())
                                .arg(screenText(screen)));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
  file.write(QJsonDocument(configuration).toJson());
  return QStringLiteral("offscreen:configfile=") + path;
}

}  // namespace tavrix::testing
