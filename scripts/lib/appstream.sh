# Sourced by the scripts that check an installed tree. Expects `fail`.

# check_software_centre_data ROOT PREFIX: composes the software centre's catalogue from the files
# installed under ROOT/PREFIX, as a distribution's metadata generator does. Fails when the metadata
# is invalid or its menu entry or an icon of at least 64x64 pixels is not where it says.
check_software_centre_data() {
    local root=$1 prefix=$2 out
    out=$(mktemp -d)
    appstreamcli validate --no-net "$root$prefix"/share/metainfo/*.metainfo.xml >"$out/validate" 2>&1 ||
        fail "the software centre metadata is invalid: $(cat "$out/validate")"
    appstreamcli compose --no-net --no-color --prefix="$prefix" --origin=quillo \
        --result-root="$out" --data-dir="$out/data" --icons-dir="$out/icons" "$root" \
        >"$out/compose" 2>&1 || fail "the software centre would not list Quillo: $(cat "$out/compose")"
    rm -rf "$out"
}
