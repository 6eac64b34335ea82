#!/bin/sh
# Copies a packed game and damages one bundle file of its package:
#   damage.sh FROM TO CHANNEL BUNDLE HOW [PREFIX]
# HOW: truncate (the first half stays), short (the first 200 bytes stay), flip (eight
# bytes in the middle of the file overwritten), flip-entry (the same in the middle of the
# entries' bytes), toc (the table of contents zeroed), header (the header's counts and
# sizes garbled), empty (no bytes), gone (the file removed).
# PREFIX: the bytes before the bundle (235 for protected files).
set -eu
from=$1 to=$2 channel=$3 bundle=$4 how=$5 prefix=${6:-0}
rm -rf "$to"
cp -R "$from" "$to"
file=$(ls "$to/Bundles/$channel/${bundle}"_*.bundle)
size=$(wc -c < "$file")
# Writes COUNT bytes of SOURCE over the file at OFFSET, keeping its length.
patch() { dd if="$1" of="$file" bs=1 seek="$2" count="$3" conv=notrunc status=none; }
# Eight bytes of a pattern no packer writes, centred on OFFSET.
spoil() {
  printf '\245\132\245\132\245\132\245\132' > "$to/spoil.bin"
  patch "$to/spoil.bin" $(($1 - 4)) 8
  rm "$to/spoil.bin"
}
toc_size() { od -An -tu4 -j $((prefix + 24)) -N4 "$file" | tr -d ' '; }
case $how in
  truncate) head -c $((size / 2)) "$file" > "$file.part" && mv "$file.part" "$file" ;;
  flip) spoil $((size / 2)) ;;
  flip-entry) spoil $(((prefix + 40 + $(toc_size) + size) / 2)) ;;
  toc) patch /dev/zero $((prefix + 40)) "$(toc_size)" ;;
  header)
    printf '\001\002\003\004\005\006\007\010\011\012\013\014\015\016\017\020' > "$to/header.bin"
    patch "$to/header.bin" $((prefix + 12)) 16
    rm "$to/header.bin" ;;
  empty) : > "$file" ;;
  short) head -c 200 "$file" > "$file.part" && mv "$file.part" "$file" ;;
  gone) rm "$file" ;;
  *) echo "damage.sh: unknown damage $how" >&2; exit 2 ;;
esac
