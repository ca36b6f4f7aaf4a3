#!/usr/bin/env bash
# The relation of a dataset found under its parent takes the line's relation columns: a value the
# relation refuses undoes the line, whose one row is the found dataset's with "RELATION UPDATE
# FAILED", its errors under that row, one failure counted and the line in the repeat file; the line
# after it runs; with two datasets of the name under the parent, the row notes them as the line
# with a good value does. A line whose colon columns are all of the dataset or its form writes no
# relation and says nothing of one.
E2E_TAG=dsrelfields
source "$(dirname "$0")/e2e_common.bash"

cat > site.json <<'JSON'
{"classes": [{"name": "ORDA_custom", "attributes": [{"name": "weight", "type": "int"}]},
  {"name": "Dataset", "attributes": [{"name": "ds_whole", "type": "int"}]}]}
JSON
make_site --site-file site.json
printf '!|ItemID|RevID|Name\nDI1|A|Parent\n' > items.txt
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > items.cfg
run_upload -i=items.txt -cfg=items.cfg
expect_rc 0
REL=$'RELATION NAME = ORDA_custom\n'
printf '%sCREATE DATASET = ON\n' "$REL" > make.cfg
printf '!|ItemID|RevID|DsetName|DsetType|ORDA_custom:weight\nDI1|A|S1|Text|1\nDI1|A|S2|Text|2\n' > make.txt
run_upload -m=DATASETS -i=make.txt -cfg=make.cfg
expect_rc 0
[ ! -f make.rep ] || { cat make.log; fail "the datasets were not made"; }

