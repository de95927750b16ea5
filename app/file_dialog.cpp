// The production file dialogs: one QFileDialog each, kept for the program's
// life so that it remembers the last file.
#include "app/file_dialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>
#include <memory>

namespace tavrix {

QtFileDialog::QtFileDialog(Kind kind, QWidget* parent)
    : kind_(kind), parent_(parent) {}

QtFileDialog::~QtFileDialog() {
  // Normally the dialog goes first; if the parent window went before, Qt
  // has already deleted it and the guarded pointer is null.
  delete dialog_.data();
}

QFileDialog* QtFileDialog::dialog() {
  if (dialog_ != nullptr) return dialog_;
  const bool open = kind_ == Kind::Open;
  dialog_ = new QFileDialog(parent_);
  dialog_->setOption(QFileDialog::DontUseNativeDialog, true);
  // The filter entries read "Text Files" and "All Files", without patterns.
  dialog_->setOption(QFileDialog::HideNameFilterDetails, true);
  dialog_->setWindowTitle(open ? kOpenDialogTitle : kSaveDialogTitle);
  dialog_->setAcceptMode(open ? QFileDialog::AcceptOpen
                              : QFileDialog::AcceptSave);
  // Open: one existing file. Save: any name, used as typed (no default
  // suffix); Qt asks before replacing an existing file.
  dialog_->setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog_->setViewMode(QFileDialog::Detail);
  dialog_->setNameFilters(
      open ? QStringList{kTextFilesFilter, kSpreadsheetsFilter, kAllFilesFilter}
           : QStringList{kTextFilesFilter, kAllFilesFilter});
  dialog_->setSizeGripEnabled(true);
  return dialog_;
}

void QtFileDialog::prepareForShowing() {
  QFileDialog* box = dialog();
  box->selectNameFilter(kTextFilesFilter);
  if (!fileName_.isEmpty()) {
    const QFileInfo file(fileName_);
    box->setDirectory(file.absolutePath());
    box->selectFile(file.fileName());
  } else {
    if (!initialDir_.isEmpty()) box->setDirectory(initialDir_);
    box->selectFile(QString());
  }
}

namespace {

// Enter typed while the file name's completion list is up closes the dialog
// but leaves the list (a window of its own) on the screen, over the report,
// until the next click: Qt hides it only when its line edit has lost the
// focus, and that happens later.
void hideCompletionLists(QFileDialog* dialog) {
  for (QCompleter* completer : dialog->findChildren<QCompleter*>()) {
    if (QAbstractItemView* list = completer->popup(); list->isVisible()) {
      list->hide();
    }
  }
}

}  // namespace

bool QtFileDialog::execute() {
  prepareForShowing();
  const int result = dialog_->exec();
  hideCompletionLists(dialog_);
  if (result != QDialog::Accepted) return false;
  const QStringList chosen = dialog_->selectedFiles();
  if (chosen.isEmpty() || chosen.first().isEmpty()) return false;
  fileName_ = chosen.first();
  return true;
}

std::unique_ptr<QtFileDialog> makeOpenDialog(QWidget* parent) {
  return std::make_unique<QtFileDialog>(QtFileDialog::Kind::Open, parent);
}

std::unique_ptr<QtFileDialog> makeSaveDialog(QWidget* parent) {
  return std::make_unique<QtFileDialog>(QtFileDialog::Kind::Save, parent);
}

}  // namespace tavrix
