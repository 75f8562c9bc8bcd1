#!/usr/bin/env bash
# The play package list holds nothing of the test stack, and the play build configures with the
# test stack's CMake packages disabled, asking only for what the play list provides.
# Usage: play_packages_test.sh SOURCE-DIR SCRATCH-BUILD-DIR
set -uo pipefail
root="$1"
build="$2"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

names() { grep -v '^\s*#' "$1" | grep -v '^\s*$'; }
play_list="$root/scripts/packages-play.txt"
test_list="$root/scripts/packages-test.txt"

# 1. The lists: disjoint, and the play list free of every package only tests, benchmarks, the
#    server or the packaging checks use (named here apart from the lists, so moving one of them
#    into the play list is caught).
test_only='^(googletest|libgtest-dev|libgmock-dev|libbenchmark-dev|clang|libclang-rt-.*|xvfb|xauth|x11-utils|xdotool|libx11-dev|openssl|tinyproxy.*|libmicrohttpd-dev|libsqlite3-dev|libpq-dev|postgresql.*|chromium.*|desktop-file-utils|appstream|dpkg-dev|file|man-db)$'
while read -r pkg; do
  [[ "$pkg" =~ $test_only ]] && fail "the play list holds the test-only package $pkg"
  names "$test_list" | grep -qx "$pkg" && fail "$pkg is in both lists"
done < <(names "$play_list")
for pkg in libsdl2-dev libfreetype-dev libpng-dev libcurl4-openssl-dev cmake ninja-build g++ pkg-config; do
  names "$play_list" | grep -qx "$pkg" || fail "the play list lacks $pkg"
done

# 2. The play build's configure, with the test stack's CMake packages disabled: a REQUIRED
#    find_package of any of them would stop it.
rm -rf "$build"
trace="$build.trace.json"
if ! "$root/scripts/setup" --play --configure-only "$build" \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_SQLite3=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_PostgreSQL=ON -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON \
    --trace-format=json-v1 --trace-redirect="$trace" >"$build.log" 2>&1; then
  cat "$build.log"
  fail "the play build does not configure"
fi

# 3. What the project's own CMake files asked for: only packages the play list provides.
allowed_packages=' PkgConfig Threads CURL PNG Freetype OpenSSL '
allowed_modules=' sdl2 freetype2 libpng cairo '
while read -r line; do
  cmd=$(sed -E 's/.*"cmd":"([^"]*)".*/\1/' <<<"$line")
  args=$(sed -E 's/^\{"args":\[([^]]*)\].*/\1/' <<<"$line" | tr -d '"' | tr ',' ' ')
  if [[ "$cmd" == find_package ]]; then
    name=${args%% *}
    [[ "$allowed_packages" == *" $name "* ]] || fail "the play build looks for the CMake package $name"
  else
    for word in $args; do
      [[ "$word" == [A-Z]* || "$word" == ZK_* ]] && continue # the prefix and the keywords
      [[ "$allowed_modules" == *" $word "* ]] || fail "the play build looks for the pkg-config module $word"
    done
  fi
done < <(grep -E '"cmd":"(find_package|pkg_check_modules)"' "$trace" 2>/dev/null | grep -F "\"file\":\"$root/")
grep -qE '"cmd":"pkg_check_modules"' "$trace" 2>/dev/null || fail "no trace of the configure in $trace"

# 4. The play build has the game and no test, benchmark or server target.
if [[ -f "$build/build.ninja" ]]; then
  grep -q 'zonderik/zonderik:' "$build/build.ninja" || fail "the play build has no game executable"
  for target in base_tests bench_present zonderik-server; do
    grep -qE "^build [^:]*\\b$target:" "$build/build.ninja" && fail "the play build has the target $target"
  done
fi

rm -rf "$build" "$trace" "$build.log"
((failures == 0)) && echo "play packages and play configure: OK"
exit $((failures > 0))
