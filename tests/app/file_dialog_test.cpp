// The real file dialogs: their settings, and which folder and file they
// open at from one use to the next.
#include "app/file_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <string>

#include "app/window_placement.h"
#include "tests/app/shell_test_support.h"

namespace tavrix::testing {
namespace {

struct DialogSettingsCase {
  QtFileDialog::Kind kind;
  const char* title;
  QFileDialog::AcceptMode acceptMode;
  QFileDialog::FileMode fileMode;
  QStringList nameFilters;
};

TEST(RealFileDialog, IsSetUpAsTheCommandsNeed) {
  const DialogSettingsCase cases[] = {
      {QtFileDialog::Kind::Open,
       "Open existing file",
       QFileDialog::AcceptOpen,
       QFileDialog::ExistingFile,
       {"Input Files (*.txt *.csv *.tsv *.xlsx)", "Text Files (*.txt)",
        "Spreadsheets (*.csv *.tsv *.xlsx)", "All Files (*.*)"}},
      {QtFileDialog::Kind::Save,
       "Save file as",
       QFileDialog::AcceptSave,
       QFileDialog::AnyFile,
       {"Text Files (*.txt)", "All Files (*.*)"}},
  };
  for (const DialogSettingsCase& c : cases) {
    SCOPED_TRACE(c.title);
    QWidget parent;
    QtFileDialog wrapper(c.kind, &parent);
    QFileDialog* dialog = wrapper.dialog();
    EXPECT_EQ(dialog, wrapper.dialog()) << "one dialog for the whole life";
    EXPECT_EQ(dialog->parentWidget(), &parent);
    EXPECT_EQ(dialog->windowTitle(), c.title);
    EXPECT_EQ(dialog->acceptMode(), c.acceptMode);
    EXPECT_EQ(dialog->fileMode(), c.fileMode);
    EXPECT_EQ(dialog->viewMode(), QFileDialog::Detail);
    EXPECT_EQ(dialog->nameFilters(), c.nameFilters);
    EXPECT_TRUE(dialog->testOption(QFileDialog::HideNameFilterDetails));
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    // Qt asks before replacing a file unless told not to.
    EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(dialog->defaultSuffix(), "");
    EXPECT_TRUE(dialog->isSizeGripEnabled());
  }
}

// What the dialog looked like when it came up.
struct Opening {
  QString folder;
  QStringList selected;
  QString filter;
};

// Shows the dialog; once up, records it and then chooses `choice`, or
// cancels when `choice` is empty.
bool showAndAnswer(QtFileDialog& wrapper, Opening& seen, const QString& choice,
                   const QString& switchFilterTo = {}) {
  whenModalShows([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) {
      ADD_FAILURE() << "the modal window is no file dialog";
      modal->close();
      return;
    }
    seen = {QDir(dialog->directory()).absolutePath(), dialog->selectedFiles(),
            dialog->selectedNameFilter()};
    if (!switchFilterTo.isEmpty()) dialog->selectNameFilter(switchFilterTo);
    if (choice.isEmpty()) {
      dialog->reject();
    } else {
      dialog->selectFile(choice);
      // As the dialog's own Open/Save button does; accept() is protected.
      QMetaObject::invokeMethod(dialog, "accept");
    }
  });
  return wrapper.execute();
}

TEST(RealFileDialog, OpensInTheStartingFolderThenAtTheLastFile) {
  Harness h;
  h.write("start/first.txt", "1");
  h.write("other/second.txt", "2");
  QtFileDialog wrapper(QtFileDialog::Kind::Open, nullptr);
  Opening seen;

  wrapper.setInitialDir(h.qpath("start"));
  EXPECT_TRUE(showAndAnswer(wrapper, seen, h.qpath("start/first.txt"),
                            "All Files (*.*)"));
  EXPECT_EQ(seen.folder, h.qpath("start"));
  // The entry as the user reads it, without its pattern.
  EXPECT_EQ(seen.filter, "Input Files");
  EXPECT_EQ(wrapper.fileName(), h.qpath("start/first.txt"));

  // A starting folder elsewhere does not win over the file chosen last,
  // and the inputs' filter is selected again.
  wrapper.setInitialDir(h.qpath("other"));
  EXPECT_FALSE(showAndAnswer(wrapper, seen, {}));
  EXPECT_EQ(seen.folder, h.qpath("start"));
  EXPECT_EQ(seen.selected, QStringList{h.qpath("start/first.txt")});
  EXPECT_EQ(seen.filter, "Input Files");
  EXPECT_EQ(wrapper.fileName(), h.qpath("start/first.txt"))
      << "cancelling keeps the last name";

  // A name given by the program moves the dialog to that file.
  wrapper.setFileName(h.qpath("other/second.txt"));
  EXPECT_TRUE(showAndAnswer(wrapper, seen, h.qpath("other/second.txt")));
  EXPECT_EQ(seen.folder, h.qpath("other"));
  EXPECT_EQ(seen.selected, QStringList{h.qpath("other/second.txt")});
}

TEST(RealFileDialog, SaveDialogTakesANewNameAsTyped) {
  Harness h;
  QDir().mkpath(h.qpath("out"));
  QtFileDialog wrapper(QtFileDialog::Kind::Save, nullptr);
  Opening seen;
  wrapper.setFileName(h.qpath("out/report_o.txt"));
  EXPECT_TRUE(showAndAnswer(wrapper, seen, h.qpath("out/copy")));
  EXPECT_EQ(seen.folder, h.qpath("out"));
  EXPECT_EQ(wrapper.fileName(), h.qpath("out/copy")) << "no suffix added";
}

// A path typed into the dialog brings up the file name's completion list, a
// window of its own. When Enter in the field accepts the dialog while the
// list is up, the list must go with the dialog, not stay over the report
// until the next click.
TEST(RealFileDialog, CompletionListGoesWithTheDialog) {
  Harness h;
  h.write("amph/run1.txt", "1");
  h.write("amph/run2.txt", "2");
  QtFileDialog wrapper(QtFileDialog::Kind::Open, nullptr);
  wrapper.setInitialDir(h.qpath("amph"));
  QPointer<QWidget> list;
  whenModalShows([&](QWidget* modal) {
    auto* name = modal->findChild<QLineEdit*>("fileNameEdit");
    if (name == nullptr || name->completer() == nullptr) {
      ADD_FAILURE() << "no file name field with completion";
      modal->close();
      return;
    }
    // The folder is listed in the background; completion offers only what
    // is listed when a key is typed.
    auto* files = modal->findChild<QFileSystemModel*>();
    const QString folder = h.qpath("amph");
    if (files == nullptr ||
        !QTest::qWaitFor(
            [&] { return files->rowCount(files->index(folder)) == 2; },
            10000)) {
      ADD_FAILURE() << "the folder was not listed";
      modal->close();
      return;
    }
    name->setFocus();
    // The dialog opens in the folder: the name alone is typed.
    QTest::keyClicks(name, "run");
    list = name->completer()->popup();
    if (!QTest::qWaitFor([&] { return list->isVisible(); }, 10000)) {
      ADD_FAILURE() << "no completion list came up";
      modal->close();
      return;
    }
    QTest::keyClicks(name, "1.txt");
    ASSERT_TRUE(list->isVisible());
    // What Enter in the field does (QFileDialog connects returnPressed to
    // accept); sent as a key, the list's own handling of Enter depends on
    // which window the platform hands the key to.
    emit name->returnPressed();
    // Never wait for ever on a dialog that stayed.
    QTimer::singleShot(10000, modal, [modal] {
      ADD_FAILURE() << "the dialog did not close";
      modal->close();
    });
  });
  EXPECT_TRUE(wrapper.execute());
  EXPECT_EQ(wrapper.fileName(), h.qpath("amph/run1.txt"));
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(list->isVisible());
  QApplication::processEvents();
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// The names the dialog lists in its folder, sorted.
QStringList listedNames(QFileDialog* dialog) {
  QStringList names;
  auto* view = dialog->findChild<QTreeView*>();
  if (view == nullptr) return names;
  QAbstractItemModel* model = view->model();
  const QModelIndex folder = view->rootIndex();
  for (int row = 0; row < model->rowCount(folder); ++row) {
    names.append(model->index(row, 0, folder).data().toString());
  }
  names.sort();
  return names;
}

TEST(RealFileDialog,
     OpenComesUpWithEveryInputKindReportsLeftOutAndOpenEnabled) {
  Harness h;
  for (const char* name : {"run1.txt", "run1_o.txt", "table.csv", "table.tsv",
                           "book.xlsx", "notes.md"}) {
    h.write(std::string("in/") + name, "x");
  }
  QWidget parent;
  QtFileDialog wrapper(QtFileDialog::Kind::Open, &parent);
  // One confirmed use first, as after a Run.
  Opening seen;
  ASSERT_TRUE(showAndAnswer(wrapper, seen, h.qpath("in/run1.txt")));
  QStringList inputs, texts;
  bool openEnabled = false;
  whenModalShows([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    QPushButton* open =
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
    // Pre-filled with the last file: Open can be clicked, not only Enter.
    openEnabled = QTest::qWaitFor([open] { return open->isEnabled(); }, 5000);
    (void)QTest::qWaitFor([&] { return listedNames(dialog).size() >= 4; },
                          5000);
    inputs = listedNames(dialog);
    dialog->selectNameFilter(kTextFilesFilter);
    emit dialog->filterSelected(kTextFilesFilter);
    (void)QTest::qWaitFor([&] { return listedNames(dialog).size() == 2; },
                          5000);
    texts = listedNames(dialog);
    dialog->reject();
  });
  EXPECT_FALSE(wrapper.execute());
  EXPECT_TRUE(openEnabled);
  EXPECT_EQ(inputs,
            (QStringList{"book.xlsx", "run1.txt", "table.csv", "table.tsv"}));
  EXPECT_EQ(texts, (QStringList{"run1.txt", "run1_o.txt"}))
      << "the designed text filter still lists the reports";
}

TEST(FileDialogFitsThisScreen, NameFieldAndButtonsOnTheScreen) {
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  for (QtFileDialog::Kind kind :
       {QtFileDialog::Kind::Open, QtFileDialog::Kind::Save}) {
    QWidget parent;
    parent.show();
    QtFileDialog wrapper(kind, &parent);
    QRect dialogPlace, buttonsPlace, fieldPlace;
    whenModalShows([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      dialogPlace = dialog->geometry();
      const auto* buttons = dialog->findChild<QDialogButtonBox*>();
      buttonsPlace = QRect(buttons->mapToGlobal(QPoint()), buttons->size());
      const auto* field = dialog->findChild<QLineEdit*>("fileNameEdit");
      fieldPlace = QRect(field->mapToGlobal(QPoint()), field->size());
      dialog->reject();
    });
    EXPECT_FALSE(wrapper.execute());
    EXPECT_TRUE(available.contains(dialogPlace.marginsAdded(kAssumedFrame)))
        << dialogPlace.width() << "x" << dialogPlace.height() << " on "
        << available.width() << "x" << available.height();
    EXPECT_TRUE(available.contains(buttonsPlace));
    EXPECT_TRUE(available.contains(fieldPlace));
  }
}

TEST(FileDialogFits, OnSmallAndHighScaleScreens) {
  for (const char* screen : {"1280x720@1", "1280x720@2", "1366x768@1.25"}) {
    SCOPED_TRACE(screen);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QT_QPA_PLATFORM");
    environment.insert("TAVRIX_TEST_SCREEN", screen);
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=FileDialogFitsThisScreen.*"});
    ASSERT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAll().toStdString();
  }
}

}  // namespace
}  // namespace tavrix::testing
