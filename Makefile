# The two commands of the README: `make run` starts the window, `make test`
# runs every test. Both install what is missing, configure and build first.
# Each target installs the Debian packages it needs first, with
# `scripts/bootstrap.sh TARGET` (`scripts/bootstrap.sh --list TARGET` names
# them).

BUILD ?= build/release
ASAN_BUILD ?= build/asan
# The cross build with its tests, for the tests under wine.
WINDOWS_BUILD ?= build/windows
# The Windows programs and packages of `make windows`, without the tests.
WINDOWS_PACKAGE_BUILD ?= build/windows-package
CMAKE_FLAGS ?=
JOBS ?=
# The scripts configure and build with them too.
export CMAKE_FLAGS JOBS

# Configure output goes to FOLDER/configure.log; warnings are errors in every
# build made here.
configure = scripts/configure.sh $(1) $(2)
build = cmake --build $(1) $(if $(JOBS),-j $(JOBS))

.PHONY: all build build-with-tests run test test-release test-asan test-windows windows-with-tests test-win32 fuzz \
        bench bench-tar bench-merge bench-e2e bench-untrusted screenshots demo windows clean package \
        test-windows-installer

all: build

bootstrap-%:
	@scripts/bootstrap.sh $*

# The programs, and the tests too once GoogleTest is installed (a first
# configure without it leaves them out; `make test` adds them).
build: bootstrap-build
	$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo)
	$(call build,$(BUILD))

run: build
	@scripts/run-window.sh $(BUILD)/bin

test: bootstrap-test test-release test-asan test-windows test-windows-installer

# The same folder as `make build`, with the tests.
build-with-tests: bootstrap-test-release
	$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOMBIVA_WITH_TESTS=ON)
	$(call build,$(BUILD))

test-release: build-with-tests
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error

# The core again, with AddressSanitizer and UndefinedBehaviorSanitizer: any
# finding aborts the test that made it.
test-asan: bootstrap-test-asan
	$(call configure,$(ASAN_BUILD),-DCMAKE_BUILD_TYPE=Debug -DKOMBIVA_WITH_WINDOW=OFF -DKOMBIVA_WITH_TESTS=ON \
	  -DKOMBIVA_SANITIZE=ON)
	$(call build,$(ASAN_BUILD))
	cd $(ASAN_BUILD) && ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure --no-tests=error

# The core, the Windows programs and their tests, cross-built with MinGW-w64
# and run under wine; the Linux build's cli_tests drive kombiva-cli.exe.
test-windows: windows-with-tests
	scripts/wine-ctest.sh $(WINDOWS_BUILD)
	scripts/test-win32-window.sh $(WINDOWS_BUILD)

windows-with-tests: build-with-tests
	scripts/cross-windows.sh $(WINDOWS_BUILD) $(BUILD)/bin

# The Win32 window's test alone, under wine on a virtual X server, at 96
# and at 144 dpi (make test-windows runs it too).
test-win32:
	@scripts/test-win32-window.sh $(WINDOWS_BUILD)

# Every libFuzzer target (clang, ASan and UBSan) for FUZZ_SECONDS each, or
# FUZZ_RUNS executions if they come first, from the kept inputs in
# fuzz/corpus; inputs that fail are added there. The test commands replay
# the kept inputs without fuzzing.
FUZZ_BUILD ?= build/fuzz
FUZZ_SECONDS ?= 60
FUZZ_RUNS ?= -1
fuzz: bootstrap-fuzz
	CC=clang CXX=clang++ $(call configure,$(FUZZ_BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOMBIVA_FUZZ=ON -DKOMBIVA_WITH_WINDOW=OFF -DKOMBIVA_WITH_TESTS=OFF)
	$(call build,$(FUZZ_BUILD))
	scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_RUNS)

# Pictures of the Qt window and of the Win32 window (under wine) in docs/,
# taken under a virtual X server, and of a sample Prüfbericht, rendered by
# headless Chromium (installed only here).
screenshots: bootstrap-screenshots build
	$(call build,$(BUILD)) --target kombiva-screenshots
	@scripts/screenshots.sh $(BUILD)/bin
	@scripts/screenshots-win32.sh $(WINDOWS_BUILD)
	@scripts/report-screenshot.sh $(BUILD)/bin

# kombiva.exe and kombiva-cli.exe for 64-bit Windows, cross-built with
# MinGW-w64 into build/windows-package/bin, with the zip and the installer
# beside bin/; without the tests, in a folder of its own.
windows:
	@scripts/cross-windows.sh $(WINDOWS_PACKAGE_BUILD)

clean:
	rm -rf build

# Merging a year of generated exports through the merge engine, beside `cat`
# (the exports are made once, in $(BUILD)/bench-data/).
bench-merge: bootstrap-bench
	$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo)
	$(call build,$(BUILD)) --target merge_bench
	$(BUILD)/bin/merge_bench

# Writing and unpacking a TAR of 1 GiB through the archive code, beside `cat`
# (the files are made once, in $(BUILD)/bench-data/).
bench-tar: bootstrap-bench
	$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo)
	$(call build,$(BUILD)) --target tar_bench
	$(BUILD)/bin/tar_bench

# kombiva-cli from inputs to the total file, beside gzip and a by-hand merge
# with GNU tar (the exports are made once, in $(BUILD)/bench-data/).
bench-e2e: bootstrap-bench build
	bench/e2e_bench.py $(BUILD)

# kombiva-cli's time and peak memory on a plain TAR of 1.5 GB, a gzip bomb
# and inputs of 5k, 20k and 100k entries.
bench-untrusted: bootstrap-bench build
	bench/untrusted_bench.py $(BUILD)

bench: bench-tar bench-merge bench-e2e bench-untrusted

# Merges the sample exports in examples/ and lists the total file.
demo: build
	$(BUILD)/bin/kombiva-cli -o $(BUILD)/Gesamtdatei.tar examples/*.tgz
	tar -tvf $(BUILD)/Gesamtdatei.tar

# --- Packages ----------------------------------------------------------------
# The Debian package, $(BUILD)/kombiva_<version>_<arch>.deb, made by CPack.
# (The Windows zip and installer come with `make windows`.)
package: bootstrap-package build
	$(call build,$(BUILD)) --target package

# The Windows installer of the cross build with the tests (the same programs
# as `make windows` ships) under wine, in a prefix of its own: installed,
# upgraded, run and uninstalled.
test-windows-installer: windows-with-tests
	tests/packaging/windows_installer_test.sh $(WINDOWS_BUILD) .
