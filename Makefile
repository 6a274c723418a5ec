# The two commands of the README.
JOBS ?= $(shell nproc)

# Seconds each fuzz target runs, and how many run side by side.
FUZZ_SECONDS ?= 600
FUZZ_JOBS ?= $(JOBS)

.PHONY: play test bench fuzz deps

deps:
	@scripts/install-deps

play: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	./build/release/bin/zorbi-skater

test: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)
	ctest --preset dev -j $(JOBS)

bench: deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	tests/fuzz/run-fuzzers build/fuzz $(FUZZ_SECONDS) $(FUZZ_JOBS)
