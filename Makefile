# Front door: `make play` runs the game headless, `make test` builds and runs every test.
# Both install what is missing first (Debian packages), so they work on a fresh machine.

BUILD_DIR      ?= build
SANITIZE_DIR   ?= build-sanitize
THREAD_DIR     ?= build-thread
JOBS           ?= $(shell nproc)
PLAY_SCRIPT    ?= scenes/scripts/road.json
PLAY_SCENE     ?=
PLAY_ARGS      ?=
FUZZ_DIR       ?= build-fuzz
FUZZ_RUNS      ?= 10000
FUZZ_SECONDS   ?= 60

PACKAGES := cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
            libglm-dev nlohmann-json3-dev libpugixml-dev libbullet-dev librecast-dev libcli11-dev \
            clang locales

WERROR := $(if $(CI),ON,OFF)
SUDO   := $(if $(filter 0,$(shell id -u)),,sudo)

.PHONY: deps locale configure build play test test-sanitize test-thread fuzz-build test-fuzz fuzz bench clean

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

# A language that writes a decimal comma, for the tests of the save file's
# number forms (they are skipped where it is missing).
COMMA_LOCALE := de_DE.UTF-8

locale: deps
	@locale -a 2>/dev/null | grep -qix 'de_DE.utf-\?8' || $(SUDO) localedef -i de_DE -c -f UTF-8 $(COMMA_LOCALE)

$(BUILD_DIR)/build.ninja: | deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDORKA_WERROR=$(WERROR)

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

play: build
	$(BUILD_DIR)/platform/runner/dorka play $(if $(PLAY_SCENE),--scene "$(PLAY_SCENE)") --script $(PLAY_SCRIPT) $(PLAY_ARGS)

test: build locale
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory test-sanitize test-thread test-fuzz

# The same tests once more under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps locale
	cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDORKA_WERROR=$(WERROR) \
	  -DDORKA_TESTS=ON -DDORKA_BENCH=OFF "-DDORKA_SANITIZE=address,undefined"
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)

# The tests of code that crosses threads, under ThreadSanitizer.
test-thread: deps
	cmake -S . -B $(THREAD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDORKA_WERROR=$(WERROR) \
	  -DDORKA_TESTS=ON -DDORKA_BENCH=OFF -DDORKA_SANITIZE=thread
	cmake --build $(THREAD_DIR) -j $(JOBS) --target thread_tests
	ctest --test-dir $(THREAD_DIR) --output-on-failure -j $(JOBS) -L threads

# The fuzz targets (fuzz/), in a clang build of their own under AddressSanitizer
# and UndefinedBehaviorSanitizer; only the libraries they link are built.
fuzz-build: deps
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DDORKA_WERROR=$(WERROR) -DDORKA_TESTS=OFF -DDORKA_BENCH=OFF -DDORKA_FUZZ=ON "-DDORKA_SANITIZE=address,undefined"
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzzers

# Every fuzz target: the reproducers of the crashes found so far, then FUZZ_RUNS runs from its corpus.
test-fuzz: fuzz-build
	RUNS=$(FUZZ_RUNS) fuzz/run_fuzzers.sh $(FUZZ_DIR) check

# Every fuzz target at once for FUZZ_SECONDS seconds (`make fuzz FUZZ_SECONDS=600`).
fuzz: fuzz-build
	fuzz/run_fuzzers.sh $(FUZZ_DIR) long $(FUZZ_SECONDS)

bench: build
	@for b in $(BUILD_DIR)/bench/*/bench_*; do [ -x "$$b" ] && echo "== $$b" && "$$b"; done

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(THREAD_DIR) $(FUZZ_DIR)
