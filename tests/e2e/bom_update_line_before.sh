#!/usr/bin/env bash
# What a BOM update line takes from what is there and from the line before:
#   - a "*" key of the quantity or of the as-required flag chooses the occurrences that store that
#     value, never one that stores none (the one "NULL" chooses, which the BOM line shows as 0): the
#     line updates C (quantity 1, as required) and not S (neither), on every run;
#   - the same child is only the child of the line just before: a line whose occurrence is found
#     (or that names no child) looks up no child, and the next line of the child an earlier line
#     looked up looks it up again, reads its values (a refused one refuses the line, a good one is
#     written) and finds it as the same file's second run finds it.
E2E_TAG=bom_line_before
source "$(dirname "$0")/e2e_common.bash"
cat > site.json <<'JSON'
{"classes": [{"name": "Item", "attributes": [{"name": "n_whole", "type": "int"}]}]}
JSON
make_site --site-file site.json

printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE BOMS = ON\nVIEW TYPE = view\n' > create.cfg
# 1. Parents of S (no quantity, no flag), then C (quantity 1, as required); the key shapes' parents
#    KA.., the child lines' parents P1..P8 (an X each).
{
    echo '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo|BL:qty_as_required'
    for p in KA KB KC KD KE KF KG; do printf '%s|A|S|A||10|\n%s|A|C|A|1|20|Yes\n' $p $p; done
    for p in P1 P2 P3 P4 P5 P6 P7 P8; do printf '%s|A|X|A|1|10|\n' $p; done
} > create.txt
run_upload -m=BOM -bf=parent_child -i=create.txt -cfg=create.cfg
expect_rc 0
[ "$(bom_occs KA)" = "S -1 10 null,C 1 20 true" ] || fail "KA made as $(bom_occs KA)"

update_cfg() { # option, extra lines
    printf 'UPDATE BOMS = ON\nBOM UPDATE OPTION = %s\nVIEW TYPE = view\n%s' "$1" "$2" > update.cfg
}
# A "*" key, under the BOM line's or the occurrence's name, or the Qty column made a key: the line
# gives the occurrence it finds the find number 25; a "NULL" key finds S.
while IFS='#' read -r p option fields header value want; do
    cfg=""
    [ -z "$fields" ] || cfg="BOM UPDATE ID FIELDS = $fields
"
    update_cfg "$option" "$cfg"
    printf '!|ParentID|ParentRev|ChildID|ChildRev|%s|SeqNo\n%s|A|C|A|%s|25\n' "$header" "$p" "$value" > key.txt
    for run in 1 2; do
        run_upload -m=BOM -bf=parent_child -i=key.txt -cfg=update.cfg
        expect_rc 0
        [ "$(bom_occs "$p")" = "$want" ] || { cat key.log >&2; fail "$p ($header $value), run $run: $(bom_occs "$p")"; }
        expect_not_in key.log "OCC NOT FOUND"
        [ ! -f key.rep ] || { cat key.log >&2; fail "$p, run $run: a repeat file"; }
    done
done <<'CASES'
KA#UPDATE OCCURRENCES##BL:bl_quantity.BOM_OCC_KEY#*#S -1 10 null,C 1 25 true
KB#UPDATE ALL OCCURRENCES##BL:qty_as_required.BOM_OCC_KEY#*#S -1 10 null,C 1 25 true
KC#UPDATE OCCURRENCES##BL:qty.BOM_OCC_KEY#*#S -1 10 null,C 1 25 true
KD#UPDATE ALL OCCURRENCES##BL:bl_quantity.BOM_OCC_KEY#*#S -1 10 null,C 1 25 true
KE#UPDATE OCCURRENCES#Qty#Qty#*#S -1 10 null,C 1 25 true
KF#UPDATE OCCURRENCES##BL:qty_as_required.BOM_OCC_KEY#*#S -1 10 null,C 1 25 true
KG#UPDATE OCCURRENCES##BL:bl_quantity.BOM_OCC_KEY#NULL#S -1 25 null,C 1 20 true
CASES

# 2. UPDATE ITEMS and a child's value: a line adds C under one parent, the next finds X under
#    another (or names no child), the third adds C there. The third looks C up and reads its value:
#    "nan" refuses the line (nothing added, the line in the repeat file), 5 is written on C. The
#    file run again reads the same.
update_cfg "UPDATE OCCURRENCES" $'CREATE ITEMS = ON\nCREATE REVS = ON\nUPDATE ITEMS = ON\n'
head='!|ParentID|ParentRev|ChildID|ChildRev|Qty|I:n_whole'
while IFS='#' read -r name child value first between want whole; do
    second=${between%%|*}
    printf '%s\n%s|A|%s|A|1|1\n%s\n%s|A|%s|A|1|%s\n' "$head" "$first" "$child" "$between" "$second" "$child" "$value" \
        > "$name.txt"
    for run in 1 2; do
        run_upload -m=BOM -bf=parent_child -i="$name.txt" -cfg=update.cfg
        expect_rc 0
        log="$name.log"
        expect_not_in "$log" "SAME CHILD"
        [ "$(bom_occs "$first")" = "X 1 10 null,$child 1 null null" ] ||
            { cat "$log" >&2; fail "$name, run $run: $first holds $(bom_occs "$first")"; }
        [ "$(bom_occs "$second")" = "$want" ] || { cat "$log" >&2; fail "$name, run $run: $second holds $(bom_occs "$second")"; }
        [ "$(attr_of Item "$child" n_whole item_id)" = "$whole" ] ||
            { cat "$log" >&2; fail "$name, run $run: $child's n_whole is $(attr_of Item "$child" n_whole item_id)"; }
        if [ "$value" = nan ]; then
            expect_in "$log" "'nan' is not an integer for 'n_whole'"
            printf '%s\n%s|A|%s|A|1|nan\n' "$head" "$second" "$child" > want.rep
            expect_rep "$name.rep" want.rep
        else
            [ ! -f "$name.rep" ] || { cat "$log" >&2; fail "$name, run $run: a repeat file"; }
        fi
        rm -f "$name.rep"
    done
done <<'CASES'
found_nan#C1#nan#P1#P2|A|X|A|2|2#X 2 10 null#1
found_good#C2#5#P3#P4|A|X|A|2|2#X 2 10 null,C2 1 null null#5
parent_nan#C3#nan#P5#P6|A|||||#X 1 10 null#1
parent_good#C4#5#P7#P8|A|||||#X 1 10 null,C4 1 null null#5
CASES
echo "e2e bom_update_line_before: ok"
