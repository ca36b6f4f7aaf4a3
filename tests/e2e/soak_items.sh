#!/usr/bin/env bash
# Soak: an item file killed with SIGKILL midway at random moments, then run again until
# it is done leaves every item exactly once, with its revision and master
# forms; two processes uploading overlapping files into one site leave every
# item exactly once, each line either uploaded or in its run's repeat file.
# Kept short in the suite: SOAK_LINES (default 300) sets the file's length,
# e.g. SOAK_LINES=20000 for the full soak.
source "$(dirname "$0")/e2e_common.bash"
make_site
add_user alice Engineering alicepw1
lines="${SOAK_LINES:-300}"

ids_of() { dump Item | sed -n 's/^  item_id = "\(.*\)"$/\1/p'; }

{ echo '!~ItemID~Name'; for i in $(seq 1 "$lines"); do echo "NU-K$i~kill $i"; done; } > kill.txt
KILL_ROWS=$((lines / 2))
kill_rounds 3 10 : kill.log -i=kill.txt
run_upload -i=kill.txt
expect_rc 0
[ "$(ids_of | grep -c '^NU-K')" -eq "$lines" ] || fail "items after the killed runs: $(ids_of | grep -c '^NU-K'), expected $lines"
[ "$(ids_of | grep '^NU-K' | sort | uniq -d | wc -l)" -eq 0 ] || fail "an item id was made twice"
for cls in ItemRevision ItemMaster ItemRevisionMaster; do
    [ "$(count_class "$cls")" -eq "$lines" ] || fail "$cls: $(count_class "$cls"), expected $lines"
done

# Two runs at once over overlapping ids, each in its own folder.
half=$((lines / 2))
mkdir a b
{ echo '!~ItemID~Name'; for i in $(seq 1 "$lines"); do echo "NU-C$i~a $i"; done; } > a/items.txt
{ echo '!~ItemID~Name'; for i in $(seq "$half" $((lines + half))); do echo "NU-C$i~b $i"; done; } > b/items.txt
(cd a && "$UPLOAD" -i=items.txt >out.txt 2>&1) &
pa=$!
(cd b && "$UPLOAD" -i=items.txt >out.txt 2>&1) &
pb=$!
set +e; wait "$pa"; ra=$?; wait "$pb"; rb=$?; set -e
[ "$ra" -eq 0 ] && [ "$rb" -eq 0 ] || fail "concurrent runs ended with $ra and $rb"
ids_of | grep '^NU-C' | sort > made.txt
[ "$(uniq -d made.txt | wc -l)" -eq 0 ] || fail "an item id was made twice by the concurrent runs"
for d in a b; do
    tail -n +2 "$d/items.txt" | cut -d'~' -f1 | while read -r id; do
        grep -qx "$id" made.txt || { [ -f "$d/items.rep" ] && grep -q "^$id~" "$d/items.rep"; } ||
            fail "$id of run $d neither uploaded nor in its repeat file"
    done
done
echo PASS
