#!/usr/bin/env bash
# A run lets go, at each commit, of the objects it made and no longer changes: while it still runs,
# a second run updates a revision the first made and committed (its description and its master
# form's values, the item's too). The first run is held, still logged in, by its screen: a pipe
# that nobody reads until the second run is done, which stops it after a commit. A line of the
# first run that comes back to an object it made earlier locks it again itself.
E2E_TAG=two_locks
source "$(dirname "$0")/e2e_common.bash"
make_site
export QV_UNIT_WINDOW_US=0
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nUPDATE ITEMS = ON\nUPDATE REVS = ON\n' > run.cfg
printf '!|ItemID|RevID|R:object_desc|RM:user_data_1|I:object_desc|IM:user_data_1\nLK-1|A|rdesc|rval|idesc|ival\n' > upd.txt
value_of() { block_of "$1" "$2" "${4:-object_name}" | awk -v a="$3" '$1==a {sub(/^  [a-z_0-9]+ = /, ""); print}'; }
cp -a "$QV_DATA" "$WORK/empty"

# the first run's file: its first line makes LK-1/A with the row's values, then enough lines that
# its screen fills the pipe
while IFS=';' read -r name header first rest; do
    rm -rf "$QV_DATA"
    cp -a "$WORK/empty" "$QV_DATA"
    { echo "!|ItemID|RevID|Name$header"; echo "LK-1|A|First$first"
        for i in $(seq 2 800); do echo "LK-$i|A|Item $i$rest"; done; } > make.txt
    rm -f screen make.log
    mkfifo screen
    exec {scr}<>screen
    "$UPLOAD" -i=make.txt -cfg=run.cfg >screen 2>make.err &
    first=$!
    until [ -f make.log ] && grep -qF "LK-1 / A" make.log; do
        running "$first" || fail "$name: the first run ended early: $(cat make.err)"
        pause
    done
    run_upload -i=upd.txt -cfg=run.cfg
    running "$first" || fail "$name: the first run was not running any more"
    cat screen >/dev/null {scr}<&- &
    drain=$!
    exec {scr}<&-
    wait "$first" || fail "$name: the first run failed: $(tail -5 make.err)"
    wait "$drain"
    expect_rc 0
    expect_in upd.log "Finished Successfully."
    [ ! -s upd.rep ] || fail "$name: the second run repeated its line: $(grep -F 'locked' upd.log || :)"
    expect_in make.log "Finished Successfully."
    for want in "ItemRevision First object_desc rdesc" "ItemRevisionMaster LK-1/A user_data_1 rval" \
        "Item First object_desc idesc" "ItemMaster First user_data_1 ival"; do
        set -- $want
        [ "$(value_of "$1" "$2" "$3")" = "\"$4\"" ] || fail "$name: $1 $2 $3 is $(value_of "$1" "$2" "$3"), not $4"
    done
    [ "$(count_class Item)" -eq 800 ] || fail "$name: $(count_class Item) items"
done <<'ROWS'
made;;;
made with values;|R:object_desc|RM:user_data_1;|mine|x;||
ROWS

# one run, commits between its lines: a later line updates what an earlier line made
rm -rf "$QV_DATA"
cp -a "$WORK/empty" "$QV_DATA"
printf '!|ItemID|RevID|R:object_desc|RM:user_data_1\nLK-1|A|one|a\nLK-2|A|two|b\nLK-1|A|three|c\n' > again.txt
run_upload -i=again.txt -cfg=run.cfg
expect_rc 0
expect_in again.log "Finished Successfully."
[ "$(value_of ItemRevisionMaster LK-1/A user_data_1)" = '"c"' ] || fail "the later line's value: $(value_of ItemRevisionMaster LK-1/A user_data_1)"
[ "$(value_of ItemRevision A object_desc item_revision_id)" = '"three"' ] || fail "the later line's description"
echo "ok: a second run updates what a running first run made and committed"
