#!/usr/bin/env bash
# A rerun of a file whose first part is in the site already: the lines that find their objects made
# save nothing and start no commit. Their rows reach the log, and their failures the repeat file,
# before the next line that makes something is committed, not after that commit: a run that ends
# there would otherwise leave committed objects that neither file shows, behind megabytes of rows
# of lines that changed nothing. The run ends at its first commit: the toolkit refuses it, and
# QV_UNIT_WINDOW_US=0 makes that commit fall at the end of the first line that makes something,
# whatever the machine's speed. The lines that commit held, and the line in progress, go to the
# repeat file after the failures before them. One case a way of grouping lines: one item, one BOM
# parent, none.
E2E_TAG=rerunout
source "$(dirname "$0")/e2e_common.bash"

# Items LI1..LI6 (three exist); BOM parents LP1..LP8 of three children each (four have their BOM);
# housings LH1..LH6 (three exist).
awk 'BEGIN { print "!|ItemID|RevID|Name"; for (i = 1; i <= 6; i++) printf "LI%d|A|Item %d\n", i, i }' > items.txt
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > items.cfg
awk 'BEGIN { print "!|ItemID|RevID|Name"; for (i = 1; i <= 8; i++) printf "LP%d|A|Parent %d\n", i, i
    for (i = 1; i <= 24; i++) printf "LC%02d|A|Child %d\n", i, i }' > bom_items.txt
awk 'BEGIN { print "!|ParentID|ParentRev|ChildID|ChildRev|Qty"
    for (i = 1; i <= 24; i++) printf "LP%d|A|LC%02d|A|1\n", int((i - 1) / 3) + 1, i }' > bom.txt
printf 'CREATE BOMS = ON\nVIEW TYPE = view\n' > bom.cfg
awk 'BEGIN { print "!|SiteHousing:housing_code.KEY|SiteHousing:material"
    for (i = 1; i <= 6; i++) printf "LH%d|brass\n", i }' > rux.txt
printf 'CREATE RUX OBJECTS = SiteHousing\nUPDATE RUX OBJECTS = OFF\n' > rux.cfg

# name | site file | data file | its lines made first | other arguments | status of the lines
# found | rows with it | the data file's lines in the repeat file (sed). A line after a failed one
# finds its objects again: each failing BOM line has its own "BVR EXISTS" row.
while IFS='|' read -r name site_file data first args status rows repeated; do
    export QV_DATA="$WORK/site_$name"
    if [ -n "$site_file" ]; then make_site --site-file "$EX/$site_file"; else make_site; fi
    if [ "$name" = bom ]; then
        run_upload -i=bom_items.txt -cfg=items.cfg
        expect_rc 0
    fi
    read -r -a argv <<<"$args"
    head -n "$((first + 1))" "$data" > "first_$name.txt"
    run_upload "${argv[@]}" -i="first_$name.txt" -o="first_$name.log"
    expect_rc 0
    expect_in "first_$name.log" "Finished Successfully."

    QV_UNIT_WINDOW_US=0 QV_FAULT_INJECT="UNIT_commit=920014@1" run_upload "${argv[@]}" -i="$data" -o="$name.log" -r="$name.rep"
    expect_rc 1
    expect_in out.txt "Data lines could not be committed (error 920014"
    got="$(awk -v s="$status" 'substr($0, 1, 1) != "\t" && index($0, s) { n++ } END { print n + 0 }' "$name.log")"
    [ "$got" -eq "$rows" ] || { cat "$name.log" >&2; fail "$name: $got rows '$status' in the log, expected $rows"; }
    sed -n "$repeated" "$data" > "expected_$name.rep"
    expect_rep "expected_$name.rep" "$name.rep"
done <<'EOF'
items||items.txt|3|-cfg=items.cfg|ITEM EXISTS|3|1p;5,6p
bom||bom.txt|12|-m=BOM -bf=parent_child -cfg=bom.cfg|BVR EXISTS|12|1,17p
rux|rux_site.json|rux.txt|3|-m=RUX -cfg=rux.cfg|UPDATE is OFF|3|1p;5p
EOF

# The BOM lines refused for their parent's BOM are all in the repeat file, each once, in order,
# and then the lines given up: LP5's and the first of LP6, whose group began the commit.
expect_not_in bom.log "LP5 / A"
echo "ok: the rows of the lines found reached the log and the repeat file before the first commit"
