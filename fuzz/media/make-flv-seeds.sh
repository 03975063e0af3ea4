#!/bin/sh
# Writes the seeds of the FLV watch fuzz target into fuzz/corpus/flv-watch: streams libx264 made,
# each up to the end of its H.264 sequence header, bare decoder configuration records, a stream
# whose key frame carries parameter sets of its own behind a sequence header of another size, and
# Sorenson H.263 and screen video streams, each picture of which says its size. A seed's first byte picks the pieces the bytes
# arrive in (see FlvWatchFuzzer.cpp).
#   sh fuzz/media/make-flv-seeds.sh
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$root/fuzz/corpus/flv-watch
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# encode <name> <size> <rate> <pixel format> <x264 options>: one picture to $work/<name>.flv. Raw
# H.264 first, as AVC-Intra cannot give its headers apart from the pictures.
encode() {
  ffmpeg -v error -y -f lavfi -i "testsrc2=size=$2:rate=$3" -frames:v 1 -pix_fmt "$4" \
    -c:v libx264 -preset ultrafast -x264-params "$5" "$work/$1.h264"
  ffmpeg -v error -y -i "$work/$1.h264" -c copy -f flv "$work/$1.flv"
}

# seed <name> <first byte> <how> <bytes left off the end> <seed>: how is "stream" (the FLV bytes up
# to and with the sequence header's tag), "record" (that header's record alone) or "whole".
seed() {
  python3 - "$work/$1.flv" "$out/$5" "$2" "$3" "${4:-0}" <<'PY'
import sys
flv, seed, first, how, cut = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], int(sys.argv[5])
data = open(flv, 'rb').read()
at = int.from_bytes(data[5:9], 'big') + 4
while True:
    kind, size = data[at] & 0x1F, int.from_bytes(data[at + 1:at + 4], 'big')
    body = data[at + 11:at + 11 + size]
    at += 11 + size + 4
    if kind == 9 and body[0] & 0x0F == 7 and body[1] == 0:
        break
kept = {'stream': data[:at], 'record': body[5:], 'whole': data}[how]
open(seed, 'wb').write(bytes([first]) + kept[:len(kept) - cut])
PY
}

# lying <name> <first byte> <header's flv> <key frame's flv> <seed>: the first stream up to and with
# its sequence header, then the first key frame of the second, up to 400 bytes of its body.
lying() {
  python3 - "$work/$3.flv" "$work/$4.flv" "$out/$5" "$2" <<'PY'
import sys
header, frames, seed, first = open(sys.argv[1], 'rb').read(), open(sys.argv[2], 'rb').read(), sys.argv[3], int(sys.argv[4])
def tags(data):
    at = int.from_bytes(data[5:9], 'big') + 4
    while at + 11 <= len(data):
        size = int.from_bytes(data[at + 1:at + 4], 'big')
        yield at, data[at] & 0x1F, data[at + 11:at + 11 + size]
        at += 11 + size + 4
end = next(at + 11 + len(body) + 4 for at, kind, body in tags(header) if kind == 9 and body[1] == 0)
start = next(at for at, kind, body in tags(frames) if kind == 9 and body[1] == 1)
open(seed, 'wb').write(bytes([first]) + header[:end] + frames[start:start + 11 + 400])
PY
}

# picture <name> <codec> <size> <first byte> <bytes kept>: one picture of an older codec whose
# pictures each say their size (Sorenson H.263, screen video), its stream cut short.
picture() {
  ffmpeg -v error -y -f lavfi -i "color=c=gray:s=$3:r=1" -frames:v 1 -c:v "$2" -f flv "$work/$1.flv"
  python3 -c "import sys; d = open(sys.argv[1], 'rb').read(); open(sys.argv[2], 'wb').write(bytes([int(sys.argv[3])]) + d[:int(sys.argv[4])])" \
    "$work/$1.flv" "$out/$1" "$4" "$5"
}

encode tiny 16x16 1 yuv420p ""
encode qcif 176x144 1 yuv420p ""
encode wide 16384x126 1 yuv420p ""
encode 8k 7680x4320 1 yuv420p ""
encode fields-422 322x182 1 yuv422p "interlaced=1"
encode avc-intra 1280x720 50 yuv422p10le "avcintra-class=100"

seed tiny 3 whole "" tiny-stream
seed qcif 1 stream "" qcif-header
seed qcif 0 stream 9 qcif-header-cut
seed qcif 0 record "" qcif-record
seed qcif 7 record 12 qcif-record-cut
seed wide 17 stream "" wide-16384x126-header
seed 8k 63 stream "" 8k-header
seed fields-422 5 stream "" fields-422-header
seed avc-intra 2 stream "" scaling-lists-header
seed avc-intra 33 record "" scaling-lists-record
encode 8k-in-frames 7680x4320 1 yuv420p "repeat-headers=1"
lying 8k-in-frames 9 qcif 8k-in-frames 8k-key-frame-behind-qcif-header
lying 8k-in-frames 1 qcif qcif qcif-key-frame
picture sorenson-8k flv1 7680x4320 11 300
picture sorenson-cif flv1 352x288 4 300
picture screen-4094x4094 flashsv 4094x4094 6 300
picture screen-640x480 flashsv 640x480 12 300
