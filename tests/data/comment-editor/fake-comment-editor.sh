#!/bin/sh
# Stands in for the rich-text editor of "Edit Comment" in tests. It keeps what it was given
# (the file as SEEN, the path it was called with as SEEN.path), then saves REPLACEMENT in the
# file's place, or an empty file when REPLACEMENT is "-".
# Usage: fake-comment-editor.sh SEEN REPLACEMENT FILE
set -e
printf '%s\n' "$3" > "$1.path"
cp -- "$3" "$1"
if [ "$2" = "-" ]; then
    : > "$3"
else
    cp -- "$2" "$3"
fi
