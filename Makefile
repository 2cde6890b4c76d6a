# Front door for ringscan: `make run` and `make test` do all the set-up on a fresh Debian 12 machine.
ARGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE := build/release

.PHONY: all build run test bench package clean deps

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

# Benchmarks measure on Xvfb too, so they need the test dependencies.
bench: build
	scripts/install-deps.sh test
	bench/run.sh $(RELEASE)/ringscan

# A Debian package of the Linux build and a zip of the Windows build, both under build/packages.
package: build
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build $(RELEASE) -j $(JOBS)
	cd $(RELEASE) && cpack -G DEB -B $(CURDIR)/build/packages
	scripts/install-deps.sh test
	cmake -S . -B build/win32-release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
		-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
	cmake --build build/win32-release -j $(JOBS)
	cd build/win32-release && cpack -G ZIP -B $(CURDIR)/build/packages
	@ls -l build/packages/*.deb build/packages/*.zip

clean:
	rm -rf build
