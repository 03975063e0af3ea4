#!/bin/sh
# Writes the seeds of the FLV watch fuzz target into fuzz/corpus/flv-watch: streams libx264 made,
# each up to the end of its H.264 sequence header, bare decoder configuration records, a stream
# whose key frame carries parameter sets of its own behind a sequence header of another size,
# Sorenson H.263 and screen video streams, each picture of which says its size, and streams that
# hide 8K pictures where FFmpeg reads them (see hidden below). A seed's first byte picks the pieces
# the bytes arrive in (see FlvWatchFuzzer.cpp).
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

# hidden <first byte> <how> <seed>: a qcif stream's sequence header, then 8K pictures (their units
# cut to 300 bytes) where FFmpeg would read them: a parameter set in the picture parameter set
# list, frames of AVC packet type 3, a frame in start-code form led by filler, a parameter set
# behind a start code inside a length-prefixed unit, tags hidden in a sound tag whose size at its
# end sends the demuxer looking for them, a file header of five bytes, a frame that is a record,
# MPEG-4 video; and two parameter sets that read as 640 x 480 but that FFmpeg, failing them on
# their 30-odd reference frames, reads again with their emulation prevention bytes as data
# (224 x 65872) or doubled (100288 x 640, in a record), each with a slice header of its own.
# A fourth argument, raw H.264 of other pictures, stands in for the 8K ones.
hidden() {
  python3 - "$work/qcif.flv" "${4:-$work/8k-in-frames.h264}" "$out/$3" "$1" "$2" <<'PY'
import sys
qcif, large, seed, first, how = open(sys.argv[1], 'rb').read(), open(sys.argv[2], 'rb').read(), sys.argv[3], int(sys.argv[4]), sys.argv[5]
def tags(data):
    at = int.from_bytes(data[5:9], 'big') + 4
    while at + 11 <= len(data):
        size = int.from_bytes(data[at + 1:at + 4], 'big')
        yield data[at] & 0x1F, data[at + 11:at + 11 + size]
        at += 11 + size + 4
def tag(kind, body, time=0):
    return bytes([kind]) + len(body).to_bytes(3, 'big') + time.to_bytes(3, 'big') + bytes(4) + body + (len(body) + 11).to_bytes(4, 'big')
units = [u.rstrip(b'\0') for u in large.split(b'\0\0\1')[1:]]
sps = next(u for u in units if u[0] & 0x1F == 7)
pps = next(u for u in units if u[0] & 0x1F == 8)
slices = [u[:300] for u in units if u[0] & 0x1F in (1, 5, 6)]
header = next(b for kind, b in tags(qcif) if kind == 9 and b[1] == 0)
def record(sps_list, pps_list):
    out = bytes([1, sps_list[0][1], 0, sps_list[0][3], 0xFF, 0xE0 | len(sps_list)])
    for u in sps_list: out += len(u).to_bytes(2, 'big') + u
    out += bytes([len(pps_list)])
    for u in pps_list: out += len(u).to_bytes(2, 'big') + u
    return out
lp = lambda us: b''.join(len(u).to_bytes(4, 'big') + u for u in us)
sc = lambda us: b''.join(b'\0\0\0\1' + u for u in us)
frame = lambda kind, data, time=0: tag(9, bytes([0x17, kind, 0, 0, 0]) + data, time)
flv = b'FLV\x01\x01\0\0\0\x09\0\0\0\0'
qcif_sps = header[13:13 + int.from_bytes(header[11:13], 'big')]
def bits(fields):
    out = ''
    for value, count in fields:
        if count == 'ue': value += 1; out += '0' * (value.bit_length() - 1) + format(value, 'b')
        else: out += format(value, '0%db' % count)
    out += '1'
    out += '0' * (-len(out) % 8)
    return bytes(int(out[i:i + 8], 2) for i in range(0, len(out), 8))
# An I slice header for a parameter set of poc type 1, progressive (first MB, type, PPS, frame
# number, IDR id, poc delta, marking, QP delta, deblocking), then slice data.
def slice_for(interlaced):
    fields = [(0, 'ue'), (7, 'ue'), (0, 'ue'), (0, 4)] + ([(0, 1)] if interlaced else []) + [(0, 'ue'), (0, 'ue'), (0, 2), (0, 'ue'), (1, 'ue'), (0x5555, 16)]
    return b'\x65' + bits(fields) + b'\x55' * 200
if how == 'pps-list':
    body = flv + frame(0, record([qcif_sps], [sps, pps])) + frame(1, lp(slices))
elif how == 'packet-type-3':
    body = flv + frame(0, header[5:]) + frame(3, lp([sps, pps] + slices))
elif how == 'filler-led':
    body = flv + frame(0, header[5:]) + frame(1, b'\0\0\0\1' + b'\xff' * 8 + sc([sps, pps] + slices))
elif how == 'start-code-in-unit':
    body = flv + frame(0, header[5:]) + frame(1, lp([b'\x06\x05\x10' + b'\x11' * 16 + b'\0\0\1' + sps, pps] + slices))
elif how == 'in-sound-tag':
    inner = frame(0, record([sps], [pps])) + frame(1, lp(slices), 0) + frame(1, lp(slices), 100)
    sound = tag(8, b'\xaf\x01' + inner)
    body = flv + frame(0, header[5:]) + sound[:-4] + bytes([0, 0, 0, 7]) + tag(8, b'\xaf\x01' + bytes(10), 200)
elif how == 'short-file-header':
    body = flv[:8] + b'\x05' + frame(0, record([sps], [pps])) + frame(1, lp(slices))
elif how == 'record-in-frame':
    body = flv + frame(0, header[5:]) + frame(1, record([sps], [pps])) + frame(1, lp(slices))
elif how == 'escapes-kept':
    odd = bytes.fromhex('6742c01ed00000030372cf358260280f61c001015cc4')
    body = flv + frame(0, header[5:]) + frame(1, lp([odd, pps, slice_for(False)]))
elif how == 'own-header':
    body = flv + frame(0, record([sps], [pps])) + frame(1, lp(slices))
elif how == 'escapes-doubled':
    odd = bytes.fromhex('6742c01ed0000003013eb80061f0280f644c50e02f6c')
    body = flv + frame(0, record([odd], [pps])) + frame(1, lp([slice_for(True)]))
open(seed, 'wb').write(bytes([first]) + body)
PY
}

