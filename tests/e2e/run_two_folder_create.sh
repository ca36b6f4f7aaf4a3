#!/usr/bin/env bash
# Two FOLDER_CREATE runs of one file at once, on a fresh site, several rounds: the site ends with the
# folders two runs one after the other leave, each level once under its parent. A line whose parent
# the other run holds locked fails whole and is repeated (as in FOLDERS): the other run made its
# folders, and its repeat file then runs well. Each commit holds one line (QV_UNIT_WINDOW_US=0), so that the runs take turns line by
# line, and a level the other run filed into a parent read before must be found there.
E2E_TAG=two_fc
source "$(dirname "$0")/e2e_common.bash"
export QV_UNIT_WINDOW_US=0
ROUNDS=${RUN_TWO_FOLDER_CREATE_ROUNDS:-16}

printf 'TOP FOLDER = Archive\nTOP FOLDER TYPE = Folder\n' > fc.cfg
awk 'BEGIN { print "!|Folder"; for (i = 1; i <= 24; i++) printf "P%d/Q%d/R%d\n", i % 4, i % 7, i }' > fc.txt

# Each folder of the site as its name and the sorted names of what it holds, one a line, sorted.
tree() {
    dump Folder | awk '
        /^Folder / { if (n != "") print n ": " c; n = ""; c = "" }
        $1 == "object_name" { n = $3 }
        $1 == "contents" { sub(/^  contents = \[/, ""); sub(/\]$/, ""); k = split($0, a, ", ")
            for (i = 1; i <= k; i++) { sub(/^[^ ]* [^ ]* /, "", a[i]); b[i] = a[i] }
            for (i = 1; i <= k; i++) for (j = i + 1; j <= k; j++) if (b[j] < b[i]) { t = b[i]; b[i] = b[j]; b[j] = t }
            c = ""; for (i = 1; i <= k; i++) c = c (i > 1 ? "," : "") b[i] }
        END { if (n != "") print n ": " c }' | sort
}

site="$QV_DATA"
export QV_DATA="$WORK/seq"
make_site
for run in 1 2; do
    run_upload -i=fc.txt -cfg=fc.cfg -m=FOLDER_CREATE
    expect_rc 0
    expect_in fc.log "Finished Successfully."
done
tree > expected.tree
[ "$(grep -c . expected.tree)" -gt 40 ] || fail "the sequential runs made too few folders: $(cat expected.tree)"

export QV_DATA="$site"
for round in $(seq 1 "$ROUNDS"); do
    rm -rf "$QV_DATA" ./*.rep
    make_site
    cp fc.txt fc_2.txt
    "$UPLOAD" -i=fc.txt -cfg=fc.cfg -m=FOLDER_CREATE >fc.out 2>&1 &
    first=$!
    "$UPLOAD" -i=fc_2.txt -cfg=fc.cfg -m=FOLDER_CREATE >fc_2.out 2>&1 || fail "round $round: the second run failed"
    wait "$first" || fail "round $round: the first run failed"
    # what one run could not file the other made: the site is already that of two runs in turn
    tree > got.tree
    diff -u expected.tree got.tree >&2 || fail "round $round: the folders differ from two runs one after the other"
    for name in fc fc_2; do
        [ -f "$name.rep" ] || continue
        cp "$name.rep" "${name}_again.txt"
        run_upload -i="${name}_again.txt" -cfg=fc.cfg -m=FOLDER_CREATE
        expect_rc 0
        expect_in "${name}_again.log" "Finished Successfully."
    done
    tree > got.tree
    diff -u expected.tree got.tree >&2 || fail "round $round: the folders differ from two runs one after the other"
done
echo "ok: $ROUNDS rounds of two runs at once, each level once"
