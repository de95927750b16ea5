"""calculate() gives the rows of --csv: the same columns, and every number
the very double the CSV's text reads back to."""

import math
import struct

import pandas as pd
import pytest

import tavrix
from conftest import DATA, read_csv_texts, run_batch

# (input, keyword arguments, the same options for tavrix-batch)
CASES = [
    ("catalina.txt", {}, []),
    ("catalina.txt", {"pressures": [2, 3.5, 5]}, ["--pressure", "2,3.5,5"]),
    ("catalina.txt", {"solve_pt": True, "barometers": ["S92", "AS95"]},
     ["--solve-pt", "--barometer", "S92,AS95"]),
    ("catalina.txt",
     {"solve_pt": True, "mc": 40, "seed": 7, "sigma": "SiO2=2%,Xab=0.02",
      "calibration_errors": True},
     ["--solve-pt", "--mc", "40", "--seed", "7", "--sigma", "SiO2=2%,Xab=0.02",
      "--calibration-errors"]),
    ("edge-cases.txt", {"pressures": [1]}, ["--pressure", "1"]),
    ("tables/thermobar-amp-plag.csv", {}, []),
    ("tables/probe-export.csv", {}, []),
    ("tables/probe-workbook.xlsx", {}, []),
]


def bits(value):
    return struct.pack("<d", value)


def assert_frame_is_csv(frame, csv_path):
    header, rows = read_csv_texts(csv_path)
    assert list(frame.columns) == header
    assert len(frame) == len(rows)
    for column_index, name in enumerate(header):
        column = frame[name]
        for row, texts in enumerate(rows):
            text, value = texts[column_index], column.iat[row]
            if isinstance(value, float):
                if text == "":
                    assert math.isnan(value), (name, row)
                else:
                    assert bits(value) == bits(float(text)), (name, row, text)
            else:
                assert (value if value is not None else "") == text, (name, row)


@pytest.mark.parametrize("name,options,arguments", CASES)
def test_a_file_gives_the_csv_to_the_bit(batch, copy_input, tmp_path, name,
                                         options, arguments):
    source = copy_input(name)
    table = tmp_path / "table.csv"
    finished = run_batch(batch, "-q", "--csv", table, *arguments, source)
    assert finished.returncode == 0, finished.stderr
    assert_frame_is_csv(tavrix.calculate(source, **options), table)


def test_a_thermobar_frame_gives_the_csv_of_its_file(batch, copy_input,
                                                     tmp_path):
    source = copy_input("tables/thermobar-amp-plag.csv")
    table = tmp_path / "table.csv"
    assert run_batch(batch, "-q", "--solve-pt", "--csv", table,
                     source).returncode == 0
    # round_trip: the frame holds the doubles the file's texts are.
    frame = pd.read_csv(source, float_precision="round_trip")
    assert_frame_is_csv(tavrix.calculate(frame, solve_pt=True), table)


def test_a_frame_of_other_index_and_integer_columns_reads_the_same(
        batch, copy_input, tmp_path):
    source = copy_input("tables/catalina-as-table.csv")
    table = tmp_path / "table.csv"
    assert run_batch(batch, "-q", "--csv", table, source).returncode == 0
    frame = pd.read_csv(source, float_precision="round_trip")
    frame.index = frame.index * 10 + 3
    frame["Cr2O3"] = frame["Cr2O3"].astype("int64")
    assert_frame_is_csv(tavrix.calculate(frame), table)


@pytest.mark.parametrize("options", [
    {"barometers": ["S92"]},            # a choice with nothing to solve
    {"seed": 3},                        # draws' options without draws
    {"solve_pt": True, "barometers": ["XX"]},
    {"pressures": [-1]},
    {"all_pairs": True},                # pairing without a plagioclase table
])
def test_options_that_do_not_go_together_are_refused(options):
    with pytest.raises(ValueError):
        tavrix.calculate(DATA / "catalina.txt", **options)


def test_names_with_commas_quotes_and_other_bytes_come_back_as_given():
    frame = pd.read_csv(DATA / "tables/catalina-as-table.csv",
                        float_precision="round_trip").head(4)
    # A comma and quotes are quoted in the CSV both ways; byte 0xFC
    # (Latin-1 u-umlaut) is no UTF-8 and travels as a surrogate escape.
    names = ['rim, "dark"', 'say "hi"', "M\udcfcller 1", "plain"]
    frame["Sample"] = names
    assert list(tavrix.calculate(frame)["sample"]) == names
    assert list(tavrix.read(frame)[0]["sample"]) == names
