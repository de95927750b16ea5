// The main window and its three commands.
#include "app/form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/path_text.h"
#include "app/shell_files.h"
#include "app/start_folder.h"
#include "app/window_placement.h"
#include "files/report_path.h"
#include "run/run_batch.h"

namespace tavrix {

namespace {

// Designed layout, in pixels of the client area.
constexpr QRect kFormBounds(399, 164, 772, 526);
constexpr int kStripHeight = 49;
constexpr QRect kLabel1Bounds(256, 8, 104, 33);
constexpr QRect kLabel2Bounds(176, 32, 264, 14);
constexpr QRect kRunBounds(8, 16, 75, 22);
constexpr QRect kExitBounds(96, 16, 75, 22);
constexpr QRect kSaveAsBounds(480, 16, 75, 22);
const QColor kMaroon(128, 0, 0);
// How often the caption tells a Run's progress.
constexpr int kProgressMilliseconds = 250;

// Fonts are asked for by family and glyph height; fontconfig substitutes a
// family that is not installed, guided by the style hint.
QFont pixelFont(const char* family, int pixels, QFont::StyleHint hint) {
  QFont font(QString::fromLatin1(family));
  font.setPixelSize(pixels);
  font.setStyleHint(hint);
  return font;
}

// Stand-ins close in width to the designed faces, used only where those are
// not installed: the description must fit its fixed 264 pixels, which the
// usual fallback (DejaVu Sans) overruns by a word.
void registerFontStandIns() {
  QFont::insertSubstitution("Trebuchet MS", "FreeSans");
}

QFont pitchedFont(const char* family, int pixels, bool fixedPitch) {
  QFont font = pixelFont(family, pixels,
                         fixedPitch ? QFont::TypeWriter : QFont::SansSerif);
  font.setFixedPitch(fixedPitch);
  return font;
}

// "Tavrix - " and the file-name part of the path.
QString captionForFile(const std::string& path) {
  QString caption = QString::fromLatin1(kCaptionPrefix);
  caption += fromBytes(fileNamePart(path));
  // Qt reads "[*]" in a title as the modified-marker placeholder; doubled,
  // it shows as itself.
  caption.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
  return caption;
}

// 412000 as "412,000", whatever the locale: the caption is English.
QString groupedThousands(std::int64_t count) {
  QString digits = QString::number(count);
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3) {
    digits.insert(at, QLatin1Char(','));
  }
  return digits;
}

// What F1 tells: the version, where the documentation is, the keys.
QString aboutText() {
  return QStringLiteral(
      "Tavrix " TAVRIX_VERSION
      "\nHornblende-plagioclase thermometry (Holland & Blundy 1994) on "
      "amphibole formulae of 23 oxygens.\n\n"
      "Documentation, with the program's sources: README.md (inputs, "
      "tables, the command line tavrix-batch), docs/window.md (this "
      "window), docs/barometers.md and docs/monte_carlo.md.\n\n"
      "Keys: Ctrl+O Run, Ctrl+S Save As, Ctrl+Q Close, Ctrl+F find in the "
      "report, F3 find the next, F1 this note.");
}

[[noreturn]] void endProgramNow(int status) {
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace

TForm1::TForm1(std::string programDirectory, QString applicationTitle,
               ShellSeams seams, QWidget* parent)
    : QWidget(parent),
      programDirectory(std::move(programDirectory)),
      openDialogFolder(openDialogStartFolder(
          this->programDirectory,
          QFile::encodeName(QDir::homePath()).toStdString())),
      applicationTitle_(std::move(applicationTitle)) {
  buildComponents();
  placeOnScreen();

  OpenDialog1 =
      seams.openDialog ? std::move(seams.openDialog) : makeOpenDialog(this);
  SaveDialog1 =
      seams.saveDialog ? std::move(seams.saveDialog) : makeSaveDialog(this);
  errorPrompt_ = seams.errorPrompt ? std::move(seams.errorPrompt)
                                   : std::make_unique<MessageBoxPrompt>(this);
  notesPrompt_ = seams.notesPrompt
                     ? std::move(seams.notesPrompt)
                     : std::make_unique<MessageBoxNotesPrompt>(this);
  endProgram_ = seams.endProgram ? std::move(seams.endProgram)
                                 : std::function<void(int)>(endProgramNow);
  createReport_ = std::move(seams.createReport);
  runSteps_.runBatch = seams.runBatch ? std::move(seams.runBatch)
                                      : std::function<void(RunJob&)>(runJob);
  runSteps_.openReport =
      seams.openReport ? std::move(seams.openReport) : openReportFile;

  progressTimer_ = new QTimer(this);
  progressTimer_->setInterval(kProgressMilliseconds);
  connect(progressTimer_, &QTimer::timeout, this,
          [this] { showRunProgress(); });

  askFindText_ = seams.askFindText ? std::move(seams.askFindText)
                                   : [this](const QString& last) {
                                       return askFindText(last);
                                     };
  addShortcuts();

  connect(Run, &QPushButton::clicked, this,
          [this] { guarded(&TForm1::RunClick); });
  connect(Exit, &QPushButton::clicked, this,
          [this] { guarded(&TForm1::ExitClick); });
  connect(SaveAs, &QPushButton::clicked, this,
          [this] { guarded(&TForm1::SaveAsClick); });
}

TForm1::~TForm1() {
  // A run still going ends here, at its next sample.
  worker_.reset();
  if (busy_) QGuiApplication::restoreOverrideCursor();
}
void TForm1::buildComponents() {
  setObjectName("Form1");
  setWindowTitle(kInitialCaption);
  registerFontStandIns();
  // The buttons inherit the window's font; the labels and the text area
  // set their own. Monaco is a monospaced face: so is its stand-in.
  setFont(pixelFont("Monaco", 12, QFont::TypeWriter));
  setGeometry(kFormBounds);

  // Made first, so it lies under the labels and buttons of the strip.
  Bevel1 = new QFrame(this);
  Bevel1->setObjectName("Bevel1");
  Bevel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Bevel1->setLineWidth(1);
  Bevel1->setGeometry(0, 0, kFormBounds.width(), kStripHeight);

  Label1 = new QLabel("Tavrix", this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(kLabel1Bounds);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label1->setFont(pitchedFont("FreeSans", 21, false));
  QPalette maroon = Label1->palette();
  maroon.setColor(QPalette::WindowText, kMaroon);
  Label1->setPalette(maroon);

  Label2 = new QLabel("Hornblende-Plagioclase temperature calculation", this);
  Label2->setObjectName("Label2");
  Label2->setGeometry(kLabel2Bounds);
  Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label2->setFont(pitchedFont("Trebuchet MS", 12, false));

  Run = new QPushButton("Run", this);
  Run->setObjectName("Run");
  Run->setGeometry(kRunBounds);
  Exit = new QPushButton("Close", this);
  Exit->setObjectName("Exit");
  Exit->setGeometry(kExitBounds);

  Memo1 = new ReportEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setGeometry(0, kStripHeight, kFormBounds.width(),
                     kFormBounds.height() - kStripHeight);
  Memo1->setFont(pitchedFont("FreeMono", 13, true));
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setTabChangesFocus(true);

  SaveAs = new QPushButton("Save As", this);
  SaveAs->setObjectName("SaveAs");
  SaveAs->setGeometry(kSaveAsBounds);

  // Enter on a focused button presses that button; elsewhere it reaches
  // keyPressEvent() and presses Run, the default.
  for (QPushButton* button : {Run, Exit, SaveAs}) button->setAutoDefault(true);
  Run->setDefault(true);

  setTabOrder(Run, Exit);
  setTabOrder(Exit, Memo1);
  setTabOrder(Memo1, SaveAs);
  Run->setFocus();
}

void TForm1::addShortcuts() {
  // The window's own keys; the buttons' captions stay as designed, without
  // mnemonics. Ctrl+O and Ctrl+S press the buttons, so a Run in progress
  // (buttons disabled) ignores them as it ignores clicks.
  const auto add = [this](const QKeySequence& keys,
                          const std::function<void()>& action) {
    auto* shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, action);
  };
  add(QKeySequence(Qt::CTRL | Qt::Key_O), [this] { Run->click(); });
  add(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { SaveAs->click(); });
  add(QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { Exit->click(); });
  add(QKeySequence(Qt::CTRL | Qt::Key_F), [this] { FindClick(); });
  add(QKeySequence(Qt::Key_F3), [this] { FindNext(); });
  add(QKeySequence(Qt::Key_F1), [this] { AboutClick(); });
}

std::optional<QString> TForm1::askFindText(const QString& last) {
  bool confirmed = false;
  const QString text = QInputDialog::getText(
      this, applicationTitle_, QStringLiteral("Find in the report:"),
      QLineEdit::Normal, last, &confirmed);
  if (!confirmed) return std::nullopt;
  return text;
}

void TForm1::FindClick() {
  const std::optional<QString> text = askFindText_(findText_);
  if (!text || text->isEmpty()) return;
  findText_ = *text;
  FindNext();
}

void TForm1::FindNext() {
  if (findText_.isEmpty()) {
    FindClick();
    return;
  }
  // From the cursor on, then once more from the top; the match is selected
  // and scrolled into view. Nothing found: the cursor stays, a beep says so.
  if (Memo1->find(findText_)) return;
  const QTextCursor before = Memo1->textCursor();
  Memo1->moveCursor(QTextCursor::Start);
  if (Memo1->find(findText_)) return;
  Memo1->setTextCursor(before);
  QApplication::beep();
}

void TForm1::AboutClick() {
  notesPrompt_->show(applicationTitle_, aboutText());
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Bevel1->setGeometry(0, 0, width(), kStripHeight);
  Memo1->setGeometry(0, kStripHeight, width(),
                     std::max(0, height() - kStripHeight));
}

void TForm1::placeOnScreen() {
  // Until the window manager has framed the window its frame is unknown:
  // room is left for a usual one.
  QWindow* window = windowHandle();
  const QMargins realFrame =
      window != nullptr ? window->frameMargins() : QMargins();
  const QMargins frame = realFrame.isNull() ? kAssumedFrame : realFrame;
  const QRect current = geometry();
  QScreen* screen =
      window != nullptr && isVisible() ? window->screen() : nullptr;
  if (screen == nullptr) screen = QGuiApplication::screenAt(current.center());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect placed =
      tavrix::placeOnScreen(current, frame, screen->availableGeometry());
  if (placed != current) setGeometry(placed);
}

void TForm1::checkPlacementOnceFramed() {
  // Once, when the real frame is first known (right away on some
  // platforms, after the window manager's first move on others): the
  // window stays where the user puts it afterwards.
  if (placedWithFrame_ || windowHandle() == nullptr ||
      windowHandle()->frameMargins().isNull()) {
    return;
  }
  placedWithFrame_ = true;
  QTimer::singleShot(0, this, [this] { placeOnScreen(); });
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  checkPlacementOnceFramed();
}

void TForm1::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (isVisible()) checkPlacementOnceFramed();
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Close ends the program as always; a run still going stops at its next
  // sample, leaving the samples written so far in the report file.
  if (worker_) {
    worker_->requestStop();
    progressTimer_->stop();
    setWindowTitle(captionBeforeRun_);
  }
  QWidget::closeEvent(event);
}

void TForm1::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Run->click();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TForm1::guarded(void (TForm1::*command)()) {
  // The one place that catches: an exception must not leave a Qt slot.
  try {
    (this->*command)();
  } catch (...) {
    showFailure(std::current_exception());
  }
}

void TForm1::showFailure(const std::exception_ptr& failure,
                         const FailureContext& context) {
  const FailureReport report = describeFailure(failure, context);
  if (errorPrompt_->show(applicationTitle_, report.text, report.detail) ==
      PromptAnswer::Abort) {
    endProgram_(0);
  }
}

void TForm1::RunClick() {
  if (runInProgress()) return;
  OpenDialog1->setInitialDir(fromBytes(openDialogFolder));
  if (!OpenDialog1->execute()) return;
  const QString chosen = OpenDialog1->fileName();
  if (chosen.isEmpty()) return;
  inputPath = toBytes(chosen);
  reportPath = thermometry::deriveReportPath(inputPath);

  // Both files are opened here, so that failing to open them is told as it
  // always was; only the batch run goes to the worker.
  thermometry::ReportRequest request;
  request.inputPath = inputPath;
  request.reportPath = reportPath;
  request.createReport = createReport_;
  // Spreadsheets and probe exports are read as the command line reads them.
  auto job = std::make_unique<RunJob>();
  try {
    job->files = thermometry::openRunFiles(request, job->notes);
  } catch (...) {
    // The prompt names the file that failed: the text area behind it still
    // shows the previous Run's report.
    showFailure(std::current_exception(), {inputPath, reportPath, inputPath});
    return;
  }
  startRun(std::move(job));
}

void TForm1::startRun(std::unique_ptr<RunJob> job) {
  // The Run replaces the text a copy would be reading.
  Memo1->cancelCopy();
  setBusy(true);
  // The worker's calls come back to this thread as queued events, in order.
  RunProgress progress;
  progress.batchDone = [this] {
    QMetaObject::invokeMethod(
        this, [this] { batchDone(); }, Qt::QueuedConnection);
  };
  progress.finished = [this](RunOutcome outcome) {
    auto shared = std::make_shared<RunOutcome>(std::move(outcome));
    QMetaObject::invokeMethod(
        this, [this, shared] { finishRun(std::move(*shared)); },
        Qt::QueuedConnection);
  };
  worker_ =
      std::make_unique<RunWorker>(std::move(job), reportPath, runSteps_,
                                  Memo1->font(), thread(), std::move(progress));
  captionBeforeRun_ = windowTitle();
  showRunProgress();
  progressTimer_->start();
}

void TForm1::showRunProgress() {
  if (!worker_) return;
  const RunCounts& counts = worker_->counts();
  QString caption = captionForFile(inputPath);
  caption += QStringLiteral(": %1 samples")
                 .arg(groupedThousands(counts.samples.load()));
  const std::int64_t reportBytes = counts.reportBytes.load();
  if (reportBytes > 0) {
    const std::int64_t read = counts.reportBytesRead.load();
    caption += QStringLiteral(", showing the report %1%")
                   .arg(std::min<std::int64_t>(100, read * 100 / reportBytes));
  }
  setWindowTitle(caption);
}

void TForm1::batchDone() {
  // The report file is complete: the text area is emptied before the
  // report is read into it, and the memory of the old text goes first.
  shownReport_.reset();
  Memo1->clear();
}

void TForm1::finishRun(RunOutcome outcome) {
  worker_.reset();  // its thread has made its last call
  progressTimer_->stop();
  // As before the Run unless it shows a report, which names the caption.
  setWindowTitle(captionBeforeRun_);
  finishing_ = true;
  setBusy(false);
  // Called from the event loop: nothing may leave it by an exception.
  try {
    switch (outcome.end) {
      case RunOutcome::End::Stopped:
        break;
      case RunOutcome::End::BatchFailed:
        showFailure(outcome.failure,
                    {inputPath, reportPath, inputPath, outcome.samplesWritten});
        break;
      case RunOutcome::End::LoadingFailed:
        // Reading the report back: an error without a file is the report's.
        showFailure(outcome.failure, {inputPath, reportPath, reportPath});
        break;
      case RunOutcome::End::Shown:
        showReport(std::move(outcome.report));
        setCaptionForFile(reportPath);
        SaveDialog1->setFileName(fromBytes(reportPath));
        if (!outcome.notes.empty()) {
          notesPrompt_->show(applicationTitle_, notesText(outcome.notes));
        }
        break;
    }
  } catch (...) {
    showFailure(std::current_exception());
  }
  finishing_ = false;
}

void TForm1::setBusy(bool busy) {
  // Close stays: it ends the program as always, run or no run.
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) {
    // The window's own focus child: right after the dialog the window may
    // not be active again yet.
    focusBeforeRun_ = focusWidget();
    // A disabled button hands its focus on, to Close: Enter pressed twice
    // must not end the program. The read-only text area takes it instead.
    if (focusBeforeRun_ == Run || focusBeforeRun_ == SaveAs) {
      Memo1->setFocus();
    }
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
  Run->setEnabled(!busy);
  SaveAs->setEnabled(!busy);
  Memo1->setReadOnly(busy);
  if (!busy && focusBeforeRun_ != nullptr) focusBeforeRun_->setFocus();
}

void TForm1::ExitClick() { close(); }

void TForm1::SaveAsClick() {
  if (runInProgress()) return;
  if (!SaveDialog1->execute()) return;
  const QString chosen = SaveDialog1->fileName();
  if (chosen.isEmpty()) return;
  const std::string path = toBytes(chosen);
  const ReportText* unedited = reportUnedited() ? shownReport_.get() : nullptr;
  const QTextDocument* document = Memo1->document();
  saveTextFile(path, [document, unedited](const auto& write) {
    writeDocumentText(*document, unedited, write);
  });
  setCaptionForFile(path);
  // Back to the text, at its start and with nothing selected: the focus
  // left on Save As let the arrow keys carry the next keystroke into the
  // report's first line.
  Memo1->moveCursor(QTextCursor::Start);
  Memo1->setFocus();
}

void TForm1::showReport(std::unique_ptr<ReportText> report) {
  QTextDocument* previous = reportDocument_;
  reportDocument_ = report->document.release();
  reportDocument_->setParent(Memo1);
  Memo1->setDocument(reportDocument_);
  delete previous;
  shownReport_ = std::move(report);
}

bool TForm1::reportUnedited() const {
  return shownReport_ != nullptr && reportDocument_ != nullptr &&
         Memo1->document() == reportDocument_ && !reportDocument_->isModified();
}

void TForm1::setCaptionForFile(const std::string& path) {
  setWindowTitle(captionForFile(path));
}

}  // namespace tavrix
