# Thin wrapper around CMake/CTest. `make demo` and `make test` do all the set-up themselves.
BUILD ?= build
# The protocol, SSH, form and screen tests again, built with AddressSanitizer and
# UndefinedBehaviorSanitizer (only those targets).
SANITIZE_BUILD ?= build-asan
JOBS ?= $(shell nproc)
# The tests spend most of their time waiting for the programs and windows they drive (at one test
# per core they kept two cores less than half busy), so twice as many run at once.
TEST_JOBS ?= $(shell echo $$(( $$(nproc) * 2 )))
# Run as root with NWT_TEST_USER set (CI does), the tests run as that unprivileged user, except the
# few labelled "root", which run as root; see scripts/run-tests.sh.
export NWT_TEST_USER
SUPPRESSIONS := $(CURDIR)/tests/sanitizers
# use_tls=0: the leak checker's scan of thread-local storage crashes (its tracer, on a bad dynamic
# TLS entry) in some of the GUI tests with this glibc; without the scan nothing of ours is hidden,
# only blocks that thread-local storage alone holds would be reported, and those are glib's.
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1 \
	LSAN_OPTIONS=suppressions=$(SUPPRESSIONS)/lsan.supp:print_suppressions=0:use_tls=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$(SUPPRESSIONS)/ubsan.supp

.PHONY: deps configure build test demo bench package clean sanitize-build sanitize-test

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@scripts/run-tests.sh $(BUILD) --output-on-failure -j $(TEST_JOBS) --timeout 600
	@$(MAKE) --no-print-directory sanitize-test

sanitize-build: deps
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNWT_SANITIZE=address \
		-DNWT_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS) --target nwt_sanitizer_targets

# The libFuzzer target has a sanitizer build of its own and runs in the main test run.
sanitize-test: sanitize-build
	@$(SANITIZER_ENV) scripts/run-tests.sh $(SANITIZE_BUILD) -L sanitize -E '^fuzz_' --output-on-failure -j $(TEST_JOBS) \
		--timeout 600

demo: build
	@scripts/run-demo.sh $(BUILD)

bench: build
	@scripts/run-bench.sh $(BUILD)

# The installable .deb in $(BUILD) (see README).
package: build
	@cmake --build $(BUILD) --target package

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
