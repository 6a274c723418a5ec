# The two commands of the README.
JOBS ?= $(shell nproc)

.PHONY: play test bench deps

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
