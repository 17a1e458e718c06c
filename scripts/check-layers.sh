#!/bin/sh
# Checks that every folder of the library includes only itself and folders below it, in the
# order of LAYERS (the README's "Layers"): an include of a folder above, of a folder that is not
# in the order, or a folder of src/ missing from it fails with the file, line and edge. With one
# order for all folders, no include cycle between folders can form.
#
#   scripts/check-layers.sh [ROOT]   (ROOT: the source tree, by default this script's parent)
set -eu
root=${1:-$(dirname "$0")/..}
cd "$root"

# From the bottom up. "dozevuv" is include/dozevuv, the public headers; the rest are src/ folders.
LAYERS="dozevuv base platform groups database entities sections fonts text render reader"

rank() {
    n=0
    for layer in $LAYERS; do
        if [ "$layer" = "$1" ]; then
            echo "$n"
            return
        fi
        n=$((n + 1))
    done
    echo -1
}

status=0
for dir in src/*/; do
    folder=$(basename "$dir")
    if [ "$(rank "$folder")" -lt 0 ]; then
        echo "src/$folder: a folder that has no place in the layer order" >&2
        status=1
    fi
done

# Every quoted include of every header and source, as "file:line:folder": the folder is the part
# of the path before its first slash, or the including file's own folder for a bare name.
edges=$(find include src -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) | sort | while read -r file; do
    own=$(echo "$file" | cut -d/ -f2)
    grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" | while IFS= read -r hit; do
        line=${hit%%:*}
        path=$(echo "$hit" | sed 's/^[^"]*"\([^"]*\)".*$/\1/')
        case $path in
            */*) target=${path%%/*} ;;
            *) target=$own ;;
        esac
        echo "$file:$line:$own:$target:$path"
    done
done)

for edge in $edges; do
    file=$(echo "$edge" | cut -d: -f1)
    line=$(echo "$edge" | cut -d: -f2)
    own=$(echo "$edge" | cut -d: -f3)
    target=$(echo "$edge" | cut -d: -f4)
    path=$(echo "$edge" | cut -d: -f5)
    from=$(rank "$own")
    to=$(rank "$target")
    if [ "$to" -lt 0 ]; then
        echo "$file:$line: includes \"$path\" from $target/, which has no place in the layer order" >&2
        status=1
    elif [ "$to" -gt "$from" ]; then
        echo "$file:$line: $own/ includes \"$path\" from $target/, a layer above it" >&2
        status=1
    fi
done

if [ "$status" -eq 0 ]; then
    echo "layers: every include goes to the same folder or one below ($LAYERS)"
fi
exit "$status"
