#!/usr/bin/env bash
# Output names made from another name (log, repeat file, new item ids log, field report, CSV and
# DELIM copies, batch names) take their base from the file's own name: a dot in a folder's name
# (a home folder like j.smith, a mktemp folder) starts no extension. Every file a run writes lands
# beside the name it was made from, under the expected name, and nowhere else.
source "$(dirname "$0")/e2e_common.bash"
make_site

printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nAUTO GENERATE ITEM ID = ON\n' > auto.cfg
{ cat auto.cfg; printf 'LOG FILE FORMATS = CSV,DELIM\n'; } > copies.cfg
dir="$WORK/j.smith/up.loads"

# Runs the program with ARGS on a data file DATA made afresh in an empty dotted folder, and checks
# that the files there and beside it are then exactly those matching the shell patterns, one file to
# a pattern: check_run LABEL DATA 'PATTERN...' ARGS... The data file holds one good line with an
# automatic id and one refused line (an unknown type): a log, a repeat file and a new item ids log.
check_run() {
    local label="$1" name="$2" pattern file found files patterns
    read -r -a patterns <<<"$3 $name"
    shift 3
    rm -rf j.smith
    mkdir -p "$dir"
    printf '!~ItemID~RevID~ItemType~Name\n~A~Item~Auto one\nDN-2~A~NoSuchType~Refused\n' > "$WORK/$name"
    run_upload "$@"
    expect_rc 0
    files=$(find . -path ./site -prune -o -type f ! -name out.txt ! -name err.txt ! -name '*.cfg' -print |
        sed 's|^\./||' | sort)
    for pattern in "${patterns[@]}"; do
        found=0
        while IFS= read -r file; do
            # shellcheck disable=SC2053
            if [[ "$file" == $pattern ]]; then found=$((found + 1)); fi
        done <<<"$files"
        [ "$found" -eq 1 ] || { cat out.txt; fail "$label: $found files for $pattern among: $files"; }
    done
    while IFS= read -r file; do
        found=0
        for pattern in "${patterns[@]}"; do if [[ "$file" == $pattern ]]; then found=1; fi; done
        [ "$found" -eq 1 ] || { cat out.txt; fail "$label: unexpected file $file"; }
    done <<<"$files"
}

d=j.smith/up.loads
# A data file without an extension in a dotted folder: the default names are made from its whole name.
check_run "no extension" $d/items "$d/items.log $d/items.rep $d/items_new_ids.log" -i="$dir/items" -cfg=auto.cfg
# A data file whose name has dots: only the last one starts the extension.
check_run "dotted name" $d/items.v2.txt "$d/items.v2.log $d/items.v2.rep $d/items.v2_new_ids.log" \
    -i="$dir/items.v2.txt" -cfg=auto.cfg
# The field report and the copies take the log's base, also from a log named without an extension.
check_run "field report" $d/items "$d/runlog $d/runlog_field_report.txt $d/items.rep $d/items_new_ids.log" \
    -i="$dir/items" -o="$dir/runlog" -cfg=auto.cfg -validation=5
check_run "copies" $d/items "$d/runlog $d/runlog_out.csv $d/runlog_out.txt $d/items.rep $d/items_new_ids.log" \
    -i="$dir/items" -o="$dir/runlog" -cfg=copies.cfg
check_run "copies of a dotted log" $d/items "$d/run.1.log $d/run.1_out.csv $d/run.1_out.txt $d/items.rep $d/items_new_ids.log" \
    -i="$dir/items" -o="$dir/run.1.log" -cfg=copies.cfg
# Batch names: the batch part goes before the file's own extension; a name without one keeps it.
check_run "batch" $d/items "$d/items_5_0001_*.log $d/items_5_0001_*.rep $d/items_new_ids_5_0001_*.log" \
    -i="$dir/items" -cfg=auto.cfg -batch_size=5 -batch_no=1
check_run "batch, names without extension" $d/items \
    "$d/runlog $d/report $d/items_new_ids_5_0001_*.log" \
    -i="$dir/items" -o="$dir/runlog" -report_file="$dir/report" -cfg=auto.cfg -batch_size=5 -batch_no=1

# A leading dot is part of the name, not an extension's start: every name made from a data file or
# a log named so keeps it.
h=$d/.parts
check_run "leading dot" $h "$h.log $h.rep ${h}_new_ids.log" -i="$dir/.parts" -cfg=auto.cfg
check_run "leading dot and an extension" $h.txt "$h.log $h.rep ${h}_new_ids.log" -i="$dir/.parts.txt" -cfg=auto.cfg
check_run "leading dot: field report" $h "$h.log ${h}_field_report.txt $h.rep ${h}_new_ids.log" \
    -i="$dir/.parts" -cfg=auto.cfg -validation=5
check_run "leading dot: copies" $h "$h.log ${h}_out.csv ${h}_out.txt $h.rep ${h}_new_ids.log" \
    -i="$dir/.parts" -cfg=copies.cfg
check_run "leading dot: a log so named" $h "$d/.runlog $d/.runlog_field_report.txt $h.rep ${h}_new_ids.log" \
    -i="$dir/.parts" -o="$dir/.runlog" -cfg=auto.cfg -validation=5
check_run "leading dot: batch" $h "${h}_5_0001_*.log ${h}_5_0001_*.rep ${h}_new_ids_5_0001_*.log" \
    -i="$dir/.parts" -cfg=auto.cfg -batch_size=5 -batch_no=1
check_run "leading dot: batch, names without extension" $h "$d/.runlog $d/.report ${h}_new_ids_5_0001_*.log" \
    -i="$dir/.parts" -o="$dir/.runlog" -report_file="$dir/.report" -cfg=auto.cfg -batch_size=5 -batch_no=1

# Two such data files in one folder keep a log each: the second run does not replace the first's.
rm -rf j.smith
mkdir -p "$dir"
for name in parts tools; do
    printf '!~ItemID~RevID~ItemType~Name\nDOT-%s~A~Item~Dotted %s\n' $name $name > "$dir/.$name"
    run_upload -i="$dir/.$name" -cfg=auto.cfg
    expect_rc 0
done
expect_in "$dir/.parts.log" "DOT-parts"
expect_in "$dir/.tools.log" "DOT-tools"
expect_not_in "$dir/.parts.log" "DOT-tools"
echo PASS