hidden 5 pps-list pps-list-8k
hidden 13 packet-type-3 packet-type-3-8k
hidden 21 filler-led filler-led-8k
hidden 8 start-code-in-unit start-code-in-unit-8k
hidden 3 in-sound-tag 8k-in-sound-tag
hidden 17 short-file-header short-file-header-8k
hidden 29 record-in-frame record-in-frame-8k
hidden 2 escapes-kept escapes-kept-224x65872
hidden 11 escapes-doubled escapes-doubled-100288x640
# A stream of its own sequence header and key frame, whose parameter set crops 8192 x 8192
# pictures to 640 x 360: the decoder allocates them whole.
encode cropped 8192x8192 1 yuv420p "crop-rect=0,0,7552,7832"
hidden 19 own-header cropped-8192x8192-shown-640x360 "$work/cropped.h264"

# MPEG-4 video of 7680 x 4320: a frame of its configuration and its first picture cut to 300 bytes
# (FFmpeg makes a stream of each MPEG-4 tag, so the configuration goes with the picture).
ffmpeg -v error -y -f lavfi -i "color=c=gray:s=7680x4320:r=1" -frames:v 1 -c:v mpeg4 -f m4v "$work/8k.m4v"
python3 - "$work/8k.m4v" "$out/mpeg4-8k" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
picture = data.find(b'\0\0\1\xb6')
tag = lambda body: bytes([9]) + len(body).to_bytes(3, 'big') + bytes(7) + body + (len(body) + 11).to_bytes(4, 'big')
flv = b'FLV\x01\x01\0\0\0\x09\0\0\0\0' + tag(b'\x19\x01\0\0\0' + data[:picture + 300])
open(sys.argv[2], 'wb').write(bytes([6]) + flv)
PY
