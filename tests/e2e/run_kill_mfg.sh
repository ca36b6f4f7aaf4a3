#!/usr/bin/env bash
# MFG lines that build the process structure (LINK OP TO PROCESS on) are committed a process at a
# time, as a BOM parent's lines are. Killed at random moments, a run leaves each process with all
# of its operations under it or with none, and its log shows only operations the site took, and
# all of them but those of the commit the kill cut off from its output; a rerun of the file then
# leaves what one whole run leaves. A batch's stop file names a line only once every line before
# it is in the site, even when the run's last commit fails, and the batches resumed from it leave
# the same as one whole run.
E2E_TAG=killmfg
source "$(dirname "$0")/e2e_common.bash"
make_site --site-file "$EX/bom_site.json"

P=2000
printf '%s\n' "LINK OP TO PROCESS = ON" "CREATE BOMS = ON" "UPDATE BOMS = ON" \
    "BOM UPDATE OPTION = UPDATE OCCURRENCES" "BOM UPDATE ID FIELDS = OpID" > mfg.cfg
awk -v p="$P" 'BEGIN { print "!|ProcID|ProcRevID|OpID|OpRevID"
    for (i = 1; i <= p; i++) for (o = 1; o <= 4; o++) printf "PR-%d|A|OP-%d-%d|A\n", i, i, o }' > mfg.txt
cp -a "$QV_DATA" base
fresh() { rm -rf "$QV_DATA"; cp -a base "$QV_DATA"; }

# The processes, operations and structure the site holds, without uids and dates, one object a
# line, sorted.
shape() {
    local c
    for c in MEProcess MEProcessRevision MEOP MEOPRevision PSBOMView PSBOMViewRevision PSOccurrence; do dump "$c"; done |
        awk '/^[A-Za-z]/ { if (b != "") print b; b = $1; next } !/_date = / { b = b "|" $0 } END { if (b != "") print b }' |
        sed -E 's/(^| |\[)[A-Za-z0-9]{14}( |$|,|\])/\1-\2/g' | sort
}
run_upload -m=MFG -i=mfg.txt -cfg=mfg.cfg
expect_rc 0
shape > whole.txt
[ "$(grep -c '^PSOccurrence' whole.txt)" -eq $((P * 4)) ] || fail "one whole run made no $((P * 4)) occurrences"

# Operations under each process's view revision, as "count process", one a line.
ops() { dump PSOccurrence | awk '$1 == "parent_bvr" { n[$NF]++ } END { for (p in n) print n[p], p }'; }
# The operations the site holds under a process, and those the log shows added, as their place
# in the data file (OP-p-o is line 4 * (p - 1) + o), one a line, sorted as text for comm.
place() { awk '{ split($0, a, "-"); print 4 * (a[2] - 1) + a[3] }' | sort; }
site_ops() { dump PSOccurrence | awk '$1 == "child_item" { gsub(/"/, "", $5); print $5 }' | place; }
logged_ops() { awk '/REV FOUND, ADD OCCURRENCE - / { print $3 }' mfg.log | place; }
: > site_before.txt
# The log never shows an operation the site did not take. The site is ahead of the log only by
# the lines of the commit a kill cut off from its output: the operations it took that the log
# does not show all come after the last one the log shows.
check_round() {
    local partial last unlogged
    partial="$(ops | awk '$1 != 4')"
    [ -z "$partial" ] || fail "round $1: processes with part of their operations: $(echo $partial | cut -c 1-200)"
    site_ops > site_now.txt
    comm -13 site_before.txt site_now.txt > taken.txt
    logged_ops > logged.txt
    unlogged="$(comm -23 logged.txt taken.txt)"
    [ -z "$unlogged" ] || fail "round $1: the log shows operations of data lines the site did not take: $(echo $unlogged | cut -c 1-200)"
    last=$(sort -n logged.txt | tail -n 1)
    unlogged="$(comm -23 taken.txt logged.txt | awk -v l="${last:-0}" '$1 < l')"
    [ -z "$unlogged" ] || fail "round $1: the site took operations of data lines before the log's last ($last) the log does not show: $(echo $unlogged | cut -c 1-200)"
    mv site_now.txt site_before.txt
}

# Four runs killed midway, within the first fifth of the lines, so that processes are left for the rerun.
fresh
KILL_ROWS=$((P * 2))
kill_rounds 4 8 check_round mfg.log -m=MFG -i=mfg.txt -cfg=mfg.cfg
[ "$(ops | wc -l)" -lt "$P" ] || fail "every process was made before the rerun: nothing left to complete"
run_upload -m=MFG -i=mfg.txt -cfg=mfg.cfg
expect_rc 0
expect_in mfg.log "Finished Successfully."
shape > rerun.txt
diff -q whole.txt rerun.txt >/dev/null || { diff whole.txt rerun.txt | sed -n 1,5p >&2; fail "killed runs and a rerun differ from one whole run"; }

# Batches of 200 lines (50 processes): the first run's last commit fails after its stop file is
# written. The stop file sends the next batch to line 201: the 50 processes before it are in the site.
fresh
QV_FAULT_INJECT="UNIT_end=920014@1" run_upload -m=MFG -i=mfg.txt -cfg=mfg.cfg -batch_size=200
expect_rc 1
expect_in NDU_BATCH_STOP.TXT "BATCH START LINE = 201"
[ "$(ops | awk '$1 == 4' | wc -l)" -eq 50 ] || fail "the stop file names line 201, the site holds $(ops | wc -l) processes"
batches -m=MFG -i=mfg.txt -cfg=mfg.cfg -batch_size=2000
shape > batches.txt
diff -q whole.txt batches.txt >/dev/null || { diff whole.txt batches.txt | sed -n 1,5p >&2; fail "the batches differ from one whole run"; }
echo "ok: $KILLS runs killed, each process whole or absent; the rerun and the resumed batches left one whole run's site"
