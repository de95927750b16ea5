// The main window: title strip with the Run, Close and Save As buttons over
// the text area that shows the last report.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/error_prompt.h"
#include "app/file_dialog.h"
#include "app/notes_prompt.h"
#include "app/report_edit.h"
#include "app/report_text.h"
#include "app/run_worker.h"
#include "files/byte_files.h"
#include "run/run_batch.h"

class QFrame;
class QLabel;
class QPushButton;
class QTextDocument;
class QTimer;

namespace tavrix {

// What the commands need from outside the window and what would block a
// test: the dialogs, the prompts, the end of the program, and the steps of
// a Run. Anything left empty gets the real one.
struct ShellSeams {
  std::unique_ptr<FileDialog> openDialog;
  std::unique_ptr<FileDialog> saveDialog;
  std::unique_ptr<ErrorPrompt> errorPrompt;
  std::unique_ptr<NotesPrompt> notesPrompt;
  // Asks for the text to find, proposing the last one; nothing: cancelled.
  std::function<std::optional<QString>(const QString& last)> askFindText;
  // Ends the program at once with the given status (Abort in the prompt).
  std::function<void(int status)> endProgram;
  // Creates or empties the report file (never the input itself); called on
  // the window's thread.
  thermometry::ReportCreator createReport;
  // The batch run over the two open files, on the Run's worker thread.
  std::function<void(RunJob&)> runBatch;
  // Opens the report file to read it back, on the Run's worker thread.
  std::function<std::unique_ptr<thermometry::ByteSource>(const std::string&)>
      openReport;
};

inline constexpr const char* kInitialCaption = "Hornblende-Plagioclase";
inline constexpr const char* kCaptionPrefix = "Tavrix - ";

class TForm1 : public QWidget {
 public:
  // `programDirectory` is the program's folder (bytes, ending with "/", or
  // empty); `applicationTitle` is the prompts' title.
  TForm1(std::string programDirectory, QString applicationTitle,
         ShellSeams seams = {}, QWidget* parent = nullptr);
  ~TForm1() override;

  // The commands. Each may raise; the buttons call them through guarded(),
  // which shows the error prompt. RunClick opens both files and leaves the
  // batch run to a worker thread; the Run ends on the window's thread once
  // the worker is done (runInProgress() turns false).
  void RunClick();
  void ExitClick();
  void SaveAsClick();

  // Keyboard commands besides the buttons' own: Ctrl+F asks for a text and
  // finds it in the report from the cursor on, F3 finds the next, F1 tells
  // the version and where the documentation is.
  void FindClick();
  void FindNext();
  void AboutClick();

  // From the start of a Run's worker until the Run has shown its report,
  // its notes or its failure. Run, Save As and editing are blocked then.
  bool runInProgress() const { return worker_ != nullptr || finishing_; }

  QFrame* Bevel1;
  QLabel* Label1;
  QLabel* Label2;
  QPushButton* Run;
  QPushButton* Exit;
  QPushButton* SaveAs;
  ReportEdit* Memo1;
  std::unique_ptr<FileDialog> OpenDialog1;
  std::unique_ptr<FileDialog> SaveDialog1;

  // Paths as the file system's bytes.
  const std::string programDirectory;
  const std::string openDialogFolder;  // where the open dialog first opens
  std::string inputPath;               // input of the current or last Run
  std::string reportPath;              // report of the current or last Run

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void buildComponents();
  void addShortcuts();
  std::optional<QString> askFindText(const QString& last);
  void placeOnScreen();
  void checkPlacementOnceFramed();
  void guarded(void (TForm1::*command)());
  void showFailure(const std::exception_ptr& failure,
                   const FailureContext& context = {});
  void startRun(std::unique_ptr<RunJob> job);
  void batchDone();
  void finishRun(RunOutcome outcome);
  void setBusy(bool busy);
  void showReport(std::unique_ptr<ReportText> report);
  void setCaptionForFile(const std::string& path);
  void showRunProgress();
  bool reportUnedited() const;

  QString applicationTitle_;
  std::unique_ptr<ErrorPrompt> errorPrompt_;
  std::unique_ptr<NotesPrompt> notesPrompt_;
  std::function<void(int)> endProgram_;
  thermometry::ReportCreator createReport_;
  RunSteps runSteps_;
  std::unique_ptr<RunWorker> worker_;
  bool finishing_ = false;  // a finished Run is showing its results
  bool busy_ = false;
  bool placedWithFrame_ = false;  // checked against the real frame
  QPointer<QWidget> focusBeforeRun_;
  // The caption tells how far a Run has got; it is put back when the Run
  // ends without a report.
  QTimer* progressTimer_ = nullptr;
  QString captionBeforeRun_;
  std::function<std::optional<QString>(const QString&)> askFindText_;
  QString findText_;  // the text Ctrl+F asked for last
  // The document of the last report shown (a child of Memo1), and while the
  // text area shows it, what an unedited Save As needs to write the
  // report's bytes back (its kept lines and final line feed).
  QPointer<QTextDocument> reportDocument_;
  std::unique_ptr<ReportText> shownReport_;
};

}  // namespace tavrix
