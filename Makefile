# A thin front over CMake. `make run` and `make test` are all a new machine needs.
JOBS    ?= $(shell nproc)
BUILD   := build
# Warnings are errors in CI (CI=true there).
WERROR  := $(if $(filter true 1,$(CI)),ON,OFF)
CONFIG  := -DRUBLEMER_WERROR=$(WERROR)
CTEST   := ctest --output-on-failure -j$(JOBS)

.PHONY: all deps build run install test test-normal test-sanitize test-fuzz bench fuzz-long clean

all: build

deps:
	@tools/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) $(CONFIG) >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)

run: build
	@tools/run.sh $(BUILD)/rublemer

# Installs the program with its menu entry and icon (PREFIX=/usr/local for everyone).
PREFIX ?= $(HOME)/.local
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# Every test twice: the normal build, then AddressSanitizer + UndefinedBehaviorSanitizer;
# then the fuzz targets for a bounded number of runs.
test: deps
	@$(MAKE) --no-print-directory test-normal test-sanitize test-fuzz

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
