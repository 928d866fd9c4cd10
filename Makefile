# A thin front over CMake. `make run` and `make test` are all a new machine
# needs; `make help` lists the public targets.
#
# A public target's rule ends in "## " and its one line for `make help`;
# README's table of targets says the same (tests/install/check_make_help.sh
# compares them). A rule whose line starts with "internal:" is a step of the
# public ones, not meant to be run alone.
JOBS    ?= $(shell nproc)
BUILD   := build
# Warnings are errors in CI (CI=true there).
WERROR  := $(if $(filter true 1,$(CI)),ON,OFF)
CONFIG  := -DRUBLEMER_WERROR=$(WERROR)
CTEST   := ctest --output-on-failure -j$(JOBS)
# CMake's own makes print no "Entering directory" lines.
MAKEFLAGS += --no-print-directory

.PHONY: all deps build configure run install uninstall deb test-package test test-normal \
        test-sanitize test-fuzz test-cross test-windows windows test-arch test-arm64 bench fuzz-long \
        clean help

all: build

deps: ## internal: installs the Debian packages that are missing
	@tools/install-deps.sh

configure: deps ## internal: configures the normal build in build/
	@cmake -S . -B $(BUILD) $(CONFIG) >/dev/null

build: configure ## builds into build/; the program is build/rublemer (make alone does the same)
	@cmake --build $(BUILD) -j$(JOBS)

run: configure ## builds the program alone (not the tests) and starts it
	@cmake --build $(BUILD) -j$(JOBS) --target rublemer
	@tools/run.sh $(BUILD)/rublemer

# Installs the program, stripped, with its menu entry, catalogue data, icons
# and manual pages (PREFIX=/usr/local for everyone); `make uninstall` removes
# what it put there, the folders it made included.
PREFIX ?= $(HOME)/.local
install: configure ## installs the program with its menu entry, icons and manual pages in PREFIX (~/.local)
	@cmake --build $(BUILD) -j$(JOBS) --target rublemer
	@tools/install.sh $(BUILD) $(PREFIX)

uninstall: ## removes exactly what the last make install from build/ put there
	@tools/uninstall.sh $(BUILD)

# The Debian package: build/deb/rublemer_<version>_<arch>.deb; ARCH=arm64,
# armhf or i386 cross-builds it for that architecture (tools/install-deps.sh
# ARCH installs what that needs).
ARCH ?=
deb: deps ## builds the Debian package into build/deb/; ARCH=arm64, armhf or i386 cross-builds it
	@$(if $(ARCH),tools/install-deps.sh $(ARCH))
	@tools/build-deb.sh $(BUILD)/deb $(JOBS) $(ARCH)

# The package built in fresh roots of the Debian release SUITE (bookworm or
# trixie): with `make deb` from a clone of this repository, and as Debian's
# build daemons build it, from exactly its Build-Depends; then installed with
# apt into another fresh root and tested there as installed (needs root and
# the network; several minutes).
SUITE ?= bookworm
test-package: ## the package built in fresh Debian roots (SUITE=bookworm or trixie), installed and tested in another
	@tools/install-deps.sh fresh-root
	@tests/package/fresh_root_test.sh $(BUILD)/fresh-root $(JOBS) $(SUITE)

# The Windows program, cross-built with mingw-w64 (cmake/mingw-w64.cmake)
# in build/windows/: one executable, linked statically, with libjpeg built
# from Debian's source package; the tests beside it.
windows: deps ## builds the Windows program, build/windows/rublemer.exe, with mingw-w64
	@cmake -S . -B $(BUILD)/windows $(CONFIG) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64.cmake >/dev/null
	@cmake --build $(BUILD)/windows -j$(JOBS)

# Every test in three builds, then on the other architectures and on
# Windows: the normal build (which also builds the Debian package and checks
# it), a build with AddressSanitizer and UndefinedBehaviorSanitizer, the fuzz
# targets built with clang for a bounded number of runs; then the plain C++
# parts and their tests cross-built for Debian's other architectures
# (test-cross), and the Windows build under Wine (test-windows).
test: deps ## every test: the normal, sanitizer and fuzz builds, then make test-cross and make test-windows
	@$(MAKE) --no-print-directory test-normal test-sanitize test-fuzz test-cross test-windows

test-normal: ## internal: the normal build in build/ and its tests
	@cmake -S . -B $(BUILD) $(CONFIG) >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)
	@$(CTEST) --test-dir $(BUILD)

