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
        test-sanitize test-fuzz test-cross test-arch test-arm64 bench fuzz-long clean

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

# The Debian package: build/deb/rublemer_<version>_<arch>.deb; ARCH=arm64,
# armhf or i386 cross-builds it for that architecture (tools/install-deps.sh
# ARCH installs what that needs).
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
# then the fuzz targets for a bounded number of runs; then the plain C++ parts
# and their tests cross-built for Debian's other architectures.
test: deps
	@$(MAKE) --no-print-directory test-normal test-sanitize test-fuzz test-cross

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

# The conversion and the window-definition stream with their tests (tests/cross/),
# cross-built statically for each architecture in CROSS_ARCHS, in
# build/cross/<arch>/, and run under qemu-user (i386 natively); a failure on
# any of them fails the run, which names it.
CROSS_ARCHS ?= arm64 armel armhf i386 mips64el mipsel ppc64el riscv64 s390x
test-cross:
	@tools/test-cross.sh $(BUILD)/cross $(JOBS) $(WERROR) $(CROSS_ARCHS)

# The whole program cross-built for ARCH (arm64, armhf or i386) in
# build/<arch>/, with the build-time tools built for this machine in
# build/<arch>/host-tools/, every test run under qemu-user (i386 natively):
# the unit tests on the offscreen platform, the end-to-end suite with the
# program of that architecture in its window under Xvfb.
test-arch:
	@case "$(ARCH)" in arm64|armhf|i386) ;; \
	  *) echo "make test-arch needs ARCH=arm64, ARCH=armhf or ARCH=i386" >&2; exit 2 ;; esac
	@tools/install-deps.sh $(ARCH)
	@cmake -S . -B $(BUILD)/$(ARCH) $(CONFIG) -DRUBLEMER_ARCH=$(ARCH) \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/debian-cross.cmake >/dev/null
	@cmake --build $(BUILD)/$(ARCH) -j$(JOBS)
	@$(CTEST) --test-dir $(BUILD)/$(ARCH)

test-arm64:
	@$(MAKE) --no-print-directory test-arch ARCH=arm64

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
