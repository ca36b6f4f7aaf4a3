#!/usr/bin/env bash
# One table of values through every kind of numeric column: a whole-number and a decimal colon
# attribute of new and of existing items, form attributes, persistent-object attributes, BOM Qty
# and OccQty, and the release units UnitStart and UnitEnd. Each value gives the same kind of outcome
# in every column: the number it begins with, read back from the site, or a row error naming the
# column, the line in the repeat file and nothing made or set for it: a line that would make its
# object makes none, and an existing object keeps no value from it. Every reader goes through the
# dump helper, so a dump that fails fails the test instead of reading as an object not made.
set -euo pipefail
E2E_TAG=number_table
source "$(dirname "$0")/e2e_common.bash"
cat > site.json <<'JSON'
{"site": {"effectivity_mode_v7": true},
 "classes": [
  {"name": "Item", "attributes": [{"name": "n_whole", "type": "int"}, {"name": "n_dec", "type": "double"}]},
  {"name": "SiteGauge", "parent": "RUX_object", "attributes": [
    {"name": "gauge_id", "type": "string", "max": 64, "index": true},
    {"name": "n_whole", "type": "int"}, {"name": "n_dec", "type": "double"}]}]}
JSON
make_site --site-file site.json

# The table: a value, what a whole-number column reads, what a decimal column reads (E: a row error).
BIG=123456789012345678901234567890
TABLE="2.5h|2|2.5
 3|3|3
+4|4|4
-0|0|0
7 pcs|7|7
1e400|1|E
1e-400|1|E
nan|E|E
inf|E|E
0x10|0|0
1,5|1|1
٣|E|E
$BIG|E|1.2345678901234568e+29"
N=$(wc -l <<<"$TABLE")
value() { sed -n "$1p" <<<"$TABLE" | cut -d'|' -f1; }
want() { sed -n "$1p" <<<"$TABLE" | cut -d'|' -f"$2"; }

# The data lines of one column kind: PREFIX, then the line's fixed cells before and after the value.
lines() { for k in $(seq "$N"); do printf "%s\n" "${2//@/$1$k}$(value "$k")${3-}"; done; }

