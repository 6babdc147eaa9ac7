# make run: build and open the viewer on a bundled example chart.
# make test: install dependencies, build, run every test.
BUILD ?= build
JOBS ?= $(shell nproc)
EXAMPLE ?= examples/project.xml

FUZZ_SECONDS ?= 600

.PHONY: deps configure build test run bench fuzz fuzz-smoke test-asan test-tsan clean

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

# The benchmarks (median of 7 interleaved runs), then tarrowby-render --check against
# xmllint --noout on a generated 100,000-set chart.
bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARROWBY_BUILD_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	build-bench/bench/tarrowby-bench --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
	BUILD=build-bench bash bench/compare

# Each fuzz target for FUZZ_SECONDS seconds (clang, libFuzzer, ASan + UBSan).
fuzz: deps
	bash scripts/fuzz $(FUZZ_SECONDS)

# About twenty seconds a target: what CI runs.
fuzz-smoke: deps
	bash scripts/fuzz-smoke

# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	TARROWBY_BUILD_APP=ON bash scripts/test-sanitized

# The chart library's tests under ThreadSanitizer: a paint shares its checks with a thread.
test-tsan: deps
	SANITIZE=thread bash scripts/test-sanitized

clean:
	rm -rf $(BUILD) build-bench build-fuzz build-asan build-tsan
