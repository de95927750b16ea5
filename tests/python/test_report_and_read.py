"""report() is the file tavrix-batch writes; read() is what it reads, with
the column map of --check."""

import pytest

import tavrix
from conftest import run_batch

REPORTED = ["catalina.txt", "edge-cases.txt", "worked-example.txt",
            "tables/thermobar-amp-plag.csv", "tables/probe-workbook.xlsx"]


@pytest.mark.parametrize("name", REPORTED)
def test_the_report_is_the_command_lines_file_byte_for_byte(batch, copy_input,
                                                             name):
    source = copy_input(name)
    assert run_batch(batch, "-q", source).returncode == 0
    # The one file the run wrote beside its input.
    [report_file] = source.parent.glob("*_o.txt")
    written = report_file.read_bytes()
    report_file.unlink()
    assert tavrix.report(source).encode("utf-8", "surrogateescape") == written


@pytest.mark.parametrize("name", ["tables/thermobar-amp-plag.csv",
                                  "tables/probe-export.csv", "catalina.txt"])
def test_the_column_map_is_what_check_prints(batch, copy_input, name):
    source = copy_input(name)
    checked = run_batch(batch, "--check", "-q", source)
    assert checked.returncode == 0
    printed = checked.stdout.decode("utf-8", "surrogateescape").splitlines()[1:]
    analyses, column_map = tavrix.read(source)
    assert len(column_map) == len(printed)
    for line, (heading, use) in zip(printed, column_map.itertuples(index=False)):
        assert line.endswith(f"-> {use}") and f"'{heading}'" in line
    assert len(analyses) > 0


def test_read_gives_the_plagioclase_the_table_computes_with(batch, copy_input,
                                                             tmp_path):
    source = copy_input("tables/thermobar-amp-plag.csv")
    table = tmp_path / "table.csv"
    assert run_batch(batch, "-q", "--csv", table, source).returncode == 0
    analyses, _ = tavrix.read(source)
    results = tavrix.calculate(source)
    assert list(analyses["sample"]) == list(results["sample"])
    assert list(analyses["Xan"]) == list(results["Xan"])
    assert set(analyses["plagioclase_source"]) == {"oxides"}
