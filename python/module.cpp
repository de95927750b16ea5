// The engine as the Python module tavrix._engine: each call converts its
// input once, runs the engine without Python's lock, and hands back plain
// columns (numpy arrays that own the engine's vectors, lists of texts),
// the notes and, on failure, the command line's message with where it
// went wrong. The package (tavrix/__init__.py) makes frames and warnings
// of them.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/inout_error.h"
#include "python/run_calls.h"

namespace py = pybind11;
using pymodule::TableColumn;

namespace {

// Texts are bytes to the engine, UTF-8 where the input is, any other byte
// kept as Python's surrogate escape: a name comes back as the same bytes
// (text.encode("utf-8", "surrogateescape")).
py::str textOf(const std::string& bytes) {
  PyObject* text = PyUnicode_DecodeUTF8(
      bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "surrogateescape");
  if (text == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(text);
}

std::string bytesOf(const py::handle& value) {
  const py::str text = py::str(value);
  PyObject* encoded =
      PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogateescape");
  if (encoded == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::bytes>(encoded).cast<std::string>();
}

// The frame's columns as the engine reads them: numbers stay where numpy
// keeps them, texts are copied once (names are short).
struct FrameInput {
  std::vector<pymodule::FrameColumn> columns;
  std::vector<py::array_t<double>> arrays;  // keep the numbers alive
};

void convertFrame(const py::list& columns, std::size_t rows,
                  FrameInput& frame) {
  for (const py::handle item : columns) {
    const auto entry = item.cast<py::tuple>();
    pymodule::FrameColumn column;
    column.heading = bytesOf(entry[0]);
    const py::object values = entry[1];
    if (py::isinstance<py::array_t<double>>(values)) {
      auto array = values.cast<py::array_t<double, py::array::c_style>>();
      column.numbers = array.data();
      frame.arrays.push_back(std::move(array));
    } else {
      column.texts.reserve(rows);
      column.present.reserve(rows);
      for (const py::handle value : values.cast<py::sequence>()) {
        const bool missing =
            value.is_none() || (py::isinstance<py::float_>(value) &&
                                std::isnan(value.cast<double>()));
        column.present.push_back(!missing);
        column.texts.push_back(missing ? std::string() : bytesOf(value));
      }
    }
    frame.columns.push_back(std::move(column));
  }
}

pymodule::Input inputOf(const py::object& data, std::size_t rows,
                        FrameInput& frame) {
  pymodule::Input input;
  if (py::isinstance<py::str>(data)) {
    input.path = bytesOf(data);
  } else {
    convertFrame(data.cast<py::list>(), rows, frame);
    input.frame = &frame.columns;
    input.rows = rows;
  }
  return input;
}

// Numbers become an array that owns the vector: no copy.
py::object toPython(TableColumn& column) {
  if (!column.isText) {
    auto* numbers = new std::vector<double>(std::move(column.numbers));
    py::capsule owner(numbers, [](void* pointer) {
      delete static_cast<std::vector<double>*>(pointer);
    });
    return py::array_t<double>(static_cast<py::ssize_t>(numbers->size()),
                               numbers->data(), owner);
  }
  py::list texts(column.texts.size());
  for (std::size_t at = 0; at < column.texts.size(); ++at) {
    texts[at] = column.present[at] ? py::object(textOf(column.texts[at]))
                                   : py::object(py::none());
  }
  std::vector<std::string>().swap(column.texts);
  return texts;
}

py::list columnsToPython(std::vector<TableColumn>& columns) {
  py::list out;
  for (TableColumn& column : columns) {
    out.append(py::make_tuple(textOf(column.name), toPython(column)));
  }
  return out;
}

py::list notesToPython(const std::vector<thermometry::Note>& notes) {
  py::list out;
  for (const thermometry::Note& note : notes) {
    out.append(py::make_tuple(note.line, note.aboutSample, textOf(note.sample),
                              textOf(note.text)));
  }
  return out;
}

// Runs `work` without Python's lock; an unreadable input comes back as the
// package's InputError, options that do not go together as ValueError.
template <typename Work>
auto withoutLock(const std::string& name, Work work) {
  try {
    py::gil_scoped_release release;
    return work();
  } catch (const pymodule::OptionError& error) {
    throw py::value_error(error.message);
  } catch (const thermometry::InOutError& error) {
    const std::string& file = error.file().empty() ? name : error.file();
    std::string message = file + ": " + thermometry::withFullStop(error.what());
    py::dict where;
    where["file"] = textOf(file);
    if (const auto& problem = error.inputProblem()) {
      std::string at = file;
      if (problem->line > 0) at += ":" + std::to_string(problem->line);
      message += "\n" + at + ": " + thermometry::describeInputProblem(*problem);
      where["line"] = problem->line > 0 ? py::object(py::int_(problem->line))
                                        : py::object(py::none());
      where["sample"] = textOf(problem->sample);
      where["column"] = textOf(problem->value);
      where["cell"] = textOf(problem->text);
      where["problem"] = textOf(problem->problem);
      where["cause"] = textOf(problem->cause);
    }
    if (!error.detail().empty()) message += "\n" + file + ": " + error.detail();
    const py::object type = py::module_::import("tavrix").attr("InputError");
    const py::object raised = type(textOf(message), **where);
    PyErr_SetObject(type.ptr(), raised.ptr());
    throw py::error_already_set();
  }
}

pymodule::CallOptions optionsOf(const py::dict& given) {
  pymodule::CallOptions options;
  options.pressures = given["pressures"].cast<std::vector<double>>();
  options.barometers = given["barometers"].cast<std::vector<std::string>>();
  options.solvePressureTemperature = given["solve_pt"].cast<bool>();
  options.draws = given["mc"].cast<std::uint32_t>();
  if (!given["sigma"].is_none()) {
    options.sigma = given["sigma"].cast<std::string>();
  }
  if (!given["seed"].is_none()) {
    options.seed = given["seed"].cast<std::uint64_t>();
  }
  options.calibrationErrors = given["calibration_errors"].cast<bool>();
  if (!given["plag"].is_none()) {
    options.plagioclaseFile = given["plag"].cast<std::string>();
  }
  if (!given["pair_by"].is_none()) {
    options.pairColumn = given["pair_by"].cast<std::string>();
  }
  options.allPairs = given["all_pairs"].cast<bool>();
  return options;
}

}  // namespace

PYBIND11_MODULE(_engine, module) {
  module.doc() = "The Tavrix engine; use the package tavrix.";

  module.def("calculate", [](const py::object& data, std::size_t rows,
                             const py::str& nameText, const py::dict& given) {
    const std::string name = bytesOf(nameText);
    FrameInput frame;
    const pymodule::Input input = inputOf(data, rows, frame);
    const pymodule::CallOptions options = optionsOf(given);
    pymodule::TableOutcome outcome = withoutLock(
        name, [&] { return pymodule::calculateTable(input, options); });
    return py::make_tuple(columnsToPython(outcome.columns),
                          notesToPython(outcome.notes));
  });

  module.def("report", [](const py::object& data, std::size_t rows,
                          const py::str& nameText) {
    const std::string name = bytesOf(nameText);
    FrameInput frame;
    const pymodule::Input input = inputOf(data, rows, frame);
    pymodule::ReportOutcome outcome =
        withoutLock(name, [&] { return pymodule::reportText(input); });
    return py::make_tuple(py::bytes(outcome.text),
                          notesToPython(outcome.notes));
  });

  module.def("read", [](const py::object& data, std::size_t rows,
                        const py::str& nameText, const py::dict& given) {
    const std::string name = bytesOf(nameText);
    FrameInput frame;
    const pymodule::Input input = inputOf(data, rows, frame);
    const pymodule::CallOptions options = optionsOf(given);
    pymodule::ReadOutcome outcome = withoutLock(
        name, [&] { return pymodule::readAnalyses(input, options); });
    py::list uses;
    for (const thermometry::ColumnUse& use : outcome.columnUses) {
      uses.append(py::make_tuple(textOf(use.heading), textOf(use.use)));
    }
    return py::make_tuple(columnsToPython(outcome.columns), uses,
                          notesToPython(outcome.notes));
  });
}
