#!/bin/sh
# WebKitGTK's WebDriver takes a touch pointer's actions and plays them as
# the mouse: the page gets pointer events of type "mouse", every finger the
# same pointer, and no touch point (docs/web-faults.md). So the page's touch
# cannot be proven in WebKit, and the harness drives none there (the
# launcher's takesTouch). Expected so, so that this fails the day WebKit's
# WebDriver gives touch.
# Usage: webkit_driver_touch.sh MINIBROWSER
set -u
minibrowser="$1"
scratch=$(mktemp -d) || exit 1
xvfb="" driver=""
trap '[ -n "$driver" ] && kill "$driver"; [ -n "$xvfb" ] && kill "$xvfb"; rm -rf "$scratch"' EXIT

fail() {
    echo "$*"
    exit 1
}

# A private server, as every test has.
exec 3>"$scratch/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 2>"$scratch/xvfb.said" &
xvfb=$!
exec 3>&-
bound=$(( $(date +%s) + 60 ))
until [ -s "$scratch/display" ]; do
    kill -0 "$xvfb" 2>/dev/null || fail "Xvfb ended before it took a display: $(cat "$scratch/xvfb.said")"
    [ "$(date +%s)" -lt "$bound" ] || fail "Xvfb gave no display within 60 s"
    sleep 0.1
done

# The driver on a port of 127.0.0.1 the system picks; ss says which.
DISPLAY=":$(cat "$scratch/display")" WebKitWebDriver --host=127.0.0.1 --port=0 \
    >"$scratch/driver.said" 2>&1 &
driver=$!
port=""
until [ -n "$port" ]; do
    kill -0 "$driver" 2>/dev/null || fail "WebKitWebDriver ended: $(cat "$scratch/driver.said")"
    [ "$(date +%s)" -lt "$bound" ] || fail "WebKitWebDriver listened on no port within 60 s"
    port=$(ss -ltnpH "sport > :0" | grep "pid=$driver," | sed -n 's/.*127\.0\.0\.1:\([0-9]*\) .*/\1/p' | head -n 1)
    [ -n "$port" ] || sleep 0.1
done

# ask METHOD PATH [BODY]: the driver's answer's value, as JSON.
ask() {
    body=${3:-'{}'}
    curl --silent --show-error --max-time 120 -X "$1" "http://127.0.0.1:$port/session$2" \
        -H 'Content-Type: application/json' --data "$body" >"$scratch/answer" ||
        fail "WebKitWebDriver did not answer $1 $2"
    python3 -c 'import json, sys
answer = json.load(open(sys.argv[1]))["value"]
if isinstance(answer, dict) and "error" in answer:
    sys.exit("WebKitWebDriver: " + answer["error"] + ": " + answer.get("message", ""))
print(json.dumps(answer))' "$scratch/answer" || exit 1
}

cat >"$scratch/touched.html" <<'EOF'
<!doctype html><body style="margin: 0">
<canvas width="640" height="480" style="touch-action: none"></canvas>
<script>
  // Each pointer that pressed: its type and id, once.
  var seen = [];
  document.querySelector('canvas').addEventListener('pointerdown', function (event) {
    var pointer = event.pointerType + ' ' + event.pointerId;
    if (seen.indexOf(pointer) < 0)
      seen.push(pointer);
  });
</script>
EOF

session=$(ask POST "" "{\"capabilities\": {\"alwaysMatch\": {\"webkitgtk:browserOptions\":
    {\"binary\": \"$minibrowser\", \"args\": [\"--automation\"]}}}}" |
    python3 -c 'import json, sys; print(json.load(sys.stdin)["sessionId"])') || exit 1
ask POST "/$session/url" "{\"url\": \"file://$scratch/touched.html\"}" >/dev/null
# Two fingers, landing and lifting together.
finger() {
    echo "{\"type\": \"pointer\", \"id\": \"$1\", \"parameters\": {\"pointerType\": \"touch\"},
          \"actions\": [{\"type\": \"pointerMove\", \"x\": $2, \"y\": 240},
                        {\"type\": \"pointerDown\", \"button\": 0},
                        {\"type\": \"pointerUp\", \"button\": 0}]}"
}
ask POST "/$session/actions" "{\"actions\": [$(finger one 200), $(finger two 400)]}" >/dev/null
seen=$(ask POST "/$session/execute/sync" '{"script": "return seen.join(\", \")", "args": []}')
ask DELETE "/$session" >/dev/null

version=$(dpkg-query -W -f '${Version}' webkit2gtk-driver 2>/dev/null)
known='"mouse 1"'
if [ "$seen" != "$known" ]; then
    echo "WebKitWebDriver $version's two touch fingers pressed as $seen, where the"
    echo "one mouse ($known) was known. If the page now gets touch, one pointer a"
    echo "finger, drive WebKit's touch through WebKitWebDriver"
    echo "(harness/run/launchers/webkit.cpp, takesTouch), and change this check and"
    echo "docs/web-faults.md."
    exit 1
fi
echo "WebKitWebDriver $version plays touch as the mouse, as known: $seen"
