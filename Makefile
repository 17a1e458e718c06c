# The two commands of the README. `make demo` sets up, builds and renders the sample drawing;
# `make test` sets up, builds and runs every test.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PRESET ?= release
BUILD = build/$(PRESET)

.PHONY: demo test setup build clean

setup:
	./scripts/setup-debian.sh

build: setup
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS)

demo: build
	mkdir -p out
	$(BUILD)/tools/dozevuv/dozevuv render examples/sample.dxf -o out/sample.svg
	$(BUILD)/tools/dozevuv/dozevuv render examples/sample.dxf -o out/sample.png
	@echo "Rendered examples/sample.dxf to out/sample.svg and out/sample.png"

test: build
	ctest --preset $(PRESET) -j $(JOBS)

clean:
	rm -rf build out
