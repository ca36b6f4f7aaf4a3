#!/usr/bin/env bash
# One table of values against the modes that write them: each value of a colon column is judged
# before the line makes or changes anything, by the write's own reading of it (after the column's
# modifiers, typed by the class the write resolves for the column's code). A refused line makes
# nothing and its corrected repeat file then goes in once; a value the write takes runs; a value
# the line never writes (a found object that is not updated) is not judged.
#   refused: a number with no number, out of range, a date that is none (items, forms, BOM),
#            ".UPPER" making "NAN", a table cell that is no number, a BOM or MFG quantity with none,
#            a logical that is none of the words "true", "yes", "y", "1", "false", "no", "n", "0"
#            (any case) in every mode that writes one
#   runs:    "null" under .UPPER (it becomes "NULL" and clears), "NULL", empty, a table column
#            whose first cell is empty, a bad value on an object found and not updated (an item,
#            a BOM parent and child, a form under its parent, a dataset, an MFG process, operation,
#            activity and form, a RUX object, the folders of a path and a top folder), a dataset
#            taken again from the line before, a text in the activity form's text column where FORM
#            TYPE's column of that name is a number
# A dataset under an item that the line makes, and one named by its uid and updated, are judged.
# .MAND values, into a new object's create input or onto a new BOM line, are read by the property's
# type like any other (dates in the DATE FORMAT, lists split) and refuse alike; a reference that
# names nothing and a property the type lacks only fail their line.
# A release status's EffStartDate range ("d1 to d2") and UnitStart range text ("1-5", "2,7") run; an
# EffStartDate that is no range and no date and a UnitStart that is no range and no number are refused.
# RELATIONS and workflow lines are refused before their relation or process is made; a refused
# workflow line that was to make a pending process, when no later line makes it, stands in the repeat
# file behind the earlier lines of its name, and the line after a refused one runs as if it had not
# been there.
# PROJECTS and VEXORIN lines are undone whole: the project, item and classification object made
# before the refusal, with the step's own failure row; the line after looks its class up again.
# MFG values are typed by each object's own class (MEPR:, MEOPREV:, ACT:, the activity form's F:).
# Refused after the line made things, a line is undone whole: a DATASETS line's item and dataset and
# the file it stored, the revisions found by SEARCH FOR ITEMS BY, a collaboration context with its
# structure context, configuration contexts and variant rule; the line after it runs as without it.
# A text longer than what it is written to takes is refused as a number that is no number is: a
# colon value longer than its property (a folder's, a top folder's, a project's, an item's, a RUX or
# classification object's text), a folder level name or FolderDesc, a project's ProjDesc; the line,
# run three times, is undone whole each time (the top folder it made too), nothing made.
# A refused line's report is its one row: the failure of the create or update that met the value
# (MFG objects, forms, datasets, folders, RUX objects with their nested objects and parents), its
# errors, one failure counted; no row of what the line undid.
set -euo pipefail
E2E_TAG=line_values_table
source "$(dirname "$0")/e2e_common.bash"
cat > site.json <<'JSON'
{"classes": [
  {"name": "Item", "attributes": [{"name": "n_whole", "type": "int"}, {"name": "n_dec", "type": "double"},
    {"name": "d_when", "type": "date"}, {"name": "n_list", "type": "int", "list": true},
    {"name": "l_flag", "type": "logical"}, {"name": "n_ref", "type": "ref", "class": "Item"}]},
  {"name": "ItemRevision", "attributes": [{"name": "r_whole", "type": "int"}, {"name": "r_flag", "type": "logical"}]},
  {"name": "Project", "attributes": [{"name": "pj_whole", "type": "int"}, {"name": "pj_flag", "type": "logical"}]},
  {"name": "Folder", "attributes": [{"name": "f_whole", "type": "int"}, {"name": "f_flag", "type": "logical"}]},
  {"name": "Dataset", "attributes": [{"name": "ds_whole", "type": "int"}, {"name": "ds_flag", "type": "logical"}]},
  {"name": "ORDA_custom", "attributes": [{"name": "weight", "type": "int"}, {"name": "urgent", "type": "logical"}]},
  {"name": "MEProcess", "attributes": [{"name": "p_whole", "type": "int"}, {"name": "p_flag", "type": "logical"}]},
  {"name": "MEOPRevision", "attributes": [{"name": "or_whole", "type": "int"}]},
  {"name": "MEActivity", "attributes": [{"name": "a_whole", "type": "int"}]},
  {"name": "TextForm", "parent": "Form", "attributes": [{"name": "code", "type": "string", "max": 32}]},
  {"name": "CodeForm", "parent": "Form", "attributes": [{"name": "code", "type": "int"}]},
  {"name": "Job", "attributes": [{"name": "j_whole", "type": "int"}]},
  {"name": "FlagForm", "parent": "Form", "attributes": [{"name": "f_flag", "type": "logical"}]},
  {"name": "Identifier", "attributes": [{"name": "i_whole", "type": "int"}]},
  {"name": "SiteGauge", "parent": "RUX_object", "attributes": [
    {"name": "gauge_no", "type": "int"}, {"name": "label", "type": "string", "max": 32}, {"name": "reading", "type": "double"}, {"name": "alarm", "type": "logical"},
    {"name": "holder", "type": "ref", "class": "SiteCase"}]},
  {"name": "SiteCase", "parent": "RUX_object", "attributes": [{"name": "case_no", "type": "int"}]}],
 "objects": [
  {"class": "TaxoClass", "values": {"class_id": "100300", "name": "Seals", "attr_ids": ["2001"],
    "attr_names": ["bore"], "attr_formats": ["str(32)"]}}]}
