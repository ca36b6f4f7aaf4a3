#!/usr/bin/env bash
# An upload killed at random moments: after each kill every item the log reports as created is
# in the site (the log never runs ahead of the site), and a final rerun completes the file with
# every item exactly once.
E2E_TAG=kill
source "$(dirname "$0")/e2e_common.bash"
"$QVSITE" init >/dev/null

N=3000
awk -v n="$N" 'BEGIN { print "!|ItemID|RevID|Name"
    for (i = 1; i <= n; i++) printf "K%05d|A|Killed item %d\n", i, i }' > items.txt
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nUPDATE ITEMS = ON\nUPDATE REVS = ON\n' > items.cfg

site_ids() { dump Item | awk '$1 == "item_id" { gsub(/"/, "", $3); print $3 }' | sort; }
logged_created() { awk '/ITEM CREATED/ && $3 ~ /^K[0-9]+$/ { print $3 }' items.log | sort -u; }

log_in_site() {
    local missing
    missing="$(comm -23 <(logged_created) <(site_ids))"
    [ -z "$missing" ] || fail "round $1: the log reports items the site does not have: $(echo $missing | cut -c 1-200)"
}
# Eight runs killed midway, each within the first half of the lines.
KILL_ROWS=$((N / 2))
kill_rounds 8 16 log_in_site items.log -i=items.txt -cfg=items.cfg

run_upload -i=items.txt -cfg=items.cfg
expect_rc 0
expect_in items.log "Finished Successfully."
total="$(site_ids | wc -l)"
unique="$(site_ids | uniq | wc -l)"
[ "$total" -eq "$N" ] || fail "expected $N items after the rerun, got $total"
[ "$unique" -eq "$N" ] || fail "items made twice: $total items, $unique ids"
revs="$(count_class ItemRevision)"
[ "$revs" -eq "$N" ] || fail "expected $N revisions after the rerun, got $revs"
echo "ok: $KILLS runs killed, log and site agreed each time; the rerun completed $N items"
