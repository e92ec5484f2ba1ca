# make run:  install what the build needs, build, start the editor
# make test: install what the build and the tests need, build, run every test
# make test-sanitize: the same tests built with AddressSanitizer and UndefinedBehaviorSanitizer
# make bench: the benchmarks, each beside its baseline
# make package: a Debian package of the editor and its desktop integration, in $(BUILD)

BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)
PACKAGES := cmake gcc g++ make qt6-base-dev libgl-dev libglu1-mesa-dev libx11-dev libgl1-mesa-dri libglx-mesa0 \
            xvfb xauth locales fonts-dejavu-core desktop-file-utils shared-mime-info dpkg-dev xdotool
XVFB := xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp"
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps build run test test-sanitize bench package clean

all: build

# Installs only what is missing, so a ready machine asks for nothing.
deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; \
	done); \
	if [ -n "$$missing" ]; then \
	    echo "Installing:" $$missing; \
	    $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -q && \
	    $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -q $$missing; \
	fi

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/app/velto

test: build
	$(XVFB) ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVELTO_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	    $(XVFB) ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

bench: build
	$(XVFB) ./$(BUILD)/bench/bench_form

package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
