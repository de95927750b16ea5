// The production file dialogs: one QFileDialog each, kept for the program's
// life so that it remembers the last file.
#include "app/file_dialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QTreeView>
#include <QWindow>
#include <algorithm>
#include <memory>

#include "app/window_placement.h"

namespace tavrix {

namespace {

// Leaves out the reports (*_o.txt) while the inputs' filter is selected:
// a report picked as an input only gives a report of a report. Folders and
// every other file pass.
class HideReports final : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  void setHiding(bool hiding) {
    if (hiding == hiding_) return;
    hiding_ = hiding;
    invalidateFilter();
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    if (!hiding_) return true;
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (files == nullptr) return true;
    const QModelIndex index = files->index(row, 0, parent);
    return files->isDir(index) ||
           !files->fileName(index).endsWith(QLatin1String(kReportSuffix));
  }

 private:
  bool hiding_ = true;
};

}  // namespace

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
      open ? QStringList{kInputFilesFilter, kTextFilesFilter,
                         kSpreadsheetsFilter, kAllFilesFilter}
           : QStringList{kTextFilesFilter, kAllFilesFilter});
  dialog_->setSizeGripEnabled(true);
  if (open) {
    auto* hide = new HideReports(dialog_);
    dialog_->setProxyModel(hide);
    QObject::connect(
        dialog_, &QFileDialog::filterSelected, hide,
        [hide](const QString& filter) {
          hide->setHiding(filter == QLatin1String(kInputFilesFilter));
        });
  }
  if (auto* files = dialog_->findChild<QFileSystemModel*>()) {
    QObject::connect(files, &QFileSystemModel::directoryLoaded, dialog_,
                     [this] { directoryLoaded(); });
  }
  return dialog_;
}

void QtFileDialog::directoryLoaded() {
  // The name set before the folder was read leaves Open greyed until the
  // name is typed again: set once more now that the file is listed.
  if (!fileName_.isEmpty() && dialog_->isVisible()) {
    const QFileInfo file(fileName_);
    if (QDir(dialog_->directory()) == file.absoluteDir()) {
      dialog_->selectFile(file.fileName());
    }
  }
  // Columns as wide as their content: names, sizes and dates whole.
  if (auto* view = dialog_->findChild<QTreeView*>()) {
    for (int column = 0; column < view->header()->count(); ++column) {
      view->resizeColumnToContents(column);
    }
  }
}

void QtFileDialog::fitToScreen() {
  // On a small or high-scale screen the dialog's own size (remembered from
  // its last use, or Qt's default) can be larger than the screen: its name
  // field and buttons would lie off it.
  QScreen* screen = nullptr;
  if (parent_ != nullptr && parent_->window()->windowHandle() != nullptr) {
    screen = parent_->window()->windowHandle()->screen();
  }
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect available = screen->availableGeometry();
  // Room is left for the window manager's frame and title bar.
  const QSize most = available.marginsRemoved(kAssumedFrame).size();
  dialog_->setMinimumSize(
      std::min(dialog_->minimumSizeHint().width(), most.width()),
      std::min(dialog_->minimumSizeHint().height(), most.height()));
  QSize size =
      dialog_->size().isValid() && dialog_->testAttribute(Qt::WA_Resized)
          ? dialog_->size()
          : dialog_->sizeHint();
  size = size.boundedTo(most);
  dialog_->resize(size);
  // Centred on the window, wholly on the screen, frame and all.
  QRect centred(QPoint(), size);
  centred.moveCenter(parent_ != nullptr ? parent_->window()->geometry().center()
                                        : available.center());
  dialog_->setGeometry(placeOnScreen(centred, kAssumedFrame, available));
}

void QtFileDialog::prepareForShowing() {
  QFileDialog* box = dialog();
  const bool open = kind_ == Kind::Open;
  box->selectNameFilter(open ? kInputFilesFilter : kTextFilesFilter);
  if (auto* hide = dynamic_cast<HideReports*>(box->proxyModel())) {
    hide->setHiding(true);
  }
  fitToScreen();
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
