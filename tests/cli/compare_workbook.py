"""Checks a workbook of tavrix-batch against the CSV of the same run.

  compare_workbook.py TABLE.csv BOOK.xlsx [NOTE...]

Every field of the CSV must be the same cell of the workbook's results
sheets (continued sheets repeat the header): an empty field an empty cell,
a number the same number, any other text the same text. libxlsxwriter
writes a number with 16 significant digits, so a number is compared with
the CSV's double as those 16 digits give it back. Each NOTE must be a
note of the Notes sheet. Prints what differs; exit status 1 when anything
does.
"""
import csv
import sys

import openpyxl


def results(book):
    rows = []
    for name in book.sheetnames:
        if name == "Results" or name.startswith("Results "):
            sheet = book[name].iter_rows(values_only=True)
            header = next(sheet)
            if not rows:
                rows.append(header)
            rows.extend(sheet)
    return rows


def same(cell, field):
    if field == "":
        return cell is None
    if isinstance(cell, (int, float)) and not isinstance(cell, bool):
        try:
            return cell == float("%.16G" % float(field))
        except ValueError:
            return False
    return cell == field


def main(table_path, book_path, notes):
    book = openpyxl.load_workbook(book_path, read_only=True)
    with open(table_path, newline="", encoding="utf-8") as table:
        fields = list(csv.reader(table))
    cells = results(book)
    problems = []
    if len(cells) != len(fields):
        problems.append(f"{len(cells)} rows in the workbook, {len(fields)} in the CSV")
    for row, (cell_row, field_row) in enumerate(zip(cells, fields), start=1):
        cell_row = list(cell_row) + [None] * (len(field_row) - len(cell_row))
        if len(cell_row) != len(field_row):
            problems.append(f"row {row}: {len(cell_row)} cells, {len(field_row)} fields")
        for column, (cell, field) in enumerate(zip(cell_row, field_row), start=1):
            if not same(cell, field):
                problems.append(f"row {row}, column {column}: {cell!r} for {field!r}")
    told = {row[3] for row in book["Notes"].iter_rows(min_row=2, values_only=True)}
    for note in notes:
        if note not in told:
            problems.append(f"no note {note!r} among {sorted(map(str, told))}")
    for problem in problems[:20]:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3:]))
