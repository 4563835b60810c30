# Sourced by fuzz.sh and sanitize.sh: one tree, build-san/, serves both, so the client
# and the libraries are compiled once for the fuzz targets and the sanitizer tests. With
# clang it holds both, built with ASan, UBSan and libFuzzer's coverage; without clang
# only the sanitizer tests, built with gcc.
san_tree=build-san

configure_sanitizer_tree() {
  if command -v clang++ >/dev/null 2>&1; then
    CC=clang CXX=clang++ cmake -S . -B "$san_tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DKUVO_SANITIZE=ON -DKUVO_FUZZ=ON >/dev/null
  else
    cmake -S . -B "$san_tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKUVO_SANITIZE=ON >/dev/null
  fi
}
