#!/bin/sh
# Runs a copy of .ci/run with stand-ins for each of its steps, making one step fail at a time, and expects CI to fail
# each time; with no step failing it must succeed having run every step. Usage: ci_run_fails.sh <source dir>
source_dir="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree/.ci" "$work/tree/tools" "$work/tree/build" "$work/bin"
cp "$source_dir/.ci/run" "$work/tree/.ci/run"

# Each stand-in notes that it ran and fails when its step is the one named in $FAILING.
stand_in() {
    cat >"$2" <<STANDIN
#!/bin/sh
echo "$1" >>"$work/ran"
[ "\$FAILING" = "$1" ] && exit 1
exit 0
STANDIN
    chmod +x "$2"
}
stand_in install "$work/tree/tools/install-deps"
cat >"$work/bin/cmake" <<STANDIN
#!/bin/sh
step=configure
[ "\$1" = "--build" ] && step=build
echo "\$step" >>"$work/ran"
[ "\$FAILING" = "\$step" ] && exit 1
exit 0
STANDIN
chmod +x "$work/bin/cmake"
stand_in test "$work/bin/ctest"
stand_in list "$work/bin/git"
stand_in format "$work/bin/clang-format"

status=0
for failing in install configure build test list format; do
    rm -f "$work/ran"
    if FAILING=$failing PATH="$work/bin:$PATH" sh "$work/tree/.ci/run" >/dev/null 2>&1; then
        echo "FAIL .ci/run exits 0 although the step \"$failing\" failed (steps run: $(tr '\n' ' ' <"$work/ran"))"
        status=1
    else
        echo "ok   a failed step \"$failing\" fails CI"
    fi
done
rm -f "$work/ran"
if FAILING=none PATH="$work/bin:$PATH" sh "$work/tree/.ci/run" >/dev/null 2>&1 &&
    [ "$(tr '\n' ' ' <"$work/ran")" = "install configure build test list format " ]; then
    echo "ok   with no step failing CI succeeds and runs every step"
else
    echo "FAIL with no step failing CI does not succeed or skips a step"
    status=1
fi
exit $status
