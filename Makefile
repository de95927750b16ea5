# Two commands on a fresh Debian 12 machine:
#   make run    build and start Tavrix
#   make test   build and pass every test
# Each installs the Debian packages it needs first.

PRESET ?= dev
BUILD_DIR := build/$(PRESET)

.PHONY: all deps build run test bench screenshot clean

all: build

deps:
	@scripts/install-deps.sh build gui

build: deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET)

test: build
	@ctest --preset $(PRESET)

run: build
	@scripts/run.sh $(BUILD_DIR)

screenshot: build
	@scripts/screenshot.sh $(BUILD_DIR)

bench: build
	@scripts/bench.sh $(BUILD_DIR)

clean:
	rm -rf build
