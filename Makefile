# Two entry points for a new machine: `make run` and `make test`.
BUILD ?= build
CMAKE_FLAGS ?=
WERROR ?= ON
JOBS ?= $(shell nproc)

.PHONY: run test deps configure build clean

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DORVEL_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null
	@[ "$(BUILD)" != build ] || ln -sf build/compile_commands.json compile_commands.json

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Plays the Basics sample headless with its input script until its scripts
# quit; ARGS adds player options (e.g. ARGS="--frames 6000 --deterministic").
run: build
	@$(BUILD)/Tools/orvel-player $(abspath $(BUILD))/Data/Basics --headless \
	  --input Samples/Basics/input.txt $(ARGS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) $(CTEST_FLAGS)

clean:
	rm -rf $(BUILD)
