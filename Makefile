# Two commands on a fresh Debian 12 machine:
#   make run    build and start Tavrix
#   make test   build and pass every test
#   make python build the Python module and make `import tavrix` work
#               for this user's python3
# Each installs the Debian packages it needs first.

PRESET ?= dev
BUILD_DIR := build/$(PRESET)
FUZZ_SECONDS ?= 60

.PHONY: all deps build run test test-dev test-asan test-tsan test-fuzz bench \
        bench-compare bench-window \
        screenshot \
        fuzz stress clean python

all: build

deps:
	@scripts/install-deps.sh build gui python

build: deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET)

# The whole suite on the normal build, again under AddressSanitizer and
# UndefinedBehaviorSanitizer, the runs that use threads under
# ThreadSanitizer, then a short run of every fuzz target.
test: test-dev test-asan test-tsan test-fuzz

test-dev: build
	@ctest --preset $(PRESET)

test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan
	@ctest --preset asan

test-tsan: deps
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan
	@ctest --preset tsan

test-fuzz:
	@scripts/fuzz.sh --ci

# A .pth file in the user's site folder points at the module in the build
# tree: nothing of the system's Python is touched, and a rebuild is seen at
# once. `rm "$$(python3 -m site --user-site)/tavrix.pth"` undoes it.
python: build
	@scripts/install-python-module.sh $(BUILD_DIR)

run: build
	@scripts/run.sh $(BUILD_DIR)

screenshot: build
	@scripts/screenshot.sh $(BUILD_DIR)

# The benchmark programs are not part of the default build.
BENCH_TOOLS := generate_samples bench_batch bench_monte_carlo

bench: build
	@cmake --build --preset $(PRESET) --target $(BENCH_TOOLS)
	@scripts/bench.sh $(BUILD_DIR)

# The same reports and tables as a reference build (REFERENCE=commit or
# program, default main) on 100,000 synthetic samples.
REFERENCE ?= main
bench-compare: build
	@cmake --build --preset $(PRESET) --target generate_samples
	@scripts/compare_outputs.sh $(BUILD_DIR) $(REFERENCE)

# Time the window showing reports of 1,000 to 1,000,000 samples.
bench-window: build
	@cmake --build --preset $(PRESET) --target window_bench shell_timing
	@scripts/bench-window.sh $(BUILD_DIR)

fuzz:
	@scripts/fuzz.sh $(FUZZ_SECONDS)

stress: build
	@scripts/stress.sh $(BUILD_DIR)/cli/tavrix-batch

clean:
	rm -rf build
