#!/bin/sh
# Writes the seeds of the hall handler fuzz target into fuzz/corpus/hall-handlers: runs of frames
# {id index, length (2 bytes, little-endian), body} with bodies encoded by protoc from text.
#   sh fuzz/hall/make-handler-seeds.sh
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$root/fuzz/corpus/hall-handlers
mkdir -p "$out"
# frame <index> <message> <text>: one frame on standard output.
frame() {
  body=$(mktemp)
  printf '%s' "$3" | protoc -I"$root/kqprotocol" --encode="KQPHall2Client.$2" "$root/kqprotocol/KQPHall2Client.proto" > "$body"
  size=$(wc -c < "$body")
  printf "\\$(printf '%03o' "$1")\\$(printf '%03o' $((size % 256)))\\$(printf '%03o' $((size / 256)))"
  cat "$body"
  rm -f "$body"
}
# level <level> <base bet> <minimum>: a level of the card-game field.
level() {
  echo "levels { imageurl: \"\" dispatchType: 0 status: 1 start_time: 0 stop_time: 0 players: 0 level: $1 tableCount: 1 tablePerPage: 1 mincoins: $3 maxcoins: 0 kickoffMin: 0 kickoffMax: 0 basicScore: $2 serviceCost: 0 winnerexp: 0 loserexp: 0 }"
}
family='familys { familyid: 7 roomid: 701 fname: "星光家族" brokerid: 11 manager: "m" createtime: "2014" picture: "http://127.0.0.1:9/f.png" intro: "i" rectime: "r" }'
recommended='anchor { username: "anchor001" nickname: "主播一" url: "http://127.0.0.1:9/a.png" level: 12 familyid: 7 }'
preview='anchor { username: "anchor001" nickname: "主播一" url: "http://127.0.0.1:9/p.png" intro: "x" familyid: 7 }'
{
  frame 0 KQPUserLoginAck "result: 0 cert: \"CERT\" nickname: \"爱丽丝\" avatar_url: \"http://127.0.0.1:9/avatar.png\" vir_currency: 12 fields { type: 2 $(level 0 10 1000) $(level 1 20 2000) }"
  frame 2 KQPNewUserPropBagAck 'result: 0 user_props { goods_id: 1 goods_count: 5000 } user_props { goods_id: 2 goods_count: 800 }'
  frame 3 KQPFamilyInfoListAck "result: 0 $family"
  frame 4 KQPGetRecommendAnchorAck "result: 0 $recommended"
  frame 5 KQPGetPreviewAnchorAck "result: 0 $preview"
} > "$out/member-login"
{
  frame 8 KQPGetVisitorInfoAck 'result: 0 username: "GUEST0001" nickname: "游客"'
  frame 3 KQPFamilyInfoListAck 'result: 0'
  frame 4 KQPGetRecommendAnchorAck "result: 0 $recommended $recommended"
  frame 5 KQPGetPreviewAnchorAck "result: 0 $preview"
} > "$out/guest-login"
{
  frame 1 KQPUserGetRoomInfoAck 'result: 0 ipaddr: "127.0.0.1" port: 20701'
  frame 6 KQPYXB2YXDAck 'result: 0 total_yxb: 11 total_yxd: 22'
  frame 7 KQPYXD2YXBAck 'result: -13'
  frame 9 KQPFieldInfoUpdateNotify 'fields { type: 2 levels { level: 0 status: 1 start_time: 0 stop_time: 0 players: 9 } }'
  frame 10 KQPBroadCastMsg 'type: 1 display_time: 30 content: "HELLO 大家好 http://127.0.0.1:9/help"'
  frame 12 KQPGetVisitorInfoAck 'result: 0'
} > "$out/after-login"
frame 11 KQPForceOfflineNotify 'reason: 2' > "$out/forced-offline"
# Games' records: an outside game asks for a room of type 4, the room client asks for its block,
# reports its coins, and a record of the wrong size.
printf '\360\010\000\004\000\000\000\000\000\000\000\361\000\000\371\010\000\100\000\000\000\001\000\000\000\372\007\000\002\002\002\002\002\002\002' > "$out/game-records"