# The report rows of data line N of a log, without their line and row numbers: rows_of LOG N.
rows_of() {
    awk -v n="$2" '/total lines read/ {exit} /^\([0-9]+\)/ {l = substr($0, 2, index($0, ")") - 2) + 0}
        /^(\([0-9]+\))? *\[[0-9]+\]/ && l == n {sub(/^(\([0-9]+\))? *\[[0-9]+\] */, ""); print}' "$1"
}
# What stands in a log between the last row of data line N and the first row of the line after it.
after_rows_of() {
    awk -v n="$2" '/total lines read/ {exit} /^\([0-9]+\)/ {l = substr($0, 2, index($0, ")") - 2) + 0}
        /^(\([0-9]+\))? *\[[0-9]+\]/ {if (l == n) {t = ""; on = 1} else on = 0; next} on {t = t $0 "\n"}
        END {printf "%s", t}' "$1"
}
# The weights of the relations of the datasets, "name=weight" joined by ",", by dataset name.
weights() {
    dump ORDA_custom | awk '/^[A-Za-z]/ {if (n != "") print n "=" w; n = w = ""}
        $1 == "secondary_object" && $4 == "Dataset" {n = $5; gsub(/"/, "", n)} $1 == "weight" {w = $3}
        END {if (n != "") print n "=" w}' | sort | paste -sd, -
}
[ "$(weights)" = "S1=1,S2=2" ] || { dump ORDA_custom; fail "the relations made: $(weights)"; }

# ---- a found dataset's relation refuses a value ------------------------------------------------
# Runs NAME: the options (lines apart by \n), a line of dataset FIRST with a value its relation
# refuses, then one of SECOND with WEIGHT; the refused line has one row, PATTERN (an extended
# expression), and its failure is counted: refused_run NAME OPTIONS FIRST SECOND WEIGHT PATTERN.
refused_run() {
    local name=$1 rows
    printf '%s%b\n' "$REL" "$2" > "$name.cfg"
    printf '!|ItemID|RevID|DsetName|DsetType|ORDA_custom:weight\nDI1|A|%s|Text|x\nDI1|A|%s|Text|%s\n' "$3" "$4" "$5" > "$name.txt"
    run_upload -m=DATASETS -i="$name.txt" -cfg="$name.cfg"
    expect_rc 0
    rows=$(rows_of "$name.log" 2)
    [ "$(grep -c . <<<"$rows")" = 1 ] && grep -qxE "$6" <<<"$rows" ||
        { cat "$name.log"; fail "$name: the refused line's rows: '$rows'"; }
    expect_in "$name.log" "$(printf 'Relations        EXISTING         -                    \tFailed: [1]')"
}
# options (lines apart by \n) | the found dataset's word | the next line's weight
REFUSED=(
    "CREATE DATASET = ON|ALREADY EXISTS|5"
    "UPDATE DATASET = ON|FOUND|6"
    "CREATE DATASET = ON\nUPDATE DATASET = ON|ALREADY EXISTS|7"
)
CASE=0
for c in "${REFUSED[@]}"; do
    CASE=$((CASE + 1))
    IFS='|' read -r options word weight <<<"$c"
    name=refused$CASE
    refused_run "$name" "$options" S1 S2 "$weight" "Text +S1 +RELATION UPDATE FAILED, $word +- +\(Errno 1\)"
    errors=$(after_rows_of "$name.log" 2)
    grep -qF "ERROR (1)[HDK(1) 920005]: 'x' is not an integer for 'weight'" <<<"$errors" ||
        { cat "$name.log"; fail "$name: the refusal's error is not under the refused line's row"; }
    expect_in "$name.log" "Finished with [1] error(s)!"
    printf '!|ItemID|RevID|DsetName|DsetType|ORDA_custom:weight\nDI1|A|S1|Text|x\n' > expected.rep
    expect_rep "$name.rep" expected.rep
    rows=$(rows_of "$name.log" 3)
    grep -qF "RELATION UPDATED, $word" <<<"$rows" || { cat "$name.log"; fail "$name: the line after the refused one: '$rows'"; }
    [ "$(weights)" = "S1=1,S2=$weight" ] || { dump ORDA_custom; fail "$name: the relations: $(weights)"; }
done

# ---- colon columns of the dataset or its form only ---------------------------------------------
# header's colon columns | value(s) | the found dataset's status
COLUMNS=(
    "DSET:ds_whole|3|ALREADY EXISTS"
    "F:int_value|4|ALREADY EXISTS"
    "DSET:ds_whole|F:int_value|3|4|ALREADY EXISTS"
    "ORDA_custom:weight|8|RELATION UPDATED, ALREADY EXISTS"
    "DSET:ds_whole|ORDA_custom:weight|3|9|RELATION UPDATED, ALREADY EXISTS"
)
printf '%sCREATE DATASET = ON\nUPDATE DATASET = ON\n' "$REL" > cols.cfg
CASE=0
for c in "${COLUMNS[@]}"; do
    CASE=$((CASE + 1))
    name=cols$CASE
    status=${c##*|}
    fields=${c%|*}
    n=$(($(tr -cd '|' <<<"$fields" | wc -c) / 2 + 1))
    columns=$(cut -d'|' -f1-"$n" <<<"$fields")
    values=$(cut -d'|' -f$((n + 1))- <<<"$fields")
    printf '!|ItemID|RevID|DsetName|DsetType|%s\nDI1|A|S1|Text|%s\n' "$columns" "$values" > "$name.txt"
    run_upload -m=DATASETS -i="$name.txt" -cfg=cols.cfg
    expect_rc 0
    rows=$(rows_of "$name.log" 2 | sed -n 3p)
    grep -qxE "Text +S1 +$status +- " <<<"$rows" ||
        { cat "$name.log"; fail "$name ($columns): the found dataset's row: '$rows'"; }
    [ ! -f "$name.rep" ] || { cat "$name.log"; fail "$name ($columns): the line went to the repeat file"; }
    expect_not_in "$name.log" "ERROR"
    expect_not_in "$name.log" "Failed: [1]"
    expect_in "$name.log" "Finished Successfully."
done
[ "$(weights)" = "S1=9,S2=7" ] || { dump ORDA_custom; fail "the relations after the colon columns: $(weights)"; }

# ---- two datasets of one name under the parent --------------------------------------------------
# The refused line's row keeps the note of the second dataset that the line writes with a value the
# relations take.
printf '%sCREATE DATASET = ON\nDUPLICATE DATASET NAMES = ON\n' "$REL" > twice.cfg
printf '!|ItemID|RevID|DsetName|DsetType|ORDA_custom:weight\nDI1|A|D1|Text|1\nDI1|A|D1|Text|2\n' > twice.txt
run_upload -m=DATASETS -i=twice.txt -cfg=twice.cfg
expect_rc 0
[ "$(weights)" = "D1=1,D1=2,S1=9,S2=7" ] || { dump ORDA_custom; fail "the datasets of one name: $(weights)"; }
# options | the found dataset's word | the next line's weight
DUPLICATES=(
    "UPDATE DATASET = ON|FOUND|5"
    "CREATE DATASET = ON|ALREADY EXISTS|6"
)
CASE=0
for c in "${DUPLICATES[@]}"; do
    CASE=$((CASE + 1))
    IFS='|' read -r options word weight <<<"$c"
    name=dups$CASE
    refused_run "$name" "$options" D1 D1 "$weight" \
        "Text +D1 +RELATION UPDATE FAILED, $word +- +\[2\] DUPLICATES FOUND \(Errno 1\)"
    rows=$(rows_of "$name.log" 3 | sed -n 3p)
    grep -qxE "Text +D1 +RELATION UPDATED, RELATION UPDATED, $word +- +\[2\] DUPLICATES FOUND" <<<"$rows" ||
        { cat "$name.log"; fail "$name: the line after the refused one: '$rows'"; }
    [ "$(weights)" = "D1=$weight,D1=$weight,S1=9,S2=7" ] || { dump ORDA_custom; fail "$name: the relations: $(weights)"; }
done
echo PASS