JSON
make_site --site-file site.json
D400=$(printf '9%.0s' $(seq 400))
# The number of objects of every class of the site, one "Class=n" a class, in one dump.
counts() { dump RUX_object | awk '/^[A-Za-z]/ {n[$1]++} END {for (c in n) print c "=" n[c]}' | sort | tr '\n' ' '; }
count_in() { grep -o "\b$1=[0-9]*" <<<"$2" | cut -d= -f2 || echo 0; }
# refused NAME SED-SCRIPT NEW ARGS...: every line of NAME.txt is refused and makes nothing (no object
# of any class); its repeat file corrected by the script then runs clean and makes exactly the NEW
# objects ("Class+n ...") of those classes, once.
refused() {
    local name=$1 script=$2 new=$3 before now n
    shift 3
    before=$(counts)
    refused_then_corrected "$name" "$script" "$@"
    now=$(counts)
    for n in $new; do
        [ "$(count_in "${n%+*}" "$now")" -eq $(( $(count_in "${n%+*}" "$before") + ${n#*+} )) ] ||
            { cat "${name}_fixed.log"; fail "$name: ${n%+*} $(count_in "${n%+*}" "$before") -> $(count_in "${n%+*}" "$now"), expected +${n#*+}"; }
    done
}
# cfg_plus NEW BASE TEXT: NEW.cfg is BASE.cfg with the options of TEXT (printf's format) added.
cfg_plus() { { cat "$2.cfg"; printf "$3"; } > "$1.cfg"; }
# runs NAME ARGS...: every line of NAME.txt runs without an error.
runs() {
    local name=$1
    shift
    run_upload -i="$name.txt" "$@"
    expect_rc 0
    [ ! -f "$name.rep" ] || { cat "$name.log"; fail "$name: a line that must run was refused"; }
    expect_not_in "$name.log" "ERROR"
}

# only_rows LOG PATTERN...: the log's report rows are exactly one a pattern (extended regex), in order:
# a refused line has the one row of the step that refused it, and no row of what it undid.
only_rows() {
    local log=$1 got row i=1 p
    shift
    got=$(grep -E '^(\([0-9]{4}\)|      )\[[0-9]{4}\]' "$log" || true)
    [ "$(grep -c . <<<"$got")" -eq $# ] || { cat "$log"; fail "$log: $# rows expected"; }
    for p in "$@"; do
        row=$(sed -n "${i}p" <<<"$got")
        grep -Eq "$p" <<<"$row" || { cat "$log"; fail "$log: row $i is not '$p'"; }
        i=$((i + 1))
    done
}
# summary_is LOG TEXT: the summary row TEXT (its tab written \t) is in the log
summary_is() { expect_in "$1" "$(printf "$2")"; }

# ---- items: I:, R: and a case modifier ---------------------------------------------------------
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nUPDATE ITEMS = ON\nUPDATE REVS = ON\n' > items.cfg
cat > items.txt <<DATA
!|ItemID|RevID|I:n_whole|I:n_dec.UPPER|I:d_when|R:r_whole
V1|A|nan|||
V2|A|$D400|||
V3|A||nan||
V4|A|||notadate|
V5|A||||abc
DATA
refused items "s/|nan|||\$/|1|||/; s/|$D400|/|2|/; s/||nan||\$/||3.5||/; s/|notadate|/|01-Jan-2026 00:00|/; s/|abc\$/|5/" \
    "Item+5 ItemRevision+5" -cfg=items.cfg
# each refused by the item's own write: one failed creation a line, and its errors say why
expect_in items.log "'nan' is not an integer for 'n_whole'"
expect_in items.log "'${D400:0:200}"
expect_in items.log "Error formatting date for 'd_when'!"
expect_in items.log "Items            CREATED          - Successfully: [0], 	Failed: [5]"
[ "$(grep -c '^(000[2-6])\[000[1-5]\] (Item)  *V[1-5]  *ITEM CREATE FAILED' items.log)" = 5 ] ||
    { cat items.log; fail "items: one failure row a refused line"; }
[ "$(attr_of Item V3 n_dec item_id)" = 3.5 ] || { dump Item; fail "V3's corrected value"; }
# a system date and a master form's date are read as dates too: a text that is no date refuses the
# line whole, the new item's creation its one row
printf '!|ItemID|RevID|CreateDate|IM:release_date\nSD1|A|notadate|\nSD2|A||31-Feb-2031 10:00\n' > sysdates.txt
refused sysdates "s/|notadate|\$/|01-Mar-2031 10:00|/; s/|31-Feb-2031 10:00\$/|02-Mar-2031 10:00/" \
    "Item+2 ItemRevision+2" -cfg=items.cfg
only_rows sysdates.log '^\(0002\)\[0001\] \(Item\) +SD1 +ITEM CREATE FAILED +- REV .A. \(Errno 1\)$' \
    '^\(0003\)\[0002\] \(Item\) +SD2 +ITEM CREATE FAILED +- REV .A. \(Errno [0-9]+\)$'
expect_in sysdates.log "The date 'notadate' does not match"
cat > items_runs.txt <<DATA
!|ItemID|RevID|I:n_whole|I:n_dec.UPPER|I:d_when|R:r_whole
V1|A|NULL||NULL|NULL
V3|A||null||
V6|A||||
DATA
[ "$(attr_of Item V1 n_whole item_id)/$(attr_of Item V3 n_dec item_id)" = 1/3.5 ] || { dump Item; fail "no values to clear"; }
runs items_runs -cfg=items.cfg
[ "$(attr_of Item V1 n_whole item_id)" = null ] && [ "$(attr_of Item V3 n_dec item_id)" = null ] ||
    { dump Item; fail "'NULL' and 'null' under .UPPER did not clear"; }
# Not updated: a found item's values are never written, so they are not judged.
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nUPDATE ITEMS = OFF\nUPDATE REVS = OFF\n' > noupdate.cfg
printf '!|ItemID|RevID|I:n_whole|R:r_whole\nV2|A|nan|nan\n' > items_found.txt
runs items_found -cfg=noupdate.cfg
expect_in items_found.log "ITEM EXISTS"

# Another revision of the line before's item (the line goes to the revision step without the item's
# search), UPDATE REVS on: the new revision's values are judged before it is made.
printf '!|ItemID|RevID|R:r_whole\nV6|A|\nV6|B|abc\n' > items_rev.txt
printf '!|ItemID|RevID|R:r_whole\nV6|B|abc\n' > items_rev_expected.rep
before=$(counts)
run_upload -i=items_rev.txt -cfg=items.cfg
expect_rc 0
expect_rep items_rev.rep items_rev_expected.rep
[ "$(counts)" = "$before" ] || { cat items_rev.log; fail "items_rev: the refused revision was made: $(counts), before: $before"; }
expect_in items_rev.log "'abc' is not an integer for 'r_whole'"
grep -q "V6 / B  *REV CREATE Failed" items_rev.log || { cat items_rev.log; fail "items_rev: the revision's failure row"; }
sed 's/|abc$/|5/' items_rev.rep > items_rev_fixed.txt
runs items_rev_fixed -cfg=items.cfg
[ "$(count_in ItemRevision "$(counts)")" -eq $(( $(count_in ItemRevision "$before") + 1 )) ] || fail "items_rev: the corrected revision"

# A whole-number list with an empty entry is refused by the list's write: the new item is not made
# (no "SET ITEM PROPS Error(s), ITEM CREATED"), and the corrected line makes it with its list.
printf '!|ItemID|RevID|I:n_list\nL1|A|4,,6\n' > items_list.txt
refused items_list "s/4,,6/4,5,6/" "Item+1 ItemRevision+1" -cfg=items.cfg
expect_not_in items_list.log "ITEM CREATED"
dump_has Item '[4, 5, 6]' || { dump Item; fail "the corrected list"; }
# The line after a refused update of a found item takes the item up again: the refused line is
# undone whole, so the next line of the item neither fails "Same item details, but no item!" nor
# goes to the repeat file.
printf '!|ItemID|RevID|I:n_whole\nV1|A|nan\nV1|A|5\n' > items_next.txt
printf '!|ItemID|RevID|I:n_whole\nV1|A|nan\n' > items_next_expected.rep
run_upload -i=items_next.txt -cfg=items.cfg
expect_rc 0
expect_rep items_next.rep items_next_expected.rep
expect_not_in items_next.log "no item"
grep -q "^(0002)\[0001\] .* V1  *ITEM FOUND, ITEM UPDATE Failed" items_next.log || { cat items_next.log; fail "the refused update's row"; }
expect_in items_next.log "Items            UPDATED          - Successfully: [1], 	Failed: [1]"
[ "$(attr_of Item V1 n_whole item_id)" = 5 ] || { dump Item; fail "the line after the refused one"; }
# A line repeating the item and revision of the line before (ALLOW REPEAT ITEM AND REV LINES) runs,
# and a value its update refuses undoes it whole, its Save As copy too: the corrected repeat line
# then makes the copy once.
cfg_plus items_repeat items 'ALLOW REPEAT ITEM AND REV LINES = ON\n'
printf '!|ItemID|RevID|NewItemID|NewRevID|I:n_whole\nV7|A|||1\nV7|A|V7C|A|x\n' > items_repeat.txt
printf '!|ItemID|RevID|NewItemID|NewRevID|I:n_whole\nV7|A|V7C|A|x\n' > items_repeat_expected.rep
run_upload -i=items_repeat.txt -cfg=items_repeat.cfg
expect_rc 0
expect_rep items_repeat.rep items_repeat_expected.rep
[ -z "$(uid_of Item item_id V7C)" ] || { dump Item; fail "the refused repeat line left its Save As copy"; }
[ "$(attr_of Item V7 n_whole item_id)" = 1 ] || { dump Item; fail "the refused repeat line's value"; }
sed 's/|x$/|2/' items_repeat.rep > items_repeat_fixed.txt
runs items_repeat_fixed -cfg=items_repeat.cfg
[ -n "$(uid_of Item item_id V7C)" ] || { dump Item; fail "the corrected repeat line's copy"; }

# ---- the one row of a refused line: the failure row of the step its value failed, in the words
# that step writes when it fails for another cause, counted once on that step's counter; no row
# claims the line's undone work (a copy's or a release's notes, a folder it filed the new item in)
# refused_row NAME LINE ROW SUMMARY ARGS...: NAME.txt runs; its data line LINE (the file's line
# number) goes to the repeat file, the report has exactly one row for it, matching ROW (an extended
# pattern of the row after its numbers), and the summary has the line SUMMARY.
refused_row() {
    local name=$1 line=$2 row=$3 summary=$4 rows
    shift 4
    run_upload -i="$name.txt" "$@"
    expect_rc 0
    [ -f "$name.rep" ] && grep -qxF -- "$(sed -n "${line}p" "$name.txt")" "$name.rep" ||
        { cat "$name.log"; fail "$name: line $line is not in the repeat file"; }
    rows=$(awk -v n="$line" '/total lines read/ {exit} /^\([0-9]+\)/ {l = substr($0, 2, index($0, ")") - 2) + 0}
        /^(\([0-9]+\))? *\[[0-9]+\]/ && l == n {sub(/^(\([0-9]+\))? *\[[0-9]+\] */, ""); print}' "$name.log")
    [ "$(grep -c . <<<"$rows")" = 1 ] && grep -qE -- "^$row\$" <<<"$rows" ||
        { cat "$name.log"; fail "$name: the refused line's rows: '$rows'"; }
    expect_in "$name.log" "$summary"
}
ITEMS_CREATE_FAILED=$'Items            CREATED          - Successfully: [0], \tFailed: [1]'
printf '!|ItemID|RevID\nR1|A\nR2|A\nR3|A\n' > rr_prep.txt
runs rr_prep -cfg=items.cfg
cp "$EX"/release.cfg rr_status.cfg
# a new item refused for its release date: the item's failed creation, with or without a revision id
printf '!|ItemID|RevID|Status|ReleaseDate\nT3|A|Released|notadate\n' > rr_date.txt
refused_row rr_date 2 "\(Item\) +T3 +ITEM CREATE FAILED +- REV 'A' \(Errno 1\)" "$ITEMS_CREATE_FAILED" -cfg=rr_status.cfg
printf '!|ItemID|Status|ReleaseDate\nT4|Released|notadate\n' > rr_norev.txt
refused_row rr_norev 2 "\(Item\) +T4 +ITEM \(A\) CREATE FAILED +-  \(Errno 1\)" "$ITEMS_CREATE_FAILED" -cfg=rr_status.cfg
# a new item filed in a folder: the row does not claim the folder
cfg_plus rr_folder items 'FOLDER NAME = NewF\n'
printf '!|ItemID|RevID|R:r_whole\nT5|A|x\n' > rr_folder.txt
refused_row rr_folder 2 "\(Item\) +T5 +ITEM CREATE FAILED +- REV 'A' \(Errno 1\)" "$ITEMS_CREATE_FAILED" -cfg=rr_folder.cfg
# a found item's update: no error count in the notes
printf '!|ItemID|RevID|I:n_whole\nR1|A|nan\n' > rr_update.txt
refused_row rr_update 2 "Item +R1 +ITEM FOUND, ITEM UPDATE Failed +-  \(Errno 1\)" \
    $'Items            UPDATED          - Successfully: [0], \tFailed: [1]' -cfg=items.cfg
# a found item's first line, its new revision refused
printf '!|ItemID|RevID|R:r_whole\nR2|B|abc\n' > rr_newrev.txt
refused_row rr_newrev 2 "\(\.\.\.Revision\) +R2 / B +REV CREATE Failed +-  \(Errno 1\)" \
    $'Revs             CREATED          - Successfully: [0], \tFailed: [1], Errors: [0]' -cfg=items.cfg
# a found revision's release: no "Rev [Released]"
printf '!|ItemID|RevID|Status|EffStartDate\nR3|A|Released|notadate\n' > rr_release.txt
refused_row rr_release 2 "ItemRevision +R3 / A +REV FOUND, REV UPDATE Failed +- \(Current SeqID 1\) \(Errno 1\)" \
    $'Revs             UPDATED          - Successfully: [0], \tFailed: [1]' -cfg=items.cfg
# the copies of a Save As and a Revise, refused in their later updates: no "New Item", "New Rev"
printf '!|ItemID|RevID|NewItemID|NewRevID|I:n_whole\nR1|A|S9|A|x\n' > rr_saveas.txt
refused_row rr_saveas 2 "Item +R1 +ITEM FOUND, Error copying item! +-  \(Errno 1\)" "$ITEMS_CREATE_FAILED" -cfg=items.cfg
printf '!|ItemID|RevID|NewRevID|R:r_whole\nR3|A|G|x\n' > rr_revise.txt
refused_row rr_revise 2 "ItemRevision +R3 / A +REV FOUND, Error copying revision! +- \(Current SeqID 1\) \(Errno 1\)" \
    $'Revs             CREATED          - Successfully: [0], \tFailed: [1], Errors: [0]' -cfg=items.cfg
# a reached object of a propagation path
cfg_plus rr_prpg items 'PROPAGATION PATH = Item.Revisions:REV_RULE=ALL.ItemRevision\n'
printf '!|ItemID|RevID|ItemRevision:r_whole.PROPAGATE\nR3|A|x\n' > rr_prpg.txt
refused_row rr_prpg 2 "ItemRevision +R3 / A +PRPG UPDATE FAILED +- Revisions:REV_RULE=ALL.ItemRevision \(Errno 1\)" \
    $'Propagation Objs UPDATED          - Successfully: [0], \tFailed: [1]' -cfg=rr_prpg.cfg
# under SEARCH FOR ITEMS BY, the first item found: its update alone fails, counted once
printf '!|ItemID|RevID|Name\nRT1|A|Pair\nRT2|A|Pair\n' > rr_pair.txt
runs rr_pair -cfg=items.cfg
cfg_plus rr_search items 'SEARCH FOR ITEMS BY = NAME:Name\n'
printf '!|ItemID|Name|RevID|I:n_whole\n|Pair|A|x\n' > rr_search.txt
refused_row rr_search 2 "Item +RT1 +ITEM UPDATE Failed +- Item 1/2, BY 'NAME:Name' \(Errno 1\)" \
    $'Items            UPDATED          - Successfully: [0], \tFailed: [1]' -cfg=rr_search.cfg
expect_in rr_search.log $'Revs             UPDATED          - Successfully: [0], \tFailed: [0]'
# a relation: a new one fails its attachment; an existing one its update, and is counted existing
printf 'RELATION NAME = ORDA_custom\nUPDATE RELATIONS = ON\n' > rr_rel.cfg
printf '!|ItemID|RevID|ChildID|ChildRev|ORDA_custom:weight\nR1|A|R3|A|nan\n' > rr_relnew.txt
refused_row rr_relnew 2 "Item +R3 / A +CHILD REV FOUND, ATTACH Failed +- ORDA_custom \(PASTE\) \(Errno 1\)" \
    $'Relations        PASTED           - Successfully: [0], \tFailed: [1]' -m=RELATIONS -cfg=rr_rel.cfg
printf '!|ItemID|RevID|ChildID|ChildRev|ORDA_custom:weight\nR1|A|R2|A|5\nR1|A|R2|A|x\n' > rr_relold.txt
refused_row rr_relold 3 \
    "Item +R2 / A +CHILD REV FOUND, RELATION EXISTS, RELATION UPDATE FAILED +- ORDA_custom \(PASTE\) \(Errno 1\)" \
    $'Relations        EXISTING         -                    \tFailed: [1]' -m=RELATIONS -cfg=rr_rel.cfg
expect_in rr_relold.log $'Relations        PASTED           - Successfully: [1], \tFailed: [0]'
# an identifier: a new one fails its creation, a found one its update
cp "$EX"/identifiers.cfg rr_id.cfg
printf '!|ItemID|RevID|AlternateID|AlternateRevID|AltIDName|IDENTIFIER:i_whole\nR1|A|SUP-1|01|Bolt|nan\n' > rr_idnew.txt
refused_row rr_idnew 2 "Identifier +SUP-1 - 01 +CREATE FAILED +-  \(Errno 1\)" \
    $'Identifiers      CREATED          - Successfully: [0], \tFailed: [1], Errors: [0]' -m=IDENTIFIERS -cfg=rr_id.cfg
printf '!|ItemID|RevID|AlternateID|AlternateRevID|AltIDName|IDENTIFIER:i_whole\nR2|A|SUP-2|01|Nut|1\n' > rr_idprep.txt
runs rr_idprep -m=IDENTIFIERS -cfg=rr_id.cfg
sed 's/|1$/|x/' rr_idprep.txt > rr_idold.txt
refused_row rr_idold 2 "Identifier +SUP-2 - 01 +FAILED UPDATE IDENTIFIER +-  \(Errno 1\)" \
    $'Identifiers      UPDATED          - Successfully: [0], \tFailed: [1]' -m=IDENTIFIERS -cfg=rr_id.cfg

# ---- release statuses: a date or unit range text runs, a value that is no range and no date or number
# is refused before the item is made ---------------------------------------------------------------
cp "$EX"/release.cfg status.cfg
printf '!|ItemID|RevID|Status|EffStartDate|UnitStart\nS1|A|Released|notadate|\nS2|A|Released||abc\n' > status.txt
refused status "s/|notadate|\$/|01-Jan-2026 00:00|/; s/||abc\$/||3/" "Item+2 ItemRevision+2 ReleaseStatus+4" -cfg=status.cfg
expect_in status.log "The date 'notadate' does not match the format"
expect_in status.log "Value 'abc' of column 'UnitStart' is not a whole number!"
# each refused release line has its failed item's row, as the item search writes it, counted once
[ "$(grep -c "^(000[23])\[000[12]\] (Item)  *S[12]  *ITEM CREATE FAILED  *- REV 'A' (Errno [12])\$" status.log)" = 2 ] ||
    { cat status.log; fail "status: one failure row a refused line"; }
expect_in status.log "Items            CREATED          - Successfully: [0], 	Failed: [2]"
cat > status_runs.txt <<'DATA'
!|ItemID|RevID|Status|EffStartDate|UnitStart
S3|A|Released|01-Jan-2026 00:00 to 31-Dec-2026 00:00|
S4|A|Released||1-5
S5|A|Released||2,7
DATA
runs status_runs -cfg=status.cfg
[ "$(grep -c 'ITEM CREATED .*Released' status_runs.log)" -eq 3 ] || { cat status_runs.log; fail "the range texts' items were not made and released"; }

# ---- forms in the three form modes, and a table column whose code is a class name ----------------
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nFORM TYPE = GenericForm\nRELATION NAME = ORDA_reference\n' > forms.cfg
printf '!|FormName|F:int_value|F:double_value|F:date_value\nFm1|nan||\nFm2||1e400|\nFm4|||notadate\n' > forms.txt
refused forms "s/|nan||\$/|1||/; s/|1e400|\$/|2.5|/; s/|notadate\$/|01-Jan-2026 00:00/" "GenericForm+3" -cfg=forms.cfg -m=FORMS
expect_in forms.log "notadate"
printf '!|ItemID|RevID|FormName|F:int_value\nFP1|A|Fp1|abc\n' > forms_parent.txt
refused forms_parent "s/|abc\$/|4/" "GenericForm+1 Item+1 ItemRevision+1" -cfg=forms.cfg -m=FORMS
printf '!|FormName|F:int_value\nFm3|nan\n' > cforms.txt
refused cforms "s/|nan\$/|3/" "GenericForm+1" -cfg=forms.cfg -m=CREATE_FORMS
printf '!|FormName|F:int_value\nFm3|x9\n' > uforms.txt
refused uforms "s/|x9\$/|9/" "" -cfg=forms.cfg -m=UPDATE_FORMS
[ "$(attr_of GenericForm Fm3 int_value)" = 9 ] || { dump GenericForm; fail "the update's corrected value"; }
# found and not updated: CREATE_FORMS does not judge the values of a form it finds
# the refused forms' rows: the failed creation, with the form's name, counted
only_rows forms.log '^\(0002\)\[0001\] GenericForm +Fm1 +FORM CREATE FAILED +- +\(Errno 1\)$' \
    '^\(0003\)\[0002\] GenericForm +Fm2 +FORM CREATE FAILED +- +\(Errno 2\)$' \
    '^\(0004\)\[0003\] GenericForm +Fm4 +FORM CREATE FAILED +- +\(Errno [0-9]+\)$'
summary_is forms.log 'Forms            CREATED          - Successfully: [0], \tFailed: [3]'
only_rows forms_parent.log '^\(0002\)\[0001\] GenericForm +Fp1 +FORM CREATE FAILED +- +\(Errno 1\)$'
# with an FD: column in the header (its value empty), a refused F: value fails the form's update
printf '!|FormName|F:int_value|FD:date_value\nFm3|x9|\n' > uforms_fd.txt
run_upload -i=uforms_fd.txt -cfg=forms.cfg -m=UPDATE_FORMS
expect_rc 0
expect_rep uforms_fd.rep uforms_fd.txt
only_rows uforms_fd.log '^\(0002\)\[0001\] GenericForm +Fm3 +FORM UPDATE FAILED +- +\(Errno 1\)$'
summary_is uforms_fd.log 'Forms            UPDATED          - Successfully: [0], \tFailed: [1]'
printf '!|FormName|F:int_value\nFm3|nan\n' > cforms_found.txt
runs cforms_found -cfg=forms.cfg -m=CREATE_FORMS
# found under its parent and not updated: the form's values are not judged
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nFORM TYPE = GenericForm\nRELATION NAME = ORDA_reference\nUPDATE FORMS = OFF\n' > forms_noupdate.cfg
printf '!|ItemID|RevID|FormName|F:int_value\nFP1|A|Fp1|nan\n' > forms_parent_found.txt
runs forms_parent_found -cfg=forms_noupdate.cfg -m=FORMS
# a parent that the item get neither finds nor makes (CREATE ITEMS off) ends the line before its
# form: the form's values, never written, are not judged
printf 'FORM TYPE = GenericForm\nRELATION NAME = ORDA_reference\nCREATE ITEMS = OFF\n' > forms_noitem.cfg
printf '!|ItemID|RevID|FormName|F:int_value\nFX1|A|Fx1|nan\n' > forms_noitem.txt
run_upload -i=forms_noitem.txt -cfg=forms_noitem.cfg -m=FORMS
expect_rc 0
expect_in forms_noitem.log "ITEM NOT FOUND"
expect_not_in forms_noitem.log "is not a whole number"
printf '!|FormName|F:line_items.TABLE_NAME=GenericFormRow|GenericFormRow:pos\nTb1|a,b|x,3\n' > table.txt
refused table "s/|x,3\$/|7,3/" "GenericForm+1 GenericFormRow+2" -cfg=forms.cfg -m=FORMS
expect_in table.log "Error setting property 'pos' = 'x'!"
expect_in table.log "FORM CREATE FAILED"
printf '!|FormName|F:line_items.TABLE_NAME=GenericFormRow|GenericFormRow:pos\nTb2|a,b|,3\n' > table_runs.txt
runs table_runs -cfg=forms.cfg -m=FORMS
# the positions of Tb2's own rows, in its order (Tb1's rows have a 3 too)
tb2_pos=$(for uid in $(attr_of GenericForm Tb2 line_items | grep -o '[0-9A-Za-z]* GenericFormRow' | cut -d' ' -f1); do
    dump --uid "$uid" | awk '$1 == "pos" {print $3}'; done | paste -sd, -)
[ "$tb2_pos" = null,3 ] || { dump GenericForm; dump GenericFormRow; fail "Tb2's rows' pos: '$tb2_pos'"; }

# ---- BOM and BOM_ADD: the occurrence's quantity and the items' values ---------------------------
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE BOMS = ON\nVIEW TYPE = view\n' > bom.cfg
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|I:n_whole|I:d_when\nBP1|A|BC1|A|nan||\nBP2|A|BC2|A||abc|\nBP6|A|BC6|A|||notadate\n' > bom.txt
refused bom "s/|nan||\$/|2||/; s/|abc|\$/|6|/; s/|notadate\$/|01-Jan-2026 00:00/" "Item+6 ItemRevision+6 PSOccurrence+3" \
    -m=BOM -bf=parent_child -cfg=bom.cfg
expect_in bom.log "Error formatting date for 'd_when'!"
printf '!|ParentID|ParentRev|ChildID|ChildRev|BL:bl_quantity\nBP3|A|BC3|A|-5\n' > bomadd.txt
refused bomadd "s/|-5\$/|5/" "Item+2 ItemRevision+2 PSOccurrence+1" -m=BOM_ADD -bf=parent_child -cfg=bom.cfg
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|I:n_whole\nBP4|A|BC4|A|NULL|NULL\nBP5|A|BC5|A||\n' > bom_runs.txt
runs bom_runs -m=BOM -bf=parent_child -cfg=bom.cfg
# found parent and child, UPDATE ITEMS off: their values are never written, so they are not judged
cfg_plus bom_update bom 'UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n'
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|I:n_whole\nBP4|A|BC4|A||nan\n' > bom_found.txt
runs bom_found -m=BOM -bf=parent_child -cfg=bom_update.cfg
# A new child's mandatory values go into its create input after the line made its found parent's
# view: a value that is none for the property's type there refuses the line, and the view goes too.
printf '!|ItemID|RevID\nMP1|A\nMP2|A\nMP3|A\nMP4|A\nMP5|A\nMP6|A\nMP7|A\nMP8|A\n' > mand_parents.txt
runs mand_parents -cfg=items.cfg
cat > mand.txt <<DATA
!|ParentID|ParentRev|ChildID|ChildRev|Qty|I:n_whole.MAND|I:l_flag.MAND|I:d_when.MAND|R:r_whole.MAND|I:n_list.MAND
MP1|A|MC1|A|1|nan||||
MP2|A|MC2|A|1||maybe|||
MP3|A|MC3|A|1|||notadate||
MP4|A|MC4|A|1||||abc|
MP5|A|MC5|A|1|||||4,x,6
DATA
refused mand "s/|nan||||\$/|4||||/; s/|maybe|||\$/|no|||/; s/|notadate||\$/|01-Jan-2026 00:00||/; s/|abc|\$/|7|/; s/|4,x,6\$/|4,5,6/" \
    "PSBOMView+5 PSBOMViewRevision+5 Item+5 ItemRevision+5 PSOccurrence+5" -m=BOM -bf=parent_child -cfg=bom.cfg
expect_in mand.log "'nan' is not an integer for 'n_whole'"
expect_in mand.log "'maybe' is not a logical for 'l_flag'"
expect_in mand.log "Error formatting date for 'd_when'!"
expect_in mand.log "'abc' is not an integer for 'r_whole'"
[ "$(attr_of Item MC1 n_whole item_id)/$(attr_of Item MC2 l_flag item_id)/$(attr_of Item MC3 d_when item_id)" = \
    "4/false/2026-01-01 00:00:00" ] && [ "$(attr_of ItemRevision MC4 r_whole)/$(attr_of Item MC5 n_list item_id)" = "7/[4, 5, 6]" ] ||
    { dump Item; dump ItemRevision; fail "mand: the corrected mandatory values"; }
# a reference that names nothing and a property the type lacks fail the line, which is undone with
# the parent and the view it made
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|I:n_ref.MAND|I:no_such.MAND\nMP6|A|MC6|A|1|nosuchuid|\nMP7|A|MC7|A|1||x\n' > mand_fail.txt
before=$(counts)
run_upload -i=mand_fail.txt -m=BOM -bf=parent_child -cfg=bom.cfg
expect_rc 0
expect_rep mand_fail.rep mand_fail.txt
now=$(counts)
[ "$now" = "$before" ] || { cat mand_fail.log; fail "mand_fail: the failed lines left objects: $now, before: $before"; }
expect_in mand_fail.log "'nosuchuid' names no object for 'n_ref'"
expect_in mand_fail.log "Type 'Item' has no property 'no_such'"
# a mandatory date is read in the DATE FORMAT, as a date of an object is
cfg_plus mand_date bom 'DATE FORMAT = %%d.%%m.%%Y\n'
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|I:d_when.MAND\nMP8|A|MC8|A|1|04.03.2026\n' > mand_date.txt
runs mand_date -m=BOM -bf=parent_child -cfg=mand_date.cfg
[ "$(attr_of Item MC8 d_when item_id)" = "2026-03-04 00:00:00" ] || { dump Item; fail "mand_date: the date"; }
# a BOM line's mandatory value under a child the line makes is written and judged like the others
printf '!|ParentID|ParentRev|ChildID|ChildRev|BL:qty_as_required.MAND\nMB1|A|MB2|A|maybe\n' > mand_bl.txt
refused mand_bl "s/|maybe\$/|false/" "Item+2 ItemRevision+2 PSOccurrence+1" -m=BOM -bf=parent_child -cfg=bom.cfg
expect_in mand_bl.log "'maybe' is no logical for 'qty_as_required'"
dump_has PSOccurrence 'qty_as_required = false' || { dump PSOccurrence; fail "mand_bl: the corrected logical"; }

# ---- MFG: a structure line's occurrence --------------------------------------------------------
printf 'LINK OP TO PROCESS = ON\nCREATE BOMS = ON\nUPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n' > mfg.cfg
printf '!~ProcID~ProcRevID~OpID~OpRevID~Qty\nP1~A~OP1~A~nan\nP2~A~OP2~A~-5\nP3~A~OP3~A~1e400\n' > mfg.txt
refused mfg "s/~nan\$/~1/; s/~-5\$/~2/; s/~1e400\$/~3/" "MEProcess+3 MEOP+3 PSOccurrence+3" -m=MFG -bf=parent_child -cfg=mfg.cfg
# the values of the process, the operation revision, the activity and the activity's form, each typed
# by its own object's class (the form by ACTIVITY FORM TYPE, not FORM TYPE)
# (each operation has a root activity of its own beside the line's: two activities an operation)
cfg_plus mfgv mfg 'ACTIVITY FORM TYPE = GenericForm\nFORM TYPE = CodeForm\n'
cat > mfgv.txt <<DATA
!~ProcID~ProcRevID~OpID~OpRevID~ActName~FormName~F:int_value~MEPR:p_whole~MEOPREV:or_whole~ACT:a_whole
Q1~A~QO1~A~Ac1~Qf1~nan~~~
Q2~A~QO2~A~Ac2~~~abc~~
Q3~A~QO3~A~Ac3~~~~$D400~
Q4~A~QO4~A~Ac4~~~~~x
DATA
refused mfgv "s/~nan~~~\$/~7~~~/; s/~abc~~\$/~1~~/; s/~$D400~\$/~2~/; s/~x\$/~3/" \
    "MEProcess+4 MEOP+4 MEActivity+8 GenericForm+1 PSOccurrence+4" -m=MFG -bf=parent_child -cfg=mfgv.cfg
# each value is refused by its write, in the write's own words, and the line's one row is the failed
# creation of the object the value is of, counted: no row claims the process, operation or activity
# that the line made before
only_rows mfgv.log '^\(0002\)\[0001\] GenericForm +Qf1 +FORM CREATE FAILED +- +\(Errno 1\)$' \
    '^\(0003\)\[0002\] MEProcess +Q2 / A +CREATE FAILED +- +\(Errno 2\)$' \
    '^\(0004\)\[0003\] +MEOP +QO3 / A +CREATE FAILED +- +\(Errno 3\)$' \
    '^\(0005\)\[0004\] +MEActivity +Ac4 +CREATE FAILED +- +\(Errno 4\)$'
for counted in Processes MEOPs Activities Forms; do
    summary_is mfgv.log "$(printf '%-16s' "$counted") CREATED          - Successfully: [0], \tFailed: [1]"
done
expect_in mfgv.log "'nan' is not an integer for 'int_value'"
expect_not_in mfgv.log "FORM CREATE FAILED, ATTACHED"
expect_in mfgv.log "'x' is not an integer for 'a_whole'"
[ "$(attr_of GenericForm Qf1 int_value)" = 7 ] || { dump GenericForm; fail "the activity form's corrected value"; }
[ "$(attr_of MEOPRevision QO3 or_whole)" = 2 ] || { dump MEOPRevision; fail "the operation revision's corrected value"; }
# found and not updated (UPDATE PROCESSES, ACTIVITIES and so on off): nothing of theirs is judged
printf '!~ProcID~ProcRevID~OpID~OpRevID~ActName~FormName~F:int_value~MEPR:p_whole~MEOPREV:or_whole~ACT:a_whole\nQ1~A~QO1~A~Ac1~Qf1~nan~nan~nan~nan\n' > mfgv_found.txt
runs mfgv_found -m=MFG -bf=parent_child -cfg=mfgv.cfg
# a new activity whose form's name and type another activity's form has: the form step finds that
# form on the site and leaves it (UPDATE ACTIVITY FORMS off), so its values are not judged
printf '!~ProcID~ProcRevID~OpID~OpRevID~ActName~FormName~F:int_value\nQ6~A~QO6~A~Ac6~Qf1~nan\n' > mfgv_elsewhere.txt
runs mfgv_elsewhere -m=MFG -bf=parent_child -cfg=mfgv.cfg
grep -q "GenericForm  *FORM FOUND" mfgv_elsewhere.log || { cat mfgv_elsewhere.log; fail "the form found elsewhere"; }
[ "$(attr_of GenericForm Qf1 int_value)" = 7 ] || { dump GenericForm; fail "the form found elsewhere was written"; }
# a found activity whose update is refused: its failed update, counted; the next line of that
# activity finds it again (the refused line is undone whole) and writes its row, updated
cfg_plus mfgu mfg 'UPDATE ACTIVITIES = ON\n'
printf '!~ProcID~ProcRevID~OpID~OpRevID~ActName~ACT:a_whole\nQ1~A~QO1~A~Ac1~x\nQ1~A~QO1~A~Ac1~5\n' > mfgu.txt
run_upload -i=mfgu.txt -m=MFG -bf=parent_child -cfg=mfgu.cfg
expect_rc 0
expect_rep mfgu.rep <(head -2 mfgu.txt)
only_rows mfgu.log '^\(0002\)\[0001\] +MEActivity +Ac1 +UPDATE FAILED +- +\(Errno 2\)$' \
    '^\(0003\)\[0002\] MEProcess +Q1 / A +PROCESS FOUND, REV FOUND' '^      \[0003\]   MEOP +QO1 / A +OP FOUND' \
    '^      \[0004\]   MEActivity +Ac1 +UPDATED +- $' 'MEProcessRevision' 'MEOPRevision'
summary_is mfgu.log 'Activities       UPDATED          - Successfully: [1], \tFailed: [1]'
[ "$(attr_of MEActivity Ac1 a_whole)" = 5 ] || { dump MEActivity; fail "mfgu: the update of the line after"; }
# the activity form's text column, taken as ACTIVITY FORM TYPE's text although FORM TYPE's is a number
cfg_plus mfgt mfg 'ACTIVITY FORM TYPE = TextForm\nFORM TYPE = CodeForm\n'
printf '!~ProcID~ProcRevID~OpID~OpRevID~ActName~FormName~F:code\nQ5~A~QO5~A~Ac5~Tf5~abc\n' > mfgt.txt
runs mfgt -m=MFG -bf=parent_child -cfg=mfgt.cfg
[ "$(attr_of TextForm Tf5 code)" = '"abc"' ] || { dump TextForm; fail "the activity form's text"; }
# what a step refuses is not judged: a process whose name or id is too long, an activity under an
# operation that is not found (CREATE OPERATIONS off)
cfg_plus mfgn mfg 'CREATE OPERATIONS = OFF\n'
printf '!~ProcID~ProcRevID~ProcName~OpID~OpRevID~ActName~MEPR:p_whole~ACT:a_whole\nN1~A~%s~~~~nan~\nN2~A~~NOOP~A~An2~~x\n%s~A~~~~~nan~\n' \
    "${D400:0:200}" "${D400:0:200}" > mfgn.txt
run_upload -i=mfgn.txt -m=MFG -bf=parent_child -cfg=mfgn.cfg
expect_rc 0
grep -q "N1 / A .*VALUE TOO LONG" mfgn.log && grep -q "NOOP / A .* NOT FOUND" mfgn.log &&
    grep -q "${D400:0:40}\.\.\. .*VALUE TOO LONG" mfgn.log || { cat mfgn.log; fail "the steps' own refusals"; }
expect_not_in mfgn.log "not a whole number"
cfg_plus mfgl mfg 'UPDATE ACTIVITIES = ON\nUPDATE LATEST REV = ON\n'
# the activity of the line before, taken again under the operation's latest revision (no OpRevID)
# that line named, is not looked up again but its value is judged as a found activity's: refused
printf '!~OpID~OpRevID~ActName~ACT:a_whole\nQL1~A~Al1~1\nQL1~~Al1~x\n' > mfgl.txt
run_upload -i=mfgl.txt -m=MFG -bf=parent_child -cfg=mfgl.cfg
expect_rc 0
expect_rep mfgl.rep <(sed -n '1p;3p' mfgl.txt)
expect_in mfgl.log "'x' is not an integer for 'a_whole'"
[ "$(attr_of MEActivity Al1 a_whole)" = 1 ] || { dump MEActivity; fail "the refused value was written"; }

# ---- DATASETS and FOLDERS: codes that are no class name ----------------------------------------
mkdir -p in && echo hello > in/a.txt
printf 'CREATE DATASET = ON\nDATASET TYPE = Text\nFILE REF NAME = Text\n' > ds.cfg
printf '!|DsetName|File|DSET:ds_whole\nDs1|in/a.txt|nan\n' > ds.txt
refused ds "s/|nan\$/|1/" "Dataset+1" -m=DATASETS -cfg=ds.cfg
# found and not updated (UPDATE DATASET off): its values are not judged
printf '!|DsetName|DSET:ds_whole\nDs1|nan\n' > ds_found.txt
runs ds_found -m=DATASETS -cfg=ds.cfg
expect_in ds_found.log "ALREADY EXISTS"
# the dataset of the line before taken again with UPDATE DATASET off writes none of its values; a name
# with '%' and no object to build it from is the name looked up, and found; with UPDATE DATASET on it
# writes its values as on a found dataset, and a bad one refuses the line
echo bye > in/b.txt
cfg_plus ds_both ds 'UPDATE DATASET = ON\n'
printf '!|DsetName|File|DSET:ds_whole\nDs4|in/a.txt|1\nDs4|in/b.txt|nan\nDs%%5|in/a.txt|1\n' > ds_same.txt
printf 'Ds6|in/a.txt|1\nDs%%5|in/b.txt|nan\n' >> ds_same.txt
runs ds_same -m=DATASETS -cfg=ds.cfg
expect_in ds_same.log "SAME DATASET"
printf '!|DsetName|File|DSET:ds_whole\nDs8|in/a.txt|1\nDs8|in/b.txt|nan\n' > ds_same_both.txt
run_upload -i=ds_same_both.txt -m=DATASETS -cfg=ds_both.cfg
expect_rc 0
expect_rep ds_same_both.rep <(sed -n '1p;3p' ds_same_both.txt)
expect_in ds_same_both.log "SAME DATASET, UPDATE Failed"
expect_in ds_same_both.log "'nan' is not an integer for 'ds_whole'"
[ "$(attr_of Dataset Ds8 ds_whole)" = 1 ] || { dump Dataset; fail "ds_same_both: the refused value was written"; }
# a dataset under an item that the line makes is not the line before's, whose dataset had no parent
cfg_plus ds_item ds 'CREATE ITEMS = ON\nCREATE REVS = ON\n'
printf '!|ItemID|DsetName|File|DSET:ds_whole\n|Ds7|in/a.txt|1\nDsItem7|Ds7|in/a.txt|nan\n' > ds_new_parent.txt
before=$(counts)
run_upload -i=ds_new_parent.txt -m=DATASETS -cfg=ds_item.cfg
# the refused row stands where the line's first row stood, not under the item rows undone
expect_in ds_new_parent.log "(0003)[0004] Text                      Ds7                       CREATE Failed"
[ "$(count_in Item "$(counts)")" = "$(count_in Item "$before")" ] || { cat ds_new_parent.log; fail "the refused line made its item"; }
# its one row: the dataset's failed creation, no word of the item it made or of a relation
only_rows ds_new_parent.log 'ITEM NOT FOUND' 'Text +Ds7 +CREATED' 'IMPORTED' '^\(0003\)\[0004\] +Text +Ds7 +CREATE Failed +- +\(Errno 1\)$'
# the lookup of the general columns' object before the line's first change leaves no word on its row
expect_not_in ds_new_parent.log "NOT FOUND, ITEM NOT FOUND"
# a dataset named by its uid is updated with UPDATE DATASET (CREATE DATASET off): its values are judged
uid=$(uid_of Dataset object_name Ds6)
printf 'UPDATE DATASET = ON\nDATASET TYPE = Text\n' > ds_upd.cfg
printf '!|DsetName.TAG|DsetDesc|DSET:ds_whole\n%s|changed|nan\n' "$uid" > ds_uid.txt
refused ds_uid "s/|nan\$/|7/" "Dataset+0" -m=DATASETS -cfg=ds_upd.cfg
expect_in ds_uid.log "UPDATE Failed"
[ "$(attr_of Dataset Ds6 ds_whole)" = 7 ] || { dump Dataset; fail "the corrected uid line"; }
# a refused R: value of the item the line makes: neither the item nor the dataset and its file stay
volume_files() { find "$QV_DATA/volumes" -type f | wc -l; }
files_before=$(volume_files)
printf '!|ItemID|RevID|DsetName|File|R:r_whole\nDsItem8|A|Ds9|in/a.txt|nan\n' > ds_rev.txt
refused ds_rev "s/|nan\$/|3/" "Item+1 ItemRevision+1 Dataset+1" -m=DATASETS -cfg=ds_item.cfg
[ "$(volume_files)" = $((files_before + 1)) ] || fail "ds_rev: the refused line's file stayed, or the corrected one's is missing"
# a line that names no item: its refused value's row has the write's errors only, not those of the
# look-up of an object for the general columns that found none
printf '!|ItemID|RevID|DsetName|File|DSET:ds_whole\n||Ds11|in/a.txt|nan\n' > ds_noitem.txt
refused ds_noitem "s/|nan\$/|2/" "Dataset+1" -m=DATASETS -cfg=ds_item.cfg
expect_in ds_noitem.log "'nan' is not an integer for 'ds_whole'"
expect_not_in ds_noitem.log "Invalid object tag"
# a file imported into a volume before the value of the dataset's form reference is refused is gone
# with the line; the form is not referenced
files_before=$(volume_files)
printf '!|ItemID|RevID|DsetName|File|FormRef|FormName|FormType|F:int_value\nDsItem9|A|Ds10|in/a.txt|Text|Sheet10|GenericForm|nan\n' > ds_form.txt
refused ds_form "s/|nan\$/|4/" "Item+1 Dataset+1 GenericForm+1" -m=DATASETS -cfg=ds_item.cfg
expect_not_in ds_form.log "FORM CREATE Failed,ADD REF"
[ "$(volume_files)" = $((files_before + 1)) ] || fail "ds_form: the refused line's file stayed, or the corrected one's is missing"
# under SEARCH FOR ITEMS BY: a value refused on the first item found undoes the line, the revisions
# and datasets of every item found with it
printf '!|ItemID|RevID|Name\nSW1|A|Twin\nSW2|A|Twin\n' > ds_twins.txt
run_upload -i=ds_twins.txt -cfg=items.cfg
expect_rc 0
cfg_plus ds_search ds 'SEARCH FOR ITEMS BY = NAME:Name\nRELATION PARENT TYPE = REV\nUPDATE REVS = ON\n'
printf '!|Name|RevID|DsetName|File|DSET:ds_whole|R:r_whole\nTwin|A|DsT|in/a.txt||nan\nTwin|A|DsU|in/a.txt|abc|\n' > ds_search.txt
refused ds_search "s/||nan\$/||5/; s/|abc|\$/|6|/" "Dataset+4" -m=DATASETS -cfg=ds_search.cfg
# one failure a refused line, of the step that refused: the revision's update, then the dataset's
expect_in ds_search.log "Revs             UPDATED          - Successfully: [0], 	Failed: [1]"
expect_in ds_search.log "Datasets         CREATED          - Successfully: [0], 	Failed: [1]"
twin_revs=$(dump ItemRevision | awk '/^[A-Za-z]/ {t = 0} $1 == "object_name" && $3 == "\"Twin\"" {t = 1} t && $1 == "r_whole" {print $3}' | paste -sd/ -)
[ "$twin_revs" = 5/5 ] || { dump ItemRevision; fail "ds_search: the corrected revisions' values: '$twin_revs'"; }
printf '!|FolderPath|FolderType|FL:f_whole\nTop/Fa|Folder|nan\n' > fl.txt
refused fl "s/|nan\$/|1/" "Folder+2" -m=FOLDERS
# the folders of the path found and not updated (FOLDER UPDATE off): their values are not judged; a
# new level below a found one is, and so are found folders with FOLDER UPDATE on
printf '!|FolderPath|FolderType|FL:f_whole\nTop/Fa|Folder|nan\n' > fl_found.txt
runs fl_found -m=FOLDERS
expect_in fl_found.log "FOLDER FOUND"
printf '!|FolderPath|FolderType|FL:f_whole\nTop/Fb|Folder|nan\n' > fl_level.txt
refused fl_level "s/|nan\$/|2/" "Folder+1" -m=FOLDERS
printf 'FOLDER UPDATE = ON\n' > fl_update.cfg
cp fl_found.txt fl_update.txt
refused fl_update "s/|nan\$/|3/" "Folder+0" -m=FOLDERS -cfg=fl_update.cfg
[ "$(attr_of Folder Fa f_whole)" = 3 ] || { dump Folder; fail "the updated folder's corrected value"; }
# FOLDER_INSERT: a folder the line's insert makes, refused for its value: the line's row says the
# folder's creation and the insert failed, counted once
printf 'FOLDER NAME = Fi\n' > fl_insert.cfg
printf '!|ItemID|FL:f_whole\nV1|abc\n' > fl_insert.txt
refused fl_insert "s/|abc\$/|6/" "Folder+1" -m=FOLDER_INSERT -cfg=fl_insert.cfg
only_rows fl_insert.log '^\(0002\)\[0001\] Item +V1 +- FOLDER CREATE FAILED, INSERT Failed \(Errno 1\)$'
summary_is fl_insert.log 'Folders          CREATED          - Successfully: [0], \tFailed: [1]'
# the top folder's values: judged when it is made, not when it is found and not updated
printf 'TOP FOLDER = Imports\n' > fl_top.cfg
printf '!|Folder|FolderType|TOP_FL:f_whole\nFd|Folder|nan\n' > fl_top.txt
refused fl_top "s/|nan\$/|4/" "Folder+2" -m=FOLDERS -cfg=fl_top.cfg
[ "$(attr_of Folder Imports f_whole)" = 4 ] || { dump Folder; fail "the top folder's corrected value"; }
cp fl_top.txt fl_top_found.txt
runs fl_top_found -m=FOLDERS -cfg=fl_top.cfg
# What is judged follows the walk's own look-ups and decisions, as the site stands:
# a one-level path below a found top folder under FOLDER PATH UPDATE OPTION LAST is not updated
printf 'TOP FOLDER = Imports\nFOLDER UPDATE = ON\nFOLDER PATH UPDATE OPTION = LAST\n' > fl_last.cfg
printf '!|FolderPath|FolderType|FL:f_whole\nFd|Folder|nan\n' > fl_last.txt
runs fl_last -m=FOLDERS -cfg=fl_last.cfg
expect_in fl_last.log "FOLDER PATH UPDATE OPTION is OFF"
# a line with the folder values of the line before looks its folders up no more, but writes its own
# values on them as on found folders: a bad one refuses the line, which writes nothing
printf 'TOP FOLDER = Imports\nFOLDER UPDATE = ON\n' > fl_same.cfg
printf '!|Folder|FolderType|FL:f_whole|TOP_FL:f_whole\nFd|Folder|5|6\nFd|Folder|nan|6\n' > fl_same.txt
run_upload -i=fl_same.txt -m=FOLDERS -cfg=fl_same.cfg
expect_rc 0
expect_rep fl_same.rep <(sed -n '1p;3p' fl_same.txt)
expect_in fl_same.log "'nan' is not an integer for 'f_whole'"
[ "$(attr_of Folder Fd f_whole)/$(attr_of Folder Imports f_whole)" = 5/6 ] ||
    { dump Folder; fail "the refused line wrote its values"; }
# below a top folder the line makes, a level not in it is still searched for anywhere and found
printf 'TOP FOLDER = Fresh\n' > fl_fresh.cfg
printf '!|Folder|FolderType|FL:f_whole\nFd|Folder|nan\n' > fl_fresh.txt
runs fl_fresh -m=FOLDERS -cfg=fl_fresh.cfg
expect_in fl_fresh.log "FOLDER FOUND"
# a folder named alone below the top folder is looked up by FOLDER PATH SUB FOLDER OPTION, not by
# TOP FOLDER SUB FOLDER OPTION: found elsewhere it is not judged, missing everywhere it is made
printf 'TOP FOLDER = Imports\nTOP FOLDER SUB FOLDER OPTION = NEW\n' > fl_sub_new.cfg
printf '!|Folder|FolderType|FL:f_whole\nFa|Folder|nan\n' > fl_sub_new.txt
runs fl_sub_new -m=FOLDERS -cfg=fl_sub_new.cfg
printf 'TOP FOLDER = Imports\nTOP FOLDER SUB FOLDER OPTION = ATTACHED ONLY\n' > fl_sub_att.cfg
printf '!|Folder|FolderType|FL:f_whole\nFz|Folder|nan\n' > fl_sub_att.txt
refused fl_sub_att "s/|nan\$/|7/" "Folder+1" -m=FOLDERS -cfg=fl_sub_att.cfg
[ "$(attr_of Folder Fz f_whole)" = 7 ] || { dump Folder; fail "the new folder's corrected value"; }
# several folders of the name under MULTIPLE FOLDERS OPTION NONE: none is updated, none judged
printf 'FOLDER PATH SUB FOLDER OPTION = NEW\n' > fl_twin.cfg
printf '!|FolderPath|FolderType|FL:f_whole\nTop/Fz|Folder|8\n' > fl_twin.txt
runs fl_twin -m=FOLDERS -cfg=fl_twin.cfg
printf '!|Folder|FolderType|FL:f_whole\nFz|Folder|nan\n' > fl_twins.txt
runs fl_twins -m=FOLDERS -cfg=fl_update.cfg
expect_in fl_twins.log "2 FOLDERS FOUND: Not processing any!"

# a dataset name too long is refused by the dataset step, after the revisions found were updated:
# the line is undone with their updates
long_name=$(printf 'L%.0s' $(seq 130))
printf '!|Name|RevID|DsetName|File|R:r_whole\nTwin|A|%s|in/a.txt|9\n' "$long_name" > ds_long.txt
run_upload -i=ds_long.txt -m=DATASETS -cfg=ds_search.cfg
expect_rc 0
expect_rep ds_long.rep ds_long.txt
expect_in ds_long.log "The DsetName value is longer than 128 characters!"
only_rows ds_long.log '^\(0002\)\[0001\] +Dataset +L{40}\.\.\. +VALUE TOO LONG +- +\(Errno 1\)$'
summary_is ds_long.log 'Datasets         CREATED          - Successfully: [0], \tFailed: [1]'
twin_revs=$(dump ItemRevision | awk '/^[A-Za-z]/ {t = 0} $1 == "object_name" && $3 == "\"Twin\"" {t = 1} t && $1 == "r_whole" {print $3}' | paste -sd/ -)
[ "$twin_revs" = 5/5 ] || { dump ItemRevision; fail "ds_long: the refused line's revision updates stayed: '$twin_revs'"; }

# ---- collaboration contexts: the CC's form value is refused after the CC, its structure context,
# their configuration contexts and the variant rule are made; the line is undone whole ------------
printf 'CREATE CC STRUCTURE = ON\nCREATE SC STRUCTURE = ON\nFORM TYPE = GenericForm\n' > cc.cfg
printf '%s\n' '!|CCName|CCCfgContext|CCRevRule|SCName|SCCfgContext|SCRevRule|SCSOSName|ItemID|RevID|SCAttObjClass|FormName|F:int_value' \
    'CC1|CCF1|Latest Working|SC1|SCF1|Latest Released|SOS1|BP4|A|REV|Ccf1|nan' > cc.txt
refused cc "s/|nan\$/|5/" "CCObject+1 StructureContext+1 ConfigurationContext+2 VariantRule+1 GenericForm+1" \
    -m=MFG -bf=parent_child -cfg=cc.cfg
# the line after a refused one of the same CC takes the CC of the line before it, as a line of the
# same CC does: no row of its own
printf '!|CCName|FormName|F:int_value\nCC1|Ccf1|6\nCC1|Ccf1|x\nCC1|Ccf1|7\n' > cc_next.txt
run_upload -i=cc_next.txt -m=MFG -bf=parent_child -cfg=cc.cfg
expect_rc 0
printf '!|CCName|FormName|F:int_value\nCC1|Ccf1|x\n' > cc_next_expected.rep
expect_rep cc_next.rep cc_next_expected.rep
[ "$(grep -c ' CC1  *CC FOUND' cc_next.log)" = 1 ] || { cat cc_next.log; fail "cc_next: the CC's row after the refused line"; }

# ---- RELATIONS: the relation's values, coded by its type, judged before it is made -------------
printf 'RELATION NAME = ORDA_custom\n' > rel.cfg
printf '!|ItemID|RevID|ChildID|ChildRev|ORDA_custom:weight\nV1|A|V6|A|nan\n' > rel.txt
refused rel "s/|nan\$/|12/" "ORDA_custom+1" -m=RELATIONS -cfg=rel.cfg
dump_has ORDA_custom 'weight = 12'

# ---- workflow: the item a process carries (updated) is judged before the process is made --------
printf 'CREATE WF PROCESS = ON\nWORKFLOW TEMPLATE = ApprovalRelease\nUPDATE ITEMS = ON\n' > wf.cfg
printf '!|WFProcessName|WFProcessDesc|ItemID|RevID|WFAttachType|WFInitiate|I:n_whole\nECO-1|Change|V6|A|TARGET|YES|nan\n' > wf.txt
refused wf "s/|nan\$/|8/" "Job+1" -m=WORKFLOW -cfg=wf.cfg
[ "$(attr_of Item V6 n_whole item_id)" = 8 ] || { dump Item; fail "the workflow item's corrected value"; }
# the line that was to make a pending process, refused, makes none from the lines before it: with no
# later line to make it they reach the repeat file ahead of it, and the corrected lines make the
# process with the objects of both
printf '!|WFProcessName|WFProcessDesc|ItemID|RevID|WFAttachType|WFInitiate|I:n_whole\nECO-2|Two|V6|A|TARGET|NO|3\nECO-2|Two|V7|A|TARGET|YES|nan\n' > wf_yes.txt
refused wf_yes "s/|nan\$/|4/" "Job+1" -m=WORKFLOW -cfg=wf.cfg
[ "$(block_of Job ECO-2 | grep -c 'attachment TARGET')" = 2 ] || { dump Job; fail "ECO-2 without the objects of both lines"; }
# the line after a refused one runs as if it had not been there: no process of the refused line is
# left behind, and a line of its name is the first of that name
printf '!|WFProcessName|WFProcessDesc|ItemID|RevID|WFAttachType|WFInitiate|I:n_whole\nECO-3|Three|V6|A|TARGET|YES|nan\nECO-4|Four|V7|A|TARGET|YES|5\nECO-5|Five|V6|A|TARGET|YES|nan\nECO-5|Five|V7|A|TARGET|YES|6\n' > wf_after.txt
run_upload -m=WORKFLOW -i=wf_after.txt -cfg=wf.cfg
expect_rc 0
printf '!|WFProcessName|WFProcessDesc|ItemID|RevID|WFAttachType|WFInitiate|I:n_whole\nECO-3|Three|V6|A|TARGET|YES|nan\nECO-5|Five|V6|A|TARGET|YES|nan\n' > wf_after_expected.rep
expect_rep wf_after.rep wf_after_expected.rep
expect_not_in wf_after.log "WF PROCESS NOT CREATED"
grep -qE '^\(0005\)\[[0-9]+\] ApprovalRelease +ECO-5 +NEW WF PROCESS Pending' wf_after.log ||
    { cat wf_after.log; fail "the line after a refused one of its process is not the first of its name"; }
[ -n "$(block_of Job ECO-4)" ] && [ -n "$(block_of Job ECO-5)" ] && [ -z "$(block_of Job ECO-3)" ] ||
    { dump Job; fail "the processes of the lines after the refused ones"; }

# a value of the process itself fails the new process's creation, and a found one's update, in
# their own words, counted once
printf 'CREATE WF PROCESS = ON\nUPDATE WF PROCESS = ON\nWORKFLOW TEMPLATE = ApprovalRelease\n' > wf_upd.cfg
printf '!|WFProcessName|ItemID|RevID|WFInitiate|WFPROC:j_whole\nECO-6|V6|A|YES|nan\n' > wf_proc.txt
refused wf_proc "s/|nan\$/|9/" "Job+1" -m=WORKFLOW -cfg=wf_upd.cfg
grep -qE '^\(0002\)\[[0-9]+\] ApprovalRelease +ECO-6 +WF PROCESS CREATE FAILED ' wf_proc.log &&
    grep -qE 'WFProcess +CREATED +- Successfully: \[0\],\s+Failed: \[1\]' wf_proc.log ||
    { cat wf_proc.log; fail "the refused process's creation row and count"; }
[ "$(attr_of Job ECO-6 j_whole)" = 9 ] || { dump Job; fail "the process's corrected value"; }
cp wf_proc.txt wf_found.txt
run_upload -m=WORKFLOW -i=wf_found.txt -cfg=wf_upd.cfg
expect_rc 0
expect_rep wf_found.rep wf_found.txt
expect_in wf_found.log "WF PROCESS FOUND, WF UPDATE FAILED"
[ "$(attr_of Job ECO-6 j_whole)" = 9 ] && [ "$(block_of Job ECO-6 | grep -c 'attachment TARGET')" = 1 ] ||
    { dump Job; fail "the found process after its refused update"; }

# ---- PROJECTS: the project and the item a refused line makes are undone with it ----------------
printf 'CREATE PROJECTS = ON\nCREATE ITEMS = ON\nCREATE REVS = ON\n' > pj.cfg
printf '!|ProjID|ProjName|ItemID|RevID|R:r_whole\nPJ1|One|PJI1|A|abc\n' > pj.txt
refused pj "s/|abc\$/|4/" "Project+1 Item+1 ItemRevision+1 ProjectObjectRelation+1" -m=PROJECTS -cfg=pj.cfg
grep -q '^(0002)\[0001\]   (Item)  *PJI1  *ITEM CREATE FAILED' pj.log || { cat pj.log; fail "pj: the item's failure row"; }
expect_not_in pj.log "PROJ CREATED"
# a value of a new project refused: its creation failed, and is counted so
printf '!|ProjID|PROJECT:pj_whole\nPJ2|abc\n' > pj_new.txt
refused pj_new "s/|abc\$/|5/" "Project+1" -m=PROJECTS -cfg=pj.cfg
grep -q '^(0002)\[0001\] Project  *PJ2  *PROJ CREATE Failed  *- ' pj_new.log || { cat pj_new.log; fail "pj_new: the failed creation's row"; }
expect_in pj_new.log "Projects         CREATED          - Successfully: [0], 	Failed: [1]"
[ "$(attr_of Project PJ2 pj_whole project_id)" = 5 ] || { dump Project; fail "pj_new: the new project's corrected value"; }
# a found project's colon values alone are kept too, its row reading PROJECT FOUND
printf 'UPDATE PROJECTS = ON\n' > pj_upd.cfg
printf '!|ProjID|PROJECT:pj_whole\nPJ2|6\n' > pj_upd.txt
runs pj_upd -m=PROJECTS -cfg=pj_upd.cfg
expect_in pj_upd.log "PROJECT FOUND"
[ "$(attr_of Project PJ2 pj_whole project_id)" = 6 ] || { dump Project; fail "pj_upd: the found project's value"; }

# ---- VEXORIN: the item and classification object a refused line makes are undone with it -------
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nVEXORIN UPDATE TXO = OFF\n' > vx.cfg
printf '!|ItemID|RevID|TaxoClassID|TaxoAttr:1001\nVXa|A|100100|abc\n' > vx.txt
refused vx "s/|abc\$/|25/" "Item+1 ItemRevision+1 TaxoObject+1" -m=VEXORIN -cfg=vx.cfg
grep -q '^(0002)\[0001\]  *Vexorin TXO  *VXa  *TXO CREATE Failed  *- ' vx.log || { cat vx.log; fail "vx: the failed creation's row"; }
expect_in vx.log "VexorinTXO       CREATED          - Successfully: [0], 	Failed: [1]"
# the line after a refused one looks its class up again and writes the class's row (a line of
# another item: the refused line's item and classification object, which it was to make, are
# followed by their own later lines)
printf '!|ItemID|RevID|TaxoClassID|TaxoAttr:2001\nVXb|A|100200|abc\nVXd|A|100200|7\n' > vx_next.txt
run_upload -i=vx_next.txt -m=VEXORIN -cfg=vx.cfg
expect_rc 0
grep -q '^(0003)\[0002\] Vexorin  *100200  *- Bearings' vx_next.log || { cat vx_next.log; fail "vx_next: the class row of the line after"; }
# ALL TXOS over the item's two TXOs, of two classes: an attribute that one of them lacks fails that
# TXO's update alone (a TXO the line does not name): the other TXO's update stands
printf '!|ItemID|RevID|TaxoClassID|TaxoAttr:2001\nVXa|A|100200|7\n' > vx_second.txt
runs vx_second -m=VEXORIN -cfg=vx.cfg
printf 'VEXORIN UPDATE TXO OPTION = ALL TXOS\n' > vx_all.cfg
printf '!|ItemID|RevID|TaxoClassID|TaxoAttr:1001\nVXa|A|100100|30\n' > vx_all.txt
run_upload -i=vx_all.txt -m=VEXORIN -cfg=vx_all.cfg
expect_rc 0
expect_rep vx_all.rep vx_all.txt
grep -q 'Vexorin TXO  *VXa  *1 ITEM TXO UPDATES Failed, 1 ITEM TXOs UPDATED -' vx_all.log ||
    { cat vx_all.log; fail "vx_all: the row of one failed TXO"; }
expect_in vx_all.log "VexorinTXO       UPDATED          - Successfully: [1], 	Failed: [1]"
dump_has TaxoObject 'attr_values = ["30"]' && dump_has TaxoObject 'attr_values = ["7"]' ||
    { dump TaxoObject; fail "vx_all: the other TXO's update did not stand"; }
# a text that is no number for the attribute of the TXO that has it refuses the line whole: no row
# claims an update, and nothing the line changed before the refusal stays: the item's description,
# updated before its TXOs, and the first TXO's value, which a class of its own takes as a text
# (VXc is classified in Seals, where the attribute is a text, before Bearings, where it is a number)
printf '!|ItemID|RevID|TaxoClassID|TaxoAttr:2001\nVXc|A|100300|old\nVXc|A|100200|8\n' > vx_two.txt
runs vx_two -m=VEXORIN -cfg=vx.cfg
printf 'UPDATE ITEMS = ON\n' | cat vx_all.cfg - > vx_all_nan.cfg
printf '!|ItemID|RevID|TaxoClassID|I:object_desc|TaxoAttr:2001\nVXc|A|100200|Changed|abc\n' > vx_all_nan.txt
desc_before=$(attr_of Item VXc object_desc item_id)
[ "$desc_before" != '"Changed"' ] || fail "vx_all_nan: the description is set already"
txos_before=$(dump TaxoObject)
dump_has TaxoObject 'attr_values = ["old"]' && dump_has TaxoObject 'attr_values = ["8"]' ||
    { dump TaxoObject; fail "vx_all_nan: VXc's two TXOs before the line"; }
run_upload -i=vx_all_nan.txt -m=VEXORIN -cfg=vx_all_nan.cfg
expect_rc 0
expect_rep vx_all_nan.rep vx_all_nan.txt
grep -q 'Vexorin TXO  *VXc  *1 ITEM TXO UPDATES Failed -' vx_all_nan.log ||
    { cat vx_all_nan.log; fail "vx_all_nan: the row of the refused TXO update"; }
expect_not_in vx_all_nan.log "TXOs UPDATED"
expect_not_in vx_all_nan.log "ITEM UPDATED"
expect_in vx_all_nan.log "VexorinTXO       UPDATED          - Successfully: [0], 	Failed: [1]"
[ "$(attr_of Item VXc object_desc item_id)" = "$desc_before" ] || { dump Item; fail "vx_all_nan: the item's update stayed"; }
# the Seals TXO took "abc" before Bearings refused it: the undo gives it back "old"
[ "$(dump TaxoObject)" = "$txos_before" ] || { dump TaxoObject; fail "vx_all_nan: a TXO changed"; }

# ---- RUX: made objects are judged, a found object that is not updated is not -------------------
printf 'CREATE RUX OBJECTS = SiteGauge\nUPDATE RUX OBJECTS = OFF\n' > rux.cfg
printf '!|SiteGauge:gauge_no.KEY|SiteGauge:reading\n1|nan\n2|1e400\n' > rux.txt
refused rux "s/|nan\$/|1.5/; s/|1e400\$/|2.5/" "SiteGauge+2" -m=RUX -cfg=rux.cfg
printf '!|SiteGauge:gauge_no.KEY|SiteGauge:reading\n1|nan\n' > rux_found.txt
runs rux_found -m=RUX -cfg=rux.cfg
expect_in rux_found.log "UPDATE is OFF"
# the refused lines' rows: the failed creation of the object the value is of, with its reason, counted
only_rows rux.log '^\(0002\)\[0001\] SiteGauge +1 +CREATE FAILED +- +\(Errno 1\)$' \
    '^\(0003\)\[0002\] SiteGauge +2 +CREATE FAILED +- +\(Errno 2\)$'
summary_is rux.log 'RuxObjs          CREATED          - Successfully: [0], \tFailed: [2]'
# a found object whose update is refused: its failed update, counted, no update claimed
printf 'UPDATE RUX OBJECTS = SiteGauge\n' > rux_upd.cfg
cp rux_found.txt rux_upd.txt
run_upload -i=rux_upd.txt -m=RUX -cfg=rux_upd.cfg
expect_rc 0
expect_rep rux_upd.rep rux_upd.txt
only_rows rux_upd.log '^\(0002\)\[0001\] SiteGauge +1 +FOUND, UPDATE FAILED +- Found \[1\] object, ATTR Errors \(Errno 1\)$'
summary_is rux_upd.log 'RuxObjs          UPDATED          - Successfully: [0], \tFailed: [1]'
# a number key refused without CREATE: the search for it failed, NOT FOUND, nothing counted
printf '!|SiteGauge:gauge_no.KEY|SiteGauge:reading\nnan|1\n' > rux_key.txt
run_upload -i=rux_key.txt -m=RUX -cfg=rux_upd.cfg
expect_rc 0
expect_rep rux_key.rep rux_key.txt
only_rows rux_key.log '^\(0002\)\[0001\] SiteGauge +nan +NOT FOUND +- +\(Errno 1\)$'
expect_not_in rux_key.log "RuxObjs"
# a nested .CLASS object or a parent: the row is the object whose value was refused, with its
# reason, not the enclosing object's or the parent's (a key that is no number: the search for the
# nested object fails, NOT FOUND)
printf 'CREATE RUX OBJECTS = SiteGauge,SiteCase\nRELATION NAME = ORDA_reference\n' > rux_nest.cfg
printf '!|SiteGauge:gauge_no.KEY|SiteGauge:reading|SiteGauge:holder.CLASS|SiteCase:case_no.KEY\n7|nan|SiteCase|5\n8|1.5|SiteCase|abc\n' > rux_nest.txt
refused rux_nest "s/|nan|/|2.5|/; s/|abc\$/|6/" "SiteGauge+2 SiteCase+2" -m=RUX -cfg=rux_nest.cfg
only_rows rux_nest.log '^\(0002\)\[0001\] SiteGauge +7 +CREATE FAILED +- +\(Errno 1\)$' \
    '^\(0003\)\[0002\] +SiteCase +abc +NOT FOUND +- +\(Errno 2\)$'
expect_not_in rux_nest.log "No 'SiteCase' object"
printf '!|ItemID|RevID|SiteGauge:gauge_no.KEY|SiteGauge:reading\nV1|A|9|nan\n' > rux_parent.txt
refused rux_parent "s/|nan\$/|3.5/" "SiteGauge+1" -m=RUX -cfg=rux_nest.cfg
only_rows rux_parent.log '^\(0002\)\[0001\] +SiteGauge +9 +CREATE FAILED +- +\(Errno 1\)$'

# ---- logicals: a text that is none of the logical words is refused in every mode that writes a
# logical, as a number that is no number; the words themselves, in any case, run ----------------
printf '!|ItemID|RevID|I:l_flag|R:r_flag\nLG1|A|maybe|\nLG2|A||on\n' > lg_items.txt
refused lg_items "s/|maybe|\$/|yes|/; s/||on\$/||N/" "Item+2 ItemRevision+2" -cfg=items.cfg
[ "$(attr_of Item LG1 l_flag item_id)/$(attr_of ItemRevision LG2 r_flag)" = true/false ] ||
    { dump Item; dump ItemRevision; fail "lg_items: the corrected logicals"; }
printf '!|ItemID|RevID|I:l_flag\nLG1|A|FALSE\nLG2|A|Y\nLG3|A|0\n' > lg_items_runs.txt
runs lg_items_runs -cfg=items.cfg
[ "$(attr_of Item LG1 l_flag item_id)/$(attr_of Item LG2 l_flag item_id)/$(attr_of Item LG3 l_flag item_id)" = false/true/false ] ||
    { dump Item; fail "lg_items_runs: the logical words"; }
printf 'FORM TYPE = FlagForm\nRELATION NAME = ORDA_reference\n' > lg_forms.cfg
printf '!|FormName|F:f_flag\nLf1|maybe\n' > lg_forms.txt
refused lg_forms "s/|maybe\$/|true/" "FlagForm+1" -m=FORMS -cfg=lg_forms.cfg
printf '!|ParentID|ParentRev|ChildID|ChildRev|BL:qty_as_required\nLB1|A|LB2|A|maybe\n' > lg_bom.txt
refused lg_bom "s/|maybe\$/|true/" "Item+2 ItemRevision+2 PSOccurrence+1" -m=BOM -bf=parent_child -cfg=bom.cfg
dump_has PSOccurrence 'qty_as_required = true' || { dump PSOccurrence; fail "lg_bom: the corrected logical"; }
printf '!|SiteGauge:gauge_no.KEY|SiteGauge:alarm\n17|maybe\n18|2\n' > lg_rux.txt
refused lg_rux "s/|maybe\$/|Yes/; s/|2\$/|n/" "SiteGauge+2" -m=RUX -cfg=rux.cfg
gauge_alarms=$(dump SiteGauge | awk '$1 == "gauge_no" {g = $3} $1 == "alarm" && (g == 17 || g == 18) {print g "=" $3}' | sort | paste -sd' ' -)
[ "$gauge_alarms" = "17=true 18=false" ] ||
    { dump SiteGauge; fail "lg_rux: the corrected logicals"; }
printf '!|DsetName|File|DSET:ds_flag\nDsL|in/a.txt|maybe\n' > lg_ds.txt
refused lg_ds "s/|maybe\$/|1/" "Dataset+1" -m=DATASETS -cfg=ds.cfg
printf '!|FolderPath|FolderType|FL:f_flag\nTop/Fl|Folder|maybe\n' > lg_fl.txt
refused lg_fl "s/|maybe\$/|no/" "Folder+1" -m=FOLDERS
printf '!|ItemID|RevID|ChildID|ChildRev|ORDA_custom:urgent\nV1|A|V7|A|maybe\n' > lg_rel.txt
refused lg_rel "s/|maybe\$/|y/" "ORDA_custom+1" -m=RELATIONS -cfg=rel.cfg
printf '!|ProjID|PROJECT:pj_flag\nPJ3|maybe\n' > lg_pj.txt
refused lg_pj "s/|maybe\$/|TRUE/" "Project+1" -m=PROJECTS -cfg=pj.cfg
printf '!~ProcID~ProcRevID~MEPR:p_flag\nLP1~A~maybe\n' > lg_mfg.txt
refused lg_mfg "s/~maybe\$/~false/" "MEProcess+1" -m=MFG -bf=parent_child -cfg=mfg.cfg
# ---- values too long: a text longer than its property, a folder or a project takes refuses the
# line as it is read; the line is undone whole (the folders and projects it made, a top folder too)
# and every run of it is refused alike: its one failure row, its error, one failure counted, the
# line in the repeat file, nothing made
D300=$(printf 'D%.0s' $(seq 300))
L300=$(printf 'L%.0s' $(seq 300))
# long_refused NAME ROW SUMMARY ERROR ARGS...: NAME.txt, run three times on the site, is refused
# alike each time: the line in the repeat file, the site's objects as before, exactly the one row
# ROW (an extended pattern), the summary line SUMMARY (its tab written \t) and the error ERROR.
long_refused() {
    local name=$1 row=$2 summary=$3 error=$4 before run
    shift 4
    before=$(counts)
    for run in 1 2 3; do
        rm -f "$name.rep"
        run_upload -i="$name.txt" "$@"
        expect_rc 0
        expect_rep "$name.rep" "$name.txt"
        [ "$(counts)" = "$before" ] || { cat "$name.log"; fail "$name, run $run: made $(counts), before: $before"; }
        only_rows "$name.log" "$row"
        summary_is "$name.log" "$summary"
        expect_in "$name.log" "$error"
    done
}
TOO_LONG="is too long, with 300 chars, for property 'object_desc'!"
FOLDERS_FAILED='Folders          CREATED          - Successfully: [0], \tFailed: [1], Errors: [0]'
printf 'TOP FOLDER = Archive\nTOP FOLDER TYPE = Folder\n' > long_fc.cfg
printf '!|Folder|FL:object_desc\nA|%s\n' "$D300" > long_fc.txt
long_refused long_fc '^\(0002\)\[0001\] Folder +Archive +CREATE FAILED +- +\(Errno 2\)$' "$FOLDERS_FAILED" "$TOO_LONG" \
    -m=FOLDER_CREATE -cfg=long_fc.cfg
printf '!|Folder\nA/%s\n' "$L300" > long_fc_level.txt
long_refused long_fc_level "^\(0002\)\[0001\] A/L+ +- FOLDER CREATE Failed \(Errno 1\)$" "$FOLDERS_FAILED" \
    "in folder path is longer than 128 characters!" -m=FOLDER_CREATE -cfg=long_fc.cfg
# a FolderDesc too long for the folder is refused as the folder is made, never cut
printf '!|Folder|FolderDesc\nB|%s\n' "$D300" > long_fc_desc.txt
long_refused long_fc_desc '^\(0002\)\[0001\] Folder +\.\.B +CREATE FAILED +- +\(Errno [0-9]+\)$' "$FOLDERS_FAILED" \
    "Value for 'object_desc' longer than 240 characters" -m=FOLDER_CREATE -cfg=long_fc.cfg
printf 'TOP FOLDER = Library\nTOP FOLDER CREATE = ON\nFOLDER CREATE = ON\nFOLDER UPDATE = ON\n' > long_fl.cfg
printf '!|FolderPath|FolderType|FL:object_desc\nA|Folder|%s\n' "$D300" > long_fl.txt
long_refused long_fl '^\(0002\)\[0001\] Folder +A +FOLDER CREATE FAILED +- +\(Errno 2\)$' "$FOLDERS_FAILED" "$TOO_LONG" \
    -m=FOLDERS -cfg=long_fl.cfg
# with CHECK PROP LENGTHS off the write itself refuses the text
cfg_plus long_fl_off long_fl 'CHECK PROP LENGTHS = OFF\n'
cp long_fl.txt long_fl_off.txt
long_refused long_fl_off '^\(0002\)\[0001\] Folder +A +FOLDER CREATE FAILED +- +\(Errno 1\)$' "$FOLDERS_FAILED" \
    "Value of 'object_desc' is longer than 240 characters" -m=FOLDERS -cfg=long_fl_off.cfg
printf '!|FolderPath|FolderType\nA/%s|Folder\n' "$L300" > long_fl_level.txt
long_refused long_fl_level '^\(0002\)\[0001\] Folder +A/L+ +FOLDER NOT PROCESSED +- +\(Errno 1\)$' "$FOLDERS_FAILED" \
    "in folder path is longer than 128 characters!" -m=FOLDERS -cfg=long_fl.cfg
printf '!|FolderPath|FolderType|TOP_FL:object_desc\nA|Folder|%s\n' "$D300" > long_fl_top.txt
long_refused long_fl_top '^\(0002\)\[0001\] Folder +Library +TOP FOLDER, FOLDER CREATE FAILED +- +\(Errno 2\)$' \
    "$FOLDERS_FAILED" "$TOO_LONG" -m=FOLDERS -cfg=long_fl.cfg
printf 'FOLDER NAME = FiLong\n' > long_fi.cfg
printf '!|ItemID|FL:object_desc\nV1|%s\n' "$D300" > long_fi.txt
long_refused long_fi '^\(0002\)\[0001\] Item +V1 +- FOLDER CREATE FAILED, INSERT Failed \(Errno 2\)$' "$FOLDERS_FAILED" \
    "$TOO_LONG" -m=FOLDER_INSERT -cfg=long_fi.cfg
printf 'CREATE PROJECTS = ON\nUPDATE PROJECTS = ON\n' > long_pj.cfg
printf '!|ProjID|PROJECT:project_desc\nPL1|%s\n' "$D300" > long_pj.txt
long_refused long_pj '^\(0002\)\[0001\] Project +PL1 +PROJ CREATE Failed +- +\(Errno 2\)$' \
    'Projects         CREATED          - Successfully: [0], \tFailed: [1]' "${TOO_LONG/object_desc/project_desc}" \
    -m=PROJECTS -cfg=long_pj.cfg
# a project's own name too long is refused before the project is looked up: still one failure
printf '!|ProjID|ProjName\nPL3|%s\n' "$L300" > long_pj_name.txt
long_refused long_pj_name '^\(0002\)\[0001\] Project +PL3 +PROJECT NOT PROCESSED +- +\(Errno 1\)$' \
    'Projects         CREATED          - Successfully: [0], \tFailed: [1]' "ProjName value 'LLLL" \
    -m=PROJECTS -cfg=long_pj.cfg
# the project an item line names, its ProjDesc too long: the item the line made goes with it
cfg_plus long_pj_item items 'CREATE PROJECTS = ON\n'
printf '!|ItemID|RevID|ProjID|ProjDesc\nPLI1|A|PL2|%s\n' "$D300" > long_pj_item.txt
long_refused long_pj_item "^\(0002\)\[0001\] \(Item\) +PLI1 +ITEM CREATE FAILED +- REV 'A' \(Errno 2\)$" "$ITEMS_CREATE_FAILED" \
    "ProjDesc value 'DDDD" -cfg=long_pj_item.cfg
# a found item's update
printf '!|ItemID|RevID|I:object_desc\nV1|A|%s\n' "$D300" > long_item.txt
long_refused long_item '^\(0002\)\[0001\] Item +V1 +ITEM FOUND, ITEM UPDATE Failed +- +\(Errno 2\)$' \
    'Items            UPDATED          - Successfully: [0], \tFailed: [1]' "$TOO_LONG" -cfg=items.cfg
# an occurrence note of a BOM line that makes its parent, child and view
printf '!|ParentID|ParentRev|ChildID|ChildRev|ON:Note\nBPL|A|BCL|A|%s\n' "$D300" > long_bom.txt
long_refused long_bom '^\(0002\)\[0001\] ItemRevision +BCL / A +ADD OCCURRENCE, +Failed +- +\(Errno 1\)$' \
    'Occs             CREATED          - Successfully: [0], \tFailed: [1]' "note is longer than 240 characters" \
    -m=BOM -bf=parent_child -cfg=bom.cfg
# a RUX text attribute and a classification text attribute ("str(32)") of an object the line makes
printf '!|SiteGauge:gauge_no.KEY|SiteGauge:label\n40|%s\n' "$D300" > long_rux.txt
long_refused long_rux '^\(0002\)\[0001\] SiteGauge +40 +CREATE FAILED +- +\(Errno 1\)$' \
    'RuxObjs          CREATED          - Successfully: [0], \tFailed: [1]' "Value of 'label' is longer than 32 characters" \
    -m=RUX -cfg=rux.cfg
printf '!|ItemID|RevID|TaxoClassID|TaxoAttr:2001\nVXL|A|100300|%s\n' "$D300" > long_vx.txt
long_refused long_vx '^\(0002\)\[0001\] +Vexorin TXO +VXL +TXO CREATE Failed +- +\(Errno 1\)$' \
    'VexorinTXO       CREATED          - Successfully: [0], \tFailed: [1]' "does not fit attribute '2001'" -m=VEXORIN -cfg=vx.cfg
# a found identifier's name too long: its description, read on the same line, is not kept either
printf '!|ItemID|RevID|AlternateID|AlternateRevID|AltIDName|AltIDDesc\nR2|A|SUP-2|01|%s|desc two\n' "$L300" > long_id.txt
long_refused long_id '^\(0002\)\[0001\] Identifier +SUP-2 - 01 +FAILED UPDATE IDENTIFIER +- +\(Errno 1\)$' \
    'Identifiers      UPDATED          - Successfully: [0], \tFailed: [1]' \
    "The identifier name is longer than 128 characters!" -m=IDENTIFIERS -cfg=rr_id.cfg
dump Identifier | grep_all -q 'desc two' && fail "long_id: the refused line left its description"
# MFG: an id or name too long for the process, operation, work area, activity or its form, or for a
# root the process is linked to: the line is refused where the value is read, and the process,
# operation and activity the line made before it go with it
MFG_LONG="-m=MFG -bf=parent_child -cfg=mfg.cfg"
printf '!~ProcID~ProcRevID~OpID~OpRevID\nML1~A~%s~A\n' "$L300" > long_mfg_op.txt
long_refused long_mfg_op '^\(0002\)\[0001\] +MEOP +L{40}\.\.\. +VALUE TOO LONG +- +\(Errno 1\)$' \
    'MEOPs            CREATED          - Successfully: [0], \tFailed: [1]' "OpID value 'LLLL" $MFG_LONG
printf '!~ProcID~ProcRevID~ProcName~OpID~OpRevID\nML2~A~%s~MO2~A\n' "$L300" > long_mfg_name.txt
long_refused long_mfg_name '^\(0002\)\[0001\] MEProcess +ML2 / A +VALUE TOO LONG +- +\(Errno 1\)$' \
    'Processes        CREATED          - Successfully: [0], \tFailed: [1]' "ProcName value 'LLLL" $MFG_LONG
printf '!~ProcID~ProcRevID~OpID~OpRevID~OpName\nML3~A~MO3~A~%s\n' "$L300" > long_mfg_opname.txt
long_refused long_mfg_opname '^\(0002\)\[0001\] +MEOP +MO3 / A +VALUE TOO LONG +- +\(Errno 1\)$' \
    'MEOPs            CREATED          - Successfully: [0], \tFailed: [1]' "OpName value 'LLLL" $MFG_LONG
printf '!~ProcID~ProcRevID~OpID~OpRevID~ActName\nML4~A~MO4~A~%s\n' "$L300" > long_mfg_act.txt
long_refused long_mfg_act '^\(0002\)\[0001\] +Activity +VALUE TOO LONG +- +\(Errno 1\)$' \
    'Activities       CREATED          - Successfully: [0], \tFailed: [1]' "ActName value 'LLLL" $MFG_LONG
printf '!~ProcID~ProcRevID~OpID~OpRevID~ActName~FormName\nML5~A~MO5~A~MA5~%s\n' "$L300" > long_mfg_form.txt
long_refused long_mfg_form '^\(0002\)\[0001\] +Form +VALUE TOO LONG +- +\(Errno 1\)$' \
    'Forms            CREATED          - Successfully: [0], \tFailed: [1]' "FormName value 'LLLL" $MFG_LONG
printf '!~ProcID~ProcRevID~OpID~OpRevID~ActName~DsetName\nML8~A~MO8~A~MA8~%s\n' "$L300" > long_mfg_dset.txt
long_refused long_mfg_dset '^\(0002\)\[0001\] +Dataset +VALUE TOO LONG +- +\(Errno 1\)$' \
    'Datasets         CREATED          - Successfully: [0], \tFailed: [1], Errors: [0]' "DsetName value 'LLLL" $MFG_LONG
printf '!~ProcID~ProcRevID~OpID~OpRevID\nML9~A~MO9~%s\n' "$L300" > long_mfg_oprev.txt
long_refused long_mfg_oprev '^\(0002\)\[0001\] +MEOP +MO9\.\.\. +VALUE TOO LONG +- +\(Errno 1\)$' \
    'MEOPs            CREATED          - Successfully: [0], \tFailed: [1]' "OpRevID value 'LLLL" $MFG_LONG
printf '!~ProcID~ProcRevID~WorkID~WorkRevID\nML6~A~%s~A\n' "$L300" > long_mfg_work.txt
long_refused long_mfg_work '^\(0002\)\[0001\] MEWorkarea +L{40}\.\.\. +VALUE TOO LONG +- +\(Errno 1\)$' \
    'WorkAreas        CREATED          - Successfully: [0], \tFailed: [1]' "WorkID value 'LLLL" $MFG_LONG
cfg_plus long_mfg_root mfg 'LINK PRODUCT TO PROCESS = ON\n'
printf '!~ProcID~ProcRevID~ProductTargetID~ProductTargetRevID\nML7~A~%s~A\n' "$L300" > long_mfg_root.txt
long_refused long_mfg_root '^\(0002\)\[0001\] +Link Product +VALUE TOO LONG +- +\(Errno 1\)$' \
    'Mfg Target       NOT FOUND        -                    \tFailed: [1]' "ProductTargetID value 'LLLL" -m=MFG -bf=parent_child -cfg=long_mfg_root.cfg
echo PASS
