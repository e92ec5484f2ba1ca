# make run:  install what the build needs, build, start the editor
# make test: install what the build and the tests need, build, run every test
# make test-clang: the same build with clang and the same warnings, into $(CLANG_BUILD), and
#                 every test again
# make test-sanitize: the same tests built with clang, AddressSanitizer and
#                    UndefinedBehaviorSanitizer and the same warnings, into $(SANITIZE_BUILD),
#                    but for the soak session (make soak is the sanitizers' soak)
# make bench: the benchmarks, each beside its baseline
# make package: a Debian package of the editor and its desktop integration, in $(BUILD)
# make fuzz: each libFuzzer target (clang, sanitizers) for FUZZ_TIME seconds on its corpus
# make soak: SOAK_ACTIONS random user actions on the live editor under the sanitizers, ended
#            when a block of 1,000 actions takes more than SOAK_BLOCK_TIMEOUT seconds
# make coverage: the tests built with gcc's --coverage, and line and function coverage per folder
# make tidy: clang-tidy's checks of .clang-tidy over the program and the seam
# make format-check: whether every tracked .cpp and .h file is as .clang-format lays it out
#
# WERROR=ON makes every warning of the builds an error; CI sets it. A clone left at OFF still
# builds with a newer compiler that warns of more, and shows the warnings.
# A new build folder is made for Ninja; one made before keeps the generator it has.

BUILD ?= build
CLANG_BUILD ?= build-clang
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
COVERAGE_BUILD ?= build-coverage
FUZZ_TIME ?= 60
FUZZ_TARGETS := $(notdir $(wildcard tests/fuzz/corpus/*))
SOAK_ACTIONS ?= 20000
# A new session each run; SOAK_SEED=N plays one again.
SOAK_SEED ?= $(shell date +%s)
# 1,000 actions take about a minute under the sanitizers on one busy core; a block that takes
# longer than this is taken for a hang, ended, and said so. The session as a whole has no cap,
# so that a slow machine passes what a fast one passes.
SOAK_BLOCK_TIMEOUT ?= 300
JOBS ?= $(shell nproc)
WERROR ?= OFF
PACKAGES := cmake ninja-build gcc g++ make qt6-base-dev libgl-dev libglu1-mesa-dev libx11-dev libgl1-mesa-dri libglx-mesa0 \
            libegl-dev libegl-mesa0 libgbm1 libopengl-dev libwayland-dev pkg-config \
            xvfb xauth locales fonts-dejavu-core desktop-file-utils shared-mime-info dpkg-dev xdotool x11-utils \
            clang libfuzzer-14-dev glslang-tools assimp-utils python3-tinyobjloader lintian appstream \
            man-db clang-tidy clang-format \
            weston qt6-wayland xwayland gcovr sway grim \
            mutter dbus-daemon pipewire wireplumber gstreamer1.0-pipewire gstreamer1.0-tools \
            gstreamer1.0-plugins-base gstreamer1.0-plugins-good python3-dbus python3-gi
# An X server resets when its last client leaves, and turns away a client that connects
# meanwhile: tests that start editors and tools without a connection of their own would race it.
XVFB := xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset"
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
# Ninja schedules the many small test targets better than make's recursion and checks a built
# tree in a blink, but CMake refuses to switch the generator of a folder it has configured.
generator = $(if $(wildcard $(1)/CMakeCache.txt),,-G Ninja)

.PHONY: all deps build run test clang-build test-clang sanitize-build test-sanitize coverage bench \
        package fuzz soak tidy format-check clean

all: build

# Installs only what is missing, so a ready machine asks for nothing. Another package manager
# at work (an unattended upgrade, a second build) holds the lock: wait for it, not fail.
APT_GET := env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600
deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; \
	done); \
	if [ -n "$$missing" ]; then \
	    echo "Installing:" $$missing; \
	    $(SUDO) $(APT_GET) update -q && \
	    $(SUDO) $(APT_GET) install -y -q $$missing; \
	fi

build: deps
	cmake -S . -B $(BUILD) $(call generator,$(BUILD)) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTO_WERROR=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/app/velto

test: build
	$(XVFB) ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Each compiler warns of what the other lets pass: both build everything with the same flags.
clang-build: deps
	cmake -S . -B $(CLANG_BUILD) $(call generator,$(CLANG_BUILD)) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTO_WERROR=$(WERROR) \
	    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(CLANG_BUILD) -j $(JOBS)

test-clang: clang-build
	$(XVFB) ctest --test-dir $(CLANG_BUILD) --output-on-failure -j $(JOBS)

# Leaks are checked: the suppressions name only system libraries that keep what they
# allocated until the process ends, so a leak in the program's own code fails the run.
# Mesa unloads its driver when a display closes, and what the driver's globals still held
# would then count as leaked: preloading the driver keeps it, and the sanitizer allows that.
# libdbus, finding no session bus, forks to start one from Qt's D-Bus thread. The sanitizers'
# allocator is not safe across a fork while another thread allocates (the GL driver loading
# on its own thread at start), and the child would wait for its lock for ever: no bus here.
MESA_DRIVER := $(firstword $(wildcard /usr/lib/*/dri/swrast_dri.so))
SANITIZER_ENV := LD_PRELOAD=$(MESA_DRIVER) DBUS_SESSION_BUS_ADDRESS=disabled: \
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:verify_asan_link_order=0 \
    LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitize/lsan.supp:print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1

