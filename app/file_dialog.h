// The open and save dialogs as the window's commands see them, so that tests
// can answer them without a person.
#pragma once

#include <QPointer>
#include <QString>
#include <memory>

class QFileDialog;
class QWidget;

namespace tavrix {

// What a command needs of a file dialog. The dialog remembers its file name
// from one use to the next; a preset file name decides the folder it opens
// in, the starting folder counts only without one.
class FileDialog {
 public:
  virtual ~FileDialog() = default;
  virtual void setInitialDir(const QString& dir) = 0;
  virtual void setFileName(const QString& path) = 0;
  virtual QString fileName() const = 0;
  // Shows the dialog modally; true when the user confirmed a file, which
  // fileName() then returns. A cancelled dialog keeps the previous name.
  virtual bool execute() = 0;
};

// Filter entries. The open dialog comes up with every kind of input the
// tool reads, the reports it wrote (*_o.txt) left out, then offers text
// files (reports included), spreadsheets and all files; the save dialog
// comes up with "Text Files" and offers "All Files".
inline constexpr const char* kInputFilesFilter =
    "Input Files (*.txt *.csv *.tsv *.xlsx)";
inline constexpr const char* kReportSuffix = "_o.txt";
inline constexpr const char* kTextFilesFilter = "Text Files (*.txt)";
inline constexpr const char* kSpreadsheetsFilter =
    "Spreadsheets (*.csv *.tsv *.xlsx)";
inline constexpr const char* kAllFilesFilter = "All Files (*.*)";
inline constexpr const char* kOpenDialogTitle = "Open existing file";
inline constexpr const char* kSaveDialogTitle = "Save file as";

// One persistent QFileDialog, built on first use. Qt's own widget-based
// dialog is used on every desktop so the behaviour does not depend on the
// platform theme.
class QtFileDialog final : public FileDialog {
 public:
  enum class Kind { Open, Save };

  QtFileDialog(Kind kind, QWidget* parent);
  ~QtFileDialog() override;

  void setInitialDir(const QString& dir) override { initialDir_ = dir; }
  void setFileName(const QString& path) override { fileName_ = path; }
  QString fileName() const override { return fileName_; }
  bool execute() override;

  // The underlying dialog, configured as it will be shown.
  QFileDialog* dialog();

 private:
  void prepareForShowing();
  void directoryLoaded();
  void fitToScreen();

  Kind kind_;
  QPointer<QWidget> parent_;
  QPointer<QFileDialog> dialog_;
  QString initialDir_;
  QString fileName_;
};

std::unique_ptr<QtFileDialog> makeOpenDialog(QWidget* parent);
std::unique_ptr<QtFileDialog> makeSaveDialog(QWidget* parent);

}  // namespace tavrix
