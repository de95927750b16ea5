// Each format is what it says: SVG that parses as XML and holds the words,
// a PNG of print size, a PDF with one page of the diagram's size.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cmath>
#include <string>

#include "plot/paint_pt_diagram.h"
#include "plot/write_pt_diagram.h"
#include "tests/plot/plot_test_support.h"

namespace plot {
namespace {

struct SvgContent {
  QStringList texts;  // every <text> element's words
  QString allText;    // all of them in a row: Qt splits "2σ x" by script
  QString viewBox;
  QString width;
};

SvgContent readSvg(const QByteArray& bytes) {
  SvgContent content;
  QXmlStreamReader xml(bytes);
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    if (xml.name() == QLatin1String("svg")) {
      content.viewBox = xml.attributes().value("viewBox").toString();
      content.width = xml.attributes().value("width").toString();
    } else if (xml.name() == QLatin1String("text")) {
      const QString text =
          xml.readElementText(QXmlStreamReader::IncludeChildElements);
      content.texts << text.trimmed();
      content.allText += text;
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return content;
}

TEST(SvgFile, ParsesAndHoldsAxesLegendAndSampleNames) {
  const SvgContent svg =
      readSvg(encodePtDiagram(plot_test::twoSampleDiagram(), PlotFormat::svg));
  EXPECT_EQ(svg.viewBox, QStringLiteral("0 0 504 360"));
  for (const char* text :
       {"Temperature (\u00b0C)", "Pressure (kbar)", "ed-tr", "ed-ri",
        "Schmidt 1992", "Hammarstrom & Zen 1986", "calibrated range",
        "2\u03c3 Monte Carlo ellipse", "amph 3 core", "amph 7 rim"}) {
    EXPECT_TRUE(svg.allText.contains(QString::fromUtf8(text)))
        << text << " not in " << svg.allText.toStdString();
  }
}

TEST(SvgFile, PrintsAtSevenByFiveInches) {
  const SvgContent svg =
      readSvg(encodePtDiagram(plot_test::twoSampleDiagram(), PlotFormat::svg));
  // 504 points are 177.8 mm.
  const QRegularExpression mm(QStringLiteral("^([0-9.]+)mm$"));
  const auto match = mm.match(svg.width);
  ASSERT_TRUE(match.hasMatch()) << svg.width.toStdString();
  EXPECT_NEAR(match.captured(1).toDouble(), 177.8, 0.5);
}

// Beyond eight samples the summary view names them in a key under the
// plot; up to eight, the lines view names them in it.
TEST(SvgFile, ManySamplesGoToTheKey) {
  PtDiagram d;
  for (int i = 0; i < 9; ++i) {
    Sample s;
    s.name = "grain " + std::to_string(i);
    s.thermometers = {straightThermometerLine("ed-tr", 700 + 10 * i, 2)};
    d.samples.push_back(s);
  }
  const SvgContent svg = readSvg(encodePtDiagram(d, PlotFormat::svg));
  EXPECT_TRUE(svg.texts.contains(QStringLiteral("9 samples")));
  EXPECT_TRUE(svg.texts.contains(QStringLiteral("grain 0")));
  EXPECT_TRUE(svg.texts.contains(QStringLiteral("grain 8")));
  EXPECT_TRUE(svg.texts.contains(QStringLiteral("9")));
  d.samples.pop_back();
  const SvgContent eight = readSvg(encodePtDiagram(d, PlotFormat::svg));
  EXPECT_FALSE(eight.texts.contains(QStringLiteral("8 samples")));
  EXPECT_TRUE(eight.texts.contains(QStringLiteral("grain 0")));
  EXPECT_TRUE(eight.texts.contains(QStringLiteral("grain 7")));
}

// The page grows under the plot by a line per caption and, in the summary
// view, by the key's rows: nine samples, one suppressed thermometer, four
// columns of three rows.
TEST(SvgFile, CaptionsAndTheKeyLengthenThePage) {
  PtDiagram d;
  for (int i = 0; i < 9; ++i) {
    Sample s;
    s.name = "grain " + std::to_string(i);
    s.solutions = {
        {"ed-tr", "Schmidt 1992", {3.0 + i, 700.0 + 5 * i}, std::nullopt}};
    d.samples.push_back(s);
  }
  d.samples[4].suppressedThermometers = {"ed-ri"};
  // Rounded up to a whole point.
  const double height = std::ceil(kPageHeight + kCaptionLineHeight +
                                  3 * kKeyLineHeight + kKeyLineHeight / 2);
  EXPECT_EQ(ptPageSize(d).height(), height);
  EXPECT_EQ(ptPageSize(d).width(), kPageWidth);
  const SvgContent svg = readSvg(encodePtDiagram(d, PlotFormat::svg));
  EXPECT_TRUE(svg.viewBox.endsWith(QString::number(height)))
      << svg.viewBox.toStdString();
  EXPECT_TRUE(
      svg.allText.contains(QStringLiteral("ed-ri suppressed, not drawn: 5")));
}

TEST(SvgFile, EmptyDiagramStillHasAxes) {
  const SvgContent svg = readSvg(encodePtDiagram(PtDiagram{}, PlotFormat::svg));
  for (const char* text : {"Temperature (\u00b0C)", "Pressure (kbar)", "500",
                           "900", "0", "16", "No samples"}) {
    EXPECT_TRUE(svg.texts.contains(QString::fromUtf8(text))) << text;
  }
}

TEST(PngFile, LoadsAtPrintSizeAndResolution) {
  const QByteArray bytes =
      encodePtDiagram(plot_test::twoSampleDiagram(), PlotFormat::png);
  ASSERT_TRUE(bytes.startsWith("\x89PNG\r\n\x1a\n"));
  QImage image;
  ASSERT_TRUE(image.loadFromData(bytes, "PNG"));
  EXPECT_EQ(image.width(), 2100);  // 7 inches at 300 dpi
  EXPECT_EQ(image.height(), 1500);
  EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 300, 0.5);
}

TEST(PdfFile, HasOnePageOfTheDiagramsSize) {
  const QByteArray bytes =
      encodePtDiagram(plot_test::twoSampleDiagram(), PlotFormat::pdf);
  ASSERT_TRUE(bytes.startsWith("%PDF-"));
  EXPECT_TRUE(bytes.contains("/Type /Page\n") || bytes.contains("/Type /Page "))
      << "no page object";
  EXPECT_TRUE(bytes.contains("/Count 1"));
  const QRegularExpression mediaBox(
      QStringLiteral(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])"));
  const auto match = mediaBox.match(QString::fromLatin1(bytes));
  ASSERT_TRUE(match.hasMatch());
  EXPECT_NEAR(match.captured(1).toDouble(), 504, 0.5);
  EXPECT_NEAR(match.captured(2).toDouble(), 360, 0.5);
  EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
}

TEST(WriteFile, TheExtensionChoosesTheFormatInAnyCase) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct Case {
    const char* name;
    QByteArray start;
  };
  for (const Case& c : {Case{"pt.svg", "<?xml"}, Case{"pt.PNG", "\x89PNG"},
                        Case{"pt.Pdf", "%PDF-"}}) {
    const std::string path = dir.filePath(c.name).toStdString();
    writePtDiagram(plot_test::twoSampleDiagram(), path);
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
    EXPECT_TRUE(file.readAll().startsWith(c.start)) << c.name;
  }
}

}  // namespace
}  // namespace plot
