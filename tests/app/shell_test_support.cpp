// Scripted dialogs, prompt and window harness for the window tests.
#include "tests/app/shell_test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/inout_error.h"
#include "files/byte_files.h"
#include "readers/text/text_source.h"
#include "run/run_batch.h"

namespace tavrix::testing {

bool ScriptedDialog::execute() {
  ++shown;
  namesWhenShown.push_back(fileName_);
  if (answers.empty()) {
    ADD_FAILURE() << "a file dialog was shown that the test did not expect";
    return false;
  }
  const std::optional<QString> answer = answers.front();
  answers.pop_front();
  if (!answer) return false;
  fileName_ = *answer;
  return true;
}

PromptAnswer RecordingPrompt::show(const QString& title, const QString& text,
                                   const QString& detail) {
  shown.push_back(
      {title, text, detail, QThread::currentThread() == qApp->thread()});
  if (answers.empty()) return PromptAnswer::Ok;
  const PromptAnswer answer = answers.front();
  answers.pop_front();
  return answer;
}

void RecordingNotesPrompt::show(const QString& title, const QString& text) {
  NotesRecord record{
      title, text, QThread::currentThread() == qApp->thread(), {}, {}};
  if (form_ != nullptr) {
    record.memoWhenShown = form_->Memo1->toPlainText().toUtf8().toStdString();
    record.captionWhenShown = form_->windowTitle();
  }
  shown.push_back(std::move(record));
}

std::string inputWithSamples(const std::vector<std::string>& names,
                             bool endMarker) {
  std::string input(kHeader);
  for (const std::string& name : names) {
    input += name;
    input += '\n';
    input += kAnalysis;
  }
  if (endMarker) input += "*\n";
  return input;
}

Harness::Harness(ShellSeams extra) {
  auto open = std::make_unique<ScriptedDialog>();
  auto save = std::make_unique<ScriptedDialog>();
  auto errors = std::make_unique<RecordingPrompt>();
  auto notesShown = std::make_unique<RecordingNotesPrompt>(formPointer_);
  openDialog = open.get();
  saveDialog = save.get();
  prompt = errors.get();
  notes = notesShown.get();
  ShellSeams seams;
  seams.openDialog = std::move(open);
  seams.saveDialog = std::move(save);
  seams.errorPrompt = std::move(errors);
  seams.notesPrompt = std::move(notesShown);
  seams.endProgram = [this](int status) { exitStatuses.push_back(status); };
  seams.createReport = std::move(extra.createReport);
  seams.runBatch = std::move(extra.runBatch);
  seams.openReport = std::move(extra.openReport);
  seams.askFindText = std::move(extra.askFindText);
  form = std::make_unique<TForm1>(kTestProgramDirectory, kTestTitle,
                                  std::move(seams));
  formPointer_ = form.get();
  form->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
}

Harness::~Harness() {
  if (form == nullptr) return;  // a test ended the window, and its dialogs
  EXPECT_TRUE(openDialog->answers.empty()) << "unused open-dialog answers";
  EXPECT_TRUE(saveDialog->answers.empty()) << "unused save-dialog answers";
}

std::string Harness::path(std::string_view relative) const {
  return QFile::encodeName(dir.path()).toStdString() + "/" +
         std::string(relative);
}

QString Harness::qpath(std::string_view relative) const {
  return QFile::decodeName(QByteArray::fromStdString(path(relative)));
}

std::string Harness::write(std::string_view relative,
                           std::string_view bytes) const {
  const std::string full = path(relative);
  const QString folder = QFileInfo(QFile::decodeName(full.c_str())).path();
  QDir().mkpath(folder);
  std::ofstream out(full, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  EXPECT_TRUE(out) << "could not write " << full;
  return full;
}

std::vector<std::string> Harness::listing() const {
  std::vector<std::string> entries;
  QDirIterator it(
      dir.path(),
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
      QDirIterator::Subdirectories);
  const QDir root(dir.path());
  while (it.hasNext()) {
    entries.push_back(root.relativeFilePath(it.next()).toStdString());
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

void Harness::run(const QString& chosen) {
  openDialog->answers.push_back(chosen);
  clickRun();
}

void Harness::saveAs(const QString& chosen) {
  saveDialog->answers.push_back(chosen);
  clickSaveAs();
}

void Harness::clickRun() {
  QTest::mouseClick(form->Run, Qt::LeftButton);
  EXPECT_TRUE(waitForRun()) << "the Run did not end";
}

bool Harness::waitForRun() const {
  return QTest::qWaitFor([this] { return !form->runInProgress(); }, 60000);
}

void Harness::clickSaveAs() { QTest::mouseClick(form->SaveAs, Qt::LeftButton); }

QString Harness::caption() const {
  // The window system's title, after Qt has read the "[*]" placeholder.
  return form->windowHandle() != nullptr ? form->windowHandle()->title()
                                         : form->windowTitle();
}

std::string Harness::memoText() const {
  return form->Memo1->toPlainText().toUtf8().toStdString();
}

std::optional<std::string> readBytes(const std::string& path) {
  // Only regular files: a folder "opens" as a stream but cannot be read.
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

namespace {

class StringSource final : public thermometry::ByteSource {
 public:
  explicit StringSource(std::string bytes) : bytes_(std::move(bytes)) {}
  std::size_t read(unsigned char* buffer, std::size_t capacity) override {
    // Small pieces, so that lines run across them.
    const std::size_t count =
        std::min({capacity, bytes_.size() - position_, std::size_t{4093}});
    std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    return count;
  }
  void close() override {}

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

}  // namespace

std::unique_ptr<thermometry::ByteSource> bytesSource(std::string bytes) {
  return std::make_unique<StringSource>(std::move(bytes));
}

EngineResult engineReport(std::string_view input) {
  EngineResult result;
  thermometry::NoteList notes;
  thermometry::RunFiles files;
  files.source = std::make_unique<thermometry::TextSampleSource>(
      thermometry::inputFromBytes(input), notes);
  files.report = thermometry::outputToString(result.report);
  try {
    thermometry::runBatch(files, thermometry::RunSettings{}, notes);
    result.notes = notes.all();
  } catch (const thermometry::InOutError& error) {
    result.error = error.what();
    result.problem = error.inputProblem();
  } catch (const std::exception& error) {
    result.error = error.what();
  }
  return result;
}

void Gate::arm() {
  std::lock_guard lock(mutex_);
  armed_ = true;
}

void Gate::pass() {
  std::unique_lock lock(mutex_);
  if (!armed_) return;
  arrived_ = true;
  changed_.notify_all();
  changed_.wait(lock, [this] { return open_; });
}

bool Gate::waitForArrival() {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::minutes(1),
                           [this] { return arrived_; });
}

void Gate::open() {
  std::lock_guard lock(mutex_);
  open_ = true;
  changed_.notify_all();
}

ScopedUmask::ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
ScopedUmask::~ScopedUmask() { ::umask(previous_); }

mode_t fileMode(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return 0;
  return status.st_mode & 07777;
}

void typeText(QWidget* widget, const QString& text) {
  for (const QChar character : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                    QString(character));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier,
                      QString(character));
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
  }
}

void whenModalShows(std::function<void(QWidget*)> action) {
  auto* poll = new QTimer(qApp);
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    action(modal);
  });
  poll->start();
}

}  // namespace tavrix::testing
