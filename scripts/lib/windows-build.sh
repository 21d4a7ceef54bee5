# Sourced by the Windows scripts: configure_windows_build BUILD configures BUILD for 64-bit Windows
# with Qt for Windows (built once by scripts/build-qt-windows, which may take a while the first
# time) and the mingw-w64 toolchain, starting afresh when BUILD was configured otherwise.
# QUILLO_QT_WINDOWS names a Qt for Windows to use instead. Expects `top` and need_packages.
configure_windows_build() {
    local build=$1 qt
    need_packages cmake ninja-build g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest \
        librsvg2-bin icoutils fonts-dejavu-core fonts-wqy-zenhei
    qt=${QUILLO_QT_WINDOWS:-}
    [ -n "$qt" ] || qt=$("$top/scripts/build-qt-windows" | tail -1)
    [ -x "$qt/bin/qt-cmake" ] || { echo "no Qt for Windows in '$qt'" >&2; return 1; }
    # A build configured without this Qt (or without Qt) cannot be turned into one with it.
    local cache="$build/CMakeCache.txt" toolchain chainload
    if [ -f "$cache" ]; then
        toolchain=$(sed -n 's/^CMAKE_TOOLCHAIN_FILE:[A-Z]*=//p' "$cache")
        chainload=$(sed -n 's/^QT_CHAINLOAD_TOOLCHAIN_FILE:[A-Z]*=//p' "$cache")
        [ "${toolchain#"$qt/"}" != "$toolchain" ] &&
            [ "$chainload" = "$top/cmake/mingw-w64-x86_64.cmake" ] || rm -rf "$build"
    fi
    "$qt/bin/qt-cmake" --no-warn-unused-cli -S "$top" -B "$build" -G Ninja \
        -DQT_CHAINLOAD_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" -DQUILLO_WITH_QT=ON \
        -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" >/dev/null
}
