# Sourced by the build scripts: ccache settings shared by every build tree.
# Paths relative to the checkout, so a fresh clone in another folder still hits the cache:
# base_dir makes the command lines relative, and with hash_dir off the build folder does not
# enter the hash (the debug information maps the checkout away, see CMakeLists.txt).
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
# The client's precompiled header is some 280 MB: hash it once per build, not once per
# source file, and take the dependencies from the compiler instead of running the
# preprocessor a second time on every miss.
export CCACHE_INODECACHE=1
export CCACHE_DEPEND=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
