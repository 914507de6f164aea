# make test     install what is missing, build (Release) and run every test
# make build    build everything (the program, the tests and the benchmarks)
# make sanitize build with address and undefined-behaviour sanitizers and run the tests
# make example  build the program alone and assemble the bundled lambda example in example-run/
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build test sanitize example clean

deps:
	@scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

sanitize: deps
	cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUMORO_SANITIZE=ON
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ctest --output-on-failure -j $(JOBS)

# Only the program: a newcomer sees the example run without waiting for the
# tests and the benchmarks to build.
example: configure
	cmake --build $(BUILD) -j $(JOBS) --target lumoro
	@scripts/example.sh $(BUILD)

clean:
	rm -rf $(BUILD) build-sanitize
