// A prompt that fits its screen.
#include "app/prompt_box.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <memory>

#include "app/window_placement.h"

namespace tavrix {

namespace {

// Text wider than this wraps; narrower text sets the box's width.
constexpr int kWidestText = 760;
constexpr int kNarrowestText = 280;
// The text area lays out a little narrower than the font's advances add
// up to: a line measured to fit must not wrap.
constexpr int kSlack = 16;

int widestLine(const QFontMetrics& metrics, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    widest = std::max(widest, metrics.horizontalAdvance(line));
  }
  return widest;
}

}  // namespace

PromptBox::PromptBox(QWidget* parent, Icon icon, const QString& title,
                     const QString& text, const QString& detail, bool withAbort)
    : QDialog(parent), icon_(icon), text_(text), detail_(detail) {
  setWindowTitle(title);
  setModal(true);

  auto* iconLabel = new QLabel;
  const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
  iconLabel->setPixmap(
      style()
          ->standardIcon(icon == Icon::Error ? QStyle::SP_MessageBoxCritical
                                             : QStyle::SP_MessageBoxInformation)
          .pixmap(iconSize, iconSize));
  iconLabel->setAlignment(Qt::AlignTop);

  // Plain text (paths and sample names may hold "<b>"), the detail first
  // and in bold, where it is read at once.
  body_ = new QTextEdit;
  body_->setReadOnly(true);
  body_->setAcceptRichText(false);
  body_->setFrameShape(QFrame::NoFrame);
  body_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  body_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  body_->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                 Qt::TextSelectableByKeyboard);
  body_->viewport()->setBackgroundRole(QPalette::Window);
  body_->setFocusPolicy(Qt::ClickFocus);
  QTextCursor cursor(body_->document());
  if (!detail.isEmpty()) {
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(detail, bold);
    cursor.insertBlock();
    cursor.insertBlock();
  }
  cursor.insertText(text, QTextCharFormat());
  body_->moveCursor(QTextCursor::Start);  // a long text is read from its top

  auto* buttons = new QDialogButtonBox;
  ok_ = buttons->addButton(QDialogButtonBox::Ok);
  if (withAbort) {
    abort_ = buttons->addButton(QDialogButtonBox::Abort);
    connect(abort_, &QPushButton::clicked, this, [this] {
      aborted_ = true;
      reject();
    });
  }
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  ok_->setDefault(true);
  ok_->setFocus();

  auto* top = new QHBoxLayout;
  top->addWidget(iconLabel, 0, Qt::AlignTop);
  top->addWidget(body_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(buttons);
}

void PromptBox::showEvent(QShowEvent* event) {
  fitToScreen();
  QDialog::showEvent(event);
}

void PromptBox::fitToScreen() {
  QScreen* screen = nullptr;
  if (parentWidget() != nullptr && parentWidget()->windowHandle() != nullptr) {
    screen = parentWidget()->windowHandle()->screen();
  }
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect available = screen->availableGeometry();
  // Room is left for the window manager's frame and title bar.
  const QSize most = available.marginsRemoved(kAssumedFrame).size();

  // The text's own width where it fits, wrapped where it does not; as tall
  // as the text where that fits, scrolled where it does not.
  const int scrollBar = body_->verticalScrollBar()->sizeHint().width();
  const int margins = 2 * static_cast<int>(body_->document()->documentMargin());
  const int chrome = sizeHint().width() - body_->sizeHint().width();
  const QFontMetrics metrics(body_->font());
  const int widest =
      std::max(widestLine(metrics, text_), widestLine(metrics, detail_));
  const int textWidth = std::clamp(
      widest + margins + kSlack, kNarrowestText,
      std::max(kNarrowestText,
               std::min(kWidestText, most.width() - chrome - scrollBar)));
  // Measured on a copy: the text area sets its own text width on resize.
  const std::unique_ptr<QTextDocument> measured(body_->document()->clone());
  measured->setTextWidth(textWidth);
  const int textHeight = static_cast<int>(measured->size().height()) + 2;
  const int rest = sizeHint().height() - body_->sizeHint().height();
  const int bodyHeight =
      std::max(0, std::min(textHeight, most.height() - rest));
  body_->setMinimumSize(textWidth + scrollBar, bodyHeight);
  setMaximumSize(most);
  resize(std::min(most.width(), textWidth + scrollBar + chrome),
         std::min(most.height(), bodyHeight + rest));

  // Centred on the window it belongs to, wholly on the screen, frame and
  // all.
  QRect centred(QPoint(), size());
  centred.moveCenter(parentWidget() != nullptr
                         ? parentWidget()->window()->geometry().center()
                         : available.center());
  setGeometry(placeOnScreen(centred, kAssumedFrame, available));
}

}  // namespace tavrix
