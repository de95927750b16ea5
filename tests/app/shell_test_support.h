// Scripted stand-ins for the dialogs and the prompt, and a window built with
// them over a temporary folder.
#pragma once

#include <sys/types.h>

#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/error_prompt.h"
#include "app/file_dialog.h"
#include "app/form1.h"
#include "app/notes_prompt.h"
#include "base/inout_error.h"
#include "base/notes.h"
#include "files/byte_files.h"

// Readable values in test failures.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace tavrix::testing {

// Answers queued by the test: a path confirms it, std::nullopt cancels.
// Keeps its file name from one use to the next, as the real dialog does.
class ScriptedDialog final : public FileDialog {
 public:
  void setInitialDir(const QString& dir) override {
    initialDirs.push_back(dir);
  }
  void setFileName(const QString& path) override { fileName_ = path; }
  QString fileName() const override { return fileName_; }
  bool execute() override;

  std::deque<std::optional<QString>> answers;
  std::vector<QString> initialDirs;     // every starting folder set
  std::vector<QString> namesWhenShown;  // the preset name at each showing
  int shown = 0;

 private:
  QString fileName_;
};

struct PromptRecord {
  QString title;
  QString text;
  QString detail;
  bool onWindowThread = false;  // shown from the application's thread
};

class RecordingPrompt final : public ErrorPrompt {
 public:
  PromptAnswer show(const QString& title, const QString& text,
                    const QString& detail) override;

  std::deque<PromptAnswer> answers;  // OK once they run out
  std::vector<PromptRecord> shown;
};

struct NotesRecord {
  QString title;
  QString text;
  bool onWindowThread = false;
  std::string memoWhenShown;  // the text area's text at that moment
  QString captionWhenShown;
};

class RecordingNotesPrompt final : public NotesPrompt {
 public:
  explicit RecordingNotesPrompt(const TForm1* const& form) : form_(form) {}
  void show(const QString& title, const QString& text) override;

  std::vector<NotesRecord> shown;

 private:
  const TForm1* const& form_;
};

inline constexpr const char* kTestTitle = "tavrix";
// Neither an install nor a build folder: the open dialog starts there.
inline constexpr const char* kTestProgramDirectory = "/srv/tavrix-test/bin/";

// The worked example input: one sample, then the end marker.
inline constexpr std::string_view kWorkedExample =
    "SiO2, TiO2, Al2O3, Cr2O3, Fe2O3, FeO, MnO, MgO, CaO, Na2O, K2O\n"
    "sample 12 core\n"
    "45.0 1.5 9.0 0.0 0.0 14.0\n"
    "0.3 13.0 11.5 1.5 0.8   0.65\n"
    "*\n";

// Header and one analysis line, for inputs with several named samples.
inline constexpr std::string_view kHeader =
    "SiO2 TiO2 Al2O3 Cr2O3 Fe2O3 FeO MnO MgO CaO Na2O K2O\n";
inline constexpr std::string_view kAnalysis =
    "45.0 1.5 9.0 0.0 0.0 14.0 0.3 13.0 11.5 1.5 0.8 0.65\n";

// An input of the header, the named samples with kAnalysis, and the end
// marker unless told otherwise.
std::string inputWithSamples(const std::vector<std::string>& names,
                             bool endMarker = true);

// A window over a temporary folder with scripted dialogs and prompt.
class Harness {
 public:
  explicit Harness(ShellSeams extra = {});
  ~Harness();

  // Path of a name inside the temporary folder, as bytes and as text.
  std::string path(std::string_view relative) const;
  QString qpath(std::string_view relative) const;
  // Writes a file inside the folder (creating folders on the way).
  std::string write(std::string_view relative, std::string_view bytes) const;
  // Every entry under the folder, relative, sorted; for "nothing created".
  std::vector<std::string> listing() const;

  // Confirms `chosen` in the open dialog and clicks Run; returns once the
  // Run has ended (its worker done, its report, notes or failure shown).
  void run(const QString& chosen);
  void saveAs(const QString& chosen);
  void clickRun();
  void clickSaveAs();
  // Waits until no Run is in progress; false when it took over a minute.
  bool waitForRun() const;

  // The caption as the window system shows it.
  QString caption() const;
  // The text area's text as UTF-8.
  std::string memoText() const;

  QTemporaryDir dir;
  ScriptedDialog* openDialog = nullptr;  // owned by the window
  ScriptedDialog* saveDialog = nullptr;
  RecordingPrompt* prompt = nullptr;
  RecordingNotesPrompt* notes = nullptr;
  std::vector<int> exitStatuses;  // what Abort asked the program to end with
  std::unique_ptr<TForm1> form;

 private:
  const TForm1* formPointer_ = nullptr;  // for the notes prompt's record
};

std::optional<std::string> readBytes(const std::string& path);

// The bytes as a source read in pieces, as a file would be.
std::unique_ptr<thermometry::ByteSource> bytesSource(std::string bytes);

// What the engine writes for an input, run in memory: the report (as far as
// it got) and the message of the error that ended it, if any.
struct EngineResult {
  std::string report;
  std::string error;
  std::optional<thermometry::InputProblem> problem;  // of the error
  std::vector<thermometry::Note> notes;
};
EngineResult engineReport(std::string_view input);

// Holds a Run's worker at the start of its batch run until the test lets
// it go on, so that the test can look at the window during the run.
class Gate {
 public:
  // Runs before arm() pass at once.
  void arm();
  // On the worker: once armed, waits until opened.
  void pass();
  // On the test's thread: waits until the worker has arrived (false after
  // a minute), then lets it through.
  bool waitForArrival();
  void open();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool armed_ = false;
  bool arrived_ = false;
  bool open_ = false;
};

// Sets the file-creation mask for the life of the object.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask);
  ~ScopedUmask();

 private:
  mode_t previous_;
};

mode_t fileMode(const std::string& path);

// Types `text` into `widget` as key presses carrying the characters, for
// characters that QTest::keyClicks cannot map to keys.
void typeText(QWidget* widget, const QString& text);

// Runs `action` on the next modal window once it is shown, from inside its
// event loop; for driving the real dialogs and message box.
void whenModalShows(std::function<void(QWidget*)> action);

}  // namespace tavrix::testing
