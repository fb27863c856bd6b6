# The two set-up commands of the README: `make run` builds and starts the game,
# `make test` builds and runs every test. Both install what they need first.
# `make web` builds the game's web page (build-web/site/), `make serve-web` serves it.
BUILD_DIR ?= build
WEB_DIR ?= build-web
WEB_PORT ?= 8000
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test asan-test fuzz stress assets clean web serve-web

deps:
	@scripts/install-deps

configure: deps
	@cmake --preset default >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/app/vrok

# The page tests run the site in a browser: it is built first.
test: build web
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

# The browser build draws text from tables the native vrok-bake-fonts renders with FreeType.
web: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target vrok-bake-fonts
	@cmake --preset web -DVROK_FONT_BAKER=$(CURDIR)/$(BUILD_DIR)/tools/vrok-bake-fonts >/dev/null
	@cmake --build --preset web -j $(JOBS)
	@echo "web: the site is in $(WEB_DIR)/site/ (make serve-web serves it)"

serve-web: web
	@echo "serve-web: the game is on http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops)"
	@cd $(WEB_DIR)/site && python3 -m http.server $(WEB_PORT) --bind 127.0.0.1

assets:
	tools/generate-assets

clean:
	rm -rf build build-asan build-fuzz build-web
