# The Windows build's part of tools/setup, which sources it for --windows (the Debian packages
# stay in setup's own list): MinGW-w64 12's headers and import libraries, a copy of JUCE
# patched for MinGW, and the libraries the plug-in links, cross-built. It uses setup's helpers
# (fetchPinnedDebs, unpackJuce, applyJuceFixes, stampOf, debianMirror) and its variables.
windowsDir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# JUCE 8 refuses MinGW in one compiler check; the Windows build uses a copy with that
# patched, so the verified download itself stays as it came.
patchedJuceForMingw() {
    local target="$cacheRoot/juce-$juceVersion-mingw"
    local stamp
    stamp="$(stampOf "$windowsDir/juce-mingw.patch" "${juceFixes[@]}")"
    [ "$(cat "$target/.complete" 2>/dev/null)" = "$stamp" ] && return 0

    echo "setup: making a copy of JUCE patched for MinGW in $target"
    fetchPinnedDebs "$here/juce/packages.sha256"
    local staging
    staging="$(unpackJuce "$target")"
    patch --quiet --forward -p1 -d "$staging/modules" < "$windowsDir/juce-mingw.patch"
    applyJuceFixes "$staging"
    rm -rf "$target" && mv "$staging" "$target"
    echo "$stamp" > "$target/.complete"
}

# MinGW-w64 12's headers and import libraries (Debian 13's architecture-independent
# packages), unpacked as a tree the cross toolchain file points the compilers at.
fetchMingw() {
    local target="$cacheRoot/mingw-w64-12.0.0"
    [ -f "$target/.complete" ] && return 0

    echo "setup: fetching MinGW-w64 12 headers and libraries into $target"
    fetchPinnedDebs "$windowsDir/mingw-packages.sha256"
    local staging="$target.tmp" sum file spec
    rm -rf "$staging" && mkdir -p "$staging"
    while read -r sum file spec; do
        dpkg-deb -x "$debDir/$file" "$staging/extract"
    done < "$windowsDir/mingw-packages.sha256"
    # The headers are relative links into usr/share; keep both, under one root.
    mv "$staging/extract/usr/x86_64-w64-mingw32" "$staging/x86_64-w64-mingw32"
    mkdir -p "$staging/share"
    mv "$staging/extract/usr/share/mingw-w64" "$staging/share/mingw-w64"
    rm -rf "$staging/extract"
    rm -rf "$target" && mv "$staging" "$target"
    touch "$target/.complete"
}

setUpWindows() {
    fetchMingw
    patchedJuceForMingw
    "$windowsDir/cross-build-libraries" "$(debianMirror)"
}
