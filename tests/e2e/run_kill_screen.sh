#!/usr/bin/env bash
# A screen that takes no more output (a pipe nobody reads, a paused terminal) stops the run, but
# not before the files have the lines the site committed: killed while it waits for the screen, a
# BOM run leaves a log that shows every parent the site holds and no other. Each parent is
# committed on its own (a commit window of 0), and the kill comes once the run is asleep writing to
# the screen's pipe, whatever the speed of the machine.
E2E_TAG=killscreen
source "$(dirname "$0")/e2e_common.bash"
make_site

P=300
bom_files S "$P" 5
# The first parents exist already: their lines change nothing and each reports "BVR EXISTS" (a line
# after a failed one finds its parent again).
head -n 101 bom.txt > bom_first.txt
run_upload -m=BOM -bf=parent_child -i=bom_first.txt -cfg=bom.cfg
expect_rc 0

# The screen is a pipe held open here and never read.
mkfifo screen
exec {SCREEN}<>screen
QV_UNIT_WINDOW_US=0 "$UPLOAD" -m=BOM -bf=parent_child -i=bom.txt -cfg=bom.cfg >screen 2>err.txt &
pid=$!
asleep_on_screen() { [[ "$(cat "/proc/$pid/wchan" 2>/dev/null)" == *pipe_write ]]; }
while running "$pid" && ! asleep_on_screen; do pause; done
running "$pid" || fail "the run ended without filling the screen's pipe"
kill -9 "$pid"
wait "$pid" 2>/dev/null || :
exec {SCREEN}>&-

made=$(dump PSOccurrence | awk '$1 == "parent_bvr" { n[$NF]++ } END { print length(n) }')
logged=$(grep -c "BVR CREATED" bom.log || :)
existing=$(grep -c "BVR EXISTS" bom.log || :)
[ "$made" -gt 20 ] || fail "only $made parents made before the screen's pipe was full"
[ "$existing" -eq 100 ] || fail "the log shows $existing lines of parents found made, expected 100"
[ "$made" -eq $((20 + logged)) ] || fail "the site holds $made parents, the log shows 20 found and $logged made"
echo "ok: killed waiting for the screen, the log shows the $made parents the site holds"
