#!/usr/bin/env bash
# A Save As or Revise line's copy is the object of its new ids only when that object was copied from
# the line's base revision. An object of those ids made otherwise is not the line's: the copy fails
# as the ids are taken, on every run, the line goes to the repeat file, and the object keeps its
# values. A Save As whose new revision id is left empty finds its copy on the runs after the first.
set -euo pipefail
E2E_TAG=item_copy_base
source "$(dirname "$0")/e2e_common.bash"
cat > site.json <<'JSON'
{"classes": [{"name": "Item", "attributes": [{"name": "n_whole", "type": "int"}]}]}
JSON
make_site --site-file site.json
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nUPDATE ITEMS = ON\nUPDATE REVS = ON\n' > items.cfg
printf '!|ItemID|RevID|Name\nW1|A|w1\nZ9|A|z9\nW2|A|w2\nW2|B|w2\nR100|A|r100\n' > seed.txt
run_upload -i=seed.txt -cfg=items.cfg
expect_rc 0

repeated() { if [ -f "$1" ]; then grep -v '^!' "$1" | paste -sd' ' -; else echo none; fi; }
rev_desc() { dump ItemRevision | awk -v id="$1" '/^ItemRevision /{d=""} $1=="object_desc"{d=$3} $1=="item_revision_id" && $3=="\""id"\""{print d}'; }

# label ; header ; line ; the error of the row
while IFS=';' read -r label header line error; do
    printf '!|ItemID|RevID|%s\n%s\n' "$header" "$line" > "$label.txt"
    before=$(dump Item; dump ItemRevision)
    for run in 1 2; do
        run_upload -i="$label.txt" -cfg=items.cfg
        expect_rc 0
        expect_in "$label.log" "$error"
        expect_not_in "$label.log" "FOUND]"
        expect_not_in "$label.log" "Finished Successfully."
        [ "$(repeated "$label.rep")" = "$line" ] || { cat "$label.log" >&2; fail "$label, run $run: not repeated"; }
        [ "$(dump Item; dump ItemRevision)" = "$before" ] || { dump Item >&2; fail "$label, run $run: the site changed"; }
    done
done <<'ROWS'
saveas_onto_other;NewItemID|NewRevID|I:n_whole;W1|A|Z9|A|5;The item id 'Z9' exists already
revise_onto_other;NewItemID|NewRevID|R:object_desc;W2|A||B|rv;Revision 'B' of the item exists already
ROWS

# Save As with the new revision id left empty: made once, found by the two runs after it.
printf '!|ItemID|RevID|NewItemID|NewRevID\nR100|A|S100|\n' > empty_rev.txt
for run in 1 2 3; do
    run_upload -i=empty_rev.txt -cfg=items.cfg
    expect_rc 0
    [ "$(repeated empty_rev.rep)" = none ] || { cat empty_rev.log >&2; fail "empty new revision id, run $run: failed"; }
    [ "$(count_class Item)" = 5 ] || { cat empty_rev.log >&2; fail "run $run: $(count_class Item) items"; }
    if [ "$run" = 1 ]; then expect_in empty_rev.log "New Item [S100/A]"; else expect_in empty_rev.log "New Item [S100/A] FOUND"; fi
done
