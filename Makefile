# A thin front over CMake. `make run` and `make test` are all a new machine needs.
JOBS    ?= $(shell nproc)
BUILD   := build
# Warnings are errors in CI (CI=true there).
WERROR  := $(if $(filter true 1,$(CI)),ON,OFF)
CONFIG  := -DRUBLEMER_WERROR=$(WERROR)
CTEST   := ctest --output-on-failure -j$(JOBS)
# CMake's own makes print no "Entering directory" lines.
MAKEFLAGS += --no-print-directory

.PHONY: all deps build configure run install uninstall deb test-package test test-normal \
        test-sanitize test-fuzz test-arm64 test-conversion-arm64 bench fuzz-long clean

all: build

deps:
	@tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CONFIG) >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

# Builds the program alone (not the tests) and starts it.
run: configure
	@cmake --build $(BUILD) -j$(JOBS) --target rublemer
	@tools/run.sh $(BUILD)/rublemer

# Installs the program, stripped, with its menu entry, catalogue data, icons
# and manual pages (PREFIX=/usr/local for everyone); `make uninstall` removes
# what it put there, the folders it made included.
PREFIX ?= $(HOME)/.local
install: configure
	@cmake --build $(BUILD) -j$(JOBS) --target rublemer
	@tools/install.sh $(BUILD) $(PREFIX)

uninstall:
	@tools/uninstall.sh $(BUILD)

# The Debian package: build/deb/rublemer_<version>_<arch>.deb; ARCH=arm64
# cross-builds it for arm64 (tools/install-deps.sh arm64 installs what that needs).
ARCH ?=
deb: deps
	@$(if $(ARCH),tools/install-deps.sh $(ARCH))
	@tools/build-deb.sh $(BUILD)/deb $(JOBS) $(ARCH)

# The package built with `make deb` in a fresh Debian 12 root from a clone of
# this repository, installed with apt into another fresh root and tested
# there as installed (needs root and the network; several minutes).
test-package:
	@tools/install-deps.sh fresh-root
	@tests/package/fresh_root_test.sh $(BUILD)/fresh-root $(JOBS)

# Every test twice: the normal build, then AddressSanitizer + UndefinedBehaviorSanitizer;
# then the fuzz targets for a bounded number of runs; then the conversion with
# its software extended type, cross-built for arm64 and run under qemu-aarch64.
test: deps
	@$(MAKE) --no-print-directory test-normal test-sanitize test-fuzz test-conversion-arm64

test-normal:
	@cmake -S . -B $(BUILD) $(CONFIG) >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)
	@$(CTEST) --test-dir $(BUILD)

test-sanitize:
	@cmake -S . -B $(BUILD)/sanitize $(CONFIG) -DRUBLEMER_SANITIZE=ON >/dev/null
	@cmake --build $(BUILD)/sanitize -j$(JOBS)
	@$(CTEST) --test-dir $(BUILD)/sanitize

test-fuzz:
	@cmake -S . -B $(BUILD)/fuzz $(CONFIG) -DRUBLEMER_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build $(BUILD)/fuzz -j$(JOBS)
	@$(CTEST) --test-dir $(BUILD)/fuzz

# The whole program cross-built for arm64 (build/arm64/, with the build-time
# tools built for this machine in build/arm64/host-tools/), every test run
# under qemu-aarch64: the unit tests on the offscreen platform, the
# end-to-end suite with the arm64 program in its window under Xvfb.
ARM64_BUILD := $(BUILD)/arm64
test-arm64:
	@tools/install-deps.sh arm64
	@cmake -S . -B $(ARM64_BUILD) $(CONFIG) -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake >/dev/null
	@cmake --build $(ARM64_BUILD) -j$(JOBS)
	@$(CTEST) --test-dir $(ARM64_BUILD)

test-conversion-arm64:
	@cmake -S tests/conversion/arm64 -B $(BUILD)/arm64-conversion $(CONFIG) \
	  -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=aarch64 \
	  -DCMAKE_C_COMPILER=aarch64-linux-gnu-gcc -DCMAKE_CXX_COMPILER=aarch64-linux-gnu-g++ >/dev/null
	@cmake --build $(BUILD)/arm64-conversion -j$(JOBS) --target conversion_tests_arm64
	@$(CTEST) --test-dir $(BUILD)/arm64-conversion

# Benchmarks print figures; they are not tests.
bench: build
	@tools/run-benchmarks.sh $(BUILD)

# A longer fuzzing run than the bounded one in `make test` (FUZZ_SECONDS each).
FUZZ_SECONDS ?= 300
fuzz-long: deps
	@cmake -S . -B $(BUILD)/fuzz $(CONFIG) -DRUBLEMER_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build $(BUILD)/fuzz -j$(JOBS)
	@tools/fuzz-long.sh $(BUILD)/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD)
