#!/usr/bin/env bash
# Runs the real tavrix-batch on hostile and very large inputs and checks that
# memory stays flat and time linear: a 2 GiB line without a line end (fed
# through a FIFO, so it never touches the disk), a name line of a million
# bytes, a number of a million digits, files of separators only and of NUL
# bytes, a file that ends inside a sample, byte-order marks, mixed CR, LF and
# CR LF, and a valid file of a million samples. For each it checks the exit
# status, the message on standard error and the report, measures the wall
# time and the peak resident memory of the tool, and prints a table.
#
#   scripts/stress.sh [TAVRIX_BATCH]     default build/dev/cli/tavrix-batch
#
# Settings from the environment:
#   TAVRIX_STRESS_RSS_MIB   bound on peak resident memory (default 16)
#   TAVRIX_STRESS_SAMPLES   samples of the largest valid file (default 1000000)
#   TAVRIX_STRESS_LINE_GIB  length of the long line in GiB (default 2)
#   TMPDIR                  where the scratch folder is made (default /tmp);
#                           the largest report needs about 1 GB there
# Slow (a few minutes): run by `make stress`, not by CI.
set -euo pipefail

if [[ ${1:-} == -h || ${1:-} == --help ]]; then
  sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'
  exit 0
fi
cd "$(dirname "$0")/.."
tool=${1:-build/dev/cli/tavrix-batch}
if [[ ! -x $tool ]]; then
  echo "stress.sh: $tool is missing; build it first (make build)" >&2
  exit 1
