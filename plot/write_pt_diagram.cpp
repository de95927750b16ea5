#include "plot/write_pt_diagram.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include "plot/gui_application.h"
#include "plot/paint_pt_diagram.h"
#include "plot/plot_error.h"

namespace plot {

namespace {

constexpr double kPointsPerInch = 72;
constexpr double kMetresPerInch = 0.0254;
constexpr int kPdfDotsPerInch = 1200;

QRectF pageOf(const PtDiagram& diagram) {
  return QRectF(QPointF(0, 0), ptPageSize(diagram));
}

QString documentTitle(const PtDiagram& diagram) {
  return diagram.title.empty() ? QStringLiteral("P-T diagram")
                               : QString::fromStdString(diagram.title);
}

PlotError writeError(const std::string& path, int osError) {
  return PlotError("Cannot write the diagram to '" + path +
                       "': " + std::generic_category().message(osError),
                   osError);
}

QByteArray encodeSvg(const PtDiagram& diagram) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  // One SVG unit per point: the page prints at its size.
  svg.setResolution(static_cast<int>(kPointsPerInch));
  const QRectF page = pageOf(diagram);
  svg.setSize(page.size().toSize());
  svg.setViewBox(page);
  svg.setTitle(documentTitle(diagram));
  svg.setDescription(QStringLiteral("Pressure-temperature diagram"));
  QPainter painter(&svg);
  paintPtDiagram(painter, page, diagram);
  painter.end();
  return bytes;
}

QByteArray encodePdf(const PtDiagram& diagram) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter pdf(&buffer);
    const QRectF page = pageOf(diagram);
    pdf.setPageSize(QPageSize(page.size(), QPageSize::Point, QString(),
                              QPageSize::ExactMatch));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(kPdfDotsPerInch);
    pdf.setTitle(documentTitle(diagram));
    pdf.setCreator(QStringLiteral("Tavrix"));
    QPainter painter(&pdf);
    painter.scale(kPdfDotsPerInch / kPointsPerInch,
                  kPdfDotsPerInch / kPointsPerInch);
    paintPtDiagram(painter, page, diagram);
    painter.end();
  }
  return bytes;
}

QByteArray encodePng(const PtDiagram& diagram) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!renderPtDiagram(diagram).image.save(&buffer, "PNG")) {
    throw PlotError("Cannot draw the diagram as PNG");
  }
  return bytes;
}

// All bytes or a PlotError; a full disk often shows only at the flush or
// the close.
void writeBytes(const QByteArray& bytes, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw writeError(path, errno);
  const std::size_t size = static_cast<std::size_t>(bytes.size());
  if (std::fwrite(bytes.constData(), 1, size, file) != size ||
      std::fflush(file) != 0) {
    const int error = errno != 0 ? errno : EIO;
    std::fclose(file);
    throw writeError(path, error);
  }
  if (std::fclose(file) != 0) throw writeError(path, errno);
}

}  // namespace

PtPicture renderPtDiagram(const PtDiagram& diagram, int dotsPerInch) {
  const GuiApplicationScope gui;
  const double scale = dotsPerInch / kPointsPerInch;
  const QRectF page = pageOf(diagram);
  QImage image(qRound(page.width() * scale), qRound(page.height() * scale),
               QImage::Format_RGB32);
  if (image.isNull()) throw PlotError("Cannot draw the diagram: no memory");
  const int dotsPerMetre = qRound(dotsPerInch / kMetresPerInch);
  image.setDotsPerMeterX(dotsPerMetre);
  image.setDotsPerMeterY(dotsPerMetre);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.scale(scale, scale);
  std::vector<PlacedLabel> labels;
  const PtMapping mapping = paintPtDiagram(painter, page, diagram, &labels);
  const QTransform toPixels = painter.transform();
  painter.end();
  for (PlacedLabel& label : labels) {
    label.box = toPixels.mapRect(label.box);
    label.anchor = toPixels.map(label.anchor);
  }
  return {image, mapping.transformed(toPixels), labels};
}

QByteArray encodePtDiagram(const PtDiagram& diagram, PlotFormat format) {
  const GuiApplicationScope gui;
  switch (format) {
    case PlotFormat::svg:
      return encodeSvg(diagram);
    case PlotFormat::pdf:
      return encodePdf(diagram);
    case PlotFormat::png:
      break;
  }
  return encodePng(diagram);
}

void writePtDiagram(const PtDiagram& diagram, const std::string& path) {
  const PlotFormat format = plotFormatForPath(path);
  writeBytes(encodePtDiagram(diagram, format), path);
}

}  // namespace plot
