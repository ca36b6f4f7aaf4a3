#!/usr/bin/env bash
# A BOM create run of parents with ten children each, killed at random moments: after each kill
# every parent has all ten children or none (no commit falls among a parent's lines). A run on a
# full disk ends the same way. A final rerun of the same file, with CREATE BOMS only, completes
# every parent still missing.
E2E_TAG=killbom
source "$(dirname "$0")/e2e_common.bash"
make_site

P=2000
bom_files K "$P" 10

# Children per parent view revision, as "count parent", one a line.
children() { dump PSOccurrence | awk '$1 == "parent_bvr" { n[$NF]++ } END { for (p in n) print n[p], p }'; }
check_whole() {
    local partial
    partial="$(children | awk '$1 != 10')"
    [ -z "$partial" ] || fail "$1: parents with part of their children: $(echo $partial | cut -c 1-200)"
}

# A full disk for the log, when the program may mount one.
if [ "$(id -u)" = 0 ] && mkdir small && mount -t tmpfs -o size=24k tmpfs small 2>/dev/null; then
    trap 'umount "$WORK/small" 2>/dev/null || true; e2e_cleanup' EXIT
    run_upload -m=BOM -bf=parent_child -i=bom.txt -cfg=bom.cfg -o=small/full.log -r=full.rep
    [ "$RC" -eq 1 ] || { tail -5 out.txt; fail "full disk: exit code $RC, expected 1"; }
    expect_in out.txt "Could not write to file 'small/full.log' (No space left on device)"
    check_whole "full disk"
    umount small
fi

# Four runs killed midway, within the first fifth of the lines, so that parents are left for the rerun.
KILL_ROWS=$((P * 2))
round_whole() { check_whole "round $1"; }
kill_rounds 4 8 round_whole bom.log -m=BOM -bf=parent_child -i=bom.txt -cfg=bom.cfg

# The rerun makes the parents still missing, all of their children each; those already whole
# refuse the line as before (their BOM exists).
whole="$(children | wc -l)"
[ "$whole" -lt "$P" ] || fail "every parent was made before the rerun: nothing left to complete"
run_upload -m=BOM -bf=parent_child -i=bom.txt -cfg=bom.cfg
expect_rc 0
expect_in bom.log "BVs              CREATED          - Successfully: [$((P - whole))]"
expect_in bom.log "Occs             CREATED          - Successfully: [$(((P - whole) * 10))]"
check_whole "rerun"
[ "$(children | wc -l)" -eq "$P" ] || fail "expected $P parents with children after the rerun, got $(children | wc -l)"
echo "ok: $KILLS runs killed, each parent whole or absent; the rerun completed $P parents"
