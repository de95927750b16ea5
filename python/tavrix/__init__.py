"""Hornblende-plagioclase thermometry and barometry in Python.

The same engine, readers and table code as tavrix-batch: ``calculate``
gives the rows of ``--csv``, ``report`` the text report, ``read`` the
analyses as read and the column map of ``--check``.
"""

import os
import warnings

import numpy as np
import pandas as pd

from . import _engine

__all__ = ["calculate", "report", "read", "InputNote", "InputError"]


class InputNote(UserWarning):
    """Something the input said that a result rests on (a heading that
    matches no oxide, an X(ab) that looks like a percentage)."""


class InputError(ValueError):
    """An input that cannot be read. The message is the command line's;
    the attributes say where: file, line (or spreadsheet row), row (the
    frame's index label, for a frame), sample, column, cell."""

    def __init__(self, message, file=None, line=None, sample=None,
                 column=None, cell=None, problem=None, cause=None, **_):
        super().__init__(message)
        self.file = file
        self.line = line
        self.row = None
        self.sample = sample or None
        self.column = column or None
        self.cell = cell
        self.problem = problem or None
        self.cause = cause or None


_FRAME_NAME = "<DataFrame>"


def _input(data):
    """The engine's view of `data`: a path, or the frame's columns as
    numbers (float64, NaN for empty) or texts."""
    if isinstance(data, (str, os.PathLike)):
        path = os.fspath(data)
        return path, 0, path
    if not isinstance(data, pd.DataFrame):
        raise TypeError("data: give a path or a pandas DataFrame")
    columns = []
    for heading, series in data.items():
        if pd.api.types.is_numeric_dtype(series.dtype) and \
                not pd.api.types.is_bool_dtype(series.dtype):
            values = np.ascontiguousarray(
                series.to_numpy(dtype=np.float64, na_value=np.nan))
        else:
            values = series.to_numpy(dtype=object)
        columns.append((str(heading), values))
    return columns, len(data), _FRAME_NAME


def _warn(name, notes):
    for line, about_sample, sample, text in notes:
        where = f"{name}:{line}" if about_sample and line > 0 else name
        if about_sample:
            message = f"{where}: note: sample '{sample}': {text}"
        else:
            message = f"{where}: note: {text}"
        warnings.warn(InputNote(message), stacklevel=3)


def _frame(columns):
    frame = pd.DataFrame(dict(columns))
    frame.columns = [name for name, _ in columns]
    return frame


def _run(call, data, *args):
    engine_input, rows, name = _input(data)
    try:
        return name, call(engine_input, rows, name, *args)
    except InputError as error:
        # The frame's own row: its line in the CSV bytes the reader was
        # given, less the heading line.
        if name == _FRAME_NAME and error.line:
            position = error.line - 2
            if 0 <= position < len(data):
                error.row = data.index[position]
        raise


def _options(pressures=(), barometers=(), solve_pt=False, mc=0, sigma=None,
             seed=None, calibration_errors=False, plag=None, pair_by=None,
             all_pairs=False):
    if isinstance(barometers, str):
        barometers = barometers.split(",")
    if isinstance(pressures, (int, float)):
        pressures = [pressures]
    return {
        "pressures": [float(p) for p in pressures],
        "barometers": [str(b) for b in barometers],
        "solve_pt": bool(solve_pt), "mc": int(mc),
        "sigma": sigma, "seed": seed,
        "calibration_errors": bool(calibration_errors),
        "plag": None if plag is None else os.fspath(plag),
        "pair_by": pair_by, "all_pairs": bool(all_pairs),
    }


def calculate(data, *, pressures=(), barometers=(), solve_pt=False, mc=0,
              sigma=None, seed=1994, calibration_errors=False, plag=None,
              pair_by=None, all_pairs=False):
    """The results table of `data` (a path, or a DataFrame with the
    headings a table may have) as a DataFrame: the columns of
    ``tavrix-batch --csv`` with the same options, one row per analysis
    (per pair), every number the double the CSV's text reads back to."""
    options = _options(pressures, barometers, solve_pt, mc, sigma,
                       None if seed == 1994 and not mc else seed,
                       calibration_errors, plag, pair_by, all_pairs)
    name, (columns, notes) = _run(_engine.calculate, data, options)
    _warn(name, notes)
    return _frame(columns)


def report(data):
    """The text report of `data`, the bytes tavrix-batch writes, as text:
    UTF-8 decoded, any other byte kept as a surrogate escape, so that
    ``text.encode("utf-8", "surrogateescape")`` gives the file's bytes."""
    name, (text, notes) = _run(_engine.report, data)
    _warn(name, notes)
    return text.decode("utf-8", "surrogateescape")


def read(data, *, plag=None, pair_by=None, all_pairs=False):
    """The analyses as read (name, oxides, plagioclase and its source, the
    row's pressure, the line) and the column map that --check prints, as
    (analyses DataFrame, column map DataFrame of heading and use)."""
    options = _options(plag=plag, pair_by=pair_by, all_pairs=all_pairs)
    name, (columns, uses, notes) = _run(_engine.read, data, options)
    _warn(name, notes)
    column_map = pd.DataFrame(uses, columns=["heading", "use"])
    return _frame(columns), column_map