# One build for both of its runs, so that `make -j2 test-sanitize soak` runs them side by side,
# each on an X server of its own, and builds once. It is a clang build, so that the sanitizers'
# runs are also the clang build's runs: with WERROR=ON it fails on a clang warning as
# clang-build does.
sanitize-build: deps
	cmake -S . -B $(SANITIZE_BUILD) $(call generator,$(SANITIZE_BUILD)) -DCMAKE_BUILD_TYPE=Debug -DVELTO_SANITIZE=ON \
	    -DVELTO_WERROR=$(WERROR) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)

test-sanitize: sanitize-build
	$(SANITIZER_ENV) $(XVFB) ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS) -LE soak

# Counts start afresh each run; the program's folders and the seam's rooms, not the tests nor
# the tools the build runs to make the resources.
coverage: deps
	cmake -S . -B $(COVERAGE_BUILD) $(call generator,$(COVERAGE_BUILD)) -DCMAKE_BUILD_TYPE=Debug -DVELTO_COVERAGE=ON -DVELTO_WERROR=$(WERROR)
	cmake --build $(COVERAGE_BUILD) -j $(JOBS)
	find $(COVERAGE_BUILD) -name '*.gcda' -delete
	@# A test runs velto as nobody, and some under a file-size limit: the counts go to files
	@# anyone may write, and the counter's own complaints stay off the stderr the tests read.
	find $(COVERAGE_BUILD) -type d -name '*.dir' -exec chmod a+rwx {} +
	umask 000 && GCOV_ERROR_FILE=/dev/null $(XVFB) ctest --test-dir $(COVERAGE_BUILD) --output-on-failure -j $(JOBS)
	gcovr -r . --object-directory $(COVERAGE_BUILD) -j $(JOBS) \
	    $(foreach d,app form codegen materials preview render platform res,--filter '$(d)/') \
	    --exclude 'res/tools/' \
	    --json $(COVERAGE_BUILD)/coverage.json
	python3 cmake/coverage_report.py $(COVERAGE_BUILD)/coverage.json

# The session watches its own progress (VELTO_SOAK_BLOCK_SECONDS): Qt Test's watchdog, which
# would cap the whole session, gets a day. It starts an X server of its own.
soak: sanitize-build
	$(SANITIZER_ENV) VELTO_SOAK_ACTIONS=$(SOAK_ACTIONS) VELTO_SOAK_SEED=$(SOAK_SEED) \
	    VELTO_SOAK_BLOCK_SECONDS=$(SOAK_BLOCK_TIMEOUT) QTEST_FUNCTION_TIMEOUT=86400000 \
	    ./$(SANITIZE_BUILD)/tests/soak/soak

# The editors a benchmark starts register and listen in folders of their own, not the user's.
BENCH_ENV := XDG_RUNTIME_DIR=$(CURDIR)/$(BUILD)/bench-home/runtime XDG_DATA_HOME=$(CURDIR)/$(BUILD)/bench-home/data

