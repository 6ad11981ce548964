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

run: build
	@$(BUILD)/Tools/orvel-build Tools/OrvelBuild/Samples/sample.toml $(BUILD)/Sample
	@$(BUILD)/Tools/orvel-player $(BUILD)/Sample --headless --frames 120

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) $(CTEST_FLAGS)

clean:
	rm -rf $(BUILD)
