#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Inside a root where the package was installed: the installed program started once on a
# private X server, its window waited for, then closed. Exit 0 only if it ran and ended with 0.
set -u
[ -x /usr/bin/morvel ] || { echo "no /usr/bin/morvel"; exit 1; }
# The desktop's font lookup must find the Japanese font the captions need.
fc-list :lang=ja family | grep -q . || { echo "no font for Japanese text is installed"; exit 1; }
rm -f /tmp/display
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>/tmp/display >/tmp/xvfb.log 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null' EXIT
# Each wait ends on what it waits for, or on the death of the process that would give it.
until grep -q '[0-9]' /tmp/display 2>/dev/null; do
  kill -0 $xvfb 2>/dev/null || { echo "Xvfb did not start:"; cat /tmp/xvfb.log; exit 1; }
  sleep 0.1
done
export DISPLAY=:$(tr -dc 0-9 </tmp/display)
/usr/bin/morvel >/tmp/morvel.log 2>&1 &
morvel=$!
tries=0
until xwininfo -root -tree 2>/dev/null | grep -q '"Morvel"'; do
  tries=$((tries + 1))
  [ $tries -lt 3000 ] || { echo "no window after $tries looks"; cat /tmp/morvel.log; exit 1; }
  if ! kill -0 $morvel 2>/dev/null; then
    wait $morvel
    echo "the installed program ended with $? before showing its window:"
    cat /tmp/morvel.log
    exit 1
  fi
  sleep 0.1
done
echo "the installed program's window is shown"
kill -TERM $morvel
wait $morvel
code=$?
cat /tmp/morvel.log
echo "the installed program ended with $code"
exit $code