# Checks one column kind against the table: check KIND LOG REPEAT COLUMN WANT-FIELD READER REFUSED,
# where READER NAME prints what the site holds for the line named NAME ("none" when the line's
# object is not there, "-" when the object holds no value) and REFUSED is what it must print for a
# refused line: "none" where the line would make its object, "-" where the object was there before.
check() {
    local kind=$1 log=$2 rep=$3 column=$4 field=$5 reader=$6 refused_reads=$7 k v w got errs=""
    for k in $(seq "$N"); do
        v=$(value "$k")
        w=${WANT_OVERRIDE[$k]:-$(want "$k" "$field")}
        got=$($reader "$kind$k")
        if [ "$w" = E ]; then
            [ "$got" = "${REFUSED_OVERRIDE[$k]:-$refused_reads}" ] || fail "$kind: '$v' made or set $got"
            grep -F -- "'$v'" "$log" | grep -E "^	ERROR" | grep -qF -- "${ERR_OVERRIDE[$k]:-$column}" ||
                { cat "$log" >&2; fail "$kind: no row error naming '$v' and $column"; }
            errs="$errs$kind$k|"
        else
            [ "$got" = "$w" ] || { cat "$log" >&2; fail "$kind: '$v' read as '$got', expected '$w'"; }
        fi
    done
    # exactly the refused lines are in the repeat file
    local refused=""
    [ ! -f "$rep" ] || refused=$(grep -v '^!' "$rep" | awk -F'|' -v k="$kind" '
        {for (i = 1; i <= NF; i++) if ($i ~ "^" k "[0-9]+$") {printf "%s|", $i; break}}')
    [ "$(tr '|' '\n' <<<"$refused" | sort | tr '\n' '|')" = "$(tr '|' '\n' <<<"$errs" | sort | tr '\n' '|')" ] ||
        fail "$kind: repeat file holds '$refused', expected '$errs'"
    WANT_OVERRIDE=()
    ERR_OVERRIDE=()
    REFUSED_OVERRIDE=()
}
# Cells of the next check that differ from the table, by line: the value read, the text of the row
# error where it is not the column's name, and what a refused line reads where it keeps its object.
declare -A WANT_OVERRIDE=() ERR_OVERRIDE=() REFUSED_OVERRIDE=()

# An attribute of the object whose KEY attribute is NAME: "none" when there is no such object, "-"
# when the attribute is empty: attr_or_none CLASS ATTRIBUTE NAME [KEY].
attr_or_none() {
    local b a
    b=$(block_of "$1" "$3" "${4:-object_name}")
    [ -n "$b" ] || { echo none; return; }
    a=$(awk -v a="$2" '$1==a {sub(/^  [a-z_]+ = /, ""); print}' <<<"$b")
    [ -n "$a" ] && [ "$a" != null ] && echo "$a" || echo -
}
item_whole() { attr_or_none Item n_whole "$1"; }
item_dec() { attr_or_none Item n_dec "$1"; }

printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nUPDATE ITEMS = ON\nVIEW TYPE = view\n' > items.cfg
# 1. New items: the value goes to the item as it is made.
{ echo '!|ItemID|RevID|Name|I:n_whole'; lines NW '@|A|@|'; } > new_whole.txt
{ echo '!|ItemID|RevID|Name|I:n_dec'; lines ND '@|A|@|'; } > new_dec.txt
run_upload -i=new_whole.txt -cfg=items.cfg
run_upload -i=new_dec.txt -cfg=items.cfg
check NW new_whole.log new_whole.rep n_whole 2 item_whole none
check ND new_dec.log new_dec.rep n_dec 3 item_dec none

# 2. Existing items: made first without the value, then updated.
{ echo '!|ItemID|RevID|Name'; for k in $(seq "$N"); do echo "UW$k|A|UW$k"; echo "UD$k|A|UD$k"; done; } > plain.txt
run_upload -i=plain.txt -cfg=items.cfg
expect_rc 0
{ echo '!|ItemID|RevID|Name|I:n_whole'; lines UW '@|A|@|'; } > upd_whole.txt
{ echo '!|ItemID|RevID|Name|I:n_dec'; lines UD '@|A|@|'; } > upd_dec.txt
run_upload -i=upd_whole.txt -cfg=items.cfg
run_upload -i=upd_dec.txt -cfg=items.cfg
check UW upd_whole.log upd_whole.rep n_whole 2 item_whole -
check UD upd_dec.log upd_dec.rep n_dec 3 item_dec -

# 3. Forms without a parent.
printf 'FORM TYPE = GenericForm\n' > forms.cfg
{ echo '!|FormName|F:int_value'; lines FW '@|'; } > form_whole.txt
{ echo '!|FormName|F:double_value'; lines FD '@|'; } > form_dec.txt
run_upload -i=form_whole.txt -cfg=forms.cfg -m=FORMS
run_upload -i=form_dec.txt -cfg=forms.cfg -m=FORMS
form_whole() { attr_or_none GenericForm int_value "$1"; }
form_dec() { attr_or_none GenericForm double_value "$1"; }
check FW form_whole.log form_whole.rep int_value 2 form_whole none
check FD form_dec.log form_dec.rep double_value 3 form_dec none

# 4. Persistent objects.
printf 'CREATE RUX OBJECTS = SiteGauge\nUPDATE RUX OBJECTS = SiteGauge\n' > rux.cfg
{ echo '!|SiteGauge:gauge_id.KEY|SiteGauge:n_whole'; lines RW '@|'; } > rux_whole.txt
{ echo '!|SiteGauge:gauge_id.KEY|SiteGauge:n_dec'; lines RD '@|'; } > rux_dec.txt
run_upload -m=RUX -i=rux_whole.txt -cfg=rux.cfg
run_upload -m=RUX -i=rux_dec.txt -cfg=rux.cfg
rux_whole() { attr_or_none SiteGauge n_whole "$1" gauge_id; }
rux_dec() { attr_or_none SiteGauge n_dec "$1" gauge_id; }
check RW rux_whole.log rux_whole.rep n_whole 2 rux_whole none
check RD rux_dec.log rux_dec.rep n_dec 3 rux_dec none

# 5. BOM lines: Qty is a decimal quantity, OccQty the whole number of occurrences (0 makes one).
{ echo '!|ItemID|RevID|Name'; echo 'BP|A|BP'; echo 'BP2|A|BP2'; for k in $(seq "$N"); do echo "BQ$k|A|BQ$k"; echo "BO$k|A|BO$k"; done; } > bom_items.txt
run_upload -i=bom_items.txt -cfg=items.cfg
expect_rc 0
printf 'CREATE BOMS = ON\nVIEW TYPE = view\n' > bom.cfg
{ echo '!|ParentID|ParentRev|ChildID|ChildRev|Qty'; lines BQ 'BP|A|@|A|'; } > bom_qty.txt
{ echo '!|ParentID|ParentRev|ChildID|ChildRev|OccQty'; lines BO 'BP2|A|@|A|'; } > bom_occ.txt
run_upload -m=BOM -bf=parent_child -i=bom_qty.txt -cfg=bom.cfg
run_upload -m=BOM -bf=parent_child -i=bom_occ.txt -cfg=bom.cfg
# child item id -> "qty" of each occurrence, and the number of occurrences
occs() { dump PSOccurrence | awk '
    /^PSOccurrence /{if (c) print c, q; c=q=""} $1=="child_item" {c=$NF} $1=="qty" {q=$3} END {if (c) print c, q}' | tr -d '"'; }
bom_qty() { local o; o=$(occs); awk -v c="$1" '$1==c {n++; q=$2} END {print n ? (q == "" ? "-" : q) : "none"}' <<<"$o"; }
bom_occ() { local o; o=$(occs); awk -v c="$1" '$1==c {n++} END {print n ? n : "none"}' <<<"$o"; }
check BQ bom_qty.log bom_qty.rep Qty 3 bom_qty none
# a count of 0 makes one occurrence
WANT_OVERRIDE=([4]=1 [10]=1)
check BO bom_occ.log bom_occ.rep OccQty 2 bom_occ none

# 6. Release units: UnitStart alone is an open unit range from it, UnitEnd closes one from 0. A
#    UnitStart value with a comma or a hyphen is a unit range text of its own ("1,5" is units 1 and
#    5; "-0" and "1e-400" are ranges that do not parse and are refused).
cp "$EX"/release.cfg .
{ echo '!|ItemID|RevID|Name|Status|UnitStart'; lines US '@|A|@|Released|'; } > unit_start.txt
{ echo '!|ItemID|RevID|Name|Status|UnitStart|UnitEnd'; lines UE '@|A|@|Released|0|'; } > unit_end.txt
run_upload -i=unit_start.txt -cfg=release.cfg
run_upload -i=unit_end.txt -cfg=release.cfg
# NAME -> the unit ranges of its revision's effectivities, "-" when the revision is not released,
# "none" when there is no such revision
units() {
    { dump ItemRevision; dump ReleaseStatus; dump Effectivity; } | awk -v want="\"$1\"" '
        function uids(   i, u, out) { out = ""; for (i = 3; i <= NF; i++) { u = $i; sub(/^\[/, "", u)
            if (length(u) == 14 && u ~ /^[A-Za-z0-9]+$/) out = out " " u }; return out }
        /^[A-Za-z]/ {cls = $1; uid = $2}
        cls == "ItemRevision" && $1 == "object_name" && $3 == want {rev = uid}
        cls == "ItemRevision" && $1 == "release_status_list" {st[uid] = uids()}
        cls == "ReleaseStatus" && $1 == "effectivities" {ef[uid] = uids()}
        cls == "Effectivity" && $1 == "unit_ranges" {sub(/^ *unit_ranges = /, ""); ur[uid] = $0}
        END { out = ""; n = split(st[rev], s, " ")
              for (i = 1; i <= n; i++) { m = split(ef[s[i]], e, " "); for (j = 1; j <= m; j++) out = out ur[e[j]] }
              print (rev == "" ? "none" : out == "" ? "-" : out) }'; }
unit_start() { local u; u=$(units "$1"); case $u in -|none) echo "$u" ;;
    *) sed -E 's/^\[([0-9-]+), -1\]$/\1/; s/^\[([0-9-]+), \1\]$/\1/' <<<"$u" ;; esac; }
unit_end() { local u; u=$(units "$1"); case $u in -|none) echo "$u" ;; *) sed -E 's/^\[0, ([0-9-]+)\]$/\1/' <<<"$u" ;; esac; }
WANT_OVERRIDE=([4]=E [7]=E [11]="[1, 1, 5, 5]")
ERR_OVERRIDE=([4]="Error creating unit effectivity" [7]="Error creating unit effectivity")
# a range text that does not parse is refused as the effectivity is made: the line is undone whole
check US unit_start.log unit_start.rep UnitStart 2 unit_start none
check UE unit_end.log unit_end.rep UnitEnd 2 unit_end none
echo PASS
