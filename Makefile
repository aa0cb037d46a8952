# The two commands that do everything on a fresh machine:
#   make play   installs what is missing, builds a release build and starts the game
#   make test   installs what is missing, builds and runs the whole test suite
JOBS ?= $(shell nproc)
BUILD ?= build
RELEASE ?= build-release

PREFIX ?= /usr/local

.PHONY: play test setup build release install uninstall bench sanitize fuzz clean

setup:
	@bash scripts/setup

build: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

release: setup
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DVL_BUILD_TESTS=OFF -DVL_BUILD_BENCH=OFF >/dev/null
	cmake --build $(RELEASE) -j $(JOBS) --target vellmora vellmora-save vellmora-icons

# The release build installed, stripped, under PREFIX (default /usr/local; PREFIX=~/.local needs no root).
# DESTDIR is honoured for packaging. `make uninstall` removes the files the last install of this build wrote.
install: release
	cmake --install $(RELEASE) --prefix $(PREFIX) --strip

uninstall:
	cmake -DVL_MANIFEST=$(RELEASE)/install_manifest.txt -P cmake/uninstall.cmake

play: release
	@bash scripts/play $(RELEASE)/vellmora $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	bash scripts/bench $(BUILD)

# The suite under AddressSanitizer and UndefinedBehaviorSanitizer (a Debug build in build-asan). SANITIZE_TESTS
# names test programs to build and run alone, e.g. SANITIZE_TESTS="test_engine_nrbf test_engine_storage".
SANITIZE_TESTS ?=
sanitize: setup
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVL_SANITIZE=ON -DVL_BUILD_BENCH=OFF >/dev/null
	cmake --build build-asan -j $(JOBS) $(if $(strip $(SANITIZE_TESTS)),--target $(SANITIZE_TESTS))
	ctest --test-dir build-asan --output-on-failure -j $(JOBS) \
	  $(if $(strip $(SANITIZE_TESTS)),-R '^($(subst $(eval) ,|,$(strip $(SANITIZE_TESTS))))$$')

# The libFuzzer targets of tests/fuzz/, built with clang, each run FUZZ_SECONDS (default 60).
FUZZ_SECONDS ?= 60
fuzz: setup
	@command -v clang++ >/dev/null || { echo "make fuzz needs clang: apt-get install clang" >&2; exit 1; }
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DVL_FUZZ=ON -DVL_BUILD_TESTS=OFF -DVL_BUILD_BENCH=OFF >/dev/null
	cmake --build build-fuzz -j $(JOBS) --target vl_fuzz_targets
	bash scripts/fuzz build-fuzz $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(RELEASE) build-asan build-fuzz
