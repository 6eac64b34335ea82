#!/usr/bin/env bash
# Load test of the start-up content update: N host processes (default 50) update from the
# same local nginx at once, from version 1 to version 2 of a small game with a 3 MB bundle.
# Every process must finish with the update in place and then start on the new content.
# The same files are then fetched by N parallel plain curl processes, side by side, and the
# wall time and the bytes nginx sent are reported for both.
#
#   bench/update/load.sh [BUILD_DIR] [N]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$repo/build}" && pwd)"
count="${2:-50}"
gamehost="$build/bin/gamehost"
game="$repo/tests/integration/update/game"
[ -x "$gamehost" ] || { echo "load.sh: no $gamehost (build the gamehost target first)" >&2; exit 2; }
# The nginx that ./dev setup unpacks, else the system's.
nginx="${GAMEHOST_TOOLS:-$repo/.tools}/usr/sbin/nginx"
[ -x "$nginx" ] || nginx=/usr/sbin/nginx

work="$(mktemp -d "${TMPDIR:-/tmp}/gamehost-update-load.XXXXXX")"
nginx_pid=""
cleanup() {
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])' 2>/dev/null ||
        echo $((20000 + RANDOM % 20000)))"
address="http://127.0.0.1:$port"

pack_version() {  # version timestamp extra-bundle
  local v="$1" src="$work/src$1"
  cp -r "$game/v$v" "$src"
  local bundles='{ "name": "scripts", "assets": ["Assets/Libraries/LuaScripts_64"] },
    { "name": "shaders", "assets": ["Assets/Shaders/*.shader"] },
    { "name": "remote", "assets": ["Assets/Remote/**"], "shipped": false }'
  if [ "$v" = 2 ]; then
    mkdir -p "$src/Assets/Extra"
    head -c 3145728 /dev/urandom > "$src/Assets/Extra/big.bin"
    bundles="$bundles, { \"name\": \"extra\", \"assets\": [\"Assets/Extra/**\"], \"shipped\": false }"
  fi
  cat > "$src/pack.json" <<JSON
{ "channel": "taptap", "version": "1.0.$v", "timestamp": "$2", "updateInfoURL": "$address/updateInfo.json",
  "downloadURL": "$address", "hotUpdate": true,
  "groups": [ { "name": "game", "minVer": $v, "bundles": [ $bundles ] } ],
  "labels": { "shader": ["Assets/Shaders/**"] } }
JSON
  "$gamehost" pack "$src" "$work/out$v" > /dev/null
}
pack_version 1 "2024-01-01T00:00:00Z"
pack_version 2 "2024-02-01T00:00:00Z"

mkdir -p "$work/www" "$work/nginx"
cat > "$work/nginx/nginx.conf" <<CONF
daemon off; master_process off; worker_processes 1; pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 4096; }
http {
  log_format bytes '\$request_uri \$status \$body_bytes_sent';
  access_log $work/nginx/access.log bytes;
  client_body_temp_path $work/nginx; proxy_temp_path $work/nginx; fastcgi_temp_path $work/nginx;
  uwsgi_temp_path $work/nginx; scgi_temp_path $work/nginx;
  default_type application/octet-stream;
  server { listen 127.0.0.1:$port backlog=4096; root $work/www; }
}
CONF
"$nginx" -p "$work/nginx" -c "$work/nginx/nginx.conf" -e "$work/nginx/error.log" &
nginx_pid=$!
for _ in $(seq 100); do curl -s -o /dev/null "$address/" && break; sleep 0.05; done

publish() { rm -rf "$work/www"/*; cp -r "$work/out$1/Server"/* "$work/www/"; }
run_host() {  # data-dir [more arguments]
  local data="$1"; shift
  (cd "$work" && "$gamehost" run --package "$work/out1" --data "$data" --yes --frames 20000 "$@")
}
now_ms() { date +%s%3N; }
sent_bytes() { awk '{ s += $3 } END { print s + 0 }' "$work/nginx/access.log"; }

# Every device has version 1 installed (its first start fetched the server-only bundle).
publish 1
run_host "$work/device" > "$work/install.out" 2>&1
grep -q "资源更新完成" "$work/install.out" || { echo "load.sh: installing version 1 failed" >&2; cat "$work/install.out" >&2; exit 1; }
for i in $(seq "$count"); do cp -r "$work/device" "$work/device$i"; done

# The update, all at once.
publish 2
: > "$work/nginx/access.log"
start=$(now_ms)
pids=()
for i in $(seq "$count"); do
  run_host "$work/device$i" > "$work/update$i.out" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do wait "${pids[$i]}" || failed=$((failed + 1)); done
host_ms=$(( $(now_ms) - start ))
host_bytes=$(sent_bytes)
host_requests=$(wc -l < "$work/nginx/access.log")
done_count=$(grep -l "资源更新完成" "$work"/update*.out | wc -l)
# One device's fetches, for the baseline: every file it asked for.
files=$(awk '{ print $1 }' "$work/nginx/access.log" | sort | uniq -c | awk -v n="$count" '{ for (i = 0; i < $1 / n; i++) print $2 }')

# Each device starts again on the new content.
verified=0
for i in $(seq "$count"); do
  run_host "$work/device$i" > "$work/next$i.out" 2>&1 || true
  grep -q "game: content v2, notes: remote notes of version 2" "$work/next$i.out" && verified=$((verified + 1))
done

# Baseline: N plain curl processes fetching the same files in parallel.
: > "$work/nginx/access.log"
args=()
for f in $files; do args+=(-o /dev/null "$address$f"); done
start=$(now_ms)
pids=()
for i in $(seq "$count"); do curl -s "${args[@]}" & pids+=($!); done
for p in "${pids[@]}"; do wait "$p"; done
curl_ms=$(( $(now_ms) - start ))
curl_bytes=$(sent_bytes)

echo "update load test: $count hosts updating from one nginx at once"
echo "  hosts: $done_count updated, $failed exited non-zero, $verified then started on version 2"
echo "  hosts: ${host_ms} ms, ${host_bytes} bytes sent by nginx in ${host_requests} requests"
echo "  curl:  ${curl_ms} ms, ${curl_bytes} bytes sent by nginx ($count parallel curl processes, the same $(echo "$files" | wc -w) files each)"
awk -v h="$host_ms" -v c="$curl_ms" -v hb="$host_bytes" -v cb="$curl_bytes" \
  'BEGIN { printf "  ratio host/curl: time %.2f, bytes %.4f\n", h / (c > 0 ? c : 1), hb / (cb > 0 ? cb : 1) }'
[ "$done_count" -eq "$count" ] && [ "$failed" -eq 0 ] && [ "$verified" -eq "$count" ]