test-sanitize: ## internal: the sanitizer build in build/sanitize/ and its tests
	@cmake -S . -B $(BUILD)/sanitize $(CONFIG) -DRUBLEMER_SANITIZE=ON >/dev/null
	@cmake --build $(BUILD)/sanitize -j$(JOBS)
	@$(CTEST) --test-dir $(BUILD)/sanitize

test-fuzz: ## internal: the fuzz targets in build/fuzz/, a bounded number of runs each
	@cmake -S . -B $(BUILD)/fuzz $(CONFIG) -DRUBLEMER_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build $(BUILD)/fuzz -j$(JOBS)
	@$(CTEST) --test-dir $(BUILD)/fuzz

# The plain C++ parts (the conversion, the official rate's plain C++, the
# window-definition stream) with their tests (tests/cross/),
# cross-built statically for each architecture in CROSS_ARCHS, in
# build/cross/<arch>/, and run under qemu-user (i386 natively); a failure on
# any of them fails the run, which names it.
# The architectures are those of cmake/debian-architectures.txt: all of them
# here, and for the whole program those marked whole.
ARCH_TABLE  := cmake/debian-architectures.txt
CROSS_ARCHS ?= $(shell awk '/^[a-z0-9]/ { print $$1 }' $(ARCH_TABLE))
WHOLE_ARCHS := $(shell awk '/^[a-z0-9]/ && $$5 == "whole" { print $$1 }' $(ARCH_TABLE))
test-cross: ## the plain C++ parts and their tests cross-built for CROSS_ARCHS, run under qemu-user
	@tools/test-cross.sh $(BUILD)/cross $(JOBS) $(WERROR) $(CROSS_ARCHS)

# The Windows build in build/windows/ and its tests under Wine, in a fresh
# Wine prefix of its own: the unit tests through CTest's emulator, the real
# program end to end in its windows on an Xvfb server of the tests' own.
test-windows: deps ## the Windows build and its tests under Wine, in a fresh Wine prefix in build/windows/
	@tools/test-windows.sh $(BUILD)/windows $(JOBS) $(WERROR)

# The whole program cross-built for ARCH (arm64, armhf or i386) in
# build/<arch>/, with the build-time tools built for this machine in
# build/<arch>/host-tools/, every test run under qemu-user (i386 natively):
# the unit tests on the offscreen platform, the end-to-end suite with the
# program of that architecture in its window under Xvfb.
test-arch: ## ARCH=arm64, armhf or i386: the whole program cross-built, every test under qemu-user
	@case " $(WHOLE_ARCHS) " in *" $(ARCH) "*) ;; \
	  *) echo "make test-arch needs ARCH= one of: $(WHOLE_ARCHS)" >&2; exit 2 ;; esac
	@tools/install-deps.sh $(ARCH)
	@cmake -S . -B $(BUILD)/$(ARCH) $(CONFIG) -DRUBLEMER_ARCH=$(ARCH) \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/debian-cross.cmake >/dev/null
	@cmake --build $(BUILD)/$(ARCH) -j$(JOBS)
	@$(CTEST) --test-dir $(BUILD)/$(ARCH)

test-arm64: ## short for make test-arch ARCH=arm64
	@$(MAKE) --no-print-directory test-arch ARCH=arm64

# Benchmarks print figures; they are not tests. The Windows build's run under
# Wine beside this machine's (bench/windows/).
bench: build windows ## the benchmarks; they print figures and ratios and are not tests
	@tools/run-benchmarks.sh $(BUILD)

# A longer fuzzing run than the bounded one in `make test` (FUZZ_SECONDS each).
FUZZ_SECONDS ?= 300
fuzz-long: deps ## each fuzz target for FUZZ_SECONDS (300), growing a corpus in fuzz/corpus-work/
	@cmake -S . -B $(BUILD)/fuzz $(CONFIG) -DRUBLEMER_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build $(BUILD)/fuzz -j$(JOBS)
	@tools/fuzz-long.sh $(BUILD)/fuzz $(FUZZ_SECONDS)

clean: ## removes build/
	rm -rf $(BUILD)

# The public targets with their lines, then the internal steps, as the rules
# above give them.
help: ## lists the public targets, one line each
	@awk -F ':[^#]*## ' '/^[a-z0-9-]+:.*## / && $$2 !~ /^internal:/ { printf "make %-13s %s\n", $$1, $$2 }' $(firstword $(MAKEFILE_LIST))
	@awk -F ':[^#]*## ' '/^[a-z0-9-]+:.*## internal:/ { steps = steps " " $$1 } END { print "Internal steps of these:" steps }' $(firstword $(MAKEFILE_LIST))
