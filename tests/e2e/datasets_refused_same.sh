#!/usr/bin/env bash
# A refused DATASETS line of another dataset between two lines of one dataset: the lines after it run
# as in the file without it, so the third line is the "SAME DATASET" as the first and adds its file
# to it as it does there: REPLACE REF replaces nothing the first line added. The refused line itself
# changes no dataset. The refused line finds another dataset, made beforehand, so that it clears the
# "new dataset" mark before its value is refused: the mark of the first line comes back with the
# memory of the line before.
E2E_TAG=dsrefsame
source "$(dirname "$0")/e2e_common.bash"

cat > site.json <<'JSON'
{"classes": [{"name": "Dataset", "attributes": [{"name": "ds_whole", "type": "int"}]}]}
JSON
mkdir in
echo hello > in/a.txt
echo bye > in/b.txt
BASE=$'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE DATASET = ON\nUPDATE DATASET = ON\nDATASET TYPE = Text\nFILE REF NAME = Text\n'
HEAD='!|ItemID|RevID|DsetName|File|DSET:ds_whole'
# option lines | the refs of Ds1 in the run without the refused line (file names, their suffix masked)
CASES=(
    "UPDATE FILE REF NAME = REPLACE REF|Ds1_Text, Ds1_Text_<n>"
    $'UPDATE FILE REF NAME = REPLACE REF\nFILE REF REPLACE OPTION = ALL REFS|Ds1_Text, Ds1_Text_<n>'
)
# Each dataset's name and its references, uids and the files' drawn suffixes masked.
datasets() {
    dump Dataset | awk '/^  object_name = / {n = $3} /^  ref_objects = / {sub(/^  ref_objects = /, ""); print n, $0}' |
        sed -E -e 's/\b[A-Za-z0-9]{8}[0-9A-Za-z]{6} OrdaFile //g' -e 's/_[0-9a-f]{9}\.txt/_<n>.txt/g; s/\.txt//g; s/"//g' | sort
}
# run NAME: the data file NAME.txt on a fresh site that holds DI1/A with the dataset Ds2.
CASE=0
run() {
    export QV_DATA="$WORK/site_$1.$CASE"
    make_site --site-file site.json
    printf '%s\nDI1|A|Ds2|in/b.txt|2\n' "$HEAD" > prep.txt
    run_upload -m=DATASETS -i=prep.txt -cfg=run.cfg
    expect_rc 0
    run_upload -m=DATASETS -i="$1.txt" -cfg=run.cfg
    expect_rc 0
}
for c in "${CASES[@]}"; do
    CASE=$((CASE + 1))
    options=${c%%|*}
    printf '%s%s\n' "$BASE" "$options" > run.cfg
    printf '%s\nDI1|A|Ds1|in/a.txt|1\nDI1|A|Ds1|in/a.txt|3\n' "$HEAD" > clean.txt
    printf '%s\nDI1|A|Ds1|in/a.txt|1\nDI1|A|Ds2|in/b.txt|nan\nDI1|A|Ds1|in/a.txt|3\n' "$HEAD" > full.txt
    run clean
    datasets > clean.ds
    grep -qxF "Ds1 [${c#*|}]" clean.ds || { cat clean.ds clean.log >&2; fail "$options: Ds1 is not as expected without the refused line"; }
    run full
    datasets > full.ds
    expect_in full.log "SAME DATASET"
    printf '%s\nDI1|A|Ds2|in/b.txt|nan\n' "$HEAD" > expected.rep
    expect_rep expected.rep full.rep
    [ "$(grep '^Ds1 ' full.ds)" = "$(grep '^Ds1 ' clean.ds)" ] ||
        { cat full.log >&2; fail "$options: Ds1 is not as without the refused line"; }
    [ "$(grep '^Ds2 ' full.ds)" = "$(grep '^Ds2 ' clean.ds)" ] || { cat full.log >&2; fail "$options: the refused line changed Ds2"; }
done
echo PASS
