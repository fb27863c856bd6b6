# The two set-up commands of the README: `make run` builds and starts the game,
# `make test` builds and runs every test. Both install what they need first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test asan-test fuzz stress assets clean

deps:
	@scripts/install-deps

configure: deps
	@cmake --preset default >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/app/vrok

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

asan-test: deps
	@cmake --preset asan >/dev/null
	@cmake --build build-asan -j $(JOBS)
	ctest --test-dir build-asan --output-on-failure -j $(JOBS)

fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	scripts/run-fuzzers build-fuzz 20

# The tests on a real X server, five times over on a loaded CPU (not part of CI).
stress: build
	scripts/stress $(BUILD_DIR) 5

assets:
	tools/generate-assets

clean:
	rm -rf build build-asan build-fuzz
