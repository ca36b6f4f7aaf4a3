#!/usr/bin/env bash
# Two runs of one data file at once, in each mode that looks a named object up and makes it when
# it is missing: every object is there once. A line holds the site from its start, so the run
# that comes second to a line finds what the first made there instead of making it again.
# Each commit holds one line (QV_UNIT_WINDOW_US=0), so that the two runs take turns line by line.
E2E_TAG=two_same
source "$(dirname "$0")/e2e_common.bash"
make_site
export QV_UNIT_WINDOW_US=0

N=150
awk -v n="$N" 'BEGIN { print "!|ItemID|RevID|Name"; for (i = 1; i <= n; i++) printf "S%04d|A|Item %d\n", i, i }' > items.txt
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > items.cfg
run_upload -i=items.txt -cfg=items.cfg
expect_rc 0

# Both runs of a file at once; both end well.
both() {
    local name=$1
    shift
    cp "$name.txt" "${name}_2.txt"
    "$UPLOAD" -i="$name.txt" "$@" >"$name.out" 2>&1 &
    local first=$!
    "$UPLOAD" -i="${name}_2.txt" "$@" >"${name}_2.out" 2>&1 || fail "$name: the second run failed: $(tail -5 "${name}_2.out")"
    wait "$first" || fail "$name: the first run failed: $(tail -5 "$name.out")"
}
# The number of objects of a class in the dump whose attribute has a value (given as the dump shows it).
named() { dump "$1" | awk -v l="  $2 = $3" '$0 == l { n++ } END { print n + 0 }'; }

# DATASETS: one Text dataset "Notes" under each revision.
awk -v n="$N" 'BEGIN { print "!|ItemID|RevID|DsetName|DsetType"; for (i = 1; i <= n; i++) printf "S%04d|A|Notes|Text\n", i }' > ds.txt
printf 'CREATE DATASET = ON\nUPDATE DATASET = ON\n' > ds.cfg
both ds -m=DATASETS -cfg=ds.cfg
[ "$(named Dataset object_name '"Notes"')" = "$N" ] || fail "DATASETS: $(named Dataset object_name '"Notes"') datasets for $N revisions"

# FORMS: one form "Report" under each revision.
awk -v n="$N" 'BEGIN { print "!|ItemID|RevID|FormName"; for (i = 1; i <= n; i++) printf "S%04d|A|Report\n", i }' > fm.txt
printf 'FORM TYPE = GenericForm\nRELATION NAME = ORDA_reference\n' > fm.cfg
both fm -m=FORMS -cfg=fm.cfg
[ "$(named GenericForm object_name '"Report"')" = "$N" ] || fail "FORMS: $(named GenericForm object_name '"Report"') forms for $N revisions"

# FOLDERS: a path of two new levels on each line, ten lines to each first level.
awk -v n="$N" 'BEGIN { print "!|FolderPath"; for (i = 1; i <= n; i++) printf "L%d/M%d\n", i % 10, i }' > fl.txt
printf 'TOP FOLDER = Shared\n' > fl.cfg
both fl -m=FOLDERS -cfg=fl.cfg
# A folder that the other run made stays locked by it: a line that must file into it fails whole
# and is repeated, leaving no folder behind, and its repeat file then completes the path.
for name in fl fl_2; do
    [ -f "$name.rep" ] || continue
    cp "$name.rep" "${name}_again.txt"
    run_upload -i="${name}_again.txt" -m=FOLDERS -cfg=fl.cfg
    expect_rc 0
    expect_in "${name}_again.log" "Finished Successfully."
done
for name in Shared L1 M1 M77; do
    [ "$(named Folder object_name "\"$name\"")" = 1 ] || fail "FOLDERS: $(named Folder object_name "\"$name\"") folders $name"
done
[ "$(dump Folder | grep -c '^  object_name = "[LM][0-9]*"$')" = $((N + 10)) ] || fail "FOLDERS: folders made twice"

# Items: the same new items from both runs.
awk -v n="$N" 'BEGIN { print "!|ItemID|RevID|Name"; for (i = 1; i <= n; i++) printf "T%04d|A|Item %d\n", i, i }' > it.txt
both it -cfg=items.cfg
[ "$(dump Item | grep -c '^  item_id = "T[0-9]*"$')" = "$N" ] || fail "ITEMS: items made twice"

for name in ds fm it; do
    for log in "$name.log" "${name}_2.log"; do expect_in "$log" "Finished Successfully."; done
done
echo "ok: every object once"
