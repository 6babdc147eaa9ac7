# make run: build and open the viewer on a bundled example chart.
# make test: install dependencies, build, run every test.
BUILD ?= build
JOBS ?= $(shell nproc)
EXAMPLE ?= examples/project.xml

.PHONY: deps configure build test run bench clean

deps:
	bash scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	@bash scripts/start-cups || echo "CUPS could not start here: the spooler print test will skip."
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

run: build
	$(BUILD)/app/tarrowby $(EXAMPLE)

clean:
	rm -rf $(BUILD)
