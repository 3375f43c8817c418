#!/bin/sh
# Writes the pictures and sample outputs of scripts/guide-shots.sh into the guide, between
# its markers, so the guide stays one file:
#   <!-- shot NAME: ALT TEXT -->  ...  <!-- end shot -->   an <img> of NAME.png as a data: URI
#   <!-- text NAME -->            ...  <!-- end text -->   a <pre> of NAME.txt
# A marker whose file is missing keeps what it holds.
#   scripts/guide-embed.sh SHOTS_DIR [GUIDE]      (default guide: resources/Guide.html)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:?usage: guide-embed.sh SHOTS_DIR [GUIDE]}
guide=${2:-$top/resources/Guide.html}
frags=$(mktemp -d "${TMPDIR:-/tmp}/vd-embed.XXXXXX")
trap 'rm -rf "$frags"' EXIT

# One line per picture: the attributes of its <img>, size read from the PNG header.
for png in "$dir"/*.png; do
    [ -f "$png" ] || continue
    name=$(basename "$png" .png)
    # shellcheck disable=SC2046 # eight numbers, split on purpose
    set -- $(od -An -tu1 -j16 -N8 "$png")
    w=$((($1 << 24) | ($2 << 16) | ($3 << 8) | $4))
    h=$((($5 << 24) | ($6 << 16) | ($7 << 8) | $8))
    printf 'src="data:image/png;base64,%s" width="%d" height="%d"\n' \
        "$(base64 -w0 "$png")" "$w" "$h" >"$frags/$name.img"
done
for txt in "$dir"/*.txt; do
    [ -f "$txt" ] || continue
    sed 's/&/\&amp;/g; s/</\&lt;/g; s/>/\&gt;/g' "$txt" >"$frags/$(basename "$txt" .txt).pre"
done

awk -v frags="$frags" '
skipping {
    if ($0 ~ /<!-- end (shot|text) -->/) {
        skipping = 0
        print
    }
    next
}
/^[ \t]*<!-- shot [A-Za-z0-9_-]+: .* -->[ \t]*$/ {
    print
    rest = $0
    sub(/^[ \t]*<!-- shot /, "", rest)
    name = rest
    sub(/:.*/, "", name)
    alt = rest
    sub(/^[^:]*: /, "", alt)
    sub(/ -->[ \t]*$/, "", alt)
    frag = frags "/" name ".img"
    if ((getline attrs < frag) > 0) {
        printf "<img %s alt=\"%s\">\n", attrs, alt
        skipping = 1
    }
    close(frag)
    next
}
/^[ \t]*<!-- text [A-Za-z0-9_-]+ -->[ \t]*$/ {
    print
    name = $0
    sub(/^[ \t]*<!-- text /, "", name)
    sub(/ -->[ \t]*$/, "", name)
    frag = frags "/" name ".pre"
    if ((getline line < frag) > 0) {
        printf "<pre>%s\n", line
        while ((getline line < frag) > 0)
            print line
        print "</pre>"
        skipping = 1
    }
    close(frag)
    next
}
{ print }
' "$guide" >"$frags/guide.html"
cat "$frags/guide.html" >"$guide"
echo "wrote $guide ($(wc -c <"$guide") bytes)"
