"""Notes are warnings of tavrix.InputNote; an unreadable input raises
tavrix.InputError, a ValueError, with the command line's message and where
it went wrong."""

import warnings

import pandas as pd
import pytest

import tavrix
from conftest import DATA, run_batch, without_program


@pytest.mark.parametrize("name", ["mistakes/xab-percent.txt",
                                  "mistakes/suffix-amp.txt",
                                  "mistakes/total-column.txt"])
def test_notes_are_warnings_worded_as_the_command_lines(batch, copy_input,
                                                         name):
    source = copy_input(name)
    told = without_program(run_batch(batch, "--check", source).stderr)
    assert told, "the fixture must give a note"
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        tavrix.calculate(source)
    assert all(w.category is tavrix.InputNote for w in caught)
    assert [str(w.message) for w in caught] == told


def test_notes_can_be_filtered_the_usual_way():
    with warnings.catch_warnings():
        warnings.simplefilter("error", tavrix.InputNote)
        with pytest.raises(tavrix.InputNote):
            tavrix.calculate(DATA / "mistakes/xab-percent.txt")


def test_an_unreadable_file_raises_the_command_lines_message(batch,
                                                             copy_input):
    source = copy_input("invalid-fourth-sample.txt")
    failed = run_batch(batch, "-q", "--check", source)
    assert failed.returncode == 1
    with pytest.raises(tavrix.InputError) as raised:
        tavrix.calculate(source)
    error = raised.value
    assert isinstance(error, ValueError)
    assert str(error).splitlines() == without_program(failed.stderr)
    assert (error.file, error.line, error.cell) == (str(source), 9, "14,0")
    assert error.sample == "four has a decimal comma"
    assert error.column == "FeO"


def test_a_missing_file_is_an_input_error_naming_it():
    with pytest.raises(tavrix.InputError) as raised:
        tavrix.report(DATA / "no-such-file.txt")
    assert raised.value.file.endswith("no-such-file.txt")


def test_a_bad_cell_of_a_frame_names_its_row_label():
    frame = pd.read_csv(DATA / "tables/catalina-as-table.csv")
    frame.index = [f"r{i}" for i in range(len(frame))]
    frame["K2O"] = frame["K2O"].astype(object)
    frame.loc["r2", "K2O"] = "0,46"
    with pytest.raises(tavrix.InputError) as raised:
        tavrix.calculate(frame)
    error = raised.value
    assert (error.row, error.column, error.cell) == ("r2", "K2O", "0,46")
    assert error.sample == frame.loc["r2", "Sample"]
