# Front door for ringscan: `make run` and `make test` do all the set-up on a fresh Debian 12 machine.
ARGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE := build/release

.PHONY: all build run test bench clean deps

all: build

deps:
	scripts/install-deps.sh build

build: deps
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build $(RELEASE) -j $(JOBS) --target ringscan

run: build
	$(RELEASE)/ringscan $(ARGS)

test:
	scripts/test.sh

bench: build
	bench/run.sh $(RELEASE)/ringscan

clean:
	rm -rf build
