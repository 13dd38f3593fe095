#!/usr/bin/env bash
# Checks the project's C++ sources against its own rules:
#   bash tools/lint.sh [format|tidy]...   (both by default)
# format: every file as the repo's .clang-format lays it out (fix with clang-format -i).
# tidy:   clang-tidy's checks in .clang-tidy over every .cpp file of the project, in parallel,
#         with the build's compile_commands.json (the build is brought up to date first).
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
    bash tools/build.sh # compile_commands.json, and the headers the build generates
    # Regular expressions over absolute paths: the checkout's own path is matched literally.
    root=$(printf '%s' "$PWD" | sed 's/[][\.*^$+?(){}|]/\\&/g')
    # Compiler warnings are the build's to judge (GCC, ORVANI_WERROR): here only the checks count.
    run-clang-tidy -quiet -extra-arg=-Wno-error -p "$build_dir" -j "$(nproc 2>/dev/null || echo 8)" \
      -header-filter="^$root/($folders)/" "^$root/($folders)/.*\\.cpp\$" > "$build_dir/clang-tidy.log" 2>&1 ||
      {
        # The findings once each, without the colours run-clang-tidy always asks for.
        sed 's/\x1b\[[0-9;]*m//g' "$build_dir/clang-tidy.log" | grep -E 'error:|warning:' | sort -u >&2 ||
          cat "$build_dir/clang-tidy.log" >&2
        echo "lint: clang-tidy found the above (whole log: $build_dir/clang-tidy.log)" >&2
        exit 1
      }
    ;;
  *)
    echo "lint: unknown check $check (format or tidy)" >&2
    exit 2
    ;;
  esac
done
echo "lint: clean"