fi
command -v python3 >/dev/null || { echo "stress.sh: needs python3" >&2; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tavrix-stress-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# The measuring and the generating are done in Python; inputs are written
# in chunks, never held whole. Peak memory is the tool's own VmHWM, read
# from /proc when it stops at its exit under ptrace: GNU time may be
# missing, and the rusage of a child forked from Python also counts the
# Python pages it started with. Where ptrace is not allowed, VmHWM is polled
# every 2 ms instead (a high-water mark only rises, so that misses at most
# what the tool touches in its last 2 ms).
status=0
python3 - "$(realpath "$tool")" "$scratch" <<'PYTHON' || status=$?
import ctypes
import os
import signal
import sys
import threading
import time

tool, scratch = sys.argv[1], sys.argv[2]
RSS_BOUND_MIB = float(os.environ.get("TAVRIX_STRESS_RSS_MIB", "16"))
SAMPLES = int(os.environ.get("TAVRIX_STRESS_SAMPLES", "1000000"))
LINE_BYTES = int(float(os.environ.get("TAVRIX_STRESS_LINE_GIB", "2")) * 2**30)
TIME_LIMIT = 1800  # seconds; a run that takes longer has hung
# A bigger input of the same kind may cost at most this much more per byte.
LINEAR_SLACK = 1.5
MIB = 2**20
CHUNK = 4 * MIB

TITLE = (b"Hornblende-plagioclase temperatures\n"
         b"from the equations in Holland & Blundy 1994\n")
HEADER = b"SiO2 TiO2 Al2O3 Cr2O3 Fe2O3 FeO MnO MgO CaO Na2O K2O\n"
NUMBERS = b"45.0 1.5 9.0 0.0 0.0 14.0 0.3 13.0 11.5 1.5 0.8 0.65"
ED_RI = b"\n   T (ed-ri)"


def repeated(unit, total):
    """Chunks that together are `unit` repeated up to `total` bytes."""
    block = unit * max(1, CHUNK // len(unit))
    left = total
    while left > 0:
        piece = block[:left]
        left -= len(piece)
        yield piece


def samples(count, line_end=b"\n", rotate=False):
    """A valid file of `count` samples; with `rotate`, line ends cycle
    through LF, CR and CR LF."""
    ends = [b"\n", b"\r", b"\r\n"] if rotate else [line_end]
    k = 0

    def end():
        nonlocal k
        k += 1
        return ends[k % len(ends)]

    yield HEADER[:-1] + end()
    batch = []
    for i in range(count):
        # Values vary a little so that not every block is the same.
        batch.append(b"amph %d rim" % i + end())
        batch.append(b"45.%d 1.5 9.0 0.0 0.0 14.0" % (i % 10) + end())
        batch.append(b"0.3 13.0 11.5 1.5 0.8 0.%02d" % (10 + i % 80) + end())
        if len(batch) >= 30000:
            yield b"".join(batch)
            batch = []
    batch.append(b"*" + end())
    yield b"".join(batch)


def parts(*pieces):
    for piece in pieces:
        if isinstance(piece, bytes):
            yield piece
        else:
            yield from piece


def utf16(text):
    return b"\xff\xfe" + text.decode("ascii").encode("utf-16-le")


class Case:
    def __init__(self, name, chunks, status, failing=False, fifo=False,
                 blocks=None, check=None, linear_with=None):
        self.name, self.chunks, self.status = name, chunks, status
        self.failing, self.fifo, self.blocks = failing, fifo, blocks
        self.check, self.linear_with = check, linear_with


def count_in_file(path, needle):
    count, carry = 0, b""
    with open(path, "rb") as f:
        while chunk := f.read(CHUNK):
            data = carry + chunk
            count += data.count(needle)
            carry = data[-(len(needle) - 1):]
    return count


def report_lines(path, first):
    with open(path, "rb") as f:
        return [f.readline() for _ in range(first)]


libc = ctypes.CDLL(None, use_errno=True)
libc.ptrace.argtypes = [ctypes.c_long, ctypes.c_long, ctypes.c_void_p,
                        ctypes.c_void_p]
libc.ptrace.restype = ctypes.c_long
PTRACE_TRACEME, PTRACE_CONT, PTRACE_SETOPTIONS = 0, 7, 0x4200
PTRACE_O_TRACEEXEC, PTRACE_O_TRACEEXIT, PTRACE_O_EXITKILL = 0x10, 0x40, 0x100000
PTRACE_EVENT_EXEC, PTRACE_EVENT_EXIT = 4, 6


def vm_hwm(pid):
    """Peak resident memory of a live process so far, in KiB."""
    with open("/proc/%d/status" % pid, "rb") as f:
        for line in f:
            if line.startswith(b"VmHWM:"):
                return int(line.split()[1])
    return 0


def start(argv, stdin, stdout, traced):
    pid = os.fork()
    if pid == 0:
        try:
            os.dup2(stdin, 0)
            os.dup2(stdout, 1)
            os.dup2(stdout, 2)
            signal.signal(signal.SIGPIPE, signal.SIG_DFL)
            if traced and libc.ptrace(PTRACE_TRACEME, 0, None, None) != 0:
                os._exit(126)
            os.execv(argv[0], argv)
        finally:
            os._exit(127)
    return pid


def wait_traced(pid):
    """Runs a traced child to its end: (wait status, peak KiB)."""
    peak = 0
    first = True
    while True:
        _, status = os.waitpid(pid, 0)
        if not os.WIFSTOPPED(status):
            return status, peak
        sig = os.WSTOPSIG(status)
        event = status >> 16
        if first and sig == signal.SIGTRAP:
            # The stop after the first exec: from here on, report exits and
            # further execs as events rather than signals.
            libc.ptrace(PTRACE_SETOPTIONS, pid, None,
                        PTRACE_O_TRACEEXEC | PTRACE_O_TRACEEXIT |
                        PTRACE_O_EXITKILL)
            first = False
            sig = 0
        elif sig == signal.SIGTRAP and event == PTRACE_EVENT_EXIT:
            # Stopped on its way out, its memory still mapped.
            peak = vm_hwm(pid)
            sig = 0
        elif sig == signal.SIGTRAP and event == PTRACE_EVENT_EXEC:
            sig = 0
        libc.ptrace(PTRACE_CONT, pid, None, sig)


def wait_polled(pid, exe):
    """Waits for an untraced child: (wait status, peak KiB)."""
    stop, peaks = threading.Event(), [0]

    def poll():
        while not stop.is_set():
            try:
                # Before the exec the process is still a copy of this one.
                if os.readlink("/proc/%d/exe" % pid) == exe:
                    peaks[0] = max(peaks[0], vm_hwm(pid))
            except OSError:
                pass  # not started yet, or already ended
            stop.wait(0.002)

    poller = threading.Thread(target=poll)
    poller.start()
    _, status = os.waitpid(pid, 0)
    stop.set()
    poller.join()
    return status, peaks[0]


def ptrace_works():
    with open(os.devnull, "rb") as nothing, open(os.devnull, "wb") as sink:
        pid = start(["/bin/sh", "-c", "exit 0"], nothing.fileno(),
                    sink.fileno(), True)
        status, peak = wait_traced(pid)
    return os.waitstatus_to_exitcode(status) == 0 and peak > 0


TRACED = ptrace_works()


def feed_fifo(path, chunks, done, fed):
    """Writes the chunks into the FIFO once the tool opens it; gives up when
    the tool ends first or stops reading."""
    fd = None
    while fd is None and not done.is_set():
        try:
            fd = os.open(path, os.O_WRONLY | os.O_NONBLOCK)
        except OSError:
            done.wait(0.01)
    if fd is None:
        return
    os.set_blocking(fd, True)
    try:
        with os.fdopen(fd, "wb") as f:
            for chunk in chunks:
                f.write(chunk)
                fed[0] += len(chunk)
    except BrokenPipeError:
        pass


def run(case):
    path = os.path.join(scratch, case.name + ".txt")
    report = os.path.join(scratch, case.name + "_o.txt")
    fed = [0]
    if case.fifo:
        os.mkfifo(path)
    else:
        with open(path, "wb") as f:
            for chunk in case.chunks:
                f.write(chunk)
                fed[0] += len(chunk)
        before = os.stat(path)

    err_path = os.path.join(scratch, case.name + ".err")
    with open(err_path, "wb") as err, open(os.devnull, "rb") as nothing:
        began = time.monotonic()
        # ptrace calls must come from the thread that started the tool, so
        # the FIFO is fed from another one.
        pid = start([tool, path], nothing.fileno(), err.fileno(), TRACED)
        timer = threading.Timer(TIME_LIMIT, os.kill, (pid, signal.SIGKILL))
        timer.start()
        done = threading.Event()
        feeder = None
        if case.fifo:
            feeder = threading.Thread(target=feed_fifo,
                                      args=(path, case.chunks, done, fed))
            feeder.start()
        wait_status, peak_kib = (wait_traced(pid) if TRACED
                                 else wait_polled(pid, tool))
        wall = time.monotonic() - began
        timer.cancel()
        done.set()
        if feeder:
            feeder.join()
    size = fed[0]

    problems = []
    status = os.waitstatus_to_exitcode(wait_status)
    if status != case.status:
        problems.append("exit %d, expected %d" % (status, case.status))
    with open(err_path, "rb") as f:
        message = f.read()
    expected = (b"tavrix-batch: %s: Invalid input.\n" % path.encode()
                if case.failing else b"")
    if message != expected:
        problems.append("message %r, expected %r" % (message[:200], expected))
    peak = peak_kib / 1024
    if peak > RSS_BOUND_MIB:
        problems.append("peak memory %.1f MiB over %g MiB"
                        % (peak, RSS_BOUND_MIB))
    if not case.fifo:
        after = os.stat(path)
        if (after.st_size, after.st_mtime_ns) != (before.st_size,
                                                   before.st_mtime_ns):
            problems.append("the input changed")
    if os.path.exists(report):
        if report_lines(report, 2) != TITLE.splitlines(keepends=True):
            problems.append("report without its two title lines")
        if case.blocks is not None:
            blocks = count_in_file(report, ED_RI)
            if blocks != case.blocks:
                problems.append("%d blocks, expected %d"
                                % (blocks, case.blocks))
        if case.check:
            problem = case.check(report)
            if problem:
                problems.append(problem)
    elif case.status == 0 or case.blocks:
        problems.append("no report")

    for leftover in (path, report, err_path):
        if os.path.lexists(leftover):
            os.unlink(leftover)
    return dict(name=case.name, size=size, status=status, wall=wall,
                peak=peak, problems=problems,
                message="Invalid input." if case.failing else "(none)")


# ---------------------------------------------------------------- checks

def reference_report(chunks):
    """The report of an input that is known to be processed correctly, for
    comparing byte for byte."""
    path = os.path.join(scratch, "reference.txt")
    with open(path, "wb") as f:
        for chunk in chunks:
            f.write(chunk)
    os.spawnv(os.P_WAIT, tool, [tool, path])
    os.unlink(path)
    return os.path.join(scratch, "reference_o.txt")


def same_as(reference):
    def check(report):
        with open(report, "rb") as a, open(reference, "rb") as b:
            while True:
                x, y = a.read(CHUNK), b.read(CHUNK)
                if x != y:
                    return "report differs from the LF-only input's"
                if not x:
                    return None
    return check


def starts_like(reference):
    def check(report):
        with open(report, "rb") as a, open(reference, "rb") as b:
            if a.read() != b.read():
                return "blocks before the failure are not intact"
        return None
    return check


def line_is(number, wanted):
    def check(report):
        line = report_lines(report, number)[-1]
        if line != wanted:
            return "line %d is %r, expected %r" % (number, line[:80], wanted)
        return None
    return check


def line_starts(number, wanted):
    def check(report):
        line = report_lines(report, number)[-1]
        if not line.startswith(wanted):
            return "line %d is %r" % (number, line[:80])
        return None
    return check


def line_length(number, length, prefix):
    def check(report):
        line = report_lines(report, number)[-1].rstrip(b"\n")
        if len(line) != length or not line.startswith(prefix):
            return "line %d is %r... of %d bytes" % (number, line[:40],
                                                     len(line))
        return None
    return check


# ---------------------------------------------------------------- cases

mixed_reference = reference_report(samples(100000))
os.rename(mixed_reference, os.path.join(scratch, "lf-only_o.txt"))
mixed_reference = os.path.join(scratch, "lf-only_o.txt")
three = HEADER + b"".join(b"s%d\n" % i + NUMBERS + b"\n" for i in range(3))
three_reference = reference_report([three + b"*\n"])
os.rename(three_reference, os.path.join(scratch, "three_o.txt"))
three_reference = os.path.join(scratch, "three_o.txt")

small_line = LINE_BYTES // 8


def label(size):
    return ("%gg" % (size / 2**30) if size >= 2**30 else "%dm" % (size // MIB))


long_line = "line-" + label(LINE_BYTES)
short_line = "line-" + label(small_line)
small_valid = "valid-%d" % (SAMPLES // 10)
large_valid = "valid-%d" % SAMPLES
# Report lines of the first sample: 7 its name, 10 "wt %", 13 "x(ab)".
cases = [
    Case(short_line + "-header", repeated(b"x", small_line), 1, failing=True,
         fifo=True, blocks=0),
    Case(long_line + "-header", repeated(b"x", LINE_BYTES), 1, failing=True,
         fifo=True, blocks=0, linear_with=short_line + "-header"),
    Case(long_line + "-name", parts(HEADER, repeated(b"n", LINE_BYTES)), 1,
         failing=True, fifo=True, blocks=0),
    Case(long_line + "-digits", parts(HEADER, b"digits\n",
                                 repeated(b"1", LINE_BYTES)), 1,
         failing=True, fifo=True, blocks=1),
    Case(long_line + "-blanks", repeated(b" ", LINE_BYTES), 1, failing=True,
         fifo=True, blocks=0),
    # The first 70 bytes are kept, then the leading blanks are removed.
    Case("name-1m-bytes", parts(HEADER, b"   ", b"N" * 1000000, b"\n",
                                NUMBERS, b"\n*\n"), 0, blocks=1,
         check=line_is(7, b"N" * 67 + b"\n")),
    Case("xab-1m-digits", parts(HEADER, b"long x(ab)\n", NUMBERS[:-4],
                                b"0." + b"6" * 999998, b"\n*\n"), 0,
         blocks=1, check=line_is(13, b"         x(ab) in plag: 0.67\n")),
    # Numbers are cut after 255 bytes: the twelve numbers of the sample are
    # the first 3060 digits, the rest of the line is skipped, and SiO2 is
    # printed with 255 digits before the point (17 significant); so is
    # every other oxide.
    Case("sio2-1m-digits", parts(HEADER, b"long SiO2\n", b"7" * 1000000,
                                 b"\nnext\n", NUMBERS, b"\n*\n"), 0, blocks=2,
         check=line_length(10, 8 + 11 * 258, b"wt %    " + b"7" * 16)),
    # The first number swallows every separator up to the end and reads as
    # 0; the second finds no byte left.
    Case("control-bytes-256m", repeated(bytes(range(1, 33)), 256 * MIB), 1,
         failing=True, blocks=0),
    Case("blanks-commas-256m", repeated(b" ,, , ", 256 * MIB), 1,
         failing=True, blocks=0),
    Case("nul-256m", repeated(b"\0", 256 * MIB), 1, failing=True, blocks=0),
    Case("nul-in-names-and-numbers",
         [HEADER, b"n\0ul\n", NUMBERS.replace(b" ", b"\0"), b"\n*\n"], 0,
         blocks=1, check=line_is(7, b"n\0ul\n")),
    Case("ends-inside-a-sample",
         [three, b"cut short\n45.0 1.5 9.0 0.0 0.0 14.0\n"], 1,
         failing=True, blocks=3, check=starts_like(three_reference)),
    Case("ends-without-end-marker", [three], 1, failing=True, blocks=3,
         check=starts_like(three_reference)),
    Case("bom-utf8", [b"\xef\xbb\xbf", HEADER, b"bom\n", NUMBERS, b"\n*\n"],
         0, blocks=1, check=line_starts(10, b"wt %      0.00")),
    # Every byte of UTF-16 text is followed by a NUL, which separates
    # numbers: "45.0" reads as four numbers, 4, 5, . and 0. The first sample
    # is read from the digits of the first line of numbers; the end marker
    # line, which begins with a NUL, is none.
    Case("bom-utf16le", [utf16(HEADER + b"bom\n" + NUMBERS + b"\n*\n")], 1,
         failing=True, blocks=1),
    Case("mixed-line-ends-100k", samples(100000, rotate=True), 0,
         blocks=100000, check=same_as(mixed_reference)),
    Case(small_valid, samples(SAMPLES // 10), 0, blocks=SAMPLES // 10),
    Case(large_valid, samples(SAMPLES), 0, blocks=SAMPLES,
         linear_with=small_valid),
]

print("tool %s, peak memory bound %g MiB (%s), scratch %s"
      % (tool, RSS_BOUND_MIB,
         "VmHWM at exit" if TRACED else "VmHWM polled", scratch), flush=True)
results = {}
for case in cases:
    print("  %s ..." % case.name, end="", flush=True)
    result = run(case)
    if case.linear_with:
        small = results[case.linear_with]
        # Per byte, with 20 ms of start-up taken off both.
        big_rate = result["size"] / max(result["wall"] - 0.02, 0.001)
        small_rate = small["size"] / max(small["wall"] - 0.02, 0.001)
        if big_rate * LINEAR_SLACK < small_rate:
            result["problems"].append(
                "not linear: %.0f MB/s against %.0f MB/s on %s"
                % (big_rate / 1e6, small_rate / 1e6, small["name"]))
    results[case.name] = result
    print(" %.1f s" % result["wall"], flush=True)

print()
row = "%-26s %12s %5s  %-15s %8s %8s %9s  %s"
print(row % ("input", "bytes", "exit", "stderr", "wall s", "MB/s",
             "peak MiB", "result"))
failed = False
for r in results.values():
    rate = r["size"] / r["wall"] / 1e6 if r["wall"] > 0 else 0
    verdict = "ok" if not r["problems"] else "FAIL: " + "; ".join(r["problems"])
    failed |= bool(r["problems"])
    print(row % (r["name"], format(r["size"], ","), r["status"], r["message"],
                 "%.2f" % r["wall"], "%.0f" % rate, "%.1f" % r["peak"],
                 verdict))
largest = max(results.values(), key=lambda r: r["size"])
print("\nlargest input: %s, %s bytes, peak resident memory %.1f MiB"
      % (largest["name"], format(largest["size"], ","), largest["peak"]))
sys.exit(1 if failed else 0)
PYTHON
exit $status
