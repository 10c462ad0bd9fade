# The two commands of the README: `make run` and `make test`; `make bench` for the benchmarks.
SHELL   := /bin/bash
BUILD   ?= build
JOBS    ?= $(shell nproc)
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_DIR ?= $(HOME)/.cache/ccache
# Worktrees and clones in other folders share the cache: paths are hashed relative to the tree.
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= true
export CCACHE_MAXSIZE ?= 20G

.PHONY: all deps configure build test run bench fuzz clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -Wno-dev >/dev/null

# The CPU time (of the compilers and linkers, summed over the jobs) beside the wall time shows what
# the build costs on a machine with fewer cores.
build: configure
	@TIMEFORMAT='build wall time: %0R s, CPU time: %0U s user + %0S s system'; \
	time cmake --build $(BUILD) -j $(JOBS)

# ctest runs a test suite per entry; scripts/count-tests adds up the single tests they ran.
# Three times as many tests as jobs: 2 x JOBS tests on a display, which mostly wait, and JOBS
# computing tests at a lower priority beside them (the pools of cmake/Quillmate.cmake).
test: build
	@printf '{"version":{"major":1,"minor":0},"local":[{"displays":[{"id":"0","slots":%d}],"cpus":[{"id":"0","slots":%d}]}]}\n' \
		$$((2 * $(JOBS))) $(JOBS) > $(BUILD)/ctest-resources.json
	@TIMEFORMAT='test wall time: %0R s, CPU time: %0U s user + %0S s system'; \
	cd $(BUILD) && { time QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $$((3 * $(JOBS))) \
		--resource-spec-file ctest-resources.json --timeout 600; } ; status=$$?; \
	$(CURDIR)/scripts/count-tests Testing/Temporary/LastTest.log; exit $$status

run: build
	@$(BUILD)/main/quillmate $(ARGS)

bench: deps
	@cmake -S . -B $(BUILD)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLMATE_BENCH=ON -DBUILD_TESTING=OFF -Wno-dev >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS)
	@bench/run $(BUILD)-bench

# The fuzz programs of every reader of outside input, built by clang with the fuzzer and the address
# and undefined-behaviour checks, each run for FUZZ_TIME seconds (FUZZ_TARGETS names some of them,
# FUZZ_JOBS runs several at a time).
FUZZ_TIME ?= 60
FUZZ_TARGETS ?=
fuzz: deps
	@cmake -S . -B $(BUILD)-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
		-DQUILLMATE_FUZZ=ON -Wno-dev >/dev/null
	@cmake --build $(BUILD)-fuzz -j $(JOBS) --target fuzz_all
	@scripts/run-fuzz $(BUILD)-fuzz $(FUZZ_TIME) $(FUZZ_TARGETS)

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-fuzz
