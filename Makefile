# The two commands that do everything on a fresh machine:
#   make play   installs what is missing, builds a release build and starts the game
#   make test   installs what is missing, builds and runs the whole test suite
JOBS ?= $(shell nproc)
BUILD ?= build
RELEASE ?= build-release

.PHONY: play test setup build release bench sanitize clean

setup:
	@bash scripts/setup

build: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

release: setup
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DVL_BUILD_TESTS=OFF -DVL_BUILD_BENCH=OFF >/dev/null
	cmake --build $(RELEASE) -j $(JOBS) --target vellmora vellmora-save

play: release
	@bash scripts/play $(RELEASE)/vellmora $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	bash scripts/bench $(BUILD)

sanitize: setup
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVL_SANITIZE=ON -DVL_BUILD_BENCH=OFF >/dev/null
	cmake --build build-asan -j $(JOBS)
	ctest --test-dir build-asan --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(RELEASE) build-asan
