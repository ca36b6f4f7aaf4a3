#!/usr/bin/env bash
# A workflow upload killed at random moments: a process's lines show in the log only once the
# process is in the site, never while their objects still wait for it to be made; a final rerun
# makes every process once, each with its target and its reference.
E2E_TAG=killwf
source "$(dirname "$0")/e2e_common.bash"
items_example_site
cp "$EX"/workflow.cfg .

# Each process gathers a target on its first line and is made on its second.
N=4000
awk -v n="$N" 'BEGIN { print "!|WFProcessName|ItemID|RevID|WFAttachType|WFInitiate"
    for (i = 1; i <= n; i++) {
        printf "KW-%05d|EX-2001|B|TARGET|NO\n", i
        printf "KW-%05d|EX-2002|A|REFERENCE|YES\n", i } }' > wf.txt

site_jobs() { dump Job | awk '$1 == "object_name" { gsub(/"/, "", $3); print $3 }' | sort; }
logged_jobs() { awk '$3 ~ /^KW-[0-9]+$/ { print $3 }' wf.log | sort -u; }

log_in_site() {
    local missing
    missing="$(comm -23 <(logged_jobs) <(site_jobs))"
    [ -z "$missing" ] || fail "round $1: the log shows processes the site does not have: $(echo $missing | cut -c 1-200)"
}
# Eight runs killed midway, each within the first half of the lines.
KILL_ROWS=$N
kill_rounds 8 16 log_in_site wf.log -m=WORKFLOW -i=wf.txt -cfg=workflow.cfg

run_upload -m=WORKFLOW -i=wf.txt -cfg=workflow.cfg
expect_rc 0
expect_in wf.log "Finished Successfully."
[ "$(site_jobs | wc -l)" -eq "$N" ] || fail "expected $N processes after the rerun, got $(site_jobs | wc -l)"
[ "$(site_jobs | uniq | wc -l)" -eq "$N" ] || fail "processes made twice"
kinds="$(dump Job | awk '$1 == "attachment" { n[$2]++ } END { print n["TARGET"] + 0, n["REFERENCE"] + 0 }')"
[ "$kinds" = "$N $N" ] || fail "expected $N targets and $N references, got $kinds"
echo "ok: $KILLS runs killed, log and site agreed each time; the rerun completed $N processes"
