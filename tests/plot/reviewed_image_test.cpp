// Each view drawn as it was reviewed by eye, and the placing of its labels
// checked as data.
//
// The comparison forgives what a different FreeType or Qt patch release
// changes without changing the figure: antialiased edges of glyphs and
// lines that move by up to one pixel. A pixel counts as changed only when
// no pixel within one pixel of it in the reviewed image is within
// kChannelTolerance of it in every channel. At most kMostChangedPixels may
// change: fewer than the smallest mark of the diagram covers (a 4 pt marker
// is 8 pixels across at 150 dpi, some 50 pixels), so a lost or added
// marker, bar, label or line fails the test.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <cmath>
#include <string>

#include "plot/pt_diagram_content.h"
#include "plot/write_pt_diagram.h"
#include "tests/plot/reviewed_diagrams.h"

namespace plot {
namespace {

constexpr int kDotsPerInch = 150;
constexpr int kChannelTolerance = 48;
constexpr int kMostChangedPixels = 20;

bool near(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) <= kChannelTolerance &&
         std::abs(qGreen(a) - qGreen(b)) <= kChannelTolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= kChannelTolerance;
}

int changedPixels(const QImage& actual, const QImage& reviewed) {
  int changed = 0;
  for (int y = 0; y < actual.height(); ++y) {
    for (int x = 0; x < actual.width(); ++x) {
      const QRgb pixel = actual.pixel(x, y);
      bool matched = false;
      for (int dy = -1; dy <= 1 && !matched; ++dy) {
        for (int dx = -1; dx <= 1 && !matched; ++dx) {
          matched = reviewed.valid(x + dx, y + dy) &&
                    near(pixel, reviewed.pixel(x + dx, y + dy));
        }
      }
      changed += !matched;
    }
  }
  return changed;
}

void expectAsReviewed(const PtDiagram& diagram, const std::string& name) {
  const QImage actual = renderPtDiagram(diagram, kDotsPerInch)
                            .image.convertToFormat(QImage::Format_RGB32);
  const std::string reviewedPath =
      std::string(TAVRIX_REVIEWED_DIR) + "/" + name + ".png";
  // Kept for a look when the test fails, and to be reviewed and copied
  // over the reviewed image when the drawing changes on purpose.
  const std::string actualPath = "reviewed-" + name + ".actual.png";
  actual.save(QString::fromStdString(actualPath));
  QImage reviewed(QString::fromStdString(reviewedPath));
  ASSERT_FALSE(reviewed.isNull())
      << "no reviewed image " << reviewedPath << "; look at " << actualPath;
  reviewed = reviewed.convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(actual.size(), reviewed.size()) << actualPath;
  EXPECT_LE(changedPixels(actual, reviewed), kMostChangedPixels)
      << "compare " << actualPath << " with " << reviewedPath;
}

TEST(ReviewedImage, LinesView) {
  expectAsReviewed(plot_test::reviewedFewSamples(), "lines");
}

TEST(ReviewedImage, SummaryView) {
  expectAsReviewed(plot_test::reviewedManySamples(), "summary");
}

// Labels stay inside the frame, each beside what it names (a leader line
// reaches it when it had to go farther: at most eight label heights out),
// and touch no other label: none in the lines view; in the summary view of
// dozens of samples crowded in a small region at most `mostOverlapping`.
void expectLabelsPlacedClear(const PtDiagram& diagram,
                             std::size_t mostOverlapping = 0) {
  const PtPicture picture = renderPtDiagram(diagram, kDotsPerInch);
  const QRectF& frame = picture.mapping.plotArea();
  ASSERT_FALSE(picture.labels.empty());
  std::size_t overlapping = 0;
  for (std::size_t i = 0; i < picture.labels.size(); ++i) {
    const PlacedLabel& label = picture.labels[i];
    SCOPED_TRACE(label.text.toStdString());
    EXPECT_TRUE(frame.contains(label.box));
    const QPointF c = label.box.center();
    EXPECT_LT(std::hypot(c.x() - label.anchor.x(), c.y() - label.anchor.y()),
              label.box.width() + 9 * label.box.height());
    for (std::size_t j = i + 1; j < picture.labels.size(); ++j) {
      overlapping += label.box.intersects(picture.labels[j].box);
    }
  }
  EXPECT_LE(overlapping, mostOverlapping);
}

TEST(ReviewedImage, NamesSitBesideTheirOwnSolutionsWithoutCollisions) {
  const PtDiagram diagram = plot_test::reviewedFewSamples();
  expectLabelsPlacedClear(diagram);
  // Each name is anchored at one of its own sample's solutions.
  const PtPicture picture = renderPtDiagram(diagram, kDotsPerInch);
  for (const Sample& sample : diagram.samples) {
    SCOPED_TRACE(sample.name);
    bool found = false;
    for (const PlacedLabel& label : picture.labels) {
      if (label.text.toStdString() != sample.name) continue;
      found = true;
      bool own = false;
      for (const SolvedPoint& solution : sample.solutions) {
        const QPointF at = picture.mapping.toPage(solution.point);
        own = own || std::hypot(at.x() - label.anchor.x(),
                                at.y() - label.anchor.y()) < 1;
      }
      EXPECT_TRUE(own);
    }
    EXPECT_TRUE(found);
  }
}

TEST(ReviewedImage, NumbersAndSharesPlacedWithoutCollisions) {
  // 30 samples, 114 labels: a few may touch, one in fifty.
  expectLabelsPlacedClear(plot_test::reviewedManySamples(), 2);
}

}  // namespace
}  // namespace plot
