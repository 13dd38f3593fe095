# Sourced by the scripts here from the checkout's root: sets build_dir to the build folder as an
# absolute path, ORVANI_BUILD_DIR (absolute, or relative to the checkout's root) or build/.
build_dir=${ORVANI_BUILD_DIR:-build}
case $build_dir in
/*) ;;
*) build_dir="$PWD/$build_dir" ;;
esac
