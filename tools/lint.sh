#!/usr/bin/env bash
# Checks the project's C++ sources against its own rules:
#   bash tools/lint.sh [format|tidy]...   (both by default)
# format: every file as the repo's .clang-format lays it out (fix with clang-format -i).
# tidy:   clang-tidy's checks in .clang-tidy over every .cpp file of the project, in parallel,
#         with the build's compile_commands.json (the build is made first when it is missing).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/build-dir.sh
[ $# -gt 0 ] || set -- format tidy

# The project's own folders; JUCE, system headers and generated code stay out.
folders='bench|engines|frame|plugin|tests|tools'

for check in "$@"; do
  case "$check" in
  format)
    echo "lint: clang-format"
    git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
    ;;
  tidy)
    echo "lint: clang-tidy"
    [ -f "$build_dir/compile_commands.json" ] || bash tools/build.sh
    # Regular expressions over absolute paths: the checkout's own path is matched literally.
    root=$(printf '%s' "$PWD" | sed 's/[][\.*^$+?(){}|]/\\&/g')
    run-clang-tidy -quiet -extra-arg=-fno-color-diagnostics -p "$build_dir" -j "$(nproc 2>/dev/null || echo 8)" \
      -header-filter="^$root/($folders)/" "^$root/($folders)/.*\\.cpp\$" > "$build_dir/clang-tidy.log" 2>&1 ||
      { grep -E 'error:|warning:' "$build_dir/clang-tidy.log" | sort -u >&2 || cat "$build_dir/clang-tidy.log" >&2; exit 1; }
    ;;
  *)
    echo "lint: unknown check $check (format or tidy)" >&2
    exit 2
    ;;
  esac
done
echo "lint: clean"
