"""Where the tests find tavrix-batch and the test data: set by CTest."""

import csv
import os
import shutil
import subprocess
from pathlib import Path

import pytest

HERE = Path(__file__).resolve().parent
DATA = Path(os.environ.get("TAVRIX_TEST_DATA", HERE.parent / "data"))


@pytest.fixture(scope="session")
def batch():
    program = os.environ.get("TAVRIX_BATCH")
    if not program:
        pytest.skip("TAVRIX_BATCH names no tavrix-batch")
    return program


@pytest.fixture
def copy_input(tmp_path):
    """A test input copied into a folder of its own, so that the reports
    written beside it go there."""
    def copy(name):
        target = tmp_path / Path(name).name
        shutil.copyfile(DATA / name, target)
        return target
    return copy


def run_batch(program, *args, cwd=None):
    return subprocess.run([program, *map(str, args)], capture_output=True,
                          cwd=cwd, text=False)


def read_csv_texts(path):
    with open(path, newline="", encoding="utf-8", errors="surrogateescape") as file:
        rows = list(csv.reader(file))
    return rows[0], rows[1:]


def without_program(stream):
    """The lines tavrix-batch wrote on a stream, without its name."""
    prefix = "tavrix-batch: "
    return [line[len(prefix):] if line.startswith(prefix) else line
            for line in stream.decode("utf-8", "surrogateescape").splitlines()]