# The benchmarks run pinned to BENCH_CPUS, start-up also to BENCH_ONE_CPU alone; the X server
# and the pointer that drives the fast drag are the window system's and stay unpinned. At
# scale factors 2 and 3 the form needs a larger screen than the tests' one.
BENCH_CPUS ?= 0,1
BENCH_ONE_CPU ?= 0
BENCH_PIN := taskset -c $(BENCH_CPUS)
XVFB_LARGE := xvfb-run -a -s "-screen 0 3840x3200x24 -nolisten tcp -noreset"

# The benchmarks are built here only: CI's builds leave them out.
bench: deps
	cmake -S . -B $(BUILD) $(call generator,$(BUILD)) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTO_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)
	mkdir -p -m 700 $(BUILD)/bench-home/runtime
	$(BENCH_ENV) $(XVFB) $(BENCH_PIN) ./$(BUILD)/bench/bench_form
	$(BENCH_ENV) $(XVFB) $(BENCH_PIN) ./$(BUILD)/bench/bench_preview
	$(BENCH_ENV) $(XVFB) $(BENCH_PIN) ./$(BUILD)/bench/bench_actions
	$(BENCH_ENV) QT_SCALE_FACTOR=2 $(XVFB_LARGE) $(BENCH_PIN) ./$(BUILD)/bench/bench_actions
	$(BENCH_ENV) QT_SCALE_FACTOR=3 $(XVFB_LARGE) $(BENCH_PIN) ./$(BUILD)/bench/bench_actions
	$(BENCH_ENV) $(BENCH_PIN) ./$(BUILD)/bench/bench_sheet
	$(BENCH_ENV) $(XVFB) $(BENCH_PIN) ./$(BUILD)/bench/bench_startup
	$(BENCH_ENV) $(XVFB) taskset -c $(BENCH_ONE_CPU) ./$(BUILD)/bench/bench_startup

package: build
	cd $(BUILD) && cpack -G DEB

# New inputs go to $(FUZZ_BUILD)/corpus; the checked-in seeds stay as they are. An input that
# breaks a property is left as $(FUZZ_BUILD)/fuzz_NAME-crash-*, the run's log beside it.
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) $(call generator,$(FUZZ_BUILD)) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTO_FUZZ=ON -DVELTO_WERROR=$(WERROR) \
	    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@for t in $(FUZZ_TARGETS); do \
	    mkdir -p $(FUZZ_BUILD)/corpus/$$t; \
	    echo "fuzz_$$t for $(FUZZ_TIME) s"; \
	    if ! $(FUZZ_BUILD)/tests/fuzz/fuzz_$$t -max_total_time=$(FUZZ_TIME) -close_fd_mask=1 \
	        -artifact_prefix=$(FUZZ_BUILD)/fuzz_$$t- $(FUZZ_BUILD)/corpus/$$t tests/fuzz/corpus/$$t \
	        > $(FUZZ_BUILD)/fuzz_$$t.log 2>&1; then \
	        tail -n 40 $(FUZZ_BUILD)/fuzz_$$t.log; echo "fuzz_$$t failed"; exit 1; \
	    fi; \
	    grep '^Done' $(FUZZ_BUILD)/fuzz_$$t.log; \
	done

# The program's folders and the seam, not the tests; the build's compile commands say how each
# file is compiled, so the build comes first. The compiler's warnings are the build's to report
# (velto_warnings): clang's own reading of them stays quiet here.
TIDY_FOLDERS := ^$(CURDIR)/($(subst $(eval) ,|,$(strip app form codegen materials preview render platform res)))/
tidy: build
	run-clang-tidy-14 -quiet -j $(JOBS) -p $(BUILD) -extra-arg=-w -header-filter='$(TIDY_FOLDERS).*\.h$$' \
	    '$(TIDY_FOLDERS).*\.cpp$$'

format-check: deps
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format-14 --dry-run -Werror

clean:
	rm -rf $(BUILD) $(CLANG_BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(COVERAGE_BUILD)
