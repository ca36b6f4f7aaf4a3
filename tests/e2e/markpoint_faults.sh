#!/usr/bin/env bash
# A step made as one inside a markpoint (a new item, a business-object tree, a workflow process)
# whose markpoint cannot be released is rolled back: its line fails (row error, failed count, repeat
# line) and the site holds none of it, while the lines around it are kept; the repeat file then makes
# it. A markpoint that can be neither released nor rolled back ends the run: the lines it would lose
# are neither kept nor reported, but written to the repeat file. So does one of the folder walks (a
# new folder that cannot be filed).
source "$(dirname "$0")/e2e_common.bash"
make_site --site-file "$EX/rux_site.json"
cp "$EX/rux.cfg" .

# The ids an attribute holds, in the site's order, joined by ",": ids CLASS ATTRIBUTE.
ids() { dump "$1" | awk -v a="$2" '$1 == a { print $3 }' | tr -d '"' | paste -sd, -; }

# 1. Three new items, the second one's markpoint not released.
printf '!~ItemID~Name\nMK-1~Mark 1\nMK-2~Mark 2\nMK-3~Mark 3\n' > items.txt
printf '!~ItemID~Name\nMK-2~Mark 2\n' > items.want
QV_FAULT_INJECT="RUX_forget_markpoint=515193@2" run_upload -i=items.txt
expect_rc 0
grep -qE '^\(0003\)\[[0-9]+\] \(Item\) +MK-2 +ITEM \(A\) CREATE FAILED' items.log || { cat items.log; fail "no failed row for MK-2"; }
expect_in items.log "RUX_forget_markpoint failed!"
expect_in items.log "$(printf 'Items            CREATED          - Successfully: [2], \tFailed: [1]')"
expect_in items.log "Finished with [1] error(s)!"
expect_rep items.rep items.want
[ "$(ids Item item_id)" = "MK-1,MK-3" ] || fail "the site holds items [$(ids Item item_id)]"
cp items.rep items_again.txt
run_upload -i=items_again.txt
expect_rc 0
expect_in items_again.log "Finished Successfully."
[ "$(ids Item item_id)" = "MK-1,MK-3,MK-2" ] || fail "after the repeat file: [$(ids Item item_id)]"

# 2. A business object made through its create input: the same.
printf '!|SiteGauge:BOType|SiteGauge:gauge_id.KEY|SiteGauge:location\nSiteGauge|G-1|Bay 1\nSiteGauge|G-2|Bay 2\n' > bo.txt
printf '!|SiteGauge:BOType|SiteGauge:gauge_id.KEY|SiteGauge:location\nSiteGauge|G-1|Bay 1\n' > bo.want
QV_FAULT_INJECT="RUX_forget_markpoint=515193@1" run_upload -m=RUX -i=bo.txt -cfg=rux.cfg
expect_rc 0
grep -qE '^\(0002\)\[0001\] SiteGauge .* CREATE FAILED ' bo.log || { cat bo.log; fail "no failed row for G-1"; }
expect_in bo.log "RUX_forget_markpoint failed!"
expect_in bo.log "$(printf 'RuxObjs          CREATED          - Successfully: [1], \tFailed: [1]')"
expect_rep bo.rep bo.want
[ "$(ids SiteGauge gauge_id)" = "G-2" ] || fail "the site holds gauges [$(ids SiteGauge gauge_id)]"

# 3. A workflow process.
export QV_DATA="$WORK/workflow"
items_example_site
cp "$EX"/workflow* .
QV_FAULT_INJECT="RUX_forget_markpoint=515193@1" run_upload -m=WORKFLOW -i=workflow.txt -cfg=workflow.cfg
expect_rc 0
expect_in workflow.log "RUX_forget_markpoint failed!"
grep -q '^ECO-100|' workflow.rep || { cat workflow.log; fail "ECO-100 not repeated"; }
! grep -q '^ECO-101|' workflow.rep || fail "ECO-101 repeated"
[ "$(ids Job object_name)" = "ECO-101" ] || fail "the site holds processes [$(ids Job object_name)]"

# 4. Neither released nor rolled back: the run ends at that line. Committing every line at its end
#    makes what the run kept a known number of lines: the first.
export QV_DATA="$WORK/site"
printf '!~ItemID~Name\nMK-4~Mark 4\nMK-5~Mark 5\nMK-6~Mark 6\n' > stuck.txt
QV_UNIT_WINDOW_US=0 QV_FAULT_INJECT="RUX_forget_markpoint=515193@2,RUX_roll_to_markpoint=515193" run_upload -i=stuck.txt
expect_rc 1
expect_in out.txt "** ERROR: A markpoint could not be rolled back (error 515193: "
expect_in out.txt "injected failure of RUX_roll_to_markpoint)) - exiting **"
[ "$(ids Item item_id)" = "MK-1,MK-3,MK-2,MK-4" ] || fail "after the stuck markpoint: [$(ids Item item_id)]"
expect_in stuck.log "MK-4"
expect_not_in stuck.log "MK-6"
expect_not_in stuck.log "MK-5                      ITEM (A) CREATED"
# The line given up is in the repeat file; the one after it was not read.
expect_rep <(sed -n '1p;3p' stuck.txt) stuck.rep

# 5. The folder walks of FOLDERS and FOLDER_CREATE: the new folder M1 cannot be filed (another run
#    holds L1) and its markpoint cannot be rolled back. The first line, committed at its end, stays;
#    the second is neither kept nor reported, and the third is not run.
folders() { dump Folder | awk '$1 == "object_name" && $3 != "\"Home\"" && $3 != "\"Newstuff\"" { print $3 }' |
    tr -d '"' | sort | paste -sd, -; }
printf 'TOP FOLDER = Shelf
TOP FOLDER TYPE = Folder
' > walk.cfg
# mode, data file's column, the DIR_insert that files M1 (a top folder's Newstuff link is one in
# FOLDER_CREATE)
for walk in "FOLDERS FolderPath 3" "FOLDER_CREATE Folder 4"; do
    read -r mode column nth <<<"$walk"
    export QV_DATA="$WORK/$mode"
    make_site
    printf '!|%s\nL0\nL1/M1\nL1/M2\n' "$column" > "$mode.txt"
    QV_UNIT_WINDOW_US=0 QV_FAULT_INJECT="DIR_insert=7007@$nth,RUX_roll_to_markpoint=515193" \
        run_upload -m="$mode" -i="$mode.txt" -cfg=walk.cfg
    expect_rc 1
    for out in out.txt "$mode.log"; do
        expect_in "$out" "** ERROR: A markpoint could not be rolled back (error 515193: "
    done
    [ "$(folders)" = "L0,Shelf" ] || fail "$mode: the site holds the folders [$(folders)]"
    expect_in "$mode.log" "L0"
    for name in L1 M1 M2; do
        ! grep -qE "Folder +[.]*$name " "$mode.log" || { cat "$mode.log"; fail "$mode: $name reported"; }
    done
    expect_rep <(sed -n '1p;3p' "$mode.txt") "$mode.rep"
done
echo PASS
